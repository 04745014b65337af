#include "fees/running_segment_ends.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace rovenna {

std::string_view RoomsLeft::LeftText(std::string_view buy_code, std::string_view room_code) const {
  const std::vector<MovementRow>& movements = reads_.MovementsOf(batch_code_, std::string(buy_code));
  for (auto movement = movements.rbegin(); movement != movements.rend(); ++movement) {
    if (movement->HasRoomCode(room_code)) return movement->left;
  }
  return {};
}

std::optional<Moment> RoomsLeft::LeftAt(std::string_view buy_code, std::string_view room_code) const {
  return ReadStoredMoment("出房时间", LeftText(buy_code, room_code), batch_code_);
}

namespace {

bool SameRoom(const SegmentSpan& a, const SegmentSpan& b) {
  return a.buy_code == b.buy_code && a.room_code == b.room_code && a.no_room == b.no_room;
}

bool RoomLeft(const SegmentSpan& segment, const RoomsLeft& rooms_left) {
  return !segment.no_room && rooms_left.Left(segment.buy_code, segment.room_code);
}

}  // namespace

std::vector<std::optional<RunningStop>> RunningStops(const std::vector<SegmentSpan>& segments,
                                                     const RoomsLeft& rooms_left, const std::optional<Moment>& until) {
  // The segments with a start by room and start, so that the next start of a
  // room is found by a search rather than a walk over the whole bill.
  auto room_order = [](const SegmentSpan& a, const SegmentSpan& b) {
    return std::tie(a.buy_code, a.no_room, a.room_code) < std::tie(b.buy_code, b.no_room, b.room_code);
  };
  std::vector<const SegmentSpan*> starts;
  starts.reserve(segments.size());
  for (const SegmentSpan& segment : segments) {
    if (segment.start) starts.push_back(&segment);
  }
  auto by_room_and_start = [&room_order](const SegmentSpan* a, const SegmentSpan* b) {
    if (room_order(*a, *b)) return true;
    if (room_order(*b, *a)) return false;
    return *a->start < *b->start;
  };
  std::sort(starts.begin(), starts.end(), by_room_and_start);

  std::vector<std::optional<RunningStop>> stops(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    const SegmentSpan& segment = segments[i];
    if (!segment.Running()) continue;
    std::optional<RunningStop> stop;
    auto take = [&stop](const Moment& at, StopCause cause) {
      if (!stop || at < stop->at) stop = RunningStop{at, cause};
    };
    // The first segment of the room that begins after this one.
    const auto next = std::upper_bound(starts.begin(), starts.end(), &segment, by_room_and_start);
    if (next != starts.end() && SameRoom(**next, segment)) take(*(*next)->start, StopCause::kNextSegment);
    if (RoomLeft(segment, rooms_left)) {
      if (const std::optional<Moment> left = rooms_left.LeftAt(segment.buy_code, segment.room_code)) {
        take(*left, StopCause::kLeft);
      }
    }
    if (until) take(*until, StopCause::kUntil);
    stops[i] = stop;
  }
  return stops;
}

std::optional<size_t> StayLastSegment(const std::vector<SegmentSpan>& segments, const RoomsLeft& rooms_left) {
  std::optional<size_t> last_in_use;
  std::optional<size_t> last;
  // Later of two segments by start; an empty start comes first.
  auto later = [&segments](const std::optional<size_t>& kept, size_t candidate) {
    if (!kept) return true;
    const std::optional<Moment>& kept_start = segments[*kept].start;
    const std::optional<Moment>& start = segments[candidate].start;
    return !kept_start || (start && *start >= *kept_start);
  };
  for (size_t i = 0; i < segments.size(); ++i) {
    if (later(last, i)) last = i;
    if (!RoomLeft(segments[i], rooms_left) && later(last_in_use, i)) last_in_use = i;
  }
  return last_in_use ? last_in_use : last;
}

}  // namespace rovenna
