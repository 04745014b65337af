// A call from a host's object of static storage duration as the process
// ends, after main has returned and the component's own objects have ended:
// it fails as a call after a thread's end does (object not set, 91) and
// writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

TEST(CallAfterMain, FailsObjectNotSetAndWritesNothing) {
  testing::TempDir dir;
  const std::string path = dir.File("venue.db");
  testing::DemoTemplate().CopyTo(path);
  const auto segments = [&] { return testing::FileRows(path, "SELECT * FROM 消费计费明细表 ORDER BY 1"); };
  const auto before = segments();

  const testing::CliResult result = testing::RunProgram(ROVENNA_CALL_AFTER_MAIN_PROGRAM_PATH, {path});

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string ended =
      " 91 Object variable or With block variable not set: the component's state has ended";
  EXPECT_NE(result.out.find("Invoke ForMatCharge:" + ended), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nForMatCharge:" + ended), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("LastFailure: the component's state has ended"), std::string::npos) << result.out;
  EXPECT_EQ(segments(), before);
}

}  // namespace
}  // namespace rovenna
