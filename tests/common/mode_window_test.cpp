#include "common/mode_window.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/call_reads.h"
#include "platform/named_error.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::TestDatabase;

// 2024-05-01 is a Wednesday. Mode "M1" has a slot crossing midnight on
// Wednesdays; the weekday is stored upper-cased, as the venue writes it.
class TimeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Slot("M1", "WEDNESDAY", "10:00:00", "18:00:00");
    Slot("M1", "WEDNESDAY", "18:00:00", "06:00:00");
    Slot("M1", "WEDNESDAY", "06:00:00", "10:00:00");
    Slot("M1", "2024-05-01", "20:00:00", "08:00:00");  // a dated row: not a weekday
    Slot("M1", "TUESDAY", "08:00:00", "08:00:00");     // a whole day: does not cross
    db_.Bind();
  }

  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end) {
    db_.Insert("时段价格表", {{"模式编号", mode}, {"日期", day}, {"开始时间", start}, {"结束时间", end}});
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

// A window's times, the moment it is placed around, the mode whose crossing
// slots decide, and the texts ResolveTimeWindow writes.
struct PlacingCase {
  const char* start;
  const char* end;
  const char* now;
  const char* mode;
  const char* want_start;
  const char* want_end;
};
const PlacingCase kPlacingCases[] = {
    // Within one day: always that day's window.
    {"10:00:00", "22:00:00", "2024-05-01 15:00:00", "", "2024-05-01 10:00:00", "2024-05-01 22:00:00"},
    {"10:00:00", "22:00:00", "2024-05-01 08:00:00", "", "2024-05-01 10:00:00", "2024-05-01 22:00:00"},
    {"10:00:00", "22:00:00", "2024-05-01 23:00:00", "M1", "2024-05-01 10:00:00", "2024-05-01 22:00:00"},
    // "24:00:00" becomes 00:00:00: the window runs past midnight.
    {"10:00:00", "24:00:00", "2024-05-01 11:00:00", "", "2024-05-01 10:00:00", "2024-05-02 00:00:00"},
    {"10:00:00", "24:00:00", "2024-05-01 09:00:00", "", "2024-05-01 ", "2024-05-02 00:00:00"},
    {"24:00:00", "24:00:00", "2024-05-01 12:00:00", "", "2024-05-01 00:00:00", "2024-05-02 00:00:00"},
    // A whole day at exactly its start asks for the previous day's crossing slot.
    {"00:00:00", "00:00:00", "2024-05-01 12:00:00", "", "2024-05-01 00:00:00", "2024-05-02 00:00:00"},
    {"00:00:00", "00:00:00", "2024-05-01 00:00:00", "", "2024-05-01 ", "2024-05-02 00:00:00"},
    {"00:00:00", "00:00:00", "2024-05-02 00:00:00", "M1", "2024-05-01 00:00:00", "2024-05-02 00:00:00"},
    // Past midnight, after its start.
    {"20:00:00", "02:00:00", "2024-05-01 21:00:00", "M1", "2024-05-01 20:00:00", "2024-05-02 02:00:00"},
    // Before its start: Wednesday's crossing slot ends at 06:00:00.
    {"20:00:00", "02:00:00", "2024-05-02 01:00:00", "M1", "2024-05-01 20:00:00", "2024-05-02 02:00:00"},
    {"20:00:00", "02:00:00", "2024-05-02 10:00:00", "M1", "2024-05-02 06:00:00", "2024-05-03 02:00:00"},
    {"20:00:00", "02:00:00", "2024-05-02 06:00:00", "M1", "2024-05-02 06:00:00", "2024-05-03 02:00:00"},
    // No crossing slot: no mode, or a day whose previous weekday has none.
    {"20:00:00", "02:00:00", "2024-05-02 10:00:00", "", "2024-05-02 ", "2024-05-03 02:00:00"},
    {"20:00:00", "02:00:00", "2024-05-01 01:00:00", "M1", "2024-05-01 ", "2024-05-02 02:00:00"},
    // Within one minute counts as running past midnight.
    {"10:00:00", "10:00:30", "2024-05-01 09:00:00", "", "2024-05-01 ", "2024-05-02 10:00:30"},
    {"10:00:00", "10:00:30", "2024-05-01 10:00:10", "", "2024-05-01 10:00:00", "2024-05-02 10:00:30"},
    // A window past midnight on the calendar's last day ends in a year of
    // five digits, which is no moment: written as it is.
    {"20:00:00", "02:00:00", "9999-12-31 21:00:00", "", "9999-12-31 20:00:00", "10000-01-01 02:00:00"},
};

TEST_F(TimeWindowTest, PlacesTheWindowAroundTheMoment) {
  for (const PlacingCase& c : kPlacingCases) {
    std::string start = c.start, end = c.end, mode = c.mode;
    EXPECT_EQ(ResolveTimeWindow(c.now, start, end, mode), 0);
    EXPECT_EQ(start, c.want_start) << c.start << "-" << c.end << " at " << c.now << " mode " << c.mode;
    EXPECT_EQ(end, c.want_end) << c.start << "-" << c.end << " at " << c.now << " mode " << c.mode;
    EXPECT_EQ(mode, c.mode);
  }
}

TEST_F(TimeWindowTest, ASameDayWindowTakesAnUnreadableMomentAsItsDate) {
  std::string start = "10:00:00", end = "22:00:00", mode;
  ResolveTimeWindow("今天", start, end, mode);
  EXPECT_EQ(start, "今天 10:00:00");
  EXPECT_EQ(end, "今天 22:00:00");
}

TEST_F(TimeWindowTest, UnreadableTimesFailTheCall) {
  struct Case {
    const char* start;
    const char* end;
    const char* now;
  };
  const Case cases[] = {
      {"10点", "22:00:00", "2024-05-01 12:00:00"},
      {"10:00:00", "", "2024-05-01 12:00:00"},
      {"20:00:00", "02:00:00", "今天"},  // past midnight needs a moment
  };
  for (const Case& c : cases) {
    std::string start = c.start, end = c.end, mode;
    EXPECT_EQ(testing::ErrorOf([&] { ResolveTimeWindow(c.now, start, end, mode); }), kErrTypeMismatch)
        << c.start << "-" << c.end << " at " << c.now;
  }
}

TEST_F(TimeWindowTest, TheLastCrossingSlotOfThePreviousWeekdayCounts) {
  // Thursday 2024-05-02 looks at Wednesday's slots.
  Slot("M2", "Wednesday", "22:00:00", "04:00:00");
  Slot("M2", "wednesday", "23:00:00", "05:00:00");
  Slot("M2", "WEDNESDAY", "05:00:00", "12:00:00");
  // Neither a whole-day slot nor one ending "24:00:00" crosses.
  Slot("M3", "WEDNESDAY", "09:00:00", "09:00:00");
  Slot("M3", "WEDNESDAY", "18:00:00", "24:00:00");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 01:00:00", "M1"), "06:00:00");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 23:59:59", "M2"), "05:00:00");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 01:00:00", "M3"), "");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 01:00:00", ""), "");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-03 01:00:00", "M1"), "");  // Thursday has none
}

