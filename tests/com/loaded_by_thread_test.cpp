// A host that loads the component's library (dlopen) on a thread of its
// own: that thread's end is no end of the process, so the main thread and
// the others go on calling; the process's end is.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

TEST(LoadedByAThread, CallsGoOnOnceTheLoadingThreadEndedAndFailOnceTheProcessEnds) {
  testing::TempDir dir;
  const std::string path = dir.File("venue.db");
  testing::DemoTemplate().CopyTo(path);

  const testing::CliResult result =
      testing::RunProgram(ROVENNA_LOADED_BY_THREAD_PROGRAM_PATH, {ROVENNA_LOADED_LIBRARY_MODULE_PATH, path});

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "the loading thread: returned\n"
            "the main thread: returned\n"
            "another thread: returned\n"
            "as the process ends: 91 Object variable or With block variable not set: the component's state has "
            "ended (a call once the process has begun to end, after main returned or exit was called, such as from "
            "the destructor of an object of static storage duration): nothing was done\n");
}

}  // namespace
}  // namespace rovenna
