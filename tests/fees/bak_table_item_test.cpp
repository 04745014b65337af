/*
 * Tests BusinessLogic::BakTableItem, which copies the rows of a source query into a table. The
 * target is in a named database or, when none is named, in the current one. The fixture builds
 * venue.db, which holds a source table, and archive.db beside it, then connects logic_ to the
 * venue. The tests cover: how each column is converted by its reported type, that every failure
 * leaves both files as they were, which source texts are refused before they run along three
 * gateway routes, host gateways that run the read themselves, host gateways that answer badly, and
 * calling the method by name.
 */
#include "fees/bak_table_item.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "common/thread_state.h"
#include "rovenna/error.h"
#include "support/forwarding_gateway.h"
#include "support/odbc_support.h"
#include "support/test_support.h"
#include "support/unwrapped_host_gateway.h"
#include "support/nested_sources.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::NestedWithClauses;
using testing::SqliteOdbcConnection;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// Two rows of 参数表, for a source to read.
constexpr char kTwoParameters[] =
    "INSERT INTO 参数表 (参数关键字, 结果) VALUES ('运算顺序', '1'), ('允许折上折', '0');";

// A venue database "venue.db" with a source table, and "archive.db" beside it.
class BakTableItemTest : public ::testing::Test {
 protected:
  // Row 101 carries a quote in its name, a number followed by text, and a slash date with a
  // one-digit hour. Row 102 has an empty name and an amount that is no number. Row 103 is all
  // NULL. The venue also gets a 备份表, so copies that name no target database have somewhere to go.
  void SetUp() override {
    Create(venue_path_, std::string(kSchemaSql) + R"sql(
        CREATE TABLE 来源表 (序号 INTEGER PRIMARY KEY, 名称 VARCHAR(20), 金额 NUMERIC, 数量 INTEGER,
                             发生时间 DATETIME, 编码 CHAR(4), 备注 NVARCHAR(20));
        INSERT INTO 来源表 VALUES (101, 'O''Brien 的包厢', '12.50元', 3, '2026/12/14 9:05', 'A1', '不复制');
        INSERT INTO 来源表 VALUES (102, '', 'abc', 7, '2026-12-14 18:00:00', 'B2', '不复制');
        INSERT INTO 来源表 VALUES (103, NULL, NULL, NULL, NULL, NULL, NULL);
        CREATE TABLE 备份表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 金额 TEXT, 数量 INTEGER,
                             发生时间 TEXT, 编码 TEXT, 备注 TEXT DEFAULT '默认');
      )sql");
    // 窄表 lacks most columns, for the missing-column case. 唯一表's UNIQUE 数量 lets a later insertion
    // be refused after earlier ones went in.
    Create(archive_path_, R"sql(
        CREATE TABLE 备份表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 金额 TEXT, 数量 INTEGER,
                             发生时间 TEXT, 编码 TEXT, 备注 TEXT DEFAULT '默认');
        CREATE TABLE 窄表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT);
        CREATE TABLE 唯一表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 数量 INTEGER UNIQUE);
      )sql");
    // Type "1" with an empty server name and LinkDataName set to the venue file makes venue.db the
    // current database. The tests reach archive.db by the name "archive".
    logic_.SetLocalConnect(Dictionary::New(
        {{"连接类型", Value("1")}, {"LingServerName", Value("")}, {"LinkDataName", Value(venue_path_)}}));
  }

  static void Create(const std::string& path, const std::string& script) {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(path, true), 0);
    ASSERT_EQ(gateway.ExecuteScript(script), 0) << gateway.LastError();
  }

  // Ordering by 序号 gives rows in the order they were inserted, because the targets number 序号
  // themselves.
  Rows Archive(const std::string& table) {
    return FileRows(archive_path_, "SELECT * FROM \"" + table + "\" ORDER BY 序号");
  }

  TempDir dir_;
  std::string venue_path_ = dir_.File("venue.db");
  std::string archive_path_ = dir_.File("archive.db");
  BusinessLogic logic_;
};

// The first result column is the integer 序号, which is left out, so the target numbers its rows 1
// to 3. Worked values: '12.50元' becomes 12.5, 'abc' and NULL become 0, and '2026/12/14 9:05'
// becomes 2026-12-14 09:05:00.
TEST_F(BakTableItemTest, CopiesIntoAnotherDatabaseColumnByColumn) {
  EXPECT_EQ(logic_.BakTableItem("SELECT * FROM 来源表 ORDER BY 序号", "venue", "备份表", "archive"), 0);
  // 序号 is the target's own; numbers go in by their leading number, texts
  // unchanged, moments as yyyy-mm-dd hh:mm:ss; the wide text is left out.
  // The target's 金额 is a text column: SQLite writes the number 0 into it
  // as a real number, "0.0".
  EXPECT_EQ(Archive("备份表"), (Rows{{"1", "O'Brien 的包厢", "12.5", "3", "2026-12-14 09:05:00", "A1", "默认"},
                                     {"2", "", "0.0", "7", "2026-12-14 18:00:00", "B2", "默认"},
                                     {"3", "", "0.0", "0", "", "", "默认"}}));
  // The copy went only to archive.db; the venue's table of the same name is untouched.
  EXPECT_TRUE(FileRows(venue_path_, "SELECT * FROM 备份表").empty());
}

TEST_F(BakTableItemTest, WithoutATargetDatabaseTheCurrentOneIsUsed) {
  // Leaving the target database out and passing "" both write to the current database, venue.db.
  EXPECT_EQ(logic_.BakTableItem("SELECT 序号, 名称 FROM 来源表 WHERE 序号 = 101", "venue", "备份表"), 0);
  EXPECT_EQ(logic_.BakTableItem("SELECT 序号, 名称 FROM 来源表 WHERE 序号 = 102", "venue", "备份表", ""), 0);
  EXPECT_EQ(FileRows(venue_path_, "SELECT 序号, 名称 FROM 备份表"), (Rows{{"1", "O'Brien 的包厢"}, {"2", ""}}));
  // The check runs where the rows would go: the venue has no 窄表.
  EXPECT_EQ(logic_.BakTableItem("SELECT 名称 FROM 来源表", "venue", "窄表"), -1);
  // Neither the two successful copies nor the refused one wrote anything to archive.db.
  EXPECT_TRUE(Archive("备份表").empty());
}

