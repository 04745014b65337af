#include "fees/get_stay_window.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "common/get_parameter.h"
#include "common/rows_to_dictionary.h"
#include "common/thread_state.h"
#include "modes/get_mode_windows.h"
#include "platform/call_memo.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "platform/worked_out_once.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// Longest lengthening of a short stay, in minutes; a basic time unit beyond
// it is no duration and fails the call.
constexpr double kMaxLengtheningMinutes = 1e8;

// The operation type of the stay's movement of bill `buy_code` in `room_code`.
std::string OperationType(DatabaseGateway& gateway, const std::string& batch_code, const std::string& buy_code,
                          const std::string& room_code) {
  std::string kind;
  QueryValueOnce(gateway,
                 Statement{gateway.Dialect().SelectFirstRow(
                               "操作类型 FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ?"),
                           {Value(batch_code), Value(buy_code), Value(room_code)}},
                 kind);
  return kind;
}

}  // namespace

std::string StayMoment(const std::string& text) {
  if (text.empty()) return text;
  return FormatMoment(FormatTime24(text), kSlashMomentPattern);
}

std::string StaySegmentMoment(Dictionary& row, const std::string& column, const std::string& batch_code) {
  return StoredMomentText(column, row.Item(column).ToText(), batch_code, kSlashMomentPattern);
}

namespace {

struct StayWindowAnswer {
  int16_t result = 0;
  std::string start;
  std::string end;
};

int16_t WorkOutStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                          const std::string& now_time, const std::string& preset_time, std::string& win_start,
                          std::string& win_end, int16_t reckoning_type);

}  // namespace

int16_t GetStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                      const std::string& now_time, const std::string& preset_time, std::string& win_start,
                      std::string& win_end, int16_t reckoning_type) {
  // A checkout asks for the same window several times: it is worked out
  // once per call (the window given in counts as an input).
  std::string key = "GetStayWindow";
  const std::initializer_list<const std::string*> inputs = {&batch_code,  &buy_code,  &room_code, &now_time,
                                                            &preset_time, &win_start, &win_end};
  for (const std::string* input : inputs) AppendKeyText(key, *input);
  AppendKeyText(key, std::to_string(reckoning_type));
  StayWindowAnswer worked{0, win_start, win_end};
  StayWindowAnswer answer;
  try {
    answer = WorkedOutOnce<StayWindowAnswer>(key, [&] {
      worked.result = WorkOutStayWindow(batch_code, buy_code, room_code, now_time, preset_time, worked.start,
                                        worked.end, reckoning_type);
      return worked;
    });
  } catch (...) {
    // A failure leaves the window as far as it was worked out, as ever.
    win_start = worked.start;
    win_end = worked.end;
    throw;
  }
  win_start = answer.start;
  win_end = answer.end;
  return answer.result;
}

namespace {

int16_t WorkOutStayWindow(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                          const std::string& now_time, const std::string& preset_time, std::string& win_start,
                          std::string& win_end, int16_t reckoning_type) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  CollectionRef rows, names, types, spare;
  QueryRowsOnce(
      gateway,
      Statement{"SELECT * FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 房间编号, 开始时间", {Value(batch_code)}}, rows,
      names, types, spare);
  DictionaryRef keyed = Dictionary::New();
  RowsToDictionary(rows, names, keyed);

  // Rows that end before they start take no part; running rows end at the
  // preset time (type 1) or at the current time.
  const std::string running_end = HostMomentText(reckoning_type == 1 ? "预置时间" : "现在时间",
                                                 reckoning_type == 1 ? preset_time : now_time, kSlashMomentPattern);
  for (const std::string& key : keyed->Keys()) {
    DictionaryRef row = keyed->Item(key).AsDictionary();
    // A stored moment that does not read fails here, before it can drop a
    // row as one that ends before it starts.
    const std::string start = StaySegmentMoment(*row, "开始时间", batch_code);
    const std::string end = StaySegmentMoment(*row, "结束时间", batch_code);
    if (end < start) {
      keyed->Remove(key);
      continue;
    }
    if (start == end) {
      // Without that moment the stay has no end: pricing it would charge
      // nothing for it, so the call fails instead.
      if (running_end.empty()) {
        RaiseError(kErrInvalidCall, "a charge segment of batch " + batch_code + " is still running and no " +
                                        (reckoning_type == 1 ? "预置时间" : "现在时间") + " was given to end it");
      }
      row->Set("结束时间", Value(running_end));
    }
  }

  CollectionRef segments, segment_keys;
  DictionaryToCollections(keyed, segments, segment_keys);
  ToInt16(segments->Count());

  // The window covers every remaining row, from the earliest start to the
  // latest end, also when the visit moved to a room whose code sorts first.
  if (segments->Count() > 0) {
    std::string first_start;
    std::string last_end;
    for (int i = 1; i <= segments->Count(); ++i) {
      DictionaryRef row = segments->Item(i).AsDictionary();
      const std::string start = StayMoment(row->Item("开始时间").ToText());
      const std::string end = StayMoment(row->Item("结束时间").ToText());
      if (i == 1 || start < first_start) first_start = start;
      if (i == 1 || end > last_end) last_end = end;
    }
    win_start = first_start;
    win_end = reckoning_type == 0 ? last_end : HostMomentText("预置时间", preset_time, kSlashMomentPattern);
    if (win_end.empty()) {
      RaiseError(kErrInvalidCall, "the stay of batch " + batch_code + " ends at 预置时间, and none was given");
    }
  }

  // A continued bill keeps its length.
  if (OperationType(gateway, batch_code, buy_code, room_code) == "续单") return 0;

  if (win_start.empty() || win_end.empty()) return 0;
  // Both ends were read as moments above.
  const int64_t span = MinutesBetween(ToMoment(win_start), ToMoment(win_end));
  if (span < 0) return 0;
  const double unit = LeadingNumber(GetParameter("基本时间单位", 0));
  if (unit > static_cast<double>(span)) {
    const double missing = unit - static_cast<double>(span);
    if (!(missing <= kMaxLengtheningMinutes)) RaiseError(kErrOverflow);
    const auto seconds = static_cast<int64_t>(std::llround(missing * 60.0));
    win_end = FormatMoment(AddSeconds(ToMoment(win_end), seconds), kSlashMomentPattern);
  }
  return 0;
}

}  // namespace

}  // namespace rovenna
