/*
 * Runs each what-if list of the front desk once against the demo's open visit, through the
 * command-line host's ChamberLain call. Run stamps the batch, bill number and current time onto
 * every condition, pins the clock to the same moment, and expects result 0 with no messages.
 * ReadMessage flattens the returned XML into plain values and positional rows. Charges and Column
 * then pick fields out of those rows by index, so the tests depend on the order in which
 * attributes appear in each row.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/strict_xml.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RunCli;
using testing::TempDir;
using Json = nlohmann::json;
using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

// What a result message holds: each plain key's value, and each entry's
// rows (values by position).
struct Message {
  // Elements whose Type attribute is "0", keyed by element name and holding their Value attribute.
  std::map<std::string, std::string> values;
  // Every other element, as its child rows; each row holds attribute values by position.
  std::map<std::string, Rows> entries;
};

// When the XML cannot be read, this returns an empty Message, so later `at` lookups throw
// std::out_of_range and gtest reports the test as failed.
Message ReadMessage(const std::string& xml) {
  Message message;
  const auto root = testing::ReadXmlMessage(xml);
  EXPECT_TRUE(root) << xml;
  if (!root) return message;
  for (const testing::XmlElement& element : root->children) {
    if (element.Attribute("Type") == "0") {
      message.values[element.name] = element.Attribute("Value");
      continue;
    }
    // operator[] creates an entry even when the element has no children, so an empty table still
    // shows up as present but empty; a repeated element name appends to the same rows.
    Rows& rows = message.entries[element.name];
    for (const testing::XmlElement& row : element.children) {
      Texts values;
      // Values are taken in attribute order with the names dropped, so every index used below is a
      // position in that order.
      for (const auto& attribute : row.attributes) values.push_back(attribute.second);
      rows.push_back(values);
    }
  }
  return message;
}

// The demo's open visit: bill M20261214001 in the large room B01, the day
// mode 0201 from 16:30 to 18:00, then the night mode 0202 running since
// 18:00. Each what-if list of the front desk runs once on it.
class ScenarioPreviewsCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunCli({"init", demo_, "--demo"}).exit_code, 0); }

  // The three keys set here overwrite any the caller supplied. `now` serves both as 现在时间 and as
  // the host's clock, and defaults to 20:00.
  Message Run(Json condition, const std::string& now = "2026-12-14 20:00:00") {
    condition["批次号"] = "P20261214001";
    condition["买单号"] = "M20261214001";
    condition["现在时间"] = now;
    const Json args = Json::array({"", "", "", condition, 0});
    auto r = RunCli({"call", demo_, "ChamberLain", args.dump(), "--now", now});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
    // The exit code is checked before parsing, so a failed run never reaches Json::parse.
    if (r.exit_code != 0) return {};
    const Json out = Json::parse(r.out);
    EXPECT_EQ(out["result"], 0);
    // A successful preview is also expected to report no messages.
    EXPECT_TRUE(out["messages"].empty());
    return ReadMessage(out["args"][2].get<std::string>());
  }

  // "mode start~end" of every charge row.
  static Texts Charges(const Message& message) {
    Texts charges;
    for (const Texts& row : message.entries.at("消费计费明细表")) {
      // Positions 2, 6, 7 and 8 give the room, mode, start and end, for example "B01 0201
      // 2026-12-14 16:30:00~2026-12-14 18:00:00".
      charges.push_back(row[2] + " " + row[6] + " " + row[7] + "~" + row[8]);
    }
    return charges;
  }

  static Texts Column(const Message& message, const std::string& key, size_t position) {
    Texts column;
    // `at` throws when a row is shorter than `position`.
    for (const Texts& row : message.entries.at(key)) column.push_back(row.at(position));
    return column;
  }

  // `dir_` must be declared before `demo_`, whose initialiser depends on it.
  TempDir dir_;
  std::string demo_ = dir_.File("demo.db");
};

// Shared by the move and change tests; each copies it and adds its own 功能名称.
const Json kMove = {{"人数", "6"},          {"原模式编号", "0202"}, {"目标模式编号", "0202"},
                    {"模式编号", "0202"},    {"原房间编号", "B01"},  {"目标房间编号", "B02"}};

TEST_F(ScenarioPreviewsCli, MovingThePartyToAnotherRoom) {
  Json condition = kMove;
  condition["功能名称"] = "转房预览";
  const Message message = Run(condition);
  EXPECT_EQ(Column(message, "模式列表", 0), (Texts{"0201", "0202"}));
  EXPECT_FALSE(message.entries.at("时段价格表").empty());
  // The night segment is still running: it keeps its times and no segment in
  // the target room starts yet.
  EXPECT_EQ(Charges(message), (Texts{"B01 0201 2026-12-14 16:30:00~2026-12-14 18:00:00",
                                     "B01 0202 2026-12-14 18:00:00~2026-12-14 18:00:00"}));
  EXPECT_EQ(message.values.at("时段价格"), "180");
  EXPECT_EQ(message.values.at("最低消费金额"), "400");
  EXPECT_EQ(message.entries.at("消费位置明细表"),
            (Rows{{"J20261214001", "2026-12-14 16:30:00", "2026-12-14 20:00:00", "开房", "1", "6", "B01"},
                  {"000000", "2026-12-14 20:00:00", "", "转入", "0", "6", "B02"}}));
  EXPECT_EQ(Column(message, "房间表", 0), (Texts{"B01", "B01", "B02"}));
  EXPECT_EQ(Column(message, "房间表", 3), (Texts{"1", "1", "3"}));
  EXPECT_EQ(message.entries.at("房间基本信息"),
            (Rows{{"P20261214001", "M20261214001", "B01", "1", "2026-12-14 16:30:00", "2026-12-14 18:00:00",
                   "J20261214001"}}));
}

TEST_F(ScenarioPreviewsCli, ChangingRooms) {
  Json condition = kMove;
  condition["功能名称"] = "换房预览";
  const Message message = Run(condition);
  // Changing rooms closes both B01 segments at 20:00 under mode "00" and opens two zero-length B02
  // segments under 0202.
  EXPECT_EQ(Charges(message), (Texts{"B01 00 2026-12-14 16:30:00~2026-12-14 20:00:00",
                                     "B01 00 2026-12-14 18:00:00~2026-12-14 20:00:00",
                                     "B02 0202 2026-12-14 20:00:00~2026-12-14 20:00:00",
                                     "B02 0202 2026-12-14 20:00:00~2026-12-14 20:00:00"}));
  EXPECT_EQ(message.values.at("时段价格"), "180");
  EXPECT_EQ(message.entries.at("消费位置明细表").size(), 2u);
}

TEST_F(ScenarioPreviewsCli, RePlanningTheStay) {
  Json condition = {{"功能名称", "重排预览"},
                    {"人数", "8"},
                    {"房间编号", "B01"},
                    {"开始时间", "2026-12-14 16:30:00"},
                    {"结束时间", "2026-12-14 22:00:00"},
                    {"消费模式",
                     Json::array({{{"房间编号", "B01"},
                                   {"计费单号", "J20261214001"},
                                   {"批次号", "P20261214001"},
                                   {"买单号", "M20261214001"},
                                   {"模式编号", "0201"},
                                   {"开始时间", "2026-12-14 16:30:00"},
                                   {"结束时间", "2026-12-14 18:00:00"}},
                                  {{"房间编号", "B02"},
                                   {"计费单号", ""},
                                   {"批次号", "P20261214001"},
                                   {"买单号", "M20261214001"},
                                   {"模式编号", "0202"},
                                   {"开始时间", "2026-12-14 18:00:00"},
                                   {"结束时间", "2026-12-14 22:00:00"}}})}};
  const Message message = Run(condition);
  EXPECT_EQ(Column(message, "模式列表", 0), (Texts{"0201", "0202"}));
  // Re-planned segments come back with slash dates, unlike the segments of the move tests.
  EXPECT_EQ(Charges(message), (Texts{"B01 0201 2026/12/14 16:30:00~2026/12/14 18:00:00",
                                     "B02 0202 2026/12/14 18:00:00~2026/12/14 22:00:00"}));
  EXPECT_EQ(Column(message, "消费计费明细表", 0), (Texts{"P20261214001", "000000"}));
  // Column 11 holds 90 for the afternoon segment and 180 for the evening one.
  EXPECT_EQ(Column(message, "消费计费明细表", 11), (Texts{"90", "180"}));
  EXPECT_EQ(message.values.at("时段价格"), "180");
  EXPECT_EQ(Column(message, "消费位置明细表", 6), (Texts{"8", "8"}));
  EXPECT_EQ(Column(message, "房间表", 0), (Texts{"B01", "B02"}));
  // Column 3 of 房间基本信息 is "0" for the original row and "1" for the planned one.
  EXPECT_EQ(Column(message, "房间基本信息", 3), (Texts{"0", "1"}));
}

TEST_F(ScenarioPreviewsCli, CuttingTheStay) {
  // With the clock at 17:00, the single afternoon segment is cut at that moment.
  const Message message = Run({{"功能名称", "截单预览"}, {"房间编号", "B01"}}, "2026-12-14 17:00:00");
  EXPECT_EQ(Charges(message), (Texts{"B01 0201 2026-12-14 16:30:00~2026-12-14 17:00:00"}));
  EXPECT_EQ(message.entries.at("房间基本信息"),
            (Rows{{"P20261214001", "M20261214001", "B01", "1", "2026-12-14 16:30:00", "J20261214001"}}));
  // Cutting the stay returns no 时段价格 value at all, not just an empty one.
  EXPECT_EQ(message.values.count("时段价格"), 0u);
}

TEST_F(ScenarioPreviewsCli, ExtendingTheStay) {
  const Message message = Run({{"功能名称", "续房预览"},
                               {"人数", "6"},
                               {"房间编号", "B01"},
                               {"原模式编号", "0202"},
                               {"模式编号", "0202"},
                               {"开始时间", "2026-12-14 20:00:00"},
                               {"结束时间", "2026-12-14 22:00:00"}});
  EXPECT_EQ(Column(message, "模式列表", 0), (Texts{"0201", "0202"}));
  EXPECT_EQ(Charges(message), (Texts{"B01 0201 2026-12-14 16:30:00~2026-12-14 18:00:00",
                                     "B01 0202 2026-12-14 18:00:00~2026-12-14 18:00:00",
                                     "B01 0202 2026/12/14 20:00:00~2026/12/14 22:00:00"}));
  // Only the appended segment carries "1" at position 19.
  EXPECT_EQ(message.entries.at("消费计费明细表").back().at(19), "1");
  EXPECT_EQ(message.values.at("时段价格"), "180");
  EXPECT_EQ(message.entries.at("房间基本信息"),
            (Rows{{"P20261214001", "M20261214001", "B01", "0", "2026-12-14 16:30:00", "J20261214001"},
                  {"P20261214001", "M20261214001", "B01", "1", "2026-12-14 20:00:00", "000000"}}));
}

}  // namespace
}  // namespace rovenna
