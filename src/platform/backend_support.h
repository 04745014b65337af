// What the component's own gateways share.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// How many prepared statements a connection keeps for reuse: past it, the
// kept ones are let go and the cache begins anew.
inline constexpr size_t kStatementCacheLimit = 256;

// "" when the statement's text and every text value of it can be sent,
// else the description of the type mismatch that refuses it: a statement
// text holding NUL, which a driver or engine would cut short there (running
// less than was checked), named by the byte, or a value holding NUL, which
// one engine would cut short and another not match at all, named by its
// position and its (shortened) value.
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
