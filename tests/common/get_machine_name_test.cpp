/*
 * Checks that GetMachineName gives the system host name unless a registered provider answers,
 * gives empty text when the provider throws, and goes back to the host name once the provider is
 * unregistered.
 */
#include "common/get_machine_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "rovenna/host.h"

namespace rovenna {
namespace {

TEST(GetMachineName, PrefersTheRegisteredProviderAndNeverFails) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(GetMachineName(), host);

  RegisterComputerNameProvider([] { return std::string("收银台-2"); });
  EXPECT_EQ(GetMachineName(), "收银台-2");
  RegisterComputerNameProvider([]() -> std::string { throw std::runtime_error("provider gone"); });
  EXPECT_EQ(GetMachineName(), "");
  UnregisterComputerNameProvider();
  EXPECT_EQ(GetMachineName(), host);
}

}  // namespace
}  // namespace rovenna