TEST_F(BakTableItemTest, OnlyTheFirstIntegerSerialIsLeftOut) {
  // A second integer 序号 is copied; so is a 序号 that is not an integer.
  EXPECT_EQ(logic_.BakTableItem("SELECT 序号, 名称, 序号 FROM 来源表 WHERE 序号 = 101", "venue", "窄表", "archive"),
            0);
  // A REAL 序号 is not an integer serial, so it is copied, and 102 lands in the target's 序号.
  EXPECT_EQ(logic_.BakTableItem("SELECT CAST(序号 AS REAL) AS 序号, 名称 FROM 来源表 WHERE 序号 = 102", "venue",
                                "窄表", "archive"),
            0);
  EXPECT_EQ(Archive("窄表"), (Rows{{"101", "O'Brien 的包厢"}, {"102", ""}}));
}

TEST_F(BakTableItemTest, ASourceWithoutRowsRunsAnEmptyCopy) {
  // A source with no rows still answers 0, and no rows are written.
  EXPECT_EQ(logic_.BakTableItem("SELECT * FROM 来源表 WHERE 序号 = 0", "venue", "备份表", "archive"), 0);
  EXPECT_TRUE(Archive("备份表").empty());
}

TEST_F(BakTableItemTest, FailuresCopyNothing) {
  struct Case {
    std::string name, query, table, database;
  };
  // Worked numbers for the 唯一表 case: the rows carry 数量 3, 7, NULL (written as 0) and then 3 again.
  // The fourth row breaks UNIQUE, and the check at the end shows the three earlier rows were not
  // kept. The identity-only query leaves no column to copy once 序号 is dropped. The names
  // containing statements would, if run, drop 房间表.
  const std::vector<Case> cases = {
      {"a target without one of the columns", "SELECT 序号, 名称, 金额 FROM 来源表", "窄表", "archive"},
      {"a source query that fails", "SELECT * FROM 没有的表", "备份表", "archive"},
      {"a second row the target refuses", "SELECT 数量 FROM 来源表 UNION ALL SELECT 3", "唯一表", "archive"},
      {"a table that does not exist", "SELECT 名称 FROM 来源表", "没有的表", "archive"},
      {"a database that does not exist", "SELECT 名称 FROM 来源表", "备份表", "missing"},
      {"a table name that is a statement", "SELECT 名称 FROM 来源表", "x]; drop table 房间表; --", "archive"},
      {"a table name with a quote", "SELECT 名称 FROM 来源表", "备份表\"; DROP TABLE \"房间表", ""},
      {"a database name that is a statement", "SELECT 名称 FROM 来源表", "备份表", "x; drop table 房间表; --"},
      {"a query of the identity alone", "SELECT 序号 FROM 来源表", "窄表", "archive"},
  };
  // The catalogue snapshots of both files show that no failed case created or dropped a table.
  const std::string catalogue = "SELECT type, name FROM sqlite_master ORDER BY name";
  const Rows venue_tables = FileRows(venue_path_, catalogue);
  const Rows archive_tables = FileRows(archive_path_, catalogue);
  for (const Case& c : cases) {
    EXPECT_EQ(logic_.BakTableItem(c.query, "venue", c.table, c.database), -1) << c.name;
  }
  for (const char* table : {"备份表", "窄表", "唯一表"}) EXPECT_TRUE(Archive(table).empty()) << table;
  EXPECT_TRUE(FileRows(venue_path_, "SELECT * FROM 备份表").empty());
  EXPECT_EQ(FileRows(venue_path_, catalogue), venue_tables);
  EXPECT_EQ(FileRows(archive_path_, catalogue), archive_tables);
  // The source table keeps its three rows, so no case wrote to it.
  EXPECT_EQ(FileRows(venue_path_, "SELECT count(*) FROM 来源表"), (Rows{{"3"}}));
}

// A host's own gateway: it reports the source query's one column under the
// ADO type number its engine gives it, and notes the statements it runs.
class TypeReportingGateway : public testing::ForwardingGateway {
 public:
  // Wraps inner and reports type as the only column type of the `source` statement's result. Every
  // other statement, including the check of the target, passes through unchanged.
  TypeReportingGateway(GatewayRef inner, std::string source, int16_t type)
      : ForwardingGateway(std::move(inner)), source_(std::move(source)), type_(type) {}

  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    // The inner gateway runs first so that rows and names are filled; only then is the type list
    // replaced.
    const int16_t status = ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
    if (statement.sql == source_) {
      types = Collection::New();
      types->Add(Value(type_));
    }
    return status;
  }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    // Each call overwrites the record, so `written` holds the statements of the latest insertion
    // list.
    written = statements;
    return ForwardingGateway::ExecuteSqlList(statements);
  }

  std::vector<Statement> written;

 private:
  std::string source_;
  int16_t type_;
};

