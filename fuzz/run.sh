#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, then has the JavaScript engine
# judge what is generated from every input the runs kept.
#
# usage: fuzz/run.sh FUZZ_BUILD_DIR [SECONDS_PER_TARGET]
# The time defaults to $TESSARIN_FUZZ_SECONDS, else 60. Inputs the runs find
# are kept in FUZZ_BUILD_DIR/corpus/<target>, so later runs start from them;
# an input that breaks a property is saved in FUZZ_BUILD_DIR/artifacts/<target>.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-${TESSARIN_FUZZ_SECONDS:-60}}

declare -A seeds=([textlist]=textlist [menufile]=menufile [generate]=menufile [modern]=menufile)
for target in textlist menufile generate modern; do
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -dict="$src/hmu.dict" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$work" "$src/corpus/${seeds[$target]}"
done

if command -v node >/dev/null; then
  echo "== generated JavaScript from the kept inputs"
  node "$src/check_generated_js.mjs" --generator "$build/fuzz/tessarin-js-samples" \
    "$src/corpus" "$build/corpus/menufile" "$build/corpus/generate"
fi
