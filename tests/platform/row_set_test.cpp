// Rows read without an object per row or cell: the texts and types that
// QueryRows gives, the columns made once per prepared statement, a host's
// rows converted, one read per call whatever form asks for it.
#include "platform/row_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/call_scope.h"
#include "platform/row_queries.h"
#include "platform/sqlite_gateway.h"
#include "support/forwarding_gateway.h"
#include "support/read_forms.h"
#include "support/recording_gateway.h"

namespace rovenna {
namespace {

using testing::OfQueryRows;
using testing::OfSet;
using testing::Read;

// Each test gets a fresh in-memory database whose table t holds one row with a value in each
// declared type and one row of nulls. A failed open or script stops the test in SetUp.
class RowSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(gateway_.OpenMemory(), 0);
    ASSERT_EQ(gateway_.ExecuteScript("CREATE TABLE t (i INTEGER, r REAL, n NUMERIC, s TEXT, d DATETIME);"
                                     "INSERT INTO t VALUES (7, 30.0, '2.50', 'x', '2026-12-14 20:00:00');"
                                     "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL);"),
              0);
  }
  // The number of statements this gateway has sent so far. The one-read test compares it before
  // and after to show that only one statement reached the database.
  int64_t Sent() const { return gateway_.StatementCount(); }

  SqliteGateway gateway_;
};

TEST_F(RowSetTest, CellTextsAndTypesAreThoseOfQueryRows) {
  struct Case {
    const char* name;
    Statement statement;
    Read expected;
  };
  // Each case pins the texts, names and ADO types expected. The bound cases show how a column with
  // no declared type is typed. A text, a null or Empty takes kAdoVarChar, and so does a bound
  // value when no row comes back. A real takes kAdoNumeric and an integer takes kAdoInteger. A
  // real prints in its 15-digit form: 0.1 + 0.2 reads "0.3" and 30.0 reads "30".
  const std::vector<Case> cases = {
      {"columns of each declared type, and nulls",
       {"SELECT i, r, n, s, d FROM t ORDER BY rowid", {}},
       {{{"7", "30", "2.5", "x", "2026-12-14 20:00:00"}, {"", "", "", "", ""}},
        {"i", "r", "n", "s", "d"},
        {kAdoInteger, kAdoNumeric, kAdoNumeric, kAdoVarChar, kAdoDateTime}}},
      {"no row", {"SELECT i, s FROM t WHERE i = 0", {}}, {{}, {"i", "s"}, {kAdoInteger, kAdoVarChar}}},
      {"a bound text", {"SELECT ? AS x", {Value("a")}}, {{{"a"}}, {"x"}, {kAdoVarChar}}},
      {"a bound whole real", {"SELECT ? AS x", {Value(30.0)}}, {{{"30"}}, {"x"}, {kAdoNumeric}}},
      {"a bound real of 15 digits", {"SELECT ? AS x", {Value(0.1 + 0.2)}}, {{{"0.3"}}, {"x"}, {kAdoNumeric}}},
      {"a bound 16-bit integer", {"SELECT ? AS x", {Value(int16_t{-5})}}, {{{"-5"}}, {"x"}, {kAdoInteger}}},
      {"a bound null", {"SELECT ? AS x", {Value::Nothing()}}, {{{""}}, {"x"}, {kAdoVarChar}}},
      {"a bound Empty", {"SELECT ? AS x", {Value()}}, {{{""}}, {"x"}, {kAdoVarChar}}},
      {"a bound flag", {"SELECT ? AS x", {Value(true)}}, {{{"True"}}, {"x"}, {kAdoVarChar}}},
      {"a bound value and no row", {"SELECT ? AS x WHERE 0", {Value(1.5)}}, {{}, {"x"}, {kAdoVarChar}}},
      {"a large integer and a blob",
       {"SELECT 9007199254740993 AS big, x'414243' AS b", {}},
       {{{"9007199254740993", "ABC"}}, {"big", "b"}, {kAdoInteger, kAdoVarChar}}},
  };
  // Each set is checked twice: against the expected Read, and against what QueryRows itself gives
  // for the same statement. The second check keeps the row set from drifting from QueryRows.
  for (const Case& c : cases) {
    const RowSetRef set = ReadRowSet(gateway_, c.statement);
    EXPECT_EQ(OfSet(*set), c.expected) << c.name;
    EXPECT_EQ(OfSet(*set), OfQueryRows(gateway_, c.statement)) << c.name;
  }
}

