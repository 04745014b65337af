// A database that cannot be used fails each method with the cause, never a
// result computed from "no rows".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/every_method.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileBytes;
using testing::MethodCase;
using testing::Methods;
using testing::TempDir;

constexpr char kNow[] = "2026-12-14 20:00:00";

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

class UnopenableDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSqliteBusyTimeout(50); }
  void TearDown() override {
    SetSqliteBusyTimeout(5000);
    CurrentThread().gateway.reset();
  }

  // A full demo venue in a file.
  std::string DemoFile(const std::string& name) {
    const std::string path = dir_.File(name);
    testing::DemoTemplate().CopyTo(path);
    return path;
  }

  // Calls every method on the file and checks that each fails naming the
  // file and the cause, or answers its documented -1.
  void ExpectEveryMethodFails(const std::string& what, const std::string& path, const std::string& cause) {
    for (const MethodCase& method : Methods()) {
      BusinessLogic logic;
      logic.SetLocalConnect(
          Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}, {"LinkPassWord", Value("pw-9x")}}));
      std::vector<Value> args = method.args();
      try {
        const Value result = logic.Invoke(method.name, args);
        if (method.answers_minus_one) {
          EXPECT_EQ(result.ToText(), "-1") << what << ": " << method.name;
        } else {
          ADD_FAILURE() << what << ": " << method.name << " answered " << result.ToText();
        }
      } catch (const CallError& e) {
        EXPECT_FALSE(method.answers_minus_one) << what << ": " << method.name << " raised " << e.description();
        EXPECT_EQ(e.number(), kErrGateway) << what << ": " << method.name;
        EXPECT_NE(e.description().find("database '" + path + "'"), std::string::npos)
            << what << ": " << method.name << ": " << e.description();
        EXPECT_NE(e.description().find(cause), std::string::npos)
            << what << ": " << method.name << ": " << e.description();
        EXPECT_EQ(e.description().find("pw-9x"), std::string::npos) << method.name;
      }
    }
  }

  TempDir dir_;
};

TEST_F(UnopenableDatabaseTest, EveryMethodFailsOnAFileThatIsNoUsableDatabase) {
  const std::string empty = dir_.File("empty.db");
  WriteFile(empty, "");
  const std::string text = dir_.File("notes.db");
  WriteFile(text, "Tables: 房间表, 参数表\nThis is not a database, but it is long enough to have a header line.\n");
  const std::string truncated = DemoFile("truncated.db");
  std::filesystem::resize_file(truncated, 4096);

  struct Case {
    const char* what;
    std::string path;
    const char* cause;
  };
  const Case cases[] = {
      {"a missing file", dir_.File("missing.db"), "cannot be opened: no such file"},
      {"an empty file", empty, "cannot be opened: it holds no tables"},
      {"a text file", text, "file is not a database"},
      {"a truncated database", truncated, "is damaged"},
  };
  for (const Case& c : cases) ExpectEveryMethodFails(c.what, c.path, c.cause);
}

