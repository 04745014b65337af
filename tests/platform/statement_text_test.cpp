// A statement's text read as each engine reads it, and as every engine the
// component knows reads it where the engine is not known.
#include "platform/statement_text.h"
#include "support/nested_sources.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rovenna {
namespace {

using testing::NestedWithClauses;

constexpr const char* kDeleteAfterTheClauses = "the statement after its WITH clauses is DELETE, not a SELECT";

// What the engines read otherwise, as a refusal names it.
std::string ReadOtherwise(const std::string& what) {
  return "it holds " + what + ", which the engines do not all read alike";
}

// Why NotOneReadReason refuses the text on SQLite, PostgreSQL, SQL Server
// and where the engine is not known; "" where it passes.
struct ReadingCase {
  const char* name;
  std::string text;
  std::string sqlite, postgresql, sql_server, every_engine;
};

ReadingCase Everywhere(const char* name, std::string text, const std::string& why) {
  return {name, std::move(text), why, why, why, why};
}

// The test log names a case by its name, not by its bytes.
void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

class StatementReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(StatementReading, EachEngineReadsTheTextByItsOwnRules) {
  const ReadingCase& c = GetParam();
  EXPECT_EQ(NotOneReadReason(c.text, kSqliteQuoting), c.sqlite) << "SQLite";
  EXPECT_EQ(NotOneReadReason(c.text, kPostgreSqlQuoting), c.postgresql) << "PostgreSQL";
  EXPECT_EQ(NotOneReadReason(c.text, kSqlServerQuoting), c.sql_server) << "SQL Server";
  EXPECT_EQ(NotOneReadReason(c.text, kEveryEngineQuoting), c.every_engine) << "every engine";
}

const std::string kRecursive = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) ";
// A removal that a reading which takes the part in '…' for a text ending
// before it would read as a SELECT after the clause.
const std::string kRemoval = ") DELETE FROM 参数表 WHERE 'a' <> ') SELECT 1 AS 计费单号'";

