// What the component adds to the gateway interface of include/rovenna/gateway.h:
// the row queries its procedures share and the factory that binding uses.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/named_error.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The rows the statement returns (QueryRows without its names and types), as
// a list that is empty when there are none. A gateway that is not open fails
// the call (it raises); a status that only reports failure finds no row.
// Within a call scope the answer is remembered (see QueryRowsOnce).
CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement);

// The comma-separated list of `count` placeholders ("?, ?, ?") for an IN
// list whose values are bound.
std::string Placeholders(size_t count);

// The first row the statement returns, or null when it returns none.
DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement);

// QueryRows and QueryValue of `gateway`, read once per call: while a call
// scope is open, the answer of a read is remembered under the gateway, the
// statement text and its bound values, and the same read again gets it back
// without a statement sent. The caller gets its own lists (the rows
// themselves cannot be changed), so changing them changes nothing remembered.
// Whatever is remembered is forgotten at every write (ForgetCallReads), at
// every binding and when the outermost scope ends: the reads after a write
// see it, and the next call sees every change. Outside a scope, a failed
// status and a statement that reads the clock go straight to the gateway.
int16_t QueryRowsOnce(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                      CollectionRef& types, CollectionRef& spare);
int16_t QueryValueOnce(DatabaseGateway& gateway, const Statement& statement, std::string& value);

// Forgets every read remembered on this thread. Gateways call it before and
// after each statement that changes data, statement list and write
// transaction, and when they open or close; the component's own writes call
// it too (so that a host's gateway is covered alike).
void ForgetCallReads();

// A result that a procedure works out from the call's reads and its
// arguments alone, remembered and forgotten with the reads (see
// QueryRowsOnce): within one call, `work` runs once per `key` (which names
// the procedure and every input). A failure is not remembered.
template <typename T, typename Work>
T WorkedOutOnce(const std::string& key, Work work);

// ExecuteSqlList of `gateway` for the component's own writes: what the call's
// reads remembered is forgotten before and after the list, whichever gateway
// runs it.
int16_t ExecuteStatementList(DatabaseGateway& gateway, std::vector<Statement>& statements);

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

// For gateways: the call scope's read snapshot on one connection (see
// CallScope). Join begins it at the first read of a call; the gateway ends
// its transaction itself, calling Release, before a write and when it lets
// the connection go; what is still open when the outermost scope ends is
// ended there by the action Join was given (unless this object is gone).
class CallSnapshot {
 public:
  // Outside a call scope, or with a snapshot open, does nothing. Otherwise
  // runs `begin`, which begins the read transaction when the connection is
  // in none and says whether it did; only then is the snapshot open and
  // `end` kept for the end of the scope.
  void Join(const std::function<bool()>& begin, std::function<void()> end);
  // Marks the snapshot ended; true when one was open (the gateway then ends
  // its transaction).
  bool Release();

 private:
  std::shared_ptr<int> token_;
};

// Whether a statement's text says that it only reads: a select, or one that
// begins with a WITH clause. Statements that change the connection rather
// than the data (transaction control, settings) do not count.
bool StartsAsRead(std::string_view sql);

// How an engine delimits texts, names and comments, for reading a
// statement's text without running it. Every engine knows '…' texts, "…"
// names, -- and /* */ comments.
struct SqlQuoting {
  bool bracket_names = true;    // [name] (SQL Server, SQLite)
  bool backtick_names = false;  // `name` (SQLite)
  bool escape_texts = false;    // E'…' with backslash escapes (PostgreSQL)
  bool dollar_texts = false;    // $tag$…$tag$ (PostgreSQL)
};

// Whether the text holds one statement: no ";" outside texts, names and
// comments except those that end it. A comment does not nest (where an
// engine nests them, what it reads as comment is read as statement, so a
// ";" in it counts).
bool HoldsOneStatement(std::string_view sql, const SqlQuoting& quoting);

// Whether the text is one statement that begins SELECT or WITH: as far as
// the text alone can tell, a read-only query.
bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting);

