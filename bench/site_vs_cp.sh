#!/usr/bin/env bash
# A site's menus in one run: "tessarin-cli generate" on MENUS menus of
# ELEMENTS elements each (500 of 10 by default) against one cp of the
# 1,500 files it writes into a folder followed by "sync -f" on it: the same
# bytes, as durable. Target: at most 3 times. Evidence run by hand; see
# docs/performance.md.
#
# Also timed, in the same rounds, for where the time goes:
# - one run of tessarin-cli per menu, as a make rule per menu does;
# - with --before, the earlier tessarin-cli's one run;
# - the minimal safe writer (bench/minimalsafewrite.cpp) on the same files,
#   each flushed on its own (what tessarin-cli's writer does for one menu),
#   and flushing the file system once before putting them all in place
#   (--syncfs: the least a batch can do);
# - tessarin-cli with every flush of its own deferred to one syncfs at its
#   end (bench/deferredsync.cpp, preloaded): the run's cost without its
#   flushes; not a safe way to write.
# Commands take turns, ROUNDS times after one unrecorded round; fastest and
# median times are reported, and ratios as the median of the per-round
# ratios and as the ratio of the fastest runs.
#
# usage: bench/site_vs_cp.sh [--menus M] [--elements N] [--rounds R] [--before CLI] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_start
menus=500
elements=10
rounds=10
bench_options "$@"
bench_build "$build" tessarin-cli tessarin-minimalsafewrite tessarin-deferredsync
cli=$(realpath "$build/cli/tessarin-cli")
safe=$(realpath "$build/bench/tessarin-minimalsafewrite")
deferred=$(realpath "$build/bench/libtessarin-deferredsync.so")

# Kept on the same file system as the build (a folder of the repository's
# build tree): /tmp may be a RAM disk, where nothing is ever flushed.
work=$(mktemp -d "$PWD/$build/site-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
for folder in site each deferred ref copy safe batch before; do mkdir -p "$work/$folder"; done
bench_menus site "$work/site" "$menus" "$elements"
for folder in each deferred before; do cp "$work"/site/*.hmu "$work/$folder/"; done
"$cli" generate "$work"/site/*.hmu
cp "$work"/site/*.js "$work"/site/*.css "$work/ref/"
echo "$menus menus of $elements elements: $(find "$work/ref" -type f | wc -l) files," \
  "$(cat "$work"/ref/* | wc -c) bytes; file system: $(stat -f -c %T "$work")"

python3 - "$cli" "$safe" "$deferred" "$work" "$rounds" "$before" <<'PY'
import glob, os, subprocess, sys
sys.path.insert(0, "bench")
from pairedruns import print_ratio, print_times, run_rounds
cli, safe, deferred, work, rounds, before = sys.argv[1:7]
menus = lambda folder: sorted(glob.glob(f"{work}/{folder}/*.hmu"))
refs = sorted(glob.glob(f"{work}/ref/*"))
def pairs(folder):
    return [x for r in refs for x in (r, f"{work}/{folder}/{os.path.basename(r)}")]
def steps(*argvs, env=None):
    return lambda: [subprocess.run(a, check=True, stdout=subprocess.DEVNULL, env=env) for a in argvs]
def each_menu(program, folder):
    return lambda: [subprocess.run([program, "generate", m], check=True) for m in menus(folder)]
commands = {
    "tessarin-cli, one run": steps([cli, "generate"] + menus("site")),
    "cp + sync -f": steps(["cp"] + refs + [f"{work}/copy/"], ["sync", "-f", f"{work}/copy"]),
    "safe writer, a flush a file": steps([safe] + pairs("safe")),
    "safe writer, one syncfs": steps([safe, "--syncfs"] + pairs("batch")),
    "tessarin-cli, one syncfs (projected)": steps(
        [cli, "generate"] + menus("deferred"), env=dict(os.environ, LD_PRELOAD=deferred)),
    "tessarin-cli, a run a menu": each_menu(cli, "each"),
}
if before:
    commands["before, one run"] = steps([before, "generate"] + menus("before"))
times = run_rounds(commands, int(rounds))
print_times(times)
for name in commands:
    if name != "cp + sync -f":
        print_ratio(times, name, "cp + sync -f", 3 if name.endswith("one run") else None)
PY
