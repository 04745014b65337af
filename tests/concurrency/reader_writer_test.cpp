// Terminals reading the billing modes while another rebuilds a bill, each
// on a thread of its own in one process, on one database file in SQLite's
// rollback-journal mode: they take turns as processes do, and no call fails
// "locked", also while some of them connect through the SQLite ODBC driver
// (or to a server) as the writer waits for a reader.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TempDir;

constexpr char kNow[] = "2026-12-14 20:00:00";
constexpr int kCalls = 40;
// A server's connection costs far more than a call on it.
constexpr int kServerCalls = 8;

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

// A LocalConnect through the SQLite ODBC driver to the file at `path`, with
// `more` added to the connection string.
DictionaryRef DriverLink(const std::string& path, const std::string& more) {
  return Dictionary::New({{"连接类型", Value("1")},
                          {"LingServerName", Value(testing::SqliteOdbcConnection(path) + more)},
                          {"LinkDataName", Value("")}});
}

// The modes in force at kNow (GetAllMode, whose inner look-ups bind again
// while the call's own gateway still reads).
int16_t ListModes(BusinessLogic& logic) {
  CollectionRef out = Collection::New();
  return logic.GetAllMode(Dictionary::New({{"开始时间", Value(kNow)}}), out);
}

// The bill of room B01 rebuilt up to kNow.
int16_t RebuildBill(BusinessLogic& logic) {
  return logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}}));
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
  std::thread reader = Terminal(link, ListModes, failed_reads, last_read);
  std::thread writer = Terminal(link, RebuildBill, failed_writes, last_write);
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
  ReadWhileRebuilding([&] { return DriverLink(path, ""); });
}

// Three terminals list the modes and a fourth rebuilds the bill, all
// through the SQLite ODBC driver on one rollback-journal file, each call on
// a connection of its own; with `server`, another terminal calls on a
// PostgreSQL venue meanwhile, on a new thread for each call. The readers
// wait for a lock up to 60 s, the writer up to 5 s (their connection
// strings' Timeout, as a host sets it): should a reader's lock stay held
// while the reader waits for a thread that connects, and that thread wait
// for the writer, the writer's commit would fail "locked" after its 5 s.
// No call fails.
void DriverTerminalsWithAServer(const testing::OdbcVenue* server) {
  constexpr int kReaders = 3;
  testing::FixedClock clock(kNow);
  TempDir dir;
  const std::string path = JournalledDemo(dir);
  const std::function<DictionaryRef()> reader_link = [&] { return DriverLink(path, ";Timeout=60000"); };
  const std::function<DictionaryRef()> writer_link = [&] { return DriverLink(path, ";Timeout=5000"); };
  std::atomic<int> failed{0};
  // The last failure of each reader, of the writer and of the server's terminal.
  std::vector<std::string> last(kReaders + 2);
  std::vector<std::thread> terminals;
  for (int r = 0; r < kReaders; ++r) terminals.push_back(Terminal(reader_link, ListModes, failed, last[r]));
  terminals.push_back(Terminal(writer_link, RebuildBill, failed, last[kReaders]));
  if (server) {
    terminals.emplace_back([&] {
      for (int i = 0; i < kServerCalls; ++i) {
        // A thread of its own: its connection is made for the call and
        // closed as the thread ends, both through the driver manager.
        std::thread([&] {
          BusinessLogic logic;
          logic.SetLocalConnect(server->Link());
          try {
            CollectionRef modes = Collection::New();
            if (logic.GetRunModeOn(kNow, modes, "B01") != 0) {
              ++failed;
              last[kReaders + 1] = "answered not 0";
            }
          } catch (const CallError& error) {
            ++failed;
            last[kReaders + 1] = error.description();
          }
        }).join();
      }
    });
  }
  for (std::thread& terminal : terminals) terminal.join();
  std::string failures;
  for (const std::string& text : last) failures += text.empty() ? "" : text + "\n";
  EXPECT_EQ(failed, 0) << failures;
}

TEST(OneBill, AThreadConnectingThroughTheSqliteOdbcDriverNeverHoldsUpAReaderThatAWriterWaitsFor) {
  DriverTerminalsWithAServer(nullptr);
}

TEST(OneBill, AServerTerminalConnectsWhileTerminalsThroughTheSqliteOdbcDriverWaitForTheFile) {
  if (const std::string why = testing::UnavailableReason(testing::OdbcBackend::kPostgreSql); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir dir;
  const testing::OdbcVenue server(testing::OdbcBackend::kPostgreSql, dir.path());
  ASSERT_EQ(server.Failed(), "");
  DriverTerminalsWithAServer(&server);
}

}  // namespace
}  // namespace rovenna
