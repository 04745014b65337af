// A host that keeps its own database connection: it opens the demo venue's
// database through a gateway of its own, passes that gateway to the component
// with connection type 2, creates the component by its ProgID and settles the
// demo bill at 20:00 on 2026-12-14, printing the checkout figures.
//
// Usage: settle_demo DATABASE
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "rovenna/host.h"
#include "rovenna/value.h"

namespace {

// The host's gateway: it wraps the component's embedded backend, sends every
// statement on to it and counts them. GatewayWrapper forwards the rest.
// A query that must only read (a copy's source) goes to the embedded
// backend's own read-only query, whose engine refuses anything but one
// read-only statement before it runs.
class CountingGateway : public rovenna::GatewayWrapper {
 public:
  CountingGateway() : GatewayWrapper(rovenna::CreateDefaultGateway()) {}

  int16_t QueryValue(const rovenna::Statement& statement, std::string& value, int32_t option) override {
    ++statements_;
    return GatewayWrapper::QueryValue(statement, value, option);
  }
  int16_t QueryRows(const rovenna::Statement& statement, rovenna::CollectionRef& rows, rovenna::CollectionRef& names,
                    rovenna::CollectionRef& types, rovenna::CollectionRef& spare,
                    const std::string& separator) override {
    ++statements_;
    return GatewayWrapper::QueryRows(statement, rows, names, types, spare, separator);
  }
  int16_t QueryRowsReadOnly(const rovenna::Statement& statement, rovenna::CollectionRef& rows,
                            rovenna::CollectionRef& names, rovenna::CollectionRef& types,
                            rovenna::CollectionRef& spare) override {
    ++statements_;
    return inner()->QueryRowsReadOnly(statement, rows, names, types, spare);
  }
  int16_t ExecuteSql(const rovenna::Statement& statement) override {
    ++statements_;
    return GatewayWrapper::ExecuteSql(statement);
  }
  int16_t ExecuteSqlList(std::vector<rovenna::Statement>& statements) override {
    statements_ += static_cast<int64_t>(statements.size());
    return GatewayWrapper::ExecuteSqlList(statements);
  }

  int64_t statements() const { return statements_; }

 private:
  int64_t statements_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: settle_demo DATABASE\n";
    return 2;
  }
  const std::string now = "2026-12-14 20:00:00";
  rovenna::SetFixedClock(now);
  try {
    auto gateway = std::make_shared<CountingGateway>();
    std::string server, database = argv[1], user, password, vardo, vardo_connection, ini_file;
    gateway->InitGateway();
    gateway->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
    if (!gateway->IsOpen()) {
      std::cerr << "settle_demo: cannot open " << argv[1] << ": " << gateway->LastError() << "\n";
      return 1;
    }

    const std::shared_ptr<rovenna::BusinessLogic> logic = rovenna::CreateObject("Rovenna.BusinessLogic");
    logic->SetLocalConnect(rovenna::Dictionary::New(
        {{"连接类型", rovenna::Value("2")}, {"数据库对象", rovenna::Value(rovenna::GatewayRef(gateway))}}));

    rovenna::DictionaryRef figures = rovenna::Dictionary::New();
    const int16_t status = logic->RoomReckoning(
        "P20261214001", "M20261214001", "B01",
        rovenna::Dictionary::New({{"是否会员消费", rovenna::Value("0")},
                                  {"现在时间", rovenna::Value(now)},
                                  {"预置时间", rovenna::Value(now)}}),
        figures);
    for (const auto& [name, value] : figures->entries()) std::cout << name << "\t" << value.ToText() << "\n";
    std::cout << "statements through the host's gateway: " << gateway->statements() << "\n";
    if (status != 0 || gateway->statements() == 0) {
      std::cerr << "settle_demo: RoomReckoning returned " << status << "\n";
      return 1;
    }
  } catch (const rovenna::CallError& error) {
    std::cerr << "settle_demo: error " << error.number() << ": " << error.description() << "\n";
    return 1;
  }
  return 0;
}
