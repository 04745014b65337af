/*
 * Checks the four delivery item lists FA1003S to FA1006S. Each adds one of 消费项目列表A to D with the
 * kItemCaptions columns. Lists A and D always hold the delivery's items, while the 配送类型 parameter
 * decides whether B or C holds them. That type is also written in each row's 消费类型. Each package
 * line expands into the package row followed by its scheme's components.
 */
#include "previews/open_consume_item_list.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Texts;
using testing::TextRows;

const Texts kItemCaptions = {"酒水编号", "酒水区域编号", "酒水区域名称", "酒水区域量词", "是否组合",
                             "组合方案编号", "组合顺序", "酒水价格", "酒水数量", "酒水金额",
                             "是否最低消费", "是否打折", "消费类型"};

// Employee E1 works in area 01. Delivery PS1 brings three packages P (scheme
// Z1 of two components, least sales 2 and 1) and one fruit F, and a line for
// an area-drink area 01 does not hold.
class DeliveryPreviewTest : public ::testing::Test, protected PreviewVenue {
 protected:
  DeliveryPreviewTest() {
    db.Insert("员工表", {{"员工编号", "E1"}, {"区域编号", "01"}});
    // J9 is never inserted into 酒水表.
    for (const char* drink : {"J1", "J2", "J3", "J4"}) db.Insert("酒水表", {{"酒水编号", drink}});
    db.Insert("酒水区域表", {{"区域编号", "01"}, {"酒水区域编号", "P"}, {"酒水编号", "J1"}, {"酒水区域名称", "套餐"},
                             {"酒水区域量词", "套"}, {"是否组合", "1"}, {"组合方案编号", "Z1"}});
    db.Insert("酒水区域表", {{"区域编号", "01"}, {"酒水区域编号", "F"}, {"酒水编号", "J4"}, {"酒水区域名称", "果盘"},
                             {"酒水区域量词", "份"}, {"组合方案编号", "0"}});
    db.Insert("酒水区域组合表", {{"组合方案编号", "Z1"}, {"区域编号", "02"}, {"酒水区域编号", "B"}, {"酒水编号", "J2"},
                                 {"酒水区域名称", "啤酒"}, {"酒水区域量词", "瓶"}, {"最小销售数量", 2},
                                 {"组合顺序", "1"}, {"是否打折", "0"}});
    db.Insert("酒水区域组合表", {{"组合方案编号", "Z1"}, {"区域编号", "01"}, {"酒水区域编号", "C"}, {"酒水编号", "J3"},
                                 {"酒水区域名称", "爆米花"}, {"酒水区域量词", "份"}, {"最小销售数量", 1},
                                 {"组合顺序", "2"}});
    // This component has no drink row, so it adds no item.
    db.Insert("酒水区域组合表", {{"组合方案编号", "Z1"}, {"酒水编号", "J9"}, {"最小销售数量", 1}});  // no drink row
    db.Insert("酒水配送内容表", {{"配送编号", "PS1"}, {"区域编号", "01"}, {"酒水区域编号", "P"}, {"配送价格", 198},
                                 {"配送数量", 3}, {"配送金额", 594}, {"是否最低消费", "1"}, {"是否打折", "0"}});
    db.Insert("酒水配送内容表", {{"配送编号", "PS1"}, {"区域编号", "01"}, {"酒水区域编号", "F"}, {"配送价格", 68},
                                 {"配送数量", 1}, {"配送金额", 68}});
    // Area 01 holds no drink area X, so this line gives no row.
    db.Insert("酒水配送内容表", {{"配送编号", "PS1"}, {"区域编号", "01"}, {"酒水区域编号", "X"}, {"配送数量", 1}});
  }

  static DictionaryRef Condition(const std::string& delivery) {
    return Dictionary::New({{"员工编号", "E1"}, {"配送编号", delivery}});
  }

