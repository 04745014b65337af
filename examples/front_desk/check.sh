#!/usr/bin/env bash
# Runs the front desk's evening (examples/front_desk) on a new demo database
# and checks what it prints against the same calls made through the command
# line: the figures up to 20:00 during the stay, after the change from the day
# mode to the evening mode at 18:00, a member's checkout of the demo's own bill
# in B01, the checkout screen and the figures at the checkout moment, and the
# closed bill in the history tables. The example's clock moves on as a real
# one does, the command's stands at each step's moment: the figures agree all
# the same.
#   examples/front_desk/check.sh ROVENNA FRONT_DESK DIRECTORY
set -euo pipefail

rovenna=$1
front_desk=$2
dir=$3
db="$dir/evening.db"
rm -f "$db"
"$rovenna" init "$db" --demo >/dev/null

# The block that the example printed under "== TITLE", up to its end (an
# empty line or "==").
block() {
  awk -v title="== $1" '$0 == title { on = 1; next } on && ($0 == "" || $0 == "==") { exit } on' "$2"
}

# The names and values of `rovenna call ... --table N`: a line of a name and
# a value (a list's rows are indented, the result line is left out).
table() {
  awk '/^[^ ]/ && NF == 2 && $1 != "result" { print $1 "\t" $2 }'
}

figure() {  # name, value, file: the file holds that figure
  grep -qxF "$1"$'\t'"$2" "$3"
}

fail() {
  echo "front desk: $1" >&2
  exit 1
}

same() {  # what, expected file, actual file
  if ! cmp -s "$2" "$3"; then
    diff "$2" "$3" >&2 || true
    fail "$1 differs from rovenna call"
  fi
}

# The block under TITLE in the example's output FILE is what COMMAND prints
# through the command line; the block is left in "$dir/example.txt".
agrees() {  # what, title, file, command...
  local what=$1 title=$2 printed=$3
  shift 3
  block "$title" "$printed" >"$dir/example.txt"
  "$@" >"$dir/cli.txt"
  same "$what" "$dir/cli.txt" "$dir/example.txt"
}

visit='"P20261214002", "M20261214002"'
reckon() {  # room, moment: the checkout figures up to the moment
  "$rovenna" call "$db" RoomReckoning "[$visit, \"$1\", {\"是否会员消费\": \"0\", \"现在时间\": \"$2\",
    \"预置时间\": \"$2\"}, {}, 0]" --now "$2" --table 5 | table
}
small_bill() {  # moment
  "$rovenna" call "$db" SmallBillNew "[{\"批次号\": \"P20261214002\", \"结束时间\": \"$1\"}, {}]" --now "$1" \
    --table 2 | table
}
screen() {  # list, room, moment[, visit, bill]: the message of a function list
  "$rovenna" call "$db" ChamberLain "[\"\", \"\", \"\", {\"功能名称\": \"$1\", \"批次号\": \"${4:-P20261214002}\",
    \"房间编号\": \"$2\", \"买单号\": \"${5:-M20261214002}\", \"现在时间\": \"$3\"}]" --now "$3" --text 3
}
member_reckon() {  # moment: the member's checkout figures of the demo's bill in B01
  "$rovenna" call "$db" RoomReckoning "[\"P20261214001\", \"M20261214001\", \"B01\", {\"是否会员消费\": \"1\",
    \"现在时间\": \"$1\", \"预置时间\": \"$1\"}, {}, 0]" --now "$1" --table 5 | table
}

# During the stay: the day mode's segment in A01 closed at 18:00 (30), the
# evening mode's runs from there, and both readings carry it to 20:00 (240).
"$front_desk" "$db" open change drinks look >"$dir/stay.txt"
grep -qxF "change: 0101 ends; A01 runs under 0102 (in force up to 2026-12-15 02:00:00)" "$dir/stay.txt" ||
  fail "the day mode did not end at 18:00"
# The clock moved on: ForMatCharge closed the day mode's segment at 18:00:00
# some seconds after that moment (the rows it writes carry its clock as
# "发生时间"), and the desk recorded the evening mode's segment after it
# returned, so that this segment is the bill's last.
screen 结账界面 A01 "2026-12-14 20:00:00" >"$dir/cli.txt"
occurred() {  # mode: "发生时间" of the bill's segment of that mode in A01
  grep -o "<消费计费明细表List[0-9]* [^>]*Value3=\"A01\"[^>]*Value7=\"$1\"[^>]*>" "$dir/cli.txt" |
    sed -n 's/.* Value5="\([^"]*\)".*/\1/p'
}
closed=$(occurred 0101)
written=$(occurred 0102)
[[ "$closed" > "2026-12-14 18:00:00" && "$written" > "$closed" ]] ||
  fail "the day mode's segment closed at \"$closed\", the evening's recorded at \"$written\": not on a moving clock"
