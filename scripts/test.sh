#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# the test suite.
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
