// A host's gateway over one of the component's that reports a dialect of the
// test's choosing and keeps the text of every statement sent through it; a
// host's own dialect that says only what a dialect must; and every dialect a
// gateway may speak, by name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/sql_dialects.h"
#include "rovenna/gateway.h"

namespace rovenna::testing {

// A host's own dialect: the first row and the quoting, as SQLite says them.
class HostDialect : public SqlDialect {
 public:
  std::string SelectFirstRow(const std::string& rest) const override { return "SELECT " + rest + " LIMIT 1"; }
  std::string QuoteIdentifier(const std::string& name) const override { return "\"" + name + "\""; }
};

// A host's own dialect and the dialects of the engines the component reaches
// through ODBC, each with its name.
inline const std::vector<std::pair<const char*, const SqlDialect*>>& EveryDialect() {
  static const HostDialect host;
  static const SqlServerDialect sql_server;
  static const PostgreSqlDialect postgresql;
  static const SqliteOdbcDialect sqlite_driver;
  static const std::vector<std::pair<const char*, const SqlDialect*>> dialects = {
      {"a host's own", &host},
      {"SQL Server", &sql_server},
      {"PostgreSQL", &postgresql},
      {"SQLite's driver", &sqlite_driver}};
  return dialects;
}

class DialectGateway : public GatewayWrapper {
 public:
  DialectGateway(GatewayRef inner, const SqlDialect& dialect) : GatewayWrapper(std::move(inner)), dialect_(dialect) {}

  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option = 0) override {
    texts.push_back(statement.sql);
    return GatewayWrapper::QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator = " ") override {
    texts.push_back(statement.sql);
    return GatewayWrapper::QueryRows(statement, rows, names, types, spare, separator);
  }
  const SqlDialect& Dialect() const override { return dialect_; }

  // Whether a statement sent counts minutes or reads the database's clock,
  // in any engine's words.
  bool SentAMinuteCountOrClock() const {
    for (const std::string& text : texts) {
      for (const char* construct : {"datediff", "getdate", "minutes_between", "strftime", "date_trunc", "now()"}) {
        if (text.find(construct) != std::string::npos) return true;
      }
    }
    return false;
  }

  // The texts sent, one a line.
  std::string Sent() const {
    std::string sent;
    for (const std::string& text : texts) sent += text + "\n";
    return sent;
  }

  std::vector<std::string> texts;

 private:
  const SqlDialect& dialect_;
};

}  // namespace rovenna::testing
