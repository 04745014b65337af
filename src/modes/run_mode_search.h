// The search behind GetRunModeOn and FindRunModes: which billing modes are in
// force at a moment and at which time-slot price. Both questions share the
// candidate modes, the validity window, the three slot tries and the placing
// of a slot around the moment; they differ in the points listed with
// RunModeSearch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/mode_window.h"
#include "common/run_mode_record.h"
#include "modes/get_mode_windows.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// Which question is asked.
//
//                          kHost (GetRunModeOn)            kFeeEngine (FindRunModes)
//   order of the modes     dated for the day first         candidate order
//   record                 31 fields                       the first 26
//   window's mode code     the mode's own                  empty
//   day of the slot tries  the window's start              the moment's own
//   slot chosen            the occurrence in force that    dated: the first row holding the
//                          started last                    time within the day; weekday: the
//                                                          first row of the time try, else the
//                                                          first placed occurrence in force
//   折后基价 stored as 0    基价 × 折扣 (likewise member)    left as 0
//   no slot row at all     the mode is skipped             the search stops with -1
enum class RunModeSearch { kHost, kFeeEngine };

// The optional equality filters; an empty text sets none.
struct RunModeFilters {
  std::string room_code;
  std::string mode_code;
  std::string account_fashion;
  std::string room_type;
};

// The modes a search with `filters` and no room filter examines, in its
// order: those that "模式对应表" maps to some room, narrowed by the filters,
// by their codes when nothing narrows them, else in table order (the order
// the database gives them).
std::vector<const ModeRow*> CandidateModes(const CallReads& reads, const RunModeFilters& filters);

// A mode in force as the search finds it: the rows of the call's reads that
// make its record, the slot occurrence ("yyyy-mm-dd hh:mm:ss") and the
// validity window placed around the moment (PlaceModeWindow).
struct ModeInForce {
  const ModeRow* mode;
  const SlotPriceRecord* slot;
  TimeSpan occurrence;
  WrittenPeriod validity;
  std::string date_flag;  // the host's "日期类型"
};

// Hands `take` each mode in force, in order, as SearchRunModes finds them
// among the rows of `reads` (of `gateway`).
int16_t FindModesInForce(RunModeSearch search, DatabaseGateway& gateway, const CallReads& reads,
                         const std::string& now_time, const RunModeFilters& filters,
                         const std::function<void(const ModeInForce&)>& take);

// Hands `take` one RunModeRecord, in order, for every mode mapped to a room
// (that passes the filters) whose daily validity window holds `now_time` and
// that has a slot in force then. Reads through `gateway` (the validity
// window's look-up goes through the thread's gateway). 0, or -1 when a
// fee-engine search met a mode in force without any slot row for the day:
// the later modes are not examined.
int16_t SearchRunModes(RunModeSearch search, DatabaseGateway& gateway, const std::string& now_time,
                       const RunModeFilters& filters, const std::function<void(RunModeRecord&&)>& take);

// SearchRunModes appending each record, keyed and without a key, to
// `run_mode_info` (an unset list fails when the first record is appended).
int16_t SearchRunModes(RunModeSearch search, DatabaseGateway& gateway, const std::string& now_time,
                       CollectionRef& run_mode_info, const RunModeFilters& filters);

}  // namespace rovenna
