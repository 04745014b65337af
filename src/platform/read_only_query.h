// Queries that must only read, refused before they run otherwise.
#pragma once

#include <cstdint>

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
};

// QueryRows of a statement that must be a read-only query: the component's
// gateways make sure in their engine's way (see ReadOnlyQuerying); on a
// host's own gateway it must be one statement that begins SELECT or WITH.
// Anything else fails the call before it runs, and so does a text holding
// NUL (a type mismatch naming it), on every gateway.
int16_t QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows,
                          CollectionRef& names, CollectionRef& types, CollectionRef& spare);

}  // namespace rovenna
