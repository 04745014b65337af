// The ODBC backend through the SQLite ODBC driver: the same rules as the
// embedded backend.
#include "platform/odbc_gateway.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/error.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::SqliteOdbcConnection;
using testing::TempDir;

// Collection items are numbered from 1, so the loop runs from 1 to Count inclusive.
std::vector<std::string> Texts(const CollectionRef& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list->Count(); ++i) out.push_back(list->Item(i).ToText());
  return out;
}

// Discards the last two output strings OpenConnection fills in; only its return code matters here.
int16_t Open(OdbcGateway& gateway, std::string server, std::string database = "", std::string user = "",
             std::string password = "", std::string ini_file = "") {
  std::string vardo, vardo_connection;
  return gateway.OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
}

class OdbcGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // The SqliteGateway creates the file and the table and is closed at the end of the block,
      // before the ODBC connection opens the same file.
      SqliteGateway creator;
      ASSERT_EQ(creator.OpenFile(file_, true), 0);
      ASSERT_EQ(creator.ExecuteScript(
                    "CREATE TABLE t (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 金额 NUMERIC, 单价 REAL,"
                    " 备注 VARCHAR(20), 时间 DATETIME, 代码 CHAR(4));"),
                0);
    }
    ASSERT_EQ(Open(gateway_, SqliteOdbcConnection(file_)), 0) << gateway_.LastError();
  }

  std::string Count() {
    std::string count;
    gateway_.QueryValue({"SELECT count(*) FROM t", {}}, count);
    return count;
  }

  TempDir dir_;
  // file_ is built from dir_, so dir_ must be declared first; in reverse order the gateway closes
  // before the directory goes away.
  std::string file_ = dir_.File("venue.db");
  OdbcGateway gateway_;
};

TEST_F(OdbcGatewayTest, ValuesTravelBoundAndReadBackAsText) {
  // The text full of quotes and comment marks is bound as a parameter and comes back unchanged, as
  // the later lookup by the same value shows.
  gateway_.ExecuteSql({"INSERT INTO t (名称, 金额, 单价, 时间) VALUES (?, ?, ?, ?)",
                       {Value("O'Brien's \"room\"; --"), Value("30.0"), Value(12.5), Value("2026-12-14 20:00:00")}});
  gateway_.ExecuteSql({"INSERT INTO t (名称, 单价) VALUES (?, ?)", {Value::Nothing(), Value(30.0)}});
  CollectionRef rows, names, types, spare;
  ASSERT_EQ(gateway_.QueryRows({"SELECT 名称, 金额, 单价, 时间, 单价 * 2 AS 两倍 FROM t ORDER BY 序号", {}}, rows,
                               names, types, spare),
            0);
  ASSERT_EQ(rows->Count(), 2);
  auto first = rows->Item(1).AsDataRow();
  EXPECT_EQ(first->Item("名称").ToText(), "O'Brien's \"room\"; --");
  // Text '30.0' stored in a NUMERIC column reads back as '30', and 12.5 times 2 reads as '25',
  // with no trailing '.0'.
  EXPECT_EQ(first->Item("金额").ToText(), "30");
  EXPECT_EQ(first->Item("单价").ToText(), "12.5");
  EXPECT_EQ(first->Item("时间").ToText(), "2026-12-14 20:00:00");
  EXPECT_EQ(first->Item("两倍").ToText(), "25");
  auto second = rows->Item(2).AsDataRow();
  EXPECT_EQ(second->Item("名称").ToText(), "");  // a database null reads as the empty text
  EXPECT_EQ(second->Item("单价").ToText(), "30");  // a REAL 30.0 reads as "30"

  std::string value = "untouched";
  EXPECT_EQ(gateway_.QueryValue({"SELECT 名称 FROM t WHERE 名称 = ?", {Value("nobody")}}, value), 0);
  EXPECT_EQ(value, "untouched");  // no row leaves the variable as it was
  EXPECT_EQ(gateway_.QueryValue({"SELECT 名称 FROM t WHERE 名称 = ?", {Value("O'Brien's \"room\"; --")}}, value), 0);
  EXPECT_EQ(value, "O'Brien's \"room\"; --");
  // 30.0 matches the second row, whose 名称 is null, so the value becomes the empty text rather than
  // staying as it was.
  EXPECT_EQ(gateway_.QueryValue({"SELECT 名称 FROM t WHERE 单价 = ?", {Value(30.0)}}, value), 0);
  EXPECT_EQ(value, "");
}

