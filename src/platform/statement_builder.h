// Composes one INSERT statement from a table and column values; every value
// becomes a bound parameter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/gateway.h"

namespace rovenna {

class SqlStatementBuilder {
 public:
  // Names are delimited by `dialect` (the embedded default's unless given);
  // the dialect must outlive the builder.
  explicit SqlStatementBuilder(const SqlDialect& dialect = EmbeddedDialect()) : dialect_(&dialect) {}

  // Begins a statement for `table`: a plain table name (delimited here) or a
  // reference already delimited by the gateway (TableOf). `object_kind` is
  // "Table"; `key_column` names the identity column, which is never given a
  // value.
  int16_t BeginStatement(const std::string& table, const std::string& object_kind, const std::string& key_column);
  // Adds one column and its value; the value is bound as it is (a text as
  // text, a number as a number). Returns the column's placeholder text.
  std::string AddColumnValue(const std::string& column, const Value& value);
  // The complete statement; `kind` must be "Insert".
  Statement BuildStatement(const std::string& kind);

 private:
  const SqlDialect* dialect_;
  std::string table_;
  std::string key_column_;
  std::vector<std::string> columns_;
  std::vector<Value> values_;
  bool begun_ = false;
};

}  // namespace rovenna
