#!/usr/bin/env bash
# Parameter file with 100,000 customers: time to read it (vendolux-cli show), to write it
# (vendolux-cli resave, which reads and writes, minus the reading) and `wc -l` on it, median
# of several runs each, and peak memory against the file size. Targets: read and write
# each at most 20 x wc -l, peak memory at most 3 x the file size.
set -euo pipefail
cd "$(dirname "$0")/.."

customers=${CUSTOMERS:-100000}
runs=${RUNS:-7}
build_dir=${VENDOLUX_BENCH_BUILD_DIR:-build-bench}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVENDOLUX_GUI=OFF -DVENDOLUX_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target vendolux-cli >/dev/null
cli="$build_dir/src/vendolux-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/kunden.vlx"
python3 bench/para_file_make.py "$customers" "$file"
size=$(stat -c %s "$file")

# Median wall time in milliseconds of running "$@" $runs times (output discarded).
median_ms() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'
}

# Peak resident memory in kilobytes of one run of "$@".
peak_kb() {
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1
  cat "$work/rss"
}

# Warm the page cache and check that the file reads and writes.
"$cli" resave "$file" "$work/out.vlx"
cmp -s "$file" "$work/out.vlx" || { echo "resave changed the file" >&2; exit 1; }

wc_ms=$(median_ms wc -l "$file")
read_ms=$(median_ms "$cli" show "$file")
write_ms=$(median_ms "$cli" resave "$file" "$work/out.vlx")
read_kb=$(peak_kb "$cli" show "$file")
write_kb=$(peak_kb "$cli" resave "$file" "$work/out.vlx")

awk -v n="$customers" -v size="$size" -v runs="$runs" -v wc="$wc_ms" -v rd="$read_ms" -v wr="$write_ms" \
    -v rkb="$read_kb" -v wkb="$write_kb" 'BEGIN {
  printf "file: %d customers, %d bytes; median of %d runs\n", n, size, runs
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
