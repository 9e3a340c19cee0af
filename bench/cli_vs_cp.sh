#!/usr/bin/env bash
# Times "tessarin-cli generate" on a 100,000-element menu against two
# yardsticks that write the same output bytes: cp, and a minimal safe writer
# (bench/minimalsafewrite.cpp: a new file beside the target, write, fdatasync,
# rename). Targets: at most 2.5 times cp and 1.3 times the safe writer. Also
# measures tessarin-cli's peak memory against the output's size and the
# process's baseline (the same program on the two-element example menu).
# Evidence run by hand; see docs/performance.md.
#
# The three commands run in turns (cli, cp, safe writer, cli, ...), ROUNDS
# times after three unrecorded rounds, so that a change in the machine's load
# hits all three alike; each ratio is the median of the per-round ratios.
#
# usage: bench/cli_vs_cp.sh [BUILD_DIR] [ELEMENTS] [ROUNDS]
#   BUILD_DIR defaults to build-bench (configured and built if missing, as
#   RelWithDebInfo like tools/run builds the program); ELEMENTS to 100000;
#   ROUNDS to 30.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tessarin_install_missing "${TESSARIN_BUILD_PACKAGES[@]}" time libbenchmark-dev

build=${1:-build-bench}
elements=${2:-100000}
rounds=${3:-30}
if [ ! -x "$build/cli/tessarin-cli" ] || [ ! -x "$build/bench/tessarin-minimalsafewrite" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF
  cmake --build "$build" --parallel "$(nproc)" --target tessarin-cli tessarin-minimalsafewrite
fi
cli=$(cd "$build/cli" && pwd)/tessarin-cli
safe=$(cd "$build/bench" && pwd)/tessarin-minimalsafewrite

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ref" "$work/out" "$work/copy" "$work/safe"

# A Russian site's menu in Windows-1251: Cyrillic captions, plain links.
caption=$(printf 'Раздел сайта номер' | iconv -f UTF-8 -t CP1251)
{
  printf 'NAME_ID=SiteMenu\r\nLEFT=10\r\nTOP=20\r\n'
  seq 0 $((elements - 1)) | awk -v c="$caption" '{ printf "%s %d   {razdel/stranica%d.html}\r\n", c, $1, $1 }'
} > "$work/menu.hmu"
cp examples/Menu1.hmu "$work/small.hmu"

files=(menu.js menu.css menu-behaviour.js)
"$cli" generate "$work/menu.hmu" --markup "$work/ref/menu.js" --style "$work/ref/menu.css" \
  --behaviour "$work/ref/menu-behaviour.js"
output_bytes=$(cat "$work"/ref/* | wc -c)
echo "menu file: $(wc -c < "$work/menu.hmu") bytes, $elements elements; output: $output_bytes bytes"

python3 - "$cli" "$safe" "$work" "$rounds" "$output_bytes" <<'PY'
import resource, statistics, subprocess, sys, time
cli, safe, work, rounds, out = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
files = ["menu.js", "menu.css", "menu-behaviour.js"]
commands = {
    "tessarin-cli": [cli, "generate", f"{work}/menu.hmu", "--markup", f"{work}/out/menu.js",
                     "--style", f"{work}/out/menu.css", "--behaviour", f"{work}/out/menu-behaviour.js"],
    "cp": ["cp"] + [f"{work}/ref/{f}" for f in files] + [f"{work}/copy/"],
    "safe writer": [safe] + [x for f in files for x in (f"{work}/ref/{f}", f"{work}/safe/{f}")],
    # For where the time goes: making the bytes without writing a file, and
    # moving the same bytes without making them.
    "cli to stdout": [cli, "generate", f"{work}/menu.hmu", "--markup", "-", "--style", "-",
                      "--behaviour", "-"],
    "cat": ["cat"] + [f"{work}/ref/{f}" for f in files],
}
def cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
def run(argv):
    start, start_cpu = time.perf_counter(), cpu()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start, cpu() - start_cpu
# Every command replaces the files it wrote in the round before, as a build
# that regenerates a site's menus does.
times = {name: [] for name in commands}
cpu_times = {name: [] for name in commands}
for round in range(rounds + 3):
    for name, argv in commands.items():
        t, c = run(argv)
        if round >= 3:
            times[name].append(t)
            cpu_times[name].append(c)
ms = lambda xs: f"{statistics.median(xs) * 1000:7.1f} ms (mean {statistics.mean(xs) * 1000:.1f}, {min(xs) * 1000:.1f}-{max(xs) * 1000:.1f})"
for name, xs in times.items():
    print(f"{name:14} median {ms(xs)}; CPU (user + system) median "
          f"{statistics.median(cpu_times[name]) * 1000:.1f} ms")
cli_t = times["tessarin-cli"]
for name, target in (("cp", 2.5), ("safe writer", 1.3)):
    ratios = [a / b for a, b in zip(cli_t, times[name])]
    r = statistics.median(ratios)
    q = statistics.quantiles(ratios, n=4)
    print(f"tessarin-cli / {name}: median of {rounds} paired ratios {r:.2f} "
          f"(quartiles {q[0]:.2f}-{q[2]:.2f}); target at most {target}: {'met' if r <= target else 'MISSED'}")
r = statistics.median(a / b for a, b in zip(times["cli to stdout"], times["cat"]))
print(f"tessarin-cli to standard output / cat of the same bytes: {r:.2f} (making the bytes)")
PY

peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo
echo "== peak memory (maximum resident set size)"
baseline_kb=$(peak_kb "$cli" generate "$work/small.hmu" --markup "$work/out/s.js" --style "$work/out/s.css" --behaviour "$work/out/s-b.js")
large_kb=$(peak_kb "$cli" generate "$work/menu.hmu" --markup "$work/out/menu.js" --style "$work/out/menu.css" --behaviour "$work/out/menu-behaviour.js")
python3 - "$baseline_kb" "$large_kb" "$output_bytes" <<'PY'
import sys
base_kb, peak_kb, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
extra = (peak_kb - base_kb) * 1024
print(f"baseline {base_kb} KiB, peak {peak_kb} KiB, above baseline {extra / 2**20:.1f} MiB = {extra / out:.2f} x the output")
PY
