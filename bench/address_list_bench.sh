#!/usr/bin/env bash
# The address list on a card of 100,000 customers (the parameter-file bench's file), on
# Qt's offscreen platform: opening, paging, column moves, a search that pages to the last
# record and deleting 300 lines, each until the list has painted; median of RUNS runs.
# Target: each answers within 0.3 s. For comparison in the same run: one page put into a
# QListWidget line by line, the core search alone, and `grep -c` over the file.
# Usage: bench/address_list_bench.sh [BUILD_DIR] [RUNS]   (build the target vendolux-address-list-bench first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-7}
customers=${CUSTOMERS:-100000}
program=$build/bench/vendolux-address-list-bench
[ -x "$program" ] || { echo "vendolux-address-list-bench not found in $build (build it first)" >&2; exit 2; }
. "$root/bench/bench_lib.sh"

out=$root/bench/out/address_list
mkdir -p "$out"
file=$out/kunden-$customers.vlx
[ -s "$file" ] || python3 "$root/bench/para_file_make.py" "$customers" "$file"

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
result=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime "$program" "$file" "$runs")
echo "$result" | grep -v '^RESULT'

# grep over the whole file, as the search goes over every record.
times=()
for _ in $(seq "$runs"); do
  start=$(now)
  grep -c -i zaunk "$file" >/dev/null || true
  times+=($(($(now) - start)))
done
grep_s=$(median "${times[@]}")
printf '%-28s %9.1f\n' "ref: grep -c -i, whole file" "$(awk -v s="$grep_s" 'BEGIN { print s * 1000 }')"

worst=$(echo "$result" | sed -n 's/^RESULT worst_ms=\([0-9.]*\).*/\1/p')
search=$(echo "$result" | sed -n 's/.* core_search_ms=\([0-9.]*\).*/\1/p')
open=$(echo "$result" | sed -n 's/.* open_ms=\([0-9.]*\).*/\1/p')
widget=$(echo "$result" | sed -n 's/.* widget_page_ms=\([0-9.]*\).*/\1/p')
echo "ratio core search / grep:          $(ratio_of "$search" "$(awk -v s="$grep_s" 'BEGIN { print s * 1000 }')")"
echo "ratio open / QListWidget one page: $(ratio_of "$open" "$widget")"
if awk -v w="$worst" 'BEGIN { exit !(w <= 300) }'; then verdict=met; else verdict=MISSED; fi
echo "target every operation <= 300 ms: $verdict (slowest ${worst} ms)"
