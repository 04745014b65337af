#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build directory, and runs each
# target (or the one named) for the given number of seconds (default 60).
# ROVENNA_FUZZ_BUILT=1 runs the targets already built in
# ROVENNA_FUZZ_BUILD_DIR (scripts/test.sh's clang build) as they are.
#   scripts/fuzz.sh [seconds] [eval_expression|write_result_xml]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
only=${2:-}
build_dir=${ROVENNA_FUZZ_BUILD_DIR:-build/fuzz}
jobs=${ROVENNA_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ "${ROVENNA_FUZZ_BUILT:-}" != 1 ]; then
  # clang and its runtime (libFuzzer, the sanitizers) are needed here only.
  scripts/setup.sh clang libclang-rt-dev

  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROVENNA_FUZZ=ON -DROVENNA_SANITIZE=ON -DROVENNA_TESTS=OFF -DROVENNA_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j "$jobs" --target eval_expression_fuzz write_result_xml_fuzz
fi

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
# (names that are no XML names, control characters, huge texts) and any text
# as the earlier message. The seeds hold earlier messages: the text up to the
# first "\ " is InXml, the texts after it the values, and the bytes at the
# end, read backwards, choose InXml, four keys (p:k0, k1, p:k2, k3) and
# texts.
run_write_result_xml() {
  local corpus="$build_dir/corpus/write_result_xml"
  local dict="$build_dir/write_result_xml.dict"
  mkdir -p "$corpus"
  printf '\001\003k\001]]>\002a b\000\r\n\t<&"' > "$corpus/seed-1"
  local seed=1
  for message in '<PrgMsg PrgName="x"><k Type="0" Value="v"/></PrgMsg>' \
                 '<p:Msg xmlns:p="urn:p"><p:k/></p:Msg>' \
                 '<?xml version="1.0" encoding="UTF-8"?><!-- c --><Msg><?pi x?></Msg>' \
                 '<!DOCTYPE Msg [<!ENTITY e "1"><!ENTITY x SYSTEM "file:///etc/hostname">]><Msg a="&e;">&e;&x;</Msg>' \
                 '<Msg xmlns="urn:d"><![CDATA[<x>]]>&#13;&#x10000;</Msg>'; do
    seed=$((seed + 1))
    printf '%s\\ v\\ w\\ x\\ y\\ \007\000\002\007\000\001\007\000\002\007\000\001\004\001' "$message" \
      > "$corpus/seed-$seed"
  done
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
":"
"p:"
"xmlns"
"xmlns:p=\x22urn:p\x22"
"<?xml version=\x221.0\x22?>"
"encoding=\x22UTF-16\x22"
"<!DOCTYPE "
"<!ENTITY "
"<!ATTLIST "
" SYSTEM "
"%"
"<!--"
"-->"
"?>"
"<![CDATA["
"&#"
"\xEF\xBB\xBF"
DICT
  # A message must be written within two seconds, whatever the input.
  "$build_dir/write_result_xml_fuzz" -max_total_time="$seconds" -timeout=2 -max_len=4096 -rss_limit_mb=4096 \
    -artifact_prefix="$build_dir/" \
    -print_final_stats=1 -dict="$dict" "$corpus"
}

case "$only" in
  "") run_eval_expression; run_write_result_xml ;;
  eval_expression) run_eval_expression ;;
  write_result_xml) run_write_result_xml ;;
  *) echo "fuzz: unknown target '$only' (eval_expression or write_result_xml)" >&2; exit 2 ;;
esac
