/*
 * Tests SqliteGateway against in-memory and file databases: bound values read back as text, column
 * names and ADO types, all-or-nothing statement lists, the getdate and minutes_between SQL
 * functions, a read-only mode and the errors of an unopened gateway. Connections are kept per
 * thread and per file. A later gateway of the same thread gets the earlier connection back, so
 * other threads stand in for other programs. CallScope holds one snapshot for a call, while writes
 * inside it are saved at once. The last test builds a parameterized insert with
 * SqlStatementBuilder.
 */
#include "platform/sqlite_gateway.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/call_scope.h"
#include "platform/statement_builder.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TempDir;

// The table mixes declared types under Chinese column names. 序号 is an AUTOINCREMENT primary key,
// which the list test relies on to force a duplicate.
class SqliteGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(gateway_.OpenMemory(), 0);
    ASSERT_EQ(gateway_.ExecuteScript(
                  "CREATE TABLE t (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 金额 NUMERIC, 单价 REAL,"
                  " 备注 VARCHAR(20), 时间 DATETIME, 代码 CHAR(4), 宽名 NVARCHAR(10));"),
              0);
  }

  // Collections are 1-based, so items run from 1 to Count().
  std::vector<std::string> Texts(const CollectionRef& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list->Count(); ++i) out.push_back(list->Item(i).ToText());
    return out;
  }

  SqliteGateway gateway_;
};

TEST_F(SqliteGatewayTest, ValuesTravelBoundAndReadBackAsText) {
  // The name full of quotes travels as a bound parameter and arrives intact. The text "30.0" goes
  // into a NUMERIC column, where SQLite stores it as the integer 30.
  gateway_.ExecuteSql({"INSERT INTO t (名称, 金额, 单价) VALUES (?, ?, ?)", {Value("O'Brien's \"room\""), Value("30.0"), Value(12.5)}});
  gateway_.ExecuteSql({"INSERT INTO t (名称) VALUES (?)", {Value::Nothing()}});
  CollectionRef rows, names, types, spare;
  ASSERT_EQ(gateway_.QueryRows({"SELECT 名称, 金额, 单价 FROM t ORDER BY 序号", {}}, rows, names, types, spare), 0);
  ASSERT_EQ(rows->Count(), 2);
  auto first = rows->Item(1).AsDataRow();
  EXPECT_EQ(first->Item("名称").ToText(), "O'Brien's \"room\"");
  // The NUMERIC affinity turned "30.0" into 30, so it reads back without the fraction.
  EXPECT_EQ(first->Item("金额").ToText(), "30");
  EXPECT_EQ(first->Item("单价").ToText(), "12.5");
  auto second = rows->Item(2).AsDataRow();
  EXPECT_EQ(second->Item("名称").ToText(), "");  // a database null reads as the empty text
  // The same null read by 1-based position instead of by name.
  EXPECT_EQ(second->Item(2).ToText(), "");

  std::string value = "untouched";
  // A query with no row still returns 0 and leaves the caller's variable untouched.
  EXPECT_EQ(gateway_.QueryValue({"SELECT 名称 FROM t WHERE 名称 = ?", {Value("nobody")}}, value), 0);
  EXPECT_EQ(value, "untouched");  // no row leaves the variable as it was
  EXPECT_EQ(gateway_.QueryValue({"SELECT 名称 FROM t WHERE 名称 = ?", {Value("O'Brien's \"room\"")}}, value), 0);
  EXPECT_EQ(value, "O'Brien's \"room\"");
}

TEST_F(SqliteGatewayTest, ReportsColumnNamesAndAdoTypesAlsoForAnEmptyResult) {
  CollectionRef rows, names, types, spare;
  ASSERT_EQ(gateway_.QueryRows({"SELECT 序号, 名称, 金额, 单价, 备注, 时间, 代码, 宽名 FROM t", {}}, rows, names,
                               types, spare),
            0);
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"序号", "名称", "金额", "单价", "备注", "时间", "代码", "宽名"}));
  // Names and types come from the declared columns, so an empty result still reports all eight.
  EXPECT_EQ(Texts(types), (std::vector<std::string>{"3", "200", "131", "131", "200", "135", "129", "202"}));
}

