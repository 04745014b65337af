/*
 * Checks how moment texts are read, written and compared. Lenient reading (ParseMoment, ToMoment
 * and FormatMoment on text) accepts slashes, single digits, extra spaces and fractions of a
 * second. ReadWrittenMoment accepts only text written exactly with a moment pattern. FormatMoment
 * is compared over many second counts with a printf formatter that works out the civil date from
 * the seconds itself. Other tests cover the hour 24 in stay moments, minute counts, date
 * arithmetic, weekday names and the host clock; text that is no moment formats as itself and fails
 * wherever a moment is required.
 */
#include "platform/moment.h"

#include <gtest/gtest.h>

#include <compare>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

// A time of day alone gets the date of second 0, which the trace in PrintfFormat gives as
// 1899-12-30; fractions of a second are dropped.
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
  // The string_view overload reads the text leniently and then writes it.
  for (const Case& c : cases) EXPECT_EQ(FormatMoment(std::string_view(c.text), kMomentPattern), c.written) << c.text;

  Moment m = ToMoment("2024-05-01 09:08:07");
  EXPECT_EQ(FormatMoment(m, kSlashMomentPattern), "2024/05/01 09:08:07");
  EXPECT_EQ(FormatMoment(m, kDatePattern), "2024-05-01");
  EXPECT_EQ(FormatMoment(m, kTimePattern), "09:08:07");
}

// Years below 100, a day 29 in February of a century year that is not a leap year, hours of 24 and
// any stray space or separator are refused by the strict reading.
TEST(Moment, AWrittenMomentIsTheMomentParseMomentReadsAndNoOtherTextIsOne) {
  // Texts written exactly with one of the two moment patterns read at once;
  // every other text (one the lenient reading takes included) is none.
  const char* const written[] = {"2024-05-01 10:00:00", "2024/05/01 23:59:59", "2024-02-29 00:00:00",
                                 "0100-01-01 00:00:00", "9999-12-31 23:59:59", "1899-12-30 00:00:00",
                                 "2000-02-29 12:00:00", "1900-03-01 00:00:00", "2100-02-28 23:59:59",
                                 "2024-01-01 00:00:00", "2023-12-31 23:59:59", "2024/03/01 00:00:01"};
  for (const char* text : written) {
    const std::optional<Moment> moment = ReadWrittenMoment(text);
    ASSERT_TRUE(moment.has_value()) << text;
    EXPECT_EQ(moment, ParseMoment(text)) << text;
    // The character at index 4 is the first separator, so it picks the slash or dash pattern that
    // the text must come back as.
    EXPECT_EQ(FormatMoment(*moment, std::string_view(text)[4] == '/' ? kSlashMomentPattern : kMomentPattern), text);
  }
  const char* const other[] = {"",
                               "2024-05-01",
                               "2024-5-01 10:00:00",
                               " 2024-05-01 10:00:00",
                               "2024-05-01 10:00:00 ",
                               "2024-05/01 10:00:00",
                               "2024-05-01T10:00:00",
                               "2023-02-29 10:00:00",
                               "2024-13-01 10:00:00",
                               "2024-05-01 24:00:00",
                               "2024-05-01 10:60:00",
                               "0099-12-31 10:00:00",
                               "2024-05-01 1a:00:00",
                               "2024-05-01 10:0/:00",
                               "2024-05-01 10:00:0:",
                               "1900-02-29 00:00:00",
                               "2024-00-10 00:00:00",
                               "2024-05-00 00:00:00"};
  for (const char* text : other) EXPECT_FALSE(ReadWrittenMoment(text).has_value()) << text;
}

