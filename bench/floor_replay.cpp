/*
 * Builds a copy of the demo database for each bill shape, captures the statements a call sends
 * through the SQLite gateways, and replays them as the call's floor. RunBesideFloor ties the parts
 * together: one uncaptured warm-up call, one captured call whose fingerprint becomes the expected
 * answer, one untimed replay, then for each iteration the call and the replay, each timed on its
 * own, with medians reported as counters. DemoDatabasePath keeps one BenchDatabase per shape in a
 * static map under a mutex, so the file lives until the program exits. FloorReplay holds one
 * connection and caches a prepared statement per distinct text.
 */
#include "floor_replay.h"

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

#include "platform/embedded_sql.h"
#include "platform/moment.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"
#include "rovenna/host.h"

namespace rovenna::bench {
namespace {

// glibc gives the top of the heap back to the system once more than 128 KB
// lie free there, and maps every block of 128 KB or more on its own. A call
// that builds and drops a few hundred kilobytes of rows then makes the next
// call, or the replay after it, fault its pages in again, and whether it
// does depends on what happens to lie at the top of the heap: the same
// figures came out at a third or at three times the time from one run to
// the next. The pair is measured with the heap kept, each side the same.
void KeepHeap() {
  // call_once applies the settings once per process, however many benchmarks or threads reach
  // this.
  static std::once_flag kept;
  std::call_once(kept, [] {
    // 256 << 20 is 256 MiB for both thresholds, far above the 128 KB defaults, so freed blocks
    // stay in the heap.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
  });
}

// For example, "2026-12-14 16:30:00" with 20 minutes gives "2026-12-14 16:50:00".
std::string MomentAfter(const std::string& opened, int64_t minutes) {
  return FormatMoment(AddMinutes(ToMoment(opened), minutes), kMomentPattern);
}

void Execute(SqliteGateway& gateway, const std::string& sql, std::vector<Value> params = {}) {
  gateway.ExecuteSql(Statement{sql, std::move(params)});
}

// A file copy of the demo database with the bill of `shape`, removed when
// the program ends.
class BenchDatabase {
 public:
  // The process id and the shape's number keep the files of concurrent processes and of different
  // shapes apart.
  explicit BenchDatabase(const BillShape& shape, int number)
      : path_((std::filesystem::temp_directory_path() /
               ("rovenna-floor-bench-" + std::to_string(::getpid()) + "-" + std::to_string(number) + ".db"))
                  .string()) {
    // A leftover file is removed first so that the schema and demo scripts run on an empty file.
    std::filesystem::remove(path_);
    SqliteGateway gateway;
    if (gateway.OpenFile(path_, true) != 0 || gateway.ExecuteScript(kSchemaSql) != 0 ||
        gateway.ExecuteScript(kDemoSql) != 0) {
      throw std::runtime_error("cannot create the demo database: " + gateway.LastError());
    }
    // All generated rows go in one transaction, so ten thousand inserts do not each commit on
    // their own.
    gateway.ExecuteScript("BEGIN");
    if (shape.segments > 0) {
      // Generated segments replace the demo's own rather than adding to them.
      Execute(gateway, "DELETE FROM 消费计费明细表");
      for (int i = 0; i < shape.segments; ++i) {
        const std::string start = MomentAfter(shape.opened, int64_t{i} * kSegmentMinutes);
        // The last segment starts and ends at the same moment. Three segments from 16:30 give
        // 16:30–16:40, 16:40–16:50 and 16:50–16:50, and SettledAt puts the settlement at 17:00.
        const std::string end =
            i + 1 == shape.segments ? start : MomentAfter(shape.opened, int64_t{i + 1} * kSegmentMinutes);
        const int64_t hour = SecondsOfDay(ToMoment(start)) / 3600;
        // The mode depends only on the start hour: a segment starting at 17:50 gets 0201, and one
        // starting at 18:00 gets 0202.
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
      // The demo's items are copied aside before the delete, so each generated item can be cloned
      // from one of them.
      Execute(gateway, "CREATE TEMP TABLE 示例项目 AS SELECT * FROM 消费项目明细表 ORDER BY 序号");
      Execute(gateway, "DELETE FROM 消费项目明细表");
      for (int i = 0; i < shape.items; ++i) {
        // Item i copies rowid 1 + i % 5, so i = 7 copies row 3. Each item gets its own entry
        // number, such as "R7".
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

// Doubles bind as reals, kInt16 as integers and nothing as NULL. Every other kind is bound as its
// text, and SQLITE_TRANSIENT makes SQLite copy that text because `text` dies at the end of the
// block.
void BindValue(sqlite3_stmt* stmt, int index, const Value& value) {
  switch (value.kind()) {
    case ValueKind::kDouble: sqlite3_bind_double(stmt, index, value.number()); break;
    case ValueKind::kInt16: sqlite3_bind_int(stmt, index, static_cast<int>(value.number())); break;
    case ValueKind::kNothing: sqlite3_bind_null(stmt, index); break;
    default: {
      const std::string text = value.ToText();
      sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

// A statement with its values: the same read when sent again.
std::string ReadKey(const Statement& statement) {
  std::string key = statement.sql;
  // The kind is part of the key, so the number 1 and the text "1" sent to the same statement count
  // as different reads.
  for (const Value& v : statement.params) key += '\x1f' + std::to_string(static_cast<int>(v.kind())) + v.ToText();
  return key;
}

std::string ValuesText(const std::vector<Value>& params) {
  std::string text;
  for (const Value& v : params) {
    if (!text.empty()) text += ", ";
    // Only text values are quoted in the listing.
    text += v.kind() == ValueKind::kText ? "'" + v.ToText() + "'" : v.ToText();
  }
  return "[" + text + "]";
}

}  // namespace

bool BillShape::operator<(const BillShape& other) const {
  // Gives BillShape a strict order so that it can key the std::map in DemoDatabasePath.
  return std::tie(segments, items, opened) < std::tie(other.segments, other.items, other.opened);
}

std::string SettledAt(const BillShape& shape) {
  // Three segments from 16:30 are settled at 17:00; the demo bill is settled at kDemoNow.
  return shape.segments == 0 ? kDemoNow : MomentAfter(shape.opened, int64_t{shape.segments} * kSegmentMinutes);
}

const std::string& DemoDatabasePath(const BillShape& shape) {
  static std::mutex mutex;
  static std::map<BillShape, std::unique_ptr<BenchDatabase>> databases;
  std::lock_guard lock(mutex);
  auto& db = databases[shape];
  // operator[] first inserts an empty entry, so size() already counts this shape and the first
  // database gets number 1.
  if (!db) db = std::make_unique<BenchDatabase>(shape, static_cast<int>(databases.size()));
  // The reference stays valid because map entries are never erased and the unique_ptr never moves
  // its object.
  return db->path();
}

DictionaryRef LocalConnect(int connection_type, const std::string& path,
                           const std::shared_ptr<SqliteGateway>& host_gateway) {
  // Any connection type other than 1 is bound as type 2, with the host's gateway.
  if (connection_type == 1) {
    return Dictionary::New({{"连接类型", Value(1)}, {"LingServerName", Value("")}, {"LinkDataName", Value(path)}});
  }
  return Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(host_gateway))}});
}

Surroundings::Surroundings(const std::string& now) {
  // The destructor resets only the clock; the language stays "en" afterwards.
  SetFixedClock(now);
  SetLanguage("en");
}

Surroundings::~Surroundings() { ResetClock(); }

std::string ValueFingerprint(const Value& value) {
  // Recursive. Collections are walked from 1 with their optional keys, and rows as name:value
  // pairs. Objects all print as "<object>", so their identity never makes two runs differ. Plain
  // values give their kind followed by their text.
  if (value.IsDictionary()) {
    std::string text = "{";
    for (const auto& [key, item] : value.AsDictionary()->entries()) text += key + ":" + ValueFingerprint(item) + ";";
    return text + "}";
  }
  if (value.IsCollection()) {
    const CollectionRef list = value.AsCollection();
    std::string text = "[";
    for (int i = 1; i <= list->Count(); ++i) {
      const std::optional<std::string> key = list->KeyAt(i);
      text += (key ? *key + ":" : std::string()) + ValueFingerprint(list->Item(i)) + ";";
    }
    return text + "]";
  }
  if (value.IsDataRow()) {
    const DataRowRef row = value.AsDataRow();
    std::string text = "(";
    for (size_t i = 0; i < row->values().size(); ++i) {
      text += row->names()[i] + ":" + ValueFingerprint(row->values()[i]) + ";";
    }
    return text + ")";
  }
  if (value.IsObject()) return "<object>";
  return std::to_string(static_cast<int>(value.kind())) + value.ToText();
}

std::vector<Statement> CaptureStatements(const std::function<void()>& call) {
  StatementCapture capture;
  // The capture covers only the statements sent while `call` runs, and they are copied out before
  // the capture is destroyed.
  call();
  return capture.statements();
}

StatementTally TallyStatements(const std::vector<Statement>& statements) {
  std::set<std::string> texts;
  std::set<std::string> reads;
  StatementTally tally;
  for (const Statement& s : statements) {
    ++tally.statements;
    texts.insert(s.sql);
    // Every send after the first with the same key counts: one read sent three times adds 2.
    if (!reads.insert(ReadKey(s)).second) ++tally.repeated;
  }
  tally.distinct = static_cast<int>(texts.size());
  return tally;
}

void ListStatements(const std::string& title, const std::vector<Statement>& statements) {
  const char* setting = std::getenv("ROVENNA_BENCH_STATEMENTS");
  // Listing is off when the variable is unset, empty, or starts with '0'.
  if (setting == nullptr || *setting == '\0' || *setting == '0') return;
  // A benchmark runs its function several times: the first run lists.
  static std::mutex mutex;
  static std::set<std::string> listed;
  {
    std::lock_guard lock(mutex);
    // Each title is listed once per process, under the mutex, since several threads may list at
    // once.
    if (!listed.insert(title).second) return;
  }
  const StatementTally tally = TallyStatements(statements);
  std::string out = "== " + title + ": " + std::to_string(tally.statements) + " statements, " +
                    std::to_string(tally.distinct) + " texts, " + std::to_string(tally.repeated) +
                    " sent again with the same values\n";
  // Only exactly "2" gives the full listing; any other enabling value gives the per-text summary.
  if (std::string(setting) == "2") {
    int n = 0;
    for (const Statement& s : statements) out += std::to_string(++n) + ". " + s.sql + "  " + ValuesText(s.params) + "\n";
  } else {
    // Each text once, in the order first sent, with the times it was sent
    // and the number of distinct value lists.
    std::vector<std::string> order;
    std::map<std::string, std::pair<int, std::set<std::string>>> seen;
    for (const Statement& s : statements) {
      // `order` keeps the texts in the order first sent, since the map sorts them by text.
      auto [it, fresh] = seen.try_emplace(s.sql);
      if (fresh) order.push_back(s.sql);
      ++it->second.first;
      it->second.second.insert(ReadKey(s));
    }
    for (const std::string& sql : order) {
      const auto& [sent, values] = seen[sql];
      out += std::to_string(sent) + "x (" + std::to_string(values.size()) + " value lists) " + sql + "\n";
    }
  }
  std::fputs(out.c_str(), stderr);
}

FloorReplay::FloorReplay(const std::string& path) {
  // NOMUTEX drops SQLite's per-connection locking, so this connection is used from one thread
  // only.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    throw std::runtime_error("floor: cannot open " + path);
  }
  // Waits up to 5000 ms on a locked file instead of failing at once.
  sqlite3_busy_timeout(db_, 5000);
  // Registers the platform's SQL functions, so statements that use them prepare here as they do
  // through the gateway.
  AddPlatformFunctions(db_);
}

FloorReplay::~FloorReplay() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

void FloorReplay::Run(const std::vector<Statement>& statements) {
  Exec("BEGIN");
  for (const Statement& statement : statements) {
    sqlite3_stmt* stmt = Prepared(statement.sql);
    // SQLite numbers its parameters from 1.
    for (size_t i = 0; i < statement.params.size(); ++i) BindValue(stmt, static_cast<int>(i) + 1, statement.params[i]);
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      // Reads every column of every row as text; DoNotOptimize keeps the reads from being dropped.
      for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
    }
    if (rc != SQLITE_DONE) throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(db_)));
    // The reset lets the cached statement run again on the next send or the next Run.
    sqlite3_reset(stmt);
  }
  Exec("COMMIT");
}

void FloorReplay::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(db_)));
  }
}

