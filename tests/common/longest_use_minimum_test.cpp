/*
 * Checks that LongestUseMinimum returns the minimum of the stay used longest, under a clock fixed
 * by testing::FixedClock. Stays come in two kinds: movements, where an empty end marks an occupied
 * room, and segments, where an end equal to the start marks a running one. An ongoing stay of
 * either kind counts up to the clock. One table of cases runs through a single loop, with the
 * column pair chosen by kind. A second test checks that any moment that does not read fails the
 * whole call, with a text naming the column, the text and the visit.
 */
#include "common/longest_use_minimum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace rovenna {
namespace {

// Column names for movements; the failure text quotes them, as "进房时间" in the second test shows.
constexpr StayColumns kMovementColumns{"进房时间", "出房时间"};
// Column names for segments; "结束时间" shows up in the "V2" failure text.
constexpr StayColumns kSegmentColumns{"开始时间", "结束时间"};

// A stay of `minimum` from `start` to `end`, neither a null.
StoredStay Stay(const char* minimum, const char* start, const char* end) { return {minimum, start, end}; }

// The clock stands at 2026-12-14 20:00:00 in every case.
TEST(LongestUseMinimumTest, TheStayUsedLongestWhateverFormItsMomentsAreStoredIn) {
  // Pins now at 20:00, so an ongoing stay from 16:30 counts 210 minutes and beats a left stay of
  // 10:00 to 13:20, which counts 200.
  testing::FixedClock clock("2026-12-14 20:00:00");
  // The name is printed on failure, ongoing picks the stay kind, and minimum is the expected
  // result, "" when no stay takes part.
  struct Case {
    const char* name;
    OngoingStay ongoing;
    std::vector<StoredStay> stays;
    std::string minimum;
  };
  // A movement is ongoing when its end is empty.
  const OngoingStay kMovements = OngoingStay::kEmptyEnd;
  // A segment is ongoing when its end equals its start.
  const OngoingStay kSegments = OngoingStay::kEndAtStart;
  // Worked numbers: 10:00:59 to 11:01:00 counts 61 because two minute boundaries are crossed,
  // while 12:00:00 to 13:00:59 counts 60. An end of 24:30 on 12-13 counts 390 from 18:00, beating
  // 380 for 13:40 to the clock. Ties go to the numerically smaller minimum, so "99.5" beats
  // "1000". Stays without a use time rank after every stay with one. A null moment drops the stay
  // entirely, while an empty text does not.
  const std::vector<Case> cases = {
      {"no stay", kMovements, {}, ""},
      {"the longer of two left rooms", kMovements,
       {Stay("300", "2026-12-14 10:00:00", "2026-12-14 11:30:00"),
        Stay("500", "2026-12-14 12:00:00", "2026-12-14 14:00:00")},
       "500"},
      {"an occupied room counts up to the clock (210 minutes)", kMovements,
       {Stay("300", "2026-12-14 10:00:00", "2026-12-14 13:20:00"), Stay("400", "2026-12-14 16:30:00", "")},
       "400"},
      {"a running segment counts up to the clock (210 minutes)", kSegments,
       {Stay("300", "2026-12-14 10:00:00", "2026-12-14 13:20:00"),
        Stay("400", "2026-12-14 16:30:00", "2026-12-14 16:30:00")},
       "400"},
      {"a room used four days beside an occupied one", kMovements,
       {Stay("400", "2026-12-14 16:30:00", ""), Stay("900", "2026-12-10 10:00:00", "2026-12-14 16:30:00")},
       "900"},
      {"minute boundaries crossed: 10:00:59 to 11:01:00 is 61", kMovements,
       {Stay("300", "2026-12-14 10:00:59", "2026-12-14 11:01:00"),
        Stay("200", "2026-12-14 12:00:00", "2026-12-14 13:00:59")},
       "300"},
      {"a one-digit hour", kMovements,
       {Stay("400", "2026-12-14 16:30:00", ""), Stay("900", "2026-12-14 8:00:00", "2026-12-14 16:00:00")}, "900"},
      {"slashes", kSegments,
       {Stay("400", "2026-12-14 16:30:00", "2026-12-14 16:30:00"),
        Stay("900", "2026/12/14 10:00:00", "2026/12/14 16:00:00")},
       "900"},
      {"blanks around", kMovements,
       {Stay("400", "2026-12-14 16:30:00", ""), Stay("900", " 2026-12-14 10:00:00", "2026-12-14 16:00:00 ")},
       "900"},
      {"an end at hour 24 is the end of its day (360 minutes)", kMovements,
       {Stay("400", "2026-12-14 16:30:00", ""), Stay("900", "2026-12-13 18:00:00", "2026-12-13 24:00:00")}, "900"},
      {"an end half an hour past hour 24 (390 minutes)", kSegments,
       {Stay("400", "2026-12-14 13:40:00", "2026-12-14 13:40:00"),
        Stay("900", "2026-12-13 18:00:00", "2026-12-13 24:30:00")},
       "900"},
      {"equally long: the smaller minimum, in either order", kMovements,
       {Stay("500", "2026-12-14 10:00:00", "2026-12-14 11:00:00"),
        Stay("300", "2026-12-14 12:00:00", "2026-12-14 13:00:00"),
        Stay("700", "2026-12-14 14:00:00", "2026-12-14 15:00:00")},
       "300"},
      {"equally long, the smaller minimum first", kSegments,
       {Stay("300", "2026-12-14 12:00:00", "2026-12-14 13:00:00"),
        Stay("500", "2026-12-14 10:00:00", "2026-12-14 11:00:00")},
       "300"},
      {"minimums compared as numbers", kSegments,
       {Stay("1000", "2026-12-14 12:00:00", "2026-12-14 13:00:00"),
        Stay("99.5", "2026-12-14 10:00:00", "2026-12-14 11:00:00")},
       "99.5"},
      {"a segment whose end alone is empty has no use time: after every one with one", kSegments,
       {Stay("100", "2026-12-14 19:00:00", ""), Stay("600", "2026-12-14 18:00:00", "2026-12-14 18:30:00")}, "600"},
      {"a movement without 进房时间 has no use time", kMovements,
       {Stay("100", "", ""), Stay("600", "2026-12-14 18:00:00", "2026-12-14 18:30:00")}, "600"},
      {"none with a use time: the smaller minimum", kSegments,
       {Stay("600", "", "2026-12-14 18:30:00"), Stay("100", "2026-12-14 19:00:00", "")}, "100"},
      {"a segment with both moments empty runs, without a use time", kSegments, {Stay("100", "", "")}, "100"},
      {"a left room whose moments are one moment takes no part", kMovements,
       {Stay("100", "2026-12-14 8:00:00", "2026-12-14 08:00:00")}, ""},
      {"a segment whose moments are one moment runs", kSegments,
       {Stay("100", "2026-12-14 8:00:00", "2026-12-14 08:00:00"),
        Stay("600", "2026-12-14 09:00:00", "2026-12-14 10:00:00")},
       "100"},
      {"a null 出房时间 takes no part", kMovements,
       {{"100", "2026-12-14 08:00:00", "", false, true}, Stay("600", "2026-12-14 09:00:00", "2026-12-14 10:00:00")},
       "600"},
      {"a null 进房时间 takes no part in a left room", kMovements,
       {{"100", "", "2026-12-14 18:00:00", true, false}}, ""},
      {"a null 进房时间 of an occupied room: occupied without a use time", kMovements,
       {{"100", "", "", true, false}}, "100"},
      {"a segment with a null moment takes no part", kSegments,
       {{"100", "", "", true, false}, {"200", "2026-12-14 08:00:00", "", false, true}}, ""},
  };
  for (const Case& c : cases) {
    // Only the two kinds appear in the table, so the kind alone decides the columns.
    const StayColumns columns = c.ongoing == kMovements ? kMovementColumns : kSegmentColumns;
    // "P1" is the visit that failure texts name under "批次号".
    EXPECT_EQ(LongestUseMinimum(c.stays, c.ongoing, columns, "P1"), c.minimum) << c.name;
  }
}

// Every moment must read, a stay's that takes no part too; the failure names
// the column, the text and the visit.
TEST(LongestUseMinimumTest, AMomentThatDoesNotReadFailsTheCall) {
  // The same fixed clock as above, so ongoing stays count to a known moment here too.
  testing::FixedClock clock("2026-12-14 20:00:00");
  // The second stay has a null end, which would normally keep it out, yet its unreadable start
  // "abc" still fails the call.
  EXPECT_EQ(testing::ErrorTextOf([] {
              LongestUseMinimum({Stay("100", "2026-12-14 08:00:00", "2026-12-14 09:00:00"),
                                 {"200", "abc", "", false, true}},
                                OngoingStay::kEmptyEnd, kMovementColumns, "P1");
            }),
            "13: Type mismatch: column \"进房时间\" = \"abc\" in \"批次号\" = \"P1\" is not a moment");
  // Hour 24, and even 24:30, read as moments, but hour 25 does not.
  EXPECT_EQ(testing::ErrorTextOf([] {
              LongestUseMinimum({Stay("100", "2026-12-14 18:00:00", "2026-12-14 25:00:00")}, OngoingStay::kEndAtStart,
                                kSegmentColumns, "V2");
            }),
            "13: Type mismatch: column \"结束时间\" = \"2026-12-14 25:00:00\" in \"批次号\" = \"V2\" is not a moment");
}

}  // namespace
}  // namespace rovenna