TEST_F(RowSetTest, CellsKeepTheirKindAndReadAsNumbers) {
  // The bound parameter adds a fifth column, x, whose real value tests Number's rounding.
  const RowSetRef set = ReadRowSet(gateway_, {"SELECT i, r, n, s, ? AS x FROM t ORDER BY rowid", {Value(0.1 + 0.2)}});
  // Row 0 is the typed row and row 1 is the null row, in rowid order.
  ASSERT_EQ(set->RowCount(), 2u);
  EXPECT_EQ(set->Column("s"), 3);
  EXPECT_EQ(set->Column("S"), -1);  // names compare exactly
  EXPECT_EQ(set->Kind(0, 0), CellKind::kInteger);
  EXPECT_EQ(set->Kind(0, 1), CellKind::kReal);
  EXPECT_EQ(set->Kind(0, 3), CellKind::kText);
  EXPECT_TRUE(set->IsNull(1, 0));
  // Number reads each cell as a double: the integer 7, the real 30 and the NUMERIC text '2.50'
  // stored as 2.5.
  EXPECT_EQ(set->Number(0, 0), 7);
  EXPECT_EQ(set->Number(0, 1), 30);
  EXPECT_EQ(set->Number(0, 2), 2.5);
  EXPECT_EQ(set->Number(0, 3), 0);  // a text that is no number
  EXPECT_EQ(set->Number(0, 4), 0.3);  // a real in its 15-digit form, not 0.30000000000000004
  // The null in row 1 reads as 0, like a text that is no number.
  EXPECT_EQ(set->Number(1, 1), 0);

  // A BLOB reads as its bytes, as a text does, and is marked as one.
  const RowSetRef blob = ReadRowSet(gateway_, {"SELECT x'414243' AS b, CAST(x'414243' AS TEXT) AS t", {}});
  EXPECT_EQ(blob->Kind(0, 0), CellKind::kBlob);
  EXPECT_TRUE(blob->IsBlob(0, 0));
  EXPECT_EQ(blob->Text(0, 0), "ABC");
  EXPECT_EQ(blob->Kind(0, 1), CellKind::kText);
  EXPECT_FALSE(blob->IsBlob(0, 1));
  EXPECT_FALSE(set->IsBlob(0, 3));
}

// Columns are made once per prepared statement and shared, yet their types follow each read's
// first row, and a schema change rebuilds them.
TEST_F(RowSetTest, ColumnsAreMadeOncePerStatementAndFollowTheFirstRowAndTheSchema) {
  const Statement bound{"SELECT ? AS x", {Value(int16_t{1})}};
  const RowSetRef first = ReadRowSet(gateway_, bound);
  // The two sets share a column set: the second read reuses what the first made for the same
  // statement.
  EXPECT_EQ(ReadRowSet(gateway_, bound)->column_set(), first->column_set());  // shared, not made again
  // A column that declares no type takes its first row's.
  EXPECT_EQ(ReadRowSet(gateway_, {"SELECT ? AS x", {Value("a")}})->columns().ado_types,
            std::vector<int16_t>{kAdoVarChar});
  // After a text was bound to the same SQL, an int16 read types x as integer again. The shared
  // columns do not freeze the type of the first read.
  EXPECT_EQ(ReadRowSet(gateway_, bound)->columns().ado_types, std::vector<int16_t>{kAdoInteger});
  // A changed schema changes the columns of a statement prepared before it.
  const Statement every{"SELECT * FROM t ORDER BY rowid", {}};
  EXPECT_EQ(ReadRowSet(gateway_, every)->ColumnCount(), 5u);
  // The added column gets its default of 4 in every existing row, which is what Text(0, 5) checks
  // below.
  ASSERT_EQ(gateway_.ExecuteScript("ALTER TABLE t ADD COLUMN m INTEGER DEFAULT 4;"), 0);
  const RowSetRef after = ReadRowSet(gateway_, every);
  // After the ALTER, the statement prepared before it must still agree with QueryRows, now with
  // six columns.
  EXPECT_EQ(OfSet(*after), OfQueryRows(gateway_, every));
  ASSERT_EQ(after->ColumnCount(), 6u);
  EXPECT_EQ(after->columns().names->back(), "m");
  EXPECT_EQ(after->Text(0, 5), "4");
}

