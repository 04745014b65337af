// What the checkout tests share: a gateway that notes every batch of updates
// it is handed, a stand-in source of discount records, and a fixture that
// binds the calling object to a test database through that gateway.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checkout/get_favour_list.h"
#include "common/connect_data_base.h"
#include "rovenna/business_logic.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"
#include "support/forwarding_gateway.h"
#include "support/test_support.h"

namespace rovenna::testing {

// Passes everything on to another gateway and keeps each ExecuteSqlList
// call's statements.
class BatchNotingGateway : public ForwardingGateway {
 public:
  using ForwardingGateway::ForwardingGateway;

  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    batches.push_back(statements);
    return ForwardingGateway::ExecuteSqlList(statements);
  }

  std::vector<std::vector<Statement>> batches;
};

// Discount records by kind, sub-kind and target, handed out to every
// request for them; every request is noted as "kind/sub-kind/target".
class FakeFavours {
 public:
  // A record: FakeFavours::Record({{"优惠单号", "Y1"}, {"房费代金", 30.0}}).
  static Value Record(std::initializer_list<std::pair<std::string, Value>> fields) {
    return Value(MakeRecord(fields));
  }

  void Add(const std::string& kind, const std::string& sub_kind, const std::string& target, Value record) {
    records_[{kind, sub_kind, target}].push_back(std::move(record));
  }

  FavourSource Source() {
    return [this](const std::string& batch_code, const std::string&, const std::string&, const std::string& kind,
                  const std::string& sub_kind, const std::string& target, CollectionRef& favours, int16_t,
                  int16_t) -> int16_t {
      requests.push_back(kind + "/" + sub_kind + "/" + target);
      batch_codes.push_back(batch_code);
      auto it = records_.find({kind, sub_kind, target});
      if (it != records_.end()) {
        for (const Value& record : it->second) favours->Add(record);
      }
      return 0;
    };
  }

  std::vector<std::string> requests;
  std::vector<std::string> batch_codes;

 private:
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<Value>> records_;
};

// The (优惠结果, 是否使用) pairs the updates of one batch set, in order, with
// the ticket each one names.
struct NotedUse {
  std::string favour_no;
  std::string result;  // the bound 优惠结果 as text ("" when the update sets none)
  std::string used;    // the bound 是否使用 as text
  bool operator==(const NotedUse&) const = default;
};

inline std::vector<NotedUse> NotedUses(const std::vector<Statement>& batch) {
  std::vector<NotedUse> out;
  for (const Statement& statement : batch) {
    if (statement.params.size() == 3) {
      out.push_back({statement.params[2].ToText(), statement.params[0].ToText(), statement.params[1].ToText()});
    } else {
      out.push_back({statement.params[1].ToText(), "", statement.params[0].ToText()});
    }
  }
  return out;
}

// A test database seen through a BatchNotingGateway, the calling object
// bound to it ("连接类型" 2), and a FakeFavours source.
class CheckoutTest : public ::testing::Test {
 protected:
  CheckoutTest() : gateway_(std::make_shared<BatchNotingGateway>(db_.gateway())) {
    self_.SetLocalConnect(Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway_))}}));
  }

  // Sets a parameter of "参数表" (条件类型 '0'); nullopt removes it.
  void SetParameter(const std::string& key, const std::optional<std::string>& value) {
    if (value) {
      db_.SetParameter(key, *value);
    } else {
      db_.Execute("DELETE FROM 参数表 WHERE 参数关键字 = ?", {Value(key)});
    }
  }

  // A result row of a formula: the condition's outcome it answers, its
  // expression and its 是否默认使用.
  struct ResultRow {
    std::string outcome, formula, by_default;
  };
  // A named formula with its condition and result rows.
  void AddFormula(const std::string& code, const std::string& name, const std::string& condition,
                  const std::vector<ResultRow>& rows) {
    db_.Insert("系统公式表", {{"公式编号", code}, {"公式名称", name}});
    db_.Insert("系统公式条件表", {{"公式编号", code}, {"条件表达式", condition}});
    for (const ResultRow& row : rows) {
      db_.Insert("系统公式结果表", {{"公式编号", code}, {"表达式结果", row.outcome}, {"公式", row.formula},
                                    {"是否默认使用", row.by_default}});
    }
  }

  TestDatabase db_;
  std::shared_ptr<BatchNotingGateway> gateway_;
  BusinessLogic self_;
  FakeFavours favours_;
};

}  // namespace rovenna::testing
