#include "fees/reckon_auto_mode_fee.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fees/reckon_segment_fee.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::FeeRecordLines;
using testing::LanguageScope;
using testing::TestDatabase;

struct SlotRow {
  std::string day, start, end, price_type;
  double base_price;
};

// 2026-12-14 is a Monday. Room type "R" has the package mode P (a slot of
// type "1" from 18:00 to midnight, 300 for its package) and the default mode
// X; both are valid all day and may be used in room "R01".
class ReckonAutoModeFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  void Mode(const std::string& mode, const std::string& is_default, bool mapped = true) {
    db_.Insert("模式说明表", {{"模式编号", mode},
                              {"房间类型编号", "R"},
                              {"有效开始时间", "00:00:00"},
                              {"有效结束时间", "24:00:00"},
                              {"是否默认使用", is_default}});
    if (mapped) db_.Insert("模式对应表", {{"模式编号", mode}, {"房间编号", "R01"}});
  }
  void Slot(const std::string& mode, const SlotRow& slot, Value package_minutes = Value(0)) {
    db_.Insert("时段价格表", {{"模式编号", mode},
                              {"日期", slot.day},
                              {"开始时间", slot.start},
                              {"结束时间", slot.end},
                              {"基价类型", slot.price_type},
                              {"基价", slot.base_price},
                              {"最低消费时间", std::move(package_minutes)}});
  }
  void Package(Value minutes) { Slot("P", {"MONDAY", "18:00:00", "24:00:00", "1", 300}, std::move(minutes)); }

  // Runs the call on a list that already holds one item and gives what was
  // appended after it.
  std::vector<std::string> Price(const std::string& mode, const std::string& start, const std::string& end) {
    CollectionRef result = Collection::New();
    result->Add(Value("kept"));
    EXPECT_EQ(ReckonAutoModeFee(mode, start, end, result), 0);
    EXPECT_EQ(result->Item(1).ToText(), "kept");
    result->Remove(1);
    return FeeRecordLines(result);
  }
  // Expects the call to fail with error `number` and nothing appended.
  void ExpectFails(int32_t number, const std::string& mode, const std::string& start, const std::string& end) {
    CollectionRef result = Collection::New();
    result->Add(Value("kept"));
    try {
      ReckonAutoModeFee(mode, start, end, result);
      ADD_FAILURE() << start << " to " << end << " did not fail";
    } catch (const CallError& error) {
      EXPECT_EQ(error.number(), number) << start << " to " << end << ": " << error.description();
    }
    EXPECT_EQ(result->Count(), 1);
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(ReckonAutoModeFeeTest, AMinutePricedStartWalksTheModesOwnSlots) {
  Slot("A", {"MONDAY", "10:00:00", "18:00:00", "0", 60});
  Slot("A", {"MONDAY", "18:00:00", "24:00:00", "0", 90});
  Slot("A", {"TUESDAY", "00:00:00", "10:00:00", "0", 30});
  struct Case {
    std::string start, end;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"2026-12-14 17:00:00", "2026-12-14 19:00:00",
       {"2026/12/14 17:00:00 | 2026/12/14 18:00:00 | A | 60", "2026/12/14 18:00:00 | 2026/12/14 19:00:00 | A | 90"}},
      // Ending in the minute after a slot's end: the last piece ends at the
      // segment's end.
      {"2026-12-14 17:00:00", "2026-12-14 18:00:30", {"2026/12/14 17:00:00 | 2026/12/14 18:00:30 | A | 60"}},
      // Past midnight: the slot to 24:00:00 ends at the next day's 00:00:00.
      {"2026-12-14 23:00:00", "2026-12-15 01:00:00",
       {"2026/12/14 23:00:00 | 2026/12/15 00:00:00 | A | 90", "2026/12/15 00:00:00 | 2026/12/15 01:00:00 | A | 30"}},
      // Dashes or slashes, the start decides the slot.
      {"2026/12/14 12:00", "2026/12/14 12:30", {"2026/12/14 12:00:00 | 2026/12/14 12:30:00 | A | 30"}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Price("A", c.start, c.end), ElementsAreArray(c.records)) << c.start;
  }
}

