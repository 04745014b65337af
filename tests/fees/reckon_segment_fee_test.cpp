#include "fees/reckon_segment_fee.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::FeeRecordLines;
using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

// 2026-12-14 is a Monday.
class ReckonSegmentFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  // A timed mode of `room_type` valid daily from `valid_from` to `valid_to`.
  void Mode(const std::string& mode, const std::string& room_type, const std::string& valid_from,
            const std::string& valid_to) {
    db_.Insert("模式说明表", {{"模式编号", mode},
                              {"房间类型编号", room_type},
                              {"计算方式", "0"},
                              {"有效开始时间", valid_from},
                              {"有效结束时间", valid_to}});
  }
  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end,
            const std::string& price_type, Value base_price, Row extra = {}) {
    Row row = {{"模式编号", mode},        {"日期", day},
               {"开始时间", start},       {"结束时间", end},
               {"基价类型", price_type},  {"基价", std::move(base_price)}};
    row.insert(row.end(), extra.begin(), extra.end());
    db_.Insert("时段价格表", row);
  }
  void Rounding(const std::string& direction, const std::string& unit) {
    db_.SetParameter("抹零方式", direction);
    db_.SetParameter("抹零位数", unit);
  }

  std::vector<std::string> Price(const std::string& mode, const std::string& start, const std::string& end) {
    CollectionRef result = Collection::New();
    EXPECT_EQ(ReckonSegmentFee(mode, start, end, result), 0);
    return FeeRecordLines(result);
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(ReckonSegmentFeeTest, ASegmentOfADayOrMoreGetsNoRecord) {
  // A 24-hour window from midnight: a stay past midnight is two pieces.
  Mode("A", "T", "00:00:00", "00:00:00");
  Slot("A", "MONDAY", "00:00:00", "24:00:00", "0", 60);
  Slot("A", "TUESDAY", "00:00:00", "24:00:00", "0", 60);

  EXPECT_THAT(Price("A", "2026-12-14 10:00:00", "2026-12-15 09:59:00"),
              ElementsAre("2026-12-14 10:00:00 | 2026-12-15 00:00:00 | A | 840",
                          "2026-12-15 00:00:00 | 2026-12-15 09:59:00 | A | 599"));
  EXPECT_THAT(Price("A", "2026-12-14 10:00:00", "2026-12-15 10:00:00"), IsEmpty());
  EXPECT_THAT(Price("A", "2026-12-14 10:00:00", "2026-12-16 10:00:00"), IsEmpty());
}

TEST_F(ReckonSegmentFeeTest, OnlyAlgorithm103PricesBySlotSplitting) {
  Mode("A", "T", "00:00:00", "24:00:00");
  Slot("A", "MONDAY", "00:00:00", "24:00:00", "0", 60);

  // Slot splitting writes minute-priced records "yyyy/mm/dd hh:mm:ss"; the
  // default path keeps the pieces' "yyyy-mm-dd hh:mm:ss".
  const std::string by_slots = "2026/12/14 10:00:00 | 2026/12/14 12:00:00 | A | 120";
  const std::string by_windows = "2026-12-14 10:00:00 | 2026-12-14 12:00:00 | A | 120";
  struct Case {
    const char* algorithm;  // nullptr: no parameter row
    std::string record;
  };
  const Case cases[] = {{"103", by_slots},      {"0", by_windows},    {"1", by_windows},
                        {"", by_windows},       {"103 ", by_windows}, {"103.0", by_windows},
                        {nullptr, by_windows}};
  for (const Case& c : cases) {
    db_.Execute("DELETE FROM 参数表");
    if (c.algorithm) db_.SetParameter("房费算法", c.algorithm);
    EXPECT_THAT(Price("A", "2026-12-14 10:00:00", "2026-12-14 12:00:00"), ElementsAre(c.record))
        << (c.algorithm ? "'" + std::string(c.algorithm) + "'" : "(none)");
  }
}

TEST_F(ReckonSegmentFeeTest, KeepsTheFirstAlternativeUnlessALaterOneCostsLessThanItsRoundedFee) {
  // Two modes whose windows both cover the stay: two pieces with one tag.
  Mode("A", "T", "10:00:00", "18:00:00");
  Mode("B", "T", "10:00:00", "18:00:00");
  struct Case {
    std::string price_a, price_b;
    std::string direction, unit;  // "" leaves rounding unset
    std::string record;
  };
  const std::string kTimes = "2026-12-14 12:00:00 | 2026-12-14 13:00:00 | ";
  const Case cases[] = {
      {"30", "25", "", "", kTimes + "B | 25"},
      {"25", "25", "", "", kTimes + "A | 25"},  // equal fees keep the first
      {"20", "15", "", "", kTimes + "B | 15"},  // without rounding the fee stays as it is
      {"10.2", "10.5", "Up", "Yuan", kTimes + "B | 11"},  // 10.50 < 11, the first's rounded fee
      {"25.5", "25.2", "Down", "Yuan", kTimes + "A | 25"},
  };
  for (const Case& c : cases) {
    db_.Execute("DELETE FROM 时段价格表");
    db_.Execute("DELETE FROM 参数表");
    Slot("A", "MONDAY", "10:00:00", "18:00:00", "1", c.price_a);
    Slot("B", "MONDAY", "10:00:00", "18:00:00", "1", c.price_b);
    if (!c.unit.empty()) Rounding(c.direction, c.unit);
    CollectionRef result = Collection::New();
    ReckonSegmentFee("A", "2026-12-14 12:00:00", "2026-12-14 13:00:00", result);
    EXPECT_THAT(FeeRecordLines(result), ElementsAre(c.record)) << c.price_a << " / " << c.price_b;
    ASSERT_EQ(result->Count(), 1);
    EXPECT_TRUE(result->Item(1).Item("房费").IsNumber());
  }
}

TEST_F(ReckonSegmentFeeTest, RecordsComeOnePerTagInTagOrderAndATouchingWindowGivesNoFreePiece) {
  // The evening mode is listed first, so its pieces come first.
  Mode("EVE", "T", "18:00:00", "02:00:00");
  Mode("DAY", "T", "08:00:00", "18:00:00");
  Slot("EVE", "MONDAY", "18:00:00", "02:00:00", "0", 180);
  Slot("DAY", "MONDAY", "08:00:00", "18:00:00", "0", 60);

  EXPECT_THAT(Price("DAY", "2026-12-14 17:00:00", "2026-12-14 20:00:00"),
              ElementsAre("2026-12-14 18:00:00 | 2026-12-14 20:00:00 | EVE | 360",
                          "2026-12-14 17:00:00 | 2026-12-14 18:00:00 | DAY | 60"));
  // The day window ends where the stay begins, the evening window begins
  // where the next stay ends: neither gives a zero-length piece that would
  // win its tag for nothing.
  EXPECT_THAT(Price("DAY", "2026-12-14 18:00:00", "2026-12-14 20:00:00"),
              ElementsAre("2026-12-14 18:00:00 | 2026-12-14 20:00:00 | EVE | 360"));
  EXPECT_THAT(Price("EVE", "2026-12-14 16:00:00", "2026-12-14 18:00:00"),
              ElementsAre("2026-12-14 16:00:00 | 2026-12-14 18:00:00 | DAY | 120"));
}

TEST_F(ReckonSegmentFeeTest, AFlatPriceComesFromTheDatedRowElseTheWeekdayRowElseAnyRow) {
  Mode("F", "T", "00:00:00", "24:00:00");
  struct SlotRow {
    std::string day, start, end, price;
  };
  struct Case {
    std::vector<SlotRow> slots;
    std::string end;
    std::string fee;
  };
  // No time of day filters the flat price: the dated row's slot lies outside
  // the stay.
  const std::vector<SlotRow> dated_and_weekdays = {{"2026-12-14", "20:00:00", "22:00:00", "50"},
                                                {"MONDAY", "10:00:00", "18:00:00", "40"},
                                                {"TUESDAY", "10:00:00", "18:00:00", "30"}};
  const std::vector<SlotRow> weekdays = {{"MONDAY", "10:00:00", "18:00:00", "40"},
                                      {"TUESDAY", "10:00:00", "18:00:00", "30"}};
  const std::vector<SlotRow> other_days = {{"2026-12-15", "10:00:00", "18:00:00", "55"},
                                        {"TUESDAY", "10:00:00", "18:00:00", "30"}};
  const Case cases[] = {
      {dated_and_weekdays, "2026-12-14 13:00:00", "50"},
      {weekdays, "2026-12-14 13:00:00", "40"},
      {other_days, "2026-12-14 13:00:00", "55"},
      {weekdays, "2026-12-14 12:00:00", "40"},  // a zero-length stay pays the full price
  };
  for (const Case& c : cases) {
    db_.Execute("DELETE FROM 时段价格表");
    for (const SlotRow& slot : c.slots) Slot("F", slot.day, slot.start, slot.end, "1", slot.price);
    EXPECT_THAT(Price("F", "2026-12-14 12:00:00", c.end),
                ElementsAre("2026-12-14 12:00:00 | " + c.end + " | F | " + c.fee))
        << c.slots.front().day << " " << c.end;
  }
}

TEST_F(ReckonSegmentFeeTest, AMinutePricedPieceToMidnightIsPricedToTheNextDayAndKeepsItsEnd) {
  Mode("N", "T", "18:00:00", "24:00:00");
  Slot("N", "MONDAY", "18:00:00", "24:00:00", "0", 120);

  EXPECT_THAT(Price("N", "2026-12-14 23:00:00", "2026-12-15 01:00:00"),
              ElementsAre("2026-12-14 23:00:00 | 2026-12-14 24:00:00 | N | 120"));
}

TEST_F(ReckonSegmentFeeTest, AModeSellingItsTimeInBlocksPricesTheWholeSegmentAsOnePiece) {
  // Block mode: 70 an hour, blocks of 120 minutes for 100; the break-even is
  // 86 minutes. Its own window and a timed mode's window cover only part of
  // the stay.
  Mode("Q", "T", "10:00:00", "12:00:00");
  Mode("Z", "T", "00:00:00", "24:00:00");
  Slot("Q", "MONDAY", "10:00:00", "12:00:00", "9", 70, {{"最低消费金额", 100}, {"最低消费时间", 120}});
  Slot("Z", "MONDAY", "00:00:00", "24:00:00", "0", 1);
  Rounding("Down", "Yuan");

  // 275 minutes: two blocks and 35 minutes at 70 an hour, 240.83, rounded down.
  EXPECT_THAT(Price("Q", "2026/12/14 09:00", "2026-12-14 13:35:00"),
              ElementsAre("2026-12-14 09:00:00 | 2026-12-14 13:35:00 | Q | 240"));
}

TEST_F(ReckonSegmentFeeTest, APieceThatCannotBePricedFailsTheCallAndAppendsNothing) {
  // The stay gives OK's piece (first tag) before X's piece (second tag), so
  // the failure comes after a tag that could be recorded.
  Mode("OK", "T", "10:00:00", "18:00:00");
  Mode("X", "T", "18:00:00", "24:00:00");
  struct Case {
    const char* what;
    std::string price_type;  // "" leaves X without slot rows
    Value base_price;
  };
  const Case cases[] = {
      {"price type 2", "2", Value(100)},
      {"price type 3", "3", Value(100)},
      {"no slot row", "", Value(100)},
      {"flat price without 基价", "1", Value()},
  };
  for (const Case& c : cases) {
    db_.Execute("DELETE FROM 时段价格表");
    Slot("OK", "MONDAY", "10:00:00", "18:00:00", "0", 60);
    if (!c.price_type.empty()) {
      Slot("X", "MONDAY", "18:00:00", "24:00:00", c.price_type, c.base_price);
      if (c.base_price.IsEmpty()) db_.Execute("UPDATE 时段价格表 SET 基价 = NULL WHERE 模式编号 = 'X'");
    }
    CollectionRef result = Collection::New();
    result->Add(Value("kept"));
    try {
      ReckonSegmentFee("OK", "2026-12-14 17:00:00", "2026-12-14 19:00:00", result);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const CallError& error) {
      EXPECT_EQ(error.number(), kErrInvalidCall) << c.what;
    }
    ASSERT_EQ(result->Count(), 1) << c.what;
    EXPECT_EQ(result->Item(1).ToText(), "kept");
  }
}

TEST_F(ReckonSegmentFeeTest, UnreadableTimesFailAndMissingInputsGiveNoRecord) {
  Mode("A", "T", "00:00:00", "24:00:00");
  Slot("A", "MONDAY", "00:00:00", "24:00:00", "0", 60);

  for (const std::string& start : {std::string(), std::string("soon"), std::string("2026-12-14 24:00:00")}) {
    CollectionRef result = Collection::New();
    EXPECT_THROW(ReckonSegmentFee("A", start, "2026-12-14 12:00:00", result), CallError) << start;
    EXPECT_EQ(result->Count(), 0);
  }

  CollectionRef unset;
  EXPECT_EQ(ReckonSegmentFee("A", "soon", "later", unset), 0);
  EXPECT_EQ(unset, nullptr);

  // An empty mode code finds no room type's modes: no record. Slot splitting
  // finds no slot of it holding the start, and refuses the segment.
  EXPECT_THAT(Price("", "2026-12-14 10:00:00", "2026-12-14 12:00:00"), IsEmpty());
  db_.SetParameter("房费算法", "103");
  CollectionRef result = Collection::New();
  try {
    ReckonSegmentFee("", "2026-12-14 10:00:00", "2026-12-14 12:00:00", result);
    ADD_FAILURE() << "an empty mode code was priced under 103";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrInvalidCall);
    EXPECT_EQ(error.description(),
              "Invalid procedure call or argument: no time slot of \"模式编号\" = \"\" holds 2026-12-14 10:00:00");
  }
  EXPECT_EQ(result->Count(), 0);
}

TEST_F(ReckonSegmentFeeTest, AppendsAfterWhatTheListHoldsInRecordKeyOrder) {
  Mode("A", "T", "00:00:00", "24:00:00");
  Slot("A", "MONDAY", "00:00:00", "24:00:00", "0", 60);

  CollectionRef result = Collection::New();
  result->Add(Value("earlier"));
  ReckonSegmentFee("A", "2026-12-14 10:00:00", "2026-12-14 10:30:00", result);
  ASSERT_EQ(result->Count(), 2);
  EXPECT_EQ(result->Item(1).ToText(), "earlier");
  const CollectionRef record = result->Item(2).AsCollection();
  ASSERT_EQ(record->Count(), 4);
  EXPECT_EQ(record->KeyAt(1), "开始时间");
  EXPECT_EQ(record->KeyAt(2), "结束时间");
  EXPECT_EQ(record->KeyAt(3), "模式编号");
  EXPECT_EQ(record->KeyAt(4), "房费");
  EXPECT_EQ(record->Item("房费").number(), 30);
}

}  // namespace
}  // namespace rovenna