TEST_F(OdbcGatewayTest, ReportsColumnNamesAndAdoTypesAlsoForAnEmptyResult) {
  CollectionRef rows, names, types, spare;
  ASSERT_EQ(gateway_.QueryRows({"SELECT 序号, 名称, 金额, 单价, 备注, 时间, 代码 FROM t", {}}, rows, names, types,
                               spare),
            0);
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"序号", "名称", "金额", "单价", "备注", "时间", "代码"}));
  // Column types come back as numbers in text even when there are no rows; the REAL column reports
  // the same number as the NUMERIC one.
  EXPECT_EQ(Texts(types), (std::vector<std::string>{"3", "200", "131", "131", "200", "135", "129"}));
}

TEST_F(OdbcGatewayTest, StatementListIsAllOrNothing) {
  // The list inserts 'a' and 'b', which take 序号 1 and 2, and then inserts 1 again; the clash
  // undoes the two earlier inserts as well.
  std::vector<Statement> list = {
      {"INSERT INTO t (名称) VALUES (?)", {Value("a")}},
      {"INSERT INTO t (名称) VALUES (?)", {Value("b")}},
      {"INSERT INTO t (序号, 名称) VALUES (1, ?)", {Value("duplicate identity")}},
  };
  EXPECT_NE(gateway_.ExecuteSqlList(list), 0);
  EXPECT_EQ(Count(), "0");
  EXPECT_FALSE(gateway_.LastError().empty());

  list.pop_back();
  EXPECT_EQ(gateway_.ExecuteSqlList(list), 0);
  EXPECT_EQ(Count(), "2");
  std::vector<Statement> empty;
  // An empty list succeeds and changes nothing.
  EXPECT_EQ(gateway_.ExecuteSqlList(empty), 0);
}

TEST_F(OdbcGatewayTest, WriteTransactionCommitsOrUndoesEverythingAndNests) {
  // The outer transaction keeps 'kept' and 'inner'; the failing list is rolled back on its own and
  // reports a nonzero code instead of throwing, so the count is two.
  gateway_.RunWriteTransaction([&] {
    gateway_.ExecuteSql({"INSERT INTO t (名称) VALUES (?)", {Value("kept")}});
    // A list inside nests: its failure undoes only itself.
    std::vector<Statement> failing = {{"INSERT INTO t (名称) VALUES (?)", {Value("list")}},
                                      {"INSERT INTO nowhere VALUES (1)", {}}};
    EXPECT_NE(gateway_.ExecuteSqlList(failing), 0);
    gateway_.RunWriteTransaction([&] { gateway_.ExecuteSql({"INSERT INTO t (名称) VALUES (?)", {Value("inner")}}); });
  });
  EXPECT_EQ(Count(), "2");

  // An exception inside the work rolls back everything done in it and reaches the caller as a
  // CallError.
  EXPECT_THROW(gateway_.RunWriteTransaction([&] {
    gateway_.ExecuteSql({"INSERT INTO t (名称) VALUES (?)", {Value("undone")}});
    gateway_.ExecuteSql({"INSERT INTO nowhere VALUES (1)", {}});
  }),
               CallError);
  EXPECT_EQ(Count(), "2");

  // The write lock is taken before the work reads: a second connection
  // cannot write meanwhile.
  OdbcGateway other;
  // Timeout=100 makes the second connection give up waiting for the lock quickly instead of
  // blocking the test.
  ASSERT_EQ(Open(other, SqliteOdbcConnection(file_) + ";Timeout=100"), 0) << other.LastError();
  gateway_.RunWriteTransaction([&] {
    EXPECT_THROW(other.RunWriteTransaction([] {}), CallError);
  });
  // Once the first transaction has ended, the other connection can write; its delete removes both
  // rows, as the first gateway's count shows.
  EXPECT_NO_THROW(other.RunWriteTransaction([&] { other.ExecuteSql({"DELETE FROM t", {}}); }));
  EXPECT_EQ(Count(), "0");
}

