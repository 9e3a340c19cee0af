#!/usr/bin/env bash
# Start-up: from launch to the first frame painted, for the program against a
# Qt Widgets program that shows one line of text in a main window
# (bench/minimalwindow.cpp --label); target: at most 1.15 times as long. The
# same program with an empty window is timed too, for reference (an empty
# window never loads the font system, which any window with a caption must).
#
# usage: bench/startup.sh [--instructions] [BUILD_DIR] [RUNS]
#   The programs run on one private Xvfb server with no window manager, in
#   turns (labelled, program, empty, labelled, ...), RUNS times each (default
#   30) after one unrecorded turn each that warms the disk and font caches. A
#   run lasts from just before the launch to the moment the program first
#   hands a painted image to the X server, which bench/firstpaint.cpp
#   (preloaded) reports; the program is then killed. No program is changed or
#   told it is timed. Prints the median, mean and fastest run of each, and the
#   median of the per-turn ratios.
#   --instructions: instead, counts with valgrind's callgrind the instructions
#   each program executes from its start to its first frame (the shim ends it
#   there), the dynamic loader's included; RUNS (default 3) counts of each.
#   Counts do not vary with the machine's load, but do with the fonts
#   installed (the font cache is read at start-up): compare counts taken on
#   one machine at one time.
# BUILD_DIR defaults to build-bench, configured and built if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tessarin_install_missing "${TESSARIN_BUILD_PACKAGES[@]}" libbenchmark-dev xvfb x11-utils coreutils

mode="time"
if [ "${1:-}" = --instructions ]; then
  mode=instructions
  shift
  tessarin_install_missing valgrind
fi
build=${1:-build-bench}
runs=${2:-$([ "$mode" = instructions ] && echo 3 || echo 30)}
program=$build/app/tessarin
minimal=$build/bench/tessarin-minimalwindow
shim=$build/bench/libtessarin-firstpaint.so
if [ ! -x "$program" ] || [ ! -x "$minimal" ] || [ ! -f "$shim" ]; then
  tessarin_build "$build" -DTESSARIN_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF -DTESSARIN_BUILD_APP=ON
fi
shim=$(cd "$(dirname "$shim")" && pwd)/$(basename "$shim")

export LC_ALL=C
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

if [ "$mode" = instructions ]; then
  # Prints the instructions of the program's own process (a child it starts
  # and that valgrind reports apart is left out) up to its first frame.
  count() {
    TESSARIN_FIRST_PAINT_EXIT=1 LD_PRELOAD=$shim \
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$work/valgrind.log" || true
    local pid
    pid=$(grep -m 1 -o '^==[0-9]*== Command' "$work/valgrind.log" | tr -dc 0-9)
    grep "^==$pid== Collected" "$work/valgrind.log" | awk '{print $4}'
  }
  : >"$work/counts"
  for _ in $(seq "$runs"); do
    echo "$(count "$minimal" --label) $(count "$program") $(count "$minimal")" >>"$work/counts"
  done
  python3 - "$work/counts" <<'PY'
import statistics, sys
rows = [list(map(int, line.split())) for line in open(sys.argv[1])]
names = ("QMainWindow with one label", "tessarin", "empty QMainWindow")
print(f"{'instructions to first frame':32}{'median':>14}{'min':>14}")
for i, name in enumerate(names):
    xs = [r[i] for r in rows]
    print(f"{name:32}{statistics.median(xs):14,.0f}{min(xs):14,}")
r = statistics.median(r[1] / r[0] for r in rows)
print(f"tessarin / labelled window: {r:.3f} (median of {len(rows)}); "
      f"target at most 1.15: {'met' if r <= 1.15 else 'MISSED'}")
PY
  exit 0
fi

# The preloaded shim writes the time of the first frame into this FIFO, held
# open here for reading and writing so that neither side blocks on opening.
mkfifo "$work/paint"
exec 4<>"$work/paint"

# Prints the microseconds from launch to the first frame.
launch() {
  local start end pid
  start=${EPOCHREALTIME/./}
  TESSARIN_FIRST_PAINT_FILE=$work/paint LD_PRELOAD=$shim "$@" &
  pid=$!
  end=
  read -r -t 10 -u 4 end || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$end" ] || { echo "$1 painted nothing within 10 s" >&2; exit 1; }
  echo $((end - start))
}

launch "$minimal" --label >/dev/null
launch "$program" >/dev/null
launch "$minimal" >/dev/null
: >"$work/labelled"
: >"$work/program"
: >"$work/minimal"
for _ in $(seq "$runs"); do
  launch "$minimal" --label >>"$work/labelled"
  launch "$program" >>"$work/program"
  launch "$minimal" >>"$work/minimal"
done

python3 - "$work" "$runs" <<'PY'
import statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
read = lambda name: [int(x) / 1000 for x in open(f"{work}/{name}")]
labelled, program, minimal = read("labelled"), read("program"), read("minimal")
print(f"{'launch to first frame (ms)':32}{'median':>8}{'mean':>8}{'fastest':>9}")
for name, xs in (("QMainWindow with one label", labelled), ("tessarin", program),
                 ("empty QMainWindow", minimal)):
    print(f"{name:32}{statistics.median(xs):8.1f}{statistics.mean(xs):8.1f}{min(xs):9.1f}")
ratios = [p / l for p, l in zip(program, labelled)]
r = statistics.median(ratios)
q = statistics.quantiles(ratios, n=4)
print(f"tessarin / labelled window: median of {runs} paired ratios {r:.2f} (quartiles {q[0]:.2f}-{q[2]:.2f}); "
      f"target at most 1.15: {'met' if r <= 1.15 else 'MISSED'}")
print(f"tessarin / empty window: {statistics.median(p / m for p, m in zip(program, minimal)):.2f}")
PY