TEST_F(ReckonAutoModeFeeTest, APackageIsChargedWholeAndTheRestGoesOnInTheDefaultMode) {
  struct Case {
    const char* what;
    double package_minutes;
    std::vector<SlotRow> default_slots;
    std::string start, end;
    std::vector<std::string> records;
  };
  const std::vector<SlotRow> evening = {{"MONDAY", "18:00:00", "24:00:00", "0", 120}};
  const Case cases[] = {
      {"longer than the package", 120, evening, "2026-12-14 20:00:00", "2026-12-14 23:00:00",
       {"2026-12-14 20:00:00 | 2026-12-14 22:00:00 | P | '300'",
        "2026/12/14 22:00:00 | 2026/12/14 23:00:00 | X | 120"}},
      {"shorter than the package", 120, evening, "2026-12-14 20:00:00", "2026-12-14 21:30:00",
       {"2026-12-14 20:00:00 | 2026-12-14 22:00:00 | P | '300'"}},
      {"exactly the package", 120, evening, "2026-12-14 20:00:00", "2026-12-14 22:00:00",
       {"2026-12-14 20:00:00 | 2026-12-14 22:00:00 | P | '300'"}},
      {"a package of 0 minutes", 0, evening, "2026-12-14 20:00:00", "2026-12-14 21:00:00",
       {"2026-12-14 20:00:00 | 2026-12-14 20:00:00 | P | '300'",
        "2026/12/14 20:00:00 | 2026/12/14 21:00:00 | X | 120"}},
      {"a flat default slot costs its whole price", 60,
       {{"MONDAY", "18:00:00", "22:00:00", "1", 200}, {"MONDAY", "22:00:00", "24:00:00", "0", 120}},
       "2026-12-14 20:00:00", "2026-12-14 23:00:00",
       {"2026-12-14 20:00:00 | 2026-12-14 21:00:00 | P | '300'",
        "2026-12-14 21:00:00 | 2026-12-14 22:00:00 | X | '200'",
        "2026/12/14 22:00:00 | 2026/12/14 23:00:00 | X | 120"}},
      {"a default slot of another type gives no record", 60,
       {{"MONDAY", "18:00:00", "22:00:00", "2", 200}, {"MONDAY", "22:00:00", "24:00:00", "0", 120}},
       "2026-12-14 20:00:00", "2026-12-14 23:00:00",
       {"2026-12-14 20:00:00 | 2026-12-14 21:00:00 | P | '300'",
        "2026/12/14 22:00:00 | 2026/12/14 23:00:00 | X | 120"}},
      {"past midnight", 60,
       {{"MONDAY", "18:00:00", "24:00:00", "0", 120}, {"TUESDAY", "00:00:00", "06:00:00", "0", 60}},
       "2026-12-14 22:00:00", "2026-12-15 01:00:00",
       {"2026-12-14 22:00:00 | 2026-12-14 23:00:00 | P | '300'",
        "2026/12/14 23:00:00 | 2026/12/15 00:00:00 | X | 120",
        "2026/12/15 00:00:00 | 2026/12/15 01:00:00 | X | 60"}},
      {"ending in the minute after a slot's end, at that end", 60,
       {{"MONDAY", "18:00:00", "22:00:00", "0", 120}, {"MONDAY", "22:00:00", "24:00:00", "0", 60}},
       "2026-12-14 20:00:00", "2026-12-14 22:00:30",
       {"2026-12-14 20:00:00 | 2026-12-14 21:00:00 | P | '300'",
        "2026/12/14 21:00:00 | 2026/12/14 22:00:00 | X | 120"}},
  };
  for (const Case& c : cases) {
    db_.Execute("DELETE FROM 模式说明表");
    db_.Execute("DELETE FROM 模式对应表");
    db_.Execute("DELETE FROM 时段价格表");
    Mode("P", "0");
    Mode("X", "1");
    Package(c.package_minutes);
    for (const SlotRow& slot : c.default_slots) Slot("X", slot);
    EXPECT_THAT(Price("P", c.start, c.end), ElementsAreArray(c.records)) << c.what;
  }
}

