// The demo venue on a PostgreSQL server, for the benchmarks of the server
// backend. They run when ROVENNA_BENCH_PG_CONNECTION holds the ODBC
// connection string of a server's maintenance database, in which a database
// of their own is created and dropped again (scripts/pg_cluster.sh starts a
// throw-away server).
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/gateway.h"

namespace rovenna::bench {

// The maintenance database's connection string; null when the server
// benchmarks are not to run.
const char* ServerConnectionSetting();

// A database of the demo venue on the server, dropped at the end.
class ServerDemo {
 public:
  explicit ServerDemo(const std::string& maintenance);
  ~ServerDemo();
  ServerDemo(const ServerDemo&) = delete;
  ServerDemo& operator=(const ServerDemo&) = delete;
  // Its ODBC connection string.
  const std::string& connection() const { return connection_; }
  const std::string& name() const { return name_; }

 private:
  std::string Quoted() const;
  void OnServer(const std::string& sql) const;

  std::string maintenance_;
  std::string name_;
  std::string connection_;
};

// Binding settings that open the server of `connection` as a terminal does
// (connection type 1).
DictionaryRef ServerLink(const std::string& connection);

// The demo checkout (20:00) through `logic`; its "实收总额".
double ServerCheckout(BusinessLogic& logic);

// The statements that the gateways bound on this thread send through the
// gateway interface while `call` runs (each gateway that binding creates is
// wrapped for it), with their values.
std::vector<Statement> CaptureGatewayStatements(const std::function<void()>& call);

// What one checkout costs on a kept connection to the server of
// `connection`: the round trips on the wire (liveness checks and transaction
// control included), the statements through the gateway and the texts the
// server received. The checkout runs through a relay (pg_wire_relay.h), once
// to open and keep the connection, then once counted.
struct ServerCheckoutCount {
  int64_t round_trips = 0;
  std::vector<Statement> statements;
  std::vector<std::string> wire_queries;
};
ServerCheckoutCount CountServerCheckout(const std::string& connection);

// Runs `run`; a failure of the call or of the server skips the benchmark
// with its description.
void RunOnServer(benchmark::State& state, const std::function<void()>& run);

// Sets the counters "round_trips" and "statements" from `count`, and lists
// the wire texts as ROVENNA_BENCH_STATEMENTS asks (see floor_replay.h).
void ReportServerCount(benchmark::State& state, const ServerCheckoutCount& count);

}  // namespace rovenna::bench
