#!/bin/bash
# Runs the fuzz targets of a fuzz build, each for a given time, some at once, and prints
# per target the executions and the coverage (cov: edges, ft: features) it reached.
# Exit 1 when a target found something (crash, timeout, out of memory, leak) or did not
# run to its end; the end of each such target's log is shown.
#
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS [AT_ONCE] [TARGET...]
#
# BUILD_DIR is configured with -DVENDOLUX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
# -DVENDOLUX_GUI=OFF and built. Each target runs as one process; AT_ONCE (default 4) of
# them at a time. Corpora grow in BUILD_DIR/fuzz-work/corpus/<target>/, seeded from
# fuzz/corpus/<target>/ and from the test fixtures; findings (crash-*, timeout-*, oom-*)
# land in BUILD_DIR/fuzz-work/<target>/, the log beside them.
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
seconds=${2:?seconds per target}
atOnce=${3:-4}
shift $(( $# >= 3 ? 3 : $# ))
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz-work
mkdir -p "$work"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$source_dir"/fuzz/*_fuzzer.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Seeds: the committed ones, and the fixtures with the control byte each target reads first.
seed() {
  local target=$1 corpus=$work/corpus/$1
  mkdir -p "$corpus"
  if [ -d "$source_dir/fuzz/corpus/$target" ]; then cp -n "$source_dir/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true; fi
  local fixture byte
  case $target in
    para_file_fuzzer)
      for fixture in "$source_dir"/tests/fixtures/params/* "$source_dir"/examples/demo/*.vlx; do
        [ -f "$fixture" ] && cp -n "$fixture" "$corpus/fixture-$(basename "$fixture")"
      done ;;
    archive_scanner_fuzzer | lha_reader_fuzzer)
      for fixture in "$source_dir"/tests/fixtures/lzh/*.lzh "$source_dir"/tests/fixtures/lzh_jlha/*.lzh; do
        [ "$(stat -c %s "$fixture")" -le 16384 ] || continue
        for byte in 0 1 2 3; do
          [ -e "$corpus/fixture-$byte-$(basename "$fixture")" ] ||
            { printf "\\x0$byte"; cat "$fixture"; } > "$corpus/fixture-$byte-$(basename "$fixture")"
        done
      done ;;
    lh_decoder_fuzzer)
      # The packed data of the first member of level-2 archives: method, length, data.
      for fixture in "$source_dir"/tests/fixtures/lzh_jlha/*.lzh; do
        python3 - "$fixture" "$corpus/fixture-$(basename "$fixture")" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
size, method, packed, length = struct.unpack_from('<H5sII', data, 0)
picks = {b'-lh5-': 0, b'-lh6-': 1, b'-lh7-': 2, b'-lh0-': 3}
if data[20] == 2 and method in picks and length < 1 << 20:
    open(sys.argv[2], 'wb').write(bytes([picks[method]]) + struct.pack('<I', length)[:3] + data[size:size + packed])
PY
      done ;;
  esac
}

run() {
  local target=$1 binary=$build/fuzz/$1
  mkdir -p "$work/$target"
  # Findings of earlier runs stay where they are; this run's are those newer than this.
  touch "$work/$target/started"
  rm -f "$work/$target/log"
  seed "$target"
  # The text targets need no long inputs; the archive readers get room for whole archives.
  local maxLen=4096
  case $target in lha_reader_fuzzer | archive_scanner_fuzzer | lh_decoder_fuzzer) maxLen=20000 ;; esac
  (cd "$work/$target" &&
   "$binary" -artifact_prefix="$work/$target/" -max_total_time="$seconds" -max_len=$maxLen -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
     "$work/corpus/$target" > "$work/$target/log" 2>&1) || true
}

running=0
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/$target" ] || { echo "not built: $build/fuzz/$target" >&2; exit 1; }
  run "$target" &
  running=$((running + 1))
  if [ $running -ge "$atOnce" ]; then wait -n; running=$((running - 1)); fi
done
wait

printf '%-26s %12s %8s %8s %8s  %s\n' target executions cov ft corpus findings
failed=()
for target in "${targets[@]}"; do
  log=$work/$target/log
  touch "$log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo -)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
  corpus=$(ls "$work/corpus/$target" | wc -l)
  findings=$(find "$work/$target" -maxdepth 1 -newer "$work/$target/started" \
                \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  printf '%-26s %12s %8s %8s %8s  %s\n' "$target" "${execs:--}" "${cov:--}" "${ft:--}" "$corpus" "$findings"
  if [ "$findings" -gt 0 ] || ! grep -q '^Done [0-9]* runs' "$log"; then failed+=("$target"); fi
done

for target in "${failed[@]}"; do
  echo
  echo "$target: a finding, or it did not run to its end; end of $work/$target/log:"
  tail -n 40 "$work/$target/log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
