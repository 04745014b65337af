#include "platform/read_only_query.h"

#include <string>
#include <string_view>

#include "platform/backend_support.h"
#include "platform/gateway_answer.h"
#include "platform/statement_text.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// The component's own gateway that `wrapper` wraps, through any number of
// wrappers, or null.
ReadOnlyQuerying* WrappedOwnGateway(const GatewayWrapper& wrapper) {
  const GatewayWrapper* at = &wrapper;
  while (at) {
    DatabaseGateway* inner = at->inner().get();
    if (auto* own = dynamic_cast<ReadOnlyQuerying*>(inner)) return own;
    at = dynamic_cast<const GatewayWrapper*>(inner);
  }
  return nullptr;
}

// How the engine that a host's gateway sends its statements to reads them:
// the engine of the component's own gateway it wraps, or, where that is not
// known, every engine the component knows (a text they read differently is
// refused).
SqlQuoting QuotingBehind(DatabaseGateway& gateway) {
  if (const auto* wrapper = dynamic_cast<const GatewayWrapper*>(&gateway)) {
    if (const ReadOnlyQuerying* own = WrappedOwnGateway(*wrapper)) return own->TextQuoting();
  }
  return kEveryEngineQuoting;
}

}  // namespace

int16_t GatewayWrapper::QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                          CollectionRef& types, CollectionRef& spare) {
  if (ReadOnlyQuerying* own = WrappedOwnGateway(*this)) {
    int16_t status = kGatewayFailed;
    if (own->RunReadingOnly([&] { status = QueryRows(statement, rows, names, types, spare); })) return status;
  }
  return inner_->QueryRowsReadOnly(statement, rows, names, types, spare);
}

void QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                       CollectionRef& types, CollectionRef& spare) {
  // What a text check reads must be what runs, to its end.
  if (const std::string refusal = NulTextRefusal(statement); !refusal.empty()) RaiseError(kErrTypeMismatch, refusal);
  std::string_view operation = "QueryRowsReadOnly";
  int16_t status = kGatewayFailed;
  if (dynamic_cast<ReadOnlyQuerying*>(&gateway)) {
    status = gateway.QueryRowsReadOnly(statement, rows, names, types, spare);
  } else {
    // Kept where the host's gateway holds the query itself too: what the
    // check refuses is no one read-only query as the engine reads it, and a
    // host's hold may stop short of what the check sees (a second
    // statement, a tokenizer set).
    if (const std::string why = NotOneReadReason(statement.sql, QuotingBehind(gateway)); !why.empty()) {
      RaiseError(kErrGateway, "database: " + NotOneReadQuery(why, statement.sql));
    }
    status = gateway.QueryRowsReadOnly(statement, rows, names, types, spare);
    if (status == kGatewayNotProvided) {
      operation = "QueryRows";
      status = gateway.QueryRows(statement, rows, names, types, spare);
    }
  }
  RequireReadAnswered(gateway, operation, status);
  if (std::string why = IncompleteRowsAnswer(operation, rows, names, types); !why.empty()) {
    RaiseError(kErrGateway, std::move(why));
  }
}

}  // namespace rovenna
