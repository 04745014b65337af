#include "previews/open_mode_list.h"

#include <gtest/gtest.h>

#include "previews/preview_venue.h"

namespace rovenna {
namespace {

using testing::PreviewVenue;
using testing::Texts;
using testing::TextRows;

class OpenModeListTest : public ::testing::Test, protected PreviewVenue {
 protected:
  OpenModeListTest() {
    // Room type T1: M1 chosen by the host, D1 and D2 its default modes; T2
    // has a default mode of its own. "1.0" reads as 1 without being '1'.
    Mode("M1", {{"是否默认使用", "0"}});
    Mode("D1", {{"是否默认使用", "1"}});
    Mode("D2", {{"是否默认使用", "1"}});
    Mode("F1", {{"是否默认使用", "1.0"}});
    db.Insert("模式说明表", {{"模式编号", "X1"}, {"房间类型编号", "T2"}, {"是否默认使用", "1"}});
  }
};

TEST_F(OpenModeListTest, ListsTheChosenModeAndOtherwiseItsTypesDefaults) {
  const struct {
    const char* mode;
    TextRows rows;
  } cases[] = {
      {"D1", {{"D1", "1"}}},
      {"M1", {{"M1", "0"}, {"D1", "1"}, {"D2", "1"}}},
      {"F1", {{"F1", "1.0"}}},  // a default by number: the list is complete
      {"M9", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    DictionaryRef condition = Dictionary::New({{"模式编号", c.mode}});
    ASSERT_EQ(RunCode("FA0000S", condition), 0);
    EXPECT_EQ(Captions(condition, "模式列表"), (Texts{"模式编号", "是否默认使用"}));
    EXPECT_EQ(Rows(condition, "模式列表"), c.rows);
  }
}

TEST_F(OpenModeListTest, ADefaultByNumberIsNotFoundByText) {
  // M2 of type T3 whose only default is flagged "1.0".
  db.Insert("模式说明表", {{"模式编号", "M2"}, {"房间类型编号", "T3"}, {"是否默认使用", "0"}});
  db.Insert("模式说明表", {{"模式编号", "F3"}, {"房间类型编号", "T3"}, {"是否默认使用", "1.0"}});
  DictionaryRef condition = Dictionary::New({{"模式编号", "M2"}});
  ASSERT_EQ(RunCode("FA0000S", condition), 0);
  EXPECT_EQ(Rows(condition, "模式列表"), (TextRows{{"M2", "0"}}));
}

TEST_F(OpenModeListTest, AbsentModeIsAddedEmpty) {
  DictionaryRef condition = Dictionary::New();
  ASSERT_EQ(RunCode("FA0000S", condition), 0);
  EXPECT_EQ(Keys(condition), (Texts{"模式编号", "模式列表"}));
}

}  // namespace
}  // namespace rovenna
