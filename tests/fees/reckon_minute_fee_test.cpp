#include "fees/reckon_minute_fee.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/record_view.h"
#include "common/run_mode_record.h"
#include "common/thread_state.h"
#include "fees/get_mode_settings.h"
#include "fees/get_slot_price.h"
#include "modes/find_run_modes.h"
#include "platform/call_scope.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::Row;
using testing::TestDatabase;

const std::vector<std::string> kWeekdays = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                            "FRIDAY", "SATURDAY", "SUNDAY"};

// 2024-05-01 is a Wednesday.
class ReckonMinuteFeeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }
  void TearDown() override { CurrentThread().member_pricing_flag.clear(); }

  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end,
            double base_price, Row extra = {}) {
    Row row = {{"模式编号", mode}, {"日期", day}, {"开始时间", start}, {"结束时间", end}, {"基价", base_price}};
    row.insert(row.end(), extra.begin(), extra.end());
    db_.Insert("时段价格表", row);
  }
  void WeekSlot(const std::string& mode, const std::string& start, const std::string& end, double base_price) {
    for (const std::string& day : kWeekdays) Slot(mode, day, start, end, base_price);
  }
  // Makes `mode` a mode in force daily from `valid_from` to `valid_to`.
  void InForce(const std::string& mode, const std::string& valid_from, const std::string& valid_to) {
    db_.Insert("模式说明表", {{"模式编号", mode}, {"有效开始时间", valid_from}, {"有效结束时间", valid_to}});
    db_.Insert("模式对应表", {{"模式编号", mode}, {"房间编号", "R1"}});
  }

  double Fee(const std::string& mode, const std::string& start, const std::string& end) {
    double fee = -1;
    std::string fashion;
    EXPECT_EQ(ReckonMinuteFee(mode, start, end, fee, fashion), 0);
    EXPECT_EQ(fashion, "");
    return fee;
  }

  int64_t StatementsOf(const std::string& mode, const std::string& start, const std::string& end) {
    const int64_t before = db_.gateway()->StatementCount();
    Fee(mode, start, end);
    return db_.gateway()->StatementCount() - before;
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(ReckonMinuteFeeTest, EveryMinuteCostsASixtiethOfTheHourlyPriceAtItsStart) {
  WeekSlot("M60", "00:00:00", "24:00:00", 60);
  WeekSlot("M50", "00:00:00", "24:00:00", 50);
  // 60 until 10:03:00, then 120: minutes start at 10:00:30, 10:01:30, ...
  WeekSlot("STEP", "00:00:00", "10:03:00", 60);
  WeekSlot("STEP", "10:03:00", "24:00:00", 120);
  // 60 until 18:00, then 90.
  WeekSlot("EVE", "00:00:00", "18:00:00", 60);
  WeekSlot("EVE", "18:00:00", "24:00:00", 90);
  // A slot to midnight, then the next day's slot.
  Slot("MID", "WEDNESDAY", "20:00:00", "24:00:00", 60);
  Slot("MID", "THURSDAY", "00:00:00", "06:00:00", 120);

  struct Case {
    std::string mode, start, end;
    double fee;
  };
  const std::vector<Case> cases = {
      {"M60", "2024-05-01 10:00:30", "2024-05-01 10:05:10", 5.00},  // 5 minute boundaries crossed
      {"M60", "2024-05-01 10:00:00", "2024-05-01 11:30:00", 90.00},
      {"M60", "2024/05/01 10:00:00", "2024/05/01 11:30:00", 90.00},
      {"M50", "2024-05-01 10:00:00", "2024-05-01 10:01:00", 0.83},
      {"M50", "2024-05-01 10:00:59", "2024-05-01 10:01:00", 0.83},
      {"M60", "2024-05-01 10:00:00", "2024-05-01 10:00:59", 0},
      {"M60", "2024-05-01 11:00:00", "2024-05-01 10:00:00", 0},
      {"STEP", "2024-05-01 10:00:30", "2024-05-01 10:05:10", 7.00},
      {"EVE", "2024-05-01 17:30:00", "2024-05-01 18:30:00", 75.00},
      {"MID", "2024-05-01 23:00:00", "2024-05-02 01:00:00", 180.00},
      {"NONE", "2024-05-01 10:00:00", "2024-05-01 12:00:00", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Fee(c.mode, c.start, c.end), c.fee) << c.mode << " " << c.start;
}

TEST_F(ReckonMinuteFeeTest, TheFirstSlotsPriceHoldsWhenTheModeSettingSaysSo) {
  WeekSlot("EVE", "00:00:00", "18:00:00", 60);
  WeekSlot("EVE", "18:00:00", "24:00:00", 90);
  db_.Insert("变价表", {{"模式编号", "00"}, {"描述码", "f"}, {"内容", "1"}});
  EXPECT_EQ(Fee("EVE", "2024-05-01 17:30:00", "2024-05-01 18:30:00"), 60.00);
  // A frozen price needs one look-up however many slots the range crosses.
  EXPECT_EQ(StatementsOf("EVE", "2024-05-01 17:30:00", "2024-05-01 23:30:00"),
            StatementsOf("EVE", "2024-05-01 17:30:00", "2024-05-01 17:31:00"));
}

TEST_F(ReckonMinuteFeeTest, ASlotIsLookedUpOnceAndTheLastPriceFoundGoesOn) {
  WeekSlot("EVE", "00:00:00", "18:00:00", 60);
  WeekSlot("EVE", "18:00:00", "24:00:00", 90);
  const int64_t one_look_up = StatementsOf("EVE", "2024-05-01 17:00:00", "2024-05-01 17:01:00") - 1;
  EXPECT_EQ(StatementsOf("EVE", "2024-05-01 16:00:00", "2024-05-01 19:59:00"), 1 + 2 * one_look_up);
  // Only the range's bounds are read when it holds no minute: the settings.
  EXPECT_EQ(StatementsOf("EVE", "2024-05-01 17:00:00", "2024-05-01 17:00:59"), 1);

  // Thursday has no row: the Wednesday price goes on past midnight.
  Slot("WED", "WEDNESDAY", "00:00:00", "24:00:00", 60);
  EXPECT_EQ(Fee("WED", "2024-05-01 23:30:00", "2024-05-02 00:30:00"), 60.00);
}

TEST_F(ReckonMinuteFeeTest, TheMemberPricingFlagChoosesThePriceOfTheModeInForce) {
  // Slot 100 × 0.9 = 90; member discount 0.7; stored discounted prices per mode.
  const Row prices = {{"折扣", 0.9}, {"会员折扣", 0.7}};
  auto priced = [&](const std::string& mode, double discounted, double member) {
    Row extra = prices;
    extra.push_back({"折后基价", discounted});
    extra.push_back({"会员折后基价", member});
    Slot(mode, "WEDNESDAY", "00:00:00", "24:00:00", 100, extra);
    InForce(mode, "00:00:00", "24:00:00");
  };
  priced("P0", 0, 0);
  priced("P1", 85, 72);
  Slot("LATE", "WEDNESDAY", "00:00:00", "24:00:00", 100, {{"折扣", 0.9}, {"会员折后基价", 72}});
  InForce("LATE", "20:00:00", "23:00:00");

  struct Case {
    std::string flag, mode;
    double fee;  // for one hour
  };
  const std::vector<Case> cases = {
      {"1", "P0", 70}, {"1", "P1", 72},   {"0", "P0", 90},    {"0", "P1", 85},   {"", "P1", 85},
      {"1号", "P1", 72}, {"2", "P1", 90}, {"0.5", "P1", 90}, {"1", "LATE", 90},  // not in force at 10:00
  };
  for (const Case& c : cases) {
    CurrentThread().member_pricing_flag = c.flag;
    EXPECT_EQ(Fee(c.mode, "2024-05-01 10:00:00", "2024-05-01 11:00:00"), c.fee) << c.flag << " " << c.mode;
  }
}

TEST_F(ReckonMinuteFeeTest, TheFashionFilterNarrowsTheModesInForce) {
  Slot("P1", "WEDNESDAY", "00:00:00", "24:00:00", 100, {{"折后基价", 85}});
  InForce("P1", "00:00:00", "24:00:00");
  CurrentThread().member_pricing_flag = "0";
  double fee = -1;
  std::string fashion = "0";
  ReckonMinuteFee("P1", "2024-05-01 10:00:00", "2024-05-01 11:00:00", fee, fashion);
  EXPECT_EQ(fee, 85);
  fashion = "3";
  ReckonMinuteFee("P1", "2024-05-01 10:00:00", "2024-05-01 11:00:00", fee, fashion);
  EXPECT_EQ(fee, 100);
  EXPECT_EQ(fashion, "3");
}

TEST_F(ReckonMinuteFeeTest, FailuresEndTheCallWithoutWritingTheFee) {
  WeekSlot("M60", "00:00:00", "24:00:00", 60);
  struct Case {
    std::string start, end;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"soon", "2024-05-01 11:00:00", kErrTypeMismatch},
      {"2024-05-01 10:00:00", "", kErrTypeMismatch},
      // More than 31 days would be walked minute by minute: refused.
      {"2024-05-01 10:00:00", "2024-06-01 10:01:00", kErrInvalidCall},
      {"1900-01-01 00:00:00", "9999-12-31 23:59:00", kErrInvalidCall},
  };
  for (const Case& c : cases) {
    double fee = -1;
    std::string fashion;
    const int64_t before = db_.gateway()->StatementCount();
    try {
      ReckonMinuteFee("M60", c.start, c.end, fee, fashion);
      ADD_FAILURE() << c.start << " to " << c.end << " did not fail";
    } catch (const CallError& error) {
      EXPECT_EQ(error.number(), c.error) << c.start << " to " << c.end;
    }
    EXPECT_EQ(fee, -1);
    EXPECT_EQ(db_.gateway()->StatementCount() - before, 1);  // the settings only
  }
  // 31 days exactly are priced, one look-up per day.
  EXPECT_EQ(Fee("M60", "2024-05-01 10:00:00", "2024-06-01 10:00:00"), 44640.0);

  // A first-slot setting that is no number fails at the first look-up.
  db_.Insert("变价表", {{"模式编号", "M60"}, {"描述码", "F"}, {"内容", ""}});
  double fee = -1;
  std::string fashion;
  EXPECT_THROW(ReckonMinuteFee("M60", "2024-05-01 10:00:00", "2024-05-01 11:00:00", fee, fashion), CallError);
  EXPECT_EQ(fee, -1);
  EXPECT_EQ(Fee("M60", "2024-05-01 10:00:00", "2024-05-01 10:00:00"), 0);
}

// The fee as a walk minute by minute finds it, asking for the slot and the
// modes in force at every minute that has reached the end of the slot found
// last.
double FeeMinuteByMinute(const std::string& mode, const std::string& start_time, const std::string& end_time,
                         const std::string& fashion) {
  // One call: the reads are kept from minute to minute.
  const CallScope scope;
  CollectionRef settings;
  GetModeSettings(mode, settings);
  const Moment start = ToMoment(start_time);
  const int64_t minutes = MinutesBetween(start, ToMoment(end_time));
  const double flag = MemberPricingFlag();
  double price = 0;
  std::string slot_start, slot_end;
  bool frozen = false;
  double total = 0;
  for (int64_t k = 0; k < minutes; ++k) {
    const std::string minute = FormatMoment(AddMinutes(start, k), kMomentPattern);
    if (!frozen && minute >= slot_end) {
      CollectionRef in_force = Collection::New();
      FindRunModes(minute, in_force, "", mode, fashion, "");
      double min_amount = 0;
      GetSlotPrice(mode, minute, price, min_amount, slot_start, slot_end);
      for (int i = 1; i <= in_force->Count(); ++i) {
        const RunModeRecord record = ReadRunModeRecord(in_force->Item(i));
        if (flag == 0) {
          price = record.discounted_price != 0 ? record.discounted_price : Round15(record.base_price * record.discount);
        } else if (flag == 1) {
          price = record.member_price != 0 ? record.member_price : Round15(record.base_price * record.member_discount);
        }
      }
      frozen = NumberOf(settings->Item("首段价格持续"), "", "首段价格持续") != 0;
    }
    total += price / 60;
  }
  return LeadingNumber(FormatNumber(total, kAmountPattern));
}

TEST_F(ReckonMinuteFeeTest, AStayWhereNoSlotHoldsTheMinutesAsksOncePerStretchOfOneAnswer) {
  // The night slot ends at 02:00; from 02:30 on no slot holds the minutes
  // until 18:00, and the first weekday row prices them all.
  WeekSlot("NIGHT", "18:00:00", "02:00:00", 120);
  InForce("NIGHT", "18:00:00", "02:00:00");
  const int64_t one_look_up = StatementsOf("NIGHT", "2024-05-01 02:30:00", "2024-05-01 02:31:00") - 1;
  struct Case {
    std::string start, end;
    int64_t look_ups;  // at most
  };
  const std::vector<Case> cases = {
      {"2024-05-01 02:30:00", "2024-05-01 06:30:00", 1},  // no change of answer between
      {"2024-05-01 02:30:30", "2024-05-01 19:00:30", 4},  // 18:00 and 18:00:01 change it, the slot's end too
      {"2024-05-01 01:00:00", "2024-05-01 03:00:00", 3},  // the slot ends at 02:00, 02:00:01 changes it
      {"2024-05-01 23:00:00", "2024-05-02 04:00:00", 4},  // and midnight
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fee("NIGHT", c.start, c.end), FeeMinuteByMinute("NIGHT", c.start, c.end, "")) << c.start;
    EXPECT_LE(StatementsOf("NIGHT", c.start, c.end), 1 + c.look_ups * one_look_up) << c.start;
  }
  EXPECT_EQ(Fee("NIGHT", "2024-05-01 02:30:00", "2024-05-01 06:30:00"), 480.00);

  // Midnight changes the answer: Thursday has a slot of its own.
  Slot("DAY", "WEDNESDAY", "10:00:00", "12:00:00", 60);
  Slot("DAY", "THURSDAY", "00:00:00", "24:00:00", 120);
  EXPECT_EQ(Fee("DAY", "2024-05-01 13:00:00", "2024-05-02 01:00:00"), 11 * 60 + 120.00);
  EXPECT_LE(StatementsOf("DAY", "2024-05-01 13:00:00", "2024-05-02 01:00:00"), 1 + 2 * one_look_up);
}

