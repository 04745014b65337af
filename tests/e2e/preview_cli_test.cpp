#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// The front desk's preview lists of the demo venue, run through the
// command-line host: opening the free large room B02 under the evening mode,
// and continuing the bill of B01.
class PreviewCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunCli({"init", demo_, "--demo"}).exit_code, 0); }

  // Runs the list with `condition` (its 功能名称 set to `list`) and loads the
  // message; `elements` gets the root's element names in order.
  pugi::xml_document Preview(const std::string& list, Json condition, Names& elements) {
    Json named = Json::object({{"功能名称", list}});
    named.update(condition);
    auto r = RunCli({"call", demo_, "ChamberLain", Json::array({"", "", "", named, 0}).dump(), "--now",
                     "2026-12-14 20:00:00"});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    pugi::xml_document document;
    if (r.exit_code != 0) return document;
    const Json out = Json::parse(r.out);
    EXPECT_EQ(out["result"], 0);
    EXPECT_TRUE(document.load_string(out["args"][2].get<std::string>().c_str()));
    for (pugi::xml_node node : document.document_element().children()) elements.push_back(node.name());
    return document;
  }

  TempDir dir_;
  std::string demo_ = dir_.File("demo.db");
};

TEST_F(PreviewCli, OpeningARoom) {
  Names elements;
  const pugi::xml_document message =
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
  const pugi::xml_node root = message.document_element();
  const pugi::xml_node segment = root.child("消费计费明细表").child("消费计费明细表List1");
  EXPECT_STREQ(segment.attribute("Value8").value(), "2026/12/14 20:00:00");
  EXPECT_STREQ(segment.attribute("Value9").value(), "2026/12/14 22:00:00");
  EXPECT_STREQ(segment.attribute("Value12").value(), "180");
  EXPECT_STREQ(root.child("最低消费金额").attribute("Value").value(), "400");
  EXPECT_STREQ(root.child("最低消费算法列表").child("最低消费算法列表List8").attribute("Value2").value(), "2400");
  // The delivered beer package and its two components, booked as sales.
  EXPECT_EQ(std::distance(root.child("消费项目列表B").children().begin(), root.child("消费项目列表B").children().end()),
            3);
  EXPECT_TRUE(root.child("消费项目列表C").first_child().empty());
  EXPECT_STREQ(root.child("房间表").child("房间表List1").attribute("Value4").value(), "3");
}

TEST_F(PreviewCli, ContinuingABill) {
  Names elements;
  const pugi::xml_document message =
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
  const pugi::xml_node root = message.document_element();
  const pugi::xml_node segment = root.child("消费计费明细表").child("消费计费明细表List1");
  EXPECT_STREQ(segment.attribute("Value18").value(), "0");  // continuing never discounts the segment
  EXPECT_STREQ(root.child("消费位置明细表").attribute("Caption1").value(), "计费单号");
  EXPECT_STREQ(root.child("消费位置明细表").child("消费位置明细表List1").attribute("Value4").value(), "续单");
  EXPECT_STREQ(root.child("消费优惠表").child("消费优惠表List1").attribute("Value4").value(), "生日欢唱送一小时");
  EXPECT_STREQ(root.child("消费项目列表C").child("消费项目列表CList1").attribute("Value3").value(), "爆米花");
}

TEST_F(PreviewCli, PaymentMethodsOnTheirOwn) {
  Names elements;
  const pugi::xml_document message = Preview("收款方式", Json::object(), elements);
  EXPECT_EQ(elements, (Names{"功能名称", "房间基本信息"}));
  const pugi::xml_node methods = message.document_element().child("房间基本信息");
  EXPECT_EQ(std::distance(methods.children().begin(), methods.children().end()), 3);
}

}  // namespace
}  // namespace rovenna
