/*
 * Checks two providers that read the condition's 模式列表: one copies each listed mode's definition
 * row from the mode table, and the other collects price-change rows for the listed modes. SetUp
 * stores two modes, of which only 0101 sets a minimum use time and an other fee. It also stores
 * price-change rows under the common code 00, under each of the two modes, and under an unlisted
 * 0999. Both providers fail when the list is absent, and reading the list adds it to the
 * condition.
 */
#include "functions/get_mode_info_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/entry_texts.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::CaptionsOf;
using testing::ModeListEntry;
using testing::RowsOf;
using Rows = std::vector<std::vector<std::string>>;

class ModeInfoTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Bind();
    db_.Insert("模式说明表", {{"模式编号", "0101"}, {"模式描述", "白天"}, {"房间类型编号", "01"},
                              {"最低使用时间", 60}, {"其它费用", 5}});
    db_.Insert("模式说明表", {{"模式编号", "0102"}, {"模式描述", "夜场"}, {"房间类型编号", "01"}});
    for (const auto& [mode, code, content] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"00", "f", "0"}, {"0101", "g", "1"}, {"00", "z", "0"}, {"0102", "h", "2"}, {"0999", "x", "9"}}) {
      db_.Insert("变价表", {{"模式编号", mode}, {"描述码", code}, {"内容", content}});
    }
  }
  testing::TestDatabase db_;
};

const std::vector<std::string> kModeCaptions = {"模式编号", "模式描述", "房间类型编号", "计算方式", "有效开始时间",
                                                "有效结束时间", "转入模式编号", "是否默认使用", "是否替换使用",
                                                "是否包段", "是否打折", "最低使用时间", "开房忽略时间", "是否条件",
                                                "是否段内", "其它费用"};
// Expected row for 0101. The columns SetUp leaves unset read as 0, except the valid times, which
// read as 00:00:00 and 24:00:00, and the transfer mode, which reads as empty.
const std::vector<std::string> kRow0101 = {"0101", "白天", "01", "0", "00:00:00", "24:00:00", "", "0",
                                           "0",    "0",    "0",  "60", "0",       "0",        "0", "5"};

TEST_F(ModeInfoTableTest, EachListedModesDefinitionInListOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> modes;
    std::vector<std::string> codes;  // the first column of each row
  };
  const Case cases[] = {
      {"list order", {"0102", "0101"}, {"0102", "0101"}},
      {"a mode listed twice", {"0101", "0101"}, {"0101", "0101"}},
      {"a mode without a definition", {"9999", "0102"}, {"0102"}},
  };
  for (const Case& c : cases) {
    DictionaryRef condition = Dictionary::New({{"模式列表", ModeListEntry(c.modes)}});
    GetModeInfoTable(condition);
    const Value entry = condition->Item("模式说明表");
    EXPECT_EQ(CaptionsOf(entry), kModeCaptions) << c.what;
    std::vector<std::string> codes;
    for (const auto& row : RowsOf(entry)) codes.push_back(row[0]);
    EXPECT_EQ(codes, c.codes) << c.what;
  }
  DictionaryRef one = Dictionary::New({{"模式列表", ModeListEntry({"0101"})}});
  GetModeInfoTable(one);
  EXPECT_EQ(RowsOf(one->Item("模式说明表")), Rows{kRow0101});

  DictionaryRef empty = Dictionary::New({{"模式列表", ModeListEntry({})}});
  GetModeInfoTable(empty);
  EXPECT_TRUE(CaptionsOf(empty->Item("模式说明表")).empty());  // no select ran: no captions
  EXPECT_TRUE(RowsOf(empty->Item("模式说明表")).empty());
}

TEST_F(ModeInfoTableTest, TheSettingsOfEveryModeWithEachListedModesOwn) {
  struct Case {
    const char* what;
    std::vector<std::string> modes;
    Rows rows;
  };
  // Each listed mode adds the common 00 rows together with its own, in table order. So 0101 gives
  // f, g, z; 0102 gives f, z, h; and 0500, which has no rows of its own, gives f, z. The 0999 row
  // never appears.
  const Case cases[] = {
      {"three modes: the common rows three times",
       {"0101", "0102", "0500"},
       {{"f", "0"}, {"g", "1"}, {"z", "0"}, {"f", "0"}, {"z", "0"}, {"h", "2"}, {"f", "0"}, {"z", "0"}}},
      {"an empty list: captions, no rows", {}, {}},
  };
  for (const Case& c : cases) {
    DictionaryRef condition = Dictionary::New({{"模式列表", ModeListEntry(c.modes)}});
    GetPriceChangeTable(condition);
    const Value entry = condition->Item("变化表");
    EXPECT_EQ(CaptionsOf(entry), (std::vector<std::string>{"描述码", "内容"})) << c.what;
    EXPECT_EQ(RowsOf(entry), c.rows) << c.what;
  }
}

TEST_F(ModeInfoTableTest, WithoutAModeListNeitherEntryIsAdded) {
  for (DataProvider provider : {&GetModeInfoTable, &GetPriceChangeTable}) {
    DictionaryRef condition = Dictionary::New();
    EXPECT_NE(testing::ErrorOf([&] { provider(condition); }), 0);
    // The failed read leaves the list key behind and adds no result entry.
    EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"模式列表"}));
  }
}

}  // namespace
}  // namespace rovenna
