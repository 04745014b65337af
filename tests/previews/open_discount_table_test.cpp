/*
 * Checks FA0004S (open) and FC0004S (continue), which turn the host's picks in 优惠列表.数据 into a
 * 消费优惠表 entry. Open completes each pick from 优惠表 over 20 captions. Continue adds 优先级 and 验证方式 for
 * 22 captions, and takes unverified picks from 优惠设计表. The fixture puts Y1 in both tables with the
 * same definition but a different name and priority in the design, so each row shows which table
 * it came from.
 */
#include "previews/open_discount_table.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Row;
using testing::Texts;
using testing::TextRows;

class DiscountPreviewTest : public ::testing::Test, protected PreviewVenue {
 protected:
  DiscountPreviewTest() {
    const Row definition{{"优惠名称", "九折"}, {"优惠方式", "打折"}, {"优惠辅助方式", "会员卡"}, {"优惠位置", "全部"},
                         {"提供方式", "0"},    {"使用方式", "1"},    {"优惠来源", "卡"},        {"优惠形态", "2"},
                         {"限制方式", "3"},    {"是否活动", "1"},    {"计算位置", "房费"},      {"优先级", 5}};
    db.Insert("优惠表", With({{"优惠编号", "Y1"}}, definition));
    db.Insert("优惠设计表", With({{"优惠编号", "Y1"}}, With(definition, {{"优惠名称", "设计九折"}, {"优先级", 7}})));
  }

  // A pick of the host, as a dictionary row.
  static Value Pick(const std::string& code, const std::string& identifier, const std::string& quantity,
                    const std::string& check = "1") {
    // The pick supplies only the content, quantity, identifier, mark and check. Every other column
    // comes from a definition.
    return Value(Dictionary::New({{"优惠编号", code},
                                  {"优惠内容", "0.9"},
                                  {"使用数量", quantity},
                                  {"标识符", identifier},
                                  {"优惠标记", "M"},
                                  {"验证方式", check}}));
  }

  // Employee 9001 becomes each row's 提供人.
  static DictionaryRef Condition(std::initializer_list<Value> picks) {
    CollectionRef data = Collection::New();
    for (const Value& pick : picks) data->Add(pick);
    return Dictionary::New({{"员工编号", "9001"}, {"优惠列表", Value(Dictionary::New({{"数据", Value(data)}}))}});
  }
};

TEST_F(DiscountPreviewTest, OpenCompletesEachPickFromTheDefinitions) {
  // Y9 has no definition, so it gives no row. The empty quantity of the third pick comes out as 0.
  DictionaryRef condition = Condition({Pick("Y1", "a", "2"), Pick("Y9", "b", "1"), Pick("Y1", "c", "")});
  ASSERT_EQ(RunCode("FA0004S", condition), 0);
  EXPECT_EQ(Captions(condition, "消费优惠表"),
            (Texts{"批次号", "买单号", "优惠编号", "优惠名称", "优惠方式", "优惠辅助方式", "优惠位置", "优惠内容",
                   "提供方式", "使用方式", "优惠来源", "优惠形态", "限制方式", "是否活动", "是否存储", "提供人",
                   "使用数量", "计算位置", "标识符", "优惠标记"}));
  // The definition columns in caption order, with the pick's 0.9 as 优惠内容, 是否存储 as 1 and the
  // employee as 提供人.
  const Texts definition{"九折", "打折", "会员卡", "全部", "0.9", "0", "1", "卡", "2", "3", "1", "1", "9001"};
  auto row = [&](const char* quantity, const char* identifier) {
    Texts r{"000000", "000000", "Y1"};
    r.insert(r.end(), definition.begin(), definition.end());
    r.insert(r.end(), {quantity, "房费", identifier, "M"});
    return r;
  };
  EXPECT_EQ(Rows(condition, "消费优惠表"), (TextRows{row("2", "a"), row("0", "c")}));
}

TEST_F(DiscountPreviewTest, ContinueTakesUnverifiedPicksFromTheDesigns) {
  // 验证方式 0 selects the design row (设计九折, priority 7) and 1 selects 优惠表 (九折, priority 5).
  DictionaryRef condition = Condition({Pick("Y1", "a", "1", "0"), Pick("Y1", "b", "1", "1")});
  ASSERT_EQ(RunCode("FC0004S", condition), 0);
  const Texts captions = Captions(condition, "消费优惠表");
  ASSERT_EQ(captions.size(), 22u);
  EXPECT_EQ(captions[18], "优先级");
  EXPECT_EQ(captions[21], "验证方式");
  const TextRows rows = Rows(condition, "消费优惠表");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ((Texts{rows[0][3], rows[0][18], rows[0][19], rows[0][21]}), (Texts{"设计九折", "7", "a", "0"}));
  EXPECT_EQ((Texts{rows[1][3], rows[1][18], rows[1][19], rows[1][21]}), (Texts{"九折", "5", "b", "1"}));
}

TEST_F(DiscountPreviewTest, EmptyPicksGiveTheCaptionsAlone) {
  for (const char* code : {"FA0004S", "FC0004S"}) {
    DictionaryRef condition = Condition({});
    ASSERT_EQ(RunCode(code, condition), 0);
    EXPECT_TRUE(Rows(condition, "消费优惠表").empty());
    // Open has 20 captions and continue has 22.
    EXPECT_EQ(Captions(condition, "消费优惠表").size(), std::string(code) == "FA0004S" ? 20u : 22u);
  }
}

TEST_F(DiscountPreviewTest, HostRowsAreReadByTheirKind) {
  // A dictionary pick without "使用数量" or "标识符" gains them empty.
  DictionaryRef sparse = Dictionary::New({{"优惠编号", "Y1"}});
  CollectionRef data = Collection::New();
  data->Add(Value(sparse));
  DictionaryRef condition =
      Dictionary::New({{"优惠列表", Value(Dictionary::New({{"数据", Value(data)}}))}});
  ASSERT_EQ(RunCode("FA0004S", condition), 0);
  EXPECT_EQ(Rows(condition, "消费优惠表")[0][16], "0");
  EXPECT_EQ(Rows(condition, "消费优惠表")[0][15], "");  // no employee
  EXPECT_TRUE(sparse->Exists("使用数量"));
  EXPECT_TRUE(condition->Exists("员工编号"));

  // A keyed-collection pick without a key fails the provider.
  CollectionRef keyed = Collection::New();
  // MakeRecord builds the keyed-collection row. It has no 使用数量 or 标识符, and no 消费优惠表 is added.
  keyed->Add(Value(MakeRecord({{"优惠编号", Value("Y1")}, {"优惠内容", Value("")}})));
  DictionaryRef strict = Dictionary::New({{"优惠列表", Value(Dictionary::New({{"数据", Value(keyed)}}))}});
  EXPECT_NE(RunCode("FA0004S", strict), 0);
  EXPECT_FALSE(strict->Exists("消费优惠表"));

  // No list at all: it is added empty and nothing else.
  DictionaryRef none = Dictionary::New();
  // The call fails after adding 员工编号 and an empty 优惠列表.
  EXPECT_NE(RunCode("FC0004S", none), 0);
  EXPECT_EQ(Keys(none), (Texts{"员工编号", "优惠列表"}));
}

}  // namespace
}  // namespace rovenna
