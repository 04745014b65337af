#include "modes/get_all_mode_by_time.h"

#include <gtest/gtest.h>

#include "modes/mode_venue.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

using testing::ModeVenue;
using testing::Texts;

// Room type T1 (小包): a day mode 10:00:00-18:00:00 and a night mode
// 18:00:00-02:00:00, nothing from 02:00 to 10:00. Room type T2: one mode
// valid all day whose slots run 00:00:00-10:00:00 and 10:00:00-24:00:00.
// Room type T3: a mode 10:00:00-17:00:00.
class GetAllModeByTimeTest : public ::testing::Test, protected ModeVenue {
 protected:
  GetAllModeByTimeTest() {
    db.Insert("房间类型表", {{"房间类型编号", "T1"}, {"房间类型名称", "小包"}});
    MappedMode("DAY", "T1", "10:00:00", "18:00:00");
    MappedMode("NIGHT", "T1", "18:00:00", "02:00:00");
    WeekSlot("DAY", "10:00:00", "18:00:00");
    WeekSlot("NIGHT", "18:00:00", "02:00:00");
    MappedMode("ALL", "T2", "00:00:00", "00:00:00");
    WeekSlot("ALL", "00:00:00", "10:00:00");
    WeekSlot("ALL", "10:00:00", "24:00:00");
    MappedMode("SHORT", "T3", "10:00:00", "17:00:00");
    WeekSlot("SHORT", "10:00:00", "17:00:00");
    logic_.SetLocalConnect(db.LocalConnect());
  }

  // The blocks as "modes | start-end outcome reason" lines.
  Texts Walk(std::initializer_list<std::pair<std::string, Value>> input) {
    CollectionRef out = Collection::New();
    out->Add(Value("dropped"));
    EXPECT_EQ(logic_.GetAllModeByTime(Dictionary::New(input), out), 0);
    Texts lines;
    for (int i = 1; i <= out->Count(); ++i) {
      const CollectionRef block = out->Item(i).AsCollection();
      std::string line;
      for (int j = 1; j < block->Count(); ++j) line += block->Item(j).Item("模式编号").ToText() + " ";
      EXPECT_EQ(block->KeyAt(block->Count()), "信息");
      const Value info = block->Item("信息");
      line += "| " + info.Item("有效开始时间").ToText() + "-" + info.Item("有效结束时间").ToText() + " " +
              info.Item("是否成功").ToText() + " " + info.Item("失败原因").ToText();
      lines.push_back(line);
    }
    return lines;
  }

  BusinessLogic logic_;
};

TEST_F(GetAllModeByTimeTest, WalksFromBlockToBlockUpToTheRequestedEnd) {
  const auto t1 = std::make_pair(std::string("房间类型名称"), Value("小包"));
  EXPECT_EQ(Walk({{"开始时间", Value("2024-05-01 11:00:00")}, {"结束时间", Value("2024-05-01 23:00:00")}, t1}),
            (Texts{"DAY | 2024-05-01 11:00:00-2024-05-01 18:00:00 成功 ",
                   "NIGHT | 2024-05-01 18:00:00-2024-05-02 02:00:00 成功 "}));
  // The common end equals the requested end: that block is the last.
  EXPECT_EQ(Walk({{"开始时间", Value("2024-05-01 11:00:00")}, {"结束时间", Value("2024/5/1 18:00")}, t1}),
            (Texts{"DAY | 2024-05-01 11:00:00-2024-05-01 18:00:00 成功 "}));
  // A requested end not after the start: one block. One that is no moment
  // bounds nothing and is refused.
  EXPECT_EQ(Walk({{"开始时间", Value("2024-05-01 11:00:00")}, {"结束时间", Value("2024-05-01 08:00:00")}, t1}).size(), 1u);
  EXPECT_EQ(testing::ErrorOf([&] {
              Walk({{"开始时间", Value("2024-05-01 11:00:00")}, {"结束时间", Value("tomorrow")}, t1});
            }),
            kErrTypeMismatch);
  // "日期" moves the start; the default end is one day later, past the gap
  // after 02:00, where no mode is in force and the walk ends as a failure.
  EXPECT_EQ(Walk({{"开始时间", Value("2024-01-01 11:00:00")}, {"日期", Value("2024-05-01")}, t1}),
            (Texts{"DAY | 2024-05-01 11:00:00-2024-05-01 18:00:00 成功 ",
                   "NIGHT | 2024-05-01 18:00:00-2024-05-02 02:00:00 成功 ",
                   "| 2024-05-02 02:00:00-2024-05-02 02:00:00 失败 没有有效模式"}));
}

TEST_F(GetAllModeByTimeTest, KeepsAnEndAt24AsWrittenAndGoesOnAfterMidnight) {
  const auto t2 = std::make_pair(std::string("房间类型编号"), Value("T2"));
  EXPECT_EQ(Walk({{"开始时间", Value("2024-05-01 20:00:00")}, {"结束时间", Value("2024-05-02 05:00:00")}, t2}),
            (Texts{"ALL | 2024-05-01 20:00:00-2024-05-01 24:00:00 成功 ",
                   "ALL | 2024-05-01 24:00:00-2024-05-02 10:00:00 成功 "}));
  // 24:00:00 orders before 00:00:00 of the next day: one more block.
  EXPECT_EQ(Walk({{"开始时间", Value("2024-05-01 20:00:00")}, {"结束时间", Value("2024-05-02 00:00:00")}, t2}).size(),
            2u);
}

TEST_F(GetAllModeByTimeTest, FailsABlockWhoseModesEndAtDifferentMoments) {
  // Every room type: ALL ends at 24:00, DAY at 18:00, SHORT at 17:00. The
  // block ends with its first record.
  EXPECT_EQ(Walk({{"开始时间", Value("2024-05-01 11:00:00")}, {"结束时间", Value("2024-05-02 11:00:00")}}),
            (Texts{"ALL DAY SHORT | 2024-05-01 11:00:00-2024-05-01 24:00:00 失败 结束时间不一致"}));
}

TEST_F(GetAllModeByTimeTest, RefusesAPeriodOfMoreThanAMonthInsteadOfWalkingIt) {
  auto walk = [&](const std::string& end) {
    CollectionRef out = Collection::New();
    return logic_.GetAllModeByTime(
        Dictionary::New({{"房间类型编号", Value("T1")}, {"开始时间", Value("2024-05-01 12:00:00")},
                         {"结束时间", Value(end)}}),
        out);
  };
  EXPECT_EQ(testing::ErrorOf([&] { walk("9999-12-31 23:59:59"); }), kErrInvalidCall);
  EXPECT_EQ(testing::ErrorOf([&] { walk("2024-06-01 12:01:00"); }), kErrInvalidCall);
  EXPECT_EQ(walk("2024-06-01 12:00:00"), 0);  // 31 days exactly
}

TEST_F(GetAllModeByTimeTest, FailsWithoutAnInputDictionary) {
  CollectionRef out = Collection::New();
  EXPECT_THROW(logic_.GetAllModeByTime(nullptr, out), CallError);
  // Without an end the start must be a moment.
  EXPECT_THROW(logic_.GetAllModeByTime(Dictionary::New({{"开始时间", Value("soon")}}), out), CallError);
  EXPECT_EQ(out->Count(), 0);
}

}  // namespace
}  // namespace rovenna
