/*
 * Checks how stored billing codes are read: a price type must be exactly "0", "1", "2" or "9", and
 * anything else throws a DataFault naming the column, the stored text and the mode it belongs to.
 * The fee and minimum algorithms, by contrast, are read from the parameter's leading number.
 */
#include "common/billing_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/named_error.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

TEST(BillingCodesTest, ThePriceTypeIsOneOfTheFourCodesExactly) {
  EXPECT_EQ(ReadPriceType("M", "0"), PriceType::kPerMinute);
  EXPECT_EQ(ReadPriceType("M", "1"), PriceType::kFlat);
  EXPECT_EQ(ReadPriceType("M", "2"), PriceType::kPerBlock);
  EXPECT_EQ(ReadPriceType("M", "9"), PriceType::kBlockTier);
  // A text that reads as one of them by its leading number is none of them.
  for (const char* stored : {"0.0", " 0", "1.0", "9 ", "", "x", "3"}) {
    SCOPED_TRACE(stored);
    try {
      // The first argument is the mode number that the fault text quotes after "模式编号".
      ReadPriceType("0202", stored);
      ADD_FAILURE() << "read as a price type";
    } catch (const DataFault& fault) {
      EXPECT_EQ(fault.number(), kErrInvalidCall);
      EXPECT_EQ(fault.description(), std::string("Invalid procedure call or argument: column \"基价类型\" = \"") +
                                         stored + "\" in \"模式编号\" = \"0202\" is no price type (\"0\", \"1\", "
                                         "\"2\" or \"9\")");
    }
  }
}

TEST(BillingCodesTest, TheAlgorithmsReadTheParameterByItsLeadingNumber) {
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("103"), RoomFeeAlgorithm::kAutoMode);
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("211.0"), RoomFeeAlgorithm::kAvgSegmentFee);
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("0"), RoomFeeAlgorithm::kBySegment);
  // A text with no leading number, such as "abc", reads the same as "0".
  EXPECT_EQ(RoomFeeAlgorithmOfNumber("abc"), RoomFeeAlgorithm::kBySegment);
  // IsAutoModeText takes the text exactly, so "103.0" fails here even though "211.0" is read by
  // its leading number above.
  EXPECT_TRUE(IsAutoModeText("103"));
  EXPECT_FALSE(IsAutoModeText("103.0"));
  EXPECT_EQ(MinimumAlgorithmOfNumber("387"), MinimumAlgorithm::kBySegment);
  EXPECT_EQ(MinimumAlgorithmOfNumber("209"), MinimumAlgorithm::kPerGuestMinimum);
  EXPECT_EQ(MinimumAlgorithmOfNumber("100"), MinimumAlgorithm::kMovementMinimum);
}

}  // namespace
}  // namespace rovenna
