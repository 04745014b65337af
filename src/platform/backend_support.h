// What the component's own gateways share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// "" when every text value of the statement can be bound, else the
// description of the type mismatch that refuses it: a text holding NUL,
// which one engine would cut short and another not match at all, named by
// its position and its (shortened) value.
std::string NulTextRefusal(const Statement& statement);

// The collections QueryRows fills, made where the caller passed none.
void EnsureRowCollections(CollectionRef& rows, CollectionRef& names, CollectionRef& types, CollectionRef& spare);

// Runs the statements of a list in order with `run`, which returns false
// (having set the gateway's error) when one fails. Stops at the first that
// fails or raises; a raised error's description goes to `error`, except a
// DatabaseFault, which goes on (the gateway undoes the list first). True
// when every statement ran.
bool RunStatementList(const std::vector<Statement>& statements, const std::function<bool(const Statement&)>& run,
                      std::string& error);

}  // namespace rovenna
