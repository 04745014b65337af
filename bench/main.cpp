// The entry point of the benchmark program; every file of bench/ adds its
// benchmarks to it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
