/*
 * Checks GetSlotPrice, which looks up the 时段价格表 row for a mode covering a moment. A row dated that
 * day wins over a weekday row, and among weekday rows one containing the time wins; failing that,
 * the first weekday row still prices the moment. It writes the base price times the discount, the
 * leading number of the minimum amount, and the slot's start and end as dated moments. The fixture
 * inserts rows, and Ask starts each output at a sentinel so unwritten ones show.
 */
#include "fees/get_slot_price.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

// 2024-05-01 is a Wednesday.
class GetSlotPriceTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end,
            Value base_price, Value discount = Value(1.0), Value min_amount = Value(0.0)) {
    db_.Insert("时段价格表", Row{{"模式编号", mode},
                                  {"日期", day},
                                  {"开始时间", start},
                                  {"结束时间", end},
                                  {"基价", base_price},
                                  {"折扣", discount},
                                  {"最低消费金额", min_amount}});
  }

  struct Answer {
    double price = -1;
    double min_amount = -1;
    std::string start = "unset";
    std::string end = "unset";
  };

  Answer Ask(const std::string& mode, const std::string& at_time) {
    Answer answer;
    // Ask expects status 0; the throwing case below calls GetSlotPrice directly.
    EXPECT_EQ(GetSlotPrice(mode, at_time, answer.price, answer.min_amount, answer.start, answer.end), 0);
    return answer;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(GetSlotPriceTest, FindsTheSlotByDateThenWeekdayThenPlacedWeekdayRows) {
  // Dated rows win over weekday rows, start included and end excluded.
  Slot("D", "2024-05-01", "10:00:00", "12:00:00", 200);
  // Mode D has both a dated slot and an all-day weekday slot, so the dated one must be tried
  // first.
  Slot("D", "WEDNESDAY", "00:00:00", "24:00:00", 100);
  // Weekday slots within one day, to midnight and past midnight.
  Slot("W", "WEDNESDAY", "10:00:00", "18:00:00", 100);
  Slot("E", "WEDNESDAY", "20:00:00", "24:00:00", 150);
  Slot("N", "WEDNESDAY", "10:00:00", "14:00:00", 90);
  // This slot crosses midnight, from 22:00 to 02:00.
  Slot("N", "WEDNESDAY", "22:00:00", "02:00:00", 180);
  Slot("A", "wednesday", "00:00:00", "00:00:00", 60);  // 日期 compares without case
  Slot("X", "TUESDAY", "10:00:00", "18:00:00", 70);    // another weekday only

  struct Case {
    std::string mode, at, start, end;
    double price;
  };
  // Worked dates: at 01:00 on 1 May, N lies in the slot that began at 22:00 on 30 April, and at
  // 23:00 its end moves to 2 May. Slashed input without leading zeros still matches, and outputs
  // use dashes. E's end of 24:00:00 stays as written, while A's 00:00–00:00 slot runs to the next
  // midnight.
  const std::vector<Case> cases = {
      {"D", "2024-05-01 10:00:00", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 200},
      {"D", "2024/5/1 11:59:59", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 200},
      {"D", "2024-05-01 12:00:00", "2024-05-01 00:00:00", "2024-05-01 24:00:00", 100},
      {"D", "2024-05-01 09:00:00", "2024-05-01 00:00:00", "2024-05-01 24:00:00", 100},
      {"D", "2024-05-08 10:30:00", "2024-05-08 00:00:00", "2024-05-08 24:00:00", 100},  // not dated that day
      {"W", "2024-05-01 12:00:00", "2024-05-01 10:00:00", "2024-05-01 18:00:00", 100},
      // No slot holds 20:00: the first weekday row still prices it, on its own day.
      {"W", "2024-05-01 20:00:00", "2024-05-01 10:00:00", "2024-05-01 18:00:00", 100},
      {"E", "2024-05-01 23:30:00", "2024-05-01 20:00:00", "2024-05-01 24:00:00", 150},
      {"N", "2024-05-01 01:00:00", "2024-04-30 22:00:00", "2024-05-01 02:00:00", 180},
      {"N", "2024-05-01 23:00:00", "2024-05-01 22:00:00", "2024-05-02 02:00:00", 180},
      {"N", "2024-05-01 22:00:00", "2024-05-01 22:00:00", "2024-05-02 02:00:00", 180},
      {"N", "2024-05-01 12:00:00", "2024-05-01 10:00:00", "2024-05-01 14:00:00", 90},
      {"N", "2024-05-01 16:00:00", "2024-05-01 10:00:00", "2024-05-01 14:00:00", 90},  // fall-back
      {"A", "2024-05-01 15:00:00", "2024-05-01 00:00:00", "2024-05-02 00:00:00", 60},
      {"A", "2024-05-01 00:00:00", "2024-05-01 00:00:00", "2024-05-02 00:00:00", 60},
  };
  for (const Case& c : cases) {
    const Answer answer = Ask(c.mode, c.at);
    EXPECT_EQ(answer.price, c.price) << c.mode << " " << c.at;
    EXPECT_EQ(answer.start, c.start) << c.mode << " " << c.at;
    EXPECT_EQ(answer.end, c.end) << c.mode << " " << c.at;
    // No row here sets a minimum amount, so it is 0 throughout.
    EXPECT_EQ(answer.min_amount, 0) << c.mode << " " << c.at;
  }

  // A Tuesday row does not price a Wednesday.
  const Answer none = Ask("X", "2024-05-01 12:00:00");
  // The -1 sentinel shows the price was never written.
  EXPECT_EQ(none.price, -1);
}

TEST_F(GetSlotPriceTest, WeekdayRowsFollowTheSystemLanguage) {
  Slot("Z", "星期三", "10:00:00", "18:00:00", 100);
  Slot("Z", "WEDNESDAY", "10:00:00", "18:00:00", 50);
  EXPECT_EQ(Ask("Z", "2024-05-01 12:00:00").price, 50);
  LanguageScope chinese("zh");
  // The English name matches under "en" and the Chinese name under "zh", following the active
  // LanguageScope.
  EXPECT_EQ(Ask("Z", "2024-05-01 12:00:00").price, 100);
}

TEST_F(GetSlotPriceTest, PriceIsBaseTimesDiscountAndMinAmountItsLeadingNumber) {
  Slot("P", "WEDNESDAY", "00:00:00", "24:00:00", 120, 0.8, "300¥");
  Slot("Q", "WEDNESDAY", "00:00:00", "24:00:00", 35, 0.7, "低消");
  Slot("R", "WEDNESDAY", "00:00:00", "24:00:00", "88", "1", Value());
  Slot("S", "WEDNESDAY", "00:00:00", "24:00:00", 3, 0.1);
  Answer answer = Ask("P", "2024-05-01 12:00:00");
  // Worked: P gives 120×0.8=96 and its "300¥" yields 300. Q gives 35×0.7=24.5 and its "低消" has no
  // leading number, giving 0. R's texts "88" and "1" still multiply to 88.
  EXPECT_EQ(answer.price, 96);
  EXPECT_EQ(answer.min_amount, 300);
  answer = Ask("Q", "2024-05-01 12:00:00");
  EXPECT_EQ(answer.price, 24.5);
  EXPECT_EQ(answer.min_amount, 0);
  // A NULL minimum amount gives 0 as well.
  db_.Execute("UPDATE 时段价格表 SET 最低消费金额 = NULL WHERE 模式编号 = 'R'");
  answer = Ask("R", "2024-05-01 12:00:00");
  EXPECT_EQ(answer.price, 88);
  EXPECT_EQ(answer.min_amount, 0);
  EXPECT_EQ(Ask("S", "2024-05-01 12:00:00").price, 0.3);  // the product as its 15 digits show it
}

TEST_F(GetSlotPriceTest, WithoutAnyRowTheOutputsKeepTheCallersValues) {
  Slot("W", "WEDNESDAY", "10:00:00", "18:00:00", 100);
  double price = 7;
  double min_amount = 8;
  std::string start = "s";
  std::string end = "e";
  // A weekday without a row, an unreadable moment and empty text all return 0 and leave every
  // output as passed.
  for (const std::string at : {"2024-05-02 12:00:00", "not a moment", ""}) {
    EXPECT_EQ(GetSlotPrice("W", at, price, min_amount, start, end), 0) << at;
    EXPECT_EQ(price, 7);
    EXPECT_EQ(min_amount, 8);
    EXPECT_EQ(start, "s");
    EXPECT_EQ(end, "e");
  }
  // An unknown mode behaves the same way.
  EXPECT_EQ(GetSlotPrice("NONE", "2024-05-01 12:00:00", price, min_amount, start, end), 0);
  EXPECT_EQ(price, 7);
  EXPECT_EQ(end, "e");
}

TEST_F(GetSlotPriceTest, APriceThatIsNoNumberFailsTheCallWithNothingWritten) {
  Slot("P", "WEDNESDAY", "00:00:00", "24:00:00", "面议", 1.0, 300.0);
  Slot("Q", "WEDNESDAY", "00:00:00", "24:00:00", 100.0, 1.0, 300.0);
  // P's base price is text that is no number, and Q's discount is NULL, so both must throw
  // kErrTypeMismatch.
  db_.Execute("UPDATE 时段价格表 SET 折扣 = NULL WHERE 模式编号 = 'Q'");
  for (const std::string mode : {"P", "Q"}) {
    double price = 7;
    double min_amount = 8;
    std::string start = "s";
    std::string end = "e";
    try {
      GetSlotPrice(mode, "2024-05-01 12:00:00", price, min_amount, start, end);
      ADD_FAILURE() << mode << " did not fail";
    } catch (const CallError& error) {
      EXPECT_EQ(error.number(), kErrTypeMismatch) << mode;
    }
    // These checks run after the throw, showing that nothing was written before the failure.
    EXPECT_EQ(price, 7);
    EXPECT_EQ(min_amount, 8);
    EXPECT_EQ(start, "s");
    EXPECT_EQ(end, "e");
  }
}

}  // namespace
}  // namespace rovenna
