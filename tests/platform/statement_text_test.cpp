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

// Expected when the statement after the WITH clauses is DELETE. With AQuoteInBackticks, SQLite
// reads `'` as a name, so the ")" that opens kRemoval closes the clause and DELETE follows it. The
// word is quoted as written, so a lower-case update after the clauses is expected as "…is update,
// not a SELECT".
constexpr const char* kDeleteAfterTheClauses = "the statement after its WITH clauses is DELETE, not a SELECT";
// Expected when the first word after blanks, comments and opening parentheses is not exactly
// SELECT or WITH. "WITHOUT SELECT" and "SELECTED FROM t" are refused with it, so a word that only
// starts with either does not count.
constexpr const char* kNotASelect = "it does not begin SELECT or WITH";
constexpr const char* kTwoStatements = "it holds more than one statement";
// Expected for SELECT … INTO at the top level, after WITH clauses or in a subquery, and in any
// letter case. INTO inside a text, a quoted name or a comment is not counted.
constexpr const char* kInto = "it holds INTO, which writes what it reads into a table";

// What the engines read otherwise, as a refusal names it.
std::string ReadOtherwise(const std::string& what) {
  // The every_engine reasons are whole strings compared with EXPECT_EQ, so `what` must match the
  // component's wording exactly. ReadOtherwise("a $…$ text") yields "it holds a $…$ text, which
  // the engines do not all read alike".
  return "it holds " + what + ", which the engines do not all read alike";
}

// A word that begins a statement, as a refusal names it.
std::string BeginsAStatement(const std::string& word) { return "it holds " + word + ", which begins a statement"; }

// Why NotOneReadReason refuses the text on SQLite, PostgreSQL, SQL Server
// and where the engine is not known; "" where it passes.
struct ReadingCase {
  // Used as the generated gtest parameter name and by PrintTo, so it must be unique within the
  // suite and hold only letters, digits and underscores, as gtest requires of such names.
  const char* name;
  // Passed unchanged to each NotOneReadReason call in the test, so one text is checked under all
  // four quoting settings.
  std::string text;
  // The expected reasons follow the order kSqliteQuoting, kPostgreSqlQuoting, kSqlServerQuoting,
  // kEveryEngineQuoting, and an empty string expects a pass. A refusal names the word as written,
  // so lower-case update is expected as "it holds update, which begins a statement".
  std::string sqlite, postgresql, sql_server, every_engine;
};

// Fills all four expectations with one reason, for texts that every known engine and the
// unknown-engine setting read alike.
ReadingCase Everywhere(const char* name, std::string text, const std::string& why) {
  return {name, std::move(text), why, why, why, why};
}

// A text that PostgreSQL alone reads as one statement, or alone as two;
// where the engine is not known, `every_engine` says why it is refused.
ReadingCase OneStatementOnPostgreSqlAlone(const char* name, std::string text, const std::string& every_engine) {
  // SemicolonsInDollarQuotes shows the split. PostgreSQL reads $$;$$ as a text and passes it.
  // SQLite and SQL Server see the ";" outside any text and find a second statement. The
  // unknown-engine setting refuses the $…$ form itself instead of taking one reading.
  return {name, std::move(text), kTwoStatements, "", kTwoStatements, every_engine};
}
// The mirror case, as with "SELECT [a; DELETE FROM t; --]". SQLite and SQL Server keep the ";"
// inside the […] name and pass, while PostgreSQL ends the first statement there and finds a
// second.
ReadingCase TwoStatementsOnPostgreSqlAlone(const char* name, std::string text, const std::string& every_engine) {
  return {name, std::move(text), "", kTwoStatements, "", every_engine};
}

// Read alike by each engine the component knows, and otherwise where the
// engine is not known.
ReadingCase KnownEnginesAlike(const char* name, std::string text, const std::string& why,
                              const std::string& every_engine) {
  // Used where SQLite, PostgreSQL and SQL Server agree. For "SELECT '\'; DELETE FROM t; --'", all
  // three find two statements, while the unknown-engine setting refuses the backslash in a text
  // instead.
  return {name, std::move(text), why, why, why, every_engine};
}

