#!/usr/bin/env bash
# Per-element cost of loading and generating at 1,000, 10,000 and 100,000
# elements, and its growth from 1,000 to 100,000 (target: at most 1.5).
#
# usage: bench/flatness.sh [BUILD_DIR] [--cold | --instructions]
#   Times: the median of 5 repetitions of each benchmark case.
#   --cold: the same, with the caches emptied before every iteration, as in a
#   run that loads or generates once (otherwise a small menu's data stays in
#   the cache from one iteration to the next, which no large menu's can).
#   --instructions: instead, counts the instructions each case executes per
#   element (valgrind's callgrind, one iteration, only inside the function
#   under test), which no cache or other process disturbs.
# BUILD_DIR defaults to build-bench, configured and built if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tessarin_install_missing "${TESSARIN_BUILD_PACKAGES[@]}" libbenchmark-dev valgrind

build="build-bench"
mode="time"
for arg in "$@"; do
  case "$arg" in
    --instructions) mode=instructions ;;
    --cold) export TESSARIN_BENCH_COLD=1 ;;
    *) build=$arg ;;
  esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF
fi
# (A build without the window program, such as bench/common.sh's, has no
# window benchmark: its row is left out.)
targets=(tessarin-bench)
grep -q '^TESSARIN_BUILD_APP:BOOL=OFF' "$build/CMakeCache.txt" || targets+=(tessarin-windowbench)
cmake --build "$build" --parallel 2 --target "${targets[@]}"
bench=$build/bench/tessarin-bench
sizes=(1000 10000 100000)

if [ "$mode" = time ]; then
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
table = {}
for r in runs:
    if r.get("aggregate_name") != "median":
        continue
    name, size = r["run_name"].split("/")[:2]
    table.setdefault(name, {})[int(size)] = r["per_element"] * 1e9
print("%-24s%10s%10s%10s%8s   (ns per element, median of 5)" % ("case", "1,000", "10,000", "100,000", "growth"))
for name, row in table.items():
    growth = row[100000] / row[1000]
    print(f"{name:24}{row[1000]:10.1f}{row[10000]:10.1f}{row[100000]:10.1f}{growth:8.2f}")
'
  exit 0
fi

# The function(s) each case times; everything else (the fixture) is left out.
declare -A collect=(
  [SplitFileText]="SplitTextList*"
  [DocumentFromLines]="MenuDocumentFromLines*"
  [LoadFile]="LoadMenuFile*"
  [MarkupScript]="MenuMarkupScript(*"
  [MarkupScriptTextBytes]="MenuMarkupScript(* TextListBytes*"
  [MarkupScriptBytes]="MenuMarkupScriptBytes*"
  [MarkupFromFile]="MenuFileText::read(* WriteMenuMarkupScript*"
  [ModernFromFile]="MenuFileText::read(* WriteModernMarkupScript*"
  [MenuFileBytes]="MenuFileLines* TextListBytes*"
)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-24s%10s%10s%10s%8s   (instructions per element)\n' case 1,000 10,000 100,000 growth
for name in SplitFileText DocumentFromLines LoadFile MarkupScript MarkupScriptTextBytes MarkupScriptBytes MarkupFromFile ModernFromFile MenuFileBytes; do
  toggles=()
  for f in ${collect[$name]}; do toggles+=("--toggle-collect=$f"); done
  counts=()
  for n in "${sizes[@]}"; do
    TESSARIN_BENCH_ONE_ITERATION=1 valgrind --tool=callgrind --collect-atstart=no "${toggles[@]}" \
      --callgrind-out-file="$out/$name.$n" "$bench" --benchmark_filter="^$name/$n/" >/dev/null 2>&1
    ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name.$n")
    counts+=("$(python3 -c "print(f'{$ir / $n:.0f}')")")
  done
  growth=$(python3 -c "print(f'{${counts[2]} / ${counts[0]}:.3f}')")
  printf '%-24s%10s%10s%10s%8s\n' "$name" "${counts[@]}" "$growth"
done

# The window's Create-menu command (F9) from its controls to the three
# written files, its dialogs answered at once (bench/windowbench.cpp).
windowbench=$build/bench/tessarin-windowbench
[ -x "$windowbench" ] || exit 0
counts=()
for n in "${sizes[@]}"; do
  TESSARIN_BENCH_ONE_ITERATION=1 QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind \
    --collect-atstart=no --toggle-collect='TMain::mnuFile_CreateMenuClick*' \
    --callgrind-out-file="$out/CreateMenu.$n" "$windowbench" --benchmark_filter="^BM_CreateMenu/$n\$" \
    --benchmark_min_time=0 >/dev/null 2>&1
  ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/CreateMenu.$n")
  counts+=("$(python3 -c "print(f'{$ir / $n:.0f}')")")
done
growth=$(python3 -c "print(f'{${counts[2]} / ${counts[0]}:.3f}')")
printf '%-24s%10s%10s%10s%8s\n' "WindowCreateMenu" "${counts[@]}" "$growth"
