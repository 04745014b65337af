#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# the test suite; then builds the concurrency tests with ThreadSanitizer in a
# second build directory and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build_dir=${ROVENNA_TEST_BUILD_DIR:-build/test}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DROVENNA_SANITIZE=ON -DROVENNA_WERROR=ON \
  -DROVENNA_TESTS=ON -DROVENNA_BENCH=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ROVENNA_LANGUAGE=en
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 120

# ThreadSanitizer cannot share a build with AddressSanitizer: the concurrency
# tests (and the command they start) get a build directory of their own.
tsan_dir=${ROVENNA_TSAN_BUILD_DIR:-${build_dir}-tsan}
cmake -S . -B "$tsan_dir" -DCMAKE_BUILD_TYPE=Debug -DROVENNA_TSAN=ON -DROVENNA_WERROR=ON \
  -DROVENNA_TESTS=ON -DROVENNA_BENCH=OFF >/dev/null
cmake --build "$tsan_dir" -j "$jobs" --target rovenna_concurrency_tests
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest --test-dir "$tsan_dir" --output-on-failure -j "$jobs" --timeout 300 -R '^OneBill\.'
