// The per-mode settings of "变价表" as one keyed record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/call_reads.h"

#include "rovenna/value.h"

namespace rovenna {

// Replaces `settings` with a new keyed record of exactly eight entries,
// "选房忽略时间", "开房忽略时间", "关房忽略时间", "基本时间单位", "进位时间",
// "超时允许值", "首段价格持续", "计算过程输出", each the 16-bit integer 0. Every
// row of "变价表" for mode "00" or `mode_code` whose "描述码" is one of the
// letters s, o, c, b, i, e, f, z (either case) moves its entry to the end of
// the record with the row's "内容"; the row read last wins. Returns 0. Uses the
// thread's gateway without binding.
int16_t GetModeSettings(const std::string& mode_code, CollectionRef& settings);

// The entry `key` (one of the eight) of the record GetModeSettings makes, from
// the rows `reads` holds.
Value ModeSetting(const CallReads& reads, const std::string& mode_code, std::string_view key);

}  // namespace rovenna