TEST(SqliteGateway, DeclaredTypesReadAsAdoTypeNumbers) {
  struct Case {
    const char* declared;
    int16_t type;
  };
  const Case cases[] = {
      {"INTEGER", kAdoInteger},     {"SMALLINT", kAdoInteger},    {"BIGINT", kAdoInteger},
      {"NUMERIC", kAdoNumeric},     {"DECIMAL(10,2)", kAdoNumeric}, {"REAL", kAdoNumeric},
      {"MONEY", kAdoNumeric},       {"FLOAT", kAdoNumeric},       {"DOUBLE PRECISION", kAdoNumeric},
      {"BIT", kAdoBoolean},         {"boolean", kAdoBoolean},     {"TEXT", kAdoVarChar},
      {"VARCHAR(20)", kAdoVarChar}, {"CHAR(4)", kAdoChar},        {"NVARCHAR(10)", kAdoNVarChar},
      {"DATETIME", kAdoDateTime},   {"BLOB", kAdoVarChar},
  };
  // BLOB falls to kAdoVarChar and REAL, FLOAT and MONEY to kAdoNumeric. Case does not matter, as
  // "boolean" shows.
  for (const Case& c : cases) EXPECT_EQ(AdoTypeOfDeclaredType(c.declared), c.type) << c.declared;
}

TEST_F(SqliteGatewayTest, StatementListIsAllOrNothing) {
  std::vector<Statement> list = {
      {"INSERT INTO t (名称) VALUES (?)", {Value("a")}},
      {"INSERT INTO t (名称) VALUES (?)", {Value("b")}},
      {"INSERT INTO t (序号, 名称) VALUES (1, ?)", {Value("duplicate identity")}},
  };
  // On an empty table the first insert takes 序号 1, so the third insert collides. The whole list
  // fails and its first two inserts are undone too.
  EXPECT_NE(gateway_.ExecuteSqlList(list), 0);
  std::string count;
  gateway_.QueryValue({"SELECT count(*) FROM t", {}}, count);
  // Count is "0": nothing of the failed list remains, and LastError holds the cause.
  EXPECT_EQ(count, "0");
  EXPECT_FALSE(gateway_.LastError().empty());

  list.pop_back();
  // Without the colliding insert, the two remaining inserts are saved.
  EXPECT_EQ(gateway_.ExecuteSqlList(list), 0);
  gateway_.QueryValue({"SELECT count(*) FROM t", {}}, count);
  EXPECT_EQ(count, "2");
  std::vector<Statement> empty;
  // An empty list succeeds and does nothing.
  EXPECT_EQ(gateway_.ExecuteSqlList(empty), 0);
}

// The SQL functions a host's own SQL may call on the embedded backend (a
// copy's source): the platform clock, and the minute count between stored
// moments.
TEST_F(SqliteGatewayTest, TheSqlClockAndMinuteCountFollowThePlatform) {
  // FixedClock pins the platform clock for this test's scope, and getdate() answers with it.
  testing::FixedClock clock("2026-12-14 20:00:00");
  const SqlDialect& sql = gateway_.Dialect();
  std::string value;
  gateway_.QueryValue({"SELECT getdate()", {}}, value);
  EXPECT_EQ(value, "2026-12-14 20:00:00");
  // Seconds are dropped before counting. 18:00:59 to 20:00:00 counts from 18:00 to 20:00, which
  // gives 120 rather than 119.
  gateway_.QueryValue({"SELECT minutes_between(?, getdate())", {Value("2026-12-14 18:00:59")}}, value);
  EXPECT_EQ(value, "120");
  value.clear();
  // The dialect adds LIMIT 1. AUTOINCREMENT created sqlite_sequence next to t, and t sorts last,
  // so DESC gives "t" first.
  gateway_.QueryValue({sql.SelectFirstRow("name FROM sqlite_master ORDER BY name DESC"), {}}, value);
  EXPECT_EQ(value, "t");
}

