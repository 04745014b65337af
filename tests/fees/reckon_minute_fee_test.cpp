#include "fees/reckon_minute_fee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/thread_state.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

const std::vector<std::string> kWeekdays = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                            "FRIDAY", "SATURDAY", "SUNDAY"};

// 2024-05-01 is a Wednesday.
class ReckonMinuteFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }
  void TearDown() override { CurrentThread().member_pricing_flag.clear(); }

  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end,
            double base_price, Row extra = {}) {
    Row row = {{"模式编号", mode}, {"日期", day}, {"开始时间", start}, {"结束时间", end}, {"基价", base_price}};
    row.insert(row.end(), extra.begin(), extra.end());
    db_.Insert("时段价格表", row);
  }
  void WeekSlot(const std::string& mode, const std::string& start, const std::string& end, double base_price) {
    for (const std::string& day : kWeekdays) Slot(mode, day, start, end, base_price);
  }
  // Makes `mode` a mode in force daily from `valid_from` to `valid_to`.
  void InForce(const std::string& mode, const std::string& valid_from, const std::string& valid_to) {
    db_.Insert("模式说明表", {{"模式编号", mode}, {"有效开始时间", valid_from}, {"有效结束时间", valid_to}});
    db_.Insert("模式对应表", {{"模式编号", mode}, {"房间编号", "R1"}});
  }

  double Fee(const std::string& mode, const std::string& start, const std::string& end) {
    double fee = -1;
    std::string fashion;
    EXPECT_EQ(ReckonMinuteFee(mode, start, end, fee, fashion), 0);
    EXPECT_EQ(fashion, "");
    return fee;
  }

  int64_t StatementsOf(const std::string& mode, const std::string& start, const std::string& end) {
    const int64_t before = db_.gateway()->StatementCount();
    Fee(mode, start, end);
    return db_.gateway()->StatementCount() - before;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(ReckonMinuteFeeTest, EveryMinuteCostsASixtiethOfTheHourlyPriceAtItsStart) {
  WeekSlot("M60", "00:00:00", "24:00:00", 60);
  WeekSlot("M50", "00:00:00", "24:00:00", 50);
  // 60 until 10:03:00, then 120: minutes start at 10:00:30, 10:01:30, ...
  WeekSlot("STEP", "00:00:00", "10:03:00", 60);
  WeekSlot("STEP", "10:03:00", "24:00:00", 120);
  // 60 until 18:00, then 90.
  WeekSlot("EVE", "00:00:00", "18:00:00", 60);
  WeekSlot("EVE", "18:00:00", "24:00:00", 90);
  // A slot to midnight, then the next day's slot.
  Slot("MID", "WEDNESDAY", "20:00:00", "24:00:00", 60);
  Slot("MID", "THURSDAY", "00:00:00", "06:00:00", 120);

  struct Case {
    std::string mode, start, end;
    double fee;
  };
  const std::vector<Case> cases = {
      {"M60", "2024-05-01 10:00:30", "2024-05-01 10:05:10", 5.00},  // 5 minute boundaries crossed
      {"M60", "2024-05-01 10:00:00", "2024-05-01 11:30:00", 90.00},
      {"M60", "2024/05/01 10:00:00", "2024/05/01 11:30:00", 90.00},
      {"M50", "2024-05-01 10:00:00", "2024-05-01 10:01:00", 0.83},
      {"M50", "2024-05-01 10:00:59", "2024-05-01 10:01:00", 0.83},
      {"M60", "2024-05-01 10:00:00", "2024-05-01 10:00:59", 0},
      {"M60", "2024-05-01 11:00:00", "2024-05-01 10:00:00", 0},
      {"STEP", "2024-05-01 10:00:30", "2024-05-01 10:05:10", 7.00},
      {"EVE", "2024-05-01 17:30:00", "2024-05-01 18:30:00", 75.00},
      {"MID", "2024-05-01 23:00:00", "2024-05-02 01:00:00", 180.00},
      {"NONE", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Fee(c.mode, c.start, c.end), c.fee) << c.mode << " " << c.start;
}

TEST_F(ReckonMinuteFeeTest, TheFirstSlotsPriceHoldsWhenTheModeSettingSaysSo) {
  WeekSlot("EVE", "00:00:00", "18:00:00", 60);
  WeekSlot("EVE", "18:00:00", "24:00:00", 90);
  db_.Insert("变价表", {{"模式编号", "00"}, {"描述码", "f"}, {"内容", "1"}});
  EXPECT_EQ(Fee("EVE", "2024-05-01 17:30:00", "2024-05-01 18:30:00"), 60.00);
  // A frozen price needs one look-up however many slots the range crosses.
  EXPECT_EQ(StatementsOf("EVE", "2024-05-01 17:30:00", "2024-05-01 23:30:00"),
            StatementsOf("EVE", "2024-05-01 17:30:00", "2024-05-01 17:31:00"));
}

TEST_F(ReckonMinuteFeeTest, ASlotIsLookedUpOnceAndTheLastPriceFoundGoesOn) {
  WeekSlot("EVE", "00:00:00", "18:00:00", 60);
  WeekSlot("EVE", "18:00:00", "24:00:00", 90);
  const int64_t one_look_up = StatementsOf("EVE", "2024-05-01 17:00:00", "2024-05-01 17:01:00") - 1;
  EXPECT_EQ(StatementsOf("EVE", "2024-05-01 16:00:00", "2024-05-01 19:59:00"), 1 + 2 * one_look_up);
  // Only the range's bounds are read when it holds no minute: the settings.
  EXPECT_EQ(StatementsOf("EVE", "2024-05-01 17:00:00", "2024-05-01 17:00:59"), 1);

  // Thursday has no row: the Wednesday price goes on past midnight.
  Slot("WED", "WEDNESDAY", "00:00:00", "24:00:00", 60);
  EXPECT_EQ(Fee("WED", "2024-05-01 23:30:00", "2024-05-02 00:30:00"), 60.00);
}

TEST_F(ReckonMinuteFeeTest, TheMemberPricingFlagChoosesThePriceOfTheModeInForce) {
  // Slot 100 × 0.9 = 90; member discount 0.7; stored discounted prices per mode.
  const Row prices = {{"折扣", 0.9}, {"会员折扣", 0.7}};
  auto priced = [&](const std::string& mode, double discounted, double member) {
    Row extra = prices;
    extra.push_back({"折后基价", discounted});
    extra.push_back({"会员折后基价", member});
    Slot(mode, "WEDNESDAY", "00:00:00", "24:00:00", 100, extra);
    InForce(mode, "00:00:00", "24:00:00");
  };
  priced("P0", 0, 0);
  priced("P1", 85, 72);
  Slot("LATE", "WEDNESDAY", "00:00:00", "24:00:00", 100, {{"折扣", 0.9}, {"会员折后基价", 72}});
  InForce("LATE", "20:00:00", "23:00:00");

  struct Case {
    std::string flag, mode;
    double fee;  // for one hour
  };
  const std::vector<Case> cases = {
      {"1", "P0", 70}, {"1", "P1", 72},   {"0", "P0", 90},    {"0", "P1", 85},   {"", "P1", 85},
      {"1号", "P1", 72}, {"2", "P1", 90}, {"0.5", "P1", 90}, {"1", "LATE", 90},  // not in force at 10:00
  };
  for (const Case& c : cases) {
    CurrentThread().member_pricing_flag = c.flag;
    EXPECT_EQ(Fee(c.mode, "2024-05-01 10:00:00", "2024-05-01 11:00:00"), c.fee) << c.flag << " " << c.mode;
  }
}

TEST_F(ReckonMinuteFeeTest, TheFashionFilterNarrowsTheModesInForce) {
  Slot("P1", "WEDNESDAY", "00:00:00", "24:00:00", 100, {{"折后基价", 85}});
  InForce("P1", "00:00:00", "24:00:00");
  CurrentThread().member_pricing_flag = "0";
  double fee = -1;
  std::string fashion = "0";
  ReckonMinuteFee("P1", "2024-05-01 10:00:00", "2024-05-01 11:00:00", fee, fashion);
  EXPECT_EQ(fee, 85);
  fashion = "3";
  ReckonMinuteFee("P1", "2024-05-01 10:00:00", "2024-05-01 11:00:00", fee, fashion);
  EXPECT_EQ(fee, 100);
  EXPECT_EQ(fashion, "3");
}

TEST_F(ReckonMinuteFeeTest, FailuresEndTheCallWithoutWritingTheFee) {
  WeekSlot("M60", "00:00:00", "24:00:00", 60);
  struct Case {
    std::string start, end;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"soon", "2024-05-01 11:00:00", kErrTypeMismatch},
      {"2024-05-01 10:00:00", "", kErrTypeMismatch},
      // More than 31 days would be walked minute by minute: refused.
      {"2024-05-01 10:00:00", "2024-06-01 10:01:00", kErrInvalidCall},
      {"1900-01-01 00:00:00", "9999-12-31 23:59:00", kErrInvalidCall},
  };
  for (const Case& c : cases) {
    double fee = -1;
    std::string fashion;
    const int64_t before = db_.gateway()->StatementCount();
    try {
      ReckonMinuteFee("M60", c.start, c.end, fee, fashion);
      ADD_FAILURE() << c.start << " to " << c.end << " did not fail";
    } catch (const CallError& error) {
      EXPECT_EQ(error.number(), c.error) << c.start << " to " << c.end;
    }
    EXPECT_EQ(fee, -1);
    EXPECT_EQ(db_.gateway()->StatementCount() - before, 1);  // the settings only
  }
  // 31 days exactly are priced, one look-up per day.
  EXPECT_EQ(Fee("M60", "2024-05-01 10:00:00", "2024-06-01 10:00:00"), 44640.0);

  // A first-slot setting that is no number fails at the first look-up.
  db_.Insert("变价表", {{"模式编号", "M60"}, {"描述码", "F"}, {"内容", ""}});
  double fee = -1;
  std::string fashion;
  EXPECT_THROW(ReckonMinuteFee("M60", "2024-05-01 10:00:00", "2024-05-01 11:00:00", fee, fashion), CallError);
  EXPECT_EQ(fee, -1);
  EXPECT_EQ(Fee("M60", "2024-05-01 10:00:00", "2024-05-01 10:00:00"), 0);
}

}  // namespace
}  // namespace rovenna
