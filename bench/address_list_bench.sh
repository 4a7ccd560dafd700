#!/usr/bin/env bash
# The address list on a card of 100,000 customers (the parameter-file bench's file), on
# Qt's offscreen platform: opening, paging, column moves, a search that pages to the last
# record and deleting 300 lines, each until the list has painted; median of RUNS paired
# rounds.
# Target: each answers within 0.3 s. For comparison in the same run: one page put into a
# QListWidget line by line, the core search alone, and `LC_ALL=C grep -c -F -i` over the file.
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
# Paired rounds: one run of the program, then grep over the whole file (as the search goes
# over every record; byte-wise and locale-free, the fastest fair reference).
result=""
program_round() { result=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime "$program" "$file" 1); results+="$result"$'\n'; }
grep_round() { LC_ALL=C grep -c -F -i zaunk "$file" || true; }
results=""
paired_runs "$runs" : program_round grep_round
# The output of the rounds, kept by program_round: the last one's table.
echo "$result" | grep -v '^RESULT'
field_median() {  # the median over the rounds of one RESULT field
  echo "$results" | sed -n "s/^RESULT.* $1=\([0-9.]*\).*/\1/p;" | sort -n |
    awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] }'
}
grep_ms=$(awk -v s="${PAIRED[grep_round]}" 'BEGIN { printf "%.1f", s * 1000 }')
printf '%-28s %9.1f\n' "ref: LC_ALL=C grep -c -F -i" "$grep_ms"

worst=$(field_median worst_ms)
search=$(field_median core_search_ms)
open=$(field_median open_ms)
widget=$(field_median widget_page_ms)
echo "medians of $runs paired rounds (the table above is the last round's)"
echo "ratio core search / grep:          $(ratio_of "$search" "$grep_ms")"
echo "ratio open / QListWidget one page: $(ratio_of "$open" "$widget")"
if awk -v w="$worst" 'BEGIN { exit !(w <= 300) }'; then verdict=met; else verdict=MISSED; fi
echo "target every operation <= 300 ms: $verdict (slowest ${worst} ms)"
