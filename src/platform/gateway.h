// The database gateway: the one road from the component to its database.
// Every value in a statement travels as a bound parameter ("?" in the text).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rovenna/value.h"

namespace rovenna {

struct Statement {
  std::string sql;
  std::vector<Value> params;
};

// The few constructs in which the engines' SQL differs.
class SqlDialect {
 public:
  virtual ~SqlDialect() = default;
  // The database's current moment (getdate()).
  virtual std::string Now() const = 0;
  // Whole minutes from moment `from` to moment `to`, as minute boundaries
  // crossed (datediff(Mi, from, to)); both are SQL expressions.
  virtual std::string MinutesBetween(const std::string& from, const std::string& to) const = 0;
  // A select that keeps only the first row: `rest` is everything after
  // SELECT ("结果 FROM 参数表 WHERE ...").
  virtual std::string SelectFirstRow(const std::string& rest) const = 0;
  // A delimited identifier.
  virtual std::string QuoteIdentifier(const std::string& name) const = 0;
};

// Status of a gateway operation: 0 for success.
inline constexpr int16_t kGatewayOk = 0;
inline constexpr int16_t kGatewayFailed = -1;

// ADO data type numbers that QueryRows reports for the columns.
inline constexpr int16_t kAdoInteger = 3;
inline constexpr int16_t kAdoNumeric = 131;
inline constexpr int16_t kAdoVarChar = 200;
inline constexpr int16_t kAdoDateTime = 135;
inline constexpr int16_t kAdoChar = 129;
inline constexpr int16_t kAdoNVarChar = 202;

class DatabaseGateway {
 public:
  virtual ~DatabaseGateway() = default;

  virtual int16_t InitGateway() = 0;
  virtual void SetGatewayOption(int32_t option) = 0;
  // Server, database, user, password, the "Vardo" and "VardoConnection"
  // values and the settings-file name.
  virtual int16_t OpenConnection(std::string& server, std::string& database, std::string& user,
                                 std::string& password, std::string& vardo,
                                 std::string& vardo_connection, std::string& ini_file) = 0;
  // The first column of the first row, as text, into `value` ("" for a
  // database null). With no row `value` is left as it was.
  virtual int16_t QueryValue(const Statement& statement, std::string& value, int32_t option = 0) = 0;
  // Appends one DataRow per result row to `rows`; `names` and `types` get the
  // column names in select order and their ADO type numbers (also when no row
  // comes back). An unset list comes back as a new list.
  virtual int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                            CollectionRef& types, CollectionRef& spare,
                            const std::string& separator = " ") = 0;
  virtual int16_t ExecuteSql(const Statement& statement) = 0;
  // Runs the statements in list order, all or nothing.
  virtual int16_t ExecuteSqlList(std::vector<Statement>& statements) = 0;

  // The SQL constructs of this gateway's engine.
  virtual const SqlDialect& Dialect() const = 0;
  // The delimited name of table `table` in database `database` (the current
  // database when `database` is empty or names it), checked against the
  // catalogue: a table that does not exist fails the call.
  virtual std::string TableOf(const std::string& database, const std::string& table) = 0;
  // Runs `work` in one write transaction that is taken before `work` reads
  // anything, so that two callers that read rows and then rewrite them
  // serialise: the second reads what the first wrote. Inside a transaction
  // already begun, `work` joins it. A failure to take or commit the
  // transaction fails the call; when `work` fails, everything it wrote is
  // undone and its failure goes on. Statement lists run inside nest.
  virtual void RunWriteTransaction(const std::function<void()>& work) = 0;
  // Marks a gateway that will not be opened, with the reason: each later
  // operation fails the call with it.
  virtual void RefuseConnection(const std::string& reason) = 0;
  // Whether the connection is open.
  virtual bool IsOpen() const = 0;
  // The text of the last failure, for diagnostics (never holds a password).
  virtual std::string LastError() const = 0;
};

// The rows the statement returns (QueryRows without its names and types), as
// a list that is empty when there are none. A gateway that is not open fails
// the call (it raises); a status that only reports failure finds no row.
CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement);

// The first row the statement returns, or null when it returns none.
DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement);

// One public method call on the calling thread. While a scope lives, each
// gateway of the thread reads from one snapshot of its database: the first
// read begins a deferred read transaction that lasts until the scope ends, so
// the call sees one consistent state and pays the lock once. A write (a
// statement that changes data, a statement list, a write transaction) first
// ends the snapshot and runs exactly as outside a scope; the reads after it
// begin a new one, which sees the write. A transaction that someone else
// began is left alone. Scopes nest; the outermost one ends the snapshots.
// Nothing is kept from one call to the next.
class CallScope {
 public:
  CallScope();
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
};

// For gateways: whether a call scope is open on this thread, and an action
// to take when the outermost one ends (actions run in the order given; one
// that throws is not let out of the destructor).
bool InCallScope();
void AtCallScopeEnd(std::function<void()> action);

// Creates the gateways that binding uses. Tests and hosts may register their
// own factory; the default makes SQLite gateways.
using GatewayFactory = std::function<GatewayRef()>;
void SetGatewayFactory(GatewayFactory factory);
void ResetGatewayFactory();
GatewayRef CreateGateway();

}  // namespace rovenna