TEST_F(OdbcGatewayTest, PreparedStatementsAreReusedAndEachRunsOnce) {
  // Three inserts with the same statement text add one prepared statement, not three.
  const size_t before = gateway_.PreparedCount();
  for (int i = 0; i < 3; ++i) gateway_.ExecuteSql({"INSERT INTO t (名称) VALUES (?)", {Value(std::to_string(i))}});
  EXPECT_EQ(gateway_.PreparedCount(), before + 1);
  EXPECT_EQ(Count(), "3");
  std::string value;
  // A column that does not exist and a statement with two placeholders but one value must both
  // throw, and the count of three shows that no insert was run again.
  EXPECT_THROW(gateway_.QueryValue({"SELECT nonsense FROM t", {}}, value), CallError);
  EXPECT_THROW(gateway_.QueryValue({"SELECT ? + ?", {Value(1.0)}}, value), CallError);
  EXPECT_EQ(Count(), "3");
}

TEST_F(OdbcGatewayTest, DialectCountsMinuteBoundariesCrossed) {
  const SqlDialect& sql = gateway_.Dialect();
  struct Case {
    const char *from, *to, *minutes;
  };
  for (const Case& c : {Case{"2026-12-14 18:00:59", "2026-12-14 20:00:00", "120"},
                        Case{"2026-12-14 10:00:59", "2026-12-14 10:01:00", "1"},
                        Case{"2026-12-14 10:01:00", "2026-12-14 10:00:59", "-1"},
                        Case{"1899-12-30 00:00:30", "1899-12-30 00:02:00", "2"}}) {
    std::string value;
    gateway_.QueryValue({"SELECT " + sql.MinutesBetween("a", "b") + " FROM (SELECT ? AS a, ? AS b)",
                         {Value(c.from), Value(c.to)}},
                        value);
    EXPECT_EQ(value, c.minutes) << c.from << " to " << c.to;
  }
  std::string now;
  gateway_.QueryValue({"SELECT " + sql.Now(), {}}, now);
  // 19 characters is the length of 'yyyy-mm-dd hh:mm:ss'.
  EXPECT_EQ(now.size(), 19u) << now;
  std::string first;
  // AUTOINCREMENT makes SQLite add sqlite_sequence, so two names are listed; in descending order
  // 't' comes before it and is the first row.
  gateway_.QueryValue({sql.SelectFirstRow("name FROM sqlite_master WHERE type = 'table' ORDER BY name DESC"), {}},
                      first);
  EXPECT_EQ(first, "t");
}

TEST_F(OdbcGatewayTest, TableOfChecksTheCatalogue) {
  // The table name comes back in double quotes; a malformed or unknown name, or the database name
  // 'archive', throws.
  EXPECT_EQ(gateway_.TableOf("", "t"), "\"t\"");
  EXPECT_EQ(gateway_.TableOf("venue", "t"), "\"t\"");
  for (const char* bad_table : {"x\"; DROP TABLE t; --", "nope", "_"}) {
    EXPECT_THROW(gateway_.TableOf("", bad_table), CallError) << bad_table;
  }
  EXPECT_THROW(gateway_.TableOf("archive", "t"), CallError);
  // After the rejected names the table still exists, and it is empty.
  EXPECT_EQ(Count(), "0");
}