TEST_F(TimeWindowTest, WeekdayNamesFollowTheSystemLanguage) {
  Slot("M4", "星期三", "22:00:00", "03:00:00");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 01:00:00", "M4"), "");
  LanguageScope chinese("zh");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 01:00:00", "M4"), "03:00:00");
  EXPECT_EQ(GetPrevDayCrossEnd("2024-05-02 01:00:00", "M1"), "");
}

// A row of "模式说明表" of mode 0202 with the stored window `start`-`end`.
ModeRow ModeWithWindow(const std::string& start, const std::string& end) {
  ModeRow mode;
  mode.code = "0202";
  mode.valid_start = start;
  mode.valid_end = end;
  return mode;
}

TEST_F(TimeWindowTest, AModeWindowIsPlacedWhereResolveTimeWindowPlacesItsTimes) {
  for (const PlacingCase& c : kPlacingCases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + c.now + " mode " + c.mode);
    const ModeRow mode = ModeWithWindow(c.start, c.end);
    for (const WrittenPeriod& placed :
         {PlaceModeWindow(mode, ToMoment(c.now), c.mode), PlaceModeWindow(mode, std::string_view(c.now), c.mode)}) {
      // The points of the texts ResolveTimeWindow writes, comparing as they do.
      EXPECT_EQ(placed.start.Text(), MomentText(c.want_start));
      EXPECT_EQ(placed.end.Text(), MomentText(c.want_end));
      EXPECT_EQ(placed.end < WrittenPoint::Of(c.now), MomentText(c.want_end) < MomentText(c.now));
    }
  }
}