// A venue of modes in force by the time of day, 2024-05-01 (a Wednesday):
// "DAY" 10:00-18:00 at 90, "EVE" 18:00-02:00 at 180, "LATE" 20:00-23:00 at
// 240, and "FREE" 21:00-22:00 without any slot row; a range without a mode
// code has the slot of the rows without a mode dated that day, 06:00-09:00 at
// 30, and every mode in force at a minute overrides its price, the last one
// (by code) deciding, or none after a mode without slot rows stops the search.
struct ModesInForceCase {
  std::string name;
  std::string mode, start, end;
  double fee;
};

void PrintTo(const ModesInForceCase& c, std::ostream* out) { *out << c.name; }

class MinuteFeeOverModesInForceTest : public ReckonMinuteFeeTest,
                                      public ::testing::WithParamInterface<ModesInForceCase> {
 protected:
  void SetUp() override {
    ReckonMinuteFeeTest::SetUp();
    WeekSlot("DAY", "10:00:00", "18:00:00", 90);
    InForce("DAY", "10:00:00", "18:00:00");
    WeekSlot("EVE", "18:00:00", "02:00:00", 180);
    InForce("EVE", "18:00:00", "02:00:00");
    WeekSlot("LATE", "00:00:00", "24:00:00", 240);
    InForce("LATE", "20:00:00", "23:00:00");
    InForce("FREE", "21:00:00", "22:00:00");
    Slot("", "2024-05-01", "06:00:00", "09:00:00", 30);
  }
};

