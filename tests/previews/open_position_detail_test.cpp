/*
 * Checks providers that add fixed rows for the room to be opened. FA0009S and FC0009S add the
 * 消费位置明细表 entry, FA1008S adds 房间基本信息, and FA0010S adds the 房间表 row with its type name. FA3001S
 * lists the shown pay methods under the same key 房间基本信息, so it collides with FA1008S in one
 * condition. Each case checks the captions, the rows, and the condition's keys, which show what
 * inputs are added.
 */
#include "previews/open_position_detail.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Texts;
using testing::TextRows;

class OpenPositionDetailTest : public ::testing::Test, protected PreviewVenue {};

// Times are rewritten with dashes and seconds. A missing 人数 is added and reads 0. FC0009S has no
// 房间编号 column, writes 续单, and reads 3.50 as 3.5. FA1008S writes 结帐房间 1. Room R1's name, type,
// status and type name come from the PreviewVenue data. R9 has no row, but it still gets the
// captions.
TEST_F(OpenPositionDetailTest, ConstantRowsOfTheRoomToBeOpened) {
  const struct {
    const char* code;
    DictionaryRef condition;
    const char* key;
    Texts captions;
    TextRows rows;
    Texts keys;
  } cases[] = {
      {"FA0009S",
       Dictionary::New({{"开始时间", "2024/5/1 20:00"}, {"结束时间", "2024-05-01 22:00"}, {"房间编号", "R1"},
                        {"人数", "4"}}),
       "消费位置明细表",
       {"房间编号", "计费单号", "进房时间", "出房时间", "操作类型", "是否首次开房", "进场人数"},
       {{"R1", "000000", "2024-05-01 20:00:00", "2024-05-01 22:00:00", "开房", "1", "4"}},
       {"开始时间", "结束时间", "房间编号", "人数", "消费位置明细表"}},
      {"FA0009S",
       Dictionary::New({{"开始时间", "2024-05-01 20:00:00"}, {"结束时间", ""}, {"房间编号", "R1"}}),
       "消费位置明细表",
       {"房间编号", "计费单号", "进房时间", "出房时间", "操作类型", "是否首次开房", "进场人数"},
       {{"R1", "000000", "2024-05-01 20:00:00", "", "开房", "1", "0"}},
       {"开始时间", "结束时间", "房间编号", "人数", "消费位置明细表"}},
      {"FC0009S",
       Dictionary::New({{"人数", "3.50"}, {"开始时间", "2024-05-01 22:00:00"}, {"结束时间", "2024-05-01 23:00:00"}}),
       "消费位置明细表",
       {"计费单号", "进房时间", "出房时间", "操作类型", "是否首次开房", "进场人数"},
       {{"000000", "2024-05-01 22:00:00", "2024-05-01 23:00:00", "续单", "1", "3.5"}},
       {"人数", "开始时间", "结束时间", "消费位置明细表"}},
      {"FA1008S",
       Dictionary::New({{"房间编号", "R1"}, {"开始时间", "2024/05/01 20:00:00"}}),
       "房间基本信息",
       {"批次号", "买单号", "房间编号", "结帐房间", "开始时间", "计费单号"},
       {{"000000", "000000", "R1", "1", "2024-05-01 20:00:00", "000000"}},
       {"房间编号", "开始时间", "房间基本信息"}},
      {"FA0010S",
       Dictionary::New({{"房间编号", "R1"}}),
       "房间表",
       {"房间编号", "房间名称", "房间类型编号", "房间状态编号", "房间类型名称"},
       {{"R1", "一号", "T1", "3", "小包"}},
       {"房间编号", "房间表"}},
      {"FA0010S", Dictionary::New({{"房间编号", "R9"}}), "房间表",
       {"房间编号", "房间名称", "房间类型编号", "房间状态编号", "房间类型名称"}, {}, {"房间编号", "房间表"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    DictionaryRef condition = c.condition;
    ASSERT_EQ(RunCode(c.code, condition), 0);
    EXPECT_EQ(Captions(condition, c.key), c.captions);
    EXPECT_EQ(Rows(condition, c.key), c.rows);
    EXPECT_EQ(Keys(condition), c.keys);
  }
}

TEST_F(OpenPositionDetailTest, ARoomWithoutItsTypeRowHasNoRow) {
  // No 房间类型 row exists for T9, so the room gives no row.
  db.Insert("房间表", {{"房间编号", "R2"}, {"房间类型编号", "T9"}});
  DictionaryRef condition = Dictionary::New({{"房间编号", "R2"}});
  ASSERT_EQ(RunCode("FA0010S", condition), 0);
  EXPECT_TRUE(Rows(condition, "房间表").empty());
}

TEST_F(OpenPositionDetailTest, PayMethodsShownInDisplayOrder) {
  db.Insert("支付类型表", {{"支付类型编号", "01"}, {"支付类型名称", "现金"}});
  db.Insert("支付类型表", {{"支付类型编号", "02"}, {"支付类型名称", "银行卡"}});
  db.Insert("支付方式表", {{"支付方式编号", "P2"}, {"支付类型编号", "02"}, {"支付类型名称", "卡"},
                           {"执行汇率", 1}, {"是否显示", "1"}, {"显示顺序", 2}});
  db.Insert("支付方式表", {{"支付方式编号", "P1"}, {"支付类型编号", "01"}, {"支付类型名称", "钞"},
                           {"执行汇率", 0.92}, {"是否基础支付", "1"}, {"是否显示", "1"}, {"显示顺序", 1}});
  // P3 is hidden and the 支付类型 09 of P4 has no type row, so neither is listed.
  db.Insert("支付方式表", {{"支付方式编号", "P3"}, {"支付类型编号", "01"}, {"是否显示", "0"}, {"显示顺序", 0}});
  db.Insert("支付方式表", {{"支付方式编号", "P4"}, {"支付类型编号", "09"}, {"是否显示", "1"}, {"显示顺序", 0}});
  DictionaryRef condition = Dictionary::New();
  ASSERT_EQ(RunCode("FA3001S", condition), 0);
  EXPECT_EQ(Keys(condition), (Texts{"房间基本信息"}));
  // 支付类型名称 appears twice: first the type's name, then the method's own.
  EXPECT_EQ(Captions(condition, "房间基本信息"),
            (Texts{"支付方式编号", "支付类型名称", "支付类型名称", "执行汇率", "支付类型编号", "是否基础支付"}));
  // The methods are ordered by 显示顺序, P1 (1) before P2 (2). P2's missing 是否基础支付 reads 0.
  EXPECT_EQ(Rows(condition, "房间基本信息"),
            (TextRows{{"P1", "现金", "钞", "0.92", "01", "1"}, {"P2", "银行卡", "卡", "1", "02", "0"}}));
}

TEST_F(OpenPositionDetailTest, BaseInfoAndPayMethodsShareTheirKey) {
  DictionaryRef condition = Dictionary::New({{"房间编号", "R1"}});
  ASSERT_EQ(RunCode("FA1008S", condition), 0);
  // FA3001S finds 房间基本信息 already added and fails, which leaves FA1008S's single row in place.
  EXPECT_EQ(RunCode("FA3001S", condition), kErrDuplicateKey);
  EXPECT_EQ(Rows(condition, "房间基本信息").size(), 1u);
}

}  // namespace
}  // namespace rovenna
