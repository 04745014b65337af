#include "platform/gateway_answer.h"

#include "platform/database_fault.h"
#include "platform/kind_of_value.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// What a value a gateway answered as a row is, where it is no row, in the
// words every message uses for what a value holds (KindOfValue); "" for a
// row (any object but a gateway).
std::string NoRowKind(const Value& row) {
  if (row.IsObject() && !row.IsGateway()) return "";
  return KindOfValue(row);
}

// Whether a column type a gateway gave reads as a 16-bit number (the strict
// conversion of a text, a number, within range).
bool IsTypeNumber(const Value& type) {
  double number = 0;
  if (type.IsNumber()) {
    number = type.number();
  } else if (type.IsText() && IsNumericText(type.text())) {
    number = StrictNumber(type.text());
  } else {
    return false;
  }
  return number >= kMinInt16 && number <= kMaxInt16;
}

std::string Answered(std::string_view operation, int16_t status) {
  return "database: " + std::string(operation) + " answered " + std::to_string(status);
}

// Which operation answered what, and why as the gateway says.
std::string AnsweredFailure(std::string_view operation, int16_t status, const std::string& error) {
  return Answered(operation, status) + (error.empty() ? " without saying why" : ": " + error);
}

// Why the row at `position` is none, or "".
std::string NoRowReason(std::string_view operation, const Value& row, int position) {
  const std::string kind = NoRowKind(row);
  if (kind.empty()) return "";
  return "database: " + std::string(operation) + " answered row " + std::to_string(position) + " as " + kind +
         ", which is no row";
}

}  // namespace

std::string GatewayFailure(const DatabaseGateway& gateway, std::string_view operation, int16_t status) {
  const std::string error = gateway.LastError();
  if (status == kGatewayFailed && !error.empty()) return error;
  return AnsweredFailure(operation, status, error);
}

void RequireReadAnswered(const DatabaseGateway& gateway, std::string_view operation, int16_t status) {
  if (status == kGatewayOk) return;
  throw DatabaseFault(AnsweredFailure(operation, status, gateway.LastError()));
}

void RequireRows(std::string_view operation, const Collection& rows, int from) {
  for (int i = from + 1; i <= rows.Count(); ++i) {
    if (std::string why = NoRowReason(operation, rows.Item(i), i); !why.empty()) {
      RaiseError(kErrGateway, std::move(why));
    }
  }
}

std::string IncompleteRowsAnswer(std::string_view operation, const CollectionRef& rows, const CollectionRef& names,
                                 const CollectionRef& types) {
  const std::string answered = Answered(operation, kGatewayOk);
  if (!rows) return answered + " and left the rows unset";
  if (!names) return answered + " and left the column names unset";
  if (!types) return answered + " and left the column types unset";
  const int columns = names->Count();
  if (types->Count() != columns) {
    return answered + " with " + std::to_string(columns) + " column names and " + std::to_string(types->Count()) +
           " column types";
  }
  for (int i = 1; i <= columns; ++i) {
    if (!IsTypeNumber(types->Item(i))) return answered + " with the type of column " + std::to_string(i) + " no number";
  }
  for (int i = 1; i <= rows->Count(); ++i) {
    const Value& row = rows->Item(i);
    if (std::string why = NoRowReason(operation, row, i); !why.empty()) return why;
    if (row.Count() < columns) {
      return answered + " with row " + std::to_string(i) + " holding " + std::to_string(row.Count()) + " of its " +
             std::to_string(columns) + " columns";
    }
  }
  return "";
}

}  // namespace rovenna