// The minute count reads each moment as every stored moment is read: hour 24
// is the end of its day; a text that is no moment of a date gives NULL.
TEST_F(SqliteGatewayTest, TheMinuteCountReadsMomentsAsStoredMomentsAreRead) {
  struct Case {
    const char *from, *to, *minutes;
  };
  // Hour 24 is midnight ending the day: 18:00 to 24:00 gives 360, and 24:00 to next day 00:30
  // gives 30. Slashes and surrounding spaces are accepted. An empty text, a time without a date or
  // hour 25 gives NULL, which reads as "" over "unread".
  const Case cases[] = {
      {"2026-12-14 18:00:00", "2026-12-14 24:00:00", "360"},
      {"2026-12-14 24:00:00", "2026-12-15 00:30:00", "30"},
      {"2026/12/14 18:00:00", "2026/12/14 24:00:00", "360"},
      {" 2026-12-14 18:00:00", "2026-12-14 20:00:00 ", "120"},
      {"2026-12-14 18:00:00", "", ""},
      {"18:00:00", "2026-12-14 20:00:00", ""},
      {"2026-12-14 18:00:00", "2026-12-14 25:00:00", ""},
  };
  for (const Case& c : cases) {
    std::string value = "unread";
    gateway_.QueryValue({"SELECT minutes_between(?, ?)", {Value(c.from), Value(c.to)}}, value);
    EXPECT_EQ(value, c.minutes) << c.from << " to " << c.to;
  }
}

TEST_F(SqliteGatewayTest, AFailingStatementFailsTheCallAndOneStatementIsAllItRuns) {
  std::string value;
  // A failing statement throws CallError rather than returning a code.
  EXPECT_THROW(gateway_.QueryValue({"SELECT nonsense FROM t", {}}, value), CallError);
  // Two statements in one text are refused outright, so the DELETE never runs.
  EXPECT_THROW(gateway_.ExecuteSql({"DELETE FROM t; DROP TABLE t", {}}), CallError);
  // Two placeholders with only one bound value also throw.
  EXPECT_THROW(gateway_.QueryValue({"SELECT ? + ?", {Value(1)}}, value), CallError);
  // The table still exists, showing the refused DELETE and DROP did not run.
  EXPECT_TRUE(gateway_.TableOf("", "t").size() > 0);  // the table survived
}

// What a host's gateway that wraps this one sends while a copy's source runs.
TEST_F(SqliteGatewayTest, WhileReadingOnlyEveryStatementIsOneReadOnlyQuery) {
  CollectionRef rows, names, types, spare;
  std::vector<Statement> list = {{"INSERT INTO t (名称) VALUES ('列表')", {}}};
  bool ran = false;
  // Only a single read-only query passes while reading only. A WITH … SELECT passes. A WITH …
  // DELETE RETURNING is refused even though it yields rows. Lists and write transactions throw
  // too.
  EXPECT_TRUE(gateway_.RunReadingOnly([&] {
    ran = true;
    EXPECT_EQ(gateway_.QueryRows({"WITH a AS (SELECT 名称 FROM t) SELECT * FROM a", {}}, rows, names, types, spare), 0);
    std::string value;
    EXPECT_EQ(gateway_.QueryValue({"SELECT count(*) FROM t WHERE 名称 = ?", {Value("x")}}, value), 0);
    EXPECT_THROW(gateway_.ExecuteSql({"INSERT INTO t (名称) VALUES ('写')", {}}), CallError);
    EXPECT_THROW(gateway_.QueryRows({"WITH a AS (SELECT 1) DELETE FROM t RETURNING *", {}}, rows, names, types, spare),
                 CallError);
    // LastError names the refusal, so a host can report why its statement failed.
    EXPECT_NE(gateway_.LastError().find("not one read-only query"), std::string::npos) << gateway_.LastError();
    EXPECT_THROW(gateway_.ExecuteSqlList(list), CallError);
    EXPECT_THROW(gateway_.RunWriteTransaction([] {}), CallError);
  }));
  EXPECT_TRUE(ran);
  std::string count;
  gateway_.QueryValue({"SELECT count(*) FROM t", {}}, count);
  // None of the refused writes reached the table.
  EXPECT_EQ(count, "0");
  // Afterwards the gateway writes again.
  EXPECT_EQ(gateway_.ExecuteSqlList(list), 0);
  gateway_.QueryValue({"SELECT count(*) FROM t", {}}, count);
  EXPECT_EQ(count, "1");
}

