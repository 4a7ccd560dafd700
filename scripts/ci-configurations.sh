#!/usr/bin/env bash
# The build configurations beside the main one that ./test runs after the main suite, each
# in its own build directory below BUILD_DIR:
#   asan   g++, AddressSanitizer and UndefinedBehaviorSanitizer, GUI off: the core suite
#   clang  clang++, GUI off: the core suite built by the other compiler
#   fuzz   clang++ with libFuzzer, GUI off, no tests: every fuzz target for SECONDS on its
#          seeds (fuzz/run-fuzzers.sh); any finding fails
# Prints the wall and CPU time of each step; exit 1 when a step fails (the others still run).
#
#   scripts/ci-configurations.sh BUILD_DIR [CONFIGURATION...]
#
# VENDOLUX_FUZZ_SECONDS sets the time per fuzz target (default 20).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
shift
configurations=("$@")
[ ${#configurations[@]} -gt 0 ] || configurations=(asan clang fuzz)
jobs=$(nproc)
fuzz_seconds=${VENDOLUX_FUZZ_SECONDS:-20}
failed=()

# Runs one step and reports its times: real, and user plus system of all its processes.
step() {
  local name=$1
  shift
  echo "=== $name: $*"
  local TIMEFORMAT="=== $name: %0R s wall, %0U s user + %0S s system"
  local status=0
  time { "$@" || status=$?; }
  if [ $status -ne 0 ]; then
    echo "=== $name: FAILED (exit $status)"
    failed+=("$name")
  fi
  return $status
}

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

suite() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  local status=$?
  scripts/skipped-tests.sh "$dir"
  return $status
}

# Sanitizer reports carry a stack; UBSan stops at its first finding, as the build says.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

for configuration in "${configurations[@]}"; do
  dir=$build/ci-$configuration
  case $configuration in
    asan)
      step "asan configure" configure "$dir" -DVENDOLUX_SANITIZE=ON -DVENDOLUX_GUI=OFF &&
        step "asan build" cmake --build "$dir" &&
        step "asan tests" suite "$dir" ;;
    clang)
      step "clang configure" configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVENDOLUX_GUI=OFF &&
        step "clang build" cmake --build "$dir" &&
        step "clang tests" suite "$dir" ;;
    fuzz)
      step "fuzz configure" configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DVENDOLUX_FUZZ=ON -DVENDOLUX_GUI=OFF -DVENDOLUX_TESTS=OFF &&
        step "fuzz build" cmake --build "$dir" &&
        step "fuzz run" fuzz/run-fuzzers.sh "$dir" "$fuzz_seconds" "$jobs" ;;
    *)
      echo "unknown configuration: $configuration (asan, clang, fuzz)" >&2
      exit 2 ;;
  esac
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "=== failed: ${failed[*]}"
  exit 1
fi
echo "=== configurations passed: ${configurations[*]}"
