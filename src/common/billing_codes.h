// The codes of the billing rules: the price type of a slot row ("基价类型"),
// the room-fee algorithm (parameter "房费算法") and the minimum-consumption
// algorithm (parameter "最低消费算法"). The price type has one reading for
// every method that prices with a slot row; the two algorithms have one
// parser per way their stored text is read, and where two readers read the
// same code differently, each uses the parser named for its way.
#pragma once

#include <string_view>

namespace rovenna {

// "基价类型" of a slot row: how the slot sells time.
enum class PriceType {
  kPerMinute,  // "0": by the minute at the hourly price
  kFlat,       // "1": a flat price (a package)
  kPerBlock,   // "2": blocks in the checkout, per guest in the small bill
  kBlockTier,  // "9": by the minute up to the break-even, then in blocks of 最低消费金额
  kOther,      // no slot row to read a type from: the slot has no price rule
};

// The one reading of a stored "基价类型" (`stored`) of a slot row of mode
// `mode_code`, for every method that prices with the row: exactly "0", "1",
// "2" or "9". Any other text ("0.0", " 0", "3", "x", the empty text of a
// null) is no price type, and the call fails with 5 naming the column, the
// text and the mode, a DataFault (platform/named_error.h) that no guard
// answers around. The records that list a slot (RunModeRecord) and the
// previews read the text by its leading number instead.
PriceType ReadPriceType(std::string_view mode_code, std::string_view stored);

// Parameter "房费算法": where the bill's room fee comes from.
enum class RoomFeeAlgorithm {
  kMovementFee,       // 1: the stored fee of the room's movement
  kFirstMovementFee,  // 101: the stored fee of the bill's first opening
  kMaxSegmentFee,     // 108: the largest stored segment fee
  kSumSegmentFees,    // 200: the sum of the stored segment fees
  kAvgSegmentFee,     // 211: their average
  kMinSegmentFee,     // 212: the smallest
  kAutoMode,          // 103: packages run on in the default mode (slot splitting)
  kBySegment,         // 0 and any other code: each segment priced afresh
};

// The algorithm by the leading number of the parameter's text (the bill's
// room fee reads it so).
RoomFeeAlgorithm RoomFeeAlgorithmOfNumber(std::string_view stored);
// Whether the parameter's text is exactly "103": the segment fee engine
// switches to slot splitting only for that text.
bool IsAutoModeText(std::string_view stored);

// Parameter "最低消费算法": where the bill's minimum consumption comes from.
enum class MinimumAlgorithm {
  kOpeningMinimum,      // 101: the minimum of the bill's opening movement
  kMaxSegmentMinimum,   // 108: the largest stored segment minimum
  kSumSegmentMinimums,  // 125: their sum
  kAvgSegmentMinimum,   // 126: their average
  kMinSegmentMinimum,   // 130: the smallest
  kLongestUseMinimum,   // 139: the minimum of the longest-used room
  kPerGuestMinimum,     // 209: the opening minimum times the guests
  kBySegment,           // 387: worked out afresh from the segments in the stay window
  kMovementMinimum,     // 100 and any other code: the movement's current minimum
};

// The algorithm by the leading number of the parameter's text.
MinimumAlgorithm MinimumAlgorithmOfNumber(std::string_view stored);

}  // namespace rovenna
