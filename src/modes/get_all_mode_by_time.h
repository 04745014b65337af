// GetAllModeByTime: how the billing modes in force change from a start
// moment up to a requested end, as a list of mode blocks.
#pragma once

#include <cstdint>

#include "modes/get_run_mode_on.h"
#include "rovenna/value.h"

namespace rovenna {

// The failure reasons of a ModeBlockInfo.
inline constexpr const char* kEndsDiffer = "结束时间不一致";   // the modes of the block end at different moments
inline constexpr const char* kNoModeInForce = "没有有效模式";  // no mode is in force at the block's moment
inline constexpr const char* kEndUnusable = "结束时间无效";    // the common end is no moment after the block's

// Keeps the thread's gateway (bound by the object's method) for its
// own look-up. Walks from the start of `in_data_dic` ("开始时间", "日期") to
// its "结束时间": each block holds the RunModeRecords that `get_run_mode_on`
// (binding again) gives for the room type at the block's moment, then its
// ModeBlockInfo under "信息". A block whose modes all end at one moment
// succeeds, and the next block's moment is one minute after that end while
// the end is before the requested end. The walk ends with a failed block when
// the ends differ, when no mode is in force (a block with the info alone), or
// when the end cannot be walked past. A start or end that is no moment with
// a date fails the call (ReadModeRequest). `out_coll` is replaced by the
// blocks. Returns 0.
int16_t GetAllModeByTime(const RunModeLookup& get_run_mode_on, DictionaryRef in_data_dic, CollectionRef& out_coll);

}  // namespace rovenna
