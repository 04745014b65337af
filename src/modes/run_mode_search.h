// The search behind GetRunModeOn and FindRunModes: which billing modes are in
// force at a moment and at which time-slot price. Both questions share the
// candidate modes, the validity window, the three slot tries and the placing
// of a slot around the moment; they differ in the points listed with
// RunModeSearch.
#pragma once

#include <cstdint>
#include <string>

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

// Appends, without keys, one RunModeRecord to `run_mode_info` for every mode
// mapped to a room (that passes the filters) whose daily validity window holds
// `now_time` and that has a slot in force then. Reads through `gateway`
// (the validity window's look-up goes through the thread's gateway). 0, or
// -1 when a fee-engine search met a mode in force without any slot row for the
// day. An unset `run_mode_info` fails when the first record is appended.
int16_t SearchRunModes(RunModeSearch search, DatabaseGateway& gateway, const std::string& now_time,
                       CollectionRef& run_mode_info, const RunModeFilters& filters);

}  // namespace rovenna
