#!/usr/bin/env bash
# Parameter file with 100,000 customers: time to read it (vendolux-cli show), to write it
# (vendolux-cli resave, which reads and writes, minus the reading) and `wc -l` on it, paired
# runs (A B A B …), median of RUNS rounds, and peak memory against the file size. Targets:
# read and write each at most 20 x wc -l, peak memory at most 3 x the file size.
# Usage: bench/para_file_bench.sh [BUILD_DIR] [RUNS]   (builds nothing: build vendolux-cli first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-7}
customers=${CUSTOMERS:-100000}
cli=$(built_program "$build" vendolux-cli)

work=$(fresh_work_dir "$root" para_file)
trap 'rm -rf "$work"' EXIT
file="$work/kunden.vlx"
python3 "$root/bench/para_file_make.py" "$customers" "$file"
size=$(stat -c %s "$file")

# Warm the page cache and check that the file reads and writes.
"$cli" resave "$file" "$work/out.vlx"
cmp -s "$file" "$work/out.vlx" || { echo "resave changed the file" >&2; exit 1; }

count_lines() { wc -l "$file"; }
show() { "$cli" show "$file"; }
resave() { "$cli" resave "$file" "$work/out.vlx"; }
paired_runs "$runs" : count_lines show resave

# Peak resident memory in kilobytes of one run of "$@".
peak_kb() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1
  cat "$work/rss"
}
read_kb=$(peak_kb "$cli" show "$file")
write_kb=$(peak_kb "$cli" resave "$file" "$work/out.vlx")

awk -v n="$customers" -v size="$size" -v runs="$runs" -v wc="${PAIRED[count_lines]}" -v rd="${PAIRED[show]}" \
    -v wr="${PAIRED[resave]}" -v rkb="$read_kb" -v wkb="$write_kb" 'BEGIN {
  wc *= 1000; rd *= 1000; wr *= 1000
  printf "file: %d customers, %d bytes; median of %d paired runs\n", n, size, runs
  printf "wc -l                    %8.2f ms\n", wc
  w = wr - rd
  printf "read  (show)             %8.2f ms  %6.2f x wc -l  (target <= 20)\n", rd, rd / wc
  printf "write (resave - show)    %8.2f ms  %6.2f x wc -l  (target <= 20)\n", w, w / wc
  printf "resave (read + write)    %8.2f ms  %6.2f x wc -l\n", wr, wr / wc
  printf "peak memory read         %8.1f MB  %6.2f x file size  (target <= 3)\n", rkb / 1024, rkb * 1024 / size
  printf "peak memory resave       %8.1f MB  %6.2f x file size  (target <= 3)\n", wkb / 1024, wkb * 1024 / size
  ok = (rd / wc <= 20 && w / wc <= 20 && rkb * 1024 / size <= 3 && wkb * 1024 / size <= 3)
  print ok ? "all targets met" : "TARGET MISSED"
}'
