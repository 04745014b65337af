// The checkout against its floor. Each benchmark runs, in the same process
// and on the same database file, the demo checkout (RoomReckoning through
// BusinessLogic, bound as hosts bind it) and exactly the statements that the
// checkout sends, captured through the gateway and replayed on one held
// connection, each prepared once, all in one transaction: the least any
// implementation would pay the database for the same answers. The two run in
// alternation; the counters give the median of each and their ratio.
//
//   BM_CheckoutToFloor/<connection type>/<segments>/<drink items>/<scoped>
//     segments 0 and items 0 stand for the demo bill as it is (two segments,
//     five items, settled at 20:00); otherwise the bill gets that many
//     ten-minute segments and items and is settled as its last segment ends.
//     scoped 1 runs the checkout in a CallScope, as a call by name does.
//   BM_CheckoutThreads/<scoped>: checkouts per second of 1, 2, 4 and 8
//     threads, each with its own BusinessLogic bound to the one file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/gateway.h"
#include "platform/moment.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"
#include "rovenna/business_logic.h"
#include "rovenna/host.h"

namespace {

using rovenna::BusinessLogic;
using rovenna::Dictionary;
using rovenna::DictionaryRef;
using rovenna::Statement;
using rovenna::Value;

constexpr const char* kBatch = "P20261214001";
constexpr const char* kBill = "M20261214001";
constexpr const char* kRoom = "B01";
constexpr const char* kDemoNow = "2026-12-14 20:00:00";
constexpr const char* kOpened = "2026-12-14 16:30:00";
constexpr int kSegmentMinutes = 10;

// The bill that a benchmark settles: the demo's own (0, 0) or a generated one.
struct BillShape {
  int segments = 0;
  int items = 0;
  bool operator<(const BillShape& other) const {
    return std::tie(segments, items) < std::tie(other.segments, other.items);
  }
};

std::string MomentAfterOpening(int64_t minutes) {
  return rovenna::FormatMoment(rovenna::AddMinutes(rovenna::ToMoment(kOpened), minutes), rovenna::kMomentPattern);
}

// The moment the bill is settled at.
std::string SettledAt(const BillShape& shape) {
  return shape.segments == 0 ? kDemoNow : MomentAfterOpening(int64_t{shape.segments} * kSegmentMinutes);
}

void Execute(rovenna::SqliteGateway& gateway, const std::string& sql, std::vector<Value> params = {}) {
  gateway.ExecuteSql(Statement{sql, std::move(params)});
}

// A file copy of the demo database with the bill of `shape`, removed at exit.
class BenchDatabase {
 public:
  explicit BenchDatabase(const BillShape& shape)
      : path_((std::filesystem::temp_directory_path() /
               ("rovenna-floor-bench-" + std::to_string(::getpid()) + "-" + std::to_string(shape.segments) + "-" +
                std::to_string(shape.items) + ".db"))
                  .string()) {
    std::filesystem::remove(path_);
    rovenna::SqliteGateway gateway;
    if (gateway.OpenFile(path_, true) != 0 || gateway.ExecuteScript(rovenna::kSchemaSql) != 0 ||
        gateway.ExecuteScript(rovenna::kDemoSql) != 0) {
      throw std::runtime_error("cannot create the demo database: " + gateway.LastError());
    }
    gateway.ExecuteScript("BEGIN");
    if (shape.segments > 0) {
      // Ten-minute segments from the opening on, under the afternoon mode
      // from 10:00 to 18:00 and the evening mode otherwise; the last one is
      // still running.
      Execute(gateway, "DELETE FROM 消费计费明细表");
      for (int i = 0; i < shape.segments; ++i) {
        const std::string start = MomentAfterOpening(int64_t{i} * kSegmentMinutes);
        const std::string end =
            i + 1 == shape.segments ? start : MomentAfterOpening(int64_t{i + 1} * kSegmentMinutes);
        const int64_t hour = rovenna::SecondsOfDay(rovenna::ToMoment(start)) / 3600;
        const char* mode = hour >= 10 && hour < 18 ? "0201" : "0202";
        Execute(gateway,
                "INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, "
                "开始时间, 结束时间, 是否整体计时, 最低消费, 房费基价, 人数, 让时时间, 位置类型, 是否自动续房, "
                "房间费应收, 是否打折, 是否补时, 是否续房, 计费分组, 打折方式, 房费) "
                "VALUES (?, ?, ?, 'J20261214001', ?, '0', ?, ?, ?, '0', 400, 90, 6, 0, '0', '0', 0, '1', '0', '0', "
                "'1', '0', 0)",
                {Value(kBatch), Value(kBill), Value(kRoom), Value(start), Value(mode), Value(start), Value(end)});
      }
    }
    if (shape.items > 0) {
      // The demo's five items over and over, each booked on its own.
      Execute(gateway, "CREATE TEMP TABLE 示例项目 AS SELECT * FROM 消费项目明细表 ORDER BY 序号");
      Execute(gateway, "DELETE FROM 消费项目明细表");
      for (int i = 0; i < shape.items; ++i) {
        Execute(gateway,
                "INSERT INTO 消费项目明细表 (批次号, 买单号, 房间编号, 入帐编号, 区域编号, 酒水编号, 酒水区域编号, "
                "酒水区域名称, 酒水区域量词, 是否组合, 组合方案编号, 组合顺序, 酒水价格, 酒水数量, 酒水金额, "
                "是否最低消费, 是否打折, 消费类型, 发生时间) "
                "SELECT 批次号, 买单号, 房间编号, ?, 区域编号, 酒水编号, 酒水区域编号, 酒水区域名称, 酒水区域量词, "
                "是否组合, 组合方案编号, 组合顺序, 酒水价格, 酒水数量, 酒水金额, 是否最低消费, 是否打折, 消费类型, "
                "发生时间 FROM 示例项目 WHERE rowid = ?",
                {Value("R" + std::to_string(i)), Value(static_cast<double>(1 + i % 5))});
      }
      Execute(gateway, "DROP TABLE 示例项目");
    }
    gateway.ExecuteScript("COMMIT");
  }
  ~BenchDatabase() { std::filesystem::remove(path_); }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One database per bill shape for the whole run.
BenchDatabase& DatabaseFor(const BillShape& shape) {
  static std::mutex mutex;
  static std::map<BillShape, std::unique_ptr<BenchDatabase>> databases;
  std::lock_guard lock(mutex);
  auto& db = databases[shape];
  if (!db) db = std::make_unique<BenchDatabase>(shape);
  return *db;
}

// Binding settings: connection type 1 names the file, as hosts bind; type 2
// hands over an open gateway of the host's.
DictionaryRef LocalConnect(int connection_type, const std::string& path,
                           const std::shared_ptr<rovenna::SqliteGateway>& host_gateway) {
  if (connection_type == 1) {
    return Dictionary::New({{"连接类型", Value(1)}, {"LingServerName", Value("")}, {"LinkDataName", Value(path)}});
  }
  return Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(rovenna::GatewayRef(host_gateway))}});
}

