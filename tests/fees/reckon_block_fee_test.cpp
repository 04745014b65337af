#include "fees/reckon_block_fee.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/moment.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

// A piece length in minutes and its expected fee.
struct Case {
  int minutes;
  double fee;
};

class ReckonBlockFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  // A tier mode: P an hour by the minute, M a block of T minutes.
  void TierMode(const std::string& mode, Value hourly, Value block_price, Value block_minutes) {
    db_.Insert("时段价格表", {{"模式编号", mode},
                               {"日期", "MONDAY"},
                               {"基价类型", "9"},
                               {"基价", hourly},
                               {"最低消费金额", block_price},
                               {"最低消费时间", block_minutes}});
  }

  // The fee of a piece of `minutes` minutes from 2024-05-01 10:00:00.
  std::optional<double> FeeOf(const std::string& mode, int minutes) {
    const Moment start = MakeMoment(2024, 5, 1, 10);
    return ReckonBlockFee(mode, FormatMoment(start, kMomentPattern),
                          FormatMoment(AddMinutes(start, minutes), kMomentPattern));
  }

  void ExpectFees(const std::string& mode, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const std::optional<double> fee = FeeOf(mode, c.minutes);
      ASSERT_TRUE(fee.has_value()) << mode << " " << c.minutes;
      EXPECT_DOUBLE_EQ(*fee, c.fee) << mode << " " << c.minutes << " minutes";
    }
  }

  int32_t ErrorOf(const std::string& mode, const std::string& start, const std::string& end) {
    try {
      ReckonBlockFee(mode, start, end);
    } catch (const CallError& error) {
      return error.number();
    }
    return 0;
  }

  TestDatabase db_;
};

TEST_F(ReckonBlockFeeTest, SellsWholeBlocksAndTheRestByTheMinuteWhileThatIsCheaper) {
  TierMode("T9", 60, 100, 120);  // B = 100
  ExpectFees("T9", {{90, 90},    // shorter than B: by the minute
                     {110, 100},  // n = 1, one block
                     {150, 130},  // n = 1, a block and 30 minutes
                     {230, 200},  // n = 2, two blocks
                     {250, 210},  // n = 2, two blocks and 10 minutes
                     {0, 0},
                     {99, 99},
                     {101, 100},
                     {120, 100},
                     {121, 101},
                     {240, 200},
                     {241, 201}});
}

TEST_F(ReckonBlockFeeTest, ALengthThatFitsNoBlockCountGetsTheCheaperNeighbour) {
  // D = k × T + B meets neither rule: k × M + B minutes against k + 1 blocks.
  TierMode("EVEN", 60, 100, 120);   // B = 100 exactly: both neighbours cost the same
  TierMode("OVER", 60, 100.4, 120);  // B = 100.4 → 100: the minutes are cheaper
  TierMode("UNDER", 60, 99.6, 120);  // B = 99.6 → 100: the block is cheaper
  ExpectFees("EVEN", {{100, 100}, {220, 200}, {340, 300}});
  ExpectFees("OVER", {{100, 100}, {220, 200.4}, {340, 300.8}});
  ExpectFees("UNDER", {{100, 99.6}, {220, 199.2}, {340, 298.8}});
}

TEST_F(ReckonBlockFeeTest, WithBreakEvenBeyondTheBlockTheSmallestFittingCountWins) {
  TierMode("SHORT", 60, 100, 60);  // B = 100 > T = 60
  ExpectFees("SHORT", {{99, 99}, {100, 140}, {159, 199}, {160, 240}, {220, 340}});
}

TEST_F(ReckonBlockFeeTest, BreakEvenMinutesRoundHalfToEven) {
  // With blocks of 10 minutes the rule of the first block runs to 10 + B.
  TierMode("B42", 60, 42.5, 10);  // 42.5 → 42
  TierMode("B44", 60, 43.5, 10);  // 43.5 → 44
  ExpectFees("B42", {{41, 41}, {51, 42.5 + 41}, {52, 85 + 32}});
  ExpectFees("B44", {{43, 43}, {53, 43.5 + 43}, {54, 87 + 34}});
}

TEST_F(ReckonBlockFeeTest, PieceTimesAreReadAsTheEngineWritesThem) {
  TierMode("T9", 60, 100, 120);
  EXPECT_DOUBLE_EQ(*ReckonBlockFee("T9", "2024-05-01 22:30:00", "2024-05-01 24:00:00"), 90);
  EXPECT_DOUBLE_EQ(*ReckonBlockFee("T9", "2024/05/01 22:30:00", "2024/05/01 24:00:00"), 90);
  EXPECT_DOUBLE_EQ(*ReckonBlockFee("T9", "2024-05-01 22:30:59", "2024-05-01 22:31:00"), 1);
  EXPECT_DOUBLE_EQ(*ReckonBlockFee("T9", "2024-05-01 22:30:00", "2024-05-01 21:30:00"), 0);  // reversed: no money back
  EXPECT_EQ(ReckonBlockFee("T9", "", "2024-05-01 24:00:00"), std::nullopt);
  EXPECT_EQ(ReckonBlockFee("T9", "2024-05-01 22:30:00", ""), std::nullopt);
}

TEST_F(ReckonBlockFeeTest, RefusesWhatItCannotPrice) {
  TierMode("T9", 60, 100, 120);
  TierMode("FREE", 0, 100, 120);
  TierMode("NOTHING", "", "", 120);
  TierMode("HUGE", 0.001, 1000, 120);  // B = 60 000 000
  TierMode("NOBLOCK", 60, 100, 0);
  TierMode("NEGBLOCK", 60, 100, -30);
  TierMode("TINY", 60, 1, 1);  // B = 1, blocks of one minute
  const std::string start = "2024-05-01 10:00:00";
  struct Failure {
    std::string mode, start, end;
    int32_t error;
  };
  const std::vector<Failure> failures = {
      {"NONE", start, "2024-05-01 11:00:00", kErrSubscript},
      {"FREE", start, "2024-05-01 11:00:00", kErrDivisionByZero},
      {"FREE", "", "", kErrDivisionByZero},  // worked out before the times are read
      {"NOTHING", start, "2024-05-01 11:00:00", kErrOverflow},
      {"HUGE", start, "2024-05-01 11:00:00", kErrOverflow},
      {"T9", "soon", "2024-05-01 11:00:00", kErrTypeMismatch},
      {"T9", start, "2024-05-01 25:00:00", kErrTypeMismatch},
      // No block length: the block search could never end.
      {"NOBLOCK", start, "2024-05-01 11:40:00", kErrInvalidCall},
      {"NEGBLOCK", start, "2024-05-01 12:00:00", kErrInvalidCall},
      // 1441 blocks of one minute.
      {"TINY", start, "2024-05-02 10:01:00", kErrInvalidCall},
      {"TINY", start, "2124-05-01 10:00:00", kErrInvalidCall},
  };
  for (const Failure& f : failures) {
    EXPECT_EQ(ErrorOf(f.mode, f.start, f.end), f.error) << f.mode << " " << f.start << " " << f.end;
  }
  // Below B the block length does not matter; 1440 blocks are still sold.
  EXPECT_DOUBLE_EQ(*FeeOf("NOBLOCK", 99), 99);
  EXPECT_DOUBLE_EQ(*FeeOf("TINY", 1440), 1440);
  EXPECT_DOUBLE_EQ(*FeeOf("TINY", 1439), 1439);
}

}  // namespace
}  // namespace rovenna
