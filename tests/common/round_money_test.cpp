/*
 * Checks that RoundMoney rounds an amount by the 参数表 rows 抹零方式 (direction) and 抹零位数 (unit). The
 * parameters are read anew at every call. Each case rewrites the table through Configure before
 * calling. Settings that do not match exactly leave the amount unchanged, and a result past the
 * double range fails.
 */
#include "common/round_money.h"

#include <gtest/gtest.h>

#include <limits>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

class RoundMoneyTest : public ::testing::Test {
 protected:
  // Binds the test database, so RoundMoney reads its parameters from it.
  void SetUp() override { db_.Bind(); }

  // Sets the two parameters; nullptr leaves the row out.
  void Configure(const char* direction, const char* unit) {
    // Clears the previous case's rows, so a nullptr really leaves that parameter absent.
    db_.Execute("DELETE FROM 参数表");
    if (direction) db_.SetParameter("抹零方式", direction);
    if (unit) db_.SetParameter("抹零位数", unit);
  }

  TestDatabase db_;
};

// Down rounds toward minus infinity (-12.3 gives -13), Round sends halves upward (-12.5 gives
// -12), and Up rounds toward plus infinity (-12.3 gives -12). TenYuan steps by 10 and Jiao by 0.1.
TEST_F(RoundMoneyTest, RoundsByDirectionAndUnit) {
  struct Case {
    const char* direction;
    const char* unit;
    double amount;
    double want;
  };
  const Case cases[] = {
      {"Down", "Yuan", 12.7, 12},        {"Down", "Yuan", -12.3, -13},
      {"Round", "Yuan", 12.5, 13},       {"Round", "Yuan", -12.5, -12},   {"Round", "Yuan", 12.49, 12},
      {"Up", "Yuan", 12.01, 13},         {"Up", "Yuan", 12, 12},          {"Up", "Yuan", -12.3, -12},
      {"Down", "TenYuan", 39.9, 30},     {"Down", "TenYuan", -1, -10},
      {"Up", "TenYuan", 31, 40},         {"Up", "TenYuan", 30, 30},
      {"Round", "TenYuan", 45, 50},      {"Round", "TenYuan", 44.9, 40},
      {"Down", "Jiao", 2.675, 2.6},      {"Round", "Jiao", 0.15, 0.2},    {"Up", "Jiao", 19.99, 20},
      {"Up", "Jiao", 2.5, 2.5},
      // "Fen" keeps two decimals whatever the direction, through "######.00".
      {nullptr, "Fen", 12.345, 12.35},   {"Down", "Fen", 0.5, 0.5},       {"Up", "Fen", 12.344, 12.34},
      {"x", "Fen", -0.25, -0.25},        {"Round", "Fen", 0, 0},
  };
  for (const Case& c : cases) {
    Configure(c.direction, c.unit);
    EXPECT_DOUBLE_EQ(RoundMoney(c.amount), c.want)
        << (c.direction ? c.direction : "(none)") << " " << c.unit << " " << c.amount;
  }
}

// Names match case-sensitively, so "down" and "yuan" change nothing, and an unknown unit such as
// "Cent" changes nothing either.
TEST_F(RoundMoneyTest, WithoutValidSettingsTheAmountStaysAsItIs) {
  struct Case {
    const char* direction;
    const char* unit;
  };
  const Case cases[] = {
      {nullptr, nullptr}, {"Down", nullptr}, {nullptr, "Yuan"}, {"down", "Yuan"},
      {"Down", "yuan"},   {"", "TenYuan"},   {"Round", ""},     {"Up", "Cent"},
  };
  for (const Case& c : cases) {
    Configure(c.direction, c.unit);
    for (double amount : {12.7, -3.45, 0.0}) {
      EXPECT_EQ(RoundMoney(amount), amount)
          << (c.direction ? c.direction : "(none)") << " " << (c.unit ? c.unit : "(none)") << " " << amount;
    }
  }
}

// The same amount gives different results right after the table changes, so no setting is cached.
TEST_F(RoundMoneyTest, ReadsTheParametersAtEveryCall) {
  Configure("Down", "Yuan");
  EXPECT_EQ(RoundMoney(12.7), 12);
  Configure("Up", "Yuan");
  EXPECT_EQ(RoundMoney(12.7), 13);
}

// Rounding the largest double by Jiao overflows and raises kErrOverflow.
TEST_F(RoundMoneyTest, AResultBeyondTheDoubleRangeFails) {
  Configure("Down", "Jiao");
  EXPECT_EQ(testing::ErrorOf([] { RoundMoney(std::numeric_limits<double>::max()); }), kErrOverflow);
}

}  // namespace
}  // namespace rovenna
