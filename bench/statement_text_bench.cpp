// Reading a copy's source without running it (NotOneReadReason), on sources
// of 10 KB to 2 MB: the time grows with the length alone, however the source
// nests its WITH clauses and however long a run of one mark it holds.
#include <benchmark/benchmark.h>

#include <functional>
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

// A condition followed by a run of `mark`, about `bytes` long: each mark
// may open a parameter, a text, a name or a comment that runs to the end.
std::string RunOf(const std::string& mark, size_t bytes) {
  std::string sql = "SELECT 1 AS 计费单号 FROM 消费计费明细表 WHERE 计费单号 = ";
  while (sql.size() < bytes) sql += mark;
  return sql;
}

// The counter "refused" tells whether the source is refused (1) or passes.
void BM_NotOneReadReason(benchmark::State& state, const std::function<std::string(size_t)>& source,
                         const rovenna::SqlQuoting& quoting) {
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

// Runs of one mark, each read by the engines that give the mark a meaning.
const bool kRunsRegistered = [] {
  struct Run {
    const char* name;
    const char* mark;
    rovenna::SqlQuoting quoting;
  };
  const Run runs[] = {
      {"ColonsSqlite", ":", rovenna::kSqliteQuoting},
      {"ColonsEveryEngine", ":", rovenna::kEveryEngineQuoting},
      {"DoubleColonsSqlite", "::", rovenna::kSqliteQuoting},
      {"DoubleColonsEveryEngine", "::", rovenna::kEveryEngineQuoting},
      {"DollarsSqlite", "$", rovenna::kSqliteQuoting},
      {"DollarsPostgreSql", "$", rovenna::kPostgreSqlQuoting},
      {"DollarsEveryEngine", "$", rovenna::kEveryEngineQuoting},
      {"QuestionMarksEveryEngine", "?", rovenna::kEveryEngineQuoting},
      {"QuotesEveryEngine", "'", rovenna::kEveryEngineQuoting},
      {"DoubleQuotesEveryEngine", "\"", rovenna::kEveryEngineQuoting},
      {"CommentOpeningsPostgreSql", "/*", rovenna::kPostgreSqlQuoting},
      {"CommentOpeningsEveryEngine", "/*", rovenna::kEveryEngineQuoting},
      {"CommentClosingsEveryEngine", "*/", rovenna::kEveryEngineQuoting},
      {"LineCommentsEveryEngine", "--", rovenna::kEveryEngineQuoting},
  };
  for (const Run& run : runs) {
    const std::string mark = run.mark;
    const rovenna::SqlQuoting quoting = run.quoting;
    benchmark::RegisterBenchmark((std::string("BM_NotOneReadReason/") + run.name).c_str(),
                                 [mark, quoting](benchmark::State& state) {
                                   BM_NotOneReadReason(
                                       state, [&mark](size_t bytes) { return RunOf(mark, bytes); }, quoting);
                                 })
        ->Apply(Sizes)
        ->Complexity(benchmark::oN);
  }
  return true;
}();

}  // namespace
