#include "common/billing_codes.h"

#include <gtest/gtest.h>

namespace rovenna {
namespace {

TEST(BillingCodesTest, ThePriceTypeReadsExactlyOrByItsLeadingNumber) {
  struct Case {
    const char* stored;
    PriceType exact;
    PriceType by_number;
  };
  const Case cases[] = {
      {"0", PriceType::kPerMinute, PriceType::kPerMinute}, {"1", PriceType::kFlat, PriceType::kFlat},
      {"2", PriceType::kPerBlock, PriceType::kPerBlock},   {"9", PriceType::kBlockTier, PriceType::kBlockTier},
      {"1.0", PriceType::kOther, PriceType::kFlat},        {" 9", PriceType::kOther, PriceType::kBlockTier},
      {"", PriceType::kOther, PriceType::kPerMinute},      {"3", PriceType::kOther, PriceType::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PriceTypeOfText(c.stored), c.exact) << c.stored;
    EXPECT_EQ(PriceTypeOfNumber(c.stored), c.by_number) << c.stored;
  }
}

TEST(BillingCodesTest, TheAlgorithmsReadTheParameterByItsLeadingNumber) {
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("103"), RoomFeeAlgorithm::kAutoMode);
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("211.0"), RoomFeeAlgorithm::kAvgSegmentFee);
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("0"), RoomFeeAlgorithm::kBySegment);
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("abc"), RoomFeeAlgorithm::kBySegment);
  EXPECT_TRUE(IsAutoModeText("103"));
  EXPECT_FALSE(IsAutoModeText("103.0"));
  EXPECT_EQ(MinimumAlgorithmOfNumber("387"), MinimumAlgorithm::kBySegment);
  EXPECT_EQ(MinimumAlgorithmOfNumber("209"), MinimumAlgorithm::kPerGuestMinimum);
  EXPECT_EQ(MinimumAlgorithmOfNumber("100"), MinimumAlgorithm::kMovementMinimum);
}

}  // namespace
}  // namespace rovenna
