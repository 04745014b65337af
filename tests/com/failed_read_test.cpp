// A host's own gateway whose read fails: every method, and every function
// code of ChamberLain, called with the N-th read through the host's gateway
// answering a failure (5 without a reason, -1 with one), for N = 1 up to the
// reads the call makes. Each such call fails naming the read (or answers -1,
// LastFailure naming it, where the method turns failures into -1), sends no
// write after it and leaves the database as it was: no figure, row or list
// is answered around a read that failed, and a settings read that failed is
// not taken for a setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "functions/function_codes.h"
#include "platform/odbc_gateway.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "support/every_method.h"
#include "support/forwarding_gateway.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::MethodCase;
using testing::OdbcBackend;
using testing::OdbcVenue;

constexpr const char* kNow = "2026-12-14 20:00:00";

// How the failed read answers.
struct ReadFailure {
  int16_t status;
  std::string reason;  // the gateway's LastError after it
};

const std::vector<ReadFailure>& ReadFailures() {
  static const std::vector<ReadFailure>& failures =
      *new std::vector<ReadFailure>{{5, ""}, {kGatewayFailed, "the link dropped"}};
  return failures;
}

// The host's gateway: it hands everything to the component's gateway it
// wraps, but answers its `fail_at`-th read of a call (QueryRows, QueryValue,
// the read-only query of a copy's source) with the failure it is given,
// without running it, and notes every write sent after that.
class FailingReadGateway : public testing::ForwardingGateway {
 public:
  using ForwardingGateway::ForwardingGateway;

  // The next call's `fail_at`-th read answers `failure`.
  void FailRead(int fail_at, ReadFailure failure) {
    fail_at_ = fail_at;
    failure_ = std::move(failure);
    reads_ = 0;
    failed_operation_.clear();
    failed_sql_.clear();
    writes_after_ = 0;
  }
  // The operation whose read answered the failure; "" when the call made
  // fewer reads than `fail_at`.
  const std::string& failed_operation() const { return failed_operation_; }
  const std::string& failed_sql() const { return failed_sql_; }
  int writes_after() const { return writes_after_; }

  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    if (Fails("QueryValue", statement)) return failure_.status;
    return ForwardingGateway::QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    if (Fails(in_read_only_ ? "QueryRowsReadOnly" : "QueryRows", statement)) return failure_.status;
    return ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
  }
  // Over the component's gateway the wrapper sends the query through
  // QueryRows above, while the wrapped gateway holds it to reading.
  int16_t QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                            CollectionRef& types, CollectionRef& spare) override {
    ++in_read_only_;
    const int16_t status = ForwardingGateway::QueryRowsReadOnly(statement, rows, names, types, spare);
    --in_read_only_;
    return status;
  }
  int16_t ExecuteSql(const Statement& statement) override {
    NoteWrite();
    return ForwardingGateway::ExecuteSql(statement);
  }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    if (!statements.empty()) NoteWrite();
    return ForwardingGateway::ExecuteSqlList(statements);
  }
  std::string LastError() const override {
    return failed_operation_.empty() ? ForwardingGateway::LastError() : failure_.reason;
  }

 private:
  bool Fails(const char* operation, const Statement& statement) {
    if (++reads_ != fail_at_) return false;
    failed_operation_ = operation;
    failed_sql_ = statement.sql;
    return true;
  }
  void NoteWrite() {
    if (!failed_operation_.empty()) ++writes_after_;
  }

  int fail_at_ = 0;
  ReadFailure failure_;
  int reads_ = 0;
  int in_read_only_ = 0;
  std::string failed_operation_;
  std::string failed_sql_;
  int writes_after_ = 0;
};

// The tables the methods write (BakTableItem's demo copy goes to 房间表),
// each as its rows' texts, sorted, read through `gateway` outside a call.
std::vector<std::vector<std::string>> WrittenTables(DatabaseGateway& gateway) {
  std::vector<std::vector<std::string>> tables;
  for (const char* table : {"消费计费明细表", "消费位置明细表", "消费优惠表", "房间表"}) {
    CollectionRef rows, names, types, spare;
    EXPECT_EQ(gateway.QueryRows({std::string("SELECT * FROM ") + table, {}}, rows, names, types, spare), kGatewayOk);
    std::vector<std::string> texts;
    for (int r = 1; rows && r <= rows->Count(); ++r) {
      std::string text;
      const Value& row = rows->Item(r);
      for (int c = 1; c <= row.Count(); ++c) text += row.Item(c).ToText() + "|";
      texts.push_back(std::move(text));
    }
    std::sort(texts.begin(), texts.end());
    tables.push_back(std::move(texts));
  }
  return tables;
}