// Each case feeds a one-row, one-column source with a chosen ADO type number. The test then reads
// the parameter BakTableItem binds for it, to see whether the value is written as a number, as
// text, or not at all.
TEST_F(BakTableItemTest, EachColumnTypeIsWrittenInItsKind) {
  SqliteGateway inner_gateway;
  ASSERT_EQ(inner_gateway.OpenFile(venue_path_, false), 0);
  // The target column has no declared type, so it keeps what was written.
  ASSERT_EQ(inner_gateway.ExecuteScript("CREATE TABLE 值表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 值);"), 0);
  // The deleter does nothing because inner_gateway lives on the stack and must not be freed
  // through the shared pointer.
  const GatewayRef inner(&inner_gateway, [](DatabaseGateway*) {});

  enum class Written { kNumber, kText, kNothing };
  struct Case {
    int16_t type;
    std::string source;
    Written written;
    double number;
    std::string text;
  };
  // Worked conversions: '12.50元' as a numeric type gives 12.5, and 'abc' or '' as a number type
  // gives 0. For booleans, '1', '-1', 'True' and 'true' give 1, while '0', 'False' and '' give 0.
  // Date-times are written as yyyy-mm-dd hh:mm:ss. Text types are written exactly as read,
  // trailing space included.
  const std::vector<Case> cases = {
      {kAdoSmallInt, "7", Written::kNumber, 7, ""},
      {kAdoInteger, "-12", Written::kNumber, -12, ""},
      {kAdoSingle, "12.50", Written::kNumber, 12.5, ""},
      {kAdoDouble, "0.1", Written::kNumber, 0.1, ""},
      {kAdoCurrency, "1234567.8900", Written::kNumber, 1234567.89, ""},
      {kAdoDecimal, "-3.25", Written::kNumber, -3.25, ""},
      {kAdoTinyInt, "-8", Written::kNumber, -8, ""},
      {kAdoUnsignedTinyInt, "255", Written::kNumber, 255, ""},
      {kAdoUnsignedSmallInt, "65535", Written::kNumber, 65535, ""},
      {kAdoUnsignedInt, "4294967295", Written::kNumber, 4294967295.0, ""},
      {kAdoBigInt, "123456789012", Written::kNumber, 123456789012.0, ""},
      {kAdoUnsignedBigInt, "1", Written::kNumber, 1, ""},
      {kAdoNumeric, "12.50元", Written::kNumber, 12.5, ""},
      {kAdoVarNumeric, "abc", Written::kNumber, 0, ""},
      {kAdoDouble, "", Written::kNumber, 0, ""},
      {kAdoBoolean, "1", Written::kNumber, 1, ""},
      {kAdoBoolean, "0", Written::kNumber, 0, ""},
      {kAdoBoolean, "True", Written::kNumber, 1, ""},
      {kAdoBoolean, "False", Written::kNumber, 0, ""},
      {kAdoBoolean, "-1", Written::kNumber, 1, ""},
      {kAdoBoolean, "true", Written::kNumber, 1, ""},
      {kAdoBoolean, "", Written::kNumber, 0, ""},
      {kAdoVarChar, "12.50", Written::kText, 0, "12.50"},
      {kAdoChar, "A1 ", Written::kText, 0, "A1 "},
      {kAdoDateTime, "2026/12/14 9:05", Written::kText, 0, "2026-12-14 09:05:00"},
      {kAdoNVarChar, "宽字符", Written::kNothing, 0, ""},
      {201, "long text", Written::kNothing, 0, ""},
      {128, "binary", Written::kNothing, 0, ""},
  };
  // Each case gets a new gateway and a new BusinessLogic, so `written` holds only that case's
  // insertions.
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.type) + " '" + c.source + "'";
    const std::string source = "SELECT '" + c.source + "' AS 值";
    const auto gateway = std::make_shared<TypeReportingGateway>(inner, source, c.type);
    BusinessLogic logic;
    // This case passes the connection type as the number 2, where the other tests pass the text
    // "2".
    logic.SetLocalConnect(Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway))}}));
    ASSERT_EQ(logic.BakTableItem(source, "venue", "值表"), 0) << label;
    // One source row gives exactly one insertion list holding one statement.
    ASSERT_EQ(gateway->written.size(), 1u) << label;
    const std::vector<Value>& params = gateway->written[0].params;
    // For types that are not copied, the insertion still runs with no parameters. That adds a row
    // whose 值 is NULL.
    if (c.written == Written::kNothing) {
      EXPECT_TRUE(params.empty()) << label;
      continue;
    }
    ASSERT_EQ(params.size(), 1u) << label;
    if (c.written == Written::kNumber) {
      EXPECT_EQ(params[0].kind(), ValueKind::kDouble) << label;
      EXPECT_EQ(params[0].number(), c.number) << label;
    } else {
      EXPECT_EQ(params[0].kind(), ValueKind::kText) << label;
      EXPECT_EQ(params[0].ToText(), c.text) << label;
    }
  }
  // What reached the database: numbers as numbers, texts as texts.
  const Rows stored = FileRows(venue_path_, "SELECT typeof(值), count(*) FROM 值表 GROUP BY typeof(值) ORDER BY 1");
  // Of the 28 cases, 15 number types and 7 booleans give 22 reals, the three text types give 3
  // texts, and the three types left out give 3 NULLs.
  EXPECT_EQ(stored, (Rows{{"null", "3"}, {"real", "22"}, {"text", "3"}}));
}