agrees "RoomReckoning at 20:00" "RoomReckoning 2026-12-14 20:00:00" "$dir/stay.txt" reckon A01 "2026-12-14 20:00:00"
figure 房间费应收 270 "$dir/example.txt" || fail "the room fee at 20:00 is not 270"
agrees "SmallBillNew at 20:00" "SmallBillNew 2026-12-14 20:00:00" "$dir/stay.txt" small_bill "2026-12-14 20:00:00"
figure 房间费用 270 "$dir/example.txt" || fail "the small bill's room fee at 20:00 is not 270"

# A member's checkout of the demo's bill in B01 at 20:00, then the checkout
# moment of the evening, after the move to B02 and the deposit.
"$front_desk" "$db" member move pay settle >"$dir/settle.txt"
# The member's RoomReckoning came first on the example's thread, so its
# ForMatCharge stored the segments at member prices (72 and 144 an hour); the
# command line stores ordinary prices (one process a call), so these figures
# are the example's alone.
grep -qxF "member: the segments of M20261214001 stored at member prices: 0201 108 0202 288" "$dir/settle.txt" ||
  fail "the member's segments were not stored at member prices (108 and 288)"
agrees "the member's checkout screen" "结账界面 member 2026-12-14 20:00:00" "$dir/settle.txt" \
  screen 结账界面 B01 "2026-12-14 20:00:00" P20261214001 M20261214001
agrees "the member's RoomReckoning" "RoomReckoning member 2026-12-14 20:00:00" "$dir/settle.txt" \
  member_reckon "2026-12-14 20:00:00"
figure 房间费应收 396 "$dir/example.txt" || fail "the member's room fee at 20:00 is not 396"
figure 最低消费 800 "$dir/example.txt" || fail "the member's minimum at 20:00 is not 800 (the ordinary one)"
figure 实收总额 895 "$dir/example.txt" || fail "the member's amount to collect at 20:00 is not 895"
# The small bill at member prices takes the members' minimums (320 a
# session): only a thread whose last checkout was the member's gives them.
block "SmallBillNew member 2026-12-14 20:00:00" "$dir/settle.txt" >"$dir/example.txt"
figure 房间费用 396 "$dir/example.txt" || fail "the member's small bill is not 396"
figure 最低消费费用 640 "$dir/example.txt" || fail "the member's small-bill minimum is not 640"
agrees "the checkout screen" "结账界面 2026-12-14 22:00:00" "$dir/settle.txt" screen 结账界面 B02 "2026-12-14 22:00:00"
agrees "RoomReckoning at 22:00" "RoomReckoning 2026-12-14 22:00:00" "$dir/settle.txt" reckon B02 "2026-12-14 22:00:00"
figure 房间费应收 600 "$dir/example.txt" || fail "the room fee at 22:00 is not 600"
figure 实收总额 965 "$dir/example.txt" || fail "the amount to collect at 22:00 is not 965"
agrees "SmallBillNew at 22:00" "SmallBillNew 2026-12-14 22:00:00" "$dir/settle.txt" small_bill "2026-12-14 22:00:00"
figure 房间费用 600 "$dir/example.txt" || fail "the small bill's room fee at 22:00 is not 600"

# Closed and archived: the history list shows the bill, the live tables no
# longer hold it.
"$front_desk" "$db" close >"$dir/close.txt"
agrees "the closed bill" "历史账单 2026-12-14 22:05:00" "$dir/close.txt" screen 历史账单 B02 "2026-12-14 22:05:00"
# The segments as ForMatCharge stored them: 30 under the day mode and 300
# under the evening mode in A01, 270 in B02.
for segment in 'Value3="A01" .* Value7="0101" .* Value17="30"' 'Value3="A01" .* Value7="0102" .* Value17="300"' \
  'Value3="B02" .* Value7="0202" .* Value17="270"'; do
  grep -q "$segment" "$dir/example.txt" || fail "the history holds no segment $segment"
done
small_bill "2026-12-14 22:05:00" >"$dir/cli.txt"
figure 房间费用 0 "$dir/cli.txt" || fail "the live tables still hold the visit"
echo "front desk: the evening's figures agree with rovenna call"