TEST_F(ReckonAutoModeFeeTest, TheDefaultModeIsTheFirstListedModeMarkedDefault) {
  Mode("P", "0");
  Mode("Y", "0");
  Mode("X", "1");
  Package(60);
  Slot("Y", {"MONDAY", "18:00:00", "24:00:00", "0", 999});
  Slot("X", {"MONDAY", "18:00:00", "24:00:00", "0", 120});

  EXPECT_THAT(Price("P", "2026-12-14 20:00:00", "2026-12-14 21:30:00"),
              ElementsAre("2026-12-14 20:00:00 | 2026-12-14 21:00:00 | P | '300'",
                          "2026/12/14 21:00:00 | 2026/12/14 21:30:00 | X | 60"));
}

TEST_F(ReckonAutoModeFeeTest, AnotherStartingTypeOrNoModeInForceGivesNoRecord) {
  Mode("P", "0", /*mapped=*/false);
  Mode("X", "1", /*mapped=*/false);
  Package(60);
  Slot("X", {"MONDAY", "18:00:00", "24:00:00", "0", 120});
  Slot("B", {"MONDAY", "18:00:00", "24:00:00", "9", 100});
  Slot("D", {"MONDAY", "18:00:00", "24:00:00", "2", 100});

  EXPECT_THAT(Price("B", "2026-12-14 20:00:00", "2026-12-14 22:00:00"), IsEmpty());
  EXPECT_THAT(Price("D", "2026-12-14 20:00:00", "2026-12-14 22:00:00"), IsEmpty());
  // No mode of the room type is in force at the package's end (none is
  // mapped to a room): not even the package is charged.
  EXPECT_THAT(Price("P", "2026-12-14 20:00:00", "2026-12-14 23:00:00"), IsEmpty());
  // A stay within the package needs no default mode.
  EXPECT_THAT(Price("P", "2026-12-14 20:00:00", "2026-12-14 20:30:00"),
              ElementsAre("2026-12-14 20:00:00 | 2026-12-14 21:00:00 | P | '300'"));
}

// Mode A sells Monday's evening at 90 an hour and Tuesday's at 120, each in
// one slot from 18:00 to 02:00, and Tuesday's afternoon at 60. The slot of a
// moment is the one the minute fee's slot look-up finds: after midnight the
// moment's own weekday row, placed from the evening before.
TEST_F(ReckonAutoModeFeeTest, ASlotPastMidnightHoldsItsTimesOnBothSidesOfMidnight) {
  Slot("A", {"MONDAY", "18:00:00", "02:00:00", "0", 90});
  Slot("A", {"TUESDAY", "18:00:00", "02:00:00", "0", 120});
  Slot("A", {"TUESDAY", "10:00:00", "18:00:00", "0", 60});
  struct Case {
    std::string start, end;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"2026-12-14 20:00:00", "2026-12-14 22:00:00", {"2026/12/14 20:00:00 | 2026/12/14 22:00:00 | A | 180"}},
      // Monday's slot runs on to Tuesday 02:00: one piece at Monday's price.
      {"2026-12-14 23:00:00", "2026-12-15 01:00:00", {"2026/12/14 23:00:00 | 2026/12/15 01:00:00 | A | 180"}},
      // Tuesday's row, placed from Monday 18:00, holds Tuesday 00:30.
      {"2026-12-15 00:30:00", "2026-12-15 01:30:00", {"2026/12/15 00:30:00 | 2026/12/15 01:30:00 | A | 120"}},
      // From Tuesday's afternoon into its evening.
      {"2026-12-15 17:00:00", "2026-12-15 19:00:00",
       {"2026/12/15 17:00:00 | 2026/12/15 18:00:00 | A | 60", "2026/12/15 18:00:00 | 2026/12/15 19:00:00 | A | 120"}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Price("A", c.start, c.end), ElementsAreArray(c.records)) << c.start;
  }
}