// An error of the database itself rather than of the statement: damaged,
// disk I/O failed, full, locked by another program past the wait, the file
// gone after it was opened, the connection lost, or never opened. The
// component's gateways raise it (with kErrGateway); as every DataFault, it
// passes the guards, so that the call fails rather than answer from a
// database it could not read (the gateway's LastError names the cause).
class DatabaseFault : public DataFault {
 public:
  explicit DatabaseFault(std::string description);
};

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
// Anything else fails the call before it runs.
int16_t QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows,
                          CollectionRef& names, CollectionRef& types, CollectionRef& spare);

// For gateways: "" when every text value of the statement can be bound, else
// the description of the type mismatch that refuses it: a text holding NUL,
// which one engine would cut short and another not match at all, named by
// its position and its (shortened) value.
std::string NulTextRefusal(const Statement& statement);

// For gateways: the idle connections of one thread between two of its
// gateways, under a key (what they were opened on), the most recently used
// last. A call opens its gateway anew; the connection under it need not be.
// At most four are kept: the oldest is closed with `Close` when a fifth
// comes, and all of them when the thread ends, after which OfThread() gives
// null and connections are closed rather than kept.
template <typename Connection, void (*Close)(Connection&)>
class ThreadIdleConnections {
 public:
  static constexpr size_t kLimit = 4;

  static ThreadIdleConnections* OfThread() {
    if (gone_) return nullptr;
    thread_local ThreadIdleConnections idle;
    return &idle;
  }

  ~ThreadIdleConnections() {
    gone_ = true;
    for (auto& [key, connection] : idle_) Close(connection);
  }

  // Takes out the most recently kept connection under `key`, if any.
  std::optional<Connection> Take(const std::string& key) {
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
      if (it->first != key) continue;
      std::optional<Connection> found(std::move(it->second));
      idle_.erase(std::next(it).base());
      return found;
    }
    return std::nullopt;
  }

  void Give(std::string key, Connection connection) {
    if (idle_.size() >= kLimit) {
      Close(idle_.front().second);
      idle_.erase(idle_.begin());
    }
    idle_.emplace_back(std::move(key), std::move(connection));
  }

 private:
  ThreadIdleConnections() = default;

  static inline thread_local bool gone_ = false;
  std::vector<std::pair<std::string, Connection>> idle_;
};

// For gateways: the collections QueryRows fills, made where the caller
// passed none.
void EnsureRowCollections(CollectionRef& rows, CollectionRef& names, CollectionRef& types, CollectionRef& spare);

// For gateways: runs the statements of a list in order with `run`, which
// returns false (having set the gateway's error) when one fails. Stops at the
// first that fails or raises; a raised error's description goes to `error`,
// except a DatabaseFault, which goes on (the gateway undoes the list first).
// True when every statement ran.
bool RunStatementList(const std::vector<Statement>& statements, const std::function<bool(const Statement&)>& run,
                      std::string& error);

// For WorkedOutOnce: the result kept under `key` in this call (null when none
// is, or outside a call), and keeping one.
std::shared_ptr<const void> FindWorkedOut(const std::string& key);
void KeepWorkedOut(const std::string& key, std::shared_ptr<const void> result);

// Appends one text to a WorkedOutOnce key, its length first, so that no two
// lists of texts make the same key.
void AppendKeyText(std::string& key, std::string_view text);

template <typename T, typename Work>
T WorkedOutOnce(const std::string& key, Work work) {
  if (std::shared_ptr<const void> kept = FindWorkedOut(key)) return *static_cast<const T*>(kept.get());
  T result = work();
  KeepWorkedOut(key, std::make_shared<const T>(result));
  return result;
}

// Creates the gateways that binding uses. Tests and hosts may register their
// own factory; the default makes SQLite gateways.
using GatewayFactory = std::function<GatewayRef()>;
void SetGatewayFactory(GatewayFactory factory);
void ResetGatewayFactory();
GatewayRef CreateGateway();

}  // namespace rovenna
