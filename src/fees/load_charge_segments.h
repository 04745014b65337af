// The charge segments of a bill cut to its stay window (ChargeSegmentList).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/stay_window.h"
#include "common/tagged_segment.h"
#include "rovenna/value.h"

namespace rovenna {

// One segment of a ChargeSegmentList. A time is the stored text, or
// "yyyy/mm/dd hh:mm:ss" where the list closed or cut it.
struct ChargeSegment {
  std::string charge_code;  // "计费单号"
  // "开始时间", "结束时间" and "模式编号": the segment as a piece not tagged
  // yet.
  TaggedSegment piece;
  // The start and the end when written "yyyy-mm-dd hh:mm:ss" or
  // "yyyy/mm/dd hh:mm:ss" (ReadWrittenMoment of the texts above).
  WrittenEnds written;
};

// What a count of the bill's charge segments names when it overflows:
// `charge segments of "批次号" = "P1", "买单号" = "M1"`.
std::string ChargeSegmentsOfBill(const std::string& batch_code, const std::string& buy_code);

// A list of charge segments as the call worked it out (kept with its reads).
using ChargeSegmentList = std::shared_ptr<const std::vector<ChargeSegment>>;

// The ChargeSegmentList of visit `batch_code` and bill `buy_code` cut to
// `window`: the bill's rows of "消费计费明细表" in order of their start read
// as a moment, then in stored order (a stored moment that does not read fails
// the call). The last segment (StayLastSegment: the latest of a room the
// party is still in) ends at the end of the bill's own stay window (the
// window of GetStayWindow for `batch_code` and `buy_code` from the "现在时间"
// and "预置时间" of `window`); every other running segment ends where it
// stops when the stay is priced up to "现在时间" (`reckoning_type` 0) or
// "预置时间" (RunningPeriods; never before its start), as does a running last
// segment of a room the party left; a running segment begins where no
// earlier segment of its room holds the time, and one held whole by such a
// segment is left out. Then segments wholly before `window`'s
// start, or wholly after its end, and segments that end before they start
// are left out, and those running across either edge are cut to it (touching
// an edge is neither). More than 32767 segments fail with an overflow naming
// them (CountInt16). Uses the thread's gateway.
ChargeSegmentList ChargeSegmentsOf(const std::string& batch_code, const std::string& buy_code,
                                            const StayWindow& window, int16_t reckoning_type);

// The same list for the stay window of visit `batch_code` and bill
// `buy_code` that GetStayWindow works out (no room code) from `now_time` and
// `preset_time`.
ChargeSegmentList StaySegments(const std::string& batch_code, const std::string& buy_code,
                                        const std::string& now_time, const std::string& preset_time,
                                        int16_t reckoning_type);

// ChargeSegmentsOf as a keyed list: replaces `segments` with a new collection
// of dictionaries "计费单号", "模式编号", "开始时间", "结束时间" under the keys
// "K1".."Kn", for the StayWindow dictionary `window`. Always 0.
int16_t LoadChargeSegments(const std::string& batch_code, const std::string& buy_code, const DictionaryRef& window,
                           CollectionRef& segments, int16_t reckoning_type);

// StaySegments as a keyed list, as LoadChargeSegments writes it. Always 0.
int16_t GetStaySegments(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                        const std::string& preset_time, CollectionRef& segments, int16_t reckoning_type);

}  // namespace rovenna