TEST(SqliteGateway, EveryOperationOfAnUnopenedGatewayFailsTheCallWithTheCause) {
  SqliteGateway gateway;
  std::string value = "x";
  CollectionRef rows, names, types, spare;
  std::vector<Statement> list = {{"SELECT 1", {}}};
  // Each of these six operations, reads and writes alike, must throw when nothing was opened.
  const std::vector<std::function<void()>> operations = {
      [&] { gateway.QueryValue({"SELECT 1", {}}, value); },
      [&] { gateway.QueryRows({"SELECT 1", {}}, rows, names, types, spare); },
      [&] { gateway.ExecuteSql({"SELECT 1", {}}); },
      [&] { gateway.ExecuteSqlList(list); },
      [&] { gateway.TableOf("", "t"); },
      [&] { gateway.RunWriteTransaction([] {}); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    try {
      operations[i]();
      ADD_FAILURE() << "operation " << i << " did not fail";
    } catch (const CallError& e) {
      // Every failure carries kErrGateway and the same description of the cause.
      EXPECT_EQ(e.number(), kErrGateway) << i;
      EXPECT_EQ(e.description(), "no database connection has been opened") << i;
    }
  }
  // The failed QueryValue left the variable alone.
  EXPECT_EQ(value, "x");
  // The failed QueryRows still leaves rows as a new, empty list rather than null.
  ASSERT_NE(rows, nullptr);  // unset lists come back as new lists
  EXPECT_EQ(rows->Count(), 0);
}

TEST(SqliteGateway, OpensByTheSevenConnectionTexts) {
  TempDir dir;
  std::string file = dir.File("venue.db");
  {
    SqliteGateway creator;
    ASSERT_EQ(creator.OpenFile(file, true), 0);
    ASSERT_EQ(creator.ExecuteScript("CREATE TABLE t (a TEXT);"), 0);
  }
  std::string empty, server, database = file, secret = "secret";
  SqliteGateway by_name;
  // An empty first text with a file path as the second opens that file. The fourth text, given
  // here, does not prevent it.
  EXPECT_EQ(by_name.OpenConnection(server, database, empty, secret, empty, empty, empty), 0);
  EXPECT_TRUE(by_name.IsOpen());

  std::string sqlite = "sqlite";
  SqliteGateway by_kind;
  // A first text of "sqlite" also opens the named file.
  EXPECT_EQ(by_kind.OpenConnection(sqlite, database, empty, empty, empty, empty, empty), 0);

  std::string other_server = "192.168.1.10", missing = dir.File("missing.db");
  SqliteGateway remote;
  // Any other server in the first text is refused, and the gateway stays closed.
  EXPECT_NE(remote.OpenConnection(other_server, database, empty, secret, empty, empty, empty), 0);
  EXPECT_FALSE(remote.IsOpen());
  // The error text does not repeat the fourth connection text, for a remote server or a missing
  // file alike.
  EXPECT_EQ(remote.LastError().find("secret"), std::string::npos);
  SqliteGateway absent;
  EXPECT_NE(absent.OpenConnection(server, missing, empty, secret, empty, empty, empty), 0);
  EXPECT_EQ(absent.LastError().find("secret"), std::string::npos);

  std::string e1, e2, e3, e4, e5, e6, e7;
  // With all seven texts empty, the file comes from the ROVENNA_DB environment variable. Without
  // it, the open fails.
  setenv("ROVENNA_DB", file.c_str(), 1);
  SqliteGateway by_setting;
  EXPECT_EQ(by_setting.OpenConnection(e1, e2, e3, e4, e5, e6, e7), 0);
  unsetenv("ROVENNA_DB");
  SqliteGateway no_setting;
  EXPECT_NE(no_setting.OpenConnection(e1, e2, e3, e4, e5, e6, e7), 0);
}

TEST(SqliteGateway, ReachesATableOfAnotherDatabaseBesideTheMainFile) {
  TempDir dir;
  {
    SqliteGateway main_db, archive;
    ASSERT_EQ(main_db.OpenFile(dir.File("venue.db"), true), 0);
    ASSERT_EQ(main_db.ExecuteScript("CREATE TABLE 房间表 (房间编号 TEXT)"), 0);
    ASSERT_EQ(archive.OpenFile(dir.File("archive.db"), true), 0);
    ASSERT_EQ(archive.ExecuteScript("CREATE TABLE 备份表 (名称 TEXT)"), 0);
  }
  SqliteGateway gateway;
  ASSERT_EQ(gateway.OpenFile(dir.File("venue.db"), false), 0);
  // TableOf finds archive.db beside the main file and gives a table name usable in SQL for both
  // writes and reads.
  std::string archived = gateway.TableOf("archive", "备份表");
  gateway.ExecuteSql({"INSERT INTO " + archived + " (名称) VALUES (?)", {Value("copied")}});
  std::string value;
  gateway.QueryValue({"SELECT 名称 FROM " + archived, {}}, value);
  EXPECT_EQ(value, "copied");
  // The main file answers to its own base name.
  EXPECT_EQ(gateway.TableOf("venue", "房间表"), gateway.TableOf("", "房间表"));

  // Names carrying quote or bracket tricks, and a table that does not exist, are refused by
  // TableOf rather than quoted.
  for (const char* bad_table : {"x\"; DROP TABLE 房间表; --", "x]; drop table 房间表; --", "nope"}) {
    EXPECT_THROW(gateway.TableOf("", bad_table), CallError) << bad_table;
  }
  // A database name must be a file beside the main one: paths and missing files throw.
  for (const char* bad_db : {"../venue", "/etc/passwd", "missing"}) {
    EXPECT_THROW(gateway.TableOf(bad_db, "房间表"), CallError) << bad_db;
  }
  EXPECT_NO_THROW(gateway.TableOf("", "房间表"));
}

// A file database with one table `t` holding `value`, made by a connection
// of its own.
std::string FileWith(const TempDir& dir, const std::string& name, const std::string& value) {
  // The creator connection makes the table and value before any test gateway opens the file.
  const std::string file = dir.File(name);
  SqliteGateway creator;
  EXPECT_EQ(creator.OpenFile(file, true), 0);
  EXPECT_EQ(creator.ExecuteScript("CREATE TABLE t (a TEXT);"), 0);
  creator.ExecuteSql({"INSERT INTO t (a) VALUES (?)", {Value(value)}});
  return file;
}

std::string ValueIn(SqliteGateway& gateway) {
  std::string value;
  gateway.QueryValue({"SELECT a FROM t", {}}, value);
  return value;
}

// Whether the gateway runs on the connection that a previous gateway of the
// thread left: a temporary table lives and dies with its connection.
bool SeesTemporaryTable(SqliteGateway& gateway) {
  std::string found;
  // Temporary tables are listed in sqlite_temp_master, visible only on the connection that made
  // them. Finding the marker proves the connection was reused.
  gateway.QueryValue({"SELECT count(*) FROM sqlite_temp_master WHERE name = ?", {Value("连接标记")}}, found);
  return found == "1";
}

TEST(SqliteGatewayPool, TheNextGatewayOfTheThreadGetsTheConnectionOfTheSameFileBack) {
  TempDir dir;
  const std::string file = FileWith(dir, "venue.db", "first");
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    // The marker is made on the first gateway's connection. When that gateway goes out of scope,
    // its connection goes back to the thread's pool.
    ASSERT_EQ(gateway.ExecuteScript("CREATE TEMP TABLE 连接标记 (a TEXT);"), 0);
  }
  SqliteGateway again;
  ASSERT_EQ(again.OpenFile(file, false), 0);
  // The next gateway of the same thread for the same file sees the marker, so it got the same
  // connection back.
  EXPECT_TRUE(SeesTemporaryTable(again));
  // Only this gateway's query is counted, not the script the earlier gateway ran on the same
  // connection.
  EXPECT_EQ(again.StatementCount(), 1);  // counted per gateway

  // Another thread has a connection of its own.
  bool other_thread_sees = true;
  std::thread([&] {
    SqliteGateway elsewhere;
    ASSERT_EQ(elsewhere.OpenFile(file, false), 0);
    other_thread_sees = SeesTemporaryTable(elsewhere);
  }).join();
  // A gateway on another thread gets a connection of its own, without the marker.
  EXPECT_FALSE(other_thread_sees);

  // What another connection writes is read at once.
  std::thread([&] {
    SqliteGateway elsewhere;
    ASSERT_EQ(elsewhere.OpenFile(file, false), 0);
    elsewhere.ExecuteSql({"UPDATE t SET a = ?", {Value("second")}});
  }).join();
  // The update made on the other thread is read at once through the kept connection.
  EXPECT_EQ(ValueIn(again), "second");
}