// One checkout of the bill; its "实收总额".
double Checkout(BusinessLogic& logic, const std::string& now, bool scoped) {
  std::optional<rovenna::CallScope> scope;
  if (scoped) scope.emplace();
  DictionaryRef condition =
      Dictionary::New({{"现在时间", Value(now)}, {"预置时间", Value(now)}, {"是否会员消费", Value("0")}});
  DictionaryRef out = Dictionary::New();
  if (logic.RoomReckoning(kBatch, kBill, kRoom, condition, out) != 0) throw std::runtime_error("checkout failed");
  return out->Item("实收总额").ToDouble();
}

// The statements replayed on one held connection, each prepared once, all in
// one transaction, every column of every row read as text.
class Floor {
 public:
  explicit Floor(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      throw std::runtime_error("floor: cannot open " + path);
    }
    sqlite3_busy_timeout(db_, 5000);
    rovenna::AddPlatformFunctions(db_);
  }
  ~Floor() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  void Run(const std::vector<Statement>& statements) {
    Exec("BEGIN");
    for (const Statement& statement : statements) {
      sqlite3_stmt* stmt = Prepared(statement.sql);
      for (size_t i = 0; i < statement.params.size(); ++i) Bind(stmt, static_cast<int>(i) + 1, statement.params[i]);
      const int columns = sqlite3_column_count(stmt);
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
      }
      if (rc != SQLITE_DONE) throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(db_)));
      sqlite3_reset(stmt);
    }
    Exec("COMMIT");
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(db_)));
    }
  }
  sqlite3_stmt* Prepared(const std::string& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(db_)) + " in " + sql);
    }
    cache_.emplace(sql, stmt);
    return stmt;
  }
  static void Bind(sqlite3_stmt* stmt, int index, const Value& value) {
    switch (value.kind()) {
      case rovenna::ValueKind::kDouble: sqlite3_bind_double(stmt, index, value.number()); break;
      case rovenna::ValueKind::kInt16: sqlite3_bind_int(stmt, index, static_cast<int>(value.number())); break;
      case rovenna::ValueKind::kNothing: sqlite3_bind_null(stmt, index); break;
      default: {
        const std::string text = value.ToText();
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
    }
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Pins what the checkout depends on besides the database.
class Surroundings {
 public:
  explicit Surroundings(const std::string& now) {
    rovenna::SetFixedClock(now);
    rovenna::SetLanguage("en");  // the demo's slot rows are named by English weekdays
  }
  ~Surroundings() { rovenna::ResetClock(); }
};

void BM_CheckoutToFloor(benchmark::State& state) {
  const int connection_type = static_cast<int>(state.range(0));
  const BillShape shape{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
  const bool scoped = state.range(3) != 0;
  BenchDatabase& db = DatabaseFor(shape);
  const std::string now = SettledAt(shape);
  Surroundings surroundings(now);

  auto host_gateway = std::make_shared<rovenna::SqliteGateway>();
  if (connection_type == 2) host_gateway->OpenFile(db.path(), false);
  BusinessLogic logic;
  logic.SetLocalConnect(LocalConnect(connection_type, db.path(), host_gateway));

  // The first checkout may leave marks (tickets used) that later ones find:
  // the statements are captured from the second on.
  Checkout(logic, now, scoped);
  std::vector<Statement> statements;
  double collect = 0;
  {
    rovenna::StatementCapture capture;
    collect = Checkout(logic, now, scoped);
    statements = capture.statements();
  }
  std::set<std::string> distinct;
  for (const Statement& s : statements) distinct.insert(s.sql);
  // Statements sent again with the same values: look-ups repeated in one call.
  std::set<std::string> sent;
  int repeated = 0;
  for (const Statement& s : statements) {
    std::string read = s.sql;
    for (const Value& v : s.params) read += '\x1f' + std::to_string(static_cast<int>(v.kind())) + v.ToText();
    if (!sent.insert(read).second) ++repeated;
  }
  Floor floor(db.path());
  floor.Run(statements);

  std::vector<double> project_us, floor_us;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const double figure = Checkout(logic, now, scoped);
    const double project = MicrosecondsSince(start);
    start = std::chrono::steady_clock::now();
    floor.Run(statements);
    floor_us.push_back(MicrosecondsSince(start));
    project_us.push_back(project);
    state.SetIterationTime(project / 1e6);
    if (figure != collect) {
      state.SkipWithError("the checkout's figure changed between runs");
      break;
    }
  }
  const double project = Median(project_us);
  const double floor_time = Median(floor_us);
  state.counters["checkout_us"] = project;
  state.counters["floor_us"] = floor_time;
  state.counters["ratio"] = floor_time > 0 ? project / floor_time : 0;
  state.counters["statements"] = static_cast<double>(statements.size());
  state.counters["distinct"] = static_cast<double>(distinct.size());
  state.counters["repeated"] = repeated;
  if (shape.segments > 0) state.counters["us_per_segment"] = project / shape.segments;
  if (shape.items > 0) state.counters["us_per_item"] = project / shape.items;
  state.SetLabel("collect " + rovenna::NumberText(collect));
  if (shape.segments == 0 && shape.items == 0 && collect != 1004) {
    state.SkipWithError("the demo checkout did not come to 1004");
  }
}
// The demo bill, bound both ways.
BENCHMARK(BM_CheckoutToFloor)
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 0, 1})
    ->Args({2, 0, 0, 0})
    ->Args({2, 0, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Longer stays (the demo's five items) and longer drink lists (one segment).
BENCHMARK(BM_CheckoutToFloor)
    ->Args({1, 1, 0, 1})
    ->Args({1, 10, 0, 1})
    ->Args({1, 100, 0, 1})
    ->Args({1, 1000, 0, 1})
    ->Args({1, 1, 100, 1})
    ->Args({1, 1, 10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_CheckoutThreads(benchmark::State& state) {
  BenchDatabase& db = DatabaseFor(BillShape{});
  if (state.thread_index() == 0) {
    rovenna::SetFixedClock(kDemoNow);
    rovenna::SetLanguage("en");
  }
  BusinessLogic logic;
  logic.SetLocalConnect(LocalConnect(1, db.path(), nullptr));
  const bool scoped = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(Checkout(logic, kDemoNow, scoped));
  state.counters["checkouts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckoutThreads)->Arg(0)->Arg(1)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

}  // namespace