// Through the SQLite ODBC driver: the number columns its tables declare
// reach the target as numbers.
TEST(BakTableItemOdbc, NumberColumnsOfEveryKindAreCopiedAsNumbers) {
  TempDir dir;
  const std::string path = dir.File("venue.db");
  {
    SqliteGateway creator;
    ASSERT_EQ(creator.OpenFile(path, true), 0);
    // The target's columns carry no declared type, so typeof shows the kind each value was written
    // as. 备注, an NVARCHAR column, is not copied and takes its DEFAULT.
    ASSERT_EQ(creator.ExecuteScript(R"sql(
        CREATE TABLE 来源表 (序号 INTEGER PRIMARY KEY, 单价 REAL, 金额 MONEY, 比例 FLOAT, 折扣 DOUBLE,
                             人数 SMALLINT, 启用 BIT, 会员 BOOLEAN, 总额 DECIMAL(10, 2), 次数 BIGINT, 名称 TEXT,
                             备注 NVARCHAR(20));
        INSERT INTO 来源表 VALUES (1, 12.5, 88.8, 0.25, 1.5, 4, 1, 0, 123.45, 9876543210, '一号', '不复制');
        INSERT INTO 来源表 VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
        CREATE TABLE 备份表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 单价, 金额, 比例, 折扣, 人数, 启用, 会员,
                             总额, 次数, 名称, 备注 DEFAULT '默认');
      )sql"),
              0)
        << creator.LastError();
  }
  BusinessLogic logic;
  // Type "1" with LingServerName set to an ODBC connection string and an empty LinkDataName
  // reaches the file through the SQLite ODBC driver.
  logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")},
                                         {"LingServerName", Value(SqliteOdbcConnection(path))},
                                         {"LinkDataName", Value("")}}));
  ASSERT_EQ(logic.BakTableItem("SELECT * FROM 来源表 ORDER BY 序号", "", "备份表"), 0);
  // In the all-NULL row, every number column is written as 0 and the text column as "", matching
  // the embedded copy in the first test.
  EXPECT_EQ(FileRows(path, "SELECT 序号, 单价, 金额, 比例, 折扣, 人数, 启用, 会员, 总额, 次数, 名称, 备注 "
                           "FROM 备份表 ORDER BY 序号"),
            (Rows{{"1", "12.5", "88.8", "0.25", "1.5", "4", "1", "0", "123.45", "9876543210", "一号", "默认"},
                  {"2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "", "默认"}}));
  // The untyped target keeps the kind of what was written: numbers.
  EXPECT_EQ(FileRows(path, "SELECT DISTINCT typeof(单价), typeof(金额), typeof(比例), typeof(折扣), typeof(人数), "
                           "typeof(启用), typeof(会员), typeof(总额), typeof(次数) FROM 备份表"),
            (Rows{{"real", "real", "real", "real", "real", "real", "real", "real", "real"}}));
}

// The routes a copy's source takes: the component's own embedded gateway; a
// host's own gateway ("连接类型" 2) that wraps the embedded backend and
// counts what it is sent, as examples/settle_demo does; and a host's own
// gateway that holds the embedded backend without wrapping it, so that only
// the reading of a source's text stands before the database. The host's
// gateways say nothing of their engine.
enum class SourceRoute { kEmbedded, kWrappingHostGateway, kUnwrappedHostGateway };

const char* RouteName(SourceRoute route) {
  switch (route) {
    case SourceRoute::kEmbedded: return "OnTheEmbeddedGateway";
    case SourceRoute::kWrappingHostGateway: return "OnAHostsGateway";
    case SourceRoute::kUnwrappedHostGateway: return "OnAHostsGatewayThatWrapsNone";
  }
  // Reached only for a value outside the enum's three routes.
  return "";
}

// Lets gtest print a route by its name in failure messages.
void PrintTo(SourceRoute route, std::ostream* out) { *out << RouteName(route); }

// Wraps a default gateway and counts its QueryRows calls, so a test can show that sources reached
// the host.
class CountingHostGateway : public GatewayWrapper {
 public:
  CountingHostGateway() : GatewayWrapper(CreateDefaultGateway()) {}
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    ++queries;
    return GatewayWrapper::QueryRows(statement, rows, names, types, spare, separator);
  }
  int queries = 0;
};

class BakTableItemSourceTest : public BakTableItemTest, public ::testing::WithParamInterface<SourceRoute> {
 protected:
  // Every route starts from a venue whose 参数表 held nothing before the two rows of kTwoParameters
  // went in.
  void SetUp() override {
    BakTableItemTest::SetUp();
    ASSERT_EQ(FileRows(venue_path_, "SELECT count(*) FROM 参数表"), (Rows{{"0"}}));
    SqliteGateway writer;
    ASSERT_EQ(writer.OpenFile(venue_path_, false), 0);
    ASSERT_EQ(writer.ExecuteScript(kTwoParameters), 0);
    if (OnHostGateway()) {
      // The wrapping route uses host_, so its counter can be read later. The unwrapped route holds
      // a default gateway without wrapping it.
      const GatewayRef host = GetParam() == SourceRoute::kWrappingHostGateway
                                  ? GatewayRef(host_)
                                  : std::make_shared<testing::UnwrappedHostGateway>(CreateDefaultGateway());
      std::string server, database = venue_path_, user, password, vardo, vardo_connection, ini_file;
      host->InitGateway();
      // Only database is set, to the venue file, so the host opens the same file that FileRows
      // reads.
      ASSERT_EQ(host->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file), 0);
      // Replacing the local connection makes every later BakTableItem run through the host's
      // gateway.
      logic_.SetLocalConnect(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value(host)}}));
    }
  }
  bool OnHostGateway() const { return GetParam() != SourceRoute::kEmbedded; }
  // Every row of the venue that a source could change.
  Rows Holdings() {
    Rows all;
    for (const char* table : {"参数表", "消费计费明细历史表", "来源表", "备份表"}) {
      for (auto& row : FileRows(venue_path_, std::string("SELECT * FROM ") + table)) all.push_back(row);
    }
    for (auto& row : FileRows(venue_path_, "SELECT type, name FROM sqlite_master ORDER BY name")) {
      all.push_back(row);
    }
    return all;
  }

  std::shared_ptr<CountingHostGateway> host_ = std::make_shared<CountingHostGateway>();
};

