// A host's own gateway that answers badly: rows that are none, rows made
// without names, a write transaction that runs nothing, a statement list that
// fails without saying why. Every method fails, or answers -1, naming which
// operation answered what, and none reads past what it was given.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sqlite_gateway.h"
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
  kShortRows,           // the rows of one read hold their first values only
  kNoWork,              // RunWriteTransaction returns without running the work
  kListsFailSilently,   // ExecuteSqlList answers 5, LastError says nothing
};

// The embedded backend under a host's gateway that answers as `bad` says:
// with kShortRows, the rows of the read whose text holds `read` keep their
// first `kept` values and every name.
class BadlyAnsweringGateway : public GatewayWrapper {
 public:
  BadlyAnsweringGateway(const std::string& path, Bad bad, std::string read = {}, size_t kept = 0)
      : GatewayWrapper(CreateDefaultGateway()), bad_(bad), read_(std::move(read)), kept_(kept) {
    std::string server, database = path, user, password, vardo, vardo_connection, ini_file;
    inner()->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  }

  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    const int16_t status = GatewayWrapper::QueryRows(statement, rows, names, types, spare, separator);
    if (bad_ == Bad::kNoWork || bad_ == Bad::kListsFailSilently) return status;
    if (bad_ == Bad::kShortRows && statement.sql.find(read_) == std::string::npos) return status;
    CollectionRef answered = Collection::New();
    for (int i = 1; i <= rows->Count(); ++i) answered->Add(Answered(rows->Item(i)));
    rows = answered;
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
    const DataRowRef data_row = row.AsDataRow();
    const std::vector<Value>& values = data_row->values();
    if (bad_ == Bad::kRowsWithoutNames) return Value(std::make_shared<DataRow>(nullptr, values));
    if (bad_ == Bad::kRowsOfNoNames) {
      return Value(std::make_shared<DataRow>(std::make_shared<const std::vector<std::string>>(), values));
    }
    return Value(std::make_shared<DataRow>(std::make_shared<const std::vector<std::string>>(data_row->names()),
                                           std::vector<Value>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(kept_))));
  }

  Bad bad_;
  std::string read_;
  size_t kept_;
};

using testing::MethodOutcome;

class HostGatewayAnswersTest : public ::testing::Test {
 protected:
  // A method object on a new copy of the demo venue behind a host's gateway
  // that answers as `bad` says.
  std::unique_ptr<BusinessLogic> OnHostGateway(Bad bad, const std::string& read = {}, size_t kept = 0) {
    const std::string path = dir_.File("venue" + std::to_string(++venues_) + ".db");
    testing::DemoTemplate().CopyTo(path);
    // Two function lists of one preview each.
    SqliteGateway file;
    EXPECT_EQ(file.OpenFile(path, false), 0);
    EXPECT_EQ(file.ExecuteScript("INSERT INTO 功能函数调用表 (功能名称, 函数名称, 是否有效, 运算顺序) "
                                 "VALUES ('截断预览', 'FG0003S', '1', 1), ('续房房间', 'FH1008S', '1', 1);"),
              0);
    const auto gateway = std::make_shared<BadlyAnsweringGateway>(path, bad, read, kept);
    auto logic = std::make_unique<BusinessLogic>();
    logic->SetLocalConnect(Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway))}}));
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
    const std::string named = "database: " + operation + " answered row 1 as no object, which is no row";
    const std::string expected = method.answers_minus_one ? "answered -1 [" + named + "]"
                                                          : "error " + std::to_string(kErrGateway) + ": " + named;
    EXPECT_EQ(MethodOutcome(*OnHostGateway(Bad::kRowsThatAreNothing), method), expected) << method.name;
  }
}

// A data row made without a list of names has no names: every method answers
// as it does on rows whose list of names is empty.
TEST_F(HostGatewayAnswersTest, ARowMadeWithoutNamesIsReadAsARowOfNoNames) {
  for (const MethodCase& method : Methods()) {
    EXPECT_EQ(MethodOutcome(*OnHostGateway(Bad::kRowsWithoutNames), method),
              MethodOutcome(*OnHostGateway(Bad::kRowsOfNoNames), method))
        << method.name;
  }
}

// Rows short of the columns a reader takes by position: the reader fails
// naming the first ordinal a row lacks, where it read past the row before.
TEST_F(HostGatewayAnswersTest, ARowShortOfTheColumnsReadByPositionIsNamedByTheOrdinalItLacks) {
  auto list = [](const char* name) {
    return Dictionary::New({{"功能名称", Value(name)},
                            {"批次号", Value("P20261214001")},
                            {"买单号", Value("M20261214001")},
                            {"房间编号", Value("B01")},
                            {"现在时间", Value("2026-12-14 20:00:00")}});
  };
  struct Case {
    const char* name;
    std::string read;  // the read whose rows are short
    size_t kept;
    std::function<std::string(BusinessLogic&)> call;
    std::string outcome;
  };
  const std::string ordinal = "Item cannot be found in the collection corresponding to the requested ordinal: ";
  const std::vector<Case> cases = {
      {"the small bill's segments, 3 of 5 values", "是否补时 FROM 消费计费明细表", 3,
       [](BusinessLogic& logic) {
         return MethodOutcome(logic, {"SmallBillNew",
                                [] {
                                  return std::vector<Value>{
                                      Value(Dictionary::New({{"批次号", Value("P20261214001")}})),
                                      Value(Dictionary::New())};
                                },
                                true});
       },
       "error 3265: " + ordinal + "4"},
      // The entry's provider guards the entry only: the entry is left out.
      {"a cut preview's charge segments, 9 of 21 values", "FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号", 9,
       [&](BusinessLogic& logic) {
         DictionaryRef condition = list("截断预览");
         std::string xml;
         int16_t reckoning_type = 0;
         const int16_t result = logic.ChamberLain("P20261214001", "B01", xml, condition, reckoning_type);
         return std::to_string(result) + (condition->Exists("消费计费明细表") ? " with" : " without") + " the entry";
       },
       "0 without the entry"},
      {"a continued room's movements, 3 of 6 values", "计费单号, 开始时间, 结束时间 FROM 消费计费明细表 WHERE 批次号 = ?", 3,
       [&](BusinessLogic& logic) {
         return MethodOutcome(logic, {"ChamberLain",
                                [&] {
                                  return std::vector<Value>{Value("P20261214001"), Value("B01"), Value(""),
                                                            Value(list("续房房间"))};
                                },
                                false});
       },
       "error 3265: " + ordinal + "4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(*OnHostGateway(Bad::kShortRows, c.read, c.kept)), c.outcome) << c.name;
}

TEST_F(HostGatewayAnswersTest, AWriteTransactionThatRunsNothingFailsTheMethodsThatWrite) {
  const std::string named = "database: RunWriteTransaction returned without running the work";
  const std::string error = "error " + std::to_string(kErrGateway) + ": " + named;
  for (const MethodCase& method : Methods()) {
    const std::string name = method.name;
    if (name == "ForMatCharge" || name == "ConsumeQuery") {
      EXPECT_EQ(MethodOutcome(*OnHostGateway(Bad::kNoWork), method), error) << name;
    } else if (name == "BakUpCharge") {
      EXPECT_EQ(MethodOutcome(*OnHostGateway(Bad::kNoWork), method), "answered -1 [" + named + "]") << name;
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
    EXPECT_EQ(MethodOutcome(*OnHostGateway(Bad::kListsFailSilently), method), expected) << method.name;
  }
}

}  // namespace
}  // namespace rovenna
