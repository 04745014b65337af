/*
 * Builds four preview entries from the host's plan "消费模式". Each entry runs one statement per
 * planned segment through QueryPlannedRows and adds the resulting rows to `condition` under its
 * own key. The field readers check a segment's kind first, then require the key, then convert the
 * value to text. Moments are also passed through HostMomentText. Rows accumulate across all
 * segments, while captions come only from the last statement run.
 */
#include "previews/plan_mode_list.h"

#include <functional>

#include "common/record_view.h"
#include "entries/result_entry.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "previews/append_default_modes.h"
#include "rovenna/error.h"

namespace rovenna {

CollectionRef PlannedSegments(const DictionaryRef& condition) {
  return ReadInputCollection(condition, "消费模式", "a collection of planned segments");
}

std::optional<Value> FindPlannedField(const Value& segment, const std::string& key) {
  // Only a dictionary, a collection or a data row can hold keyed fields; any other value fails
  // with a type mismatch before any lookup is tried.
  if (!segment.IsDictionary() && !segment.IsCollection() && !segment.IsDataRow()) {
    RaiseNamedError(kErrTypeMismatch, HeldKind("a segment of \"消费模式\"", segment, "a dictionary or a keyed record"));
  }
  const Value* found = FindField(segment, key);
  // An absent key is reported as nullopt rather than failing, so callers such as PlannedField
  // choose whether a missing field is an error.
  if (!found) return std::nullopt;
  return *found;
}

std::string PlannedField(const Value& segment, const std::string& key) {
  const std::optional<Value> value = FindPlannedField(segment, key);
  // The label is built once and serves both the missing-key error and any failure of NamedText to
  // turn the value into text.
  const std::string what = QuotedName("", key) + " of a planned segment";
  if (!value) RaiseNamedError(kErrInvalidCall, what);
  return NamedText(*value, what);
}

std::string PlannedMoment(const Value& segment, const std::string& key) {
  return HostMomentText(key, PlannedField(segment, key));
}

int16_t PlannedCount(const CollectionRef& plan) {
  // CountInt16 fails once the size leaves the 16-bit range, which keeps the int16_t loop in
  // QueryPlannedRows from wrapping.
  return CountInt16(static_cast<size_t>(plan->Count()), "segments in \"消费模式\"");
}

namespace {

struct PlannedRows {
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
};

// The rows `statement_of` selects for each planned segment (given its place
// from 1, the number of segments and the segment), in plan order; the
// captions are those of the last query.
PlannedRows QueryPlannedRows(const CollectionRef& plan,
                             const std::function<Statement(int16_t, int16_t, const Value&)>& statement_of) {
  PlannedRows found;
  const int16_t count = PlannedCount(plan);
  // Positions run from 1 to `count`, and the same position indexes `plan->Item`, so the callback's
  // `i == count` marks the last segment.
  for (int16_t i = 1; i <= count; ++i) {
    const Statement statement = statement_of(i, count, plan->Item(i));
    // Captions are replaced before every query, so only the last statement's captions survive;
    // with zero segments they stay the empty collection made in PlannedRows.
    found.captions = Collection::New();
    QueryEntryRows(statement, &found.rows, &found.captions);
  }
  return found;
}

}  // namespace

int16_t PlanModeList(DictionaryRef& condition) {
  std::string last_mode;
  PlannedRows found = QueryPlannedRows(PlannedSegments(condition), [&](int16_t, int16_t, const Value& segment) {
    // `last_mode` is captured by reference and overwritten for each segment, so after the walk it
    // holds the last segment's mode, which drives the default-mode fallback.
    last_mode = PlannedField(segment, "模式编号");
    return Statement{"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 = ?", {Value(last_mode)}};
  });
  // Default modes are appended only when no queried row is already a default mode.
  if (!HoldsDefaultMode(found.rows)) AppendDefaultModesByType(last_mode, found.rows);
  AddEntry(condition, "模式列表", Value(MakeResultEntry(found.rows, found.captions)));
  return 0;
}

int16_t PlanPositionDetail(DictionaryRef& condition) {
  const CollectionRef plan = PlannedSegments(condition);
  // The head count is read once, before the walk, and its leading number is written back as text,
  // so every row carries the same value.
  const std::string head_count = NumberText(LeadingNumber(ReadInput(condition, "人数")));
  const PlannedRows found = QueryPlannedRows(plan, [&](int16_t, int16_t, const Value& segment) {
    const std::string start = PlannedMoment(segment, "开始时间");
    const std::string end = PlannedMoment(segment, "结束时间");
    const std::string room = PlannedField(segment, "房间编号");
    const std::string charge_no = PlannedField(segment, "计费单号");
    // This is a select without a table: every column is a bound constant, so each segment yields
    // exactly one row.
    return Statement{"SELECT ? AS 房间编号, ? AS 计费单号, ? AS 进房时间, ? AS 出房时间, "
                     "? AS 操作类型, ? AS 是否首次开房, ? AS 进场人数",
                     {Value(room), Value(charge_no), Value(start), Value(end), Value("开房"), Value("1"),
                      Value(head_count)}};
  });
  AddEntry(condition, "消费位置明细表", Value(MakeResultEntry(found.rows, found.captions)));
  return 0;
}

int16_t PlanRoomTable(DictionaryRef& condition) {
  const PlannedRows found = QueryPlannedRows(PlannedSegments(condition), [](int16_t, int16_t, const Value& segment) {
    // The status column is bound to "3" instead of read from 房间表; the room and its type name still
    // come from the join.
    return Statement{"SELECT b.房间编号, b.房间名称, b.房间类型编号, ? AS 房间状态编号, c.房间类型名称 "
                     "FROM 房间表 b JOIN 房间类型表 c ON b.房间类型编号 = c.房间类型编号 "
                     "WHERE b.房间编号 = ?",
                     {Value("3"), Value(PlannedField(segment, "房间编号"))}};
  });
  AddEntry(condition, "房间表", Value(MakeResultEntry(found.rows, found.captions)));
  return 0;
}

int16_t PlanRoomBaseInfo(DictionaryRef& condition) {
  const PlannedRows found =
      QueryPlannedRows(PlannedSegments(condition), [](int16_t i, int16_t count, const Value& segment) {
        const std::string start = PlannedMoment(segment, "开始时间");
        const std::string room = PlannedField(segment, "房间编号");
        const std::string batch = PlannedField(segment, "批次号");
        const std::string bill = PlannedField(segment, "买单号");
        const std::string charge_no = PlannedField(segment, "计费单号");
        return Statement{"SELECT ? AS 批次号, ? AS 买单号, ? AS 房间编号, ? AS 结帐房间, ? AS 开始时间, "
                         "? AS 计费单号",
                         {Value(batch), Value(bill), Value(room), Value(i == count ? "1" : "0"), Value(start),
                          Value(charge_no)}};
      });
  AddEntry(condition, "房间基本信息", Value(MakeResultEntry(found.rows, found.captions)));
  return 0;
}

}  // namespace rovenna