// Inside one CallScope, ReadRowSet, QueryRowList and QueryRowsOnce all answer from a single read.
TEST_F(RowSetTest, OneReadInACallAnswersEveryFormThatAsksForIt) {
  const Statement statement{"SELECT i, s FROM t ORDER BY rowid", {}};
  CallScope call;
  const int64_t before = Sent();
  const RowSetRef set = ReadRowSet(gateway_, statement);
  const CollectionRef list = QueryRowList(gateway_, statement);
  CollectionRef rows, names, types, spare;
  QueryRowsOnce(gateway_, statement, rows, names, types, spare);
  // Within the call, reading again gives back the very same RowSetRef, not a new set.
  EXPECT_EQ(ReadRowSet(gateway_, statement), set);
  // Three forms asked for the rows, yet exactly one statement was sent.
  EXPECT_EQ(Sent() - before, 1);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Item(1).Item("s").ToText(), "x");
  EXPECT_EQ(OfQueryRows(gateway_, statement), OfSet(*set));
  EXPECT_EQ(rows->Count(), 2);
  EXPECT_EQ(names->Count(), 2);
  // The types collection is 1-based: Item(1) is column i, whose declared INTEGER gives
  // kAdoInteger.
  EXPECT_EQ(types->Item(1).number(), kAdoInteger);
  // A write made through the gateway inside the call drops the read it kept. The next ReadRowSet
  // sends again and sees one row left.
  gateway_.ExecuteSql({"DELETE FROM t WHERE i IS NULL", {}});
  EXPECT_EQ(ReadRowSet(gateway_, statement)->RowCount(), 1u);  // a write is seen
}

// A host's gateway that answers with values of every kind.
class HostRowsGateway : public testing::RecordingGateway {
 public:
  HostRowsGateway() { open = true; }
  // Counts each read, lets the base class create the four lists, then fills them. It adds four
  // names, four ADO types and two DataRows that share one name vector. The values cover int16,
  // real, Empty, flag, text, a 15-digit real, Nothing and the empty text.
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    ++reads;
    RecordingGateway::QueryRows(statement, rows, names, types, spare, separator);  // makes the lists
    for (const char* name : {"a", "b", "c", "d"}) names->Add(Value(name));
    for (int16_t type : {kAdoInteger, kAdoNumeric, kAdoVarChar, kAdoBoolean}) types->Add(Value(type));
    auto row_names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a", "b", "c", "d"});
    rows->Add(Value(std::make_shared<DataRow>(
        row_names, std::vector<Value>{Value(int16_t{5}), Value(30.0), Value(), Value(true)})));
    rows->Add(Value(std::make_shared<DataRow>(
        row_names, std::vector<Value>{Value("x"), Value(0.1 + 0.2), Value::Nothing(), Value("")})));
    return kGatewayOk;
  }
  int reads = 0;
};

// A host's rows are turned into texts as the embedded backend would print them. Int16 5 reads "5",
// 30.0 reads "30", Empty reads "", true reads "True" and 0.1 + 0.2 reads "0.3".
TEST(RowSetOfAHostsGateway, ItsRowsAreConvertedToTheTextsTheyReadAs) {
  HostRowsGateway host;
  CallScope call;
  const Statement statement{"SELECT a, b, c, d FROM t", {}};
  const RowSetRef set = ReadRowSet(host, statement);
  EXPECT_EQ(OfSet(*set), (Read{{{"5", "30", "", "True"}, {"x", "0.3", "", ""}},
                               {"a", "b", "c", "d"},
                               {kAdoInteger, kAdoNumeric, kAdoVarChar, kAdoBoolean}}));
  // Empty in row 0 and Nothing in row 1 are both nulls, while row 1's "" is a text.
  EXPECT_TRUE(set->IsNull(0, 2));
  EXPECT_TRUE(set->IsNull(1, 2));
  EXPECT_FALSE(set->IsNull(1, 3));  // the empty text is a text
  EXPECT_EQ(set->Number(1, 1), 0.3);
  // The rows as data rows are the host's own, and the call asked once.
  const CollectionRef list = QueryRowList(host, statement);
  EXPECT_EQ(list->Item(1).Item("a").kind(), ValueKind::kInt16);
  // ReadRowSet and QueryRowList within the same CallScope asked the host only once.
  EXPECT_EQ(host.reads, 1);
}

// A ForwardingGateway wrapping a SqliteGateway must give the same row sets as the inner gateway.
// The statements cover table columns, bound real and null, and an empty result.
TEST(RowSetOfAHostsGateway, AHostsGatewayOverTheEmbeddedBackendReadsAsTheBackendItself) {
  auto inner = std::make_shared<SqliteGateway>();
  ASSERT_EQ(inner->OpenMemory(), 0);
  ASSERT_EQ(inner->ExecuteScript("CREATE TABLE t (i INTEGER, r REAL, s TEXT); INSERT INTO t VALUES (1, 30.0, NULL);"),
            0);
  testing::ForwardingGateway host(inner);
  for (const Statement& statement :
       {Statement{"SELECT i, r, s FROM t", {}}, Statement{"SELECT ? AS x, ? AS y", {Value(2.5), Value::Nothing()}},
        Statement{"SELECT i FROM t WHERE 0", {}}}) {
    EXPECT_EQ(OfSet(*ReadRowSet(host, statement)), OfSet(*ReadRowSet(*inner, statement))) << statement.sql;
  }
}

}  // namespace
}  // namespace rovenna
