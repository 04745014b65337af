#!/usr/bin/env bash
# Sets up, builds, creates the demo venue's database and runs the component's
# methods on it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build_dir=build/demo
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DROVENNA_TESTS=OFF -DROVENNA_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

rovenna="$build_dir/rovenna"
db="$build_dir/demo.db"
rm -f "$db"
"$rovenna" init "$db" --demo

echo
echo "The methods of Rovenna.BusinessLogic:"
"$rovenna" members
