/*
 * Works out, for a bill's charge segments, the time each running segment is priced over and which
 * segment takes the stay's end. RoomsLeft answers from the batch's movements whether and when a
 * room was left. RunningPeriods groups segment indices by room and walks each group in time order,
 * keeping how far earlier segments hold the room's time. StayLastSegment then uses those periods,
 * passing over segments held whole.
 */
#include "fees/running_segment_ends.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace rovenna {

std::string_view RoomsLeft::LeftText(std::string_view buy_code, std::string_view room_code) const {
  const std::vector<MovementRow>& movements = reads_.MovementsOf(batch_code_, std::string(buy_code));
  // Walks backwards so the latest movement naming the room decides: an earlier leaving is ignored
  // once a later movement of the bill names the room with an empty "出房时间".
  for (auto movement = movements.rbegin(); movement != movements.rend(); ++movement) {
    if (movement->HasRoomCode(room_code)) return movement->left;
  }
  return {};
}

std::optional<Moment> RoomsLeft::LeftAt(std::string_view buy_code, std::string_view room_code) const {
  return ReadStoredMoment("出房时间", LeftText(buy_code, room_code), batch_code_);
}

namespace {

bool RoomLeft(const SegmentSpan& segment, const RoomsLeft& rooms_left) {
  // A room stored as null or as a BLOB never counts as left, so it is always treated as in use.
  return !segment.no_room && rooms_left.Left(segment.buy_code, segment.room_code);
}

}  // namespace

std::vector<std::optional<RunningPeriod>> RunningPeriods(const std::vector<SegmentSpan>& segments,
                                                         const RoomsLeft& rooms_left,
                                                         const std::optional<Moment>& until) {
  // The segments with a start by room, then start, a finished one before a
  // running one of the same start, then as given: a room's segments are
  // walked in the order they hold its time.
  std::vector<size_t> order;
  order.reserve(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    // Segments without a start get no period and take no part in any room's walk.
    if (segments[i].start) order.push_back(i);
  }
  auto room_key = [&segments](size_t i) {
    const SegmentSpan& s = segments[i];
    return std::tie(s.buy_code, s.no_room, s.room_code);
  };
  // The stable sort keeps the given order for ties (equal start, both running or both finished),
  // so the earlier one in `segments` holds the time first.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (room_key(a) != room_key(b)) return room_key(a) < room_key(b);
    if (*segments[a].start != *segments[b].start) return *segments[a].start < *segments[b].start;
    return !segments[a].Running() && segments[b].Running();
  });

  std::vector<std::optional<RunningPeriod>> periods(segments.size());
  for (size_t first = 0; first < order.size();) {
    // [first, past) is one room's segments, contiguous because the sort ordered by room key first.
    size_t past = first;
    while (past < order.size() && room_key(order[past]) == room_key(order[first])) ++past;
    // One room: how long the segments walked so far hold its time.
    std::optional<Moment> held_until;
    size_t held_by = 0;
    for (size_t k = first; k < past; ++k) {
      const size_t i = order[k];
      const SegmentSpan& segment = segments[i];
      if (!segment.Running()) {
        if (segment.end && (!held_until || *segment.end > *held_until)) {
          held_until = segment.end;
          held_by = i;
        }
        continue;
      }
      std::optional<RunningPeriod> period;
      auto stop_at = [&period, &segment](const Moment& at, StopCause cause) {
        // The first stop creates the period from the segment's start; later stops only shorten it,
        // e.g. next segment at 14:00 then left at 13:30 gives to 13:30 with kLeft.
        if (!period) period = RunningPeriod{*segment.start, 0, at, cause};
        if (at < period->to) {
          period->to = at;
          period->cause = cause;
        }
      };
      // The first segment of the room that begins after this one.
      for (size_t n = k + 1; n < past; ++n) {
        // Segments with the same start are skipped, so two running from one moment do not stop
        // each other; the later one is held by the earlier instead.
        if (*segments[order[n]].start > *segment.start) {
          stop_at(*segments[order[n]].start, StopCause::kNextSegment);
          break;
        }
      }
      if (RoomLeft(segment, rooms_left)) {
        if (const std::optional<Moment> left = rooms_left.LeftAt(segment.buy_code, segment.room_code)) {
          stop_at(*left, StopCause::kLeft);
        }
      }
      if (until) stop_at(*until, StopCause::kUntil);
      // With no stop the segment gets no period and holds no time for the segments after it.
      if (!period) continue;
      // `from` may reach or pass `to` here, which HeldWhole detects.
      if (held_until && *held_until > period->from) {
        period->from = *held_until;
        period->held_by = held_by;
      }
      if (!held_until || period->to > *held_until) {
        held_until = period->to;
        held_by = i;
      }
      periods[i] = period;
    }
    first = past;
  }
  return periods;
}

bool HeldWhole(const SegmentSpan& segment, const std::optional<RunningPeriod>& period) {
  // Requires `from` past the start, so a period emptied only by `until` at its start is not held
  // whole.
  return period && period->from > *segment.start && period->from >= period->to;
}

std::optional<size_t> StayLastSegment(const std::vector<SegmentSpan>& segments, const RoomsLeft& rooms_left,
                                      const std::vector<std::optional<RunningPeriod>>& periods) {
  std::optional<size_t> last_in_use;
  std::optional<size_t> last;
  // Later of two segments by start; an empty start comes first.
  auto later = [&segments](const std::optional<size_t>& kept, size_t candidate) {
    if (!kept) return true;
    const std::optional<Moment>& kept_start = segments[*kept].start;
    const std::optional<Moment>& start = segments[candidate].start;
    // `>=` lets a later index with an equal start replace the kept one.
    return !kept_start || (start && *start >= *kept_start);
  };
  for (size_t i = 0; i < segments.size(); ++i) {
    if (HeldWhole(segments[i], periods[i])) continue;
    if (later(last, i)) last = i;
    if (!RoomLeft(segments[i], rooms_left) && later(last_in_use, i)) last_in_use = i;
  }
  if (last_in_use) return last_in_use;
  // Every room left: a running segment stops at its leaving, and the stay's
  // end is no segment's.
  if (last && periods[*last] && periods[*last]->cause == StopCause::kLeft) return std::nullopt;
  return last;
}

}  // namespace rovenna
