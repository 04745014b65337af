#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build directory, and runs each
# target (or the one named) for the given number of seconds (default 60).
#   scripts/fuzz.sh [seconds] [eval_expression|write_result_xml]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
only=${2:-}
build_dir=${ROVENNA_FUZZ_BUILD_DIR:-build/fuzz}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/setup.sh
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is needed (apt-get install clang)" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROVENNA_FUZZ=ON -DROVENNA_SANITIZE=ON -DROVENNA_TESTS=OFF -DROVENNA_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target eval_expression_fuzz write_result_xml_fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_eval_expression() {

# A corpus of its own, seeded with a few stored-formula shapes; the first
# byte of each input chooses the extra names in the dictionary.
corpus="$build_dir/corpus/eval_expression"
mkdir -p "$corpus"
seed=0
for expression in "a + b * ( c + d )" "a * b > ( c + d )" "- a + 10" "1 / 3 * 3" \
                  "a  +  b" "( a > b )" "big * big" "text + word" "2号 × 3 ÷ 0"; do
  seed=$((seed + 1))
  printf '\377%s' "$expression" > "$corpus/seed-$seed"
done

# The evaluator's tokens, so that mutations build expressions ("×", "÷" and
# "号" written as escaped UTF-8 bytes, as the dictionary format needs).
dict="$build_dir/eval_expression.dict"
cat > "$dict" <<'DICT'
" "
"("
")"
"+"
"-"
"*"
"/"
"\xC3\x97"
"\xC3\xB7"
"<"
">"
"="
"<="
">="
"<>"
"a"
"b"
"c"
"d"
"big"
"tiny"
"text"
"word"
"empty"
"short"
"flag"
"zero"
"0"
"1"
"12.5"
"-3"
"1E+300"
"2\xE5\x8F\xB7"
DICT

"$build_dir/eval_expression_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=512 \
  -print_final_stats=1 -dict="$dict" "$corpus"
}

# The result message writer: keys and values built from the input bytes
# (names that are no XML names, control characters, huge texts).
run_write_result_xml() {
  local corpus="$build_dir/corpus/write_result_xml"
  local dict="$build_dir/write_result_xml.dict"
  mkdir -p "$corpus"
  printf '\001\003k\001]]>\002a b\000\r\n\t<&"' > "$corpus/seed-1"
  cat > "$dict" <<'DICT'
"]]>"
"<"
"&"
"\x22"
"\x0D\x0A"
"\x09"
"\x01"
"\xFF"
"\xE6\xA8\xA1\xE5\xBC\x8F"
"<PrgMsg>"
"</PrgMsg>"
";"
DICT
  "$build_dir/write_result_xml_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
    -print_final_stats=1 -dict="$dict" "$corpus"
}

case "$only" in
  "") run_eval_expression; run_write_result_xml ;;
  eval_expression) run_eval_expression ;;
  write_result_xml) run_write_result_xml ;;
  *) echo "fuzz: unknown target '$only' (eval_expression or write_result_xml)" >&2; exit 2 ;;
esac