TEST(SqliteGatewayPool, AReplacedOrRemovedFileIsOpenedAnewNeverReadFromTheOldOne) {
  TempDir dir;
  const std::string file = FileWith(dir, "venue.db", "old");
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    ASSERT_EQ(ValueIn(gateway), "old");
  }
  // Another program puts a new file in its place.
  const std::string replacement = FileWith(dir, "replacement.db", "new");
  // The file is replaced under the pooled connection. The next open must read the new file, "new",
  // not the old one.
  std::filesystem::rename(replacement, file);
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    EXPECT_EQ(ValueIn(gateway), "new");
  }
  std::filesystem::remove(file);
  SqliteGateway gateway;
  EXPECT_NE(gateway.OpenFile(file, false), 0);
  // Once the file is removed, opening without create fails, and the error names the file.
  EXPECT_EQ(gateway.LastError(), "database '" + file + "' cannot be opened: no such file");
}

TEST(SqliteGatewayPool, KeepsNoConnectionThatFailedLeftATransactionOrIsInMemory) {
  TempDir dir;
  const std::string file = FileWith(dir, "venue.db", "kept");
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    // A gateway that leaves an open transaction behind must not return its connection to the pool.
    ASSERT_EQ(gateway.ExecuteScript("CREATE TEMP TABLE 连接标记 (a TEXT); BEGIN; UPDATE t SET a = 'unsaved';"), 0);
  }
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    // No marker means a fresh connection, and closing the old one rolled back its unsaved update.
    EXPECT_FALSE(SeesTemporaryTable(gateway));
    EXPECT_EQ(ValueIn(gateway), "kept");  // closed, so rolled back
  }
  {
    SqliteGateway memory;
    ASSERT_EQ(memory.OpenMemory(), 0);
    ASSERT_EQ(memory.ExecuteScript("CREATE TABLE t (a TEXT);"), 0);
  }
  SqliteGateway memory;
  ASSERT_EQ(memory.OpenMemory(), 0);
  // In-memory connections are never kept: the new one has no table t, so the query throws.
  EXPECT_THROW(ValueIn(memory), CallError);  // a new, empty database

  // A file that has no tables yet fails to open, and the next open finds
  // the tables made since.
  const std::string empty = dir.File("empty.db");
  const auto run_on_empty = [&](const std::string& script) {
    SqliteGateway maker;
    ASSERT_EQ(maker.OpenFile(empty, true), 0);
    ASSERT_EQ(maker.ExecuteScript(script), 0);
  };
  // The file is left with no tables, so an open without create refuses it.
  run_on_empty("CREATE TABLE x (a TEXT); DROP TABLE x;");
  SqliteGateway refused;
  EXPECT_NE(refused.OpenFile(empty, false), 0);
  run_on_empty("CREATE TABLE t (a TEXT);");
  SqliteGateway opened;
  // Once a table exists, the same path opens. The refusal was not remembered.
  EXPECT_EQ(opened.OpenFile(empty, false), 0);
}

