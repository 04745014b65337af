// The database gateway: the one road from the component to its database.
// Every value in a statement travels as a bound parameter ("?" in the text).
// A host that keeps its own connection implements DatabaseGateway and passes
// it under "数据库对象" with "连接类型" 2 in LocalConnect; the component then
// sends every statement of the calls of that object through it.
#pragma once

#include <cstdint>
#include <functional>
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
inline constexpr int16_t kAdoBoolean = 11;
// Further number types a host's own gateway may report.
inline constexpr int16_t kAdoSmallInt = 2;
inline constexpr int16_t kAdoSingle = 4;
inline constexpr int16_t kAdoDouble = 5;
inline constexpr int16_t kAdoCurrency = 6;
inline constexpr int16_t kAdoDecimal = 14;
inline constexpr int16_t kAdoTinyInt = 16;
inline constexpr int16_t kAdoUnsignedTinyInt = 17;
inline constexpr int16_t kAdoUnsignedSmallInt = 18;
inline constexpr int16_t kAdoUnsignedInt = 19;
inline constexpr int16_t kAdoBigInt = 20;
inline constexpr int16_t kAdoUnsignedBigInt = 21;
inline constexpr int16_t kAdoVarNumeric = 139;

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

// A new, unopened gateway of the component's embedded default backend
// (SQLite: OpenConnection with an empty server opens the file named by the
// database), for a host that wraps it in a gateway of its own.
GatewayRef CreateDefaultGateway();

}  // namespace rovenna
