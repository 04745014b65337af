// The README shows what the command prints: its sample of a member's
// reference is `rovenna members` itself.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

TEST(Readme, TheMemberReferenceItShowsIsTheCommandsOwn) {
  const std::string readme = testing::FileBytes(testing::SourcePath("README.md"));
  const std::string opening = "```text\n$ rovenna members ForMatCharge\n";
  const size_t start = readme.find(opening);
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("```\n", start + opening.size());
  ASSERT_NE(end, std::string::npos);
  const auto r = testing::RunCli({"members", "ForMatCharge"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readme.substr(start + opening.size(), end - start - opening.size()), r.out);
}

}  // namespace
}  // namespace rovenna