// Points of moment texts order as the texts MomentText writes do, whatever
// the form: a moment held as such, an hour 24 or a text that is no moment as
// written.
TEST(Moment, WrittenPointsOrderAsTheirTextsDo) {
  // Holds a moment in several written forms, an hour 24, a date that does not exist, the empty
  // text, free text and a time of day, so every pair is compared.
  const std::vector<std::string> texts = {"2024-05-01 10:00:00", "2024/05/01 10:00:00", "2024-5-1 9:05",
                                          "2024-05-01 24:00:00", "2024-05-02 00:00:00", "2024-02-30 10:00:00",
                                          "",                    "no moment",           "1999-12-31 23:59:59",
                                          "10:30:00"};
  for (const std::string& a : texts) {
    // Of keeps the text MomentText gives; Of orders as those texts do, and AsWritten orders as the
    // raw texts do.
    EXPECT_EQ(WrittenPoint::Of(a).Text(), MomentText(a)) << a;
    for (const std::string& b : texts) {
      const int texts_order = MomentText(a).compare(MomentText(b));
      const std::strong_ordering points_order = WrittenPoint::Of(a) <=> WrittenPoint::Of(b);
      EXPECT_EQ(points_order < 0, texts_order < 0) << a << " | " << b;
      EXPECT_EQ(points_order == 0, texts_order == 0) << a << " | " << b;
      // As written: a moment with slashes against one with dashes or a text.
      const std::strong_ordering written_order = WrittenPoint::AsWritten(a) <=> WrittenPoint::AsWritten(b);
      EXPECT_EQ(written_order < 0, a < b) << a << " | " << b;
      EXPECT_EQ(written_order == 0, a == b) << a << " | " << b;
    }
  }
}

// The moment's parts written with printf, as the patterns were first
// written: the formatter must write the same for every moment.
std::string PrintfFormat(int64_t seconds, std::string_view pattern) {
  // Works the date out independently of the formatter under test; only DateOf and SecondsOfDay
  // come from the module.
  const Moment moment{seconds};
  const Moment date = DateOf(moment);
  const int64_t time = SecondsOfDay(moment);
  // The civil date of the day count (days from 0000-03-01 in 400-year eras).
  const int64_t days = date.seconds / 86400 + 693899;
  // Subtracting 146096 first turns truncating division into floor division, so negative day counts
  // fall in the era before.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // The three divisions take out the leap days of the 4-, 100- and 400-year cycles, so the
  // quotient is the year within the era, 0 to 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March, so mp 0 is March and mp 10 and 11 are January and February; the
  // leap day falls at the end of the year.
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year, because the counted year starts in March.
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  const int hour = static_cast<int>(time / 3600), minute = static_cast<int>(time / 60 % 60),
            second = static_cast<int>(time % 60);
  // 64 bytes hold the widest output, including negative years of more than four digits.
  char buf[64];
  if (pattern == kMomentPattern) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  } else if (pattern == kSlashMomentPattern) {
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  } else if (pattern == kDatePattern) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  }
  return buf;
}

TEST(Moment, WritesEveryMomentAsPrintfWouldWithItsPatterns) {
  std::mt19937_64 random(20261214);
  // Years from before year 0 to past 9999, so that signs and widths show.
  std::uniform_int_distribution<int64_t> seconds(-700000LL * 86400 * 3, 3000000LL * 86400);
  for (int i = 0; i < 20000; ++i) {
    // The first three rounds use -1, 0 and 1, the seconds on either side of the point where the
    // day count starts.
    const int64_t s = i < 3 ? int64_t{i - 1} : seconds(random);
    for (std::string_view pattern : {kMomentPattern, kSlashMomentPattern, kDatePattern, kTimePattern}) {
      ASSERT_EQ(FormatMoment(Moment{s}, pattern), PrintfFormat(s, pattern)) << s << " " << pattern;
    }
  }
  EXPECT_EQ(FormatMoment(MakeMoment(2024, 2, 29, 7, 5, 9), kMomentPattern), "2024-02-29 07:05:09");
  // A pattern other than the four fails with a CallError.
  EXPECT_THROW(FormatMoment(Moment{0}, "dd.mm.yyyy"), CallError);
}

