// The clock a call runs at (--now) is a moment with a date: anything else is
// bad usage, refused before the call runs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::RunCli;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// One case of the suite: `name` labels the test, `now` goes verbatim to --now, and `occurred` is
// what both rebuilt segments must carry.
struct NowCase {
  std::string name;
  std::string now;
  std::string occurred;  // 发生时间 of the rebuilt rows; "" when refused
};

// Makes gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const NowCase& c, std::ostream* out) { *out << c.name; }

class NowOption : public ::testing::TestWithParam<NowCase> {};

TEST_P(NowOption, IsAMomentWithADateOrTheCallDoesNotRun) {
  const NowCase& c = GetParam();
  TempDir dir;
  const std::string demo = dir.File("demo.db");
  ASSERT_EQ(RunCli({"init", demo, "--demo"}).exit_code, 0);
  const std::string segments = "SELECT 发生时间, 模式编号, 开始时间, 结束时间 FROM 消费计费明细表 ORDER BY 序号";
  // A snapshot of the segments before the call, so a refused call can be shown to have left the
  // table untouched.
  const Rows before = FileRows(demo, segments);

  const auto r = RunCli({"call", demo, "ForMatCharge", R"([{"房间编号":"B01","关房时间":"2026-12-14 20:00:00"}])",
                         "--now", c.now});
  // An empty `occurred` marks a refusal: usage exit code 2, a message quoting the rejected text,
  // and nothing on stdout.
  if (c.occurred.empty()) {
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_EQ(r.err, "rovenna: --now needs a moment such as \"2026-12-14 20:00:00\", not '" + c.now + "'\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(FileRows(demo, segments), before);
  } else {
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    // On success the demo's open segment ends up split at 18:00 between modes 0201 and 0202; for
    // example "2026/12/14 20:05" is stored as "2026-12-14 20:05:00".
    EXPECT_EQ(FileRows(demo, segments),
              (Rows{{c.occurred, "0201", "2026-12-14 16:30:00", "2026-12-14 18:00:00"},
                    {c.occurred, "0202", "2026-12-14 18:00:00", "2026-12-14 20:00:00"}}));
  }
}

// The lambda names each test after its case, for example Moments/NowOption/NoMoment.
INSTANTIATE_TEST_SUITE_P(
    Moments, NowOption,
    ::testing::Values(NowCase{"Full", "2026-12-14 20:00:00", "2026-12-14 20:00:00"},
                      NowCase{"SlashesWithoutSeconds", "2026/12/14 20:05", "2026-12-14 20:05:00"},
                      NowCase{"ATimeWithoutADate", "20:00:00", ""}, NowCase{"NoMoment", "tonight", ""}),
    [](const ::testing::TestParamInfo<NowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rovenna
