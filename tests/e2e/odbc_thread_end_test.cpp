// Every method through each ODBC backend, in a `rovenna call` process of its
// own and in a host's thread that then ends: the process exits cleanly and
// the thread ends cleanly (what the thread kept, its gateway with a server
// connection among it, ends after its call without reaching what is already
// gone), and both answer as the method does.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "json_values.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/cli_runner.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using cli::Json;
using testing::BackendName;
using testing::OdbcBackend;

constexpr const char* kNow = "2026-12-14 20:00:00";

// A call of one method on the demo venue and its answer.
struct MethodCall {
  const char* method;
  const char* args;    // as `rovenna call` reads them
  const char* answer;  // the result, as `rovenna call` prints it
};

void PrintTo(const MethodCall& call, std::ostream* os) { *os << call.method; }

const std::vector<MethodCall>& MethodCalls() {
  static const std::vector<MethodCall> calls = {
      {"GetRunModeOn", R"(["2026-12-14 17:00:00", [], "B01"])", "0"},
      {"ChamberLain",
       R"(["P20261214001", "B01", "", {"功能名称": "结账界面", "批次号": "P20261214001", "房间编号": "B01",
           "买单号": "M20261214001", "现在时间": "2026-12-14 20:00:00"}])",
       "0"},
      {"RoomReckB", R"(["P20261214001", "M20261214001", {"现在时间": "2026-12-14 20:00:00"}, {}])", "0"},
      {"ShowMe", R"([[], ""])", "null"},
      {"ForMatCharge", R"([{"房间编号": "B01", "关房时间": "2026-12-14 20:00:00"}])", "0"},
      {"BakUpCharge", R"([{"房间编号": "B01", "现在时间": "2026-12-14 19:00:00"}])", "0"},
      {"ConsumeQuery", R"([{"房间编号": "B01", "现在时间": "2026-12-14 20:00:00"}])", "0"},
      {"AccountRoom", R"([{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202"}])",
       "360"},
      {"BakTableItem",
       R"(["SELECT * FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'", "", "消费计费明细历史表", ""])", "0"},
      {"RoomReckoning",
       R"(["P20261214001", "M20261214001", "B01",
           {"是否会员消费": "0", "现在时间": "2026-12-14 20:00:00", "预置时间": "2026-12-14 20:00:00"}, {}])",
       "0"},
      {"GetAllMode", R"([{"开始时间": "2026-12-14 12:00:00", "结束时间": "2026-12-14 20:00:00"}, []])", "0"},
      {"SmallReckon", R"([{"模式编号": "0201", "开始时间": "2026-12-14 16:30:00", "结束时间": "2026-12-14 20:00:00"}, {}])",
       "0"},
      {"SmallBillNew", R"([{"批次号": "P20261214001", "结束时间": "2026-12-14 20:00:00"}, {}])", "0"},
      {"GetAllModeByTime", R"([{"开始时间": "2026-12-14 20:00:00", "结束时间": "2026-12-15 20:00:00"}, []])", "0"},
  };
  return calls;
}

TEST(OdbcThreadEnd, EveryMethodThatReachesTheDatabaseHasACall) {
  std::vector<std::string> called;
  for (const MethodCall& call : MethodCalls()) called.push_back(call.method);
  for (const MemberDescription& member : DescribeMembers()) {
    // LocalConnect reads the object's own settings, never the database.
    if (member.name == "LocalConnect") continue;
    EXPECT_NE(std::find(called.begin(), called.end(), member.name), called.end()) << member.name;
  }
}

class OdbcThreadEndTest : public ::testing::TestWithParam<std::tuple<OdbcBackend, MethodCall>> {
 protected:
  void SetUp() override {
    if (const std::string reason = testing::UnavailableReason(Backend()); !reason.empty()) GTEST_SKIP() << reason;
    venue_ = std::make_unique<testing::OdbcVenue>(Backend(), dir_.path());
    ASSERT_EQ(venue_->Failed(), "");
  }
  OdbcBackend Backend() const { return std::get<0>(GetParam()); }
  const MethodCall& Call() const { return std::get<1>(GetParam()); }

  testing::TempDir dir_;
  testing::FixedClock clock_{kNow};
  std::unique_ptr<testing::OdbcVenue> venue_;
};

TEST_P(OdbcThreadEndTest, ItsProcessExitsAndItsThreadEndsCleanlyWithTheAnswer) {
  const MethodCall& call = Call();
  const Json answer = Json::parse(call.answer);

  // A host's thread: its own object, one call, and the thread ends (with the
  // sanitizers, whatever its end reaches that is gone stops this program).
  Json thread_answer;
  std::string thread_error, thread_failure;
  std::thread([&] {
    BusinessLogic logic;
    logic.SetLocalConnect(venue_->Link());
    std::vector<Value> args;
    for (const Json& arg : Json::parse(call.args)) args.push_back(cli::FromJson(arg));
    try {
      thread_answer = cli::ToJson(logic.Invoke(call.method, args));
    } catch (const CallError& e) {
      thread_error = e.description();
    }
    thread_failure = LastFailure();
  }).join();
  EXPECT_EQ(thread_error, "");
  EXPECT_EQ(thread_failure, "");
  EXPECT_EQ(thread_answer, answer);

  const testing::CliResult process =
      testing::RunCli({"call", "--connection", venue_->Connection(), call.method, call.args, "--now", kNow});
  EXPECT_EQ(process.exit_code, 0) << process.out << process.err;
  EXPECT_EQ(process.err, "");
  const Json printed = Json::parse(process.out, nullptr, false);
  ASSERT_TRUE(printed.is_object()) << process.out;
  EXPECT_EQ(printed.value("result", Json()), answer) << process.out;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, OdbcThreadEndTest,
    ::testing::Combine(::testing::Values(OdbcBackend::kSqliteDriver, OdbcBackend::kPostgreSql),
                       ::testing::ValuesIn(MethodCalls())),
    [](const ::testing::TestParamInfo<std::tuple<OdbcBackend, MethodCall>>& info) {
      return BackendName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).method;
    });

}  // namespace
}  // namespace rovenna
