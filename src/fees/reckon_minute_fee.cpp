#include "fees/reckon_minute_fee.h"

#include "common/record_view.h"
#include "common/run_mode_record.h"
#include "common/thread_state.h"
#include "fees/get_mode_settings.h"
#include "fees/get_slot_price.h"
#include "modes/find_run_modes.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "rovenna/value.h"

namespace rovenna {
namespace {

// The price of a mode record in force, by the thread's member pricing flag
// (0 ordinary prices, 1 member prices); any other flag keeps `price`.
double RecordPrice(const RunModeRecord& record, double flag, double price) {
  if (flag == 0) {
    return record.discounted_price != 0 ? record.discounted_price : Round15(record.base_price * record.discount);
  }
  if (flag == 1) {
    return record.member_price != 0 ? record.member_price : Round15(record.base_price * record.member_discount);
  }
  return price;
}

}  // namespace

int16_t ReckonMinuteFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                        double& fee, std::string& fashion) {
  CollectionRef settings;
  GetModeSettings(mode_code, settings);

  const Moment start = ToMoment(start_time, "开始时间");
  const int64_t minutes = MinutesBetween(start, ToMoment(end_time, "结束时间"));
  // Each minute is priced on its own; a range of more than a month is no stay
  // and is refused rather than walked.
  if (static_cast<double>(minutes) > kMaxMinuteFeeMinutes) {
    RaiseError(kErrInvalidCall, "minute fee range too long: " + start_time + " to " + end_time);
  }
  const double flag = MemberPricingFlag();

  double price = 0;
  std::string slot_start;
  std::string slot_end;
  bool frozen = false;
  double total = 0;
  auto minute_text = [&start](int64_t k) { return FormatMoment(AddMinutes(start, k), kMomentPattern); };
  // Minute texts of one width order as their moments do, so the first minute
  // that reaches a slot's end can be searched for rather than walked to.
  const bool ordered_texts = minutes > 0 && minute_text(0).size() == minute_text(minutes - 1).size();
  for (int64_t k = 0; k < minutes;) {
    const std::string minute = minute_text(k);
    // One slot's price serves until the minute reaches that slot's end (a
    // slot end at "24:00:00" orders before the next day's 00:00:00).
    if (!frozen && minute >= slot_end) {
      CollectionRef run_modes = Collection::New();
      FindRunModes(minute, run_modes, "", mode_code, fashion, "");
      double min_amount = 0;
      GetSlotPrice(mode_code, minute, price, min_amount, slot_start, slot_end);
      for (int i = 1; i <= run_modes->Count(); ++i) {
        price = RecordPrice(ReadRunModeRecord(run_modes->Item(i)), flag, price);
      }
      frozen = NumberOf(settings->Item("首段价格持续"), "", "首段价格持续") != 0;
    }
    // The minutes priced alike: up to the first that reaches the slot's end.
    int64_t next = k + 1;
    if (frozen || ordered_texts) {
      int64_t reached = minutes;
      if (!frozen) {
        while (next < reached) {
          const int64_t middle = next + (reached - next) / 2;
          if (minute_text(middle) >= slot_end) {
            reached = middle;
          } else {
            next = middle + 1;
          }
        }
      }
      next = reached;
    }
    // Each minute adds its own share, as the walk minute by minute would.
    for (; k < next; ++k) total += price / 60;
  }
  fee = LeadingNumber(FormatNumber(total, kAmountPattern));
  return 0;
}

}  // namespace rovenna
