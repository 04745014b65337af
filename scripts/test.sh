#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# the test suite (the ODBC backend suite also on a throw-away PostgreSQL
# server); builds a host against the installed package; builds the
# concurrency tests with ThreadSanitizer in a second build directory and runs
# them; builds everything with clang in a third, runs the command-line tests
# there and each fuzz target for a short while. ROVENNA_JOBS sets the number
# of build and test jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${ROVENNA_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test: ROVENNA_JOBS must be a number of build jobs, not '$jobs'" >&2
  exit 2
fi

scripts/setup.sh

build_dir=${ROVENNA_TEST_BUILD_DIR:-build/test}

# Debug information as line tables only: a sanitizer's report shows every
# file and line, and the build takes a tenth less (configure a build of your
# own for a debugger's view of variables).
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DROVENNA_SANITIZE=ON \
  -DROVENNA_WERROR=ON -DROVENNA_TESTS=ON -DROVENNA_BENCH=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"

# What a new user meets first. Every command answers --help and -h (exit 0,
# nothing created); the test log names each parameterised case readably; the
# public headers export no internal helper.
rovenna="$PWD/$build_dir/rovenna"
help_dir=$(mktemp -d)
for command in "" init call members schema; do
  for flag in --help -h; do
    # shellcheck disable=SC2086
    if ! (cd "$help_dir" && "$rovenna" $command $flag x.db >/dev/null); then
      echo "test: rovenna $command $flag failed" >&2
      exit 1
    fi
  done
done
if [ -n "$(ls -A "$help_dir")" ]; then
  echo "test: a --help created $(ls -A "$help_dir")" >&2
  exit 1
fi
rm -rf "$help_dir"
"$rovenna" --version >/dev/null
if ctest --test-dir "$build_dir" -N | grep -qE "GetParam\(\) = [0-9]+-byte object"; then
  echo "test: parameterised tests named by a dump of their bytes:" >&2
  ctest --test-dir "$build_dir" -N | grep -E "GetParam\(\) = [0-9]+-byte object" >&2
  exit 1