TEST(Moment, TextThatIsNoMomentFormatsAsItselfAndFailsStrictReading) {
  for (const char* text : {"2024-05-01 24:00:00", "24:00:00", "", "abc", "2023-02-29", "2024-13-01", "12",
                           "2024-05-01 10:60:00"}) {
    EXPECT_FALSE(IsMoment(text)) << text;
    // Text that is not a moment is written back unchanged by every pattern, while ToMoment refuses
    // it with a type mismatch.
    EXPECT_EQ(FormatMoment(std::string_view(text), kMomentPattern), text);
    EXPECT_EQ(testing::ErrorOf([&] { ToMoment(text); }), kErrTypeMismatch) << text;
  }
}

TEST(Moment, TextsWrittenInFullOrAsATimeOfDayFormatAsTheirMoments) {
  // Texts already written "yyyy-mm-dd hh:mm:ss", or as a time of day, valid
  // or not, give what reading the moment and writing it gives (or themselves
  // when no moment).
  for (const char* text : {"2024-05-01 10:00:00", "2024-02-29 23:59:59", "2023-02-29 10:00:00", "2024-13-01 00:00:00",
                           "2024-00-10 00:00:00", "2024-05-00 00:00:00", "2024-04-31 00:00:00", "2024-05-01 24:00:00",
                           "2024-05-01 23:60:00", "2024-05-01 23:59:60", "0099-05-01 10:00:00", "0100-03-01 10:00:00",
                           "1900-02-29 10:00:00", "2000-02-29 00:00:00", "9999-12-31 23:59:59", "00:00:00",
                           "10:00:00", "23:59:59", "9:00", "09:00", "9:00:00", "24:00:00", "23:60:00", "23:59:60",
                           "29:00:00", "1a:00:00", " 10:00:00", "10:00:00 ", "10-00-00", "10:00:0"}) {
    const std::optional<Moment> moment = ParseMoment(text);
    for (const std::string_view pattern : {kMomentPattern, kDatePattern, kTimePattern, kSlashMomentPattern}) {
      // A text that reads as a moment must format exactly as that moment does; otherwise it comes
      // back unchanged.
      EXPECT_EQ(FormatMoment(std::string_view(text), pattern), moment ? FormatMoment(*moment, pattern) : text)
          << text << " " << pattern;
    }
  }
}

TEST(Moment, DefaultTextLeavesOutMidnightAndReadsBack) {
  for (const char* text : {"2024-05-01 22:00:00", "2024-05-02", "2024-05-01 00:00:01"}) {
    const Moment moment = ToMoment(text);
    // A moment at midnight is written as the date alone; any other time, even one second past
    // midnight, keeps the full text, and both read back to the same moment.
    EXPECT_EQ(DefaultMomentText(moment), text);
    EXPECT_EQ(ToMoment(DefaultMomentText(moment)), moment);
  }
}

TEST(Moment, MidnightTextOrdersAfterEveryOtherMomentOfItsDay) {
  // As text, '2024-05-01 24' sorts after '2024-05-01 23' and before '2024-05-02', so the end of a
  // day orders between them.
  std::string end_of_day = "2024-05-01 24:00:00";
  EXPECT_GT(end_of_day, FormatMoment(std::string_view("2024-05-01 23:59:59"), kMomentPattern));
  EXPECT_LT(end_of_day, FormatMoment(std::string_view("2024-05-02 00:00:00"), kMomentPattern));
}

