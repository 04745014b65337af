/*
 * Prices one time range for the front desk, by the minute. Start and end are read from the input
 * dictionary as moment texts. An empty mode is filled from the room type's default mode, and the
 * mode's price types are checked. ReckonMinuteFee then gives the fee, which goes back alongside
 * the input texts.
 */
#include "smallbill/small_reckon.h"

#include <string>

#include "common/call_reads.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/reckon_minute_fee.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "rovenna/error.h"

namespace rovenna {

int16_t SmallReckon(DictionaryRef in_dic, DictionaryRef& out_dic) {
  if (!in_dic) RaiseError(kErrObjectNotSet, "SmallReckon needs the dictionary InDic");
  std::string mode_code = KeyText(*in_dic, "模式编号");
  const std::string room_type = KeyText(*in_dic, "房间类型编号");
  const std::string start = KeyText(*in_dic, "开始时间");
  const std::string end = KeyText(*in_dic, "结束时间");
  // Both are read before anything else; an empty one prices nothing.
  const std::string start_moment = HostMomentText("开始时间", start);
  const std::string end_moment = HostMomentText("结束时间", end);
  if (start.empty() || end.empty()) {
    return NoteFailure(std::string("no range to price: ") + NamedValue("开始时间", start) + ", " +
                       NamedValue("结束时间", end));
  }

  if (mode_code.empty()) {
    QueryValueOnce(*ThreadGateway(),
                   Statement{"SELECT 模式编号 FROM 模式说明表 WHERE 房间类型编号 = ? AND 是否默认使用 = ?",
                             {Value(room_type), Value("1")}},
                   mode_code);
    // Still empty after the lookup means "模式说明表" had no default mode for this room type, so the
    // result is -1 and `out_dic` keeps what the host passed.
    if (mode_code.empty()) {
      return NoteFailure("no mode to price with: no default mode (\"是否默认使用\" 1) of " +
                         NamedValue("房间类型编号", room_type) + " in \"模式说明表\"");
    }
  }

  // By the minute whatever its price type, but a mode that no other method
  // would price is refused here too.
  const GatewayRef held = ThreadGateway();
  RequirePriceTypes(*ReadsOfCall(*held), mode_code);
  double fee = 0;
  std::string fashion;
  // `fashion` receives a second output of ReckonMinuteFee that this call never returns.
  ReckonMinuteFee(mode_code, start_moment, end_moment, fee, fashion);
  // Start and end go back as the host wrote them, not as the moment texts that were priced.
  out_dic = Dictionary::New(
      {{"模式编号", Value(mode_code)}, {"开始时间", Value(start)}, {"结束时间", Value(end)}, {"费用", Value(fee)}});
  return 0;
}

}  // namespace rovenna
