#!/usr/bin/env bash
# Builds the fuzz preset (clang, ASan+UBSan, the library instrumented for
# coverage) and runs every fuzz target for the given seconds each (default
# 20), starting from its seed corpus in fuzz/corpus/<target>/. Prints a table
# of target, executions, coverage (libFuzzer's cov) and findings, and exits
# non-zero when any target found something. Crashing inputs are kept in
# build/fuzz/findings/ (turn each into a regression test in tests/).
# Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

printf '%-16s %14s %10s %9s\n' target executions coverage findings
total=0
while read -r name; do
  [ -n "$name" ] || continue
  mkdir -p "$work/$name"
  log="$work/$name.log"
  # New inputs go to the first (scratch) corpus; the committed seeds stay as they are.
  "$build/fuzz/${name}_fuzz" "$work/$name" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" >"$log" 2>&1 && code=0 || code=$?
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  found="$(find "$findings" -maxdepth 1 -name "$name-*" | wc -l)"
  if [ "$code" -ne 0 ] && [ "$found" -eq 0 ]; then
    found=1 # stopped without writing an input (for example a failed start)
  fi
  printf '%-16s %14s %10s %9s\n' "$name" "${executions:-?}" "${coverage:-?}" "$found"
  if [ "$found" -ne 0 ]; then
    total=$((total + found))
    echo "--- $name: last lines of its log ---" >&2
    tail -n 30 "$log" >&2
  fi
done <"$build/fuzz_targets.txt"

if [ "$total" -ne 0 ]; then
  echo "fuzzing found $total problem(s); inputs in $findings" >&2
  exit 1
fi
echo "no findings"
