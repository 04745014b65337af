// A host's own gateway that holds one of the component's gateways without
// wrapping it (it does not derive from GatewayWrapper), as a host does that
// implements DatabaseGateway over a connection of its own: the component
// knows nothing of the engine behind it, and a statement it sends runs as
// the host runs it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rovenna/gateway.h"

namespace rovenna::testing {

class UnwrappedHostGateway : public DatabaseGateway {
 public:
  explicit UnwrappedHostGateway(GatewayRef held) : held_(std::move(held)) {}

  int16_t InitGateway() override { return held_->InitGateway(); }
  void SetGatewayOption(int32_t option) override { held_->SetGatewayOption(option); }
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user, std::string& password,
                         std::string& vardo, std::string& vardo_connection, std::string& ini_file) override {
    return held_->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    return held_->QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    return held_->QueryRows(statement, rows, names, types, spare, separator);
  }
  int16_t ExecuteSql(const Statement& statement) override { return held_->ExecuteSql(statement); }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override { return held_->ExecuteSqlList(statements); }
  const SqlDialect& Dialect() const override { return held_->Dialect(); }
  std::string TableOf(const std::string& database, const std::string& table) override {
    return held_->TableOf(database, table);
  }
  void RunWriteTransaction(const std::function<void()>& work) override { held_->RunWriteTransaction(work); }
  void RefuseConnection(const std::string& reason) override { held_->RefuseConnection(reason); }
  bool IsOpen() const override { return held_->IsOpen(); }
  std::string LastError() const override { return held_->LastError(); }

 private:
  GatewayRef held_;
};

}  // namespace rovenna::testing
