/*
 * Reads each part of the settings, and of one bill, with a single statement at its first question.
 * The rows become typed records held in the object's mutable members, so later questions on the
 * same CallReads are answered from memory. Each read asks the database for a null mask beside its
 * columns, because the gateway returns a null as the empty text. Together with the BLOB checks,
 * the mask lets in-memory equality (HasCode and the like) agree with the database's. ReadsOfCall
 * keeps one object per gateway in the call memo, keyed by the gateway's address.
 */
#include "common/call_reads.h"

#include <utility>

#include "platform/call_memo.h"
#include "platform/never_destroyed.h"
#include "platform/row_queries.h"
#include "platform/row_set.h"

namespace rovenna {
namespace {

// A column past the read's width reads as the empty text; this is what PositionOf's fallback
// position yields.
std::string_view ViewAt(const RowSet& set, size_t row, size_t column) {
  return column < set.ColumnCount() ? set.Text(row, column) : std::string_view();
}

std::string TextAt(const RowSet& set, size_t row, size_t column) { return std::string(ViewAt(set, row, column)); }

// Whether the cell is stored as a BLOB (false where the read has no such
// column).
bool BlobAt(const RowSet& set, size_t row, size_t column) {
  return column < set.ColumnCount() && set.IsBlob(row, column);
}

// The position of a column in the rows of a read; the read's width when
// there is none (never the case for the reads below).
size_t PositionOf(const RowSet& set, std::string_view name) {
  // Column answers a negative position for a name the read lacks.
  const int at = set.Column(name);
  return at < 0 ? set.ColumnCount() : static_cast<size_t>(at);
}

int MaskAt(const RowSet& set, size_t row, size_t column) {
  // A missing mask column reads as 0, meaning no column of the row is null.
  return static_cast<int>(column < set.ColumnCount() ? set.Number(row, column) : 0);
}

// The text under `key` of a read of two columns (`read`, read into `kept`
// at the first question): the second column of the first row whose first
// column is `key` (a key stored as a BLOB is none), the row a look-up of
// that key finds; "" when there is none.
std::string TextOfKey(std::optional<TextKeyMap<std::string>>& kept, DatabaseGateway& gateway, const Statement& read,
                      std::string_view key) {
  // The whole two-column read is mapped once. An empty read still leaves an empty map, so a table
  // without rows is not read again.
  if (!kept) {
    const RowSetRef rows = ReadRowSetUnremembered(gateway, read);
    const RowSet& set = *rows;
    TextKeyMap<std::string> first;
    for (size_t r = 0; r < set.RowCount(); ++r) {
      // emplace keeps the first row of a duplicated key, so later rows with the same key are never
      // answered.
      if (!BlobAt(set, r, 0)) first.emplace(TextAt(set, r, 0), TextAt(set, r, 1));
    }
    kept = std::move(first);
  }
  const auto found = kept->find(key);
  return found == kept->end() ? std::string() : found->second;
}

}  // namespace

// "CASE WHEN a IS NULL THEN 1 ELSE 0 END + CASE WHEN b IS NULL THEN 2 …".
std::string NullMask(std::initializer_list<const char*> columns) {
  // Example: NullMask({"a", "b", "c"}) gives bits 1, 2 and 4, and a row where a and c are null
  // reads 5.
  std::string mask;
  int bit = 1;
  for (const char* column : columns) {
    if (!mask.empty()) mask += " + ";
    mask += std::string("CASE WHEN ") + column + " IS NULL THEN " + std::to_string(bit) + " ELSE 0 END";
    bit *= 2;
  }
  return mask + " AS 空值";
}

std::string CallReads::Parameter(std::string_view key) const {
  static const Statement& kRead = NeverDestroyed<const Statement>(
      Statement{"SELECT 参数关键字, 结果 FROM 参数表 WHERE 条件类型 = ? AND 参数关键字 IS NOT NULL", {Value("0")}});
  return TextOfKey(parameters_, gateway_, kRead, key);
}

std::string CallReads::FormulaCode(std::string_view name) const {
  static const Statement& kRead = NeverDestroyed<const Statement>(
      Statement{"SELECT 公式名称, 公式编号 FROM 系统公式表 WHERE 公式名称 IS NOT NULL", {}});
  return TextOfKey(formula_codes_, gateway_, kRead, name);
}

std::string CallReads::FormulaCondition(std::string_view code) const {
  static const Statement& kRead = NeverDestroyed<const Statement>(
      Statement{"SELECT 公式编号, 条件表达式 FROM 系统公式条件表 WHERE 公式编号 IS NOT NULL", {}});
  return TextOfKey(formula_conditions_, gateway_, kRead, code);
}

std::string CallReads::FormulaExpression(std::string_view code, std::string_view outcome) const {
  // All result rows of every code are read once and grouped by code, in table order, for every
  // later code and outcome.
  if (!formula_results_) {
    const RowSetRef rows =
        ReadRowSetUnremembered(gateway_, Statement{"SELECT 公式编号, 表达式结果, 是否默认使用, 公式, " + NullMask({"表达式结果"}) +
                                         " FROM 系统公式结果表 WHERE 公式编号 IS NOT NULL",
                                     {}});
    const RowSet& set = *rows;
    TextKeyMap<std::vector<ResultRow>> results;
    for (size_t r = 0; r < set.RowCount(); ++r) {
      if (BlobAt(set, r, 0)) continue;
      // An outcome counts as null when its mask bit is set or when it is a BLOB. A BLOB default
      // flag becomes "", which never matches "1".
      results[TextAt(set, r, 0)].push_back({TextAt(set, r, 1), MaskAt(set, r, 4) != 0 || BlobAt(set, r, 1),
                                            BlobAt(set, r, 2) ? std::string() : TextAt(set, r, 2),
                                            TextAt(set, r, 3)});
    }
    formula_results_ = std::move(results);
  }
  const auto found = formula_results_->find(code);
  if (found == formula_results_->end()) return std::string();
  const std::vector<ResultRow>& rows = found->second;
  // The first row of each question answers it, its expression empty or not.
  auto first = [&rows](auto matches) {
    for (const ResultRow& row : rows) {
      if (matches(row)) return row.expression;
    }
    return std::string();
  };
  // An empty expression falls through to the next question. Example: with rows (outcome "A",
  // default "0", expression "") and (null outcome, default "1", expression "x"), asking "A" first
  // finds "" and then answers "x".
  std::string expression = first([&](const ResultRow& row) { return !row.outcome_null && row.outcome == outcome; });
  if (expression.empty()) expression = first([](const ResultRow& row) { return row.is_default == "1"; });
  // As a last resort, the first row of the code answers; its expression may itself be "".
  if (expression.empty()) expression = first([](const ResultRow&) { return true; });
  return expression;
}

const std::vector<ModeRow>& CallReads::Modes() const {
  if (modes_) return *modes_;
  // 已对应 is worked out per row by an EXISTS against 模式对应表. The mask bits are 1 for the code, 2 for
  // the room type and 4 for the calculation.
  const RowSetRef rows = ReadRowSetUnremembered(
      gateway_,
      Statement{"SELECT 模式说明表.*, CASE WHEN EXISTS (SELECT 1 FROM 模式对应表 "
                "WHERE 模式对应表.模式编号 = 模式说明表.模式编号) THEN 1 ELSE 0 END AS 已对应, " +
                    NullMask({"模式说明表.模式编号", "模式说明表.房间类型编号", "模式说明表.计算方式"}) +
                    " FROM 模式说明表",
                {}});
  const RowSet& set = *rows;
  // Positions are looked up by name because 模式说明表.* leaves the column order to the table.
  const size_t code = PositionOf(set, "模式编号");
  const size_t room_type = PositionOf(set, "房间类型编号");
  const size_t fashion = PositionOf(set, "计算方式");
  const size_t valid_start = PositionOf(set, "有效开始时间");
  const size_t valid_end = PositionOf(set, "有效结束时间");
  const size_t mapped = PositionOf(set, "已对应");
  const size_t nulls = PositionOf(set, "空值");
  std::vector<ModeRow> modes;
  modes.reserve(set.RowCount());
  for (size_t r = 0; r < set.RowCount(); ++r) {
    const int mask = MaskAt(set, r, nulls);
    ModeRow mode;
    mode.code = TextAt(set, r, code);
    mode.room_type = TextAt(set, r, room_type);
    mode.fashion = TextAt(set, r, fashion);
    mode.valid_start = TextAt(set, r, valid_start);
    mode.valid_end = TextAt(set, r, valid_end);
    mode.mapped = MaskAt(set, r, mapped) != 0;
    mode.code_null = (mask & 1) != 0;
    mode.room_type_null = (mask & 2) != 0;
    mode.fashion_null = (mask & 4) != 0;
    mode.code_blob = BlobAt(set, r, code);
    mode.room_type_blob = BlobAt(set, r, room_type);
    mode.fashion_blob = BlobAt(set, r, fashion);
    // Each mode holds the whole read, so Row() and StoredAsBlob can reach the columns not copied
    // into fields.
    mode.read = rows;
    mode.index = r;
    modes.push_back(std::move(mode));
  }
  modes_ = std::move(modes);
  return *modes_;
}

bool ModeRow::StoredAsBlob(std::string_view column) const {
  // A mode row made without a read answers false for every column.
  if (!read) return false;
  const int at = read->Column(column);
  return at >= 0 && read->IsBlob(index, static_cast<size_t>(at));
}

const ModeRow* CallReads::Mode(std::string_view code) const {
  // This is a linear scan that returns the first match, and a null or BLOB code never matches.
  for (const ModeRow& mode : Modes()) {
    if (mode.HasCode(code)) return &mode;
  }
  return nullptr;
}

const std::vector<SlotRow>& CallReads::SlotRowsOf(const std::string& mode_code) const {
  if (const auto found = slots_.find(mode_code); found != slots_.end()) return found->second;

  // The modes of the asked mode's room type go along, and the empty code (a
  // question without a mode), each once per call.
  std::vector<std::string> codes{mode_code};
  // Codes already cached or already listed are skipped, so no mode is read twice in one statement
  // or read again later.
  auto add = [&codes, this](const std::string& code) {
    if (slots_.count(code) != 0) return;
    for (const std::string& known : codes) {
      if (known == code) return;
    }
    codes.push_back(code);
  };
  // Sibling modes join only when the asked mode exists and its room type is not null.
  if (const ModeRow* asked = Mode(mode_code); asked != nullptr && !asked->room_type_null) {
    for (const ModeRow& mode : Modes()) {
      if (!mode.code_null && !mode.room_type_null && mode.room_type == asked->room_type) add(mode.code);
    }
  }
  // The empty code is read too, so a later question without a mode is answered from this read.
  add("");

  Statement statement{"SELECT " + SlotPriceColumnList() + ", " + NullMask({"开始时间", "结束时间", "日期"}) +
                          " FROM 时段价格表 WHERE 模式编号 IN (" + Placeholders(codes.size()) + ")",
                      {}};
  for (const std::string& code : codes) statement.params.emplace_back(code);
  const RowSetRef rows = ReadRowSetUnremembered(gateway_, statement);
  const RowSet& set = *rows;

  TextKeyMap<std::vector<SlotRow>> read;
  // Every asked code gets an entry even with no rows. This lets the final at() find mode_code, and
  // a mode without slot rows is not read again.
  for (const std::string& code : codes) read[code];
  const size_t nulls = PositionOf(set, "空值");
  const size_t day = PositionOf(set, "日期");
  const size_t start = PositionOf(set, "开始时间");
  const size_t end = PositionOf(set, "结束时间");
  for (size_t r = 0; r < set.RowCount(); ++r) {
    // Each row is made in place, in its mode's list ("模式编号" comes first).
    const auto into = read.find(ViewAt(set, r, 0));
    // A row whose code text has no entry in the map is not kept.
    if (into == read.end()) continue;
    SlotRow& slot = into->second.emplace_back();
    ReadSlotPriceRecord(set, r, slot.record);
    const int mask = MaskAt(set, r, nulls);
    // The bits follow the NullMask list above: 1 for 开始时间, 2 for 结束时间 and 4 for 日期.
    slot.start_null = (mask & 1) != 0;
    slot.end_null = (mask & 2) != 0;
    slot.day_null = (mask & 4) != 0;
    slot.day_blob = BlobAt(set, r, day);
    slot.start_blob = BlobAt(set, r, start);
    slot.end_blob = BlobAt(set, r, end);
  }
  // emplace leaves existing entries untouched; the codes were already filtered so none are cached.
  for (auto& [code, mode_rows] : read) slots_.emplace(code, std::move(mode_rows));
  return slots_.at(mode_code);
}

std::vector<const ChangeRow*> CallReads::ChangesOf(std::string_view mode_code) const {
  // 变价表 is read once for all modes and filtered per question below.
  if (!changes_) {
    const RowSetRef rows = ReadRowSetUnremembered(
        gateway_, Statement{"SELECT 模式编号, 描述码, 内容 FROM 变价表 WHERE 模式编号 IS NOT NULL", {}});
    const RowSet& set = *rows;
    std::vector<ChangeRow> changes;
    changes.reserve(set.RowCount());
    for (size_t r = 0; r < set.RowCount(); ++r) {
      // A code stored as a BLOB is neither "00" nor a mode's.
      if (BlobAt(set, r, 0)) continue;
      // 内容 is kept as a text Value when the read has a third column, and as an empty Value
      // otherwise.
      changes.push_back({TextAt(set, r, 0), TextAt(set, r, 1), set.ColumnCount() > 2 ? Value(set.Text(r, 2)) : Value()});
    }
    changes_ = std::move(changes);
  }
  std::vector<const ChangeRow*> out;
  for (const ChangeRow& change : *changes_) {
    // The returned pointers point into changes_ and last as long as this CallReads.
    if (change.mode_code == "00" || change.mode_code == mode_code) out.push_back(&change);
  }
  return out;
}

const std::vector<SegmentRow>& CallReads::SegmentRowsOf(const std::string& batch_code) const {
  if (const auto found = segments_.find(batch_code); found != segments_.end()) return found->second;
  const RowSetRef rows = ReadRowSetUnremembered(
      gateway_, Statement{"SELECT 买单号, 房间编号, 计费单号, 模式编号, 开始时间, 结束时间, 人数, " +
                              NullMask({"买单号", "房间编号", "模式编号", "开始时间"}) +
                              " FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号",
                          {Value(batch_code)}});
  const RowSet& set = *rows;
  std::vector<SegmentRow> segments;
  segments.reserve(set.RowCount());
  for (size_t r = 0; r < set.RowCount(); ++r) {
    // The mask sits at position 7, after the seven read columns. Its bits are 1 for 买单号, 2 for
    // 房间编号, 4 for 模式编号 and 8 for 开始时间.
    const int mask = MaskAt(set, r, 7);
    SegmentRow& segment = segments.emplace_back();
    // These are views into the read's rows, not copies.
    segment.buy_code = ViewAt(set, r, 0);
    segment.room_code = ViewAt(set, r, 1);
    segment.charge_code = ViewAt(set, r, 2);
    segment.mode_code = ViewAt(set, r, 3);
    segment.start = ViewAt(set, r, 4);
    segment.end = ViewAt(set, r, 5);
    segment.heads = ViewAt(set, r, 6);
    segment.buy_null = (mask & 1) != 0;
    segment.room_null = (mask & 2) != 0;
    segment.mode_null = (mask & 4) != 0;
    segment.start_null = (mask & 8) != 0;
    segment.buy_blob = BlobAt(set, r, 0);
    segment.room_blob = BlobAt(set, r, 1);
    segment.mode_blob = BlobAt(set, r, 3);
    segment.start_blob = BlobAt(set, r, 4);
  }
  // Keeping the read alive here is what keeps the views of the segment rows valid after `rows`
  // goes out of scope.
  segment_reads_.push_back(rows);
  return segments_.emplace(batch_code, std::move(segments)).first->second;
}

const std::vector<MovementRow>& CallReads::MovementsOf(const std::string& batch_code,
                                                       const std::string& buy_code) const {
  // Movements are cached per visit and bill pair.
  const std::pair<std::string, std::string> key{batch_code, buy_code};
  if (const auto found = movements_.find(key); found != movements_.end()) return found->second;
  const RowSetRef rows =
      ReadRowSetUnremembered(gateway_, Statement{"SELECT 房间编号, 操作类型, 当前最低消费, 进房时间, 出房时间, " +
                                                     NullMask({"房间编号", "进房时间", "出房时间"}) +
                                                     " FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ?"
                                                     " ORDER BY 序号",
                                                 {Value(batch_code), Value(buy_code)}});
  const RowSet& set = *rows;
  std::vector<MovementRow> movements;
  for (size_t r = 0; r < set.RowCount(); ++r) {
    // The mask follows the five read columns. Movement rows copy their texts, so the read is not
    // kept.
    const int nulls = MaskAt(set, r, 5);
    movements.push_back({TextAt(set, r, 0), TextAt(set, r, 1), TextAt(set, r, 2), TextAt(set, r, 3), TextAt(set, r, 4),
                         (nulls & 1) != 0, BlobAt(set, r, 0), (nulls & 2) != 0, (nulls & 4) != 0});
  }
  return movements_.emplace(key, std::move(movements)).first->second;
}

std::shared_ptr<const CallReads> ReadsOfCall(DatabaseGateway& gateway) {
  // The gateway's address is added to the key, so each gateway gets its own CallReads.
  std::string key = "CallReads";
  AppendKeyAddress(key, &gateway);
  // Only this function stores under this key, so whatever is found under it is a CallReads.
  if (std::shared_ptr<const void> kept = FindWorkedOut(key)) return std::static_pointer_cast<const CallReads>(kept);
  auto reads = std::make_shared<const CallReads>(gateway);
  KeepWorkedOut(key, reads);  // kept only within a call scope
  return reads;
}

}  // namespace rovenna
