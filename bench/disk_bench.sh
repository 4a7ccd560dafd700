#!/usr/bin/env bash
# Speed of "Los!" without a window: vendolux-cli disk on a 100 MiB master with both
# placeholders near its end (first run after choosing the master: both are searched),
# against the standard tools doing the same work in the same run (median wall time of
# RUNS alternating runs each, page cache warm):
#   disk                <= 1.5 x (cp MASTER TARGET; grep -a -c -F PLACEHOLDER MASTER)
# The run also syncs the copy before it takes the target's name, so a second row sets it
# against cp followed by sync TARGET and the grep: the same durable result from standard tools.
# Usage: bench/disk_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
cli=$(built_program "$build" vendolux-cli)

work=$(fresh_work_dir "$root" disk)
mkdir -p "$work/disk"
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))
size=$((100 * mib))

# The placeholders are never written whole into this script either.
name=NameName
name+=NameNameName
firm=FirmFirm
firm+=FirmFirmFirm
name_at=$((size - 300 * 1024))
firm_at=$((size - 200 * 1024))
head -c "$size" /dev/urandom > "$work/master.exe"
printf '%s' "$name" | dd of="$work/master.exe" bs=1 seek=$name_at conv=notrunc status=none
printf '%s' "$firm" | dd of="$work/master.exe" bs=1 seek=$firm_at conv=notrunc status=none
[ "$(grep -a -c -F "$name" "$work/master.exe")" = 1 ] || { echo "random data hold a placeholder; run again" >&2; exit 2; }

# A parameter file as it stands after choosing master and target: all four activities,
# no further files, placeholders not searched yet, no customers.
printf '%s\r\n' 1 1 1 1 "$work/master.exe" "$work/disk/" 0 -1 -1 1 7 -3 12 165 3 6 0 01.02.26 0 \
  ---Kundendaten--- > "$work/product.vlx"
cat "$work/master.exe" > /dev/null   # warm the page cache

target=$work/disk/master.exe
# Before each run the target is removed and the parameter file put back, and written data
# are synced, so that every run starts alike and none pays for the writeback of the one
# before.
fresh_start() {
  rm -f "$target"
  cp "$work/product.vlx" "$work/run.vlx"
  sync
}

ours() { "$cli" > "$work/stdout" disk "$work/run.vlx" --name "Anna Beispiel" --firm "Beispiel GmbH" --payment "49,90"; }
# grep writes to a file: to /dev/null it would stop at the first match.
cp_grep() { cp "$work/master.exe" "$target" && grep -a -c -F "$name" "$work/master.exe" > "$work/grep.out"; }
cp_sync_grep() { cp "$work/master.exe" "$target" && sync "$target" && grep -a -c -F "$name" "$work/master.exe" > "$work/grep.out"; }

printf '%-34s %-22s %7s %7s %6s %6s %7s\n' "operation (100 MiB master)" "against" "base s" "ours s" "ratio" "target" "result"
status=0
# row LABEL BASE_NAME TARGET_RATIO BASE_FUNCTION (not "name": the functions run see the
# locals, and name is the placeholder they search)
row() {
  local label=$1 base_name=$2 limit=$3 base_fn=$4
  # Turn by turn, so that a change in the machine's load hits both.
  paired_runs "$runs" fresh_start "$base_fn" ours
  local base mine ratio verdict=ok
  base=$(printf '%.3f' "${PAIRED[$base_fn]}")
  mine=$(printf '%.3f' "${PAIRED[ours]}")
  ratio=$(ratio_of "$mine" "$base")
  awk -v r="$ratio" -v t="$limit" 'BEGIN { exit !(r <= t) }' || { verdict=MISSED; status=1; }
  printf '%-34s %-22s %7s %7s %6s %6s %7s\n' "$label" "$base_name" "$base" "$mine" "$ratio" "$limit" "$verdict"
}

row "disk: copy, search both, stamp" "cp + grep -c" 1.5 cp_grep
row "disk: copy, search both, stamp" "cp + sync + grep -c" 1.5 cp_sync_grep

# The last run's result: the copy stamped at both places and nothing else changed.
expected=$work/expected.exe
cp "$work/master.exe" "$expected"
printf '%-20s' "Anna Beispiel" | dd of="$expected" bs=1 seek=$name_at conv=notrunc status=none
printf '%-20s' "Beispiel GmbH" | dd of="$expected" bs=1 seek=$firm_at conv=notrunc status=none
cmp -s "$expected" "$target" || { echo "the stamped copy is not as expected" >&2; status=1; }
grep -q "^   1 Anna Beispiel" "$work/stdout" || { echo "no customer line printed" >&2; status=1; }
exit $status
