// Queries that must only read, refused before they run otherwise.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/statement_text.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The component's own gateways. Their QueryRowsReadOnly (DatabaseGateway's)
// checks a query that must only read in the engine's own way before it
// runs, and refuses it (the call fails, LastError saying why) before
// anything runs when it is no read-only query.
class ReadOnlyQuerying {
 public:
  virtual ~ReadOnlyQuerying() = default;
  // Runs `work` while this gateway holds each statement that reaches it to
  // one read-only query, refusing (the call fails) any other before it runs,
  // and refuses a statement list or a write transaction meanwhile: a host's
  // gateway that wraps this one (GatewayWrapper) sends a copy's source so,
  // through its own QueryRows. False, without running `work`, where this
  // gateway cannot.
  virtual bool RunReadingOnly(const std::function<void()>& work) {
    static_cast<void>(work);
    return false;
  }
  // How this gateway's engine reads a statement's text.
  virtual SqlQuoting TextQuoting() const = 0;
};

// QueryRows of a statement that must be a read-only query. The component's
// gateways make sure in their engine's way (see ReadOnlyQuerying). On a
// host's own gateway its text must first be one read-only query as
// NotOneReadReason reads it: by the rules of the component's gateway it wraps
// (GatewayWrapper), or, where the engine is not known, by every engine's
// rules (kEveryEngineQuoting: a text that not every engine the component
// knows reads alike, as one with a `…` name or a $…$ text, is refused). Then
// the host's gateway runs it through its QueryRowsReadOnly, which holds it to
// reading in its engine's way, where it provides one (GatewayWrapper's, over
// one of the component's own gateways, sends it through the host's QueryRows
// while the wrapped gateway holds what reaches it to reading), and otherwise
// through its QueryRows, held by the text check alone.
// Anything else fails the call before it runs, and so does a text holding
// NUL (a type mismatch naming it), on every gateway. A status other than
// kGatewayOk fails the call (kErrGateway) naming the operation, what it
// answered and the gateway's reason (RequireReadAnswered); so does an
// answer of kGatewayOk without the rows, names and types a copy reads
// (IncompleteRowsAnswer).
void QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                       CollectionRef& types, CollectionRef& spare);

}  // namespace rovenna
