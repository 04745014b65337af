// Calls that reach the component as the process ends, each way it ends: a
// call once the end has begun fails as a call after a thread's end does
// (object not set, 91) and writes nothing; a call already running goes on
// with the component's state whole; while only the main thread has ended
// itself, the other threads' calls run as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

constexpr char kEnded[] = " 91 Object variable or With block variable not set: the component's state has ended";
constexpr char kEndedFailure[] = "LastFailure: the component's state has ended";

struct Ending {
  std::string name;     // the program's argument
  std::string test;     // the case's name
  bool statics_end;     // the objects of static storage duration end (not at quick_exit)
  // The lines of another thread's calls, each as it begins (its answer
  // follows), none where no other thread calls.
  std::vector<std::string> other_thread;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.test; }

class CallAfterMain : public ::testing::TestWithParam<Ending> {};

TEST_P(CallAfterMain, FailsObjectNotSetOnceTheEndHasBegunAndWritesNothing) {
  testing::TempDir dir;
  const std::string path = dir.File("venue.db");
  testing::DemoTemplate().CopyTo(path);
  const auto segments = [&] { return testing::FileRows(path, "SELECT * FROM 消费计费明细表 ORDER BY 1"); };
  const auto before = segments();
  std::vector<std::string> env;
  if (GetParam().name == "pthread-exit") {
    // glibc never ends the thread_local objects of a main thread that ended
    // itself: what they hold stays until the process ends.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  }

  const testing::CliResult result =
      testing::RunProgram(ROVENNA_CALL_AFTER_MAIN_PROGRAM_PATH, {path, GetParam().name}, env);

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The host's object of static storage duration, as the process ends.
  EXPECT_EQ(result.out.find("\nInvoke ForMatCharge:" + std::string(kEnded)) != std::string::npos,
            GetParam().statics_end)
      << result.out;
  EXPECT_EQ(result.out.find("\nForMatCharge:" + std::string(kEnded)) != std::string::npos, GetParam().statics_end)
      << result.out;
  EXPECT_EQ(result.out.find(std::string("\n") + kEndedFailure) != std::string::npos, GetParam().statics_end)
      << result.out;
  for (const std::string& line : GetParam().other_thread) {
    EXPECT_NE(result.out.find("\n" + line), std::string::npos) << line << "\n" << result.out;
  }
  EXPECT_EQ(segments(), before);
}

const std::string kOther = "other thread, ";

// exit (or quick_exit) on a thread of the host: another thread's calls once
// it has begun fail; one held in the host's gateway as it was called ends as
// usual, with the calls it makes in turn; what is read outside a call is
// read whole.
const std::vector<std::string> kCallsOnceExitBegan = {kOther + "Invoke GetRunModeOn:" + kEnded,
                                                     kOther + "GetRunModeOn:" + kEnded,
                                                     kOther + "DescribeMembers: 16\n",
                                                     kOther + kEndedFailure,
                                                     "held GetAllMode gave 2 records\n",
                                                     "held GetAllMode: returned\n"};

INSTANTIATE_TEST_SUITE_P(
    HostEnds, CallAfterMain,
    ::testing::Values(Ending{"return", "MainReturns", true, {}},
                      Ending{"exit-on-worker", "ExitOnAnotherThread", true, kCallsOnceExitBegan},
                      Ending{"quick-exit-on-worker", "QuickExitOnAnotherThread", false, kCallsOnceExitBegan},
                      // The main thread ends itself: the process goes on, and
                      // so do the other threads' calls, until the last
                      // thread ends.
                      Ending{"pthread-exit",
                             "MainThreadEndsItself",
                             true,
                             {kOther + "Invoke GetRunModeOn: returned\n", kOther + "GetRunModeOn: returned\n",
                              kOther + "DescribeMembers: 16\n", kOther + "LastFailure: \n"}}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.test; });

}  // namespace
}  // namespace rovenna