TEST_P(MinuteFeeOverModesInForceTest, EveryMinuteCostsWhatTheWalkMinuteByMinuteFinds) {
  const ModesInForceCase& c = GetParam();
  EXPECT_EQ(FeeMinuteByMinute(c.mode, c.start, c.end, ""), c.fee);
  EXPECT_EQ(Fee(c.mode, c.start, c.end), c.fee);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, MinuteFeeOverModesInForceTest,
    ::testing::Values(
        // Without a mode code no slot holds the minutes: the modes in force
        // at each minute price it.
        ModesInForceCase{"NoModeFromTheAfternoonIntoTheEvening", "", "2024-05-01 16:30:00", "2024-05-01 19:00:00",
                         1.5 * 90 + 180},
        ModesInForceCase{"NoModeFromTheSlotWithoutAModeIntoTheDay", "", "2024-05-01 05:00:00",
                         "2024-05-01 11:00:00", 0 + 3 * 30 + 30 + 90},
        ModesInForceCase{"NoModeThroughTheLateModeAndOneWithoutSlots", "", "2024-05-01 19:30:00",
                         "2024-05-01 23:30:00", 90 + 240 + 61 * 3 + 240 + 29 * 3},  // validities end inclusive
        ModesInForceCase{"NoModePastMidnightAndTheEveningsEnd", "", "2024-05-01 23:00:00", "2024-05-02 03:00:00",
                         4 + 179 * 3 + 180},
        ModesInForceCase{"NoModeAtSecondsPastTheMinute", "", "2024-05-01 17:59:30", "2024-05-01 18:02:30",
                         1.5 + 2 * 3},
        // A mode code: its own slots and its own validity alone.
        ModesInForceCase{"TheDayModeIntoTheEvening", "DAY", "2024-05-01 16:30:00", "2024-05-01 19:00:00", 225},
        ModesInForceCase{"TheEveningModeFromTheAfternoon", "EVE", "2024-05-01 16:30:00", "2024-05-01 19:00:00",
                         450},
        ModesInForceCase{"TheLateModeAroundItsValidity", "LATE", "2024-05-01 19:00:00", "2024-05-01 23:30:00",
                         4.5 * 240},
        ModesInForceCase{"AModeWithoutSlotRows", "FREE", "2024-05-01 20:00:00", "2024-05-01 23:00:00", 0}),
    [](const ::testing::TestParamInfo<ModesInForceCase>& info) { return info.param.name; });

