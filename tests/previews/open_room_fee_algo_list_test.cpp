/*
 * Tests the providers behind function codes FA1001S and FA1002S, which append to the condition a
 * room-fee algorithm list and a minimum-spend algorithm list built from the condition's 时段价格,
 * 最低消费金额 and 人数. Each case fills a condition, runs a code through PreviewVenue::RunCode and reads
 * the appended entry's captions and rows as texts. The last two tests chain these codes with
 * FA0003S: run after it, the lists read the prices it set; run before it, FA1001S's own 时段价格 key
 * makes FA0003S fail.
 */
#include "previews/open_room_fee_algo_list.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Texts;
using testing::TextRows;

class AlgoListPreviewTest : public ::testing::Test, protected PreviewVenue {};

TEST_F(AlgoListPreviewTest, RoomFeeRowsCarryTheSlotPrice) {
  const struct {
    DictionaryRef condition;
    const char* price;
  } cases[] = {{Dictionary::New({{"时段价格", "80.50"}}), "80.5"}, {Dictionary::New(), "0"}};
  for (const auto& c : cases) {
    DictionaryRef condition = c.condition;
    ASSERT_EQ(RunCode("FA1001S", condition), 0);
    EXPECT_EQ(Captions(condition, "房费算法列表"), (Texts{"Keys", "房费", "算法"}));
    const std::string p = c.price;
    // Only rows 0 and 103 ignore the price and always show "0".
    EXPECT_EQ(Rows(condition, "房费算法列表"),
              (TextRows{{"0", "0", "分钟"},
                        {"1", p, "结帐房间"},
                        {"101", p, "开房房间"},
                        {"108", p, "最大房费"},
                        {"200", p, "累加房费"},
                        {"211", p, "平均房费"},
                        {"212", p, "最小房费"},
                        {"103", "0", "新计时"}}));
    // Item is 1-based; the first row's first key is "Key", though the entry's first caption reads
    // "Keys".
    const CollectionRef first = Entry(condition, "房费算法列表")->Item("数据").AsCollection()->Item(1).AsCollection();
    EXPECT_EQ(first->KeyAt(1).value_or(""), "Key");
    // In the empty case FA1001S adds 时段价格 itself, so it is the first key in both cases.
    EXPECT_EQ(condition->Keys().front(), "时段价格");
  }
}

TEST_F(AlgoListPreviewTest, MinimumRowsCarryTheMinimumAndPerHeadAmount) {
  const struct {
    DictionaryRef condition;
    const char* minimum;
    const char* per_head;
  } cases[] = {{Dictionary::New({{"最低消费金额", "200"}, {"人数", "5"}}), "200", "1000"},
               {Dictionary::New({{"最低消费金额", "0.1"}, {"人数", "3"}}), "0.1", "0.3"},
               {Dictionary::New({{"最低消费金额", "200"}}), "200", "0"}};
  for (const auto& c : cases) {
    DictionaryRef condition = c.condition;
    ASSERT_EQ(RunCode("FA1002S", condition), 0);
    EXPECT_EQ(Captions(condition, "最低消费算法列表"), (Texts{"Keys", "最低消费", "算法"}));
    const std::string m = c.minimum;
    EXPECT_EQ(Rows(condition, "最低消费算法列表"),
              (TextRows{{"100", m, "结帐房间"},
                        {"101", m, "开房房间"},
                        {"108", m, "低消最大"},
                        {"125", m, "低消汇总"},
                        {"126", m, "低消平均"},
                        {"130", m, "低消最小"},
                        {"139", m, "使用时间最长"},
                        {"209", c.per_head, "开房人头"},
                        {"387", "0", "按分钟"}}));
    // The inputs keep their order and the list is appended after them.
    EXPECT_EQ(Keys(condition), (Texts{"最低消费金额", "人数", "最低消费算法列表"}));
  }
}

TEST_F(AlgoListPreviewTest, ReadsWhatTheChargePreviewAdded) {
  Mode("M1");
  Slot("M1");
  DictionaryRef condition = Dictionary::New({{"人数", "2"}, {"模式编号", "M1"}, {"开始时间", "2024-05-01 20:00:00"},
                                             {"结束时间", "2024-05-01 21:00:00"}, {"现在时间", "2024-05-01 20:00:00"}});
  // FA0003S must run first: it sets the 时段价格 and 最低消费金额 that the lists read.
  ASSERT_EQ(RunCode("FA0003S", condition), 0);
  ASSERT_EQ(RunCode("FA1001S", condition), 0);
  ASSERT_EQ(RunCode("FA1002S", condition), 0);
  // The slot's 基价 100 at 折扣 0.8 gives 80; row 7 below is 209, the minimum 300 × 2 persons = 600.
  EXPECT_EQ(Rows(condition, "房费算法列表")[1][1], "80");
  EXPECT_EQ(Rows(condition, "最低消费算法列表")[7][1], "600");
}

TEST_F(AlgoListPreviewTest, RunBeforeTheChargePreviewItBlocksItsTexts) {
  Mode("M1");
  Slot("M1");
  DictionaryRef condition = Dictionary::New({{"模式编号", "M1"}, {"开始时间", "2024-05-01 20:00:00"},
                                             {"结束时间", "2024-05-01 21:00:00"}, {"现在时间", "2024-05-01 20:00:00"}});
  ASSERT_EQ(RunCode("FA1001S", condition), 0);
  // FA0003S adds its detail entry, then meets the 时段价格 that FA1001S added and fails, never
  // reaching 最低消费金额.
  EXPECT_EQ(RunCode("FA0003S", condition), kErrDuplicateKey);
  EXPECT_TRUE(condition->Exists("消费计费明细表"));
  EXPECT_EQ(condition->Item("时段价格").ToText(), "");
  EXPECT_FALSE(condition->Exists("最低消费金额"));
}

}  // namespace
}  // namespace rovenna
