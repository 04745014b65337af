/*
 * Checks the helpers that place billing-mode windows in time. FormatTime24 and MomentText24
 * normalise text and read an hour of 24 as midnight of the next day. GetModeWindows lays each
 * stored window on five days around a moment. WindowMeetsRange tests a window against a range with
 * both ends included. Each case streams its input on failure, so a broken case names itself.
 */
#include "modes/get_mode_windows.h"

#include <gtest/gtest.h>

#include "platform/row_queries.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

// Hour 24 rolls the date forward across month and year ends. Loose "yyyy/m/d h:mm" text gets
// dashes and seconds. Text that does not parse, or has month 13, comes back unchanged.
TEST(FormatTime24, ReadsTheHour24AsTheNextDay) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-05-06 24:00:00", "2024-05-07 00:00:00"},
      {"2024-12-31 24:00:00", "2025-01-01 00:00:00"},
      {"2024-05-06 24:30:15", "2024-05-07 00:30:15"},
      {"2024-05-06 10:24:00", "2024-05-06 10:24:00"},  // minutes 24 are no hour 24
      {"2024/5/6 9:05", "2024-05-06 09:05:00"},
      {"no moment", "no moment"},
      // The minutes and seconds as written, whether they make a time or not.
      {"2024-05-06 24:00", "2024-05-07 00:00"},
      {"2024-05-06 24:61:00", "2024-05-07 00:61:00"},
      {"2024/05/06 24:00:00", "2024-05-07 00:00:00"},
      {"2024-13-06 24:00:00", "2024-13-06 24:00:00"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(FormatTime24(text), expected) << text;
}

// Unlike FormatTime24, this always adds seconds and leaves minute 61 unchanged.
TEST(MomentText24, ReadsTheHour24AsTheNextDaysMoment) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024-05-06 24:00:00", "2024-05-07 00:00:00"}, {"2024-05-06 24:00", "2024-05-07 00:00:00"},
      {"2024-05-06 24:30:15", "2024-05-07 00:30:15"}, {"2024-05-06 24:61:00", "2024-05-06 24:61:00"},
      {"2024/5/6 9:05", "2024-05-06 09:05:00"},       {"no moment", "no moment"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(MomentText24(text), expected) << text;
}

TEST(GetModeWindows, PlacesEveryDayWindowOnFiveDaysDayByDay) {
  testing::TestDatabase db;
  db.Insert("模式时段表", {{"时段编号", "01"}, {"开始时间", "22:00:00"}, {"结束时间", "02:00:00"}});
  db.Insert("模式时段表", {{"时段编号", "02"}, {"开始时间", "00:00:00"}, {"结束时间", "24:00:00"}});
  db.Insert("模式时段表", {{"时段编号", "03"}, {"开始时间", "08:00:00"}, {"结束时间", "08:00:00"}});
  const CollectionRef rows =
      QueryRowList(*db.gateway(), Statement{"SELECT 时段编号, 开始时间, 结束时间, 是否次日 FROM 模式时段表", {}});
  CollectionRef windows = Collection::New();
  // This item is gone afterwards: window(1) is the first placed window, so the list is refilled
  // rather than appended to.
  windows->Add(Value("dropped"));
  EXPECT_EQ(GetModeWindows("2024/5/1 15:00", rows, windows), 0);
  // Three rows on five days, 2024-04-29 through 2024-05-03: two days either side of the moment's
  // date.
  ASSERT_EQ(windows->Count(), 15);
  auto window = [&](int i) {
    return windows->Item(i).Item("开始时间").ToText() + "-" + windows->Item(i).Item("结束时间").ToText();
  };
  // An end at or before the start falls on the next day, while an end of 24:00:00 stays on its own
  // day as written.
  EXPECT_EQ(window(1), "2024-04-29 22:00:00-2024-04-30 02:00:00");
  EXPECT_EQ(window(2), "2024-04-29 00:00:00-2024-04-29 24:00:00");
  EXPECT_EQ(window(3), "2024-04-29 08:00:00-2024-04-30 08:00:00");
  // Windows go day by day, and rows keep table order within a day: window 7 is day 3, row 1
  // (2×3+1).
  EXPECT_EQ(window(7), "2024-05-01 22:00:00-2024-05-02 02:00:00");
  EXPECT_EQ(window(15), "2024-05-03 08:00:00-2024-05-04 08:00:00");
  EXPECT_EQ(windows->Item(1).AsCollection()->KeyAt(1), "开始时间");
}

// Touching counts as meeting: a window ending at 10:00:00 or starting at 12:00:00 meets the range,
// but one second short does not.
TEST(WindowMeetsRange, TakesWindowsThatOverlapOrTouchTheRange) {
  struct Case {
    const char* window_start;
    const char* window_end;
    bool meets;
  };
  // The range is 10:00 to 12:00 on one day.
  const Case cases[] = {
      {"2024-05-01 08:00:00", "2024-05-01 13:00:00", true},  {"2024-05-01 10:30:00", "2024-05-01 11:00:00", true},
      {"2024-05-01 08:00:00", "2024-05-01 11:00:00", true},  {"2024-05-01 11:00:00", "2024-05-01 13:00:00", true},
      {"2024-05-01 08:00:00", "2024-05-01 10:00:00", true},  {"2024-05-01 12:00:00", "2024-05-01 14:00:00", true},
      {"2024-05-01 08:00:00", "2024-05-01 09:59:59", false}, {"2024-05-01 12:00:01", "2024-05-01 14:00:00", false},
      {"2024-05-01 11:00:00", "2024-05-01 24:00:00", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowMeetsRange(c.window_start, c.window_end, "2024-05-01 10:00:00", "2024-05-01 12:00:00"), c.meets)
        << c.window_start << " " << c.window_end;
  }
}

}  // namespace
}  // namespace rovenna