  // Component rows take price 0 and amount 0 and copy the package's 是否最低消费. Their quantity is the
  // package count times 最小销售数量: 3 × 2 = 6 for J2 and 3 × 1 = 3 for J3. The discount flags that J3
  // and J4 lack read 1, and so does J4's missing 是否最低消费.
  static TextRows Items(const std::string& type) {
    return {{"J1", "P", "套餐", "套", "1", "Z1", "0", "198", "3", "594", "1", "0", type},
            {"J2", "B", "啤酒", "瓶", "1", "Z1", "1", "0", "6", "0", "1", "0", type},
            {"J3", "C", "爆米花", "份", "1", "Z1", "2", "0", "3", "0", "1", "1", type},
            {"J4", "F", "果盘", "份", "0", "0", "0", "68", "1", "68", "1", "1", type}};
  }
};

// A missing row, an empty value or 0 gives type 0 and opens B, 1 opens C, and 2 opens neither.
TEST_F(DeliveryPreviewTest, ListsByTheConfiguredDeliveryType) {
  const struct {
    const char* parameter;  // nullptr: no row
    const char* type;
    bool b_open;
    bool c_open;
  } cases[] = {{nullptr, "0", true, false}, {"", "0", true, false}, {"0", "0", true, false},
               {"1", "1", false, true},     {"2", "2", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter ? c.parameter : "none");
    db.Execute("DELETE FROM 参数表");
    if (c.parameter) db.SetParameter("配送类型", c.parameter);
    const struct {
      const char* code;
      const char* key;
      bool open;
    } lists[] = {{"FA1003S", "消费项目列表A", true},
                 {"FA1004S", "消费项目列表B", c.b_open},
                 {"FA1005S", "消费项目列表C", c.c_open},
                 {"FA1006S", "消费项目列表D", true}};
    for (const auto& list : lists) {
      DictionaryRef condition = Condition("PS1");
      ASSERT_EQ(RunCode(list.code, condition), 0) << list.code;
      EXPECT_EQ(Captions(condition, list.key), kItemCaptions);
      // A closed list still has its captions but no rows.
      EXPECT_EQ(Rows(condition, list.key), list.open ? Items(c.type) : TextRows{}) << list.code;
      // A closed list reads no input.
      EXPECT_EQ(condition->Count(), 3) << list.code;
    }
  }
}

// The closed list B adds only its own key and no input keys.
TEST_F(DeliveryPreviewTest, AClosedListReadsNoInput) {
  db.SetParameter("配送类型", "1");
  DictionaryRef condition = Dictionary::New();
  ASSERT_EQ(RunCode("FA1004S", condition), 0);
  EXPECT_EQ(Keys(condition), (Texts{"消费项目列表B"}));
}

// An empty delivery, employee E9 from another area, and an empty condition all give no rows. Both
// inputs are added whenever they are absent.
TEST_F(DeliveryPreviewTest, NoDeliveryOrAnotherAreaGivesNoRows) {
  for (const auto& condition : {Condition(""), Dictionary::New({{"员工编号", "E9"}, {"配送编号", "PS1"}}),
                                Dictionary::New()}) {
    DictionaryRef c = condition;
    ASSERT_EQ(RunCode("FA1003S", c), 0);
    EXPECT_TRUE(Rows(c, "消费项目列表A").empty());
    EXPECT_TRUE(c->Exists("员工编号"));
    EXPECT_TRUE(c->Exists("配送编号"));
  }
}

TEST_F(DeliveryPreviewTest, APackageLineWithoutQuantityFails) {
  // A package line with a NULL quantity cannot be expanded into its components. The preview fails
  // and adds no list.
  db.Execute("UPDATE 酒水配送内容表 SET 配送数量 = NULL WHERE 酒水区域编号 = 'P'");
  DictionaryRef condition = Condition("PS1");
  EXPECT_NE(RunCode("FA1003S", condition), 0);
  EXPECT_FALSE(condition->Exists("消费项目列表A"));
}

}  // namespace
}  // namespace rovenna
