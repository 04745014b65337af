#include "fees/reckon_minute_fee.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/record_view.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/get_mode_settings.h"
#include "fees/get_slot_price.h"
#include "modes/run_mode_search.h"
#include "platform/call_memo.h"
#include "platform/integer_search.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "rovenna/value.h"

namespace rovenna {
namespace {

// The price of a mode in force by the thread's member pricing flag (0
// ordinary prices, 1 member prices) from the fields its record takes from
// the slot row `slot`; any other flag keeps `price`.
double SlotRecordPrice(const SlotPriceRecord& slot, double flag, double price) {
  if (flag == 0) {
    const double discounted = LeadingNumber(slot.discounted_price);
    return discounted != 0 ? discounted : Round15(LeadingNumber(slot.base_price) * LeadingNumber(slot.discount));
  }
  if (flag == 1) {
    const double member = LeadingNumber(slot.member_price);
    return member != 0 ? member : Round15(LeadingNumber(slot.base_price) * LeadingNumber(slot.member_discount));
  }
  return price;
}

}  // namespace

// What one look-up of the minute fee finds: the slot rows of the modes in
// force, the slot that prices the minute, whether the first slot's price
// holds on, and the moment up to which a look-up finds the same.
struct MinuteLookUp {
  std::vector<const SlotPriceRecord*> in_force;
  std::optional<SlotAt> slot;
  double slot_price = 0;
  // The slot's end as a moment, when it is written "yyyy-mm-dd hh:mm:ss":
  // minute texts of that width then compare with it as the moments do.
  std::optional<Moment> slot_end;
  bool frozen = false;
  Moment same_until;
};

namespace {

// The width of a moment written "yyyy-mm-dd hh:mm:ss": 19 for every year of
// four digits, worked out by writing it only outside them.
size_t MomentTextWidth(const Moment& moment) {
  static const Moment kFirst = MakeMoment(1000, 1, 1);
  static const Moment kLast = MakeMoment(9999, 12, 31, 23, 59, 59);
  if (moment >= kFirst && moment <= kLast) return kMomentPattern.size();
  return FormatMoment(moment, kMomentPattern).size();
}

// The seconds of the day at which a look-up of the mode may answer
// otherwise. With a mode code its search lists that mode alone, so those of
// the mode (SlotChangeSeconds); without one it lists every mode in force
// (the last one setting the price), so also those of every mode it may list.
const std::vector<int32_t>& LookUpChangeSeconds(const CallReads& reads, const std::string& mode_code,
                                                const std::string& fashion) {
  const std::vector<int32_t>& own = SlotChangeSeconds(reads, mode_code);
  if (!mode_code.empty()) return own;
  std::string key = "MinuteFeeChanges";
  AppendKeyText(key, fashion);
  return reads.Derived<std::vector<int32_t>>(key, [&] {
    std::vector<int32_t> seconds = own;
    for (const ModeRow* mode : CandidateModes(reads, RunModeFilters{"", "", fashion, ""})) {
      const std::vector<int32_t>& of_mode = SlotChangeSeconds(reads, mode->code);
      seconds.insert(seconds.end(), of_mode.begin(), of_mode.end());
    }
    std::sort(seconds.begin(), seconds.end());
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    return seconds;
  });
}

}  // namespace

MinuteFeeReckoner::MinuteFeeReckoner(DatabaseGateway& gateway, const CallReads& reads, const std::string& fashion)
    : gateway_(gateway), reads_(&reads), fashion_(fashion), flag_(MemberPricingFlag()) {}

MinuteFeeReckoner::MinuteFeeReckoner(DatabaseGateway& gateway, const std::string& fashion)
    : gateway_(gateway), reads_(nullptr), reads_per_look_up_(true), fashion_(fashion), flag_(MemberPricingFlag()) {}

void MinuteFeeReckoner::ReadSettings(const std::string& mode_code) {
  if (!modes_.empty() && modes_[current_].mode_code == mode_code) return;
  for (size_t i = 0; i < modes_.size(); ++i) {
    if (modes_[i].mode_code == mode_code) {
      current_ = i;
      return;
    }
  }
  // The mode's settings are read before anything else.
  if (reads_per_look_up_) {
    ReadsOfCall(gateway_)->ChangesOf(mode_code);
  } else {
    reads_->ChangesOf(mode_code);
  }
  ModeState state;
  state.mode_code = mode_code;
  modes_.push_back(std::move(state));
  current_ = modes_.size() - 1;
}

// The look-up of the mode at the minute `at`. Look-ups within one stretch of
// a day between two changes find the same: the call works each stretch out
// once. A look-up that fails is not kept.
const MinuteLookUp& MinuteFeeReckoner::LookUpAt(const std::string& mode_code, const Moment& at) {
  if (reads_per_look_up_) {
    // What the last reads worked out goes with them.
    for (ModeState& mode : modes_) {
      ModeState fresh;
      fresh.mode_code = std::move(mode.mode_code);
      mode = std::move(fresh);
    }
    look_up_reads_ = ReadsOfCall(gateway_);
    reads_ = look_up_reads_.get();
  }
  const CallReads& reads = *reads_;
  ModeState& state = modes_[current_];
  if (state.changes == nullptr) state.changes = &LookUpChangeSeconds(reads, mode_code, fashion_);
  const std::vector<int32_t>& changes = *state.changes;
  const int64_t second = SecondsOfDay(at);
  const auto next = std::upper_bound(changes.begin(), changes.end(), second);
  const int64_t stretch[2] = {DateOf(at).seconds, next == changes.begin() ? -1 : *(next - 1)};
  if (state.look_up != nullptr && state.look_up_day == stretch[0] && state.look_up_stretch == stretch[1]) {
    return *state.look_up;
  }
  std::string key = "MinuteFeeLookUp";
  AppendKeyText(key, mode_code);
  AppendKeyText(key, fashion_);
  key.append(reinterpret_cast<const char*>(stretch), sizeof stretch);
  const MinuteLookUp& found = reads.Derived<MinuteLookUp>(key, [&] {
    const std::string minute = FormatMoment(at, kMomentPattern);
    const RunModeFilters filters{"", mode_code, fashion_, ""};
    MinuteLookUp look_up;
    // The price a mode in force sets comes from its slot row (whose price
    // must be a number, as in every record of a mode in force).
    FindModesInForce(RunModeSearch::kFeeEngine, gateway_, reads, minute, filters,
                     [&look_up](const ModeInForce& in_force) {
                       StrictSlotPrice(*in_force.slot);
                       look_up.in_force.push_back(in_force.slot);
                     });
    look_up.slot = FindSlotAt(reads, mode_code, minute);
    if (look_up.slot) {
      look_up.slot_price = StrictSlotPrice(look_up.slot->row->record);
      look_up.slot_end = ParseMoment(look_up.slot->end);
      if (look_up.slot_end && FormatMoment(*look_up.slot_end, kMomentPattern) != look_up.slot->end) {
        look_up.slot_end.reset();
      }
    }
    look_up.frozen = NumberOf(ModeSetting(reads, mode_code, "首段价格持续"), "", "首段价格持续") != 0;
    look_up.same_until = AddSeconds(DateOf(at), next == changes.end() ? kDayMinutes * 60 : *next);
    return look_up;
  });
  state.look_up = &found;
  state.look_up_day = stretch[0];
  state.look_up_stretch = stretch[1];
  return found;
}

std::optional<double> MinuteFeeReckoner::Fee(const std::string& mode_code, const Moment& start, const Moment& end) {
  ReadSettings(mode_code);
  const int64_t minutes = MinutesBetween(start, end);
  // Each minute is priced on its own; a range of more than a month is no stay
  // and is refused rather than walked.
  if (static_cast<double>(minutes) > kMaxMinuteFeeMinutes) return std::nullopt;

  double price = 0;
  // The end of the slot found last (a text kept by the reckoner, so that
  // ranges after the first write it without making room).
  std::string& slot_end = slot_end_;
  slot_end.clear();
  // The slot end as a moment when minute texts compare with it as moments
  // (a flag beside a plain moment: what the optimiser can follow).
  bool slot_end_is_moment = false;
  Moment slot_end_moment;
  bool frozen = false;
  double total = 0;
  auto minute_moment = [&start](int64_t k) { return AddMinutes(start, k); };
  auto minute_text = [&](int64_t k) { return FormatMoment(minute_moment(k), kMomentPattern); };
  // Minute texts of one width order as their moments do, so the first minute
  // that reaches a slot's end can be searched for rather than walked to.
  const size_t text_width = minutes > 0 ? MomentTextWidth(minute_moment(0)) : 0;
  const bool ordered_texts = minutes > 0 && text_width == MomentTextWidth(minute_moment(minutes - 1));
  // Whether minute k has reached the slot's end (a slot end at "24:00:00"
  // orders before the next day's 00:00:00).
  auto reached_end = [&](int64_t k) {
    if (slot_end_is_moment) return minute_moment(k) >= slot_end_moment;
    // Every text reaches the end of no slot found yet ("").
    return slot_end.empty() || minute_text(k) >= slot_end;
  };
  // Up to this moment a look-up gives the answer of the last one: none of
  // the times the look-ups compare with lies between.
  std::optional<Moment> same_answer_until;
  for (int64_t k = 0; k < minutes;) {
    // One slot's price serves until the minute reaches that slot's end.
    if (!frozen && reached_end(k) && !(same_answer_until && minute_moment(k) < *same_answer_until)) {
      const MinuteLookUp& look_up = LookUpAt(mode_code, minute_moment(k));
      if (look_up.slot) {
        price = look_up.slot_price;
        slot_end = look_up.slot->end;
        slot_end_is_moment = ordered_texts && look_up.slot_end && text_width == slot_end.size();
        if (slot_end_is_moment) slot_end_moment = *look_up.slot_end;
      }
      // Each mode in force sets the price by the flag (the last one counts),
      // or keeps it.
      if (!look_up.in_force.empty() && (flag_ == 0 || flag_ == 1)) {
        ModeState& state = modes_[current_];
        if (&look_up != state.priced_look_up) {
          state.in_force_price = SlotRecordPrice(*look_up.in_force.back(), flag_, price);
          state.priced_look_up = &look_up;
        }
        price = state.in_force_price;
      }
      frozen = look_up.frozen;
      same_answer_until = look_up.same_until;
    }
    // The minutes priced alike: up to the first that reaches the slot's end,
    // or the next that may be answered otherwise.
    int64_t next = k + 1;
    if (frozen || ordered_texts) {
      int64_t reached = minutes;
      if (!frozen) {
        if (slot_end_is_moment) {
          const int64_t seconds = slot_end_moment.seconds - start.seconds;
          reached = std::clamp<int64_t>(seconds <= 0 ? 0 : (seconds + 59) / 60, next, minutes);
        } else {
          reached = FirstIntegerNotBefore(next, minutes, [&reached_end](int64_t minute) { return !reached_end(minute); });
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
  // The sum is written with two decimals and read back; ranges of one
  // length and price often sum alike.
  if (!written_total_ || *written_total_ != total) {
    written_fee_ = LeadingNumber(FormatNumber(total, kAmountPattern));
    written_total_ = total;
  }
  return written_fee_;
}

int16_t ReckonMinuteFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                        double& fee, std::string& fashion) {
  const GatewayRef held = ThreadGateway();
  MinuteFeeReckoner reckoner(*held, fashion);
  reckoner.ReadSettings(mode_code);
  const Moment start = ToMoment(start_time, "开始时间");
  const Moment end = ToMoment(end_time, "结束时间");
  const std::optional<double> found = reckoner.Fee(mode_code, start, end);
  if (!found) RaiseError(kErrInvalidCall, "minute fee range too long: " + start_time + " to " + end_time);
  fee = *found;
  return 0;
}

}  // namespace rovenna