// A program of its own, forked from this one, that holds every lock SQLite
// takes of the file at `path` until it ends, as a writer does.
class LockingProgram {
 public:
  explicit LockingProgram(const std::string& path) {
    int ready[2], end[2];
    if (pipe(ready) != 0 || pipe(end) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Only what may run in the child of a process with threads.
      close(ready[0]);
      close(end[1]);
      const int file = open(path.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0x40000000;  // SQLite's pending, reserved and shared bytes
      lock.l_len = 512;
      const char held = file >= 0 && fcntl(file, F_SETLK, &lock) == 0 ? '1' : '0';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      char unused;
      while (read(end[0], &unused, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(end[0]);
    end_ = end[1];
    char held = '0';
    held_ = read(ready[0], &held, 1) == 1 && held == '1';
    close(ready[0]);
  }
  ~LockingProgram() {
    if (end_ >= 0) close(end_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  LockingProgram(const LockingProgram&) = delete;
  LockingProgram& operator=(const LockingProgram&) = delete;

  bool Held() const { return held_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int end_ = -1;
  bool held_ = false;
};

// A file locked past the wait names what holds it: another program, named
// by its process, or another connection of the host's own program (another
// thread's, or one the host opened itself).
TEST_F(UnopenableDatabaseTest, EveryMethodFailsOnALockedFileNamingWhatHoldsIt) {
  {
    const std::string path = DemoFile("locked.db");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM 参数表;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ExpectEveryMethodFails("a file locked in this program", path, "is locked by another connection of this program");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  }
  const std::string path = DemoFile("locked elsewhere.db");
  const LockingProgram program(path);
  ASSERT_TRUE(program.Held());
  ExpectEveryMethodFails("a file locked by another program", path,
                         "is locked by another program (process " + std::to_string(program.Pid()) + ")");
}

// The whole content of a file.
TEST_F(UnopenableDatabaseTest, ADamagedTableFailsTheMethodThatReadsItThroughEveryGuard) {
  auto in_date = [](const char* moment_key, const char* moment) {
    return Value(Dictionary::New({{"房间编号", Value("B01")}, {moment_key, Value(moment)}}));
  };
  struct Case {
    const char* method;
    const char* damaged_table;
    std::vector<Value> args;
    bool answers_minus_one;
  };
  const std::vector<Case> cases = {
      // The slot prices are the entry of a provider whose failure leaves
      // only its entry out; a damaged table is no such failure.
      {"ChamberLain",
       "时段价格表",
       {Value("P20261214001"), Value("B01"), Value("<PrgMsg/>"),
        Value(Dictionary::New({{"功能名称", Value("结账界面")}, {"批次号", Value("P20261214001")}}))},
       false},
      {"RoomReckoning",
       "时段价格表",
       {Value("P20261214001"), Value("M20261214001"), Value("B01"), Value(Dictionary::New({{"现在时间", Value(kNow)}})),
        Value(Dictionary::New())},
       false},
      {"ForMatCharge", "时段价格表", {in_date("关房时间", kNow)}, false},
      {"BakUpCharge", "消费计费明细表", {in_date("现在时间", "2026-12-14 17:00:00")}, true},
      {"BakTableItem", "时段价格表", {Value("SELECT * FROM 时段价格表"), Value(""), Value("时段价格表"), Value("")}, true},
  };
  for (const Case& c : cases) {
    const std::string path = DemoFile(std::string(c.method) + ".db");
    testing::DamageTable(path, c.damaged_table);
    const std::string damaged = FileBytes(path);
    BusinessLogic logic;
    logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}}));
    std::vector<Value> args = c.args;
    std::string cause;
    try {
      const Value result = logic.Invoke(c.method, args);
      EXPECT_TRUE(c.answers_minus_one) << c.method << " answered " << result.ToText();
      EXPECT_EQ(result.ToText(), "-1") << c.method;
      cause = CurrentThread().gateway->LastError();
    } catch (const CallError& e) {
      EXPECT_FALSE(c.answers_minus_one) << c.method << " raised " << e.description();
      EXPECT_EQ(e.number(), kErrGateway) << c.method;
      cause = e.description();
    }
    EXPECT_NE(cause.find("database '" + path + "': it is damaged"), std::string::npos) << c.method << ": " << cause;
    if (std::string(c.method) == "ChamberLain") EXPECT_EQ(args[2].ToText(), "<PrgMsg/>");
    EXPECT_EQ(FileBytes(path), damaged) << c.method;
  }
}

// A venue file reached through a host's gateway (connection type 2), which a
// test can open in ways no setting reaches.
class HostGatewayTest : public UnopenableDatabaseTest {
 protected:
  void SetUp() override {
    UnopenableDatabaseTest::SetUp();
    path_ = DemoFile("venue.db");
    logic_.SetLocalConnect(Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway_))}}));
  }
  // The bill's rows, the row count of "参数表" and the file's integrity check.
  std::vector<std::vector<std::string>> Holdings() {
    auto held = testing::FileRows(path_, "SELECT * FROM 消费计费明细表 ORDER BY 序号");
    held.push_back(testing::FileRows(path_, "SELECT count(*) FROM 参数表").at(0));
    held.push_back(testing::FileRows(path_, "PRAGMA integrity_check").at(0));
    return held;
  }
  static DictionaryRef InDate(const char* moment_key, const char* moment = kNow) {
    return Dictionary::New({{"房间编号", Value("B01")}, {moment_key, Value(moment)}});
  }

  std::string path_;
  std::shared_ptr<SqliteGateway> gateway_ = std::make_shared<SqliteGateway>();
  BusinessLogic logic_;
};

TEST_F(HostGatewayTest, AFullDiskFailsTheRebuildNamingTheFileAndTheCause) {
  ASSERT_EQ(gateway_->OpenFile(path_, false), 0);
  // Each new row carries the mode's discount text, which no longer fits.
  ASSERT_EQ(gateway_->ExecuteScript("UPDATE 模式说明表 SET 打折方式 = printf('%.8000c', 'x'); VACUUM;"), 0);
  const std::string pages = testing::FileRows(path_, "PRAGMA page_count").at(0).at(0);
  ASSERT_EQ(gateway_->ExecuteScript("PRAGMA max_page_count = " + pages), 0);
  const auto before = Holdings();
  try {
    logic_.ForMatCharge(InDate("关房时间"));
    ADD_FAILURE() << "the rebuild did not fail";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrGateway);
    EXPECT_EQ(e.description(), "database '" + path_ + "': database or disk is full");
  }
  EXPECT_EQ(Holdings(), before);
}

TEST_F(HostGatewayTest, AFileThatCannotBeWrittenIsNamedWithTheCause) {
  ASSERT_EQ(gateway_->OpenFileForReading(path_), 0);
  const auto before = Holdings();
  const std::string cause = "database '" + path_ + "': attempt to write a readonly database";
  // The rebuild and the cut-back answer their failed statement list; the
  // historic fees fail the call.
  EXPECT_EQ(logic_.ForMatCharge(InDate("关房时间")), -1);
  EXPECT_EQ(gateway_->LastError(), cause);
  EXPECT_EQ(logic_.BakUpCharge(InDate("现在时间", "2026-12-14 17:00:00")), -1);
  EXPECT_EQ(gateway_->LastError(), cause);
  try {
    logic_.ConsumeQuery(InDate("现在时间"));
    ADD_FAILURE() << "ConsumeQuery did not fail";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrGateway);
    EXPECT_EQ(e.description(), cause);
  }
  EXPECT_EQ(Holdings(), before);
}

TEST_F(UnopenableDatabaseTest, AUsableFileOfTheSameVenueAnswers) {
  const std::string path = DemoFile("venue.db");
  BusinessLogic logic;
  logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(path)}}));
  DictionaryRef in_date = Dictionary::New({{"开始时间", Value("2026-12-14 16:30:00")},
                                           {"结束时间", Value("2026-12-14 18:00:00")},
                                           {"模式编号", Value("0201")}});
  EXPECT_EQ(logic.AccountRoom(in_date), 135);
}

}  // namespace
}  // namespace rovenna
