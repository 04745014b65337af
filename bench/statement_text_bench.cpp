// Reading a copy's source without running it (NotOneReadReason), on sources
// of 10 KB to 2 MB: the time grows with the length alone, however the source
// nests its WITH clauses.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/statement_text.h"
#include "support/nested_sources.h"

namespace {

// WITH clauses side by side, each reading the one before: c0, c1, … and a
// SELECT of the last; about `bytes` long.
std::string ClausesSideBySide(size_t bytes) {
  std::string sql = "WITH c0 AS (SELECT 0 AS n)";
  int clauses = 1;
  while (sql.size() < bytes) {
    const std::string name = "c" + std::to_string(clauses);
    sql += ", " + name + " AS (SELECT n + 1 AS n FROM c" + std::to_string(clauses - 1) + " /* next */)";
    ++clauses;
  }
  return sql + " SELECT n FROM c" + std::to_string(clauses - 1);
}

// Subqueries added up, each of WITH clauses nested 50 deep; about `bytes`
// long.
std::string NestedSubqueries(size_t bytes) {
  std::string nested;
  for (int i = 0; i < 50; ++i) nested += "WITH a AS (";
  nested += "SELECT 'text (' AS x";
  for (int i = 0; i < 50; ++i) nested += ") SELECT x FROM a";
  std::string sql = "SELECT (" + nested + ")";
  while (sql.size() < bytes) sql += " || (" + nested + ")";
  return sql + " AS 计费单号";
}

// WITH clauses nested as deep as `bytes` allows (21 bytes a level).
std::string NestedWithClauses(size_t bytes) {
  return rovenna::testing::NestedWithClauses(static_cast<int>(bytes / 21));
}

// The counter "refused" tells whether the source is refused (1) or passes.
void BM_NotOneReadReason(benchmark::State& state, std::string (*source)(size_t), const rovenna::SqlQuoting& quoting) {
  const std::string sql = source(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rovenna::NotOneReadReason(sql, quoting));
  state.counters["refused"] = rovenna::NotOneReadReason(sql, quoting).empty() ? 0 : 1;
  state.SetComplexityN(static_cast<benchmark::IterationCount>(sql.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sql.size()));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(4)->Range(10 << 10, 2 << 20)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_NotOneReadReason, ClausesSideBySideSqlite, ClausesSideBySide, rovenna::kSqliteQuoting)
    ->Apply(Sizes)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_NotOneReadReason, ClausesSideBySideEveryEngine, ClausesSideBySide, rovenna::kEveryEngineQuoting)
    ->Apply(Sizes)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_NotOneReadReason, NestedSubqueriesPostgreSql, NestedSubqueries, rovenna::kPostgreSqlQuoting)
    ->Apply(Sizes)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_NotOneReadReason, NestedSubqueriesEveryEngine, NestedSubqueries, rovenna::kEveryEngineQuoting)
    ->Apply(Sizes)
    ->Complexity(benchmark::oN);
// Refused once it nests deeper than the reader allows (from about 21 KB):
// the time stops growing there.
BENCHMARK_CAPTURE(BM_NotOneReadReason, NestedWithClausesEveryEngine, NestedWithClauses, rovenna::kEveryEngineQuoting)
    ->Apply(Sizes);

}  // namespace
