/*
 * Builds one-row preview entries for opening a room or continuing a bill, plus two query-backed
 * entries. Constant rows go through AddConstantRowEntry, which fetches a single row from fixed
 * column values and adds it with captions taken from those columns; the room table and payment
 * methods come from joined queries through QueryResultEntry. Each provider reads its inputs, adds
 * one entry and returns 0.
 */
#include "previews/open_position_detail.h"

#include <string>

#include "entries/result_entry.h"
#include "platform/text_rules.h"
#include "previews/preview_segment.h"

namespace rovenna {

namespace {

// The entry of one constant row.
void AddConstantRowEntry(const DictionaryRef& condition, const std::string& key, const ConstantColumns& columns) {
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  // Row and captions are both filled from the column list, in its order.
  FetchConstantRow(columns, &rows, &captions);
  AddEntry(condition, key, Value(MakeResultEntry(rows, captions)));
}

// The movement a preview would record, with or without the room column.
int16_t PositionPreview(DictionaryRef& condition, bool with_room, const char* operation) {
  // Inputs are read in this order, so the first failing key is the one reported.
  const std::string start = ReadMomentInput(condition, "开始时间");
  const std::string end = ReadMomentInput(condition, "结束时间");
  const std::string room = with_room ? ReadInput(condition, "房间编号") : std::string();
  // The guest count is normalised through LeadingNumber and NumberText, so the column holds number
  // text rather than the raw input.
  const std::string persons = NumberText(LeadingNumber(ReadInput(condition, "人数")));

  ConstantColumns columns;
  // The room column is only present when opening, and it comes first, so the two variants differ
  // in column order as well as count.
  if (with_room) columns.emplace_back("房间编号", Value(room));
  // "是否首次开房" is "1" in both variants.
  columns.insert(columns.end(), {{"计费单号", Value(kNotIssued)},
                                 {"进房时间", Value(start)},
                                 {"出房时间", Value(end)},
                                 {"操作类型", Value(operation)},
                                 {"是否首次开房", Value("1")},
                                 {"进场人数", Value(persons)}});
  AddConstantRowEntry(condition, "消费位置明细表", columns);
  return 0;
}

}  // namespace

int16_t OpenPositionDetail(DictionaryRef& condition) { return PositionPreview(condition, true, "开房"); }

int16_t ContinuePositionDetail(DictionaryRef& condition) { return PositionPreview(condition, false, "续单"); }

int16_t OpenRoomTable(DictionaryRef& condition) {
  const std::string room = ReadInput(condition, "房间编号");
  // The status is bound as "3" rather than read; the inner join means a room whose type is missing
  // yields no row.
  const Statement statement{
      "SELECT 房间表.房间编号 AS 房间编号, 房间表.房间名称 AS 房间名称, 房间表.房间类型编号 AS 房间类型编号, "
      "? AS 房间状态编号, 房间类型表.房间类型名称 AS 房间类型名称 "
      "FROM 房间表 JOIN 房间类型表 ON 房间类型表.房间类型编号 = 房间表.房间类型编号 "
      "WHERE 房间表.房间编号 = ?",
      {Value("3"), Value(room)}};
  AddEntry(condition, "房间表", Value(QueryResultEntry(statement)));
  return 0;
}

int16_t OpenRoomBaseInfo(DictionaryRef& condition) {
  const std::string start = ReadMomentInput(condition, "开始时间");
  const std::string room = ReadInput(condition, "房间编号");
  // Nothing has been issued yet, so batch, bill and charge number all carry kNotIssued.
  AddConstantRowEntry(condition, "房间基本信息",
                      {{"批次号", Value(kNotIssued)},
                       {"买单号", Value(kNotIssued)},
                       {"房间编号", Value(room)},
                       {"结帐房间", Value("1")},
                       {"开始时间", Value(start)},
                       {"计费单号", Value(kNotIssued)}});
  return 0;
}

int16_t GetPayMethodList(DictionaryRef& condition) {
  // The type's name from "支付类型表", then the one stored with the method:
  // two columns under one caption.
  const Statement statement{
      "SELECT 支付方式表.支付方式编号 AS 支付方式编号, 支付类型表.支付类型名称 AS 支付类型名称, "
      "支付方式表.支付类型名称 AS 支付类型名称, 支付方式表.执行汇率 AS 执行汇率, "
      "支付方式表.支付类型编号 AS 支付类型编号, 支付方式表.是否基础支付 AS 是否基础支付 "
      "FROM 支付方式表 JOIN 支付类型表 ON 支付类型表.支付类型编号 = 支付方式表.支付类型编号 "
      "WHERE 支付方式表.是否显示 = ? ORDER BY 支付方式表.显示顺序",
      {Value("1")}};
  // The payment methods are added under the same key "房间基本信息" that OpenRoomBaseInfo uses; only
  // methods flagged "1" for display are listed, in "显示顺序" order.
  AddEntry(condition, "房间基本信息", Value(QueryResultEntry(statement)));
  return 0;
}

}  // namespace rovenna
