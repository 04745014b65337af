// What a gateway hands back, checked before the component reads it: a
// host's own gateway may answer a status that is neither success nor the
// failure it documents, fail a read, leave its lists unset or answer rows
// that are none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// What a gateway's write `operation` reported by answering `status` (not
// kGatewayOk): its LastError where it answered kGatewayFailed and said why;
// otherwise which operation answered what, "database: " `operation`
// " answered " `status`, and ": " and its LastError, or " without saying
// why". (A read that fails is named by RequireReadAnswered, below.)
std::string GatewayFailure(const DatabaseGateway& gateway, std::string_view operation, int16_t status);

// A read (`operation`: QueryRows, QueryValue, QueryRowsReadOnly) that
// answered `status` fails the call unless that is kGatewayOk: a failed read
// is an error of the database, which passes every guard (DatabaseFault),
// named by the operation, the status and the gateway's LastError ("database:
// QueryRows answered 5 without saying why", "database: QueryValue answered
// -1: the link dropped"). Nothing is read from what it left in its lists.
void RequireReadAnswered(const DatabaseGateway& gateway, std::string_view operation, int16_t status);

// The rows a gateway's QueryRows (`operation`) appended to `rows` after
// position `from`: a row that is no row (Nothing, no object, a gateway)
// fails the call (kErrGateway) naming its position and what it is. A data
// row, a collection and a dictionary are rows.
void RequireRows(std::string_view operation, const Collection& rows, int from);

// Why what a gateway's `operation` (QueryRows or QueryRowsReadOnly) filled
// as it answered kGatewayOk is not the whole answer that a reader of every
// column needs, or "" when it is: each list set, a type for each column name
// that reads as a 16-bit number, each row a row (see RequireRows) with a
// value for each column.
std::string IncompleteRowsAnswer(std::string_view operation, const CollectionRef& rows, const CollectionRef& names,
                                 const CollectionRef& types);

}  // namespace rovenna