// What a call whose read `operation` answered `failure` must answer.
std::string FailedReadOutcome(const MethodCase& method, const std::string& operation, const ReadFailure& failure) {
  const std::string named = "database: " + operation + " answered " + std::to_string(failure.status) +
                            (failure.reason.empty() ? " without saying why" : ": " + failure.reason);
  return method.answers_minus_one ? "answered -1 [" + named + "]" : "error " + std::to_string(kErrGateway) + ": " + named;
}

// Calls `method` through `gateway` once for each of its reads failing, with
// each failure, and checks each call; `label` names the case.
void EveryReadFailing(BusinessLogic& logic, FailingReadGateway& gateway, const MethodCase& method,
                      const std::string& label) {
  for (const ReadFailure& failure : ReadFailures()) {
    int reads = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 1000) << label << ": a call that never ends its reads";
      const auto before = WrittenTables(*gateway.inner());
      gateway.FailRead(n, failure);
      const std::string outcome = testing::MethodOutcome(logic, method);
      if (gateway.failed_operation().empty()) break;  // the call made fewer reads
      reads = n;
      const std::string where = label + ", read " + std::to_string(n) + " answering " +
                                std::to_string(failure.status) + ": " + gateway.failed_sql();
      EXPECT_EQ(outcome, FailedReadOutcome(method, gateway.failed_operation(), failure)) << where;
      EXPECT_EQ(gateway.writes_after(), 0) << where;
      EXPECT_EQ(WrittenTables(*gateway.inner()), before) << where;
    }
    EXPECT_GT(reads, 0) << label << " reads nothing through the host's gateway";
  }
}

// A venue for the cases: the demo venue on a backend, behind a host's
// gateway whose reads fail on demand.
class FailedReadVenue {
 public:
  // The embedded backend on a copy of the demo venue at `path`.
  explicit FailedReadVenue(const std::string& path) {
    testing::DemoTemplate().CopyTo(path);
    GatewayRef inner = CreateDefaultGateway();
    std::string server, database = path, user, password, vardo, vardo_connection, ini_file;
    EXPECT_EQ(inner->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file), kGatewayOk);
    Bind(std::move(inner));
  }
  // The component's ODBC gateway on `venue`.
  explicit FailedReadVenue(const OdbcVenue& venue) {
    auto inner = std::make_shared<OdbcGateway>();
    std::string server = venue.Connection(), database, user, password, vardo, vardo_connection, ini_file;
    EXPECT_EQ(inner->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file), kGatewayOk)
        << inner->LastError();
    Bind(std::move(inner));
  }

  BusinessLogic& logic() { return logic_; }
  FailingReadGateway& gateway() { return *gateway_; }

 private:
  void Bind(GatewayRef inner) {
    gateway_ = std::make_shared<FailingReadGateway>(std::move(inner));
    logic_.SetLocalConnect(Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway_))}}));
  }

  std::shared_ptr<FailingReadGateway> gateway_;
  BusinessLogic logic_;
};

// Every method, on the embedded backend and on the ODBC backends where they
// can be reached.
enum class Backend { kEmbedded, kSqliteDriver, kPostgreSql };

struct MethodOnBackend {
  Backend backend;
  MethodCase method;
};

void PrintTo(const MethodOnBackend& c, std::ostream* os) { *os << c.method.name; }

std::string BackendLabel(Backend backend) {
  switch (backend) {
    case Backend::kEmbedded: return "Embedded";
    case Backend::kSqliteDriver: return testing::BackendName(OdbcBackend::kSqliteDriver);
    case Backend::kPostgreSql: return testing::BackendName(OdbcBackend::kPostgreSql);
  }
  return "";
}

