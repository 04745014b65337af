#include "common/call_reads.h"

#include <utility>

namespace rovenna {
namespace {

// The rows a read returns; nullopt when the gateway reported failure (a
// gateway that is not open fails the call instead).
std::optional<CollectionRef> ReadRows(DatabaseGateway& gateway, const Statement& statement) {
  CollectionRef rows, names, types, spare;
  if (gateway.QueryRows(statement, rows, names, types, spare) != kGatewayOk) return std::nullopt;
  return rows ? rows : Collection::New();
}

const std::vector<Value>& ValuesOf(const Value& row) { return row.AsDataRow()->values(); }

std::string TextAt(const std::vector<Value>& values, size_t at) {
  return at < values.size() ? values[at].ToText() : std::string();
}

// The position of a column in the rows of a read; the rows' last position
// when there is none (never the case for the reads below).
size_t PositionOf(const DataRow& row, std::string_view name) {
  const std::vector<std::string>& names = row.names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return names.size();
}

// A number column that tells which columns of a row are null, bit by bit:
// "CASE WHEN a IS NULL THEN 1 ELSE 0 END + CASE WHEN b IS NULL THEN 2 …".
std::string NullMask(std::initializer_list<const char*> columns) {
  std::string mask;
  int bit = 1;
  for (const char* column : columns) {
    if (!mask.empty()) mask += " + ";
    mask += std::string("CASE WHEN ") + column + " IS NULL THEN " + std::to_string(bit) + " ELSE 0 END";
    bit *= 2;
  }
  return mask + " AS 空值";
}

int MaskAt(const std::vector<Value>& values, size_t at) {
  return static_cast<int>(at < values.size() ? values[at].LeadingNumber() : 0);
}

const std::vector<SlotRow> kNoSlotRows;

}  // namespace

std::string CallReads::Parameter(std::string_view key) const {
  if (!parameters_) {
    const std::optional<CollectionRef> rows = ReadRows(
        gateway_, Statement{"SELECT 参数关键字, 结果 FROM 参数表 WHERE 条件类型 = ? AND 参数关键字 IS NOT NULL",
                            {Value("0")}});
    if (!rows) return "";
    std::unordered_map<std::string, std::string> parameters;
    for (int i = 1; i <= (*rows)->Count(); ++i) {
      const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
      // The first row of a key is the one a look-up of that key finds.
      parameters.emplace(TextAt(values, 0), TextAt(values, 1));
    }
    parameters_ = std::move(parameters);
  }
  const auto found = parameters_->find(std::string(key));
  return found == parameters_->end() ? std::string() : found->second;
}

std::optional<std::string> CallReads::FormulaCode(std::string_view name) const {
  if (!formula_codes_) {
    const std::optional<CollectionRef> rows = ReadRows(
        gateway_, Statement{"SELECT 公式名称, 公式编号 FROM 系统公式表 WHERE 公式名称 IS NOT NULL", {}});
    if (!rows) return std::nullopt;
    std::unordered_map<std::string, std::string> codes;
    for (int i = 1; i <= (*rows)->Count(); ++i) {
      const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
      codes.emplace(TextAt(values, 0), TextAt(values, 1));
    }
    formula_codes_ = std::move(codes);
  }
  const auto found = formula_codes_->find(std::string(name));
  return found == formula_codes_->end() ? std::string() : found->second;
}

std::optional<std::string> CallReads::FormulaCondition(std::string_view code) const {
  if (!formula_conditions_) {
    const std::optional<CollectionRef> rows = ReadRows(
        gateway_, Statement{"SELECT 公式编号, 条件表达式 FROM 系统公式条件表 WHERE 公式编号 IS NOT NULL", {}});
    if (!rows) return std::nullopt;
    std::unordered_map<std::string, std::string> conditions;
    for (int i = 1; i <= (*rows)->Count(); ++i) {
      const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
      conditions.emplace(TextAt(values, 0), TextAt(values, 1));
    }
    formula_conditions_ = std::move(conditions);
  }
  const auto found = formula_conditions_->find(std::string(code));
  return found == formula_conditions_->end() ? std::string() : found->second;
}

std::optional<std::string> CallReads::FormulaExpression(std::string_view code, std::string_view outcome) const {
  if (!formula_results_) {
    const std::optional<CollectionRef> rows =
        ReadRows(gateway_, Statement{"SELECT 公式编号, 表达式结果, 是否默认使用, 公式, " + NullMask({"表达式结果"}) +
                                         " FROM 系统公式结果表 WHERE 公式编号 IS NOT NULL",
                                     {}});
    if (!rows) return std::nullopt;
    std::unordered_map<std::string, std::vector<ResultRow>> results;
    for (int i = 1; i <= (*rows)->Count(); ++i) {
      const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
      results[TextAt(values, 0)].push_back(
          {TextAt(values, 1), MaskAt(values, 4) != 0, TextAt(values, 2), TextAt(values, 3)});
    }
    formula_results_ = std::move(results);
  }
  const auto found = formula_results_->find(std::string(code));
  if (found == formula_results_->end()) return std::string();
  const std::vector<ResultRow>& rows = found->second;
  // The first row of each question answers it, its expression empty or not.
  auto first = [&rows](auto matches) {
    for (const ResultRow& row : rows) {
      if (matches(row)) return row.expression;
    }
    return std::string();
  };
  std::string expression = first([&](const ResultRow& row) { return !row.outcome_null && row.outcome == outcome; });
  if (expression.empty()) expression = first([](const ResultRow& row) { return row.is_default == "1"; });
  if (expression.empty()) expression = first([](const ResultRow&) { return true; });
  return expression;
}

const std::vector<ModeRow>& CallReads::Modes() const {
  if (modes_) return *modes_;
  const std::optional<CollectionRef> rows = ReadRows(
      gateway_,
      Statement{"SELECT 模式说明表.*, CASE WHEN EXISTS (SELECT 1 FROM 模式对应表 "
                "WHERE 模式对应表.模式编号 = 模式说明表.模式编号) THEN 1 ELSE 0 END AS 已对应, " +
                    NullMask({"模式说明表.模式编号", "模式说明表.房间类型编号", "模式说明表.计算方式"}) +
                    " FROM 模式说明表",
                {}});
  std::vector<ModeRow> modes;
  if (rows && (*rows)->Count() > 0) {
    const DataRow& first = *(*rows)->Item(1).AsDataRow();
    const size_t code = PositionOf(first, "模式编号");
    const size_t room_type = PositionOf(first, "房间类型编号");
    const size_t fashion = PositionOf(first, "计算方式");
    const size_t valid_start = PositionOf(first, "有效开始时间");
    const size_t valid_end = PositionOf(first, "有效结束时间");
    const size_t mapped = PositionOf(first, "已对应");
    const size_t nulls = PositionOf(first, "空值");
    for (int i = 1; i <= (*rows)->Count(); ++i) {
      DataRowRef row = (*rows)->Item(i).AsDataRow();
      const std::vector<Value>& values = row->values();
      const int mask = MaskAt(values, nulls);
      ModeRow mode;
      mode.code = TextAt(values, code);
      mode.room_type = TextAt(values, room_type);
      mode.fashion = TextAt(values, fashion);
      mode.valid_start = TextAt(values, valid_start);
      mode.valid_end = TextAt(values, valid_end);
      mode.mapped = MaskAt(values, mapped) != 0;
      mode.code_null = (mask & 1) != 0;
      mode.room_type_null = (mask & 2) != 0;
      mode.fashion_null = (mask & 4) != 0;
      mode.row = std::move(row);
      modes.push_back(std::move(mode));
    }
  }
  if (!rows) {
    static const std::vector<ModeRow> kNone;
    return kNone;
  }
  modes_ = std::move(modes);
  return *modes_;
}

const ModeRow* CallReads::Mode(std::string_view code) const {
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
  auto add = [&codes, this](const std::string& code) {
    if (slots_.count(code) != 0) return;
    for (const std::string& known : codes) {
      if (known == code) return;
    }
    codes.push_back(code);
  };
  if (const ModeRow* asked = Mode(mode_code); asked != nullptr && !asked->room_type_null) {
    for (const ModeRow& mode : Modes()) {
      if (!mode.code_null && !mode.room_type_null && mode.room_type == asked->room_type) add(mode.code);
    }
  }
  add("");

  Statement statement{"SELECT " + SlotPriceColumnList() + ", " + NullMask({"开始时间", "结束时间", "日期"}) +
                          " FROM 时段价格表 WHERE 模式编号 IN (" + Placeholders(codes.size()) + ")",
                      {}};
  for (const std::string& code : codes) statement.params.emplace_back(code);
  const std::optional<CollectionRef> rows = ReadRows(gateway_, statement);
  if (!rows) return kNoSlotRows;

  std::unordered_map<std::string, std::vector<SlotRow>> read;
  for (const std::string& code : codes) read[code];
  constexpr size_t kMaskAt = 20;
  for (int i = 1; i <= (*rows)->Count(); ++i) {
    const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
    SlotRow slot{SlotPriceRecordOf(values)};
    const int mask = MaskAt(values, kMaskAt);
    slot.start_null = (mask & 1) != 0;
    slot.end_null = (mask & 2) != 0;
    slot.day_null = (mask & 4) != 0;
    const auto into = read.find(slot.record.mode_code);
    if (into != read.end()) into->second.push_back(std::move(slot));
  }
  for (auto& [code, mode_rows] : read) slots_.emplace(code, std::move(mode_rows));
  return slots_.at(mode_code);
}

std::vector<const ChangeRow*> CallReads::ChangesOf(std::string_view mode_code) const {
  if (!changes_) {
    const std::optional<CollectionRef> rows = ReadRows(
        gateway_, Statement{"SELECT 模式编号, 描述码, 内容 FROM 变价表 WHERE 模式编号 IS NOT NULL", {}});
    if (!rows) return {};
    std::vector<ChangeRow> changes;
    for (int i = 1; i <= (*rows)->Count(); ++i) {
      const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
      changes.push_back({TextAt(values, 0), TextAt(values, 1), values.size() > 2 ? values[2] : Value()});
    }
    changes_ = std::move(changes);
  }
  std::vector<const ChangeRow*> out;
  for (const ChangeRow& change : *changes_) {
    if (change.mode_code == "00" || change.mode_code == mode_code) out.push_back(&change);
  }
  return out;
}

const std::vector<SegmentRow>& CallReads::SegmentRowsOf(const std::string& batch_code) const {
  if (const auto found = segments_.find(batch_code); found != segments_.end()) return found->second;
  const std::optional<CollectionRef> rows = ReadRows(
      gateway_, Statement{"SELECT 买单号, 房间编号, 计费单号, 模式编号, 开始时间, 结束时间, 人数, " +
                              NullMask({"买单号", "房间编号", "模式编号", "开始时间"}) +
                              " FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号",
                          {Value(batch_code)}});
  if (!rows) {
    static const std::vector<SegmentRow> kNone;
    return kNone;
  }
  std::vector<SegmentRow> segments;
  segments.reserve(static_cast<size_t>((*rows)->Count()));
  for (int i = 1; i <= (*rows)->Count(); ++i) {
    const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
    const int mask = MaskAt(values, 7);
    SegmentRow segment;
    segment.buy_code = TextAt(values, 0);
    segment.room_code = TextAt(values, 1);
    segment.charge_code = TextAt(values, 2);
    segment.mode_code = TextAt(values, 3);
    segment.start = TextAt(values, 4);
    segment.end = TextAt(values, 5);
    segment.heads = TextAt(values, 6);
    segment.buy_null = (mask & 1) != 0;
    segment.room_null = (mask & 2) != 0;
    segment.mode_null = (mask & 4) != 0;
    segment.start_null = (mask & 8) != 0;
    segments.push_back(std::move(segment));
  }
  return segments_.emplace(batch_code, std::move(segments)).first->second;
}

const std::vector<MovementRow>& CallReads::MovementsOf(const std::string& batch_code,
                                                       const std::string& buy_code) const {
  const std::pair<std::string, std::string> key{batch_code, buy_code};
  if (const auto found = movements_.find(key); found != movements_.end()) return found->second;
  const std::optional<CollectionRef> rows =
      ReadRows(gateway_, Statement{"SELECT 房间编号, 操作类型, " + NullMask({"房间编号"}) +
                                       " FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ? ORDER BY 序号",
                                   {Value(batch_code), Value(buy_code)}});
  if (!rows) {
    static const std::vector<MovementRow> kNone;
    return kNone;
  }
  std::vector<MovementRow> movements;
  for (int i = 1; i <= (*rows)->Count(); ++i) {
    const std::vector<Value>& values = ValuesOf((*rows)->Item(i));
    movements.push_back({TextAt(values, 0), TextAt(values, 1), MaskAt(values, 2) != 0});
  }
  return movements_.emplace(key, std::move(movements)).first->second;
}

std::shared_ptr<const CallReads> ReadsOfCall(DatabaseGateway& gateway) {
  if (!InCallScope()) return std::make_shared<const CallReads>(gateway);
  std::string key = "CallReads";
  const DatabaseGateway* address = &gateway;
  key.append(reinterpret_cast<const char*>(&address), sizeof address);
  if (std::shared_ptr<const void> kept = FindWorkedOut(key)) return std::static_pointer_cast<const CallReads>(kept);
  auto reads = std::make_shared<const CallReads>(gateway);
  KeepWorkedOut(key, reads);
  return reads;
}

}  // namespace rovenna
