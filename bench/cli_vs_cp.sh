#!/usr/bin/env bash
# Times "tessarin-cli generate" on one large menu against yardsticks that
# write the same output bytes: cp, and a minimal safe writer
# (bench/minimalsafewrite.cpp: a new file beside the target, write,
# fdatasync, rename). Targets at 100,000 elements: at most 2.5 times cp in
# the classic profile, 4 times in the modern one. Evidence run by hand; see
# docs/performance.md.
#
# The commands run in turns (cli, cp, safe writer, ...), ROUNDS times after
# two unrecorded rounds, so that a change in the machine's load hits them
# alike; each command's fastest and median time are reported, and each ratio
# as the median of the per-round ratios and as the ratio of the fastest runs
# (the least disturbed, on a busy machine). Each command replaces the files
# it wrote the round before, as a build that regenerates its menus does.
#
# usage: bench/cli_vs_cp.sh [--profile classic|modern] [--elements N] [--rounds R]
#                           [--before CLI] [BUILD_DIR]
#   BUILD_DIR: a Release build with the benchmarks, made if missing
#   (bench/common.sh; default build-release). --before CLI times another
#   tessarin-cli (an earlier version) in the same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_start
profile=classic
elements=100000
rounds=30
bench_options "$@"
bench_build "$build" tessarin-cli tessarin-minimalsafewrite
cli=$(realpath "$build/cli/tessarin-cli")
safe=$(realpath "$build/bench/tessarin-minimalsafewrite")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ref" "$work/out" "$work/copy" "$work/safe" "$work/before"
bench_menus menu "$work/menu.hmu" "$elements"
"$cli" generate "$work/menu.hmu" --profile "$profile" --markup "$work/ref/menu.js" \
  --style "$work/ref/menu.css" --behaviour "$work/ref/menu-behaviour.js"
echo "profile $profile: menu file $(wc -c < "$work/menu.hmu") bytes, $elements elements;" \
  "output $(cat "$work"/ref/* | wc -c) bytes"

python3 - "$cli" "$safe" "$work" "$rounds" "$profile" "$before" <<'PY'
import subprocess, sys
sys.path.insert(0, "bench")
from pairedruns import print_ratio, print_times, run_rounds
cli, safe, work, rounds, profile, before = sys.argv[1:7]
files = ["menu.js", "menu.css", "menu-behaviour.js"]
def generate(program, folder):
    return [program, "generate", f"{work}/menu.hmu", "--profile", profile,
            "--markup", f"{work}/{folder}/menu.js", "--style", f"{work}/{folder}/menu.css",
            "--behaviour", f"{work}/{folder}/menu-behaviour.js"]
commands = {
    "tessarin-cli": generate(cli, "out"),
    "cp": ["cp"] + [f"{work}/ref/{f}" for f in files] + [f"{work}/copy/"],
    "safe writer": [safe] + [x for f in files for x in (f"{work}/ref/{f}", f"{work}/safe/{f}")],
    # Where the time goes: making the bytes without a file to write.
    "cli to stdout": [cli, "generate", f"{work}/menu.hmu", "--profile", profile,
                      "--markup", "-", "--style", "-", "--behaviour", "-"],
    "cat": ["cat"] + [f"{work}/ref/{f}" for f in files],
}
if before:
    commands["before"] = generate(before, "before")
times = run_rounds({name: (lambda argv=argv: subprocess.run(argv, check=True,
                                                            stdout=subprocess.DEVNULL))
                    for name, argv in commands.items()}, int(rounds), unrecorded=2)
print_times(times)
print_ratio(times, "tessarin-cli", "cp", {"classic": 2.5, "modern": 4}[profile])
print_ratio(times, "tessarin-cli", "safe writer")
print_ratio(times, "cli to stdout", "cat")
if before:
    print_ratio(times, "before", "cp")
PY
