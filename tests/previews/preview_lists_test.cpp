#include <gtest/gtest.h>

#include "previews/preview_venue.h"
#include "rovenna/business_logic.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::PreviewVenue;
using testing::Texts;

// The previews as the host meets them: in a function list run by
// ChamberLain, each under its guard.
class PreviewListTest : public ::testing::Test, protected PreviewVenue {
 protected:
  PreviewListTest() {
    Mode("M1");
    Slot("M1");
    logic_.SetLocalConnect(db.LocalConnect());
  }

  void List(std::initializer_list<const char*> codes) {
    int order = 0;
    for (const char* code : codes) {
      db.Insert("功能函数调用表", {{"功能名称", "预览"}, {"函数名称", code}, {"运算顺序", ++order}});
    }
  }

  static DictionaryRef Condition() {
    return Dictionary::New({{"功能名称", "预览"},
                            {"房间编号", "R1"},
                            {"模式编号", "M1"},
                            {"开始时间", "2024-05-01 20:00:00"},
                            {"结束时间", "2024-05-01 21:00:00"},
                            {"现在时间", "2024-05-01 20:00:00"}});
  }

  BusinessLogic logic_;
};

TEST_F(PreviewListTest, AWholeCallPreviewMeetingAPresentKeyFailsTheCall) {
  const struct {
    std::initializer_list<const char*> codes;
    const char* failing_key;
  } cases[] = {
      {{"FA1008S", "FA3001S"}, "房间基本信息"},
      {{"FA3001S", "FA1008S"}, "房间基本信息"},
      {{"FA0000S", "FA0000S"}, "模式列表"},
  };
  for (const auto& c : cases) {
    db.Execute("DELETE FROM 功能函数调用表");
    List(c.codes);
    std::string in_xml = "<PrgMsg/>";
    DictionaryRef condition = Condition();
    EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), kErrDuplicateKey);
    EXPECT_EQ(in_xml, "<PrgMsg/>");
    EXPECT_TRUE(condition->Exists(c.failing_key));  // the first one's entry stays
  }
}

TEST_F(PreviewListTest, AnEntryOnlyPreviewIsSkippedAndTheListGoesOn) {
  // The charge preview runs twice, and once more with no mode in force; the
  // position preview meets its key twice; the lists after them still run.
  List({"FA0003S", "FC0003S", "FA0009S", "FC0009S", "FA1001S", "FA1002S"});
  std::string in_xml;
  DictionaryRef condition = Condition();
  condition->Set("人数", Value("2"));
  ASSERT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(Keys(condition), (Texts{"功能名称", "房间编号", "模式编号", "开始时间", "结束时间", "现在时间", "人数",
                                    "消费计费明细表", "时段价格", "最低消费金额", "消费位置明细表", "房费算法列表",
                                    "最低消费算法列表"}));
  EXPECT_EQ(Captions(condition, "消费位置明细表").front(), "房间编号");  // the opening's row stays
  EXPECT_EQ(Rows(condition, "最低消费算法列表")[7][1], "600");
  EXPECT_NE(in_xml.find("<最低消费算法列表 "), std::string::npos);

  // No mode in force: the charge preview adds nothing, the next reads empty.
  db.Execute("DELETE FROM 功能函数调用表");
  List({"FA0003S", "FA1001S"});
  DictionaryRef late = Condition();
  late->Set("现在时间", Value("2024-05-01 23:30:00"));
  std::string late_xml;
  ASSERT_EQ(logic_.ChamberLain("", "", late_xml, late), 0);
  EXPECT_FALSE(late->Exists("消费计费明细表"));
  EXPECT_EQ(Rows(late, "房费算法列表")[1][1], "0");
}

}  // namespace
}  // namespace rovenna
