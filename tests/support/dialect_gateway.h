// A host's gateway over one of the component's that reports a dialect of the
// test's choosing and keeps the text of every statement sent through it; and
// a host's own dialect that says only what a dialect must.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rovenna/gateway.h"

namespace rovenna::testing {

// A host's own dialect: the first row and the quoting, as SQLite says them.
class HostDialect : public SqlDialect {
 public:
  std::string SelectFirstRow(const std::string& rest) const override { return "SELECT " + rest + " LIMIT 1"; }
  std::string QuoteIdentifier(const std::string& name) const override { return "\"" + name + "\""; }
};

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

  std::vector<std::string> texts;

 private:
  const SqlDialect& dialect_;
};

}  // namespace rovenna::testing
