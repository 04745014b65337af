#include "platform/sql_dialects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/text_rules.h"

namespace rovenna {
namespace {

// Every construct of every dialect, as the statement text it produces. None
// reads the database's clock or counts minutes: the component does both
// itself, and the members that once said them give nothing.
TEST(SqlDialects, EachEngineSaysTheSharedConstructsInItsOwnForms) {
  struct Case {
    const char* engine;
    std::string first_row, quoted, other_table;
  };
  const Case cases[] = {
      {"Microsoft SQL Server", "SELECT TOP 1 结果 FROM 参数表", "[房间]]表]", "[备份库].dbo.[消费表]"},
      {"PostgreSQL", "SELECT 结果 FROM 参数表 LIMIT 1", "\"房间]表\"", "\"备份库\".\"消费表\""},
      {"SQLite", "SELECT 结果 FROM 参数表 LIMIT 1", "\"房间]表\"", "\"备份库\".\"消费表\""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ServerDialect> dialect = DialectForEngine(c.engine);
    ASSERT_NE(dialect, nullptr) << c.engine;
    EXPECT_EQ(dialect->Now(), "") << c.engine;
    EXPECT_EQ(dialect->MinutesBetween("进房时间", "出房时间"), "") << c.engine;
    EXPECT_EQ(dialect->SelectFirstRow("结果 FROM 参数表"), c.first_row) << c.engine;
    EXPECT_EQ(dialect->QuoteIdentifier("房间]表"), c.quoted) << c.engine;
    EXPECT_EQ(dialect->TableIn("备份库", "消费表"), c.other_table) << c.engine;
  }
  EXPECT_EQ(SqliteDialect().Now(), "");
  EXPECT_EQ(SqliteDialect().MinutesBetween("进房时间", "出房时间"), "");
  // The delimiter inside a name is written twice.
  EXPECT_EQ(SqlServerDialect().QuoteIdentifier("a]; DROP TABLE t; --"), "[a]]; DROP TABLE t; --]");
  EXPECT_EQ(PostgreSqlDialect().QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(SqliteDialect().QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

// Every statement text the T-SQL dialect produces; SQL Server itself is not
// reached by the tests, so these texts are its whole check.
TEST(SqlDialects, TransactSqlStatementTexts) {
  const SqlServerDialect tsql;
  const std::vector<std::string> write_begin = tsql.BeginStatements(true);
  ASSERT_EQ(write_begin.size(), 2u);
  struct Case {
    const char* construct;
    std::string text, expected;
  };
  const Case cases[] = {
      {"now", tsql.Now(), ""},
      {"minutes", tsql.MinutesBetween("进房时间", "?"), ""},
      {"first row", tsql.SelectFirstRow("结果 FROM 参数表 WHERE 参数关键字 = ? ORDER BY 发生时间 DESC"),
       "SELECT TOP 1 结果 FROM 参数表 WHERE 参数关键字 = ? ORDER BY 发生时间 DESC"},
      {"first row of all columns", tsql.SelectFirstRow("* FROM 时段价格表"), "SELECT TOP 1 * FROM 时段价格表"},
      {"first distinct row", tsql.SelectFirstRow("DISTINCT 模式编号 FROM 消费计费明细表"),
       "SELECT DISTINCT TOP 1 模式编号 FROM 消费计费明细表"},
      {"first distinct row, lower case", tsql.SelectFirstRow("distinct 模式编号 FROM 消费计费明细表"),
       "SELECT DISTINCT TOP 1 模式编号 FROM 消费计费明细表"},
      {"a column named like the keyword", tsql.SelectFirstRow("DISTINCTION FROM t"), "SELECT TOP 1 DISTINCTION FROM t"},
      {"quoted", tsql.QuoteIdentifier("消费计费明细表"), "[消费计费明细表]"},
      {"quoted with ]", tsql.QuoteIdentifier("a]; DROP TABLE t; --"), "[a]]; DROP TABLE t; --]"},
      {"quoted with [", tsql.QuoteIdentifier("[x"), "[[x]"},
      {"table of another database", tsql.TableIn("备份库", "消费表"), "[备份库].dbo.[消费表]"},
      {"names holding ]", tsql.TableIn("备]库", "消]表"), "[备]]库].dbo.[消]]表]"},
      {"session", tsql.SessionStatements().at(0), "SET DATEFORMAT ymd"},
      {"begin", tsql.BeginStatements(false).at(0), "BEGIN TRANSACTION"},
      {"begin to write", write_begin[0], "BEGIN TRANSACTION"},
      {"write lock", write_begin[1],
       "DECLARE @status int; EXEC @status = sp_getapplock @Resource = 'rovenna write', @LockMode = 'Exclusive', "
       "@LockOwner = 'Transaction', @LockTimeout = 30000; "
       "IF @status < 0 RAISERROR('the write lock cannot be taken: another terminal holds it', 16, 1)"},
      {"savepoint", tsql.Savepoint("rovenna_statement_list"), "SAVE TRANSACTION rovenna_statement_list"},
      {"release", tsql.ReleaseSavepoint("rovenna_statement_list"), ""},
      {"back to savepoint", tsql.RollbackToSavepoint("rovenna_statement_list"),
       "ROLLBACK TRANSACTION rovenna_statement_list"},
      {"catalogue of another database", tsql.PlaceOf("备份库").catalog + "|" + tsql.PlaceOf("备份库").schema,
       "备份库|dbo"},
      {"catalogue of the current database", tsql.PlaceOf("").catalog + "|" + tsql.PlaceOf("").schema, "|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, c.expected) << c.construct;
    // No text counts minutes (datediff) or reads the server's clock.
    for (const char* construct : {"DATEDIFF", "GETDATE"}) {
      EXPECT_EQ(UpperCase(c.text).find(construct), std::string::npos) << c.construct;
    }
  }
  EXPECT_EQ(tsql.BeginStatements(false).size(), 1u);
  EXPECT_EQ(tsql.SessionStatements().size(), 1u);
  EXPECT_TRUE(PostgreSqlDialect().SessionStatements().empty());
  EXPECT_TRUE(SqliteOdbcDialect().SessionStatements().empty());
  // Transactions are said in statements ("COMMIT", "ROLLBACK"), so the lock
  // runs inside the transaction BEGIN TRANSACTION opened; moments come back
  // with fractions of a second and are rewritten.
  EXPECT_TRUE(tsql.TransactionsByStatement());
  EXPECT_TRUE(tsql.WriteLockStatements().empty());
  // A call reads statement by statement: no snapshot is begun.
  EXPECT_TRUE(tsql.SnapshotStatements().empty());
  EXPECT_TRUE(tsql.RewritesMoments());
  // Texts travel as national texts: a database whose code page has no
  // Chinese still receives them intact.
  EXPECT_TRUE(tsql.NationalTexts());
  EXPECT_FALSE(PostgreSqlDialect().NationalTexts());
  EXPECT_FALSE(SqliteOdbcDialect().NationalTexts());
  EXPECT_EQ(tsql.EngineName(), "SQL Server");
}

TEST(SqlDialects, TransactionsLocksAndSavepointsPerEngine) {
  const PostgreSqlDialect pg;
  EXPECT_FALSE(pg.TransactionsByStatement());
  EXPECT_EQ(pg.WriteLockStatements(),
            (std::vector<std::string>{"SET LOCAL lock_timeout = '30s'",
                                      "SELECT pg_advisory_xact_lock(hashtext('rovenna write'))"}));
  // Run first in the transaction the autocommit switch begins.
  EXPECT_EQ(pg.SnapshotStatements(),
            (std::vector<std::string>{"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"}));
  EXPECT_EQ(pg.Savepoint("s"), "SAVEPOINT s");
  EXPECT_EQ(pg.ReleaseSavepoint("s"), "RELEASE SAVEPOINT s");
  EXPECT_EQ(pg.RollbackToSavepoint("s"), "ROLLBACK TO SAVEPOINT s");
  EXPECT_EQ(pg.PlaceOf("备份库").catalog, "");
  EXPECT_EQ(pg.PlaceOf("备份库").schema, "备份库");

  const SqliteOdbcDialect sqlite;
  EXPECT_TRUE(sqlite.TransactionsByStatement());
  EXPECT_EQ(sqlite.BeginStatements(true), (std::vector<std::string>{"BEGIN IMMEDIATE"}));
  EXPECT_EQ(sqlite.BeginStatements(false), (std::vector<std::string>{"BEGIN"}));
  EXPECT_EQ(sqlite.SnapshotStatements(), (std::vector<std::string>{"BEGIN"}));  // deferred
  EXPECT_EQ(sqlite.Savepoint("s"), "SAVEPOINT s");
  EXPECT_EQ(sqlite.ReleaseSavepoint("s"), "RELEASE s");
  EXPECT_EQ(sqlite.RollbackToSavepoint("s"), "ROLLBACK TO s");
}

// What the ODBC gateway asks of the engine it connected to, engine by
// engine: each fact stands in the engine's traits, never in a test of its name.
TEST(SqlDialects, EachEngineStatesWhatTheGatewayAsksOfIt) {
  struct Case {
    const char* engine;
    bool keeps_idle, creates_missing_file, one_file, declared_types, declared_texts, guarded;
    std::string schema_count, prepare_key, lock_key;
    SnapshotKind snapshot;
  };
  const Case cases[] = {
      {"SQLite", false, true, true, true, false, true, "SELECT count(*) FROM sqlite_master", "", "Timeout",
       SnapshotKind::kFileLock},
      {"Microsoft SQL Server", true, false, false, false, false, false, "", "", "", SnapshotKind::kServer},
      {"PostgreSQL", true, false, false, false, true, false, "", "UseServerSidePrepare", "", SnapshotKind::kServer},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ServerDialect> dialect = DialectForEngine(c.engine);
    ASSERT_NE(dialect, nullptr) << c.engine;
    EXPECT_EQ(dialect->KeepsIdleConnections(), c.keeps_idle) << c.engine;
    EXPECT_EQ(dialect->CreatesMissingDatabaseFile(), c.creates_missing_file) << c.engine;
    EXPECT_EQ(dialect->SchemaCount(), c.schema_count) << c.engine;
    EXPECT_EQ(dialect->DatabaseIsOneFile(), c.one_file) << c.engine;
    EXPECT_EQ(dialect->ReadsDeclaredTypes(), c.declared_types) << c.engine;
    EXPECT_EQ(dialect->ReadsDeclaredTextTypes(), c.declared_texts) << c.engine;
    EXPECT_EQ(dialect->ServerSidePrepareKey(), c.prepare_key) << c.engine;
    EXPECT_EQ(dialect->GuardedConnect(), c.guarded) << c.engine;
    EXPECT_EQ(dialect->LockTimeoutKey(), c.lock_key) << c.engine;
    EXPECT_EQ(dialect->Snapshot(), c.snapshot) << c.engine;
    EXPECT_FALSE(dialect->Quoting().every_engine) << c.engine;
  }
  EXPECT_EQ(SqliteOdbcDialect().DriverLockTimeout(), 100000);
  EXPECT_EQ(SqliteOdbcDialect().LockTimeout(250), "PRAGMA busy_timeout = 125");
  EXPECT_EQ(SqliteOdbcDialect().LockTimeout(5001), "PRAGMA busy_timeout = 2501");
  EXPECT_EQ(PostgreSqlDialect().LockTimeout(250), "");
  // Each reads a text by its own rules: SQLite's `…` names and $name(…)
  // parameters, PostgreSQL's $…$ and E'…' texts without […] names, SQL
  // Server's […] names and nested comments.
  EXPECT_TRUE(SqliteOdbcDialect().Quoting().tcl_parameters && SqliteOdbcDialect().Quoting().backtick_names);
  EXPECT_TRUE(PostgreSqlDialect().Quoting().dollar_texts && PostgreSqlDialect().Quoting().escape_texts);
  EXPECT_FALSE(PostgreSqlDialect().Quoting().bracket_names);
  EXPECT_TRUE(SqlServerDialect().Quoting().bracket_names && SqlServerDialect().Quoting().nested_comments);
  EXPECT_FALSE(SqlServerDialect().Quoting().dollar_texts || SqlServerDialect().Quoting().tcl_parameters);
}

// A diagnostic's native code: SQLite's extended codes by their primary code
// (the low byte), SQL Server's numbers whole; PostgreSQL's SQLSTATEs say it
// all, so no native code counts there.
TEST(SqlDialects, ANativeErrorCodeIsAFaultOrALockedFileByTheEnginesOwnCodes) {
  struct Case {
    const char* engine;
    int native;
    const char* what;
    bool fault, locked_file;
  };
  const Case cases[] = {
      {"SQLite", 5, "SQLITE_BUSY", true, true},
      {"SQLite", 261, "SQLITE_BUSY_RECOVERY", true, true},
      {"SQLite", 6, "SQLITE_LOCKED", true, true},
      {"SQLite", 262, "SQLITE_LOCKED_SHAREDCACHE", true, true},
      {"SQLite", 10, "SQLITE_IOERR", true, false},
      {"SQLite", 266, "SQLITE_IOERR_READ", true, false},
      {"SQLite", 11, "SQLITE_CORRUPT", true, false},
      {"SQLite", 13, "SQLITE_FULL", true, false},
      {"SQLite", 14, "SQLITE_CANTOPEN", true, false},
      {"SQLite", 26, "SQLITE_NOTADB", true, false},
      {"SQLite", 1, "SQLITE_ERROR", false, false},
      {"SQLite", 2067, "SQLITE_CONSTRAINT_UNIQUE", false, false},
      {"SQLite", 823, "a number of SQL Server's", false, false},
      {"Microsoft SQL Server", 823, "an I/O error of a page", true, false},
      {"Microsoft SQL Server", 825, "a read retried", true, false},
      {"Microsoft SQL Server", 1105, "a full file group", true, false},
      {"Microsoft SQL Server", 9002, "a full log", true, false},
      {"Microsoft SQL Server", 1222, "a lock timeout", true, false},
      {"Microsoft SQL Server", 822, "below the damaged pages", false, false},
      {"Microsoft SQL Server", 826, "above the damaged pages", false, false},
      {"Microsoft SQL Server", 5, "a code of SQLite's", false, false},
      {"Microsoft SQL Server", 1029, "a number whose low byte is SQLITE_BUSY", false, false},
      {"PostgreSQL", 5, "a code of SQLite's", false, false},
      {"PostgreSQL", 1222, "a number of SQL Server's", false, false},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ServerDialect> dialect = DialectForEngine(c.engine);
    ASSERT_NE(dialect, nullptr) << c.engine;
    const std::string named = std::string(c.engine) + ", " + std::to_string(c.native) + " (" + c.what + ")";
    EXPECT_EQ(dialect->IsFaultCode(c.native), c.fault) << named;
    EXPECT_EQ(dialect->IsLockedFileCode(c.native), c.locked_file) << named;
  }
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
