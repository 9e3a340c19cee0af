#!/usr/bin/env bash
# Peak memory of "tessarin-cli generate" (GNU time's maximum resident set
# size) for large and odd menus in both profiles. Target: at most 16 MiB
# plus the menu file's size, for any menu; the figure above the baseline
# (the same program on a two-element menu) is what the menu costs. Evidence
# run by hand; see docs/performance.md.
#
# usage: bench/peak_memory.sh [--before CLI] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_start time
bench_options "$@"
bench_build "$build" tessarin-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench_menus menu "$work/small.hmu" 2
# The largest of each kind under the 64 MiB a menu file may have.
bench_menus menu "$work/1M.hmu" 1000000
bench_menus menu "$work/700k-utf8.hmu" 700000 utf-8
bench_menus menu "$work/500k-utf16.hmu" 500000 utf-16
bench_menus caption "$work/30M-caption.hmu" 30000000

peak_kib() { # the program's maximum resident set size, in KiB
  rm -f "$work"/out*
  /usr/bin/time -f '%M' "$@" --markup "$work/out.js" --style "$work/out.css" \
    --behaviour "$work/out-behaviour.js" 2>&1 >/dev/null | tail -1 || true
}
bench_programs
for program in "${programs[@]}"; do
  echo "== $program"
  printf '%-26s%-9s%10s%10s%12s%10s%12s\n' menu profile "file MiB" "output MiB" "peak MiB" \
    "above" "target MiB"
  for profile in classic modern; do
    base=$(peak_kib "$program" generate "$work/small.hmu" --profile "$profile")
    for menu in 1M 700k-utf8 500k-utf16 30M-caption; do
      peak=$(peak_kib "$program" generate "$work/$menu.hmu" --profile "$profile")
      python3 - "$menu" "$profile" "$(stat -c %s "$work/$menu.hmu")" \
        "$(cat "$work"/out* 2>/dev/null | wc -c)" "$peak" "$base" <<'PY'
import sys
menu, profile, size, output, peak, base = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
mib = lambda b: b / 2**20
target = 16 + mib(size)
above = mib((peak - base) * 1024)
print(f"{menu:26}{profile:9}{mib(size):10.1f}{mib(output):10.1f}{mib(peak * 1024):12.1f}"
      f"{above:10.1f}{target:12.1f}  {'met' if mib(peak * 1024) <= target else 'missed'}")
PY
    done
  done
done
