// The row queries the component's procedures share, read once per call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/row_set.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// QueryRows and QueryValue of `gateway`, read once per call: while a call
// scope is open, the answer of a read is remembered under the gateway, the
// statement text and its bound values, and the same read again gets it back
// without a statement sent. The caller gets its own lists (the rows
// themselves cannot be changed), so changing them changes nothing remembered.
// Whatever is remembered is forgotten at every write (ForgetCallReads), at
// every binding and when the outermost scope ends: the reads after a write
// see it, and the next call sees every change. Outside a scope every read
// goes to the gateway. A read whose status is not success fails the call,
// naming the operation, the status and the gateway's reason
// (RequireReadAnswered), and so does a row a gateway answers that is no row
// (Nothing, no object), naming it (RequireRows), here and in every read
// below: what answers is always kGatewayOk.
int16_t QueryRowsOnce(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                      CollectionRef& types, CollectionRef& spare);
int16_t QueryValueOnce(DatabaseGateway& gateway, const Statement& statement, std::string& value);

// The rows the statement returns (QueryRows without its names and types), as
// a list that is empty when there are none. A gateway that is not open fails
// the call (it raises), and so does a read that fails (see QueryRowsOnce).
// Within a call scope the answer is remembered (see QueryRowsOnce).
CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement);

// The rows the statement returns as a row set (see row_set.h): the texts
// and types QueryRows gives, without an object per row or cell. The
// component's own gateways read it directly; a host's gateway is asked
// QueryRows and its answer converted (a read that fails fails the call, as
// in QueryRowsOnce). Within a call scope the answer is remembered, as
// QueryRowsOnce's and QueryRowList's are (one read answers all three).
RowSetRef ReadRowSet(DatabaseGateway& gateway, const Statement& statement);
// Whether the gateway is one of the component's own, which read row sets
// directly (a host's gateway answers QueryRows).
bool ReadsRowSets(DatabaseGateway& gateway);
// The same read as ReadRowSet, sent every time and not remembered; a read
// that fails fails the call, as in ReadRowSet.
RowSetRef ReadRowSetUnremembered(DatabaseGateway& gateway, const Statement& statement);

// The values of `row`, a row of a read of `count` columns, to read by
// position: a row that is no data row fails the call (91, no object), and so
// does one of fewer values, naming the first ordinal it lacks (3265, as
// DataRow::Item does).
const std::vector<Value>& RowValues(const Value& row, size_t count);

// The first row the statement returns, or null when it returns none.
DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement);

// The text of `column` in the first row the statement returns; "" when it
// returns none.
std::string FirstRowText(DatabaseGateway& gateway, const Statement& statement, const std::string& column);

// The comma-separated list of `count` placeholders ("?, ?, ?") for an IN
// list whose values are bound.
std::string Placeholders(size_t count);

// ExecuteSqlList of `gateway` for the component's own writes: what the call's
// reads remembered is forgotten before and after the list, whichever gateway
// runs it.
int16_t ExecuteStatementList(DatabaseGateway& gateway, std::vector<Statement>& statements);

}  // namespace rovenna
