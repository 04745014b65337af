// A gateway that records how it is set up and opened and answers every
// statement with its open state alone; for tests of binding.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/gateway.h"

namespace rovenna::testing {

// Every statement method answers through Status(), so a test can check that a call made before
// OpenConnection fails with kGatewayFailed and that the same call succeeds once the gateway is
// open.
class RecordingGateway : public DatabaseGateway {
 public:
  int16_t InitGateway() override {
    calls.push_back("InitGateway");
    return 0;
  }
  void SetGatewayOption(int32_t option) override { calls.push_back("SetGatewayOption " + std::to_string(option)); }
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user, std::string& password,
                         std::string& vardo, std::string& vardo_connection, std::string& ini_file) override {
    // The seven arguments are kept in parameter order, so a test can compare them as one vector.
    opened_with = {server, database, user, password, vardo, vardo_connection, ini_file};
    calls.push_back("OpenConnection");
    open = true;
    return 0;
  }
  int16_t QueryValue(const Statement&, std::string&, int32_t) override { return Status(); }
  int16_t QueryRows(const Statement&, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string&) override {
    // Only null refs are replaced with new empty collections, so the caller can call Count() on
    // each; refs that are already set are passed back untouched.
    if (!rows) rows = Collection::New();
    if (!names) names = Collection::New();
    if (!types) types = Collection::New();
    if (!spare) spare = Collection::New();
    return Status();
  }
  int16_t ExecuteSql(const Statement&) override { return Status(); }
  int16_t ExecuteSqlList(std::vector<Statement>&) override { return Status(); }
  const SqlDialect& Dialect() const override { return dialect_; }
  // The first argument is ignored; the table name is only quoted by the SQLite dialect.
  std::string TableOf(const std::string&, const std::string& table) override { return dialect_.QuoteIdentifier(table); }
  // The call is recorded before `work` runs and nothing wraps it, so the calls that `work` makes
  // appear after it in `calls`.
  void RunWriteTransaction(const std::function<void()>& work) override {
    calls.push_back("RunWriteTransaction");
    work();
  }
  void RefuseConnection(const std::string&) override { calls.push_back("RefuseConnection"); }
  bool IsOpen() const override { return open; }
  std::string LastError() const override { return ""; }

  std::vector<std::string> calls;
  std::vector<std::string> opened_with;
  bool open = false;

 private:
  int16_t Status() const { return open ? kGatewayOk : kGatewayFailed; }

  SqliteDialect dialect_;
};

}  // namespace rovenna::testing
