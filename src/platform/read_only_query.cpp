#include "platform/read_only_query.h"

#include "platform/backend_support.h"
#include "platform/statement_text.h"
#include "rovenna/error.h"

namespace rovenna {

int16_t QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows,
                          CollectionRef& names, CollectionRef& types, CollectionRef& spare) {
  // What a text check reads must be what runs, to its end.
  if (const std::string refusal = NulTextRefusal(statement); !refusal.empty()) RaiseError(kErrTypeMismatch, refusal);
  if (auto* own = dynamic_cast<ReadOnlyQuerying*>(&gateway)) {
    return own->QueryRowsReadOnly(statement, rows, names, types, spare);
  }
  if (!IsOneReadStatement(statement.sql, SqlQuoting{})) {
    RaiseError(kErrGateway, "database: not one read-only query (SELECT or WITH … SELECT): " + statement.sql);
  }
  return gateway.QueryRows(statement, rows, names, types, spare);
}

}  // namespace rovenna