// Every source in the table below either writes, runs a second statement, or calls a function
// named as a tokenizer setter or extension loader, whatever case, quoting or comment surrounds the
// name. Each one must be refused with "not one read-only query" while the holdings stay as they
// were, on all three routes.
TEST_P(BakTableItemSourceTest, ASourceThatWritesIsRefusedBeforeItRunsWithNothingChanged) {
  struct Case {
    const char* name;
    std::string source;
  };
  const std::vector<Case> cases = {
      {"a removal behind a WITH clause", "WITH x AS (SELECT 1) DELETE FROM 参数表"},
      {"a removal behind a WITH clause that returns its rows",
       "WITH x AS (SELECT 1) DELETE FROM 参数表 RETURNING 参数关键字 AS 计费单号"},
      {"an insertion behind a WITH clause",
       "WITH k AS (SELECT '新' AS v) INSERT INTO 参数表 (参数关键字, 结果) SELECT v, '1' FROM k"},
      {"a change behind a WITH clause", "with x as (select 1) update 参数表 set 结果 = '9' returning 结果 as 计费单号"},
      {"a replacement behind a WITH clause", "WITH x AS (SELECT 1) REPLACE INTO 参数表 (参数关键字) VALUES ('新')"},
      {"a removal behind two WITH clauses", "WITH a AS (SELECT 1), b(n) AS (SELECT 2) DELETE FROM 参数表"},
      {"a removal behind a recursive, materialised clause",
       "WITH RECURSIVE a(n) AS MATERIALIZED (SELECT 1 UNION ALL SELECT n + 1 FROM a WHERE n < 3) "
       "DELETE FROM 参数表 WHERE 结果 IN (SELECT n FROM a)"},
      {"a removal behind a clause that is not materialised",
       "WITH a AS NOT MATERIALIZED (SELECT 1) DELETE FROM 参数表"},
      {"a removal behind a clause named SELECT", "WITH \"select\" AS (SELECT 1) DELETE FROM 参数表"},
      {"a removal behind a comment saying SELECT", "WITH x AS (SELECT 1) /* SELECT */ -- SELECT\nDELETE FROM 参数表"},
      {"a removal inside a WITH clause", "WITH d AS (DELETE FROM 参数表 RETURNING *) SELECT * FROM d"},
      {"a removal inside a nested WITH clause",
       "WITH a AS (WITH d AS (DELETE FROM 参数表 RETURNING *) SELECT * FROM d) SELECT * FROM a"},
      // Read as an engine that takes no `…` for a name reads it, a select
      // follows the clause; SQLite reads a removal, which the embedded
      // gateway under the host's refuses.
      {"a removal behind a name that hides a parenthesis",
       "WITH a AS (SELECT 1 AS `x) SELECT (`) DELETE FROM 参数表"},
      {"a removal", "DELETE FROM 参数表"},
      {"a second statement", "SELECT 1 AS 计费单号; DELETE FROM 参数表"},
      {"a tokenizer set", "SELECT CAST(fts3_tokenizer('copied', x'4141414141414141') AS TEXT) AS 计费单号"},
      {"a tokenizer set under a quoted name",
       "SELECT CAST(\"FTS3_Tokenizer\" /* */ ('copied', x'4141414141414141') AS TEXT) AS 计费单号"},
      {"a tokenizer set in brackets", "SELECT CAST([fts3_tokenizer]('copied', x'4141414141414141') AS TEXT) AS 计费单号"},
      {"a tokenizer set in backticks", "SELECT CAST(`fts3_tokenizer`('copied', x'4141414141414141') AS TEXT) AS 计费单号"},
      {"a tokenizer's address read", "SELECT hex(fts3_tokenizer('simple')) AS 计费单号"},
      {"an extension loaded", "SELECT load_extension('/abs/path/ext.so') AS 计费单号"},
      {"an extension loaded under a quoted name", "SELECT \"LOAD_Extension\" /* */ ('/abs/path/ext.so') AS 计费单号"},
      {"an extension loaded under a name in brackets", "SELECT [load_extension] -- \n('/abs/path/ext.so') AS 计费单号"},
      {"an extension loaded under a name in backticks", "SELECT `load_extension`('/abs/path/ext.so') AS 计费单号"},
      // Read by one engine's rules a select follows the clause; by
      // another's, a removal.
      {"a removal behind a quote in backticks",
       "WITH x AS (SELECT 1 AS `'`) DELETE FROM 参数表 WHERE 'a' <> ') SELECT 1 AS 计费单号'"},
      {"a removal behind a quote after a carriage return in a comment",
       "WITH x AS (SELECT 1 --\r'\n) DELETE FROM 参数表 WHERE 'a' <> ') SELECT 1 AS 计费单号'"},
      {"WITH clauses nested a hundred thousand deep", NestedWithClauses(100000)},
      // A table made of what the query reads (SELECT … INTO), and a batch
      // that no ";" parts, which SQL Server runs statement by statement.
      {"a copy into a new table", "SELECT * INTO 参数表副本 FROM 参数表"},
      {"a row into a new table", "SELECT 1 AS 计费单号 INTO 新表"},
      {"a copy into a new table behind a WITH clause", "WITH x AS (SELECT 1 AS 计费单号) SELECT * INTO 新表二 FROM x"},
      {"a removal in a batch", "SELECT 1 AS 计费单号 DELETE FROM 参数表"},
      {"a commit and a removal in a batch", "SELECT 1 AS 计费单号 COMMIT DELETE FROM 参数表"},
  };
  // A single snapshot serves every case, so a write by any case also fails every later comparison.
  const Rows before = Holdings();
  for (const Case& c : cases) {
    // The database argument "" sends the copy to the current database, the venue.
    EXPECT_EQ(logic_.BakTableItem(c.source, "venue", "消费计费明细历史表", ""), -1) << c.name;
    EXPECT_NE(LastFailure().find("not one read-only query"), std::string::npos) << c.name << ": " << LastFailure();
    EXPECT_EQ(Holdings(), before) << c.name;
  }
  // No tokenizer was set on the connection the sources ran on.
  std::string value;
  // Asking the thread's gateway for the tokenizer named 'copied' fails with "unknown tokenizer".
  // That shows no case registered the name; QueryValue reports the failure by throwing CallError.
  EXPECT_THROW(CurrentThread().gateway->QueryValue({"SELECT hex(fts3_tokenizer('copied'))", {}}, value), CallError);
  EXPECT_NE(CurrentThread().gateway->LastError().find("unknown tokenizer"), std::string::npos)
      << CurrentThread().gateway->LastError();
  // The probe itself left the venue unchanged.
  EXPECT_EQ(Holdings(), before);
}

// Read-only sources must be accepted however they are written: with comments (including CRLF line
// ends), a leading space, WITH names that are quoted keywords, recursive or materialised clauses,
// nested WITH, a string that holds a function name, or a trailing ";".
TEST_P(BakTableItemSourceTest, AReadOnlyQueryIsCopiedHoweverItIsWritten) {
  const std::vector<std::string> sources = {
      "SELECT 参数关键字 AS 计费单号 FROM 参数表 ORDER BY 参数关键字",
      "/* note */ SELECT 参数关键字 AS 计费单号 FROM 参数表",
      "-- note\r\n -- more\nSELECT 参数关键字 AS 计费单号 FROM 参数表",
      " SELECT 'a' AS 计费单号 UNION ALL SELECT 'b'",
      "WITH 键 AS (SELECT 参数关键字 FROM 参数表) SELECT 参数关键字 AS 计费单号 FROM 键",
      "with x as (select 'DELETE FROM 参数表' as 计费单号) /* DELETE */ select 计费单号 from x -- INSERT",
      "WITH \"delete\" AS (SELECT 'UPDATE' AS 计费单号), \"insert\" AS (SELECT 'INSERT' AS 计费单号) "
      "SELECT * FROM \"delete\" UNION ALL SELECT * FROM \"insert\"",
      "WITH replace AS (SELECT 'x' AS 计费单号), \"update\"(计费单号) AS (VALUES ('y')) "
      "SELECT * FROM replace UNION ALL SELECT * FROM \"update\"",
      "WITH RECURSIVE n(计费单号) AS (SELECT 1 UNION ALL SELECT 计费单号 + 1 FROM n WHERE 计费单号 < 3) "
      "SELECT 计费单号 FROM n",
      "WITH a AS MATERIALIZED (SELECT 1 AS 计费单号), b AS NOT MATERIALIZED (WITH c AS (SELECT 2 AS 计费单号) "
      "SELECT * FROM c) SELECT * FROM a UNION ALL SELECT * FROM b",
      "SELECT 'fts3_tokenizer(''a'', x''41'')' AS 计费单号, \"参数关键字\" AS 批次号 FROM 参数表;",
  };
  int copied = 0;
  // `copied` holds the previous row count, so each source must add at least one row. For example,
  // the first source adds two rows, one for each key in 参数表.
  for (const std::string& source : sources) {
    EXPECT_EQ(logic_.BakTableItem(source, "venue", "消费计费明细历史表", ""), 0) << source << ": " << LastFailure();
    EXPECT_EQ(LastFailure(), "") << source;
    const Rows count = FileRows(venue_path_, "SELECT count(*) FROM 消费计费明细历史表");
    EXPECT_GT(std::stoi(count[0][0]), copied) << source;
    copied = std::stoi(count[0][0]);
  }
  // None of the accepted sources changed 参数表.
  EXPECT_EQ(FileRows(venue_path_, "SELECT count(*) FROM 参数表"), (Rows{{"2"}}));
  // On the counting host, each source must have gone through its QueryRows at least once.
  if (GetParam() == SourceRoute::kWrappingHostGateway) EXPECT_GE(host_->queries, static_cast<int>(sources.size()));
}

