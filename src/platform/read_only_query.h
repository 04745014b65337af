// Queries that must only read, refused before they run otherwise.
#pragma once

#include <cstdint>
#include <functional>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The component's own gateways: a query that must only read, checked in the
// engine's own way before it runs.
class ReadOnlyQuerying {
 public:
  virtual ~ReadOnlyQuerying() = default;
  // QueryRows of `statement`, refused (the call fails, LastError saying why)
  // before anything runs when it is no read-only query.
  virtual int16_t QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                                    CollectionRef& types, CollectionRef& spare) = 0;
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
};

// QueryRows of a statement that must be a read-only query: the component's
// gateways make sure in their engine's way (see ReadOnlyQuerying); on a
// host's own gateway, whose engine is not known, its text must be one
// read-only query as NotOneReadReason reads it with kEveryEngineQuoting (a
// text that not every engine the component knows reads alike, as one with a
// `…` name or a $…$ text, is refused), and where the host's gateway wraps one
// of the component's own (GatewayWrapper), the statement goes through the
// host's QueryRows while the wrapped gateway holds what reaches it to
// reading in its engine's own way (RunReadingOnly).
// Anything else fails the call before it runs, and so does a text holding
// NUL (a type mismatch naming it), on every gateway.
int16_t QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows,
                          CollectionRef& names, CollectionRef& types, CollectionRef& spare);

}  // namespace rovenna
