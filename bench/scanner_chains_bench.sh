#!/usr/bin/env bash
# The archive scanner on crafted files: a candidate header every 56 bytes, each with a
# chain of ten tiny extended headers that leads on through the headers behind it (no
# header is valid). Against grep in the same run, median wall time of RUNS alternating
# runs each, page cache warm:
#   detect and members, 4 MB and 64 MB     <= 10 x grep -a -c -F -e -lh FILE
# The ratio stays the same from 4 to 64 MB because the time grows linearly with the file
# (the last column: our time at 64 MB over our time at 4 MB, 16 for linear growth).
# Peak resident memory is shown: detect keeps it fixed; members holds the headers that
# wait for a chain that has not ended (24 bytes each).
# Usage: bench/scanner_chains_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=${1:-$root/build}
runs=${2:-5}
cli=$(built_program "$build" vendolux-cli)

work=$(fresh_work_dir "$root" scanner_chains)
trap 'rm -rf "$work"' EXIT

# The unit: "\0\0-lh5-", 13 zeros, level 2, CRC and OS id, the size 3 of the first extended
# header, then ten extended headers of type 0x41, each followed by the size 3 of the next.
python3 - "$work" <<'EOF'
import struct, sys
unit = b'\0\0-lh5-' + b'\0' * 13 + b'\2\0\0\0' + struct.pack('<H', 3) + b'\x41\x03\x00' * 10
for name, count in (('small.lzh', 72000), ('large.lzh', 72000 * 16)):
    with open(f'{sys.argv[1]}/{name}', 'wb') as f:
        f.write(unit * count)
EOF
cat "$work"/*.lzh > /dev/null   # warm the page cache

[ "$("$cli" detect "$work/small.lzh")" = 0 ] || { echo "detect: wrong type" >&2; exit 1; }

scanned= scan_operation=
# Output goes to a file: grep stops at the first match when it writes to /dev/null.
run_grep() { grep -a -c -F -e -lh "$scanned" > "$work/stdout"; }
run_ours() { "$cli" "$scan_operation" "$scanned" > "$work/stdout"; }

printf '%-22s %-8s %7s %7s %6s %6s %9s %7s %7s\n' "operation" "size" "grep s" "ours s" "ratio" "target" "maxRSS" "result" "growth"
status=0
declare -A small_time
# row OPERATION FILE LABEL
row() {
  local operation=$1 file=$2 label=$3
  scanned=$file scan_operation=$operation
  paired_runs "$runs" : run_grep run_ours
  local base ours ratio rss verdict=ok growth=-
  base=$(printf '%.3f' "${PAIRED[run_grep]}")
  ours=$(printf '%.3f' "${PAIRED[run_ours]}")
  ratio=$(ratio_of "$ours" "$base")
  rss=$(max_rss_mib "$cli" "$operation" "$file")
  awk -v r="$ratio" 'BEGIN { exit !(r <= 10) }' || { verdict=MISSED; status=1; }
  if [ "$label" = "4 MB" ]; then
    small_time[$operation]=$ours
  else
    growth=$(ratio_of "$ours" "${small_time[$operation]}")
  fi
  printf '%-22s %-8s %7s %7s %6s %6s %5s MiB %7s %7s\n' "$operation" "$label" "$base" "$ours" "$ratio" 10 "$rss" "$verdict" "$growth"
}

row detect "$work/small.lzh" "4 MB"
row members "$work/small.lzh" "4 MB"
row detect "$work/large.lzh" "64 MB"
row members "$work/large.lzh" "64 MB"
exit $status
