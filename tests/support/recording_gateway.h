// A gateway that records what it is asked to do and answers from canned
// results; for tests of binding and of statements sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gateway.h"
#include "platform/sqlite_gateway.h"

namespace rovenna::testing {

class RecordingGateway : public DatabaseGateway {
 public:
  int16_t InitGateway() override {
    calls.push_back("InitGateway");
    return 0;
  }
  void SetGatewayOption(int32_t option) override { calls.push_back("SetGatewayOption " + std::to_string(option)); }
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user, std::string& password,
                         std::string& vardo, std::string& vardo_connection, std::string& ini_file) override {
    opened_with = {server, database, user, password, vardo, vardo_connection, ini_file};
    calls.push_back("OpenConnection");
    open = true;
    return 0;
  }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t) override {
    statements.push_back(statement);
    auto it = values.find(statement.sql);
    if (it != values.end()) value = it->second;
    return open ? 0 : -1;
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string&) override {
    statements.push_back(statement);
    if (!rows) rows = Collection::New();
    if (!names) names = Collection::New();
    if (!types) types = Collection::New();
    if (!spare) spare = Collection::New();
    return open ? 0 : -1;
  }
  int16_t ExecuteSql(const Statement& statement) override {
    statements.push_back(statement);
    return open ? 0 : -1;
  }
  int16_t ExecuteSqlList(std::vector<Statement>& list) override {
    for (const auto& s : list) statements.push_back(s);
    return open ? 0 : -1;
  }
  const SqlDialect& Dialect() const override { return dialect_; }
  std::string TableOf(const std::string&, const std::string& table) override { return dialect_.QuoteIdentifier(table); }
  bool IsOpen() const override { return open; }
  std::string LastError() const override { return ""; }

  std::vector<std::string> calls;
  std::vector<std::string> opened_with;
  std::vector<Statement> statements;
  std::map<std::string, std::string> values;  // canned QueryValue answers by SQL text
  bool open = false;

 private:
  SqliteDialect dialect_;
};

}  // namespace rovenna::testing
