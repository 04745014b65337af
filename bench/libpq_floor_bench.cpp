// The demo checkout on a PostgreSQL server (ODBC, connection type 1) beside
// its floor there: the statements the checkout sends through the gateway,
// replayed with libpq on one connection, each prepared once on the server
// with its values bound, all in one transaction. The two run in alternation.
// Built only where libpq is found; registered only when
// ROVENNA_BENCH_PG_CONNECTION is set (see server_demo.h).
//
//   BM_CheckoutOnPostgreSqlToFloor: "checkout_us", "floor_us", "ratio",
//     "round_trips" of the checkout on a kept connection, "floor_round_trips"
//     (one per statement, the begin and the commit) and "statements".
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "floor_replay.h"
#include "pg_wire_relay.h"
#include "server_demo.h"

namespace {

using rovenna::Statement;
using rovenna::Value;
namespace bench = rovenna::bench;

// A statement text with its "?" placeholders numbered "$1", "$2", ... as the
// server's own protocol writes them (quoted texts and names left alone).
std::string NumberedPlaceholders(const std::string& sql) {
  std::string out;
  int number = 0;
  char quote = 0;
  for (char c : sql) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      out += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?') {
      out += "$" + std::to_string(++number);
    } else {
      out += c;
    }
  }
  return out;
}

// The statements replayed on one libpq connection, each prepared once.
class LibpqFloor {
 public:
  LibpqFloor(const std::string& odbc_connection, const std::string& database) {
    const std::string host = bench::ConnectionValue(odbc_connection, "Server");
    const std::string port = bench::ConnectionValue(odbc_connection, "Port");
    const std::string user = bench::ConnectionValue(odbc_connection, "UID");
    const std::string password = bench::ConnectionValue(odbc_connection, "PWD");
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.c_str(), port.c_str(), database.c_str(), user.c_str(), password.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error("libpq: " + std::string(PQerrorMessage(conn_)));
  }
  ~LibpqFloor() { PQfinish(conn_); }
  LibpqFloor(const LibpqFloor&) = delete;
  LibpqFloor& operator=(const LibpqFloor&) = delete;

  void Run(const std::vector<Statement>& statements) {
    Exec("BEGIN");
    for (const Statement& statement : statements) {
      const std::string& name = Prepared(statement);
      std::vector<std::string> texts;
      std::vector<const char*> values;
      texts.reserve(statement.params.size());
      for (const Value& v : statement.params) texts.push_back(v.ToText());
      for (size_t i = 0; i < texts.size(); ++i) {
        values.push_back(statement.params[i].IsNothing() ? nullptr : texts[i].c_str());
      }
      PGresult* result = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                        nullptr, 0);
      Check(result, statement.sql);
      const int rows = PQntuples(result);
      const int columns = PQnfields(result);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(PQgetvalue(result, r, c));
      }
      PQclear(result);
    }
    Exec("COMMIT");
  }

 private:
  const std::string& Prepared(const Statement& statement) {
    auto it = names_.find(statement.sql);
    if (it != names_.end()) return it->second;
    const std::string name = "floor" + std::to_string(names_.size());
    PGresult* result = PQprepare(conn_, name.c_str(), NumberedPlaceholders(statement.sql).c_str(),
                                 static_cast<int>(statement.params.size()), nullptr);
    Check(result, statement.sql);
    PQclear(result);
    return names_.emplace(statement.sql, name).first->second;
  }
  void Exec(const char* sql) {
    PGresult* result = PQexec(conn_, sql);
    Check(result, sql);
    PQclear(result);
  }
  void Check(PGresult* result, const std::string& sql) {
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return;
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    PQexec(conn_, "ROLLBACK");
    throw std::runtime_error("libpq floor: " + error + " in " + sql);
  }

  PGconn* conn_ = nullptr;
  std::map<std::string, std::string> names_;
};

void BM_CheckoutOnPostgreSqlToFloor(benchmark::State& state) {
  bench::RunOnServer(state, [&] {
    bench::ServerDemo demo(bench::ServerConnectionSetting());
    bench::Surroundings surroundings(bench::kDemoNow);
    const bench::ServerCheckoutCount count = bench::CountServerCheckout(demo.connection());
    LibpqFloor floor(demo.connection(), demo.name());
    floor.Run(count.statements);
    rovenna::BusinessLogic logic;
    logic.SetLocalConnect(bench::ServerLink(demo.connection()));
    bench::ServerCheckout(logic);

    std::vector<double> checkout_us;
    std::vector<double> floor_us;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      const double collect = bench::ServerCheckout(logic);
      const double checkout_time = bench::MicrosecondsSince(start);
      start = std::chrono::steady_clock::now();
      floor.Run(count.statements);
      floor_us.push_back(bench::MicrosecondsSince(start));
      checkout_us.push_back(checkout_time);
      state.SetIterationTime(checkout_time / 1e6);
      if (collect != 1004) {
        state.SkipWithError("the checkout did not come to 1004");
        break;
      }
    }
    const double checkout = bench::Median(checkout_us);
    const double floor_time = bench::Median(floor_us);
    state.counters["checkout_us"] = checkout;
    state.counters["floor_us"] = floor_time;
    state.counters["ratio"] = floor_time > 0 ? checkout / floor_time : 0;
    state.counters["floor_round_trips"] = static_cast<double>(count.statements.size() + 2);
    bench::ReportServerCount(state, count);
  });
}

const bool kRegistered = [] {
  if (bench::ServerConnectionSetting() == nullptr) return false;
  benchmark::RegisterBenchmark("BM_CheckoutOnPostgreSqlToFloor", BM_CheckoutOnPostgreSqlToFloor)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
