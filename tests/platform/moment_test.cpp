#include "platform/moment.h"

#include <gtest/gtest.h>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

TEST(Moment, ReadsLenientFormsAndWritesTheFourPatterns) {
  struct Case {
    const char* text;
    const char* written;  // with "yyyy-mm-dd hh:mm:ss"
  };
  const Case cases[] = {
      {"2024-05-01 10:00:00", "2024-05-01 10:00:00"},
      {"2024/05/01 10:00:00", "2024-05-01 10:00:00"},
      {"2024-5-1 9:05", "2024-05-01 09:05:00"},
      {"2024/05/01", "2024-05-01 00:00:00"},
      {" 2024-05-01  23:59:59 ", "2024-05-01 23:59:59"},
      {"2024-05-01 10:00:00.123", "2024-05-01 10:00:00"},
      {"10:30:00", "1899-12-30 10:30:00"},
      {"2024-02-29 12:00:00", "2024-02-29 12:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMoment(std::string_view(c.text), kMomentPattern), c.written) << c.text;

  Moment m = ToMoment("2024-05-01 09:08:07");
  EXPECT_EQ(FormatMoment(m, kSlashMomentPattern), "2024/05/01 09:08:07");
  EXPECT_EQ(FormatMoment(m, kDatePattern), "2024-05-01");
  EXPECT_EQ(FormatMoment(m, kTimePattern), "09:08:07");
}

TEST(Moment, TextThatIsNoMomentFormatsAsItselfAndFailsStrictReading) {
  for (const char* text : {"2024-05-01 24:00:00", "24:00:00", "", "abc", "2023-02-29", "2024-13-01", "12",
                           "2024-05-01 10:60:00"}) {
    EXPECT_FALSE(IsMoment(text)) << text;
    EXPECT_EQ(FormatMoment(std::string_view(text), kMomentPattern), text);
    EXPECT_EQ(testing::ErrorOf([&] { ToMoment(text); }), kErrTypeMismatch) << text;
  }
}

TEST(Moment, DefaultTextLeavesOutMidnightAndReadsBack) {
  for (const char* text : {"2024-05-01 22:00:00", "2024-05-02", "2024-05-01 00:00:01"}) {
    const Moment moment = ToMoment(text);
    EXPECT_EQ(DefaultMomentText(moment), text);
    EXPECT_EQ(ToMoment(DefaultMomentText(moment)), moment);
  }
}

TEST(Moment, MidnightTextOrdersAfterEveryOtherMomentOfItsDay) {
  std::string end_of_day = "2024-05-01 24:00:00";
  EXPECT_GT(end_of_day, FormatMoment(std::string_view("2024-05-01 23:59:59"), kMomentPattern));
  EXPECT_LT(end_of_day, FormatMoment(std::string_view("2024-05-02 00:00:00"), kMomentPattern));
}

TEST(Moment, CountsMinutesAsBoundariesCrossed) {
  struct Case {
    const char* from;
    const char* to;
    int64_t minutes;
  };
  const Case cases[] = {
      {"2024-05-01 10:00:59", "2024-05-01 10:01:00", 1},
      {"2024-05-01 10:00:30", "2024-05-01 10:05:10", 5},
      {"2024-05-01 10:00:00", "2024-05-01 10:00:59", 0},
      {"2024-05-01 22:00:00", "2024-05-02 02:00:00", 240},
      {"2024-05-01 10:05:00", "2024-05-01 10:00:00", -5},
      {"10:00:00", "22:00:00", 720},
      {"2024-05-01 00:00:00", "2024-05-02 00:00:00", 1440},
  };
  for (const Case& c : cases) EXPECT_EQ(MinutesBetween(c.from, c.to), c.minutes) << c.from << " " << c.to;
  EXPECT_THROW(MinutesBetween("24:00:00", "10:00:00"), CallError);
}

TEST(Moment, AddsMinutesAndDaysAcrossMonthsAndLeapDays) {
  Moment m = ToMoment("2024-02-28 23:30:00");
  EXPECT_EQ(FormatMoment(AddMinutes(m, 45), kMomentPattern), "2024-02-29 00:15:00");
  EXPECT_EQ(FormatMoment(AddDays(m, 2), kMomentPattern), "2024-03-01 23:30:00");
  EXPECT_EQ(FormatMoment(AddDays(m, -59), kMomentPattern), "2023-12-31 23:30:00");
  EXPECT_EQ(FormatMoment(DateOf(m), kMomentPattern), "2024-02-28 00:00:00");
  EXPECT_EQ(SecondsOfDay(m), 23 * 3600 + 30 * 60);
}

TEST(Moment, NamesWeekdaysInTheSystemLanguage) {
  Moment wednesday = ToMoment("2024-05-01 12:00:00");
  {
    testing::LanguageScope english("en");
    EXPECT_EQ(WeekdayName(wednesday), "Wednesday");
    EXPECT_EQ(WeekdayName(AddDays(wednesday, 4)), "Sunday");
    EXPECT_EQ(WeekdayName(ToMoment("1899-12-30")), "Saturday");
  }
  {
    testing::LanguageScope chinese("zh");
    EXPECT_EQ(WeekdayName(wednesday), "星期三");
    EXPECT_EQ(WeekdayName(AddDays(wednesday, 4)), "星期日");
  }
}

TEST(Moment, NowFollowsTheHostClock) {
  testing::FixedClock clock("2026/12/14 20:00");
  EXPECT_EQ(FormatMoment(Now(), kMomentPattern), "2026-12-14 20:00:00");
}

}  // namespace
}  // namespace rovenna