// A name that only some engines delimit: SQLite reads it, and a host's
// gateway, whose engine is not known, refuses the source.
TEST_P(BakTableItemSourceTest, ANameThatSomeEnginesDelimitIsCopiedWhereTheEngineIsKnown) {
  // The source names one column in brackets and the other in backticks.
  const std::string source = "SELECT [参数关键字] AS 计费单号, `结果` AS 批次号 FROM 参数表";
  const std::string copied = "SELECT 计费单号, 批次号 FROM 消费计费明细历史表 ORDER BY 计费单号";
  // A host's gateway that wraps the embedded backend reaches SQLite, which
  // reads both names; one that wraps none may reach any engine.
  if (GetParam() == SourceRoute::kUnwrappedHostGateway) {
    // A host's gateway that wraps no backend gives no way to know its engine, so the source is
    // refused before it runs.
    EXPECT_EQ(logic_.BakTableItem(source, "venue", "消费计费明细历史表", ""), -1);
    EXPECT_NE(LastFailure().find("it holds a […] name, which the engines do not all read alike"), std::string::npos)
        << LastFailure();
    EXPECT_TRUE(FileRows(venue_path_, copied).empty());
  } else {
    // SQLite reads both delimited names, so the embedded and wrapping routes copy the two
    // parameter rows.
    EXPECT_EQ(logic_.BakTableItem(source, "venue", "消费计费明细历史表", ""), 0) << LastFailure();
    EXPECT_EQ(FileRows(venue_path_, copied), (Rows{{"允许折上折", "0"}, {"运算顺序", "1"}}));
  }
}

// Runs every source test on each of the three routes, naming each instance by RouteName.
INSTANTIATE_TEST_SUITE_P(Routes, BakTableItemSourceTest,
                         ::testing::Values(SourceRoute::kEmbedded, SourceRoute::kWrappingHostGateway,
                                           SourceRoute::kUnwrappedHostGateway),
                         [](const ::testing::TestParamInfo<SourceRoute>& info) { return RouteName(info.param); });

// A host's own gateway over a SQLite file, which the component knows nothing
// of: it reads on a connection of its own, which has a function with a side
// effect, 清空参数() (it empties 参数表), and hands the rest to the embedded
// backend. With `read_only`, it provides the read-only query: the read runs
// with PRAGMA query_only set, so the engine refuses every write in it.
class SqliteHostGateway : public testing::UnwrappedHostGateway {
 public:
  // The base holds the embedded backend on the same file for everything except reads. Reads run on
  // db_, a connection of this class's own, and only db_ knows 清空参数.
  SqliteHostGateway(const std::string& path, bool read_only)
      : UnwrappedHostGateway(CreateDefaultGateway()), read_only_(read_only) {
    std::string server, database = path, user, password, vardo, vardo_connection, ini_file;
    UnwrappedHostGateway::OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_create_function(db_, "清空参数", 0, SQLITE_UTF8, nullptr, ClearParameters, nullptr, nullptr);
  }
  // db_ is owned here and closed here, so copying the object is deleted.
  ~SqliteHostGateway() override { sqlite3_close(db_); }
  SqliteHostGateway(const SqliteHostGateway&) = delete;
  SqliteHostGateway& operator=(const SqliteHostGateway&) = delete;

  int16_t QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                            CollectionRef& types, CollectionRef& spare) override {
    // Without read_only, the call defers to DatabaseGateway's own QueryRowsReadOnly, as a gateway
    // that does not provide the read-only query.
    if (!read_only_) return DatabaseGateway::QueryRowsReadOnly(statement, rows, names, types, spare);
    ++read_only_queries;
    // query_only makes the engine refuse every write on db_, including the DELETE inside 清空参数. It
    // is switched off again whatever the read answered.
    sqlite3_exec(db_, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
    const int16_t status = QueryRows(statement, rows, names, types, spare, " ");
    sqlite3_exec(db_, "PRAGMA query_only = OFF", nullptr, nullptr, nullptr);
    return status;
  }
  // Reports every column as kAdoVarChar, so BakTableItem writes each value as text. A NULL is read
  // as "".
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string&) override {
    for (CollectionRef* list : {&rows, &names, &types, &spare}) {
      // Any collection the caller left unset is created before names, types or rows are added.
      if (!*list) *list = Collection::New();
    }
    // Clearing error_ first lets LastError fall back to the base's reason unless this read fails.
    error_.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, statement.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return Failed(stmt);
    for (size_t i = 0; i < statement.params.size(); ++i) {
      const std::string text = statement.params[i].ToText();
      // Parameters are bound as text. SQLITE_TRANSIENT makes SQLite copy each one, because `text`
      // ends with the loop iteration.
      sqlite3_bind_text(stmt, static_cast<int>(i + 1), text.c_str(), -1, SQLITE_TRANSIENT);
    }
    // One list of column names is shared by every DataRow of the result.
    auto columns = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      columns->push_back(sqlite3_column_name(stmt, c));
      names->Add(Value(columns->back()));
      types->Add(Value(kAdoVarChar));
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::vector<Value> values;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        values.emplace_back(std::string(text ? reinterpret_cast<const char*>(text) : ""));
      }
      rows->Add(Value(std::make_shared<DataRow>(columns, std::move(values))));
    }
    // Any step that neither yields a row nor finishes records the error, finalises the statement
    // and answers kGatewayFailed.
    if (step != SQLITE_DONE) return Failed(stmt);
    sqlite3_finalize(stmt);
    return kGatewayOk;
  }

  // The gateway counts as open only while both its own connection and the held backend are.
  bool IsOpen() const override { return db_ != nullptr && UnwrappedHostGateway::IsOpen(); }
  std::string LastError() const override { return error_.empty() ? UnwrappedHostGateway::LastError() : error_; }

  int read_only_queries = 0;

 private:
  // Runs the DELETE on the connection that called the function. If that fails, the function's
  // result is the error, so the query fails with the engine's reason (under query_only, "attempt
  // to write a readonly database"). Otherwise the result is the number of rows removed.
  static void ClearParameters(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3* db = sqlite3_context_db_handle(context);
    if (sqlite3_exec(db, "DELETE FROM 参数表", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_result_error(context, sqlite3_errmsg(db), -1);
      return;
    }
    sqlite3_result_int(context, sqlite3_changes(db));
  }
  int16_t Failed(sqlite3_stmt* stmt) {
    error_ = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return kGatewayFailed;
  }

  bool read_only_;
  sqlite3* db_ = nullptr;
  std::string error_;
};