TEST_F(ReckonAutoModeFeeTest, APackageAndItsContinuationArePricedPastMidnight) {
  Mode("P", "0");
  Mode("X", "1");
  // The package slot runs from 18:00 to 02:00 on every day here.
  Slot("P", {"MONDAY", "18:00:00", "02:00:00", "1", 300}, Value(60));
  Slot("P", {"TUESDAY", "18:00:00", "02:00:00", "1", 300}, Value(60));
  Slot("X", {"MONDAY", "18:00:00", "02:00:00", "0", 120});
  Slot("X", {"TUESDAY", "18:00:00", "02:00:00", "0", 120});

  // Started after midnight: the package of Tuesday's slot.
  EXPECT_THAT(Price("P", "2026-12-15 00:30:00", "2026-12-15 01:00:00"),
              ElementsAre("2026-12-15 00:30:00 | 2026-12-15 01:30:00 | P | '300'"));
  // The rest after the package, past midnight, in X's slot across midnight.
  EXPECT_THAT(Price("P", "2026-12-14 23:30:00", "2026-12-15 01:00:00"),
              ElementsAre("2026-12-14 23:30:00 | 2026-12-15 00:30:00 | P | '300'",
                          "2026/12/15 00:30:00 | 2026/12/15 01:00:00 | X | 60"));
}

// A moment of the segment that no slot of its mode holds would go unpriced:
// the call fails naming the mode and the moment, with nothing appended.
TEST_F(ReckonAutoModeFeeTest, AMomentNoSlotHoldsFailsNamingTheModeAndTheMoment) {
  Mode("P", "0");
  Mode("X", "1");
  Package(60);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, SlotRow>> slots;
    std::string mode, start, end, unheld;
    std::string unheld_mode = "";  // "": `mode`
  };
  const Case cases[] = {
      {"no slot holds the start", {}, "P", "2026-12-14 17:00:00", "2026-12-14 19:00:00", "2026-12-14 17:00:00"},
      {"a mode without rows", {}, "none", "2026-12-14 20:00:00", "2026-12-14 22:00:00", "2026-12-14 20:00:00"},
      // The look-up falls back to the day's first row, 20:00 to midnight,
      // which ends after the probe but does not hold it: 18:00 to 20:00 would
      // go free.
      {"the own mode's walk between two slots",
       {{"A", {"MONDAY", "20:00:00", "24:00:00", "0", 60}}, {"A", {"MONDAY", "10:00:00", "18:00:00", "0", 60}}},
       "A", "2026-12-14 17:00:00", "2026-12-14 21:00:00", "2026-12-14 18:01:00"},
      {"the continuation between two slots",
       {{"X", {"MONDAY", "23:00:00", "24:00:00", "0", 120}}, {"X", {"MONDAY", "18:00:00", "22:00:00", "0", 120}}},
       "P", "2026-12-14 20:00:00", "2026-12-14 23:30:00", "2026-12-14 22:01:00", "X"},
  };
  for (const Case& c : cases) {
    db_.Execute("DELETE FROM 时段价格表 WHERE 模式编号 <> 'P'");
    for (const auto& [mode, slot] : c.slots) Slot(mode, slot);
    CollectionRef result = Collection::New();
    EXPECT_EQ(testing::ErrorTextOf([&] { ReckonAutoModeFee(c.mode, c.start, c.end, result); }),
              "5: Invalid procedure call or argument: no time slot of \"模式编号\" = \"" +
                  (c.unheld_mode.empty() ? c.mode : c.unheld_mode) + "\" holds " + c.unheld)
        << c.what;
    EXPECT_EQ(result->Count(), 0) << c.what;
  }
}

TEST_F(ReckonAutoModeFeeTest, AStartingSlotWithoutAPackageLengthFails) {
  Slot("A", {"MONDAY", "10:00:00", "18:00:00", "0", 60}, Value("abc"));
  Slot("B", {"MONDAY", "10:00:00", "18:00:00", "1", 60});
  db_.Execute("UPDATE 时段价格表 SET 最低消费时间 = NULL WHERE 模式编号 = 'B'");

  ExpectFails(kErrTypeMismatch, "A", "2026-12-14 12:00:00", "2026-12-14 13:00:00");  // whatever the type
  ExpectFails(kErrTypeMismatch, "B", "2026-12-14 12:00:00", "2026-12-14 13:00:00");
}

