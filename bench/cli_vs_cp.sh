#!/usr/bin/env bash
# Times "tessarin-cli generate" on a 100,000-element menu against cp copying
# the same output bytes, in one hyperfine run, and measures its peak memory
# against the output's size and the process's baseline (the same program on
# the two-element example menu). Evidence run by hand; see docs/performance.md.
#
# usage: bench/cli_vs_cp.sh [BUILD_DIR] [ELEMENTS]
#   BUILD_DIR defaults to build-bench (configured and built if missing, as
#   RelWithDebInfo like tools/run builds the program); ELEMENTS to 100000.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tessarin_install_missing "${TESSARIN_BUILD_PACKAGES[@]}" hyperfine time libbenchmark-dev

build=${1:-build-bench}
elements=${2:-100000}
if [ ! -x "$build/cli/tessarin-cli" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF
  cmake --build "$build" --parallel "$(nproc)" --target tessarin-cli
fi
cli=$(cd "$build/cli" && pwd)/tessarin-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ref" "$work/out" "$work/copy"

# A Russian site's menu in Windows-1251: Cyrillic captions, plain links.
caption=$(printf 'Раздел сайта номер' | iconv -f UTF-8 -t CP1251)
{
  printf 'NAME_ID=SiteMenu\r\nLEFT=10\r\nTOP=20\r\n'
  seq 0 $((elements - 1)) | awk -v c="$caption" '{ printf "%s %d   {razdel/stranica%d.html}\r\n", c, $1, $1 }'
} > "$work/menu.hmu"
cp examples/Menu1.hmu "$work/small.hmu"

outputs=(--markup "$work/out/menu.js" --style "$work/out/menu.css" --behaviour "$work/out/menu-behaviour.js")
"$cli" generate "$work/menu.hmu" --markup "$work/ref/menu.js" --style "$work/ref/menu.css" \
  --behaviour "$work/ref/menu-behaviour.js"
output_bytes=$(cat "$work"/ref/* | wc -c)
echo "menu file: $(wc -c < "$work/menu.hmu") bytes, $elements elements; output: $output_bytes bytes"

# Besides cp itself, two references that show where the time goes: cp
# followed by fdatasync of the copies (tessarin-cli syncs every file it writes
# before it replaces the old one, cp does not), and cat, which moves the
# bytes through a user-space buffer as any program that makes them must (cp
# copies inside the kernel with copy_file_range).
refs="$work/ref/menu.js $work/ref/menu.css $work/ref/menu-behaviour.js"
copies="$work/copy/menu.js $work/copy/menu.css $work/copy/menu-behaviour.js"
echo
echo "== time, one run: tessarin-cli generate vs cp of the same bytes"
hyperfine --warmup 3 --min-runs 20 --export-json "$work/times.json" \
  -n tessarin-cli "$cli generate $work/menu.hmu ${outputs[*]}" \
  -n cp "cp $refs $work/copy/" \
  -n "cp + fdatasync" "cp $refs $work/copy/ && sync -d $copies" \
  -n cat "for f in menu.js menu.css menu-behaviour.js; do cat $work/ref/\$f > $work/copy/\$f; done"
read -r cli_mean cp_mean cpsync_mean cat_mean < <(python3 -c '
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print(r["tessarin-cli"], r["cp"], r["cp + fdatasync"], r["cat"])' "$work/times.json")

peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo
echo "== peak memory (maximum resident set size)"
baseline_kb=$(peak_kb "$cli" generate "$work/small.hmu" --markup "$work/out/s.js" --style "$work/out/s.css" --behaviour "$work/out/s-b.js")
large_kb=$(peak_kb "$cli" generate "$work/menu.hmu" "${outputs[@]}")

python3 - "$cli_mean" "$cp_mean" "$baseline_kb" "$large_kb" "$output_bytes" "$cpsync_mean" "$cat_mean" <<'PY'
import sys
cli, cp, base_kb, peak_kb, out = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
cpsync, cat = float(sys.argv[6]), float(sys.argv[7])
ratio = cli / cp
extra = (peak_kb - base_kb) * 1024
print(f"baseline {base_kb} KiB, peak {peak_kb} KiB, above baseline {extra / 2**20:.1f} MiB")
print(f"time:   tessarin-cli {cli * 1000:.1f} ms, cp {cp * 1000:.1f} ms, ratio {ratio:.2f} (target <= 3)")
print(f"        against cp + fdatasync {cpsync * 1000:.1f} ms: {cli / cpsync:.2f}; against cat {cat * 1000:.1f} ms: {cli / cat:.2f}")
print(f"memory: peak - baseline = {extra / out:.2f} x output (target < 4)")
print("time target", "met" if ratio <= 3 else "MISSED", "/ memory target", "met" if extra < 4 * out else "MISSED")
PY
