// A host's own gateway that answers badly: rows that are none, rows made
// without names, a write transaction that runs nothing, a statement list that
// fails without saying why. Every method fails, or answers -1, naming which
// operation answered what, and none reads past what it was given.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "support/every_method.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::MethodCase;
using testing::Methods;

// How the host's gateway answers badly.
enum class Bad {
  kRowsThatAreNothing,  // every row of a read is Nothing
  kRowsWithoutNames,    // every row is a data row made without names
  kRowsOfNoNames,       // every row is a data row of an empty list of names
  kNoWork,              // RunWriteTransaction returns without running the work
  kListsFailSilently,   // ExecuteSqlList answers 5, LastError says nothing
};

// The embedded backend under a host's gateway that answers as `bad` says.
class BadlyAnsweringGateway : public GatewayWrapper {
 public:
  BadlyAnsweringGateway(const std::string& path, Bad bad) : GatewayWrapper(CreateDefaultGateway()), bad_(bad) {
    std::string server, database = path, user, password, vardo, vardo_connection, ini_file;
    inner()->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  }

  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    const int16_t status = GatewayWrapper::QueryRows(statement, rows, names, types, spare, separator);
    if (bad_ == Bad::kRowsThatAreNothing || bad_ == Bad::kRowsWithoutNames || bad_ == Bad::kRowsOfNoNames) {
      CollectionRef answered = Collection::New();
      for (int i = 1; i <= rows->Count(); ++i) answered->Add(Answered(rows->Item(i)));
      rows = answered;
    }
    return status;
  }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    return bad_ == Bad::kListsFailSilently ? int16_t{5} : GatewayWrapper::ExecuteSqlList(statements);
  }
  void RunWriteTransaction(const std::function<void()>& work) override {
    if (bad_ != Bad::kNoWork) GatewayWrapper::RunWriteTransaction(work);
  }
  std::string LastError() const override {
    return bad_ == Bad::kListsFailSilently ? std::string() : GatewayWrapper::LastError();
  }

 private:
  Value Answered(const Value& row) const {
    if (bad_ == Bad::kRowsThatAreNothing) return Value::Nothing();
    const std::vector<Value>& values = row.AsDataRow()->values();
    if (bad_ == Bad::kRowsWithoutNames) return Value(std::make_shared<DataRow>(nullptr, values));
    return Value(std::make_shared<DataRow>(std::make_shared<const std::vector<std::string>>(), values));
  }

  Bad bad_;
};

// What a call of a method answered: its result and LastFailure, or the
// error that ended it.
std::string Outcome(BusinessLogic& logic, const MethodCase& method) {
  std::vector<Value> args = method.args();
  try {
    const Value result = logic.Invoke(method.name, args);
    return "answered " + result.ToText() + " [" + LastFailure() + "]";
  } catch (const CallError& e) {
    return "error " + std::to_string(e.number()) + ": " + e.description();
  }
}

class HostGatewayAnswersTest : public ::testing::Test {
 protected:
  // A method object on a new copy of the demo venue behind a host's gateway
  // that answers as `bad` says.
  std::unique_ptr<BusinessLogic> OnHostGateway(Bad bad) {
    const std::string path = dir_.File("venue" + std::to_string(++venues_) + ".db");
    testing::DemoTemplate().CopyTo(path);
    auto logic = std::make_unique<BusinessLogic>();
    logic->SetLocalConnect(Dictionary::New(
        {{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(std::make_shared<BadlyAnsweringGateway>(path, bad)))}}));
    return logic;
  }

  testing::TempDir dir_;
  testing::FixedClock clock_{"2026-12-14 20:00:00"};
  int venues_ = 0;
};

TEST_F(HostGatewayAnswersTest, EveryMethodFailsNamingARowThatIsNothing) {
  for (const MethodCase& method : Methods()) {
    // BakTableItem reads its source through the wrapper's read-only query.
    const std::string operation = method.name == std::string("BakTableItem") ? "QueryRowsReadOnly" : "QueryRows";
    const std::string named = "database: " + operation + " answered row 1 as Nothing, which is no row";
    const std::string expected = method.answers_minus_one ? "answered -1 [" + named + "]"
                                                          : "error " + std::to_string(kErrGateway) + ": " + named;
    EXPECT_EQ(Outcome(*OnHostGateway(Bad::kRowsThatAreNothing), method), expected) << method.name;
  }
}

// A data row made without a list of names has no names: every method answers
// as it does on rows whose list of names is empty.
TEST_F(HostGatewayAnswersTest, ARowMadeWithoutNamesIsReadAsARowOfNoNames) {
  for (const MethodCase& method : Methods()) {
    EXPECT_EQ(Outcome(*OnHostGateway(Bad::kRowsWithoutNames), method),
              Outcome(*OnHostGateway(Bad::kRowsOfNoNames), method))
        << method.name;
  }
}

TEST_F(HostGatewayAnswersTest, AWriteTransactionThatRunsNothingFailsTheMethodsThatWrite) {
  const std::string named = "database: RunWriteTransaction returned without running the work";
  const std::string error = "error " + std::to_string(kErrGateway) + ": " + named;
  for (const MethodCase& method : Methods()) {
    const std::string name = method.name;
    if (name == "ForMatCharge" || name == "ConsumeQuery") {
      EXPECT_EQ(Outcome(*OnHostGateway(Bad::kNoWork), method), error) << name;
    } else if (name == "BakUpCharge") {
      EXPECT_EQ(Outcome(*OnHostGateway(Bad::kNoWork), method), "answered -1 [" + named + "]") << name;
    }
  }
}

TEST_F(HostGatewayAnswersTest, AStatementListThatFailsWithoutAReasonIsNamed) {
  const std::string named = "database: ExecuteSqlList answered 5 without saying why";
  auto in_date = [](const char* key, const char* moment) {
    return Value(Dictionary::New({{"房间编号", Value("B01")}, {key, Value(moment)}}));
  };
  const std::vector<std::pair<MethodCase, std::string>> cases = {
      {{"ForMatCharge", [&] { return std::vector<Value>{in_date("关房时间", "2026-12-14 20:00:00")}; }, false},
       "answered -1 [" + named + "]"},
      // The segment that runs past 17:00 is cut back.
      {{"BakUpCharge", [&] { return std::vector<Value>{in_date("现在时间", "2026-12-14 17:00:00")}; }, true},
       "answered -1 [" + named + "]"},
      {{"ConsumeQuery", [&] { return std::vector<Value>{in_date("现在时间", "2026-12-14 20:00:00")}; }, false},
       "error " + std::to_string(kErrGateway) + ": " + named},
  };
  for (const auto& [method, expected] : cases) {
    EXPECT_EQ(Outcome(*OnHostGateway(Bad::kListsFailSilently), method), expected) << method.name;
  }
}

}  // namespace
}  // namespace rovenna