TEST_F(TimeWindowTest, ACrossingEndThatIsNoTimeOfDayBeginsTheWindowAsItsText) {
  // Wednesday's crossing slot of M5 ends at "18", which orders before
  // "19:00:00" but reads as no time.
  Slot("M5", "WEDNESDAY", "20:00:00", "18");
  std::string start = "20:00:00", end = "02:00:00", mode = "M5";
  ResolveTimeWindow("2024-05-02 19:00:00", start, end, mode);
  EXPECT_EQ(start, "2024-05-02 18");
  const WrittenPeriod placed = PlaceModeWindow(ModeWithWindow("20:00:00", "02:00:00"), ToMoment("2024-05-02 19:00"), "M5");
  EXPECT_EQ(placed.start.Text(), "2024-05-02 18");
  EXPECT_FALSE(placed.start.DashedMoment());
  EXPECT_LT(placed.start, WrittenPoint::Of("2024-05-02 19:00:00"));
  EXPECT_GT(placed.start, WrittenPoint::Of("2024-05-02 00:00:00"));
  EXPECT_EQ(placed.end.Text(), end);
}

TEST_F(TimeWindowTest, AroundATextThatIsNoMomentOnlyAWindowWithinADayIsPlaced) {
  const WrittenPeriod placed = PlaceModeWindow(ModeWithWindow("10:00", "22:00:00"), std::string_view("今天"));
  EXPECT_EQ(placed.start.Text(), "今天 10:00:00");
  EXPECT_EQ(placed.end.Text(), "今天 22:00:00");
  EXPECT_GT(placed.start, WrittenPoint::Of("今天"));  // it holds no moment of the text
  try {
    PlaceModeWindow(ModeWithWindow("20:00:00", "02:00:00"), std::string_view("今天"));
    ADD_FAILURE() << "placed past midnight";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrTypeMismatch);
    EXPECT_NE(error.description().find("\"NowTime\" = \"今天\""), std::string::npos) << error.description();
  }
}

TEST(ReadModeWindowTest, ReadsEachStoredTextAsATimeOfDayOncePerRow) {
  struct Case {
    const char* stored;
    int32_t second;
  };
  const Case cases[] = {{"18:00:00", 64800},  {"18:00", 64800},  {" 8:05", 29100},       {"2026-12-14 18:00:00", 64800},
                        {"2026-12-14", 0},    {"00:00:00", 0},   {"24:00:00", 86400},    {"23:59:59.5", 86399}};
  for (const Case& c : cases) {
    const ModeRow mode = ModeWithWindow(c.stored, c.stored);
    EXPECT_EQ(ReadModeWindow(mode).start, c.second) << c.stored;
    EXPECT_EQ(ReadModeWindow(mode).end, c.second) << c.stored;
  }
  // Read once: the row keeps the window it read first.
  ModeRow mode = ModeWithWindow("18:00", "02:00");
  const ModeWindow& first = ReadModeWindow(mode);
  mode.valid_start = "abc";
  EXPECT_EQ(&ReadModeWindow(mode), &first);
  EXPECT_EQ(first.start, 64800);
}

