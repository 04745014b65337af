// The fee of a time range of one billing mode, priced by the minute at the
// hourly time-slot price.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "platform/moment.h"
#include "rovenna/gateway.h"

namespace rovenna {

// Longest range priced by the minute: 31 days. A longer range fails the call
// (error 5) before any price is looked up.
inline constexpr double kMaxMinuteFeeMinutes = static_cast<double>(kMaxPeriodMinutes);

// Sets `fee` to the sum, over the minutes from `start_time` to `end_time`
// (minute boundaries crossed; none when the end is not later), of the hourly
// price in force at the start of each minute divided by 60, formatted with
// "#########0.00" and read back. The price comes from `GetSlotPrice`, looked up
// again only when the minute reaches the end of the slot found last; when the
// mode is in force (`FindRunModes` with `fashion` as its calculation filter),
// the thread's member pricing flag (0 ordinary, 1 member, other: no change)
// replaces it by the record's discounted price. The mode setting
// "首段价格持续" freezes the first minute's price for the whole range.
// `fee` is written once, at the end; `fashion` is only read. Returns 0.
// When a look-up finds no row, the price and slot end found last go on (0 and
// none before the first), and the minutes after it look up again until a slot
// is found: each minute where the answer may change (SlotChangeSeconds of
// the mode, or, without a mode code, of every mode its search may list; and
// midnight) is asked, the minutes between take the answer before them.
// Fails the call on a time text that is not a moment, a "首段价格持续" that is
// not a number, or a range longer than kMaxMinuteFeeMinutes. Uses the
// thread's gateway without binding.
int16_t ReckonMinuteFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                        double& fee, std::string& fashion);

struct MinuteLookUp;

// ReckonMinuteFee for the ranges of one question, on moments already read:
// the call's reads and the member pricing flag are taken once, and the
// look-ups found serve the next range as they serve the next minute.
class MinuteFeeReckoner {
 public:
  // `fashion` is the mode search's calculation filter; `reads` and `fashion`
  // must outlive the reckoner.
  MinuteFeeReckoner(DatabaseGateway& gateway, const CallReads& reads, const std::string& fashion);
  // The same asking for the call's reads (ReadsOfCall) at every look-up, as
  // one range on its own does: outside a call scope each look-up reads anew.
  MinuteFeeReckoner(DatabaseGateway& gateway, const std::string& fashion);

  // The fee ReckonMinuteFee sets for `mode_code` from `start` to `end`;
  // none when the range is longer than kMaxMinuteFeeMinutes (the caller
  // fails the call, naming the range as it has it).
  std::optional<double> Fee(const std::string& mode_code, const Moment& start, const Moment& end);

  // Reads the settings of `mode_code` ("变价表") unless its range was the
  // last one asked: what Fee does first.
  void ReadSettings(const std::string& mode_code);

 private:
  const MinuteLookUp& LookUpAt(const std::string& mode_code, const Moment& at);

  DatabaseGateway& gateway_;
  const CallReads* reads_;
  // The reads of the last look-up when they are asked for at each.
  bool reads_per_look_up_ = false;
  std::shared_ptr<const CallReads> look_up_reads_;
  const std::string& fashion_;
  double flag_;
  // What the ranges of one mode found: its change seconds, the look-up
  // found last (its day and the first second of its stretch) and the price
  // its modes in force set.
  struct ModeState {
    std::string mode_code;
    const std::vector<int32_t>* changes = nullptr;
    const MinuteLookUp* look_up = nullptr;
    int64_t look_up_day = 0;
    int64_t look_up_stretch = 0;
    const MinuteLookUp* priced_look_up = nullptr;
    double in_force_price = 0;
  };
  std::vector<ModeState> modes_;
  size_t current_ = 0;  // the mode of the range asked last
  // The slot end of the range asked last.
  std::string slot_end_;
  // The last sum written as a fee, and that fee.
  std::optional<double> written_total_;
  double written_fee_ = 0;
};

}  // namespace rovenna
