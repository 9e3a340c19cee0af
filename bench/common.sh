# shellcheck shell=bash
# Shared by the benchmark scripts (sourced from the repository's top folder).

# bench_start PACKAGE...: installs what the benchmarks and the given packages
# need, and reads the options the scripts share into variables (each script
# sets its defaults before): BUILD_DIR as the one argument without an option
# (default build-release), --before CLI (before: an earlier tessarin-cli to
# time alongside), --profile, --elements, --menus, --rounds.
bench_start() {
  . tools/deps.sh
  local packages=("$@")
  tessarin_install_missing "${TESSARIN_BUILD_PACKAGES[@]}" libbenchmark-dev "${packages[@]}"
}

# The options become variables of the script that sourced this file.
# shellcheck disable=SC2034
bench_options() {
  build=${build:-build-release}
  before=${before:-}
  while [ $# -gt 0 ]; do
    case "$1" in
      --before) before=$(realpath "$2"); shift ;;
      --profile) profile=$2; shift ;;
      --elements) elements=$2; shift ;;
      --menus) menus=$2; shift ;;
      --rounds) rounds=$2; shift ;;
      -*) echo "unknown option $1" >&2; exit 2 ;;
      *) build=$1 ;;
    esac
    shift
  done
}

# bench_build DIR TARGET...: configures DIR as a Release build with the
# benchmarks (-DTESSARIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release, no tests) when
# it is not one yet, and builds the targets. The figures in
# docs/performance.md come from such a build.
bench_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTESSARIN_BENCH=ON -DTESSARIN_BUILD_TESTS=OFF
  fi
  cmake --build "$dir" --parallel 2 --target "$@"
}

# bench_menus ARGS...: bench/makemenus.py (see there).
bench_menus() {
  python3 bench/makemenus.py "$@"
}

# bench_programs: the tessarin-cli of the build, and the earlier one if given.
bench_programs() {
  programs=("$(realpath "$build/cli/tessarin-cli")")
  [ -z "$before" ] || programs+=("$before")
}
