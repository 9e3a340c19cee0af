#!/usr/bin/env bash
# Instructions per element of a whole "tessarin-cli generate" run at 1,000,
# 10,000, 100,000 and 1,000,000 elements, in both profiles: valgrind's
# callgrind counts every instruction of the process, and the same run on a
# menu without elements (start-up, the fixed files) is taken off. Target:
# flat from 1,000 to 1,000,000. Counts do not depend on the machine's load,
# as times do. Evidence run by hand; see docs/performance.md.
#
# usage: bench/instructions.sh [--before CLI] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_start valgrind
bench_options "$@"
bench_build "$build" tessarin-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(1000 10000 100000 1000000)
for n in 0 "${sizes[@]}"; do bench_menus menu "$work/$n.hmu" "$n"; done

instructions() { # program profile elements
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" generate \
    "$work/$3.hmu" --profile "$2" --markup "$work/out.js" --style "$work/out.css" \
    --behaviour "$work/out-behaviour.js" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.out"
}
bench_programs
for program in "${programs[@]}"; do
  echo "== $program"
  printf '%-9s%12s%10s%10s%10s%10s%8s\n' profile "none (M)" 1,000 10,000 100,000 1,000,000 growth
  for profile in classic modern; do
    base=$(instructions "$program" "$profile" 0)
    counts=()
    for n in "${sizes[@]}"; do
      counts+=("$(( ($(instructions "$program" "$profile" "$n") - base) / n ))")
    done
    printf '%-9s%12.1f%10s%10s%10s%10s%8.2f\n' "$profile" "$(python3 -c "print($base / 1e6)")" \
      "${counts[@]}" "$(python3 -c "print(${counts[3]} / ${counts[0]})")"
  done
done
