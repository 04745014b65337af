// What a call reads of the venue's settings and of one bill, read once per
// call and answered from memory: the parameters, the formulas, the modes, the
// slot rows of the modes the call touches, the per-mode settings, the bill's
// charge segments and its movements. Each part is read at its first question,
// typed; the procedures ask these records rather than querying the tables.
//
// Within a call scope one CallReads per gateway serves the whole call and is
// forgotten with the call's other reads (ForgetCallReads: every write, every
// binding, the end of the outermost scope), so the questions after a write
// see it. Outside a scope each question gets a CallReads of its own, which
// sends the same statements and keeps nothing. A read that fails (a host's
// gateway answering a status that is not success) fails the call, naming
// the operation and what it answered (RequireReadAnswered): no question is
// answered as if the table held no row.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/billing_codes.h"
#include "common/mode_window.h"
#include "common/slot_price_record.h"
#include "platform/row_set.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// Texts as keys of a map that is searched by a view, without a copy.
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename T>
using TextKeyMap = std::unordered_map<std::string, T, TextKeyHash, std::equal_to<>>;

// One row of "模式说明表" as the mode searches read it.
struct ModeRow {
  // Every column as read ("模式说明表".* first), made at its first use from
  // the row `index` of `read` where the row was not given.
  const DataRowRef& Row() const {
    if (!row) row = DataRowAt(*read, index);
    return row;
  }
  mutable DataRowRef row;
  RowSetRef read;
  size_t index = 0;
  std::string code;        // "模式编号"
  std::string room_type;   // "房间类型编号"
  std::string fashion;     // "计算方式"
  std::string valid_start;  // "有效开始时间" as stored
  std::string valid_end;    // "有效结束时间" as stored
  // The two read as times of day at the first question of the call
  // (ReadModeWindow, common/mode_window.h); a refusal keeps nothing.
  mutable std::optional<ModeWindow> window;
  bool mapped = false;     // "模式对应表" maps it to some room
  // Which of code, room type and calculation are null: a null never equals
  // a value asked for (the empty text included).
  bool code_null = false;
  bool room_type_null = false;
  bool fashion_null = false;
  // Which of them are stored as BLOBs: the database finds a BLOB equal to
  // no text asked for either.
  bool code_blob = false;
  bool room_type_blob = false;
  bool fashion_blob = false;

  // Whether the stored code, room type or calculation is `asked`, as the
  // database's equality finds it.
  bool HasCode(std::string_view asked) const { return !code_null && !code_blob && code == asked; }
  bool HasRoomType(std::string_view asked) const {
    return !room_type_null && !room_type_blob && room_type == asked;
  }
  bool HasFashion(std::string_view asked) const { return !fashion_null && !fashion_blob && fashion == asked; }
  // Whether the row's `column` is stored as a BLOB (false for a row not read
  // here).
  bool StoredAsBlob(std::string_view column) const;
};

// One row of "时段价格表".
struct SlotRow {
  SlotPriceRecord record;  // every column as stored
  // A null start or end holds no time, a null day is no day: a comparison
  // never takes them.
  bool start_null = false;
  bool end_null = false;
  bool day_null = false;
  // Which of day, start and end are stored as BLOBs. The database finds a
  // BLOB equal to no day asked for and orders it after every time: a BLOB
  // start lies after every time of day, a BLOB end ends after every one.
  bool day_blob = false;
  bool start_blob = false;
  bool end_blob = false;
  // "基价类型" read at the first question of a method that prices with the
  // rows of its mode (RequirePriceTypes, common/slot_rows.h); a refusal keeps
  // nothing.
  mutable std::optional<PriceType> price_type;
};

// One row of "变价表" of a mode or of the common mode "00".
struct ChangeRow {
  std::string mode_code;  // "模式编号"
  std::string code;       // "描述码"
  Value content;          // "内容" as read
};

// A stored start or end of a charge segment row in the two forms the stay
// window compares them: read as a stored moment and written
// "yyyy/mm/dd hh:mm:ss" ("" when empty), and written by StayMoment.
struct StayText {
  std::string stored;
  std::string stay;
};

// One row of "消费计费明细表" of a visit: the columns the procedures read.
// Its texts are views of the rows read, which the reads keep.
struct SegmentRow {
  std::string_view buy_code;     // "买单号"
  std::string_view room_code;    // "房间编号"
  std::string_view charge_code;  // "计费单号"
  std::string_view mode_code;    // "模式编号"
  std::string_view start;        // "开始时间" as stored
  std::string_view end;          // "结束时间" as stored
  std::string_view heads;        // "人数" as read
  bool buy_null = false;
  bool room_null = false;
  bool mode_null = false;
  bool start_null = false;
  // Which of them are stored as BLOBs: equal to no text asked for, ordered
  // after every text.
  bool buy_blob = false;
  bool room_blob = false;
  bool mode_blob = false;
  bool start_blob = false;
  // Whether the stored bill or mode is `asked`, as the database's equality
  // finds it.
  bool HasBuyCode(std::string_view asked) const { return !buy_null && !buy_blob && buy_code == asked; }
  bool HasModeCode(std::string_view asked) const { return !mode_null && !mode_blob && mode_code == asked; }
  // Worked out at the first need (fees/bill_segments.h, StayStartOf and
  // StayEndOf).
  mutable std::optional<StayText> stay_start;
  mutable std::optional<StayText> stay_end;
};

