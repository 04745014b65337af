// A terminal reading the billing modes while another rebuilds a bill, each
// on a thread of its own in one process, on one database file in SQLite's
// rollback-journal mode: the two take turns as two processes do, and no call
// fails "locked".
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TempDir;

constexpr char kNow[] = "2026-12-14 20:00:00";
constexpr int kCalls = 40;

// The demo venue in a file of its own, in rollback-journal mode (where a
// reader's lock holds a writer's commit back).
std::string JournalledDemo(const TempDir& dir) {
  const std::string path = dir.File("venue.db");
  testing::DemoTemplate().CopyTo(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return path;
}

// A terminal on a thread of its own: an object bound by the LocalConnect
// that `link` makes calls `call` kCalls times, each answer that is not 0 or
// a failed call counted in `failed` (with the last failure's text).
std::thread Terminal(const std::function<DictionaryRef()>& link, std::function<int16_t(BusinessLogic&)> call,
                     std::atomic<int>& failed, std::string& last) {
  return std::thread([&link, call = std::move(call), &failed, &last] {
    BusinessLogic logic;
    logic.SetLocalConnect(link());
    for (int i = 0; i < kCalls; ++i) {
      try {
        if (call(logic) != 0) {
          ++failed;
          last = "answered not 0";
        }
      } catch (const CallError& error) {
        ++failed;
        last = error.description();
      }
    }
  });
}

// One thread lists the modes (GetAllMode, whose inner look-ups bind again
// while the call's own gateway still reads), the other rebuilds a bill
// (ForMatCharge), each with an object of its own bound by a LocalConnect of
// its own that `link` makes (reading a dictionary's absent key adds it).
void ReadWhileRebuilding(const std::function<DictionaryRef()>& link) {
  testing::FixedClock clock(kNow);
  std::atomic<int> failed_reads{0};
  std::atomic<int> failed_writes{0};
  std::string last_read, last_write;
  std::thread reader = Terminal(
      link,
      [](BusinessLogic& logic) {
        CollectionRef out = Collection::New();
        return logic.GetAllMode(Dictionary::New({{"开始时间", Value(kNow)}}), out);
      },
      failed_reads, last_read);
  std::thread writer = Terminal(
      link,
      [](BusinessLogic& logic) {
        return logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}}));
      },
      failed_writes, last_write);
  reader.join();
  writer.join();
  EXPECT_EQ(failed_reads, 0) << last_read;
  EXPECT_EQ(failed_writes, 0) << last_write;
}

TEST(OneBill, ReaderAndWriterThreadsTakeTurnsOnARollbackJournalFile) {
  TempDir dir;
  const std::string path = JournalledDemo(dir);
  ReadWhileRebuilding([&] { return Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}}); });
}

TEST(OneBill, ReaderAndWriterThreadsTakeTurnsThroughTheSqliteOdbcDriver) {
  TempDir dir;
  const std::string path = JournalledDemo(dir);
  // The driver waits for a lock as long as the embedded backend does (its
  // own default is 100 seconds).
  ReadWhileRebuilding([&] {
    return Dictionary::New({{"连接类型", Value("1")},
                            {"LingServerName", Value(testing::SqliteOdbcConnection(path) + ";Timeout=5000")},
                            {"LinkDataName", Value("")}});
  });
}

}  // namespace
}  // namespace rovenna