// What another program sees of the file, or "busy" when it cannot get in
// within a short wait.
std::string ReadElsewhere(const std::string& file) {
  // A separate thread gets its own connection, so it acts as another program. A failed open or a
  // failed read both give "busy".
  std::string value;
  std::thread([&] {
    SqliteGateway elsewhere;
    if (elsewhere.OpenFile(file, false) != 0) {
      value = "busy";
      return;
    }
    try {
      value = ValueIn(elsewhere);
    } catch (const CallError&) {
      value = "busy";
    }
  }).join();
  return value;
}

// Whether another program can write `value` into the file within a short wait.
bool WriteElsewhere(const std::string& file, const std::string& value) {
  // True only if the other thread opened the file and its update ran without a CallError.
  bool written = false;
  std::thread([&] {
    SqliteGateway elsewhere;
    if (elsewhere.OpenFile(file, false) != 0) return;
    try {
      elsewhere.ExecuteSql({"UPDATE t SET a = ?", {Value(value)}});
      written = true;
    } catch (const CallError&) {
    }
  }).join();
  return written;
}

class CallScopeTest : public ::testing::Test {
 protected:
  // A 100 ms busy timeout makes blocked writers give up quickly. TearDown puts back 5000 for the
  // tests that follow.
  void SetUp() override { SetSqliteBusyTimeout(100); }
  void TearDown() override { SetSqliteBusyTimeout(5000); }
  TempDir dir_;
};

