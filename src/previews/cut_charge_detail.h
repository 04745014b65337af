// The batch's stay as it stands when cut at a moment: its charge segments
// ("FG0003S") and the base information of its rooms ("FG1008S").
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// How a stored segment of visit `batch_code` shows when the stay is cut at
// `now` (all three compared written "yyyy-mm-dd hh:mm:ss"; a stored moment
// that does not read fails the call, ReadStoredMoment): a segment that starts
// after the cut starts at it, one that ends at or after the cut ends at it,
// and the segment that started before the cut and ends at or after it is the
// one cut. Times left alone keep their stored text.
struct SegmentAtCut {
  std::string start;
  std::string end;
  bool cut = false;
};
SegmentAtCut CutSegmentAt(const std::string& stored_start, const std::string& stored_end, const std::string& now,
                          const std::string& batch_code);

// "消费计费明细表": the batch's stored segments in time order ("开始时间" as
// a moment, then the order they were stored in), each a keyed record of its stored
// values with the times at the cut "现在时间"; the walk stops after the
// segment that is cut. Reads "现在时间" (HostMomentText: "24:00:00" is the
// next day's 00:00:00, a text that is no moment with a date fails naming the
// key; an empty one cuts nothing and empties every time), "批次号", "买单号"
// (the last takes no part). Any failure throws.
int16_t CutChargeDetail(DictionaryRef& condition);

// "房间基本信息": the other rooms of the batch ("结帐房间" '0'), then the
// segments of the room "房间编号" that started before "现在时间" ('1'), each
// part by start, without duplicate rows, every start compared and ordered as
// a moment (SegmentRoomBaseInfo). Reads "批次号", "房间编号", "现在时间"
// (ReadHostMoment; an empty one lists no segment of the room). Any failure
// throws.
int16_t CutRoomBaseInfo(DictionaryRef& condition);

}  // namespace rovenna
