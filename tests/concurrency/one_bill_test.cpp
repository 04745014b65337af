// Several terminals rebuilding one bill at the same moment: threads with
// their own objects and separate processes, all on one database file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/business_logic.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::FixedClock;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// The fixed clock moment, also used as the close time; kRebuildArgs carries the same rebuild
// request as JSON for the command-line processes.
constexpr char kNow[] = "2026-12-14 20:00:00";
constexpr char kRebuildArgs[] = R"([{"房间编号":"B01","关房时间":"2026-12-14 20:00:00"}])";

// Each file is a fresh copy of the demo template, so the reference and every round start from the
// same rows.
std::string DemoFile(const TempDir& dir, const std::string& name) {
  const std::string path = dir.File(name);
  testing::DemoTemplate().CopyTo(path);
  return path;
}

DictionaryRef Connect(const std::string& path) {
  return Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}});
}

// Each rebuild makes its own BusinessLogic, so concurrent callers share nothing but the database
// file.
int16_t Rebuild(const std::string& path) {
  BusinessLogic logic;
  logic.SetLocalConnect(Connect(path));
  return logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}}));
}

// Ordering by start time and mode makes the comparison independent of the order in which the rows
// were inserted.
Rows Segments(const std::string& path) {
  return FileRows(path, "SELECT 房间编号, 模式编号, 发生时间, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 "
                        "ORDER BY 开始时间, 模式编号");
}

// The checkout's figures of the bill, each as "name=value".
std::vector<std::string> Figures(const std::string& path) {
  BusinessLogic logic;
  logic.SetLocalConnect(Connect(path));
  DictionaryRef condition =
      Dictionary::New({{"现在时间", Value(kNow)}, {"预置时间", Value(kNow)}, {"是否会员消费", Value("0")}});
  DictionaryRef out = Dictionary::New();
  EXPECT_EQ(logic.RoomReckoning("P20261214001", "M20261214001", "B01", condition, out), 0);
  std::vector<std::string> figures;
  for (const std::string& key : out->Keys()) figures.push_back(key + "=" + out->Item(key).ToText());
  return figures;
}

// One rebuild on a separate file gives the reference. Each round then runs eight threads and two
// processes on one shared file at the same time, and the resulting rows and checkout figures must
// equal that single rebuild's.
TEST(OneBill, TerminalsRebuildingOneBillAtOnceLeaveTheRowsAndFiguresOfOneRebuild) {
  FixedClock clock(kNow);
  TempDir dir;
  const std::string reference = DemoFile(dir, "reference.db");
  ASSERT_EQ(Rebuild(reference), 0);
  const Rows expected = Segments(reference);
  // The demo bill yields two segments.
  ASSERT_EQ(expected.size(), 2u);
  const std::vector<std::string> expected_figures = Figures(reference);

  for (int round = 0; round < 3; ++round) {
    // Each round uses a new file, so no round sees rows left by an earlier one.
    const std::string shared = DemoFile(dir, "venue" + std::to_string(round) + ".db");
    constexpr int kThreads = 8;
    constexpr int kProcesses = 2;
    const testing::TerminalResults results = testing::RunTerminalsAtOnce(
        kThreads, [&] { return Rebuild(shared); }, kProcesses,
        {"call", shared, "ForMatCharge", kRebuildArgs, "--now", kNow});
    std::vector<int> exit_codes;
    for (const auto& command : results.commands) exit_codes.push_back(command.exit_code);

    EXPECT_EQ(results.statuses, std::vector<int16_t>(kThreads, 0)) << "round " << round;
    EXPECT_EQ(exit_codes, std::vector<int>(kProcesses, 0)) << "round " << round;
    EXPECT_EQ(Segments(shared), expected) << "round " << round;
    EXPECT_EQ(Figures(shared), expected_figures) << "round " << round;
  }
}

}  // namespace
}  // namespace rovenna
