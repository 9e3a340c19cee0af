#!/usr/bin/env bash
# Start-up: from launch to the main window shown, for the program against a
# Qt Widgets program that shows an empty main window (bench/minimalwindow.cpp);
# target: at most 1.3 times as long. The same program showing one line of text
# (--label) is timed too: an empty window never loads the fonts, which any
# window with a caption must, so that share of the program's time shows apart.
#
# usage: bench/startup.sh [BUILD_DIR] [RUNS]
#   Both programs run on one private Xvfb server with no window manager, in
#   turns (empty, labelled, program, empty, ...), RUNS times each (default
#   30) after one unrecorded turn each that warms the disk and font caches. A run lasts
#   from just before the launch to the X server's MapNotify for the program's
#   first top-level window, as seen by xev watching the root window; the
#   program is then killed. Neither program is changed or told it is timed.
#   Prints the median, mean and fastest run of each and the ratio of medians.
# BUILD_DIR defaults to build-bench, configured and built if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
tessarin_install_missing "${TESSARIN_BUILD_PACKAGES[@]}" libbenchmark-dev xvfb x11-utils coreutils

build=${1:-build-bench}
runs=${2:-30}
program=$build/app/tessarin
minimal=$build/bench/tessarin-minimalwindow
if [ ! -x "$program" ] || [ ! -x "$minimal" ]; then
  tessarin_build "$build" -DTESSARIN_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF -DTESSARIN_BUILD_APP=ON
fi

export LC_ALL=C
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=
cleanup() {
  [ -n "${XEV_PID:-}" ] && kill "$XEV_PID" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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
export DISPLAY=:$(head -n 1 "$work/display")

# One line per structure event of the root's children, unbuffered.
coproc XEV { exec stdbuf -oL xev -root -event substructure; }
sleep 0.5

# Prints the microseconds from launch to the first window mapped.
launch() {
  local line start end pid
  start=${EPOCHREALTIME/./}
  "$@" &
  pid=$!
  end=
  while IFS= read -r -t 10 line <&"${XEV[0]}"; do
    if [[ $line == MapNotify* ]]; then
      end=${EPOCHREALTIME/./}
      break
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The unmap and destroy events of the window just killed.
  while IFS= read -r -t 0.2 line <&"${XEV[0]}"; do :; done
  [ -n "$end" ] || { echo "$1 showed no window within 10 s" >&2; exit 1; }
  echo $((end - start))
}

launch "$minimal" >/dev/null
launch "$minimal" --label >/dev/null
launch "$program" >/dev/null
: >"$work/minimal"
: >"$work/labelled"
: >"$work/program"
for _ in $(seq "$runs"); do
  launch "$minimal" >>"$work/minimal"
  launch "$minimal" --label >>"$work/labelled"
  launch "$program" >>"$work/program"
done

# median mean fastest, in milliseconds
summary() {
  sort -n "$1" | awk '{ t[NR] = $1; sum += $1 }
    END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2;
          printf "%.1f %.1f %.1f\n", m / 1000, sum / NR / 1000, t[1] / 1000 }'
}
read -r minimal_median minimal_mean minimal_fastest < <(summary "$work/minimal")
read -r labelled_median labelled_mean labelled_fastest < <(summary "$work/labelled")
read -r program_median program_mean program_fastest < <(summary "$work/program")
printf '%-30s %8s %8s %8s\n' "launch to window shown (ms)" median mean fastest
printf '%-30s %8s %8s %8s\n' "empty QMainWindow" "$minimal_median" "$minimal_mean" "$minimal_fastest"
printf '%-30s %8s %8s %8s\n' "QMainWindow with one label" "$labelled_median" "$labelled_mean" "$labelled_fastest"
printf '%-30s %8s %8s %8s\n' "tessarin" "$program_median" "$program_mean" "$program_fastest"
awk -v p="$program_median" -v m="$minimal_median" -v l="$labelled_median" -v n="$runs" \
  'BEGIN { printf "tessarin / empty window: %.2f (target: at most 1.3)\n", p / m
           printf "tessarin / labelled window: %.2f\n", p / l
           printf "%d runs each\n", n }'