INSTANTIATE_TEST_SUITE_P(
    Texts, StatementReading,
    ::testing::Values(
        // Reads, however they are written.
        Everywhere("ABlockCommentFirst", "/* note */ SELECT * FROM 消费计费明细表", ""),
        Everywhere("ALineCommentFirst", "-- note\nSELECT * FROM 消费计费明细表", ""),
        Everywhere("CommentsAndBlanksBeforeAParenthesis", " -- a\r\n /* b */ (SELECT 1) UNION SELECT 2", ""),
        Everywhere("AClauseThatReadsATable", "WITH a AS (TABLE 消费计费明细表) SELECT * FROM a", ""),
        Everywhere("AClauseThatReadsATableInASubquery",
                   "SELECT * FROM (WITH a AS (TABLE 消费计费明细表) SELECT * FROM a) q", ""),
        Everywhere("ACycleMarkOfNumbers", kRecursive + "CYCLE i SET c TO 10 DEFAULT 20 USING p SELECT * FROM n", ""),
        Everywhere("ACycleMarkOfTypedValues",
                   kRecursive + "CYCLE i SET c TO DATE '2026-12-14' DEFAULT 1.5 USING p SELECT * FROM n", ""),
        // Refused wherever it is read.
        Everywhere("WithClausesNestedAHundredThousandDeep", NestedWithClauses(100000),
                   "it nests parentheses more than 1000 deep"),
        Everywhere("ALoadedExtension", "SELECT load_extension('/abs/path/ext.so') AS 计费单号",
                   "it calls load_extension"),
        Everywhere("ALoadedExtensionSpelledOtherwise",
                   "SELECT LOAD_Extension /* a */ -- b\n ('/abs/path/ext.so') AS 计费单号", "it calls load_extension"),
        Everywhere("ALoadedExtensionUnderAQuotedName", "SELECT \"load_extension\"('/abs/path/ext.so') AS 计费单号",
                   "it calls load_extension"),
        Everywhere("ATokenizerRead", "SELECT hex(fts3_tokenizer('simple')) AS 计费单号", "it calls fts3_tokenizer"),
        // Names and texts that only some engines delimit.
        ReadingCase{"ALoadedExtensionInBrackets", "SELECT [load_extension]('/abs/path/ext.so') AS 计费单号",
                    "it calls load_extension", "", "it calls load_extension", ReadOtherwise("a […] name")},
        ReadingCase{"ALoadedExtensionInBackticks", "SELECT `load_extension`('/abs/path/ext.so') AS 计费单号",
                    "it calls load_extension", "", "", ReadOtherwise("a `…` name")},
        ReadingCase{"ATokenizerSetInBackticks", "SELECT `fts3_tokenizer`('copied', x'4141414141414141')",
                    "it calls fts3_tokenizer", "", "", ReadOtherwise("a `…` name")},
        ReadingCase{"AQuoteInBackticks", "WITH x AS (SELECT 1 AS `'`" + kRemoval, kDeleteAfterTheClauses, "", "",
                    ReadOtherwise("a `…` name")},
        ReadingCase{"AQuoteAfterACarriageReturnInAComment", "WITH x AS (SELECT 1 --\r'\n" + kRemoval,
                    kDeleteAfterTheClauses, "", "",
                    ReadOtherwise("a -- comment with more after a carriage return on its line")},
        ReadingCase{"AQuoteInAnArray", "WITH x AS (SELECT ARRAY[']']" + kRemoval, "", kDeleteAfterTheClauses, "",
                    ReadOtherwise("a […] name")},
        ReadingCase{"AnEscapedQuote", "WITH x AS (SELECT E'\\''" + kRemoval, "", kDeleteAfterTheClauses, "",
                    ReadOtherwise("an E'…' text")},
        ReadingCase{"AQuoteInDollarQuotes", "WITH x AS (SELECT $$'$$" + kRemoval, "", kDeleteAfterTheClauses, "",
                    ReadOtherwise("a $…$ text")},
        ReadingCase{"AQuoteInTaggedDollarQuotes", "WITH x AS (SELECT $q$'$q$" + kRemoval, "", kDeleteAfterTheClauses,
                    "", ReadOtherwise("a $…$ text")},
        ReadingCase{"AQuoteInANestedComment", "WITH x AS (SELECT 1 /* /* */ ' */" + kRemoval, "",
                    kDeleteAfterTheClauses, kDeleteAfterTheClauses, ReadOtherwise("a comment inside a comment")},
        ReadingCase{"AQuoteInASqliteParameter", "SELECT $a(') AS 计费单号; DELETE FROM 参数表; --'",
                    "it holds more than one statement", "", "",
                    ReadOtherwise("a parameter written as $name(…), @name(…), :name(…) or #name(…)")},
        ReadingCase{"ABackslashInAText", "SELECT 'C:\\' AS 计费单号", "", "", "",
                    ReadOtherwise("a backslash in a text")},
        ReadingCase{"ANameHoldingADollar", "SELECT 1 AS x$$ FROM t", "", "", "", ReadOtherwise("a name holding $")}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

TEST(StatementText, ParenthesesNestUpToTheLimit) {
  auto nested = [](int depth) { return "SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')'); };
  for (const SqlQuoting& quoting : {kSqliteQuoting, kPostgreSqlQuoting, kSqlServerQuoting, kEveryEngineQuoting}) {
    EXPECT_EQ(NotOneReadReason(nested(kDeepestNesting), quoting), "");
    EXPECT_EQ(NotOneReadReason(nested(kDeepestNesting + 1), quoting), "it nests parentheses more than 1000 deep");
  }
}

TEST(StatementText, AStatementStartsAsReadAfterCommentsThatEveryEngineEndsAlike) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/* note */ SELECT 1", true},
      {"-- note\r\n( -- more\nWITH a AS (SELECT 1) SELECT * FROM a", true},
      {"/* note */ DELETE FROM t", false},
      {"/* /* */ DELETE FROM t; */ SELECT 1", false},
      {"-- note\r DELETE FROM t\nSELECT 1", false},
      {"/* never closed SELECT", false},
  };
  for (const auto& [text, read] : cases) EXPECT_EQ(StartsAsRead(text), read) << text;
}

}  // namespace
}  // namespace rovenna
