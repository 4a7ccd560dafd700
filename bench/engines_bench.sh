#!/usr/bin/env bash
# Speed and memory of the file engines on 512 MiB files, page cache warm, against standard
# tools in the same run (median wall time of RUNS alternating runs each):
#   detect on a file without any header         <= 1.5 x grep -a -c -F -e -lh FILE
#   members on files with many headers          <= 1.5 x grep -a -c -F -e -lh FILE
#   copy                                        <= 1.1 x cp
#   copy, which syncs its output before it takes the target's name, also against
#   cp followed by sync FILE: the same durable output from standard tools
#   find-placeholder, placeholder in the last MiB <= 1.5 x grep -a -b -o -m1 -F TEXT FILE
#   peak resident memory of every operation, stamp included, <= 16 MiB (/usr/bin/time -v)
# Usage: bench/engines_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=${1:-$root/build}
runs=${2:-5}
cli=$(built_program "$build" vendolux-cli)

work=$(fresh_work_dir "$root" engines)
trap 'rm -rf "$work"' EXIT
size=$((512 * 1024 * 1024))
mib=$((1024 * 1024))

# Repeats a file up to exactly $size bytes.
repeat_to_size() {
  local unit=$1 out=$2 chunk=$work/chunk
  : > "$chunk"
  while [ "$(stat -c %s "$chunk")" -lt $((8 * mib)) ]; do cat "$unit" >> "$chunk"; done
  local n=$(( (size + $(stat -c %s "$chunk") - 1) / $(stat -c %s "$chunk") )) i
  for ((i = 0; i < n; i++)); do cat "$chunk"; done > "$out"
  truncate -s "$size" "$out"
  rm -f "$chunk"
}

# Random bytes: no header (checked below) and no placeholder.
head -c "$size" /dev/urandom > "$work/random.bin"
# The archives of the test fixtures one after another: stubs, compressed data and headers.
cat "$root"/tests/fixtures/lzh/*.lzh "$root"/tests/fixtures/lzh/*.exe > "$work/archives.unit"
repeat_to_size "$work/archives.unit" "$work/archives.bin"
# A small archive of five members over and over: a header every 69 bytes.
repeat_to_size "$root/tests/fixtures/lzh/regression_l1_lh0_multiple.lzh" "$work/dense.bin"
# The name placeholder 300 KiB before the end of random data.
placeholder=NameName
placeholder+=NameNameName
cp "$work/random.bin" "$work/master.bin"
printf '%s' "$placeholder" | dd of="$work/master.bin" bs=1 seek=$((size - 300 * 1024)) conv=notrunc status=none
cat "$work"/*.bin > /dev/null   # warm the page cache

[ "$("$cli" detect "$work/random.bin")" = 0 ] || { echo "random data hold a header; run again" >&2; exit 2; }
[ "$("$cli" find-placeholder name "$work/master.bin")" = $((size - 300 * 1024)) ] ||
  { echo "find-placeholder: wrong offset" >&2; exit 1; }

# Before each run the file $target (if any) is removed, so that every run creates it anew,
# and written data are synced, so that no run pays for the writeback of the one before.
# Output goes to a file: grep stops at the first match when it writes to /dev/null.
target=
before_run() {
  [ -z "$target" ] || rm -f "$target"
  sync
}
base_cmd=() ours_cmd=()
run_base() { "${base_cmd[@]}" > "$work/stdout"; }
run_ours() { "${ours_cmd[@]}" > "$work/stdout"; }

printf '%-36s %-10s %7s %7s %6s %6s %9s %7s\n' "operation (512 MiB)" "against" "base s" "ours s" "ratio" "target" "maxRSS" "result"
status=0
# row NAME BASE_NAME TARGET_RATIO BASE_COMMAND... -- OUR_COMMAND...
row() {
  local name=$1 base_name=$2 limit=$3; shift 3
  base_cmd=() ours_cmd=()
  while [ "$1" != "--" ]; do base_cmd+=("$1"); shift; done
  shift
  ours_cmd=("$@")
  # Turn by turn, so that a change in the machine's load hits both.
  paired_runs "$runs" before_run run_base run_ours
  local base ours ratio rss verdict=ok
  base=$(printf '%.3f' "${PAIRED[run_base]}")
  ours=$(printf '%.3f' "${PAIRED[run_ours]}")
  ratio=$(ratio_of "$ours" "$base")
  [ -z "$target" ] || rm -f "$target"
  rss=$(max_rss_mib "${ours_cmd[@]}")
  awk -v r="$ratio" -v t="$limit" -v m="$rss" 'BEGIN { exit !(r <= t && m <= 16) }' || { verdict=MISSED; status=1; }
  printf '%-36s %-10s %7s %7s %6s %6s %5s MiB %7s\n' "$name" "$base_name" "$base" "$ours" "$ratio" "$limit" "$rss" "$verdict"
}

grep_lh() { grep -a -c -F -e -lh "$1"; }
cp_sync() { cp "$1" "$2" && sync "$2"; }
grep_placeholder() { grep -a -b -o -m1 -F "$placeholder" "$1"; }

row "detect, no header" "grep -c" 1.5 grep_lh "$work/random.bin" -- "$cli" detect "$work/random.bin"
row "members, fixture archives repeated" "grep -c" 1.5 grep_lh "$work/archives.bin" -- "$cli" members "$work/archives.bin"
row "members, a header every 69 bytes" "grep -c" 1.5 grep_lh "$work/dense.bin" -- "$cli" members "$work/dense.bin"
row "find-placeholder, in the last MiB" "grep -m1" 1.5 grep_placeholder "$work/master.bin" -- "$cli" find-placeholder name "$work/master.bin"
target=$work/copy.bin
row "copy" "cp" 1.1 cp "$work/random.bin" "$target" -- "$cli" copy "$work/random.bin" "$target"
cmp -s "$work/random.bin" "$target" || { echo "copy differs from its source" >&2; status=1; }
row "copy" "cp + sync" 1.1 cp_sync "$work/random.bin" "$target" -- "$cli" copy "$work/random.bin" "$target"
target=
# Stamping writes 20 bytes: only its memory is of interest.
rss=$(max_rss_mib "$cli" stamp name "$work/master.bin" $((size - 300 * 1024)) "Anna Beispiel")
verdict=ok
awk -v m="$rss" 'BEGIN { exit !(m <= 16) }' || { verdict=MISSED; status=1; }
printf '%-36s %-10s %7s %7s %6s %6s %5s MiB %7s\n' "stamp" "-" "-" "-" "-" "-" "$rss" "$verdict"
printf 'headers found: %s (fixture archives), %s (dense)\n' \
  "$("$cli" members "$work/archives.bin" | wc -l)" "$("$cli" members "$work/dense.bin" | wc -l)"
exit $status
