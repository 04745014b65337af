// A gateway that hands every call to an inner gateway; a test derives from it
// and overrides the few calls it notes or answers itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna::testing {

// Each override passes its arguments through unchanged and returns the inner gateway's answer.
// Reference arguments reach the inner gateway as they are, so whatever it writes into them comes
// back to the caller.
class ForwardingGateway : public DatabaseGateway {
 public:
  // Every call dereferences inner_, so the gateway given here must not be null.
  explicit ForwardingGateway(GatewayRef inner) : inner_(std::move(inner)) {}

  int16_t InitGateway() override { return inner_->InitGateway(); }
  void SetGatewayOption(int32_t option) override { inner_->SetGatewayOption(option); }
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user, std::string& password,
                         std::string& vardo, std::string& vardo_connection, std::string& ini_file) override {
    return inner_->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    return inner_->QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    return inner_->QueryRows(statement, rows, names, types, spare, separator);
  }
  int16_t ExecuteSql(const Statement& statement) override { return inner_->ExecuteSql(statement); }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override { return inner_->ExecuteSqlList(statements); }
  // The reference returned belongs to the inner gateway's dialect and lives only as long as that
  // dialect does.
  const SqlDialect& Dialect() const override { return inner_->Dialect(); }
  std::string TableOf(const std::string& database, const std::string& table) override {
    return inner_->TableOf(database, table);
  }
  // The work function is handed over as it is, so it runs under whatever transaction the inner
  // gateway sets up.
  void RunWriteTransaction(const std::function<void()>& work) override { inner_->RunWriteTransaction(work); }
  void RefuseConnection(const std::string& reason) override { inner_->RefuseConnection(reason); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::string LastError() const override { return inner_->LastError(); }

 private:
  // Private, so a derived class reaches the inner gateway only through these forwarding calls.
  GatewayRef inner_;
};

}  // namespace rovenna::testing
