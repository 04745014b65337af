// A read in the forms the tests of the row queries compare: each row as its
// cell texts, with the column names and ADO types.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/row_set.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna::testing {

using Texts = std::vector<std::vector<std::string>>;

// A read as the tests compare it: each row as its cell texts, and the
// column names and ADO types.
struct Read {
  Texts rows;
  std::vector<std::string> names;
  std::vector<int> types;
  bool operator==(const Read&) const = default;
};

inline void PrintTo(const Read& read, std::ostream* out) {
  for (const auto& row : read.rows) {
    *out << "[";
    for (const auto& cell : row) *out << "\"" << cell << "\" ";
    *out << "] ";
  }
  for (size_t i = 0; i < read.names.size(); ++i) *out << read.names[i] << ":" << read.types[i] << " ";
}

inline Read OfSet(const RowSet& set) {
  Read read;
  for (size_t r = 0; r < set.RowCount(); ++r) {
    read.rows.emplace_back();
    for (size_t c = 0; c < set.ColumnCount(); ++c) read.rows.back().emplace_back(set.Text(r, c));
  }
  read.names = *set.columns().names;
  read.types.assign(set.columns().ado_types.begin(), set.columns().ado_types.end());
  return read;
}

inline Read OfQueryRows(DatabaseGateway& gateway, const Statement& statement) {
  CollectionRef rows, names, types, spare;
  EXPECT_EQ(gateway.QueryRows(statement, rows, names, types, spare), kGatewayOk);
  Read read;
  for (int r = 1; r <= rows->Count(); ++r) {
    const DataRowRef row = rows->Item(r).AsDataRow();
    read.rows.emplace_back();
    for (const Value& cell : row->values()) read.rows.back().push_back(cell.ToText());
  }
  for (int i = 1; i <= names->Count(); ++i) read.names.push_back(names->Item(i).ToText());
  for (int i = 1; i <= types->Count(); ++i) read.types.push_back(static_cast<int>(types->Item(i).number()));
  return read;
}

}  // namespace rovenna::testing
