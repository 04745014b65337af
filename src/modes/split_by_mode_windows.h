// Splitting a stay into TaggedSegments by the daily validity windows of the
// modes of a room type: one piece for every dated window that meets the stay,
// clipped to it. Pieces that begin at the same moment share a tag ("K1",
// "K2", ...) and are alternatives for the same period.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/mode_window.h"
#include "common/tagged_segment.h"
#include "modes/get_mode_windows.h"
#include "rovenna/value.h"

namespace rovenna {

// Appends to `segments` one TaggedSegment ("开始时间", "结束时间", "模式编号",
// "标识") for every dated validity window of an eligible mode that meets the
// stay [start_time, end_time]; `tags` is replaced by a new list of the tags
// created, in order. The eligible modes are those of `mode_code`'s room type
// whose "计算方式" is one of `fashion_codes` (each a plain code such as "0";
// the fee engine admits {"0"}, the bill's room fee by segment {"0", "2"}).
// Windows are placed from two days before the stay's start date to two days
// after, day by day and within a day in mode order; pieces follow that order.
// A piece takes the tag of the first piece already in `segments` that begins
// at the same moment, else a new one. A window that only touches a stay of
// positive length gives no piece; a zero-length stay gets a zero-length piece
// from every window that contains it. Always 0; an unset `segments` changes
// nothing. Uses the thread's gateway. A `start_time` that is no moment fails
// the call, as does an eligible mode's window time that is no time of day
// (ReadModeWindow).
int16_t SplitByModeWindows(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                           CollectionRef& segments, CollectionRef& tags, const std::vector<std::string>& fashion_codes);

// The pieces of a stay and the tags made for them, in order.
struct TaggedPieces {
  std::vector<TaggedSegment> pieces;
  std::vector<std::string> tags;
};

// SplitByModeWindows into a list of its own, among the rows of `reads`.
TaggedPieces SplitByModeWindows(const CallReads& reads, const std::string& mode_code, const std::string& start_time,
                                const std::string& end_time, const std::vector<std::string>& fashion_codes);

// A mode's daily validity window placed on one date (PlaceModeWindowOn).
struct DatedModeWindow {
  WrittenPeriod period;
  std::string mode_code;
};

// "房间类型编号" of the mode's row of "模式说明表" ("" when there is none).
std::string RoomTypeOfMode(const CallReads& reads, const std::string& mode_code);

// The rows of "模式说明表" of `room_type` whose "计算方式" is one of
// `fashion_codes`, in table order (rows of `reads`).
std::vector<const ModeRow*> LoadEligibleModes(const CallReads& reads, const std::string& room_type,
                                              const std::vector<std::string>& fashion_codes);

// The validity windows of `modes` placed on the days from two before the
// date of `start_time` to two after: day by day, within a day in row order.
// Each mode's times are read by ReadModeWindow: a time that is no time of day
// fails the call, naming the mode.
std::vector<DatedModeWindow> MakeDatedModeWindows(const std::string& start_time,
                                                  const std::vector<const ModeRow*>& modes);

// The part of the range [start, end] that the window [window_start,
// window_end] gives, or none when the window does not meet the range or only
// touches a range of positive length at one of its ends: moment texts
// "yyyy-mm-dd hh:mm:ss" (a date with "24:00:00" stays so) compared as texts,
// or points that compare as those texts do.
template <typename Point>
std::optional<std::pair<Point, Point>> ClipToWindow(const Point& window_start, const Point& window_end,
                                                    const Point& start, const Point& end) {
  if (!MeetsRange(window_start, window_end, start, end)) return std::nullopt;
  // A window that ends where a stay of positive length begins, or begins
  // where it ends, shares no time with it: a zero-length piece there would
  // stand beside the real pieces of that moment as a free alternative.
  if (start < end && (window_end == start || window_start == end)) return std::nullopt;
  return std::pair<Point, Point>{start < window_start ? window_start : start, end > window_end ? window_end : end};
}

// A counter of rows, windows, pieces or tags, held in 16 bits: past 32767 the
// call fails with an overflow naming the count of `counted` (CountInt16).
void CheckCounter(int count, std::string_view counted);

}  // namespace rovenna
