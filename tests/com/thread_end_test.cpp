// A call the host makes while its thread ends, from the destructor of an
// object of its own kept per thread, after the component's own state of the
// thread has ended.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/host.h"
#include "rovenna/value.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

constexpr char kNow[] = "2026-12-14 20:00:00";

// The host's object, one per thread, that calls the component as it ends.
struct CallsAsTheThreadEnds {
  std::function<void()> calls;
  ~CallsAsTheThreadEnds() {
    if (calls) calls();
  }
};

struct Outcome {
  std::string call;
  int32_t number = 0;  // 0: the call did not fail
  std::string description;
};

// Every method once, early bound with arguments that would write where they
// write, and every member by name.
std::vector<Outcome> CallEveryMethod(BusinessLogic& logic) {
  std::vector<Outcome> outcomes;
  auto call = [&](std::string name, const std::function<void()>& work) {
    Outcome outcome{std::move(name)};
    try {
      work();
    } catch (const CallError& error) {
      outcome.number = error.number();
      outcome.description = error.description();
    }
    outcomes.push_back(outcome);
  };
  const DictionaryRef room = Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}});
  call("ForMatCharge", [&] { logic.ForMatCharge(room); });
  call("BakUpCharge", [&] { logic.BakUpCharge(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(kNow)}})); });
  call("ConsumeQuery", [&] { logic.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(kNow)}})); });
  call("BakTableItem", [&] { logic.BakTableItem("SELECT * FROM 消费计费明细表", "", "消费计费明细历史表"); });
  call("RoomReckoning", [&] {
    DictionaryRef out = Dictionary::New();
    logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                        Dictionary::New({{"现在时间", Value(kNow)}, {"预置时间", Value(kNow)}}), out);
  });
  call("SmallBillNew", [&] {
    DictionaryRef out = Dictionary::New();
    logic.SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value(kNow)}}), out);
  });
  for (const MemberDescription& member : DescribeMembers()) {
    call("Invoke " + member.name, [&] {
      std::vector<Value> args;
      logic.Invoke(member.name, args);
    });
  }
  return outcomes;
}

std::string DemoFile(const TempDir& dir) {
  const std::string path = dir.File("venue.db");
  testing::DemoTemplate().CopyTo(path);
  return path;
}

// What the calls above would write.
Rows Holdings(const std::string& path) {
  Rows all;
  for (const char* table : {"消费计费明细表", "消费计费明细历史表", "消费位置明细表"}) {
    for (auto& row : FileRows(path, std::string("SELECT * FROM ") + table)) all.push_back(row);
  }
  return all;
}

// When the host's object was made: before the thread's first call (it ends
// after everything the component keeps for the thread), or between two calls
// (it ends after the state the first one made, before what only the second
// one made: the thread's connections, its reading of the clock).
enum class MadeAt { kBeforeTheFirstCall, kBetweenCalls };

const char* MadeAtName(MadeAt made_at) {
  return made_at == MadeAt::kBeforeTheFirstCall ? "MadeBeforeTheFirstCall" : "MadeBetweenCalls";
}

void PrintTo(MadeAt made_at, std::ostream* out) { *out << MadeAtName(made_at); }

class ThreadEndTest : public ::testing::TestWithParam<MadeAt> {};

TEST_P(ThreadEndTest, ACallAfterTheThreadsStateEndedFailsNamingItAndWritesNothing) {
  testing::FixedClock clock(kNow);
  TempDir dir;
  const std::string path = DemoFile(dir);
  const Rows before = Holdings(path);
  std::vector<Outcome> outcomes;
  std::string last_failure = "unread", clock_now;
  std::thread([&] {
    const auto logic = std::make_shared<BusinessLogic>();
    logic->SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}}));
    // Reading why the last call failed makes the thread's state, not yet
    // its connections, clock or record buffers.
    if (GetParam() == MadeAt::kBetweenCalls) EXPECT_EQ(LastFailure(), "");
    thread_local CallsAsTheThreadEnds host;
    // A call on the venue: connections kept, the clock read, records read.
    DictionaryRef out = Dictionary::New();
    EXPECT_EQ(logic->SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value(kNow)}}), out),
              0);
    host.calls = [logic, &outcomes, &last_failure, &clock_now] {
      outcomes = CallEveryMethod(*logic);
      last_failure = LastFailure();
      clock_now = ClockNow();
    };
  }).join();
  ASSERT_FALSE(outcomes.empty());
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.number, kErrObjectNotSet) << outcome.call << ": " << outcome.description;
    EXPECT_NE(outcome.description.find("the calling thread's state has ended"), std::string::npos)
        << outcome.call << ": " << outcome.description;
  }
  EXPECT_NE(last_failure.find("the calling thread's state has ended"), std::string::npos) << last_failure;
  EXPECT_EQ(clock_now, kNow);
  EXPECT_EQ(Holdings(path), before);
}

INSTANTIATE_TEST_SUITE_P(HostObject, ThreadEndTest,
                         ::testing::Values(MadeAt::kBeforeTheFirstCall, MadeAt::kBetweenCalls),
                         [](const ::testing::TestParamInfo<MadeAt>& info) { return MadeAtName(info.param); });

}  // namespace
}  // namespace rovenna
