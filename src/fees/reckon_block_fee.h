// The fee of a piece of a charge segment under a mode that sells time in
// blocks ("基价类型" 9).
#pragma once

#include <optional>
#include <string>

namespace rovenna {

// Most blocks one piece may be sold as; a piece that would need more fails
// the call (error 5).
inline constexpr int kMaxFeeBlocks = 1440;

// The unrounded fee of the piece from `piece_start` to `piece_end` under
// `mode_code`, from the mode's first row of "时段价格表": hourly price P
// ("基价"), block price M ("最低消费金额") and block length T ("最低消费时间",
// minutes). A piece shorter than the break-even minutes B = (M ÷ P) × 60
// (rounded half to even) is charged by the minute; otherwise it is sold as
// whole blocks plus the rest by the minute while that rest is shorter than B.
// A length that fits no block count (k × T + B) gets the lower of
// k × M + B × P ÷ 60 and (k + 1) × M. An end at "24:00:00" stands for the next
// day's 00:00:00. Gives nullopt when the start or end is empty.
// Fails the call when the mode has no row, P is 0, B overflows 16 bits, a time
// is not a moment, T ≤ 0 with a piece of B minutes or more, or the piece needs
// more than kMaxFeeBlocks blocks.
std::optional<double> ReckonBlockFee(const std::string& mode_code, const std::string& piece_start,
                                     const std::string& piece_end);

}  // namespace rovenna