TEST_F(CallScopeTest, ACallReadsOneSnapshotAndTheNextCallSeesEveryChange) {
  const std::string file = FileWith(dir_, "venue.db", "before");
  {
    SqliteGateway wal;
    ASSERT_EQ(wal.OpenFile(file, false), 0);
    // The journal mode set through a separate connection stays in the file. In WAL mode, writers
    // are not blocked by readers.
    ASSERT_EQ(wal.ExecuteScript("PRAGMA journal_mode = WAL;"), 0);
  }
  SqliteGateway gateway;
  ASSERT_EQ(gateway.OpenFile(file, false), 0);
  {
    CallScope call;
    EXPECT_EQ(ValueIn(gateway), "before");
    // With WAL, the other thread can write while this call holds its snapshot.
    ASSERT_TRUE(WriteElsewhere(file, "after"));
    {
      CallScope nested;
      // A nested CallScope shares the outer call's snapshot and still reads "before".
      EXPECT_EQ(ValueIn(gateway), "before");
    }
    EXPECT_EQ(ValueIn(gateway), "before");  // the same snapshot to the end of the call
  }
  // Once the call ends, the next read sees the write.
  EXPECT_EQ(ValueIn(gateway), "after");
  {
    CallScope next_call;
    EXPECT_EQ(ValueIn(gateway), "after");
  }
}

TEST_F(CallScopeTest, NothingIsHeldPastTheCall) {
  const std::string file = FileWith(dir_, "venue.db", "before");
  SqliteGateway gateway;
  ASSERT_EQ(gateway.OpenFile(file, false), 0);
  {
    CallScope call;
    // Without a write-ahead log this read holds a read lock until the call ends. The other writer
    // times out after 100 ms and WriteElsewhere returns false.
    EXPECT_EQ(ValueIn(gateway), "before");
    // Without a write-ahead log the snapshot is a read lock: a writer waits
    // for the end of the call.
    EXPECT_FALSE(WriteElsewhere(file, "during"));
  }
  // After the call the lock is gone and the write succeeds.
  EXPECT_TRUE(WriteElsewhere(file, "after"));
  {
    // A gateway let go during the call gives its snapshot up with it.
    CallScope call;
    {
      SqliteGateway short_lived;
      ASSERT_EQ(short_lived.OpenFile(file, false), 0);
      EXPECT_EQ(ValueIn(short_lived), "after");
    }
    // short_lived's snapshot ended with it, so the write succeeds while the call is still open.
    EXPECT_TRUE(WriteElsewhere(file, "later"));
  }
}

