#include "modes/get_all_mode_by_time.h"

#include <optional>
#include <string>

#include "common/run_mode_record.h"
#include "common/thread_state.h"
#include "modes/get_all_mode.h"
#include "modes/get_mode_windows.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

CollectionRef BlockInfo(const std::string& start, const std::string& end, const char* failure) {
  return MakeRecord({{"有效开始时间", Value(start)},
                     {"有效结束时间", Value(end)},
                     {"是否成功", Value(failure ? "失败" : "成功")},
                     {"失败原因", Value(failure ? failure : "")}});
}

}  // namespace

int16_t GetAllModeByTime(const RunModeLookup& get_run_mode_on, DictionaryRef in_data_dic, CollectionRef& out_coll) {
  // Every inner GetRunModeOn binds the thread's gateway afresh; this call's
  // own look-up stays on the gateway held here.
  const GatewayRef gateway = ThreadGateway();

  if (!in_data_dic) RaiseNamedError(kErrObjectNotSet, "GetAllModeByTime needs the dictionary InDataDic");
  // Only the room type and the period narrow the walk; the other keys are
  // read all the same.
  const ModeRequest request = ReadModeRequest(*in_data_dic);
  // Both ends are moments: the request reads them so.
  const std::string& end = request.end;
  // Each block is a look-up of the modes in force: a period of more than a
  // month is refused rather than walked.
  if (MinutesBetween(request.start, end) > kMaxPeriodMinutes) {
    RaiseError(kErrInvalidCall, "mode period too long: " + request.start + " to " + end);
  }

  std::string room_type = request.room_type;
  if (!request.room_type_name.empty()) {
    room_type = FirstValue(*gateway, "房间类型编号 FROM 房间类型表 WHERE 房间类型名称 = ?", {Value(request.room_type_name)});
  }

  CollectionRef blocks = Collection::New();
  std::string moment = FormatMoment(request.start, kMomentPattern);
  std::string block_start = moment;
  // Each block's moment lies at least one minute after the one before and
  // before the requested end, so the walk ends; a block that cannot move on
  // ends it as a failure.
  for (bool last = false; !last;) {
    CollectionRef block = Collection::New();
    get_run_mode_on(moment, block, "", "", "", room_type);

    if (block->Count() == 0) {
      block->Add(Value(BlockInfo(block_start, block_start, kNoModeInForce)), "信息");
      blocks->Add(Value(block));
      break;
    }

    const std::string first_end = ReadRunModeRecord(block->Item(1)).end;
    const std::string block_end = FormatMoment(first_end, kMomentPattern);
    const char* failure = nullptr;
    for (int i = 2; i <= block->Count() && !failure; ++i) {
      if (ReadRunModeRecord(block->Item(i)).end != first_end) failure = kEndsDiffer;
    }

    last = true;
    if (!failure && block_end < end) {
      const std::optional<Moment> ends_at = ParseMoment(MomentText24(block_end));
      const std::optional<Moment> now_at = ParseMoment(moment);
      if (ends_at && now_at && *ends_at > *now_at) {
        moment = FormatMoment(AddMinutes(*ends_at, 1), kMomentPattern);
        last = false;
      } else {
        failure = kEndUnusable;
      }
    }

    block->Add(Value(BlockInfo(block_start, block_end, failure)), "信息");
    blocks->Add(Value(block));
    block_start = block_end;
  }

  out_coll = blocks;
  return 0;
}

}  // namespace rovenna
