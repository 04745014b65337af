/*
 * Runs front-desk preview lists through the command-line host's `call` command against a freshly
 * initialised demo database, with the clock pinned by `--now`. The fixture's Preview builds a
 * condition object named after the list, sends it to ChamberLain and parses the printed JSON. It
 * then reads the XML message from the third output argument and records the root's child element
 * names in order. Each test checks that order and a few attributes of chosen entries.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/strict_xml.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;
using testing::XmlElement;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// The front desk's preview lists of the demo venue, run through the
// command-line host: opening the free large room B02 under the evening mode,
// and continuing the bill of B01.
class PreviewCli : public ::testing::Test {
 protected:
  // Every test gets its own demo database in a fresh temporary directory; if `init --demo` fails,
  // the test stops before any preview call.
  void SetUp() override { ASSERT_EQ(RunCli({"init", demo_, "--demo"}).exit_code, 0); }

  // Runs the list with `condition` (its 功能名称 set to `list`) and loads the
  // message; `elements` gets the root's element names in order.
  XmlElement Preview(const std::string& list, Json condition, Names& elements) {
    // ordered_json keeps insertion order, so 功能名称 is serialised first and `update` appends the
    // condition's keys in their parsed order; a 功能名称 inside `condition` would overwrite the list
    // name.
    Json named = Json::object({{"功能名称", list}});
    named.update(condition);
    // ChamberLain takes a five-element array: three empty strings, the condition object fourth,
    // and 0 last.
    auto r = RunCli({"call", demo_, "ChamberLain", Json::array({"", "", "", named, 0}).dump(), "--now",
                     "2026-12-14 20:00:00"});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    // A failed run skips JSON parsing of the output and hands back an empty element.
    if (r.exit_code != 0) return {};
    const Json out = Json::parse(r.out);
    EXPECT_EQ(out["result"], 0);
    // The result message is an XML string in args[2]; it is checked for presence before being
    // dereferenced.
    const std::optional<XmlElement> root = testing::ReadXmlMessage(out["args"][2].get<std::string>());
    EXPECT_TRUE(root);
    if (!root) return {};
    // `elements` is only appended to, so callers pass a fresh vector.
    for (const XmlElement& element : root->children) elements.push_back(element.name);
    return *root;
  }

  // `dir_` is declared before `demo_`, so it is constructed first; `demo_`'s initialiser depends
  // on it.
  TempDir dir_;
  std::string demo_ = dir_.File("demo.db");
};

TEST_F(PreviewCli, OpeningARoom) {
  Names elements;
  const XmlElement root =
      Preview("开房预览",
              Json::parse(R"({"人数":"6","房间编号":"B02","模式编号":"0202","开始时间":"2026-12-14 20:00:00",
                              "结束时间":"2026-12-14 22:00:00","现在时间":"2026-12-14 20:00:00","员工编号":"9001",
                              "配送编号":"PS01","优惠列表":{"数据":[{"优惠编号":"Y001","优惠内容":"0.9",
                              "使用数量":"1","标识符":"1","优惠标记":""}]}})"),
              elements);
  // The host's inputs (the discount list is an object and is left out), then
  // the entries in list order.
  EXPECT_EQ(elements, (Names{"功能名称", "人数", "房间编号", "模式编号", "开始时间", "结束时间", "现在时间", "员工编号",
                             "配送编号", "模式列表", "消费计费明细表", "时段价格", "最低消费金额",
                             "消费位置明细表", "房间表", "房费算法列表", "最低消费算法列表", "消费优惠表",
                             "消费项目列表A", "消费项目列表B", "消费项目列表C", "消费项目列表D", "房间基本信息"}));
  const XmlElement& segment = root.Child("消费计费明细表").Child("消费计费明细表List1");
  // Times sent as "2026-12-14 20:00:00" come back in slash form.
  EXPECT_EQ(segment.Attribute("Value8"), "2026/12/14 20:00:00");
  EXPECT_EQ(segment.Attribute("Value9"), "2026/12/14 22:00:00");
  EXPECT_EQ(segment.Attribute("Value12"), "180");
  EXPECT_EQ(root.Child("最低消费金额").Attribute("Value"), "400");
  EXPECT_EQ(root.Child("最低消费算法列表").Child("最低消费算法列表List8").Attribute("Value2"), "2400");
  // The delivered beer package and its two components, booked as sales.
  EXPECT_EQ(root.Child("消费项目列表B").children.size(), 3u);
  EXPECT_TRUE(root.Child("消费项目列表C").children.empty());
  EXPECT_EQ(root.Child("房间表").Child("房间表List1").Attribute("Value4"), "3");
}

TEST_F(PreviewCli, ContinuingABill) {
  Names elements;
  const XmlElement root =
      Preview("续单预览",
              Json::parse(R"({"人数":"6","房间编号":"B01","模式编号":"0202","开始时间":"2026-12-14 22:00:00",
                              "结束时间":"2026-12-14 23:00:00","现在时间":"2026-12-14 21:50:00","员工编号":"9001",
                              "批次号":"P20261214001",
                              "优惠列表":{"数据":[{"优惠编号":"Y101","优惠内容":"60","使用数量":"1","标识符":"1",
                                                   "优惠标记":"","验证方式":"0"}]},
                              "酒水列表":[{"区域编号":"01","酒水区域编号":"0101","酒水价格":"15","酒水数量":"6",
                                           "酒水金额":"90","消费类型":"0"},
                                          {"区域编号":"01","酒水区域编号":"0104","酒水价格":"20","酒水数量":"1",
                                           "酒水金额":"20","消费类型":"1"}]})"),
              elements);
  EXPECT_EQ(elements, (Names{"功能名称", "人数", "房间编号", "模式编号", "开始时间", "结束时间", "现在时间", "员工编号", "批次号",
                             "消费计费明细表", "时段价格", "最低消费金额", "消费位置明细表", "消费优惠表",
                             "消费项目列表A", "消费项目列表B", "消费项目列表C", "消费项目列表D"}));
  const XmlElement& segment = root.Child("消费计费明细表").Child("消费计费明细表List1");
  EXPECT_EQ(segment.Attribute("Value18"), "0");  // continuing never discounts the segment
  // This caption reads 计费单号, so the position table's first column carries the bill number when a
  // bill is continued.
  EXPECT_EQ(root.Child("消费位置明细表").Attribute("Caption1"), "计费单号");
  EXPECT_EQ(root.Child("消费位置明细表").Child("消费位置明细表List1").Attribute("Value4"), "续单");
  EXPECT_EQ(root.Child("消费优惠表").Child("消费优惠表List1").Attribute("Value4"), "生日欢唱送一小时");
  // Popcorn in list C comes from the second drink entry, sent with 消费类型 "1".
  EXPECT_EQ(root.Child("消费项目列表C").Child("消费项目列表CList1").Attribute("Value3"), "爆米花");
}

TEST_F(PreviewCli, PaymentMethodsOnTheirOwn) {
  Names elements;
  // An empty condition yields only the list name and 房间基本信息, with three rows under it.
  const XmlElement root = Preview("收款方式", Json::object(), elements);
  EXPECT_EQ(elements, (Names{"功能名称", "房间基本信息"}));
  EXPECT_EQ(root.Child("房间基本信息").children.size(), 3u);
}

}  // namespace
}  // namespace rovenna
