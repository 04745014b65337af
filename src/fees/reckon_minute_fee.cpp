#include "fees/reckon_minute_fee.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/record_view.h"
#include "common/run_mode_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/get_mode_settings.h"
#include "fees/get_slot_price.h"
#include "modes/run_mode_search.h"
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

// The moment after `at` from which a look-up of the mode may answer
// otherwise: the next change of its day, else the next midnight.
Moment NextChange(const CallReads& reads, const std::string& mode_code, const Moment& at) {
  const std::vector<int32_t>& changes = SlotChangeSeconds(reads, mode_code);
  const int64_t second = SecondsOfDay(at);
  const auto next = std::upper_bound(changes.begin(), changes.end(), second);
  return AddSeconds(DateOf(at), next == changes.end() ? kDayMinutes * 60 : *next);
}

}  // namespace

int16_t ReckonMinuteFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                        double& fee, std::string& fashion) {
  const GatewayRef held = ThreadGateway();
  // The mode's settings are read before anything else.
  ReadsOfCall(*held)->ChangesOf(mode_code);

  const Moment start = ToMoment(start_time, "开始时间");
  const int64_t minutes = MinutesBetween(start, ToMoment(end_time, "结束时间"));
  // Each minute is priced on its own; a range of more than a month is no stay
  // and is refused rather than walked.
  if (static_cast<double>(minutes) > kMaxMinuteFeeMinutes) {
    RaiseError(kErrInvalidCall, "minute fee range too long: " + start_time + " to " + end_time);
  }
  const double flag = MemberPricingFlag();
  const RunModeFilters filters{"", mode_code, fashion, ""};

  double price = 0;
  std::string slot_start;
  std::string slot_end;
  bool frozen = false;
  double total = 0;
  auto minute_moment = [&start](int64_t k) { return AddMinutes(start, k); };
  auto minute_text = [&](int64_t k) { return FormatMoment(minute_moment(k), kMomentPattern); };
  // Minute texts of one width order as their moments do, so the first minute
  // that reaches a slot's end can be searched for rather than walked to.
  const bool ordered_texts = minutes > 0 && minute_text(0).size() == minute_text(minutes - 1).size();
  // Up to this moment a look-up gives the answer of the last one: none of
  // the times the look-ups compare with lies between.
  std::optional<Moment> same_answer_until;
  for (int64_t k = 0; k < minutes;) {
    const std::string minute = minute_text(k);
    // One slot's price serves until the minute reaches that slot's end (a
    // slot end at "24:00:00" orders before the next day's 00:00:00).
    if (!frozen && minute >= slot_end && !(same_answer_until && minute_moment(k) < *same_answer_until)) {
      const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
      std::vector<RunModeRecord> in_force;
      SearchRunModes(RunModeSearch::kFeeEngine, *held, minute, filters,
                     [&in_force](RunModeRecord&& record) { in_force.push_back(std::move(record)); });
      if (const std::optional<SlotAt> slot = FindSlotAt(*reads, mode_code, minute)) {
        price = StrictSlotPrice(*slot->row);
        slot_start = slot->start;
        slot_end = slot->end;
      }
      for (const RunModeRecord& record : in_force) price = RecordPrice(record, flag, price);
      frozen = NumberOf(ModeSetting(*reads, mode_code, "首段价格持续"), "", "首段价格持续") != 0;
      same_answer_until = NextChange(*reads, mode_code, minute_moment(k));
    }
    // The minutes priced alike: up to the first that reaches the slot's end,
    // or the next that may be answered otherwise.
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
        if (reached < minutes && same_answer_until && minute_moment(reached) < *same_answer_until) {
          const int64_t seconds = same_answer_until->seconds - start.seconds;
          reached = std::min(minutes, (seconds + 59) / 60);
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
