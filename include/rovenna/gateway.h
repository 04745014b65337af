// The database gateway: the one road from the component to its database.
// Every value in a statement travels as a bound parameter ("?" in the text).
// A host that keeps its own connection implements DatabaseGateway and passes
// it under "数据库对象" with "连接类型" 2 in LocalConnect; the component then
// sends every statement of the calls of that object through it. A host that
// only adds to a gateway (counting, logging, one answer of its own) derives
// from GatewayWrapper and overrides what it changes. A gateway may also
// provide QueryRowsReadOnly, through which a query that must only read (a
// copy's source) is then held to reading by its engine; every other member
// is required.
//
// Reads are remembered within a call. While one method call runs, the answer
// of each QueryRows and QueryValue is kept under the gateway, the statement
// text and its bound values, and the same read again is answered from memory
// without reaching the gateway. What is remembered is forgotten at every write
// the component sends (ExecuteSql, ExecuteSqlList, RunWriteTransaction), at
// every binding and when the call ends, so the component sees its own writes
// and the next call sees every change. A change that the host's gateway makes
// to the data behind the component's back during a call is not seen until the
// call ends. A read whose status reports failure is not remembered: it fails
// the call (see the statuses below).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
  // Neither of these two is asked for any longer: the component reads the
  // clock and counts the minutes between stored moments itself, so no
  // statement it sends reads the database's clock or counts minutes. They
  // stay, with a default, for this release only, so that a host's dialect
  // that overrides them still builds; a host's dialect need not implement
  // them. Each default is the empty text.
  // Was: the database's current moment (getdate()).
  virtual std::string Now() const { return {}; }
  // Was: whole minutes from moment `from` to moment `to`, as minute
  // boundaries crossed (datediff(Mi, from, to)); both SQL expressions.
  virtual std::string MinutesBetween(const std::string& /*from*/, const std::string& /*to*/) const { return {}; }
  // A select that keeps only the first row: `rest` is everything after
  // SELECT ("结果 FROM 参数表 WHERE ...").
  virtual std::string SelectFirstRow(const std::string& rest) const = 0;
  // A delimited identifier.
  virtual std::string QuoteIdentifier(const std::string& name) const = 0;
};

// Status of a gateway operation: 0 for success. A failure answers
// kGatewayFailed, LastError saying why. Where the component looks at a
// status, any but 0 is a failure (QueryRowsReadOnly's kGatewayNotProvided
// apart). A read (QueryValue, QueryRows, QueryRowsReadOnly) that answers a
// failure fails the call, and nothing is read from what it left in its
// lists: the failure names the operation, the status and LastError
// ("database: QueryRows answered 5 without saying why", "database:
// QueryValue answered -1: the link dropped"). A write that fails is reported
// by LastError where it answered kGatewayFailed and said why, and otherwise
// by the operation and the status ("database: ExecuteSqlList answered 5
// without saying why").
inline constexpr int16_t kGatewayOk = 0;
inline constexpr int16_t kGatewayFailed = -1;
// An optional operation that the gateway does not provide (QueryRowsReadOnly).
inline constexpr int16_t kGatewayNotProvided = -2;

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

  // Optional. QueryRows of a query that must only read: a copy's source
  // (BakTableItem), a text the host's caller gave. A gateway that provides
  // it runs `statement` so that its engine itself holds it to reading and
  // to one statement (SQLite's sqlite3_stmt_readonly or PRAGMA query_only
  // around it, a READ ONLY transaction on a server, …), refusing anything
  // else before it changes a row: kGatewayFailed, with LastError saying why,
  // fails the call; kGatewayOk fills the lists as QueryRows does. The text
  // has passed the component's own check first (one SELECT or WITH query,
  // read by the rules of the engine of the component's gateway that a
  // GatewayWrapper wraps, or, behind a gateway that wraps none, by every
  // engine the component knows, a text they read differently being
  // refused), which cannot see what a function the query calls does: the
  // engine's hold is what keeps a function with side effects from writing.
  // The default answers kGatewayNotProvided without running anything, and
  // the component then sends the checked text through QueryRows, held by
  // the check alone.
  virtual int16_t QueryRowsReadOnly(const Statement& /*statement*/, CollectionRef& /*rows*/,
                                    CollectionRef& /*names*/, CollectionRef& /*types*/, CollectionRef& /*spare*/) {
    return kGatewayNotProvided;
  }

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

// A gateway that hands every operation to the gateway it wraps; a host
// derives from it and overrides only what it changes, calling the wrapped
// gateway through `inner()` or GatewayWrapper's own operation.
class GatewayWrapper : public DatabaseGateway {
 public:
  explicit GatewayWrapper(GatewayRef inner) : inner_(std::move(inner)) {}

  int16_t InitGateway() override { return inner_->InitGateway(); }
  void SetGatewayOption(int32_t option) override { inner_->SetGatewayOption(option); }
  int16_t OpenConnection(std::string& server, std::string& database, std::string& user, std::string& password,
                         std::string& vardo, std::string& vardo_connection, std::string& ini_file) override {
    return inner_->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
  }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option = 0) override {
    return inner_->QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator = " ") override {
    return inner_->QueryRows(statement, rows, names, types, spare, separator);
  }
  int16_t ExecuteSql(const Statement& statement) override { return inner_->ExecuteSql(statement); }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override { return inner_->ExecuteSqlList(statements); }
  // Handed on to the wrapped gateway. Where that is the component's own
  // (CreateDefaultGateway), through any number of wrappers, the statement
  // goes through this gateway's QueryRows instead, while the wrapped
  // gateway holds every statement that reaches it to one read-only query in
  // its engine's own way; so a wrapper that overrides QueryRows sees the
  // copy's source too.
  int16_t QueryRowsReadOnly(const Statement& statement, CollectionRef& rows, CollectionRef& names,
                            CollectionRef& types, CollectionRef& spare) override;
  const SqlDialect& Dialect() const override { return inner_->Dialect(); }
  std::string TableOf(const std::string& database, const std::string& table) override {
    return inner_->TableOf(database, table);
  }
  void RunWriteTransaction(const std::function<void()>& work) override { inner_->RunWriteTransaction(work); }
  void RefuseConnection(const std::string& reason) override { inner_->RefuseConnection(reason); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::string LastError() const override { return inner_->LastError(); }

  const GatewayRef& inner() const { return inner_; }

 private:
  GatewayRef inner_;
};

// A new, unopened gateway of the component's embedded default backend
// (SQLite: OpenConnection with an empty server opens the file named by the
// database), for a host that wraps it in a gateway of its own.
GatewayRef CreateDefaultGateway();

}  // namespace rovenna
