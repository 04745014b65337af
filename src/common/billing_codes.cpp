/*
 * Turns the stored texts of the billing rules into their enums. The price type must be one of four
 * exact texts, and any other text raises a named data fault. The two algorithms are chosen by the
 * leading number of their text, and a number that is not listed falls back to a default case
 * rather than failing.
 */
#include "common/billing_codes.h"

#include "platform/named_error.h"
#include "platform/text_rules.h"

namespace rovenna {

PriceType ReadPriceType(std::string_view mode_code, std::string_view stored) {
  if (stored == "0") return PriceType::kPerMinute;
  if (stored == "1") return PriceType::kFlat;
  if (stored == "2") return PriceType::kPerBlock;
  if (stored == "9") return PriceType::kBlockTier;
  // Nothing follows the raise, because the fault ends the call here; the function therefore either
  // returns one of the four read types or does not return at all.
  RaiseNamedDataFault(kErrInvalidCall, NamedColumnIn("基价类型", stored, "模式编号", mode_code) +
                                           " is no price type (\"0\", \"1\", \"2\" or \"9\")");
}

RoomFeeAlgorithm RoomFeeAlgorithmOfNumber(std::string_view stored) {
  // The text is compared as a number, not as text, so any text whose leading number is one of the
  // listed codes selects that algorithm; 0 and every unlisted number reach kBySegment.
  const double code = LeadingNumber(stored);
  if (code == 1) return RoomFeeAlgorithm::kMovementFee;
  if (code == 101) return RoomFeeAlgorithm::kFirstMovementFee;
  if (code == 108) return RoomFeeAlgorithm::kMaxSegmentFee;
  if (code == 200) return RoomFeeAlgorithm::kSumSegmentFees;
  if (code == 211) return RoomFeeAlgorithm::kAvgSegmentFee;
  if (code == 212) return RoomFeeAlgorithm::kMinSegmentFee;
  if (code == 103) return RoomFeeAlgorithm::kAutoMode;
  return RoomFeeAlgorithm::kBySegment;
}

// This compares the text itself. A text that is not exactly "103" but whose leading number is 103
// becomes kAutoMode in RoomFeeAlgorithmOfNumber, but it is false here.
bool IsAutoModeText(std::string_view stored) { return stored == "103"; }

MinimumAlgorithm MinimumAlgorithmOfNumber(std::string_view stored) {
  const double code = LeadingNumber(stored);
  if (code == 101) return MinimumAlgorithm::kOpeningMinimum;
  if (code == 108) return MinimumAlgorithm::kMaxSegmentMinimum;
  if (code == 125) return MinimumAlgorithm::kSumSegmentMinimums;
  if (code == 126) return MinimumAlgorithm::kAvgSegmentMinimum;
  if (code == 130) return MinimumAlgorithm::kMinSegmentMinimum;
  if (code == 139) return MinimumAlgorithm::kLongestUseMinimum;
  if (code == 209) return MinimumAlgorithm::kPerGuestMinimum;
  if (code == 387) return MinimumAlgorithm::kBySegment;
  // Code 100 and every number not matched above end here.
  return MinimumAlgorithm::kMovementMinimum;
}

}  // namespace rovenna