// The test log names a case by its name, not by its bytes.
void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

// Holds no state; it exists so that TEST_P can hand each ReadingCase out through GetParam.
class StatementReading : public ::testing::TestWithParam<ReadingCase> {};

// All four quoting settings are checked in one test per text, so the label streamed after each
// EXPECT_EQ is what tells a failure's setting apart.
TEST_P(StatementReading, EachEngineReadsTheTextByItsOwnRules) {
  const ReadingCase& c = GetParam();
  EXPECT_EQ(NotOneReadReason(c.text, kSqliteQuoting), c.sqlite) << "SQLite";
  EXPECT_EQ(NotOneReadReason(c.text, kPostgreSqlQuoting), c.postgresql) << "PostgreSQL";
  EXPECT_EQ(NotOneReadReason(c.text, kSqlServerQuoting), c.sql_server) << "SQL Server";
  // kEveryEngineQuoting is expected to refuse forms the known engines read differently, even where
  // each known engine alone passes the text. ABackslashInAText is an example: "" three times, then
  // a refusal.
  EXPECT_EQ(NotOneReadReason(c.text, kEveryEngineQuoting), c.every_engine) << "every engine";
}

// Ends with a blank so that a CYCLE or SEARCH part can be appended directly. The recursive member
// counts i from 1 up to 3, giving a complete read that the cycle-mark cases extend.
const std::string kRecursive = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) ";
// A removal that a reading which takes the part in '…' for a text ending
// before it would read as a SELECT after the clause.
const std::string kRemoval = ") DELETE FROM 参数表 WHERE 'a' <> ') SELECT 1 AS 计费单号'";