// A host's own gateway that provides the read-only query gets a copy's
// source run through it, and its engine refuses what the text check cannot
// see: a function that writes. So does a host's wrapper around such a
// gateway (GatewayWrapper hands the query on). One that does not provide it
// runs the checked text through its QueryRows, as before. On every one a
// text that is no read-only query is refused before the host is asked.
TEST_F(BakTableItemTest, AHostsGatewayHoldsTheSourceToReadingWhereItProvidesTheReadOnlyQuery) {
  // Puts the two parameter rows in place; the last route's writing function empties them.
  SqliteGateway writer;
  ASSERT_EQ(writer.OpenFile(venue_path_, false), 0);
  ASSERT_EQ(writer.ExecuteScript(kTwoParameters), 0);
  struct Route {
    const char* name;
    bool read_only;
    bool wrapped;
    int16_t writing_function;  // the answer to a source calling 清空参数()
  };
  // The third field is what BakTableItem must answer to a source calling 清空参数(): -1 where the
  // engine runs the read with query_only, 0 where the write goes through.
  const std::vector<Route> routes = {
      {"a host's gateway with the read-only query", true, false, -1},
      {"a host's wrapper around one", true, true, -1},
      {"a host's gateway without it", false, false, 0},
  };
  const std::string parameters = "SELECT 参数关键字, 结果 FROM 参数表 ORDER BY 参数关键字";
  const std::string copies = "SELECT count(*) FROM 消费计费明细历史表";
  for (const Route& route : routes) {
    const Rows kept = FileRows(venue_path_, parameters);
    ASSERT_EQ(kept.size(), 2u) << route.name;
    auto host = std::make_shared<SqliteHostGateway>(venue_path_, route.read_only);
    // ForwardingGateway passes the read-only query on, so the wrapped route behaves like the bare
    // one.
    const GatewayRef given = route.wrapped ? GatewayRef(std::make_shared<testing::ForwardingGateway>(host)) : host;
    logic_.SetLocalConnect(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value(given)}}));

    // A DELETE is refused by the text check before the host is asked, which the unchanged
    // read_only_queries count shows.
    EXPECT_EQ(logic_.BakTableItem("DELETE FROM 参数表", "venue", "消费计费明细历史表", ""), -1) << route.name;
    EXPECT_NE(LastFailure().find("not one read-only query"), std::string::npos) << route.name << ": " << LastFailure();
    EXPECT_EQ(host->read_only_queries, 0) << route.name;

    const Rows copied = FileRows(venue_path_, copies);
    EXPECT_EQ(logic_.BakTableItem("SELECT 参数关键字 AS 计费单号 FROM 参数表", "venue", "消费计费明细历史表", ""), 0)
        << route.name << ": " << LastFailure();
    // Worked: the two parameter keys add exactly two rows.
    EXPECT_EQ(std::stoi(FileRows(venue_path_, copies)[0][0]), std::stoi(copied[0][0]) + 2) << route.name;
    // The read-only routes ran that single read through QueryRowsReadOnly. The other route did not
    // use it.
    EXPECT_EQ(host->read_only_queries, route.read_only ? 1 : 0) << route.name;

    EXPECT_EQ(logic_.BakTableItem("SELECT 清空参数() AS 计费单号", "venue", "消费计费明细历史表", ""),
              route.writing_function)
        << route.name << ": " << LastFailure();
    if (route.writing_function == -1) {
      EXPECT_NE(LastFailure().find("attempt to write a readonly database"), std::string::npos)
          << route.name << ": " << LastFailure();
      EXPECT_EQ(FileRows(venue_path_, parameters), kept) << route.name;
    } else {
      EXPECT_TRUE(FileRows(venue_path_, parameters).empty()) << route.name;
      // The route without the read-only query emptied 参数表. The rows are written back so that the
      // next pass's snapshot again has two rows.
      ASSERT_EQ(writer.ExecuteScript(kTwoParameters), 0);
    }
  }
}

// A host's own gateway (`Base`: one that wraps the embedded backend, or one
// that holds it without wrapping it) that answers badly where a case says:
// the copy's source (`source_answer` takes what the backend filled and
// answers the status), the check of the target and the insertions (a status
// of their own), and LastError (`reason`).
template <class Base>
class BadlyAnsweringGateway : public Base {
 public:
  using Answer = std::function<int16_t(CollectionRef& rows, CollectionRef& names, CollectionRef& types)>;
  // held is passed to Base. A null source_answer, or a status of kGatewayOk, leaves that step
  // answered as the backend answered it.
  BadlyAnsweringGateway(GatewayRef held, std::string source, Answer source_answer, int16_t check_status,
                        int16_t list_status, std::string reason)
      : Base(std::move(held)),
        source_(std::move(source)),
        source_answer_(std::move(source_answer)),
        check_status_(check_status),
        list_status_(list_status),
        reason_(std::move(reason)) {}

  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    // The backend runs first, so source_answer_ receives the collections already filled and can
    // unset, trim or replace them.
    const int16_t status = Base::QueryRows(statement, rows, names, types, spare, separator);
    if (statement.sql == source_ && source_answer_) return source_answer_(rows, names, types);
    // The check of the target is recognised by the " WHERE 1 = 0" ending of its statement. Only a
    // check_status other than OK replaces the backend's answer.
    if (statement.sql.ends_with(" WHERE 1 = 0") && check_status_ != kGatewayOk) return check_status_;
    return status;
  }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    // A failing list_status answers without running the insertions, so nothing reaches the file.
    return list_status_ != kGatewayOk ? list_status_ : Base::ExecuteSqlList(statements);
  }
  // Always answers reason_, even when it is empty. That empty reason is what the "without saying
  // why" cases rely on.
  std::string LastError() const override { return reason_; }

 private:
  std::string source_;
  Answer source_answer_;
  int16_t check_status_;
  int16_t list_status_;
  std::string reason_;
};

