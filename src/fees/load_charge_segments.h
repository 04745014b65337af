// The charge segments of a bill cut to its stay window (ChargeSegmentList).
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Replaces `segments` with a new ChargeSegmentList: the rows of
// "消费计费明细表" of visit `batch_code` and bill `buy_code` in order of their
// start read as a moment, then in stored order (InStartOrder; a stored moment
// that does not read fails the call), each a dictionary "计费单号", "模式编号", "开始时间", "结束时间" under the
// collection key "K1".."Kn". The last segment ends at the end of the bill's
// own stay window (the window of GetStayWindow for `batch_code` and
// `buy_code` from the "现在时间" and "预置时间" of `window`); then segments
// wholly before `window`'s "开始时间", or wholly after its "结束时间", and
// segments that end before they start are left out, and those running across
// either edge are cut to it (touching an edge is neither). A value this
// changes is written "yyyy/mm/dd hh:mm:ss"; the others keep their stored form.
// `reckoning_type` only passes through. Always 0; more than 32767 segments
// fail with an overflow. Uses the thread's gateway.
int16_t LoadChargeSegments(const std::string& batch_code, const std::string& buy_code, const DictionaryRef& window,
                           CollectionRef& segments, int16_t& reckoning_type);

// Works out the stay window of visit `batch_code` and bill `buy_code` with
// GetStayWindow (no room code), builds the StayWindow "开始时间", "结束时间",
// "预置时间", "现在时间" and leaves in `segments` the list LoadChargeSegments
// makes with it. Always 0.
int16_t GetStaySegments(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                        const std::string& preset_time, CollectionRef& segments, int16_t reckoning_type);

}  // namespace rovenna