TEST_F(CallScopeTest, WritesOfACallRunAsOutsideOneAndAreSavedAtOnce) {
  const std::string file = FileWith(dir_, "venue.db", "before");
  SqliteGateway gateway;
  ASSERT_EQ(gateway.OpenFile(file, false), 0);
  CallScope call;

  EXPECT_EQ(ValueIn(gateway), "before");
  // Inside the write transaction the read still sees "before"; the update is committed when the
  // lambda returns.
  gateway.RunWriteTransaction([&] {
    EXPECT_EQ(ValueIn(gateway), "before");
    gateway.ExecuteSql({"UPDATE t SET a = ?", {Value("written")}});
  });
  // Another thread reads "written" at once, even though the CallScope is still open.
  EXPECT_EQ(ReadElsewhere(file), "written");

  EXPECT_EQ(ValueIn(gateway), "written");
  std::vector<Statement> failing = {{"UPDATE t SET a = ?", {Value("listed")}}, {"INSERT INTO nowhere VALUES (1)", {}}};
  // The second statement fails, so the first statement's update is undone as well.
  EXPECT_NE(gateway.ExecuteSqlList(failing), 0);
  EXPECT_EQ(ValueIn(gateway), "written");  // all or nothing
  std::vector<Statement> list = {{"UPDATE t SET a = ?", {Value("listed")}}};
  EXPECT_EQ(gateway.ExecuteSqlList(list), 0);
  EXPECT_EQ(ReadElsewhere(file), "listed");

  EXPECT_EQ(ValueIn(gateway), "listed");
  // A single ExecuteSql inside the call is saved immediately too.
  gateway.ExecuteSql({"UPDATE t SET a = ?", {Value("single")}});
  EXPECT_EQ(ReadElsewhere(file), "single");
  EXPECT_EQ(ValueIn(gateway), "single");
}

TEST_F(CallScopeTest, LeavesATransactionThatTheHostBeganAlone) {
  const std::string file = FileWith(dir_, "venue.db", "before");
  SqliteGateway host;
  ASSERT_EQ(host.OpenFile(file, false), 0);
  // The host's script opens a transaction and leaves it uncommitted.
  ASSERT_EQ(host.ExecuteScript("BEGIN; UPDATE t SET a = 'host';"), 0);
  {
    CallScope call;
    EXPECT_EQ(ValueIn(host), "host");
    // Inside the host's transaction, RunWriteTransaction joins it and commits nothing of its own.
    host.RunWriteTransaction([&] { host.ExecuteSql({"UPDATE t SET a = ?", {Value("joined")}}); });
  }
  // Another thread still sees the committed "before", since neither the host's nor the joined
  // update was saved.
  EXPECT_EQ(ReadElsewhere(file), "before");  // still the host's transaction, unsaved
  // The host's ROLLBACK undoes both "host" and "joined".
  EXPECT_EQ(host.ExecuteScript("ROLLBACK;"), 0);
  EXPECT_EQ(ValueIn(host), "before");
}

TEST(SqlStatementBuilder, ComposesOneInsertWithBoundValues) {
  SqliteGateway gateway;
  ASSERT_EQ(gateway.OpenMemory(), 0);
  ASSERT_EQ(gateway.ExecuteScript("CREATE TABLE \"消费计费明细表\" (序号 INTEGER PRIMARY KEY, 批次号 TEXT, 房间费应收 NUMERIC)"), 0);
  SqlStatementBuilder builder;
  // The arguments are the table, the kind "Table" and the key column 序号.
  builder.BeginStatement("消费计费明细表", "Table", "序号");
  builder.AddColumnValue("批次号", Value("P1'; DROP TABLE x; --"));
  builder.AddColumnValue("房间费应收", Value("12.5"));
  Statement insert = builder.BuildStatement("Insert");
  // Both values are bound parameters, so the text with DROP never enters the SQL text.
  EXPECT_EQ(insert.params.size(), 2u);
  EXPECT_EQ(insert.sql.find("DROP"), std::string::npos);
  std::vector<Statement> list = {insert};
  ASSERT_EQ(gateway.ExecuteSqlList(list), 0);
  std::string value;
  gateway.QueryValue({"SELECT 批次号 || '|' || 房间费应收 FROM 消费计费明细表", {}}, value);
  // The injected text is stored as data, and "12.5" in the NUMERIC column reads back as 12.5.
  EXPECT_EQ(value, "P1'; DROP TABLE x; --|12.5");
  // The key column named in BeginStatement is refused as a column value, and
  // BuildStatement("Update") throws as well.
  EXPECT_THROW(builder.AddColumnValue("序号", Value("1")), CallError);
  EXPECT_THROW(builder.BuildStatement("Update"), CallError);
}

}  // namespace
}  // namespace rovenna