// Venues of random slot tables, validity windows and flags: the fee is the
// one the walk minute by minute finds, to the cent.
TEST_F(ReckonMinuteFeeTest, EveryRangeCostsWhatTheWalkMinuteByMinuteFinds) {
  std::mt19937 random(20261214);
  auto pick = [&random](const std::vector<std::string>& texts) {
    return texts[std::uniform_int_distribution<size_t>(0, texts.size() - 1)(random)];
  };
  const std::vector<std::string> times = {"00:00:00", "02:00:00", "06:30:00", "10:00:00", "12:00",
                                          "17:59:30", "18:00:00", "23:00:00", "24:00:00", "9:00"};
  const std::vector<std::string> days = {"TUESDAY", "WEDNESDAY", "wednesday", "THURSDAY", "2024-05-01",
                                         "2024-05-02"};
  const std::vector<std::string> flags = {"0", "1", "2"};
  for (int venue = 0; venue < 30; ++venue) {
    for (const char* table : {"时段价格表", "模式说明表", "模式对应表", "变价表"}) {
      db_.Execute(std::string("DELETE FROM ") + table);
    }
    const int rows = std::uniform_int_distribution<int>(0, 5)(random);
    for (int r = 0; r < rows; ++r) {
      Slot("M", pick(days), pick(times), pick(times), 30 + 30 * r,
           {{"折扣", 0.5 + 0.1 * r}, {"折后基价", r % 2 == 0 ? 0.0 : 77.0}, {"会员折后基价", r % 3 == 0 ? 66.0 : 0.0}});
    }
    if (random() % 2 == 0) Slot("", pick(days), pick(times), pick(times), 10);
    if (random() % 3 != 0) InForce("M", pick(times), pick(times));
    if (random() % 4 == 0) db_.Insert("变价表", {{"模式编号", "M"}, {"描述码", "f"}, {"内容", "1"}});
    CurrentThread().member_pricing_flag = pick(flags);
    for (int range = 0; range < 5; ++range) {
      // Mostly on whole minutes, where a minute may fall on a slot's time.
      const int second = range == 0 ? std::uniform_int_distribution<int>(0, 59)(random) : 0;
      const Moment start =
          AddSeconds(MakeMoment(2024, 4, 30, 20), 60 * std::uniform_int_distribution<int>(0, 40 * 60)(random) + second);
      const Moment end = AddMinutes(start, std::uniform_int_distribution<int>(0, 20 * 60)(random));
      const std::string s = FormatMoment(start, kMomentPattern);
      const std::string e = FormatMoment(end, kMomentPattern);
      EXPECT_EQ(Fee("M", s, e), FeeMinuteByMinute("M", s, e, "")) << "venue " << venue << ": " << s << " to " << e;
    }
  }
}

}  // namespace
}  // namespace rovenna