sqlite3_stmt* FloorReplay::Prepared(const std::string& sql) {
  // The cache is keyed by the exact text, so each distinct text is prepared once per FloorReplay
  // and finalized in the destructor.
  auto it = cache_.find(sql);
  if (it != cache_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(db_)) + " in " + sql);
  }
  cache_.emplace(sql, stmt);
  return stmt;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  // With an even count the two middle values are averaged: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

FloorFigures RunBesideFloor(benchmark::State& state, const std::string& path, const std::string& title,
                            const std::string& call_counter, const std::function<Value()>& call) {
  KeepHeap();
  FloorFigures figures;
  // This warm-up call is neither captured nor timed.
  call();
  std::vector<Statement> statements = CaptureStatements([&] { figures.answer = ValueFingerprint(call()); });
  figures.tally = TallyStatements(statements);
  ListStatements(title, statements);
  FloorReplay floor(path);
  // The first replay is untimed; a statement that cannot be replayed throws here, before any
  // iteration runs.
  floor.Run(statements);

  std::vector<double> call_us;
  std::vector<double> floor_us;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const Value answer = call();
    // The call's time is taken before the replay starts, so neither time contains the other.
    const double call_time = MicrosecondsSince(start);
    start = std::chrono::steady_clock::now();
    floor.Run(statements);
    floor_us.push_back(MicrosecondsSince(start));
    call_us.push_back(call_time);
    // Only the call's time is reported as the iteration time; the floor shows only in its
    // counters.
    state.SetIterationTime(call_time / 1e6);
    // The fingerprint is compared after the clock stops, so the comparison adds nothing to the
    // measured time.
    if (ValueFingerprint(answer) != figures.answer) {
      state.SkipWithError("the call's answer changed between runs");
      break;
    }
  }
  figures.call_us = Median(call_us);
  figures.floor_us = Median(floor_us);
  state.counters[call_counter] = figures.call_us;
  state.counters["floor_us"] = figures.floor_us;
  // The ratio is 0 when the floor's median is 0, to avoid dividing by zero.
  state.counters["ratio"] = figures.floor_us > 0 ? figures.call_us / figures.floor_us : 0;
  state.counters["statements"] = figures.tally.statements;
  state.counters["distinct"] = figures.tally.distinct;
  state.counters["repeated"] = figures.tally.repeated;
  return figures;
}

}  // namespace rovenna::bench