fi
if grep -nE "RaiseNamedError|RaiseDuplicateError|NamedValue|subsystem [0-9]" include/rovenna/*.h; then
  echo "test: the public headers name internal helpers" >&2
  exit 1
fi

# The library installs as a CMake package: a host project outside the tree
# (examples/settle_demo, which sets no C++ standard: the package brings its
# own) finds it with find_package(rovenna), creates the object by its ProgID,
# passes its own gateway and settles the demo bill. The package is built as
# scripts/demo.sh builds it (Release), with warnings as errors: what the
# optimiser alone warns of is seen here.
install_build=${ROVENNA_INSTALL_BUILD_DIR:-build/install}
prefix=$(mktemp -d)
# The end-to-end suite runs on a PostgreSQL server too: a throw-away cluster
# on a loopback port, stopped and removed when the run ends. A server that
# cannot start fails the run.
ROVENNA_PG_DIR=""
# A run that passes closes with the suite's summary: the server's stop is
# told then only when the run failed.
stop_pg() {
  local status=$?
  if [ -n "$ROVENNA_PG_DIR" ]; then
    scripts/pg_cluster.sh stop "$ROVENNA_PG_DIR"
    if [ "$status" -ne 0 ]; then echo "test: the PostgreSQL test server stopped and its folder removed" >&2; fi
  fi
}
trap 'stop_pg; rm -rf "$prefix"' EXIT
echo "test: starting a throw-away PostgreSQL test server (scripts/pg_cluster.sh) for the ODBC backend suite"
if ! pg_env=$(scripts/pg_cluster.sh start); then
  echo "test: the PostgreSQL test server cannot start" >&2
  exit 1
fi
eval "$pg_env"
unset pg_env
echo "test: the PostgreSQL test server runs in $ROVENNA_PG_DIR; it is stopped and the folder removed when the run ends"
cmake -S . -B "$install_build" -DCMAKE_BUILD_TYPE=Release -DROVENNA_SANITIZE=OFF -DROVENNA_WERROR=ON \
  -DROVENNA_TESTS=OFF -DROVENNA_BENCH=OFF >/dev/null
cmake --build "$install_build" -j "$jobs" >/dev/null
cmake --install "$install_build" --prefix "$prefix" >/dev/null
if grep -q "CMAKE_CXX_STANDARD\|cxx_std_" examples/settle_demo/CMakeLists.txt; then
  echo "test: examples/settle_demo sets a C++ standard; the package's own must do" >&2
  exit 1
fi
cmake -S examples/settle_demo -B "$prefix/host" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$prefix/host" -j "$jobs" >/dev/null
"$prefix/bin/rovenna" init "$prefix/demo.db" --demo >/dev/null
"$prefix/host/settle_demo" "$prefix/demo.db" >"$prefix/figures.txt"
grep -q "^实收总额	" "$prefix/figures.txt"
echo "install: a host built against the installed package settled the demo bill ($(grep -c '	' "$prefix/figures.txt") lines)"
# A front desk's whole evening (examples/front_desk), built the same way: its
# own writes and the component's calls, checked against the same calls made
# through the installed command.
cmake -S examples/front_desk -B "$prefix/front_desk" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$prefix/front_desk" -j "$jobs" >/dev/null
examples/front_desk/check.sh "$prefix/bin/rovenna" "$prefix/front_desk/front_desk" "$prefix"

# ThreadSanitizer cannot share a build with AddressSanitizer: the concurrency
# tests (and the command they start) get a build directory of their own, its
# debug information line tables too.
tsan_dir=${ROVENNA_TSAN_BUILD_DIR:-${build_dir}-tsan}
cmake -S . -B "$tsan_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DROVENNA_TSAN=ON \
  -DROVENNA_WERROR=ON -DROVENNA_TESTS=ON -DROVENNA_BENCH=OFF >/dev/null
cmake --build "$tsan_dir" -j "$jobs" --target rovenna_concurrency_tests
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest --test-dir "$tsan_dir" --output-on-failure -j "$jobs" --timeout 300 -R '^OneBill\.'

# clang builds the library, the command, the tests and the fuzz targets with
# warnings as errors, in one build (the fuzz targets' instrumentation keeps
# no test from running) without debug information (a fifth less to compile);
# the command-line tests run there, and each fuzz target for 20 seconds, so
# that neither a compiler's build nor a fuzz target breaks unseen.
clang_dir=${ROVENNA_CLANG_BUILD_DIR:-${build_dir}-clang}
scripts/setup.sh clang libclang-rt-dev
CC=clang CXX=clang++ cmake -S . -B "$clang_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DROVENNA_SANITIZE=ON -DROVENNA_WERROR=ON -DROVENNA_TESTS=ON -DROVENNA_BENCH=OFF -DROVENNA_FUZZ=ON >/dev/null
cmake --build "$clang_dir" -j "$jobs"
(
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export ROVENNA_LANGUAGE=en
  ctest --test-dir "$clang_dir" --output-on-failure -j "$jobs" --timeout 120 -R '^Cli'
)
fuzz_targets=(eval_expression write_result_xml)
fuzz_pids=()
for target in "${fuzz_targets[@]}"; do
  ROVENNA_FUZZ_BUILD_DIR="$clang_dir" ROVENNA_FUZZ_BUILT=1 scripts/fuzz.sh 20 "$target" \
    >"$clang_dir/fuzz-$target.log" 2>&1 &
  fuzz_pids+=($!)
done
for i in "${!fuzz_targets[@]}"; do
  log="$clang_dir/fuzz-${fuzz_targets[$i]}.log"
  if ! wait "${fuzz_pids[$i]}"; then
    tail -n 40 "$log" >&2
    echo "test: the fuzz target ${fuzz_targets[$i]} failed (its log: $log)" >&2
    exit 1
  fi
  echo "fuzz: ${fuzz_targets[$i]} ran 20 seconds without a finding ($(grep -m1 '^Done ' "$log"))"
done

# The whole suite last, so that its summary closes the run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ROVENNA_LANGUAGE=en
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 120