std::vector<MethodOnBackend> MethodsOnBackends() {
  std::vector<MethodOnBackend> cases;
  for (Backend backend : {Backend::kEmbedded, Backend::kSqliteDriver, Backend::kPostgreSql}) {
    for (const MethodCase& method : testing::Methods()) cases.push_back({backend, method});
  }
  return cases;
}

class FailedReadTest : public ::testing::TestWithParam<MethodOnBackend> {
 protected:
  testing::TempDir dir_;
  testing::FixedClock clock_{kNow};
  testing::LanguageScope english_{"en"};
};

TEST_P(FailedReadTest, NoMethodAnswersAroundAReadThatFailed) {
  const MethodOnBackend& c = GetParam();
  std::unique_ptr<OdbcVenue> server;  // outlives the venue's objects
  std::unique_ptr<FailedReadVenue> venue;
  if (c.backend == Backend::kEmbedded) {
    venue = std::make_unique<FailedReadVenue>(dir_.File("venue.db"));
  } else {
    const OdbcBackend backend = c.backend == Backend::kSqliteDriver ? OdbcBackend::kSqliteDriver
                                                                    : OdbcBackend::kPostgreSql;
    if (const std::string reason = testing::UnavailableReason(backend); !reason.empty()) GTEST_SKIP() << reason;
    server = std::make_unique<OdbcVenue>(backend, dir_.path());
    ASSERT_EQ(server->Failed(), "");
    venue = std::make_unique<FailedReadVenue>(*server);
  }
  EveryReadFailing(venue->logic(), venue->gateway(), c.method, c.method.name);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, FailedReadTest, ::testing::ValuesIn(MethodsOnBackends()),
                         [](const ::testing::TestParamInfo<MethodOnBackend>& info) {
                           return BackendLabel(info.param.backend) + "_" + info.param.method.name;
                         });

// What the host gives a function code's provider: the demo's open visit in
// B01 at 20:00 as each kind of list asks about it (an opening in B02, a
// continued bill, a move to B02, a plan, a cut, the checkout screen).
DictionaryRef CodeCondition(const std::string& code) {
  switch (code[1]) {
    case 'A':
      return testing::ListCondition(code, testing::ListKind::kOpening);
    case 'C':
      return testing::ListCondition(code, testing::ListKind::kContinuing);
    case 'D':
    case 'E':
    case 'H':
      return testing::ListCondition(code, testing::ListKind::kMove);
    case 'F':
      return testing::ListCondition(code, testing::ListKind::kPlan);
    default:
      return testing::ListCondition(code, testing::ListKind::kVisit);
  }
}

class FailedReadInAFunctionListTest : public ::testing::TestWithParam<std::string> {
 protected:
  testing::TempDir dir_;
  testing::FixedClock clock_{kNow};
  testing::LanguageScope english_{"en"};
};

// Whether a provider guards the whole call or its entry only, a read that
// failed under it fails the list: no entry is left out for it, and no
// "Succeed" is answered.
TEST_P(FailedReadInAFunctionListTest, NoListAnswersAroundAReadThatFailed) {
  const std::string code = GetParam();
  const std::string path = dir_.File("venue.db");
  FailedReadVenue venue(path);
  SqliteGateway writer;
  ASSERT_EQ(writer.OpenFile(path, false), 0);
  // A list of this one code, named after it.
  ASSERT_EQ(writer.ExecuteScript("INSERT INTO 功能函数调用表 (功能名称, 函数名称, 是否有效, 运算顺序) VALUES ('" + code +
                                 "', '" + code + "', '1', 1);"),
            0);
  const MethodCase method{"ChamberLain",
                          [code] {
                            return std::vector<Value>{Value("P20261214001"), Value("B01"), Value(""),
                                                      Value(CodeCondition(code))};
                          },
                          false};
  EveryReadFailing(venue.logic(), venue.gateway(), method, "ChamberLain " + code);
}

std::vector<std::string> EveryCode() {
  std::vector<std::string> codes;
  for (const FunctionCodeEntry& entry : FunctionCodes()) codes.emplace_back(entry.code);
  return codes;
}

INSTANTIATE_TEST_SUITE_P(EveryCode, FailedReadInAFunctionListTest, ::testing::ValuesIn(EveryCode()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace rovenna