// A copy whose source, target check or insertions a host's gateway answers
// badly answers -1, LastFailure naming the operation and what it answered,
// and copies nothing.
TEST_F(BakTableItemTest, AHostsGatewayThatAnswersBadlyIsNamedWithNothingCopied) {
  SqliteGateway writer;
  ASSERT_EQ(writer.OpenFile(venue_path_, false), 0);
  ASSERT_EQ(writer.ExecuteScript(kTwoParameters), 0);
  const std::string source = "SELECT 参数关键字 AS 计费单号, 结果 AS 批次号 FROM 参数表";
  using Answer = BadlyAnsweringGateway<GatewayWrapper>::Answer;
  // Builds an answer that leaves the backend's collections as filled and answers the given status.
  auto answering = [](int16_t status) -> Answer {
    return [status](CollectionRef&, CollectionRef&, CollectionRef&) { return status; };
  };
  const Answer names_unset = [](CollectionRef&, CollectionRef& names, CollectionRef&) {
    names.reset();
    return kGatewayOk;
  };
  // Replaces row 1 with the given value and keeps rows 2 onward. The collection is numbered from
  // 1, so row i is Item(i).
  auto first_row = [](Value row) -> Answer {
    return [row](CollectionRef& rows, CollectionRef&, CollectionRef&) {
      CollectionRef answered = Collection::New();
      answered->Add(row);
      for (int i = 2; i <= rows->Count(); ++i) answered->Add(rows->Item(i));
      rows = answered;
      return kGatewayOk;
    };
  };
  // Column names for the DataRows built below, matching the source's two columns.
  auto names = [] {
    return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"计费单号", "批次号"});
  };
  struct Case {
    const char* name;
    bool wrapped;  // a GatewayWrapper, whose QueryRowsReadOnly is asked
    Answer source;
    int16_t check_status, list_status;
    std::string reason, failure;
  };
  const std::string rows_answered = "database: QueryRows answered 0";
  // Worked messages. Removing the last type leaves 2 names and 1 type. A DataRow with 2 names and
  // 1 value is "row 1 holding 1 of its 2 columns". A failed read gives "answered N", followed by
  // ": reason" or "without saying why". A failed write with a reason gives the reason alone.
  const std::vector<Case> cases = {
      {"names left unset", false, names_unset, 0, 0, "", rows_answered + " and left the column names unset"},
      {"types left unset", false,
       [](CollectionRef&, CollectionRef&, CollectionRef& types) {
         types.reset();
         return kGatewayOk;
       },
       0, 0, "", rows_answered + " and left the column types unset"},
      {"rows left unset", false,
       [](CollectionRef& rows, CollectionRef&, CollectionRef&) {
         rows.reset();
         return kGatewayOk;
       },
       0, 0, "", rows_answered + " and left the rows unset"},
      {"names left unset by the read-only query", true, names_unset, 0, 0, "",
       "database: QueryRowsReadOnly answered 0 and left the column names unset"},
      {"a type short",
       false,
       [](CollectionRef&, CollectionRef&, CollectionRef& types) {
         types->Remove(types->Count());
         return kGatewayOk;
       },
       0, 0, "", rows_answered + " with 2 column names and 1 column types"},
      {"a row that is Nothing", false, first_row(Value::Nothing()), 0, 0, "",
       "database: QueryRows answered row 1 as no object, which is no row"},
      {"a row that is a text", false, first_row(Value("允许折上折")), 0, 0, "",
       "database: QueryRows answered row 1 as a text, which is no row"},
      {"a row of one value", false,
       first_row(Value(std::make_shared<DataRow>(names(), std::vector<Value>{Value("允许折上折")}))), 0, 0, "",
       rows_answered + " with row 1 holding 1 of its 2 columns"},
      {"a failure of 1 without a reason", false, answering(1), 0, 0, "",
       "database: QueryRows answered 1 without saying why"},
      {"a failure of 5 without a reason", false, answering(5), 0, 0, "",
       "database: QueryRows answered 5 without saying why"},
      {"a failure of -1 without a reason", false, answering(-1), 0, 0, "",
       "database: QueryRows answered -1 without saying why"},
      {"a failure of 5 with a reason", false, answering(5), 0, 0, "the disk is away",
       "database: QueryRows answered 5: the disk is away"},
      // A read names the operation and the status beside the reason.
      {"a failure of -1 with a reason", false, answering(-1), 0, 0, "the disk is away",
       "database: QueryRows answered -1: the disk is away"},
      {"a check of the target that answers 5", false, nullptr, 5, 0, "",
       "database: QueryRows answered 5 without saying why"},
      {"a check of the target that answers -1 with a reason", false, nullptr, -1, 0, "the disk is away",
       "database: QueryRows answered -1: the disk is away"},
      // A write that fails with a reason is named by the reason alone.
      {"insertions that answer -1 with a reason", false, nullptr, 0, -1, "the disk is away", "the disk is away"},
      {"insertions that answer 5", false, nullptr, 0, 5, "",
       "database: ExecuteSqlList answered 5 without saying why"},
      {"a type that is no number",
       false,
       [](CollectionRef&, CollectionRef&, CollectionRef& types) {
         types = Collection::New();
         for (const Value& type : {Value("文本"), Value(kAdoVarChar)}) types->Add(type);
         return kGatewayOk;
       },
       0, 0, "", rows_answered + " with the type of column 1 no number"},
  };
  const std::string copies = "SELECT count(*) FROM 消费计费明细历史表";
  for (const Case& c : cases) {
    // Each case gets its own backend opened on the venue, so nothing a case does is held over to
    // the next.
    const GatewayRef backend = CreateDefaultGateway();
    std::string server, database = venue_path_, user, password, vardo, vardo_connection, ini_file;
    ASSERT_EQ(backend->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file), 0);
    GatewayRef host;
    if (c.wrapped) {
      host = std::make_shared<BadlyAnsweringGateway<GatewayWrapper>>(backend, source, c.source, c.check_status,
                                                                     c.list_status, c.reason);
    } else {
      host = std::make_shared<BadlyAnsweringGateway<testing::UnwrappedHostGateway>>(
          backend, source, c.source, c.check_status, c.list_status, c.reason);
    }
    logic_.SetLocalConnect(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value(host)}}));
    EXPECT_EQ(logic_.BakTableItem(source, "venue", "消费计费明细历史表", ""), -1) << c.name;
    EXPECT_EQ(LastFailure(), c.failure) << c.name;
    // The history table stays empty in every case, including the ones where the check or the
    // insertions fail.
    EXPECT_EQ(FileRows(venue_path_, copies), (Rows{{"0"}})) << c.name;
  }
}

TEST_F(BakTableItemTest, IsCallableByName) {
  // The arguments are passed in order: source query, source database, target table, target
  // database.
  std::vector<Value> args = {Value("SELECT 序号, 名称 FROM 来源表"), Value("venue"), Value("窄表"), Value("archive")};
  EXPECT_EQ(logic_.Invoke("BakTableItem", args).ToInt16(), 0);
  // One row per source row; 序号, the first integer serial, is left out, so each row carries 名称
  // only.
  EXPECT_EQ(Archive("窄表").size(), 3u);
}

}  // namespace
}  // namespace rovenna