// The last argument names each generated test after ReadingCase::name instead of an index.
// ARemovalBehindAParenthesisInDollarQuotes shows how hidden parentheses decide a result.
// PostgreSQL reads $$) SELECT ($$ as a text, so the clause closes at the last ")" and DELETE
// follows it. SQLite and SQL Server see that ")" close the clause early, so a later DELETE begins
// a statement.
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
        ReadingCase{"ANameHoldingADollar", "SELECT 1 AS x$$ FROM t", "", "", "", ReadOtherwise("a name holding $")},
        // One statement: a ";" in a text, a name or a comment ends none, and
        // each engine ends them where it does.
        Everywhere("APlainSelect", "SELECT * FROM t", ""),
        Everywhere("BlanksAndAParenthesisFirst", "  (SELECT 1) UNION SELECT 2", ""),
        Everywhere("AClauseInLowerCase", "with a AS (SELECT 1 AS x) SELECT x FROM a", ""),
        Everywhere("EmptyStatementsAndCommentsAfterItsSemicolon", "SELECT 1;  ;\n-- done\n/* ; */", ""),
        Everywhere("SemicolonsInTexts", "SELECT ';' AS x, 'it''s; here' AS y FROM t", ""),
        TwoStatementsOnPostgreSqlAlone("SemicolonsInQuotedNames", "SELECT \"a;b\", [c;d], [e]];f] FROM t",
                                       ReadOtherwise("a […] name")),
        Everywhere("SemicolonsInComments", "SELECT 1 /* ; */ FROM t -- ;", ""),
        ReadingCase{"ASemicolonInBackticks",
                    "SELECT `a;b` FROM t",
                    "", kTwoStatements, kTwoStatements, ReadOtherwise("a `…` name")},
        OneStatementOnPostgreSqlAlone("SemicolonsInDollarQuotes", "SELECT $$;$$, $q$';$q$, $1 FROM t",
                                      ReadOtherwise("a $…$ text")),
        OneStatementOnPostgreSqlAlone("ASemicolonAfterAnEscapedQuote", "SELECT E'\\';' FROM t",
                                      ReadOtherwise("an E'…' text")),
        Everywhere("ARemoval", "DELETE FROM t", kNotASelect),
        Everywhere("AWordBeginningWith", "WITHOUT SELECT", kNotASelect),
        Everywhere("AWordBeginningSelect", "SELECTED FROM t", kNotASelect),
        Everywhere("AProcedureRun", "EXEC sp_who", kNotASelect),
        Everywhere("ASecondStatement", "SELECT 1; DELETE FROM t", kTwoStatements),
        Everywhere("ASecondStatementAfterACommit", "SELECT 1; COMMIT; DELETE FROM t", kTwoStatements),
        Everywhere("ASecondStatementAfterALineComment", "SELECT 1 -- ;\n; DELETE FROM t", kTwoStatements),
        KnownEnginesAlike("ASecondStatementAfterAPlainTextEndingInABackslash", "SELECT '\\'; DELETE FROM t; --'",
                          kTwoStatements, ReadOtherwise("a backslash in a text")),
        TwoStatementsOnPostgreSqlAlone("ASecondStatementBehindAnEscapedQuote", "SELECT E'\\''; DELETE FROM t; --'",
                                       ReadOtherwise("an E'…' text")),
        TwoStatementsOnPostgreSqlAlone("ASecondStatementBehindTaggedDollarQuotes", "SELECT $x$'$x$; DELETE FROM t; --'",
                                       ReadOtherwise("a $…$ text")),
        TwoStatementsOnPostgreSqlAlone("ASecondStatementInBrackets", "SELECT [a; DELETE FROM t; --]",
                                       ReadOtherwise("a […] name")),
        ReadingCase{"ACommitAfterACarriageReturnInAComment",
                    "SELECT * FROM t --\r; COMMIT; DELETE FROM t",
                    "", kTwoStatements, kTwoStatements,
                    ReadOtherwise("a -- comment with more after a carriage return on its line")},
        ReadingCase{"ARemovalAfterACarriageReturnInAComment",
                    "SELECT * FROM t --\r; DELETE FROM t",
                    "", kTwoStatements, kTwoStatements,
                    ReadOtherwise("a -- comment with more after a carriage return on its line")},
        ReadingCase{"ARemovalInANestedComment",
                    "SELECT /* /* */ ; DELETE FROM t */",
                    kTwoStatements, "", "", ReadOtherwise("a comment inside a comment")},
        ReadingCase{"ARemovalInANestedCommentBeforeAValue",
                    "SELECT /* /* */ ; DELETE FROM t */ 1",
                    kTwoStatements, "", "", ReadOtherwise("a comment inside a comment")},
        KnownEnginesAlike("ASecondStatementAfterANestedComment", "SELECT 1 /* /* */ */; DELETE FROM t",
                          kTwoStatements, ReadOtherwise("a comment inside a comment")),
        KnownEnginesAlike("ASecondStatementAfterANameHoldingDollars",
                          "SELECT 1 AS x$$$; COMMIT; DELETE FROM t; SELECT $$ $$", kTwoStatements,
                          ReadOtherwise("a name holding $")),
        OneStatementOnPostgreSqlAlone("ARemovalInDollarQuotesAfterAName", "SELECT 1 AS x $$; DELETE FROM t; $$",
                                      ReadOtherwise("a $…$ text")),
        OneStatementOnPostgreSqlAlone("ARemovalInALowerCaseEscapedText", "SELECT e'\\'; DELETE' FROM t",
                                      ReadOtherwise("an E'…' text")),
        KnownEnginesAlike("ASecondStatementAfterANameEndingInE", "SELECT xe'\\'; DELETE FROM t; --'",
                          kTwoStatements, ReadOtherwise("a backslash in a text")),
        OneStatementOnPostgreSqlAlone("AnotherTagInTaggedDollarQuotes", "SELECT $a$ $b$; $a$ FROM t",
                                      ReadOtherwise("a $…$ text")),
        KnownEnginesAlike("ASecondStatementAfterTaggedDollarQuotes", "SELECT $a$ x $a$; DELETE FROM t; --$a$",
                          kTwoStatements, ReadOtherwise("a $…$ text")),
        OneStatementOnPostgreSqlAlone("ARemovalInDollarQuotesAfterANumber", "SELECT 1$$; DELETE FROM t; $$",
                                      ReadOtherwise("a $…$ text")),
        KnownEnginesAlike("ASecondStatementAfterANumberAndANameHoldingDollars", "SELECT 1abc$$; DELETE FROM t; $$",
                          kTwoStatements, ReadOtherwise("a name holding $")),
        // After its WITH clauses a SELECT, each clause a query that reads,
        // and a recursive clause's SEARCH and CYCLE of exactly their form.
        Everywhere("ARemovalAfterAClause", "WITH x AS (SELECT 1) DELETE FROM t", kDeleteAfterTheClauses),
        Everywhere("AChangeAfterTwoClauses",
                   "with a as (select 1), b(n) as (select 2) update t set a = 1",
                   "the statement after its WITH clauses is update, not a SELECT"),
        Everywhere("AnInsertionAfterAClause",
                   "WITH a AS (SELECT 1) INSERT INTO t SELECT * FROM a",
                   "the statement after its WITH clauses is INSERT, not a SELECT"),
        Everywhere("ARemovalInAClause",
                   "WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d", "the WITH clause d does not only read"),
        Everywhere("ARemovalInANestedClause",
                   "WITH a AS (WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d) SELECT * FROM a",
                   "the WITH clause d does not only read"),
        Everywhere("ARemovalInAClauseOfASubquery",
                   "SELECT * FROM (WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d) q",
                   "the WITH clause d does not only read"),
        Everywhere("ARemovalAfterACommentSayingSelect",
                   "WITH x AS (SELECT 1) /* SELECT */ DELETE FROM t", kDeleteAfterTheClauses),
        Everywhere("AClauseWithoutAStatement", "WITH a AS (SELECT 1)", "no statement follows its WITH clauses"),
        Everywhere("AClauseWithoutParentheses",
                   "WITH a AS SELECT 1", "the WITH clause a holds no query in parentheses"),
        Everywhere("ARecursiveClause",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n", ""),
        Everywhere("MaterialisedClausesAndASelectInParentheses",
                   "WITH a AS MATERIALIZED (SELECT 1), b AS NOT MATERIALIZED (VALUES (2)) (SELECT * FROM a)", ""),
        Everywhere("AClauseInParentheses", "(WITH a AS (SELECT 1) SELECT * FROM a)", ""),
        Everywhere("RemovalsInANameATextAndAComment",
                   "WITH \"delete\" AS (SELECT 'DELETE') SELECT * FROM \"delete\" -- DELETE", ""),
        ReadingCase{"AClauseNamedInBrackets",
                    "WITH [insert](a) AS (SELECT 1) SELECT a FROM [insert]",
                    "", "a WITH clause has no name", "", ReadOtherwise("a […] name")},
        Everywhere("AClauseNamedReplace", "WITH replace AS (SELECT 1) SELECT * FROM replace", ""),
        Everywhere("ATableHint", "SELECT * FROM t WITH (NOLOCK)", ""),
        Everywhere("ASearchAndACycleOfAClause",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SEARCH DEPTH FIRST "
                   "BY i, \"j\" SET o CYCLE i SET c TO 'Y' DEFAULT 'N' USING p, m AS (SELECT 2) SELECT * FROM n",
                   ""),
        Everywhere("ACycleWithoutMarks",
                   "WITH RECURSIVE n(i) AS (SELECT 1) CYCLE i SET c USING p SELECT * FROM n", ""),
        Everywhere("ARemovalAfterASearch",
                   "WITH n AS (SELECT 1) SEARCH DEPTH FIRST BY i SET o DELETE FROM t", kDeleteAfterTheClauses),
        Everywhere("ARemovalInASearch",
                   "WITH n AS (SELECT 1) SEARCH DELETE FROM t SET o SELECT 1",
                   "the statement after its WITH clauses is SEARCH, not a SELECT"),
        Everywhere("ARemovalInACycleMark",
                   "WITH n AS (SELECT 1) CYCLE i SET c TO (DELETE) DEFAULT 0 USING p SELECT 1",
                   "the statement after its WITH clauses is CYCLE, not a SELECT"),
        Everywhere("ATypeWithTimeZone", "SELECT CAST(a AS TIMESTAMP WITH TIME ZONE) FROM t", ""),
        // A name or text that only some engines read hides a parenthesis
        // from the others.
        ReadingCase{"ARemovalBehindAParenthesisInBackticks",
                    "WITH a AS (SELECT 1 AS `x) SELECT (`) DELETE FROM t",
                    kDeleteAfterTheClauses, BeginsAStatement("DELETE"), BeginsAStatement("DELETE"),
                    ReadOtherwise("a `…` name")},
        ReadingCase{"ARemovalBehindAParenthesisInDollarQuotes",
                    "WITH a AS (SELECT $$) SELECT ($$) DELETE FROM t",
                    BeginsAStatement("DELETE"), kDeleteAfterTheClauses, BeginsAStatement("DELETE"),
                    ReadOtherwise("a $…$ text")},
        // fts3_tokenizer sets a tokenizer, or gives the address of one.
        Everywhere("ATokenizerSet", "SELECT fts3_tokenizer('a', x'41')", "it calls fts3_tokenizer"),
        Everywhere("ATokenizerSetUnderAQuotedName",
                   "SELECT \"FTS3_Tokenizer\" /* */ ( 'a' , (x'41') )", "it calls fts3_tokenizer"),
        ReadingCase{"ATokenizerSetInBrackets",
                    "SELECT [fts3_tokenizer]('a', x'41')",
                    "it calls fts3_tokenizer", "", "it calls fts3_tokenizer", ReadOtherwise("a […] name")},
        Everywhere("TokenizersReadInAndOutOfTexts",
                   "SELECT fts3_tokenizer('a'), f(fts3_tokenizer('b'), 1), 'fts3_tokenizer(a, b)'",
                   "it calls fts3_tokenizer"),
        Everywhere("ATokenizerInATextAndAName", "SELECT 'fts3_tokenizer(a, b)', \"fts3_tokenizer\" FROM t", ""),
        // Nothing written: INTO nowhere, and after the query no word that
        // begins a statement, since SQL Server runs a batch that no ";"
        // parts; the reads' own words and clauses stay.
        Everywhere("ASelectIntoATable", "SELECT * INTO 参数表副本 FROM 参数表", kInto),
        Everywhere("ASelectIntoWithoutATable", "SELECT 1 AS 计费单号 INTO 新表", kInto),
        Everywhere("ASelectIntoAfterAClause", "WITH x AS (SELECT 1 AS 计费单号) SELECT * INTO 新表二 FROM x", kInto),
        Everywhere("ASelectIntoInASubquery", "SELECT * FROM (SELECT 1 AS 计费单号 into 新表) q", kInto),
        Everywhere("IntoInATextANameAndComments", "SELECT 'INTO' AS \"into\" /* INTO */ -- INTO", ""),
        Everywhere("ARemovalInABatch", "SELECT 1 AS 计费单号 DELETE FROM 参数表", BeginsAStatement("DELETE")),
        Everywhere("ACommitAndARemovalInABatch",
                   "SELECT 1 AS 计费单号 COMMIT DELETE FROM 参数表", BeginsAStatement("COMMIT")),
        Everywhere("AChangeInABatch",
                   "SELECT * FROM 参数表 WHERE 1 = 1 update 参数表 SET 结果 = '9'", BeginsAStatement("update")),
        Everywhere("AProcedureRunInABatch", "SELECT 1 AS 计费单号 exec('DELETE FROM 参数表')", BeginsAStatement("exec")),
        Everywhere("ADeclarationInABatch", "SELECT 1 AS 计费单号 DECLARE @a INT", BeginsAStatement("DECLARE")),
        Everywhere("ATruncationInABatch", "SELECT 1 AS 计费单号 TRUNCATE TABLE 参数表", BeginsAStatement("TRUNCATE")),
        Everywhere("AWaitInABatch", "SELECT 1 AS 计费单号 WAITFOR DELAY '0:0:5'", BeginsAStatement("WAITFOR")),
        Everywhere("ADroppedTableInASubquery",
                   "SELECT (SELECT 1 AS 计费单号 DROP TABLE 参数表) AS x", BeginsAStatement("DROP")),
        Everywhere("ARowLock", "SELECT * FROM 参数表 FOR UPDATE", BeginsAStatement("UPDATE")),
        Everywhere("ASettingInABatch", "SELECT 1 AS 计费单号 SET ROWCOUNT 0", BeginsAStatement("SET")),
        Everywhere("ASearchOrderSet",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SEARCH BREADTH FIRST "
                   "BY i SET o SELECT * FROM n",
                   ""),
        Everywhere("WordsThatAReadUses",
                   "SELECT CASE WHEN 1 = 1 THEN replace('a', 'a', 'b') END AS x FROM t ORDER BY x OFFSET 0 ROWS "
                   "FETCH NEXT 1 ROWS ONLY",
                   ""),
        Everywhere("JoinHintsOfSqlServer",
                   "SELECT * FROM 参数表 a INNER MERGE JOIN 参数表 b ON a.结果 = b.结果 OPTION (MERGE JOIN)", ""),
        Everywhere("AMergeInABatch",
                   "SELECT 1 AS 计费单号 MERGE 参数表 USING 参数表 s ON 1 = 1 WHEN MATCHED THEN DELETE",
                   BeginsAStatement("DELETE")),
        Everywhere("StatementWordsInQuotedNamesAndLongerWords",
                   "SELECT 1 AS \"delete\", settled, updated, deleted_at, \"commit\" FROM \"update\"", "")),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// Checks the nesting limit at its exact boundary under every quoting setting. The nested WITH case