TEST(ReadModeWindowTest, ATextThatIsNoTimeOfDayIsRefusedAtEveryQuestion) {
  for (const char* stored : {"", "24:00", "24:00:00 ", "25:00:00", "18", "abc"}) {
    SCOPED_TRACE(stored);
    const ModeRow mode = ModeWithWindow("18:00:00", stored);
    for (int question = 1; question <= 2; ++question) {
      try {
        ReadModeWindow(mode);
        ADD_FAILURE() << "read as a time of day";
      } catch (const DataFault& fault) {
        EXPECT_EQ(fault.number(), kErrTypeMismatch);
        EXPECT_EQ(fault.description(), std::string("Type mismatch: column \"有效结束时间\" = \"") + stored +
                                           "\" in \"模式编号\" = \"0202\" is no time of day");
      }
    }
    EXPECT_FALSE(mode.window);
  }
}

TEST(PlaceModeWindowOnTest, PlacesTheWindowOnTheDateAsItsTextsAreWritten) {
  struct Case {
    const char* start;
    const char* end;
    const char* date;
    const char* want_start;
    const char* want_end;
  };
  const Case cases[] = {
      {"10:00:00", "18:00:00", "2024-05-01", "2024-05-01 10:00:00", "2024-05-01 18:00:00"},
      {"18:00", "02:00", "2024-05-01", "2024-05-01 18:00:00", "2024-05-02 02:00:00"},
      // Equal times last a whole day.
      {"08:00:00", "08:00:00", "2024-05-01", "2024-05-01 08:00:00", "2024-05-02 08:00:00"},
      // "24:00:00" stays so, after every time of its date.
      {"10:00:00", "24:00:00", "2024-05-01", "2024-05-01 10:00:00", "2024-05-01 24:00:00"},
      {"24:00:00", "24:00:00", "2024-05-01", "2024-05-01 24:00:00", "2024-05-02 24:00:00"},
      {"24:00:00", "02:00:00", "2024-05-01", "2024-05-01 24:00:00", "2024-05-02 02:00:00"},
      {"20:00:00", "02:00:00", "9999-12-31", "9999-12-31 20:00:00", "10000-01-01 02:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " on " + c.date);
    const WrittenPeriod placed = PlaceModeWindowOn(ReadModeWindow(ModeWithWindow(c.start, c.end)), ToMoment(c.date));
    EXPECT_EQ(placed.start.Text(), c.want_start);
    EXPECT_EQ(placed.end.Text(), c.want_end);
    // Both compare with any moment text as their texts do.
    for (const char* probe : {"2024-05-01 23:59:59", "2024-05-02 00:00:00", "2024/05/02 08:00:00", "9999-12-31 23:00:00"}) {
      EXPECT_EQ(placed.start < WrittenPoint::Of(probe), c.want_start < MomentText(probe)) << probe;
      EXPECT_EQ(placed.end < WrittenPoint::Of(probe), c.want_end < MomentText(probe)) << probe;
      EXPECT_EQ(placed.end == WrittenPoint::Of(probe), c.want_end == MomentText(probe)) << probe;
    }
  }
}

TEST(TimeWindowUnbound, AGatewayThatIsNotOpenFailsTheCall) {
  CurrentThread().gateway.reset();
  EXPECT_EQ(testing::ErrorOf([] { GetPrevDayCrossEnd("2024-05-02 01:00:00", "M1"); }), kErrGateway);
  std::string start = "20:00:00", end = "02:00:00", mode = "M1";
  EXPECT_EQ(testing::ErrorOf([&] { ResolveTimeWindow("2024-05-02 01:00:00", start, end, mode); }), kErrGateway);
  CurrentThread().gateway.reset();
}

}  // namespace
}  // namespace rovenna
