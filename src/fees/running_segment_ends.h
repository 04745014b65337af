// Where the running charge segments of a bill stop when the bill is priced up
// to a moment, and which rooms its party has left: the one rule by which every
// method that prices a stay charges each room of a party for its own time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/call_reads.h"
#include "platform/moment.h"

namespace rovenna {

// The rooms of a visit's bills that their party has left: a room whose latest
// movement of the bill (its last recorded row of "消费位置明细表" for that bill)
// holds an "出房时间". A room without a movement of the bill is in use, and so
// is a room stored as null or as a BLOB (no movement names it).
class RoomsLeft {
 public:
  RoomsLeft(const CallReads& reads, std::string batch_code) : reads_(reads), batch_code_(std::move(batch_code)) {}

  // The "出房时间" of the room's latest movement of bill `buy_code` as stored
  // ("" while the party is in the room).
  std::string_view LeftText(std::string_view buy_code, std::string_view room_code) const;
  bool Left(std::string_view buy_code, std::string_view room_code) const {
    return !LeftText(buy_code, room_code).empty();
  }
  // When the party left the room: its "出房时间" read as a stored moment (one
  // that does not read fails the call naming the column and the text); none
  // while the party is in the room.
  std::optional<Moment> LeftAt(std::string_view buy_code, std::string_view room_code) const;

 private:
  const CallReads& reads_;
  std::string batch_code_;
};

// One stored charge segment as the rule reads it: its bill and room (which
// group a room's segments), and its start and end as read (none for an
// empty text). It runs while its start and its end are one moment.
struct SegmentSpan {
  std::string_view buy_code;   // "买单号"
  std::string_view room_code;  // "房间编号"
  bool no_room = false;        // the room is stored as null or as a BLOB
  std::optional<Moment> start;
  std::optional<Moment> end;

  bool Running() const { return start && end && *start == *end; }
};

// What stops a running segment.
enum class StopCause {
  kNextSegment,  // the next segment of its room begins
  kLeft,         // the party left the room ("出房时间" of its movement)
  kUntil,        // the moment the bill is priced up to
};

// The time a running segment is priced over.
struct RunningPeriod {
  Moment from;      // its start, or later where an earlier segment of its room holds the time up to then
  size_t held_by = 0;  // that segment (its place in the list), when `from` is not the start
  Moment to;        // where it stops
  StopCause cause;
};

// For each of `segments` that runs: the time it is priced over when the bill
// is priced up to `until`. It stops at the start of the next segment of its
// room and bill (the earliest that begins after it), at the moment its party
// left the room, or at `until`, whichever comes first. It begins at its start,
// or where an earlier segment of its room stops holding the time (one that
// began before it, or at the same moment and is not running, or runs and
// comes first in `segments`): a room's time is charged once, also where the
// host wrote a segment from a moment a few seconds before the close that
// ended the one before it. A segment that does not run, and one that would
// run on past every moment given (no next segment, the room in use, no
// `until`), gets none. A period may be empty, or stop before it begins
// (`until` before the start, a room left before it began, a segment inside
// another): the caller decides what such a segment is.
std::vector<std::optional<RunningPeriod>> RunningPeriods(const std::vector<SegmentSpan>& segments,
                                                         const RoomsLeft& rooms_left,
                                                         const std::optional<Moment>& until);

// Whether `period`, of the running segment `segment`, lies wholly in time an
// earlier segment of its room holds: it charges nothing of its own (two
// running from one moment, one running inside another segment).
bool HeldWhole(const SegmentSpan& segment, const std::optional<RunningPeriod>& period);

// The segment that takes the end of the stay: of the segments of rooms still
// in use, the one that begins last (of equal starts, the later in
// `segments`; an empty start before every moment), or, when the party has
// left every room, the same of all segments, unless that one runs and stops
// at its room's leaving; a running segment held whole (`periods`, of
// RunningPeriods) takes no part. None for no segment.
std::optional<size_t> StayLastSegment(const std::vector<SegmentSpan>& segments, const RoomsLeft& rooms_left,
                                      const std::vector<std::optional<RunningPeriod>>& periods);

}  // namespace rovenna