// above goes 100000 deep, far past it.
TEST(StatementText, ParenthesesNestUpToTheLimit) {
  // A depth of d gives "SELECT ", then d opening parentheses, 1, and d closing ones; d = 2 gives
  // "SELECT ((1))".
  auto nested = [](int depth) { return "SELECT " + std::string(depth, '(') + "1" + std::string(depth, ')'); };
  // kEveryEngineQuoting is included so the limit is also checked where the engine is not known.
  for (const SqlQuoting& quoting : {kSqliteQuoting, kPostgreSqlQuoting, kSqlServerQuoting, kEveryEngineQuoting}) {
    // Exactly kDeepestNesting levels must pass and one more must be refused, so an off-by-one in
    // the depth count fails here.
    EXPECT_EQ(NotOneReadReason(nested(kDeepestNesting), quoting), "");
    // The expected message spells out 1000, so changing kDeepestNesting also means changing this
    // string.
    EXPECT_EQ(NotOneReadReason(nested(kDeepestNesting + 1), quoting), "it nests parentheses more than 1000 deep");
  }
}

// NotOneReadQuery joins a fixed lead, the reason and the query with ": ". With kNotASelect and
// "DELETE FROM t" it gives the whole string below.
TEST(StatementText, ARefusalNamesTheQueryAndWhy) {
  EXPECT_EQ(NotOneReadQuery(kNotASelect, "DELETE FROM t"),
            "not one read-only query (SELECT or WITH … SELECT): it does not begin SELECT or WITH: DELETE FROM t");
}

// StartsAsRead takes no quoting setting, so it is expected to accept only a start whose comments
// every engine ends at the same place.
TEST(StatementText, AStatementStartsAsReadAfterCommentsThatEveryEngineEndsAlike) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/* note */ SELECT 1", true},
      {"-- note\r\n( -- more\nWITH a AS (SELECT 1) SELECT * FROM a", true},
      {"/* note */ DELETE FROM t", false},
      {"/* /* */ DELETE FROM t; */ SELECT 1", false},
      {"-- note\r DELETE FROM t\nSELECT 1", false},
      {"/* never closed SELECT", false},
  };
  // Each pair is checked on its own, and the text is streamed so that a failure shows which start
  // was misread.
  for (const auto& [text, read] : cases) EXPECT_EQ(StartsAsRead(text), read) << text;
}

}  // namespace
}  // namespace rovenna
