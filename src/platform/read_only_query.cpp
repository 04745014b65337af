#include "platform/read_only_query.h"

#include <string>

#include "platform/backend_support.h"
#include "platform/statement_text.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// The component's own gateway that a host's gateway wraps, through any
// number of wrappers, or null.
ReadOnlyQuerying* WrappedOwnGateway(DatabaseGateway& gateway) {
  DatabaseGateway* at = &gateway;
  while (const auto* wrapper = dynamic_cast<const GatewayWrapper*>(at)) {
    at = wrapper->inner().get();
    if (auto* own = dynamic_cast<ReadOnlyQuerying*>(at)) return own;
  }
  return nullptr;
}

}  // namespace

int16_t QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows,
                          CollectionRef& names, CollectionRef& types, CollectionRef& spare) {
  // What a text check reads must be what runs, to its end.
  if (const std::string refusal = NulTextRefusal(statement); !refusal.empty()) RaiseError(kErrTypeMismatch, refusal);
  if (auto* own = dynamic_cast<ReadOnlyQuerying*>(&gateway)) {
    return own->QueryRowsReadOnly(statement, rows, names, types, spare);
  }
  if (const std::string why = NotOneReadReason(statement.sql, kEveryEngineQuoting); !why.empty()) {
    RaiseError(kErrGateway, "database: " + NotOneReadQuery(why, statement.sql));
  }
  if (ReadOnlyQuerying* wrapped = WrappedOwnGateway(gateway)) {
    int16_t status = kGatewayFailed;
    if (wrapped->RunReadingOnly([&] { status = gateway.QueryRows(statement, rows, names, types, spare); })) {
      return status;
    }
  }
  return gateway.QueryRows(statement, rows, names, types, spare);
}

}  // namespace rovenna
