#include "fees/load_charge_segments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

// One segment of the list as (计费单号, 开始时间, 结束时间).
struct Seg {
  std::string number, start, end;
  bool operator==(const Seg&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seg& s) {
  return out << "{" << s.number << ", " << s.start << ", " << s.end << "}";
}

std::string Dash(const std::string& time) { return "2026-12-14 " + time; }
std::string Slash(const std::string& time) { return "2026/12/14 " + time; }

class LoadChargeSegmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Bind();
    db_.SetParameter("基本时间单位", "30");
  }

  void Add(const std::string& number, const std::string& start, const std::string& end,
           const std::string& buy = "M1") {
    db_.Insert("消费计费明细表", {{"批次号", "P1"},
                                  {"买单号", buy},
                                  {"房间编号", "A01"},
                                  {"计费单号", number},
                                  {"模式编号", "0101"},
                                  {"开始时间", Dash(start)},
                                  {"结束时间", Dash(end)}});
  }

  // The list as segments, checking its keys and the shape of each record.
  static std::vector<Seg> Read(const CollectionRef& list) {
    std::vector<Seg> out;
    for (int i = 1; i <= list->Count(); ++i) {
      EXPECT_EQ(list->KeyAt(i), "K" + std::to_string(i));
      DictionaryRef record = list->Item(i).AsDictionary();
      EXPECT_EQ(record->Keys(), (std::vector<std::string>{"计费单号", "模式编号", "开始时间", "结束时间"}));
      out.push_back({record->Item("计费单号").ToText(), record->Item("开始时间").ToText(),
                     record->Item("结束时间").ToText()});
    }
    return out;
  }

  std::vector<Seg> StaySegments(const std::string& now, const std::string& preset, int16_t type) {
    CollectionRef list = Collection::New();
    CollectionRef before = list;
    EXPECT_EQ(GetStaySegments("P1", "M1", now, preset, list, type), 0);
    EXPECT_NE(list, before);  // a new list; the caller's is not touched
    EXPECT_EQ(before->Count(), 0);
    return Read(list);
  }

  TestDatabase db_;
};

TEST_F(LoadChargeSegmentsTest, ABillWithoutSegmentsGivesAnEmptyList) {
  Add("J9", "10:00:00", "11:00:00", "M2");  // another bill of the visit
  EXPECT_TRUE(StaySegments(Dash("12:00:00"), "", 0).empty());
}

TEST_F(LoadChargeSegmentsTest, ARunningSegmentEndsNowOrOneBasicUnitAfterItsStart) {
  Add("J1", "10:00:00", "10:00:00");
  EXPECT_EQ(StaySegments(Dash("10:40:00"), "", 0), (std::vector<Seg>{{"J1", Dash("10:00:00"), Slash("10:40:00")}}));
  EXPECT_EQ(StaySegments(Dash("10:10:00"), "", 0), (std::vector<Seg>{{"J1", Dash("10:00:00"), Slash("10:30:00")}}));
}

TEST_F(LoadChargeSegmentsTest, SegmentsPlannedBeyondThePresetTimeAreCutToIt) {
  Add("J1", "10:00:00", "11:00:00");
  Add("J2", "11:00:00", "13:00:00");  // runs across the preset time
  Add("J3", "12:30:00", "13:00:00");  // starts after it
  Add("J4", "13:00:00", "14:00:00");  // the last, starting after it too
  EXPECT_EQ(StaySegments(Dash("10:40:00"), Dash("12:00:00"), 1),
            (std::vector<Seg>{{"J1", Dash("10:00:00"), Dash("11:00:00")}, {"J2", Dash("11:00:00"), Slash("12:00:00")}}));
}

TEST_F(LoadChargeSegmentsTest, TheLastSegmentTakesThePresetTimeAsItsEnd) {
  Add("J1", "10:00:00", "11:00:00");
  Add("J2", "11:00:00", "11:30:00");
  EXPECT_EQ(StaySegments(Dash("10:40:00"), Dash("12:00:00"), 1),
            (std::vector<Seg>{{"J1", Dash("10:00:00"), Dash("11:00:00")}, {"J2", Dash("11:00:00"), Slash("12:00:00")}}));
}

TEST_F(LoadChargeSegmentsTest, AStayThatEndsAtAPresetTimeNeedsOne) {
  // Without it every segment would fall outside the window and cost nothing.
  Add("J1", "10:00:00", "11:00:00");
  EXPECT_THROW(StaySegments(Dash("10:40:00"), "", 2), CallError);
}

TEST_F(LoadChargeSegmentsTest, SegmentsAreDroppedOrCutAtTheEdgesOfTheGivenWindow) {
  Add("J1", "08:00:00", "09:00:00");  // wholly before: dropped
  Add("J2", "08:30:00", "09:30:00");  // wholly before: dropped, and J3 is still tested
  Add("J3", "09:00:00", "10:00:00");  // touches the start: unchanged
  Add("J5", "09:15:00", "13:00:00");  // across both edges
  Add("J4", "09:30:00", "10:30:00");  // across the start
  Add("J6", "11:30:00", "12:30:00");  // across the end
  Add("J7", "12:00:00", "13:00:00");  // starts at the end: kept; the last takes the stay's end
  DictionaryRef window = Dictionary::New({{"开始时间", Value(Slash("10:00:00"))},
                                          {"结束时间", Value(Dash("12:00:00"))},
                                          {"预置时间", Value("")},
                                          {"现在时间", Value(Dash("14:00:00"))}});
  CollectionRef list;
  int16_t type = 0;
  EXPECT_EQ(LoadChargeSegments("P1", "M1", window, list, type), 0);
  EXPECT_EQ(Read(list), (std::vector<Seg>{{"J3", Dash("09:00:00"), Dash("10:00:00")},
                                          {"J5", Slash("10:00:00"), Slash("12:00:00")},
                                          {"J4", Slash("10:00:00"), Dash("10:30:00")},
                                          {"J6", Dash("11:30:00"), Slash("12:00:00")},
                                          {"J7", Dash("12:00:00"), Slash("13:00:00")}}));
}

TEST_F(LoadChargeSegmentsTest, AContinuedBillIsLengthenedAllTheSame) {
  db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "A01"}, {"操作类型", "续单"}});
  Add("J1", "10:00:00", "10:10:00");
  EXPECT_EQ(StaySegments(Dash("10:40:00"), "", 0), (std::vector<Seg>{{"J1", Dash("10:00:00"), Slash("10:30:00")}}));
}

TEST_F(LoadChargeSegmentsTest, StoredMomentsInAnyFormOrderAndEndAsTheirMoments) {
  // Recorded out of order, with slashes, without leading zeros and with the
  // hour 24: ordered by their moments, each kept as stored where not cut.
  auto add = [this](const std::string& number, const std::string& start, const std::string& end) {
    db_.Insert("消费计费明细表", {{"批次号", "P1"},
                                  {"买单号", "M1"},
                                  {"房间编号", "A01"},
                                  {"计费单号", number},
                                  {"模式编号", "0101"},
                                  {"开始时间", start},
                                  {"结束时间", end}});
  };
  add("J2", "2026-12-14 9:30", "2026-12-14 24:00:00");
  add("J1", Slash("09:00:00"), "2026-12-14 9:30");
  EXPECT_EQ(StaySegments(Dash("23:00:00"), "", 0),
            (std::vector<Seg>{{"J1", Slash("09:00:00"), "2026-12-14 9:30"},
                              {"J2", "2026-12-14 9:30", "2026/12/15 00:00:00"}}));
}

}  // namespace
}  // namespace rovenna