// One row of "消费位置明细表" of a bill.
struct MovementRow {
  std::string room_code;   // "房间编号"
  std::string operation;   // "操作类型"
  std::string minimum;     // "当前最低消费" as read
  std::string entered;     // "进房时间" as stored
  std::string left;        // "出房时间" as stored
  bool room_null = false;
  bool room_blob = false;  // stored as a BLOB: equal to no room asked for
  bool entered_null = false;
  bool left_null = false;

  bool HasRoomCode(std::string_view asked) const { return !room_null && !room_blob && room_code == asked; }
};

class CallReads {
 public:
  explicit CallReads(DatabaseGateway& gateway) : gateway_(gateway) {}
  CallReads(const CallReads&) = delete;
  CallReads& operator=(const CallReads&) = delete;

  DatabaseGateway& gateway() const { return gateway_; }

  // "结果" of the first row of "参数表" with 条件类型 '0' and the key, in the
  // order the table is read; "" when there is none. Here and below a key,
  // code or day stored as a BLOB is no key asked for, as the database's
  // equality finds it.
  std::string Parameter(std::string_view key) const;

  // The three reads of a named formula: "公式编号" of the first formula of
  // that name and "条件表达式" of the first condition of that code ("" when
  // none); the expression "公式" of the first result row of the code
  // answering `outcome`, else, when that is "", of the first marked
  // 是否默认使用 '1', else of the first row of the code.
  std::string FormulaCode(std::string_view name) const;
  std::string FormulaCondition(std::string_view code) const;
  std::string FormulaExpression(std::string_view code, std::string_view outcome) const;

  // Every row of "模式说明表" in table order, and the one of a code (null
  // when none).
  const std::vector<ModeRow>& Modes() const;
  const ModeRow* Mode(std::string_view code) const;

  // The slot rows of the mode in the order the database returns them. The
  // first question reads the rows of the mode and of every mode of its room
  // type not read yet in one statement; a later mode of another room type
  // is one more.
  const std::vector<SlotRow>& SlotRowsOf(const std::string& mode_code) const;

  // The rows of "变价表" of the common mode "00" or of `mode_code`, in table
  // order (a code stored as a BLOB is neither).
  std::vector<const ChangeRow*> ChangesOf(std::string_view mode_code) const;

  // The rows of "消费计费明细表" of the visit in the order they were recorded
  // (序号).
  const std::vector<SegmentRow>& SegmentRowsOf(const std::string& batch_code) const;

  // The rows of "消费位置明细表" of the bill in the order they were recorded.
  const std::vector<MovementRow>& MovementsOf(const std::string& batch_code, const std::string& buy_code) const;

  // A result worked out from these reads alone under `key` (which names the
  // work and its inputs), kept with them: `work` runs once per key.
  template <typename T, typename Work>
  const T& Derived(const std::string& key, Work work) const {
    auto found = derived_.find(key);
    if (found == derived_.end()) found = derived_.emplace(key, std::make_shared<const T>(work())).first;
    return *static_cast<const T*>(found->second.get());
  }

 private:
  DatabaseGateway& gateway_;

  mutable std::optional<TextKeyMap<std::string>> parameters_;
  mutable std::optional<TextKeyMap<std::string>> formula_codes_;
  mutable std::optional<TextKeyMap<std::string>> formula_conditions_;
  struct ResultRow {
    std::string outcome;
    bool outcome_null = false;  // a null or a BLOB: no outcome equals it
    std::string is_default;     // "" for a BLOB, which equals no '1'
    std::string expression;
  };
  mutable std::optional<TextKeyMap<std::vector<ResultRow>>> formula_results_;
  mutable std::optional<std::vector<ModeRow>> modes_;
  mutable std::unordered_map<std::string, std::vector<SlotRow>> slots_;
  mutable std::optional<std::vector<ChangeRow>> changes_;
  mutable std::map<std::string, std::vector<SegmentRow>> segments_;
  // The rows the segment rows view.
  mutable std::vector<RowSetRef> segment_reads_;
  mutable std::map<std::pair<std::string, std::string>, std::vector<MovementRow>> movements_;
  mutable std::unordered_map<std::string, std::shared_ptr<const void>> derived_;
};

// A number column "空值" for a select list that tells which of `columns` are
// null in a row, bit by bit (the first column 1, the next 2, …): a host's
// gateway reads a null as the empty text, and a reader that compares in
// memory what the database would compare must tell the two apart.
std::string NullMask(std::initializer_list<const char*> columns);

// The reads of the call on `gateway` (see CallReads): within a call scope the
// one object of the call, outside a new one. Hold it for one question only:
// a write in the call makes the next question get a new one.
std::shared_ptr<const CallReads> ReadsOfCall(DatabaseGateway& gateway);

}  // namespace rovenna
