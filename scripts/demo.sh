#!/usr/bin/env bash
# Sets up, builds, creates the demo venue's database and settles its open
# bill: the checkout figures of room B01 at 20:00 on 2026-12-14, then its
# small bill. ROVENNA_JOBS sets the number of build jobs (all cores by
# default).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${ROVENNA_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "demo: ROVENNA_JOBS must be a number of build jobs, not '$jobs'" >&2
  exit 2
fi

scripts/setup.sh

build_dir=build/demo
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DROVENNA_TESTS=OFF -DROVENNA_BENCH=OFF >/dev/null
# The first build takes a few minutes: its progress shows.
echo "building in $build_dir with $jobs jobs"
cmake --build "$build_dir" -j "$jobs"
echo

rovenna="$build_dir/rovenna"
db="$build_dir/demo.db"
now="2026-12-14 20:00:00"
rm -f "$db"
"$rovenna" init "$db" --demo

echo
echo "== The night so far in room B01: the fee of mode 0202 (大包夜场) from 18:00 to 20:00 (AccountRoom)"
# The fee is the call's result (the table of its argument would only show
# the period asked about).
fee=$("$rovenna" call "$db" AccountRoom \
  '[{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202"}]' \
  --now "$now" --table 1 | sed -n '1s/^result  //p')
if [ -z "$fee" ]; then
  echo "demo: AccountRoom gave no fee" >&2
  exit 1
fi
echo "fee  $fee"

echo
echo "== Checkout of bill M20261214001 (room B01, opened 16:30) at $now (RoomReckoning)"
"$rovenna" call "$db" RoomReckoning \
  '["P20261214001", "M20261214001", "B01", {"是否会员消费": "0", "现在时间": "2026-12-14 20:00:00", "预置时间": "2026-12-14 20:00:00"}, {}]' \
  --now "$now" --table 5

echo
echo "== Small bill of visit P20261214001 (room B01) to $now (SmallBillNew)"
"$rovenna" call "$db" SmallBillNew '[{"批次号": "P20261214001", "结束时间": "2026-12-14 20:00:00"}, {}]' \
  --now "$now" --table 2 --columns 开始时间,结束时间,模式编号,房间编号,房间费用,最低消费金额

echo
echo "The same call without --table prints the figures as JSON; 'rovenna members' lists every method and"
echo "'rovenna members RoomReckoning' what one reads and writes."
