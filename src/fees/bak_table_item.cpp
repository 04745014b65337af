#include "fees/bak_table_item.h"

#include <vector>

#include "common/thread_state.h"
#include "platform/gateway_answer.h"
#include "platform/moment.h"
#include "platform/read_only_query.h"
#include "platform/statement_builder.h"
#include "platform/text_rules.h"
#include "rovenna/gateway.h"

namespace rovenna {
namespace {

struct SourceColumn {
  int position;  // 1-based, in the source row
  std::string name;
  int16_t type;
};

// A bit as the number it stores: 1 for "True" (a host's own gateway may
// write a boolean so) or any number but 0, otherwise (a null too) 0.
double BitNumber(const Value& value) {
  if (value.kind() == ValueKind::kBool) return value.ToBool() ? 1 : 0;
  const std::string text = Trim(value.ToText());
  return SameTextIgnoringCase(text, "True") || LeadingNumber(text) != 0 ? 1 : 0;
}

// The value a source column hands to the target, or nothing for a column
// whose type is not copied. A number column of any width or kind is written
// as a number (the leading number of its text, to 15 digits), a bit as 1 or 0,
// so the target gets the number itself whatever engine is behind it.
bool CopiedValue(const SourceColumn& column, const Value& value, Value& out) {
  switch (column.type) {
    case kAdoSmallInt:
    case kAdoInteger:
    case kAdoSingle:
    case kAdoDouble:
    case kAdoCurrency:
    case kAdoDecimal:
    case kAdoTinyInt:
    case kAdoUnsignedTinyInt:
    case kAdoUnsignedSmallInt:
    case kAdoUnsignedInt:
    case kAdoBigInt:
    case kAdoUnsignedBigInt:
    case kAdoNumeric:
    case kAdoVarNumeric: out = Value(Round15(LeadingNumber(value.ToText()))); return true;
    case kAdoBoolean: out = Value(BitNumber(value)); return true;
    case kAdoVarChar:
    case kAdoChar: out = Value(value.ToText()); return true;
    case kAdoDateTime: out = Value(MomentText(value.ToText())); return true;
    default: return false;
  }
}

int16_t CopyRows(const std::string& data_fountain, const std::string& database, const std::string& cause_table) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  CollectionRef rows, names, types, spare;
  // The source only reads: anything else is refused before it runs. A
  // failed read, or one without its rows, names and types, fails the call.
  QueryReadOnlyRows(gateway, Statement{data_fountain, {}}, rows, names, types, spare);

  std::vector<SourceColumn> columns;
  bool identity_taken = false;
  for (int i = 1; i <= names->Count(); ++i) {
    SourceColumn column{i, names->Item(i).ToText(), types->Item(i).ToInt16()};
    if (!identity_taken && column.name == "序号" && column.type == kAdoInteger) {
      identity_taken = true;
      continue;
    }
    columns.push_back(column);
  }
  if (columns.empty()) return NoteFailure("the source query gives no column to copy");

  // The target must be an existing table that has every copied column.
  const std::string target = gateway.TableOf(database, cause_table);
  std::string column_list;
  for (const SourceColumn& column : columns) {
    if (!column_list.empty()) column_list += ", ";
    column_list += gateway.Dialect().QuoteIdentifier(column.name);
  }
  const Statement check{"SELECT " + column_list + " FROM " + target + " WHERE 1 = 0", {}};
  CollectionRef check_rows, check_names, check_types, check_spare;
  RequireReadAnswered(gateway, "QueryRows",
                      gateway.QueryRows(check, check_rows, check_names, check_types, check_spare));

  std::vector<Statement> statements;
  for (int r = 1; r <= rows->Count(); ++r) {
    const Value& row = rows->Item(r);
    // The identity column is already out of the list; a later column of the
    // same name is copied like any other, so no key column is named here.
    SqlStatementBuilder builder;
    builder.BeginStatement(target, "Table", "");
    for (const SourceColumn& column : columns) {
      Value value;
      if (CopiedValue(column, row.Item(column.position), value)) builder.AddColumnValue(column.name, value);
    }
    statements.push_back(builder.BuildStatement("Insert"));
  }
  const int16_t status = gateway.ExecuteSqlList(statements);
  return status == kGatewayOk ? 0 : NoteFailure(GatewayFailure(gateway, "ExecuteSqlList", status));
}

}  // namespace

int16_t BakTableItem(const std::string& data_fountain, const std::string& now_date_base,
                     const std::string& cause_table, const std::string& cause_date_base) {
  ClearFailure();
  try {
    const std::string& database = cause_date_base.empty() ? now_date_base : cause_date_base;
    return CopyRows(data_fountain, database, cause_table);
  } catch (...) {
    return NoteCurrentFailure();
  }
}

}  // namespace rovenna