TEST_F(ReckonAutoModeFeeTest, ModesInForceWithoutADefaultModeFailTheCall) {
  Mode("P", "0");
  Mode("X", "0");
  Package(60);
  Slot("X", {"MONDAY", "18:00:00", "24:00:00", "0", 120});

  ExpectFails(kErrInvalidCall, "P", "2026-12-14 20:00:00", "2026-12-14 23:00:00");
}

// Each of these slot tables would keep a walk probing the same moment for
// ever: the probe after the last slot found is held by no slot, and the slot
// look-up answers with a window that ends before it.
TEST_F(ReckonAutoModeFeeTest, AWalkThatCannotMoveOnFailsInsteadOfLooping) {
  Mode("P", "0");
  Mode("X", "1");
  Package(60);

  // The continuation reaches Tuesday, for which X has no row at all: the look-up
  // leaves the last window (ending at Monday's midnight) as it was.
  Slot("X", {"MONDAY", "18:00:00", "24:00:00", "0", 120});
  ExpectFails(kErrInvalidCall, "P", "2026-12-14 22:00:00", "2026-12-15 01:00:00");

  // X's only slot ends at 22:00: from 22:01 the look-up falls back to that
  // slot, which ends before the probe.
  db_.Execute("DELETE FROM 时段价格表 WHERE 模式编号 = 'X'");
  Slot("X", {"MONDAY", "18:00:00", "22:00:00", "0", 120});
  ExpectFails(kErrInvalidCall, "P", "2026-12-14 20:00:00", "2026-12-14 23:00:00");

  // The same in the walk of a minute-priced mode's own slots.
  Slot("A", {"MONDAY", "10:00:00", "18:00:00", "0", 60});
  ExpectFails(kErrInvalidCall, "A", "2026-12-14 17:00:00", "2026-12-14 19:00:00");
  Slot("C", {"MONDAY", "20:00:00", "24:00:00", "0", 60});
  ExpectFails(kErrInvalidCall, "C", "2026-12-14 23:00:00", "2026-12-15 00:30:00");
}

TEST_F(ReckonAutoModeFeeTest, MinutePricingStopsAtAPieceOfADayOrMore) {
  Slot("A", {"MONDAY", "00:00:00", "24:00:00", "0", 60});
  Slot("A", {"TUESDAY", "00:00:00", "24:00:00", "0", 60});

  EXPECT_THAT(Price("A", "2026-12-14 12:00:00", "2026-12-16 00:00:00"),
              ElementsAre("2026/12/14 12:00:00 | 2026/12/15 00:00:00 | A | 720"));
}

TEST_F(ReckonAutoModeFeeTest, UnreadableTimesFailAndAnUnsetListDoesNothing) {
  Slot("A", {"MONDAY", "10:00:00", "18:00:00", "0", 60});
  ExpectFails(kErrTypeMismatch, "A", "", "2026-12-14 13:00:00");
  ExpectFails(kErrTypeMismatch, "A", "2026-12-14 12:00:00", "later");

  CollectionRef unset;
  EXPECT_EQ(ReckonAutoModeFee("A", "2026-12-14 12:00:00", "2026-12-14 13:00:00", unset), 0);
  EXPECT_EQ(unset, nullptr);
}

TEST_F(ReckonAutoModeFeeTest, TheSegmentEngineHandsAlgorithm103Over) {
  Mode("P", "0");
  Mode("X", "1");
  Package(120);
  Slot("X", {"MONDAY", "18:00:00", "24:00:00", "0", 120});
  db_.SetParameter("房费算法", "103");
  // Rounding does not apply on this road.
  db_.SetParameter("抹零方式", "Down");
  db_.SetParameter("抹零位数", "TenYuan");

  CollectionRef result = Collection::New();
  ReckonSegmentFee("P", "2026-12-14 20:00:00", "2026-12-14 22:31:00", result);
  EXPECT_THAT(FeeRecordLines(result), ElementsAre("2026-12-14 20:00:00 | 2026-12-14 22:00:00 | P | '300'",
                                                  "2026/12/14 22:00:00 | 2026/12/14 22:31:00 | X | 62"));
}

}  // namespace
}  // namespace rovenna
