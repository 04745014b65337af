/*
 * Composes one INSERT from the calls made in order. BeginStatement fixes the table and clears
 * earlier columns. AddColumnValue collects column and value pairs. BuildStatement joins them into
 * SQL with one "?" per value. begun_ stays set after a build, so building again gives the same
 * statement.
 */
#include "platform/statement_builder.h"

#include "rovenna/error.h"

namespace rovenna {

int16_t SqlStatementBuilder::BeginStatement(const std::string& table, const std::string& object_kind,
                                            const std::string& key_column) {
  if (object_kind != "Table" || table.empty()) RaiseError(kErrInvalidCall);
  // A name opening with '"' or '[' is kept as written; any other is quoted by the dialect.
  bool delimited = table.front() == '"' || table.front() == '[';
  table_ = delimited ? table : dialect_->QuoteIdentifier(table);
  key_column_ = key_column;
  columns_.clear();
  values_.clear();
  begun_ = true;
  return 0;
}

std::string SqlStatementBuilder::AddColumnValue(const std::string& column, const Value& value) {
  if (!begun_) RaiseError(kErrInvalidCall);
  // Exact, case-sensitive match against the key column.
  if (column == key_column_) RaiseError(kErrInvalidCall, "the identity column " + column + " takes no value");
  if (value.IsObject()) RaiseError(kErrTypeMismatch);
  columns_.push_back(column);
  values_.push_back(value);
  return "?";
}

Statement SqlStatementBuilder::BuildStatement(const std::string& kind) {
  if (!begun_ || kind != "Insert") RaiseError(kErrInvalidCall);
  Statement statement;
  // With no columns, the table's defaults fill the row and no parameters are bound.
  if (columns_.empty()) {
    statement.sql = "INSERT INTO " + table_ + " DEFAULT VALUES";
    return statement;
  }
  std::string names;
  std::string marks;
  // Columns a and b give "(a, b) VALUES (?, ?)", each name quoted, with the values bound in the
  // same order.
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i) {
      names += ", ";
      marks += ", ";
    }
    names += dialect_->QuoteIdentifier(columns_[i]);
    marks += "?";
  }
  statement.sql = "INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")";
  statement.params = values_;
  return statement;
}

}  // namespace rovenna
