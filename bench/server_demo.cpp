/*
 * Builds a temporary PostgreSQL database holding the demo venue, runs the demo checkout on it and
 * measures what a checkout costs. ServerDemo opens a new maintenance connection for each DROP or
 * CREATE of a database named after the process id, loads the venue through a connection to the new
 * database, and drops it again when destroyed. CountServerCheckout puts a PgWireRelay between the
 * business logic and the server, runs one warm-up checkout, and resets the relay. It then runs a
 * second checkout while CaptureGatewayStatements installs a gateway factory that wraps each new
 * server gateway in CapturingGateway. ReportServerCount turns the resulting ServerCheckoutCount
 * into benchmark counters and a statement listing.
 */
#include "server_demo.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "floor_replay.h"
#include "pg_wire_relay.h"
#include "platform/gateway.h"
#include "platform/odbc_connection_string.h"
#include "platform/odbc_gateway.h"
#include "platform/server_schema.h"
#include "platform/sql_dialects.h"
#include "rovenna/error.h"
#include "support/forwarding_gateway.h"

namespace rovenna::bench {
namespace {

// OpenConnection's other out parameters are not needed here. Any nonzero return becomes a
// runtime_error carrying the gateway's last error.
void OpenOrThrow(OdbcGateway& gateway, std::string connection) {
  std::string database, user, password, vardo, vardo_connection, ini_file;
  if (gateway.OpenConnection(connection, database, user, password, vardo, vardo_connection, ini_file) != 0) {
    throw std::runtime_error(gateway.LastError());
  }
}

// A gateway that hands every operation to the server gateway it wraps and
// keeps the statements sent through the interface.
class CapturingGateway : public testing::ForwardingGateway {
 public:
  // into_ is a reference, so the caller's vector must outlive this gateway.
  explicit CapturingGateway(std::vector<Statement>& into) : ForwardingGateway(CreateServerGateway()), into_(into) {}

  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    into_.push_back(statement);
    return ForwardingGateway::QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    into_.push_back(statement);
    return ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
  }
  int16_t ExecuteSql(const Statement& statement) override {
    into_.push_back(statement);
    return ForwardingGateway::ExecuteSql(statement);
  }
  // A batch is recorded statement by statement, so the count is of statements, not calls.
  // Statements are recorded before forwarding, even when the forward fails.
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    into_.insert(into_.end(), statements.begin(), statements.end());
    return ForwardingGateway::ExecuteSqlList(statements);
  }

 private:
  std::vector<Statement>& into_;
};

}  // namespace

// An unset and an empty variable both give null, which keeps the server benchmarks unregistered.
const char* ServerConnectionSetting() {
  const char* connection = std::getenv("ROVENNA_BENCH_PG_CONNECTION");
  return connection != nullptr && *connection != '\0' ? connection : nullptr;
}

// Dropping first removes a database left with the same name, and WITH (FORCE) ends sessions still
// attached to it. The venue statements then go to the new database as one list, and a failure
// throws.
ServerDemo::ServerDemo(const std::string& maintenance)
    : maintenance_(maintenance), name_("rovenna_bench_" + std::to_string(::getpid())) {
  OnServer("DROP DATABASE IF EXISTS " + Quoted() + " WITH (FORCE)");
  OnServer("CREATE DATABASE " + Quoted());
  connection_ = ComposeConnectionString(maintenance_, name_, "", "", "");
  OdbcGateway gateway;
  OpenOrThrow(gateway, connection_);
  std::vector<Statement> statements = VenueStatements(SqlEngine::kPostgreSql, true);
  if (gateway.ExecuteSqlList(statements) != 0) throw std::runtime_error(gateway.LastError());
}

// Errors are swallowed because a destructor must not throw.
ServerDemo::~ServerDemo() {
  try {
    OnServer("DROP DATABASE IF EXISTS " + Quoted() + " WITH (FORCE)");
  } catch (const std::exception&) {
  }
}

std::string ServerDemo::Quoted() const { return PostgreSqlDialect().QuoteIdentifier(name_); }

void ServerDemo::OnServer(const std::string& sql) const {
  OdbcGateway gateway;
  OpenOrThrow(gateway, maintenance_);
  gateway.ExecuteSql({sql, {}});
}

// Type "1" with the server's connection string under LingServerName; the file link puts a path
// under LinkDataName instead.
DictionaryRef ServerLink(const std::string& connection) {
  return Dictionary::New(
      {{"连接类型", Value("1")}, {"LingServerName", Value(connection)}, {"LinkDataName", Value("")}});
}

double ServerCheckout(BusinessLogic& logic) {
  DictionaryRef condition =
      Dictionary::New({{"现在时间", Value(kDemoNow)}, {"预置时间", Value(kDemoNow)}, {"是否会员消费", Value("0")}});
  DictionaryRef out = Dictionary::New();
  if (logic.RoomReckoning(kBatch, kBill, kRoom, condition, out) != 0) throw std::runtime_error("checkout failed");
  return out->Item("实收总额").ToDouble();
}

// The factory is reset on both exits, so later gateways are not wrapped and never write into this
// returned-from vector.
std::vector<Statement> CaptureGatewayStatements(const std::function<void()>& call) {
  std::vector<Statement> statements;
  SetGatewayFactory([&statements] { return std::make_shared<CapturingGateway>(statements); });
  try {
    call();
  } catch (...) {
    ResetGatewayFactory();
    throw;
  }
  ResetGatewayFactory();
  return statements;
}

// std::stoi throws when Port is absent or not numeric. The first checkout opens and keeps the
// connection, and Reset discards its counts, so only the second checkout is counted. The relay is
// declared before logic and so outlives it.
ServerCheckoutCount CountServerCheckout(const std::string& connection) {
  PgWireRelay relay(ConnectionValue(connection, "Server"), std::stoi(ConnectionValue(connection, "Port")));
  BusinessLogic logic;
  logic.SetLocalConnect(ServerLink(WithPort(connection, relay.port())));
  ServerCheckout(logic);
  relay.Reset();
  ServerCheckoutCount count;
  count.statements = CaptureGatewayStatements([&] { ServerCheckout(logic); });
  count.round_trips = relay.RoundTrips();
  count.wire_queries = relay.Queries();
  return count;
}

// CallError reports its description and other std::exceptions report what(); anything else
// propagates.
void RunOnServer(benchmark::State& state, const std::function<void()>& run) {
  try {
    run();
  } catch (const CallError& e) {
    state.SkipWithError(e.description().c_str());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Wire texts become Statements with no values so that ListStatements can print them.
void ReportServerCount(benchmark::State& state, const ServerCheckoutCount& count) {
  state.counters["round_trips"] = static_cast<double>(count.round_trips);
  state.counters["statements"] = static_cast<double>(count.statements.size());
  std::vector<Statement> wire;
  for (const std::string& text : count.wire_queries) wire.push_back(Statement{text, {}});
  ListStatements("checkout on PostgreSQL, as the server received it", wire);
}

}  // namespace rovenna::bench
