// Minimum algorithm 139, the minimum of the stay used longest, as the
// checkout (over a bill's room movements) and the checkout screen's minimum
// list (over a visit's charge segments) both work it out: the minutes are
// counted here, by the platform's reader of stored moments and its minute
// count, never by the database, so every engine gives one figure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rovenna {

// One stored stay as the rows give it: its minimum and its two moments as
// stored, and which of the moments is a database null.
struct StoredStay {
  std::string_view minimum;  // "当前最低消费" of a movement, "最低消费" of a segment
  std::string_view start;    // "进房时间" / "开始时间"
  std::string_view end;      // "出房时间" / "结束时间"
  bool start_null = false;
  bool end_null = false;
};

// How the rows tell a stay still going on from one that ended.
enum class OngoingStay {
  kEmptyEnd,    // a movement: "出房时间" is '' while the guests are in the room
  kEndAtStart,  // a charge segment: "结束时间" equal to "开始时间" while it runs
};

// The column names of the stays' two moments, for the failure that names one.
struct StayColumns {
  const char* start;
  const char* end;
};

// The stored minimum of the stay used longest among `stays` (rows of visit
// `batch_code`), "" when no stay takes part. Every moment is read first
// (ReadStoredMoment: "…24:00:00" is the end of its day, blanks around and
// slashes read; a text that is no moment fails the call with 13 naming the
// column, the text and the visit). A stay still going on (`ongoing`) counts
// from its start up to the component's clock (Now); one that ended, its two
// moments differing, from its start to its end; a stay whose moments are the
// same moment, or one of them a null the rule cannot compare, takes no part.
// Minutes are minute boundaries crossed (MinutesBetween). A stay with an
// empty moment to count from or to has no use time and comes after every
// stay that has one. Of stays used equally long (or without a use time), the
// one with the smaller minimum, read by its leading number, is taken, and of
// those the first in `stays`.
std::string LongestUseMinimum(const std::vector<StoredStay>& stays, OngoingStay ongoing, StayColumns columns,
                              std::string_view batch_code);

}  // namespace rovenna
