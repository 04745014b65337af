// The fee of a piece of a charge segment under a mode that sells time in
// blocks ("基价类型" 9).
#pragma once

#include <cstdint>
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

// The two other block rules, of the bill's room fee by segment. They take
// their figures from the caller and fail rather than search: TierFee is the
// rule above for "基价类型" 9 with the break-even minutes truncated at a
// boundary (no cheaper-neighbour case) and error 6 past 32767 blocks;
// BlockFee is "基价类型" 2, which knows no minutes at all.

// The fee of a tier-priced piece of `minutes` minutes: by the minute at the
// hourly `price` up to the minutes that cost `min_amount`, then `min_amount`
// for every block of `block_minutes`, the minutes past a block's end again by
// the minute until they reach its minimum. Fails for a `price` of 0 and when
// no block count up to 32767 fits the length.
double TierFee(double price, double min_amount, double block_minutes, int64_t minutes);

// The fee of a block-priced piece: 2 × `price` for every started block of
// `block_minutes` (a block length of 0 is one block).
double BlockFee(double price, double block_minutes, int64_t minutes);

}  // namespace rovenna
