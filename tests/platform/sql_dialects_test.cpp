#include "platform/sql_dialects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rovenna {
namespace {

// Every construct of every dialect, as the statement text it produces.
TEST(SqlDialects, EachEngineSaysTheSharedConstructsInItsOwnForms) {
  struct Case {
    const char* engine;
    std::string now, minutes, first_row, quoted, other_table;
  };
  const Case cases[] = {
      {"Microsoft SQL Server", "getdate()", "datediff(mi, 进房时间, getdate())", "SELECT TOP 1 结果 FROM 参数表",
       "[房间]]表]", "[备份库].dbo.[消费表]"},
      {"PostgreSQL",
       "now()",
       "CAST((extract(epoch FROM date_trunc('minute', CAST(now() AS timestamp))) - extract(epoch FROM "
       "date_trunc('minute', CAST(进房时间 AS timestamp)))) / 60 AS bigint)",
       "SELECT 结果 FROM 参数表 LIMIT 1", "\"房间]表\"", "\"备份库\".\"消费表\""},
      {"SQLite",
       "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')",
       "((strftime('%s', strftime('%Y-%m-%d %H:%M:00', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))) - "
       "strftime('%s', strftime('%Y-%m-%d %H:%M:00', 进房时间))) / 60)",
       "SELECT 结果 FROM 参数表 LIMIT 1", "\"房间]表\"", "\"备份库\".\"消费表\""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ServerDialect> dialect = DialectForEngine(c.engine);
    ASSERT_NE(dialect, nullptr) << c.engine;
    EXPECT_EQ(dialect->Now(), c.now) << c.engine;
    EXPECT_EQ(dialect->MinutesBetween("进房时间", dialect->Now()), c.minutes) << c.engine;
    EXPECT_EQ(dialect->SelectFirstRow("结果 FROM 参数表"), c.first_row) << c.engine;
    EXPECT_EQ(dialect->QuoteIdentifier("房间]表"), c.quoted) << c.engine;
    EXPECT_EQ(dialect->TableIn("备份库", "消费表"), c.other_table) << c.engine;
  }
  // The delimiter inside a name is written twice.
  EXPECT_EQ(SqlServerDialect().QuoteIdentifier("a]; DROP TABLE t; --"), "[a]]; DROP TABLE t; --]");
  EXPECT_EQ(PostgreSqlDialect().QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(SqliteDialect().QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(SqlDialects, TransactionsLocksAndSavepointsPerEngine) {
  const SqlServerDialect tsql;
  EXPECT_FALSE(tsql.TransactionsByStatement());
  ASSERT_EQ(tsql.WriteLockStatements().size(), 1u);
  EXPECT_NE(tsql.WriteLockStatements()[0].find("sp_getapplock @Resource = 'rovenna write', @LockMode = 'Exclusive', "
                                               "@LockOwner = 'Transaction'"),
            std::string::npos);
  EXPECT_NE(tsql.WriteLockStatements()[0].find("IF @status < 0 RAISERROR("), std::string::npos);
  EXPECT_EQ(tsql.Savepoint("s"), "SAVE TRANSACTION s");
  EXPECT_EQ(tsql.ReleaseSavepoint("s"), "");
  EXPECT_EQ(tsql.RollbackToSavepoint("s"), "ROLLBACK TRANSACTION s");
  EXPECT_EQ(tsql.PlaceOf("备份库").catalog, "备份库");
  EXPECT_EQ(tsql.PlaceOf("备份库").schema, "dbo");

  const PostgreSqlDialect pg;
  EXPECT_FALSE(pg.TransactionsByStatement());
  EXPECT_EQ(pg.WriteLockStatements(),
            (std::vector<std::string>{"SET LOCAL lock_timeout = '30s'",
                                      "SELECT pg_advisory_xact_lock(hashtext('rovenna write'))"}));
  EXPECT_EQ(pg.Savepoint("s"), "SAVEPOINT s");
  EXPECT_EQ(pg.ReleaseSavepoint("s"), "RELEASE SAVEPOINT s");
  EXPECT_EQ(pg.RollbackToSavepoint("s"), "ROLLBACK TO SAVEPOINT s");
  EXPECT_EQ(pg.PlaceOf("备份库").catalog, "");
  EXPECT_EQ(pg.PlaceOf("备份库").schema, "备份库");

  const SqliteOdbcDialect sqlite;
  EXPECT_TRUE(sqlite.TransactionsByStatement());
  EXPECT_EQ(sqlite.BeginStatements(true), (std::vector<std::string>{"BEGIN IMMEDIATE"}));
  EXPECT_EQ(sqlite.BeginStatements(false), (std::vector<std::string>{"BEGIN"}));
  EXPECT_EQ(sqlite.Savepoint("s"), "SAVEPOINT s");
  EXPECT_EQ(sqlite.ReleaseSavepoint("s"), "RELEASE s");
  EXPECT_EQ(sqlite.RollbackToSavepoint("s"), "ROLLBACK TO s");
}

TEST(SqlDialects, TheEngineIsChosenByTheNameTheDriverReports) {
  EXPECT_EQ(DialectForEngine("Microsoft SQL Server")->Engine(), SqlEngine::kSqlServer);
  EXPECT_EQ(DialectForEngine("PostgreSQL")->Engine(), SqlEngine::kPostgreSql);
  EXPECT_EQ(DialectForEngine("SQLite")->Engine(), SqlEngine::kSqlite);
  EXPECT_EQ(DialectForEngine("MySQL"), nullptr);
  EXPECT_EQ(DialectForEngine(""), nullptr);
}

}  // namespace
}  // namespace rovenna
