/*
 * Checks the host drink previews FC1003S to FC1006S, run through RunCode against a PreviewVenue
 * database. The fixture stores two area drinks: B with every flag set, and C with only its names.
 * Each condition carries the host's drink rows as a collection under 酒水列表. Each code writes a list
 * of 13 captioned columns under its own key, picking rows by consumption type.
 */
#include "previews/continue_consume_item_list.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Texts;
using testing::TextRows;

class HostDrinksPreviewTest : public ::testing::Test, protected PreviewVenue {
 protected:
  HostDrinksPreviewTest() {
    db.Insert("酒水区域表", {{"区域编号", "01"}, {"酒水区域编号", "B"}, {"酒水编号", "J1"}, {"酒水区域名称", "啤酒"},
                             {"酒水区域量词", "瓶"}, {"是否组合", "1"}, {"组合方案编号", "Z1"},
                             {"是否最低消费", "1"}, {"是否打折", "0"}});
    db.Insert("酒水区域表", {{"区域编号", "01"}, {"酒水区域编号", "C"}, {"酒水编号", "J2"}, {"酒水区域名称", "果盘"},
                             {"酒水区域量词", "份"}});
  }

  // Price, quantity and amount are given as text, so the rows also show how they are rewritten, as
  // "12.50" becoming "12.5".
  static Value HostRow(const std::string& drink, const std::string& type) {
    return Value(Dictionary::New({{"区域编号", "01"},
                                  {"酒水区域编号", drink},
                                  {"酒水价格", "12.50"},
                                  {"酒水数量", "2"},
                                  {"酒水金额", "25"},
                                  {"消费类型", type}}));
  }

  static DictionaryRef Condition(std::initializer_list<Value> host_rows) {
    CollectionRef list = Collection::New();
    for (const Value& row : host_rows) list->Add(row);
    return Dictionary::New({{"酒水列表", Value(list)}});
  }
};

TEST_F(HostDrinksPreviewTest, KeepsTheTypesOfEachList) {
  // Beer comes out with type 0 because "零点" reads as no number. List B takes only type 0, list C
  // only type 1, and lists A and D every type, including 4.
  const TextRows beer{{"J1", "B", "啤酒", "瓶", "1", "Z1", "0", "12.5", "2", "25", "1", "0", "0"}};
  const TextRows fruit{{"J2", "C", "果盘", "份", "0", "", "0", "12.5", "2", "25", "1", "1", "1"}};
  const TextRows odd{{"J2", "C", "果盘", "份", "0", "", "0", "12.5", "2", "25", "1", "1", "4"}};
  auto both = [](TextRows a, const TextRows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* code;
    const char* key;
    TextRows rows;
  } lists[] = {{"FC1003S", "消费项目列表A", both(both(beer, fruit), odd)},
               {"FC1004S", "消费项目列表B", beer},
               {"FC1005S", "消费项目列表C", fruit},
               {"FC1006S", "消费项目列表D", both(both(beer, fruit), odd)}};
  for (const auto& list : lists) {
    // A type that reads as no number counts as 0; an unknown area-drink adds
    // nothing.
    DictionaryRef condition =
        Condition({HostRow("B", "零点"), HostRow("C", "1"), HostRow("X", "0"), HostRow("C", "4")});
    ASSERT_EQ(RunCode(list.code, condition), 0) << list.code;
    EXPECT_EQ(Captions(condition, list.key),
              (Texts{"酒水编号", "酒水区域编号", "酒水区域名称", "酒水区域量词", "是否组合", "组合方案编号",
                     "组合顺序", "酒水价格", "酒水数量", "酒水金额", "是否最低消费", "是否打折", "消费类型"}));
    EXPECT_EQ(Rows(condition, list.key), list.rows) << list.code;
  }
}

TEST_F(HostDrinksPreviewTest, ReadsItsInputs) {
  DictionaryRef empty = Condition({});
  ASSERT_EQ(RunCode("FC1006S", empty), 0);
  // Even with no rows, a code adds 批次号 and its list, which has captions but no rows.
  EXPECT_EQ(Keys(empty), (Texts{"酒水列表", "批次号", "消费项目列表D"}));
  EXPECT_TRUE(Rows(empty, "消费项目列表D").empty());
  EXPECT_EQ(Captions(empty, "消费项目列表D").size(), 13u);

  // A dictionary row gains the keys it lacks; a keyed collection fails.
  DictionaryRef sparse = Dictionary::New({{"区域编号", "01"}, {"酒水区域编号", "C"}});
  DictionaryRef condition = Condition({Value(sparse)});
  ASSERT_EQ(RunCode("FC1003S", condition), 0);
  // A dictionary row missing fields gets them added, so its price reads as 0.
  EXPECT_EQ(Rows(condition, "消费项目列表A")[0][7], "0");
  EXPECT_TRUE(sparse->Exists("酒水金额"));

  // A row given as a record instead of a dictionary makes the code fail without writing its list.
  DictionaryRef strict = Condition({Value(MakeRecord({{"区域编号", Value("01")}, {"酒水区域编号", Value("C")}}))});
  EXPECT_NE(RunCode("FC1003S", strict), 0);
  EXPECT_FALSE(strict->Exists("消费项目列表A"));

  // Without 酒水列表 the code fails. Reading the absent key adds it, so it is the one key left.
  DictionaryRef none = Dictionary::New();
  EXPECT_NE(RunCode("FC1004S", none), 0);
  EXPECT_EQ(Keys(none), (Texts{"酒水列表"}));
}

}  // namespace
}  // namespace rovenna
