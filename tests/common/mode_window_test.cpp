#include "common/mode_window.h"

#include <gtest/gtest.h>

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

TEST_F(TimeWindowTest, PlacesTheWindowAroundTheMoment) {
  struct Case {
    const char* start;
    const char* end;
    const char* now;
    const char* mode;
    const char* want_start;
    const char* want_end;
  };
  const Case cases[] = {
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
  };
  for (const Case& c : cases) {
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

TEST(TimeWindowUnbound, AGatewayThatIsNotOpenFailsTheCall) {
  CurrentThread().gateway.reset();
  EXPECT_EQ(testing::ErrorOf([] { GetPrevDayCrossEnd("2024-05-02 01:00:00", "M1"); }), kErrGateway);
  std::string start = "20:00:00", end = "02:00:00", mode = "M1";
  EXPECT_EQ(testing::ErrorOf([&] { ResolveTimeWindow("2024-05-02 01:00:00", start, end, mode); }), kErrGateway);
  CurrentThread().gateway.reset();
}

}  // namespace
}  // namespace rovenna