TEST(OdbcGateway, AFailedOpenNamesServerAndDatabaseButNeverThePassword) {
  TempDir dir;
  struct Case {
    std::string server, database, password;
    std::string shown_server;
  };
  const Case cases[] = {
      {"NoSuchDataSource", "venue", "s3cret-pw", "NoSuchDataSource"},
      {"DRIVER=/nonexistent/libnodriver.so;PWD=s3cret-pw", "venue", "", "DRIVER=/nonexistent/libnodriver.so;PWD=***"},
      // The SQLite driver creates a missing file; one without tables is no
      // venue's database.
      {SqliteOdbcConnection(dir.File("empty.db")), "", "s3cret-pw", SqliteOdbcConnection(dir.File("empty.db"))},
  };
  for (const Case& c : cases) {
    OdbcGateway gateway;
    EXPECT_NE(Open(gateway, c.server, c.database, "sa", c.password), 0) << c.server;
    EXPECT_FALSE(gateway.IsOpen());
    const std::string error = gateway.LastError();
    EXPECT_NE(error.find("on server '" + c.shown_server + "' cannot be opened: "), std::string::npos) << error;
    // The password must not appear in the error text, either masked in the server text or left
    // out.
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    std::string value;
    // A gateway whose open failed throws kErrGateway on use, with the same description as
    // LastError.
    try {
      gateway.QueryValue({"SELECT 1", {}}, value);
      ADD_FAILURE() << "an unopened gateway answered";
    } catch (const CallError& e) {
      EXPECT_EQ(e.number(), kErrGateway);
      EXPECT_EQ(e.description(), error);
    }
  }
}

TEST(OdbcGateway, ConnectionStringFromTheLinkValues) {
  EXPECT_EQ(ComposeConnectionString("venue-dsn", "", "", "", ""), "DSN=venue-dsn;");
  // A value containing ';' or '}' is wrapped in braces, with each '}' doubled, so 'p;w}' becomes
  // '{p;w}}}'.
  EXPECT_EQ(ComposeConnectionString("venue-dsn", "ktv", "sa", "p;w}", ""),
            "DSN=venue-dsn;Database=ktv;UID=sa;PWD={p;w}}};");
  // Braces around a plain value are removed and kept around one with ';'. The given database
  // replaces the 'database=old' key, whatever its case, and goes at the end.
  EXPECT_EQ(ComposeConnectionString("Driver={PostgreSQL Unicode};Server=db;database=old;PWD={a;b}", "ktv", "", "", ""),
            "Driver=PostgreSQL Unicode;Server=db;PWD={a;b};Database=ktv;");
  EXPECT_EQ(ShownConnectionText("Driver={x};Server=db;Password={a;b};uid=sa"),
            "Driver=x;Server=db;Password=***;uid=sa");
  EXPECT_EQ(ShownConnectionText("venue-dsn"), "venue-dsn");

  // A data source defined by the settings file.
  TempDir dir;
  const std::string ini = dir.File("odbc.ini");
  // The section is found by name, spaces around '=' and comment lines are ignored, and the next
  // section header ends it.
  std::ofstream(ini) << "[other]\nDriver = nothing\n\n[venue-dsn]\n; the front desk's server\nDriver = SQLite3\n"
                        "Database = /srv/venue.db\n[after]\nDriver = none\n";
  EXPECT_EQ(ComposeConnectionString("venue-dsn", "", "", "", ini), "Driver=SQLite3;Database=/srv/venue.db;");
  // A name with no section in the file, or a file that does not exist, falls back to 'DSN=' plus
  // the name.
  EXPECT_EQ(ComposeConnectionString("elsewhere", "", "", "", ini), "DSN=elsewhere;");
  EXPECT_EQ(ComposeConnectionString("venue-dsn", "", "", "", dir.File("missing.ini")), "DSN=venue-dsn;");

  EXPECT_TRUE(NamesDatabaseServer("venue-dsn"));
  EXPECT_FALSE(NamesDatabaseServer(""));
  EXPECT_FALSE(NamesDatabaseServer("sqlite"));
}