// The moments of a stay, given by the host or stored: a date with or without
// a time, the hour 24 as the next day's hour 00; a time alone or a text that
// is no moment fails, naming what held it.
TEST(Moment, MomentsOfAStayCarryADateAndReadTheHour24AsTheNextDay) {
  struct Case {
    const char* text;
    const char* read;   // written "yyyy-mm-dd hh:mm:ss"; "" when refused
    const char* fault;  // what the refusal says after the value
  };
  const Case cases[] = {
      {"2026-12-14 20:00:00", "2026-12-14 20:00:00", ""},
      {"2026/12/14 20:00", "2026-12-14 20:00:00", ""},
      {"2026-12-14", "2026-12-14 00:00:00", ""},
      {"2026-12-14 24:00:00", "2026-12-15 00:00:00", ""},
      {" 2026/2/28 24:00 ", "2026-03-01 00:00:00", ""},
      {"2026-12-31 24:30:00", "2027-01-01 00:30:00", ""},
      {"20:00:00", "", " is a time of day without a date"},
      {"24:00:00", "", " is a time of day without a date"},
      {"2026-12-14 24:60:00", "", " is not a moment"},
      {"2026-12-14 25:00:00", "", " is not a moment"},
      {"2026-02-30 24:00:00", "", " is not a moment"},
      {"abc", "", " is not a moment"},
      {" ", "", " is not a moment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An empty read field marks a case that must be refused. An hour 24 moves to the next day's 00
    // and carries over the month and year: 2026-12-31 24:30:00 becomes 2027-01-01 00:30:00.
    if (*c.read != '\0') {
      EXPECT_EQ(HostMomentText("现在时间", c.text), c.read);
      EXPECT_EQ(StoredMomentText("结束时间", c.text, "P1"), c.read);
      continue;
    }
    // The refusal text is the error number, 'Type mismatch', the quoted name and value, and, for a
    // stored moment, the key column and its value.
    const std::string mismatch = std::to_string(kErrTypeMismatch) + ": Type mismatch: ";
    EXPECT_EQ(testing::ErrorTextOf([&] { ReadHostMoment("现在时间", c.text); }),
              mismatch + "\"现在时间\" = \"" + c.text + "\"" + c.fault);
    EXPECT_EQ(testing::ErrorTextOf([&] { ReadStoredMoment("结束时间", c.text, "P1"); }),
              mismatch + "column \"结束时间\" = \"" + c.text + "\" in \"批次号\" = \"P1\"" + c.fault);
  }
  // The empty text is no moment; what it means is the caller's, unless one is
  // required.
  EXPECT_EQ(ReadHostMoment("现在时间", ""), std::nullopt);
  EXPECT_EQ(StoredMomentText("结束时间", "", "P1"), "");
  EXPECT_EQ(testing::ErrorOf([] { RequireHostMoment("关房时间", ""); }), kErrTypeMismatch);
  EXPECT_EQ(testing::ErrorOf([] { RequireStoredMoment("开始时间", "", "P1"); }), kErrTypeMismatch);
}

TEST(Moment, CountsMinutesAsBoundariesCrossed) {
  struct Case {
    const char* from;
    const char* to;
    int64_t minutes;
  };
  // A count is the number of minute boundaries crossed, not elapsed time divided by 60, so one
  // second across a boundary counts 1 and 59 seconds within a minute count 0.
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
  // A time-of-day text with hour 24 is not a moment, so the count throws.
  EXPECT_THROW(MinutesBetween("24:00:00", "10:00:00"), CallError);
}

TEST(Moment, AddsMinutesAndDaysAcrossMonthsAndLeapDays) {
  Moment m = ToMoment("2024-02-28 23:30:00");
  EXPECT_EQ(FormatMoment(AddMinutes(m, 45), kMomentPattern), "2024-02-29 00:15:00");
  EXPECT_EQ(FormatMoment(AddDays(m, 2), kMomentPattern), "2024-03-01 23:30:00");
  // Going back 59 days from February 28 means 28 days to January 31 and 31 more to December 31 of
  // the year before.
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
    // The date of second 0 is a Saturday.
    EXPECT_EQ(WeekdayName(ToMoment("1899-12-30")), "Saturday");
  }
  {
    testing::LanguageScope chinese("zh");
    EXPECT_EQ(WeekdayName(wednesday), "星期三");
    EXPECT_EQ(WeekdayName(AddDays(wednesday, 4)), "星期日");
  }
}

TEST(Moment, NowFollowsTheHostClock) {
  // The fixed clock's text is read leniently, so a time without seconds gives Now at :00.
  testing::FixedClock clock("2026/12/14 20:00");
  EXPECT_EQ(FormatMoment(Now(), kMomentPattern), "2026-12-14 20:00:00");
}

}  // namespace
}  // namespace rovenna
