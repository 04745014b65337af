// The floor of a call, shared by the benchmarks that set a method beside it.
//
// A call's floor is exactly the statements the call sends through the
// gateway, captured and replayed on one held connection, each prepared once,
// all in one transaction, every column of every row read as text: the least
// any implementation would pay the database for the same answers.
// RunBesideFloor runs the call and its floor in alternation, in the same
// process and on the same database file, so that the ratio of their medians
// holds while other programs load the machine.
//
// The demo database (db/schema.sql and db/demo.sql) is copied to a file per
// bill shape: the demo's own open bill, or one with many segments or drink
// items. With ROVENNA_BENCH_STATEMENTS=1 every benchmark that captures prints
// the statements of its call to standard error once (each text with the times
// it was sent); with 2 it prints every statement with its values in order.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rovenna {
class SqliteGateway;
}  // namespace rovenna

namespace rovenna::bench {

// The demo venue's open bill: room B01, opened at 16:30, settled at 20:00.
inline constexpr const char* kBatch = "P20261214001";
inline constexpr const char* kBill = "M20261214001";
inline constexpr const char* kRoom = "B01";
inline constexpr const char* kDemoNow = "2026-12-14 20:00:00";
inline constexpr const char* kOpened = "2026-12-14 16:30:00";
// The first moment of the day's small hours in which no mode of the demo has
// a slot row (the evening slots end at 02:00, the afternoon ones begin at
// 10:00): a bill opened then walks its slots minute by minute.
inline constexpr const char* kOpenedInSmallHours = "2026-12-15 02:30:00";
inline constexpr int kSegmentMinutes = 10;

// The bill that a benchmark settles: the demo's own (no segments, no items)
// or a generated one of `segments` ten-minute segments from `opened` on (under
// the afternoon mode 0201 from 10:00 to 18:00 and the evening mode 0202
// otherwise; the last one still running), and `items` drink items (the
// demo's five over and over, each booked on its own).
struct BillShape {
  int segments = 0;
  int items = 0;
  std::string opened = kOpened;
  bool operator<(const BillShape& other) const;
  bool IsDemo() const { return segments == 0 && items == 0; }
};

// The moment the bill is settled at: the demo's 20:00, or as the generated
// bill's last segment ends.
std::string SettledAt(const BillShape& shape);

// The file of the demo database with the bill of `shape`, made at the first
// request and removed at exit.
const std::string& DemoDatabasePath(const BillShape& shape = {});

// Binding settings: connection type 1 names the file, as terminals bind; type
// 2 hands over an open gateway of the host's.
DictionaryRef LocalConnect(int connection_type, const std::string& path,
                           const std::shared_ptr<SqliteGateway>& host_gateway = nullptr);

// Pins what a call depends on besides the database: the clock and the
// language (the demo's slot rows are named by English weekdays).
class Surroundings {
 public:
  explicit Surroundings(const std::string& now);
  ~Surroundings();
  Surroundings(const Surroundings&) = delete;
  Surroundings& operator=(const Surroundings&) = delete;
};

// A text that holds everything a value holds (keys, items, rows, in order):
// what a call answers, compared between runs.
std::string ValueFingerprint(const Value& value);

// The statements that the SQLite gateways of this thread send while `call`
// runs, in order, with their values.
std::vector<Statement> CaptureStatements(const std::function<void()>& call);

// How many statements a call sends, how many distinct texts, and how many
// are sent again with the same values (a read repeated within the call).
struct StatementTally {
  int statements = 0;
  int distinct = 0;
  int repeated = 0;
};
StatementTally TallyStatements(const std::vector<Statement>& statements);

// Prints the statements under `title` to standard error as
// ROVENNA_BENCH_STATEMENTS asks (see above); nothing when it is unset.
void ListStatements(const std::string& title, const std::vector<Statement>& statements);

// The statements replayed on one held connection to `path`, each prepared
// once, all in one transaction, every column of every row read as text.
class FloorReplay {
 public:
  explicit FloorReplay(const std::string& path);
  ~FloorReplay();
  FloorReplay(const FloorReplay&) = delete;
  FloorReplay& operator=(const FloorReplay&) = delete;

  void Run(const std::vector<Statement>& statements);

 private:
  void Exec(const char* sql);
  sqlite3_stmt* Prepared(const std::string& sql);

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

double Median(std::vector<double> values);
double MicrosecondsSince(std::chrono::steady_clock::time_point start);

// What RunBesideFloor measured: the medians of the call and of its floor, in
// microseconds, and the call's statements.
struct FloorFigures {
  double call_us = 0;
  double floor_us = 0;
  StatementTally tally;
  std::string answer;  // the fingerprint of what the call answered
};

// Runs `call` (which answers with its result) against the database file
// `path`: once to warm up (a first call may leave marks that later ones
// find), once captured, then, for every iteration of `state`, the call and
// the replay of its captured statements in alternation. The iteration time
// is the call's; the result is compared (by its fingerprint) after the clock
// stops, as a host's own reading of it would be. Sets the counters `call_counter` (the call's
// median), "floor_us", "ratio", "statements", "distinct" and "repeated"; a
// call whose answer changes between runs fails the benchmark. `title` names
// the call in the statement listing.
FloorFigures RunBesideFloor(benchmark::State& state, const std::string& path, const std::string& title,
                            const std::string& call_counter, const std::function<Value()>& call);

}  // namespace rovenna::bench
