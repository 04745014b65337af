// Terminals of one process connecting through ODBC at the same moment: the
// driver manager looks the driver up in its installer library, which two
// threads must not enter at once (ThreadSanitizer sees it when they do).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

TEST(OneBill, TerminalsConnectingAtOnceThroughTheSqliteOdbcDriverEachReadTheBill) {
  constexpr int kTerminals = 4;
  constexpr int kCalls = 10;
  testing::TempDir dir;
  const std::string path = dir.File("venue.db");
  testing::DemoTemplate().CopyTo(path);
  std::atomic<int> ready{0};
  std::atomic<int> read{0};
  std::vector<std::thread> terminals;
  for (int t = 0; t < kTerminals; ++t) {
    terminals.emplace_back([&] {
      BusinessLogic logic;
      // A LocalConnect of its own: reading a dictionary's absent key adds it.
      logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")},
                                             {"LingServerName", Value(testing::SqliteOdbcConnection(path))},
                                             {"LinkDataName", Value("")}}));
      ++ready;
      while (ready < kTerminals) std::this_thread::yield();
      for (int i = 0; i < kCalls; ++i) {
        CollectionRef modes = Collection::New();
        try {
          // Each call connects anew (SQLite files are not kept between calls).
          if (logic.GetRunModeOn("2026-12-14 20:00:00", modes, "B01") == 0) ++read;
        } catch (const CallError&) {
        }
      }
    });
  }
  for (std::thread& terminal : terminals) terminal.join();
  EXPECT_EQ(read, kTerminals * kCalls);
}

}  // namespace
}  // namespace rovenna