// Sets an environment variable for the life of the object.
class EnvironmentScope {
 public:
  // name_ is kept as a pointer, so the name must outlive the object; the string literal used here
  // does.
  EnvironmentScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // Puts back the earlier value, or removes the variable if it was not set before.
  ~EnvironmentScope() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copying is deleted so that the variable is restored only once.
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(OdbcGateway, AFreeTdsConnectionTalksUtf8UnlessItNamesACharacterSet) {
  // An ODBC configuration of its own: a driver registered under another
  // name, and data sources on FreeTDS and on SQLite.
  TempDir dir;
  std::ofstream(dir.File("odbcinst.ini")) << "[SQL Server]\nDriver=libtdsodbc.so\n[SQLite3]\nDriver=libsqlite3odbc.so\n";
  std::ofstream(dir.File("odbc.ini")) << "[总店]\nDriver=SQL Server\nServer=db\n"
                                         "[分店]\nDriver=FreeTDS\nServer=db\nClientCharset=GB18030\n"
                                         "[本地]\nDriver=SQLite3\nDatabase=/srv/venue.db\n";
  const std::string ini = dir.File("rovenna.ini");
  std::ofstream(ini) << "[前台]\nDriver = FreeTDS\nServer = db\n[旧前台]\nDriver=FreeTDS\nClientCharset=CP936\n";
  // ODBCSYSINI points the ODBC driver manager at this directory, so the driver and data source
  // files written above are the ones looked up.
  const EnvironmentScope configuration("ODBCSYSINI", dir.path());

  struct Case {
    std::string server, ini_file, expected;
  };
  // ClientCharset=UTF-8 is appended when the driver resolves to FreeTDS: by name, by its library
  // path, by a driver name registered in odbcinst.ini, or by a data source in odbc.ini or the
  // settings file. A charset already given, under any letter case, suppresses it, and other
  // drivers never get it.
  const Case cases[] = {
      {"Driver={FreeTDS};Server=db;Port=1433", "", "Driver=FreeTDS;Server=db;Port=1433;Database=ktv;ClientCharset=UTF-8;"},
      {"DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;Server=db", "",
       "DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;Server=db;Database=ktv;ClientCharset=UTF-8;"},
      {"Driver=SQL Server;Server=db", "", "Driver=SQL Server;Server=db;Database=ktv;ClientCharset=UTF-8;"},
      {"Driver=FreeTDS;Server=db;clientcharset=GB18030", "", "Driver=FreeTDS;Server=db;clientcharset=GB18030;Database=ktv;"},
      {"Driver={PostgreSQL Unicode};Server=db", "", "Driver=PostgreSQL Unicode;Server=db;Database=ktv;"},
      {"Driver=SQLite3", "", "Driver=SQLite3;Database=ktv;"},
      {"总店", "", "DSN=总店;Database=ktv;ClientCharset=UTF-8;"},
      {"分店", "", "DSN=分店;Database=ktv;"},
      {"本地", "", "DSN=本地;Database=ktv;"},
      {"没有的数据源", "", "DSN=没有的数据源;Database=ktv;"},
      {"前台", ini, "Driver=FreeTDS;Server=db;Database=ktv;ClientCharset=UTF-8;"},
      {"旧前台", ini, "Driver=FreeTDS;ClientCharset=CP936;Database=ktv;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeConnectionString(c.server, "ktv", "", "", c.ini_file), c.expected) << c.server;
  }
}

TEST(OdbcGateway, OpensADataSourceDefinedInTheSettingsFile) {
  TempDir dir;
  const std::string file = dir.File("venue.db");
  {
    SqliteGateway creator;
    ASSERT_EQ(creator.OpenFile(file, true), 0);
    ASSERT_EQ(creator.ExecuteScript("CREATE TABLE 房间表 (房间编号 TEXT); INSERT INTO 房间表 VALUES ('A01');"), 0);
  }
  const std::string ini = dir.File("rovenna.ini");
  // The section names the SQLite ODBC driver given by the build macro and the file just created,
  // so opening by the section name reaches that database.
  std::ofstream(ini) << "[前台]\nDriver=" << ROVENNA_SQLITE_ODBC_DRIVER << "\nDatabase=" << file << "\n";
  OdbcGateway gateway;
  ASSERT_EQ(Open(gateway, "前台", "", "", "", ini), 0) << gateway.LastError();
  std::string room;
  gateway.QueryValue({"SELECT 房间编号 FROM 房间表", {}}, room);
  EXPECT_EQ(room, "A01");
}

}  // namespace
}  // namespace rovenna
