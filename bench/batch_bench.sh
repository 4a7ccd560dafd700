#!/usr/bin/env bash
# Orders worked off in one go and orders imported, paired runs (A B A B …), median wall
# time of RUNS rounds; every run's output is checked.
#   vendolux-cli disk --batch of ORDERS orders on the demo product with a 1 MiB master,
#      into ORDERS new directories: <= 1.2 x a shell loop of mkdir, cp and sync of the
#      same files into as many directories
#   the same batch into a card of CARD customers, at FEW and at ORDERS orders: the time per
#      order must not grow with the orders (every disk's record is saved at once, so each
#      order writes the whole card: set beside it is one resave of the card)
#   vendolux-cli import of CARD rows into the demo set: <= 3 x vendolux-cli resave of the
#      resulting file
# Usage: bench/batch_bench.sh [BUILD_DIR] [RUNS]   (ORDERS=1000 FEW=100 CARD=30000 by default;
#        builds nothing: build vendolux-cli first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-3}
orders=${ORDERS:-1000}
few=${FEW:-100}
card=${CARD:-30000}
cli=$(built_program "$build" vendolux-cli)
make=$root/bench/batch_make.py

work=$(fresh_work_dir "$root" batch)
trap 'rm -rf "$work"' EXIT

# The demo product with a 1 MiB master; its paths are relative to where it is run.
mkdir -p "$work/product" "$work/into"
cp "$root/examples/demo/demo.vlx" "$root/examples/demo/liesmich.txt" "$work/product/"
python3 "$make" master "$root/examples/demo/vendoplan.exe" "$work/product/vendoplan.exe"
python3 "$make" orders "$orders" "$work/orders.csv"
head -n $((few + 1)) "$work/orders.csv" > "$work/orders_few.csv"
python3 "$make" orders "$card" "$work/rows.csv"
python3 "$root/bench/para_file_make.py" "$card" "$work/card_customers.vlx"
python3 "$make" card "$work/product/demo.vlx" "$work/card_customers.vlx" "$work/card.vlx"
demo_records=5
status=0

# Before each run: the set as it was, no customer directory, written data synced, so that
# no run pays for the writeback of the one before.
fresh_start() {
  rm -rf "$work/into" "$work/loop"
  mkdir -p "$work/into" "$work/loop"
  cp "$work/product/demo.vlx" "$work/product/run.vlx"
  cp "$work/card.vlx" "$work/product/card_run.vlx"
  cp "$work/product/demo.vlx" "$work/product/import.vlx"
  sync
}

batch_demo() { cd "$work/product" && "$cli" disk run.vlx --batch "$work/orders.csv" --into "$work/into"; }
cp_sync_loop() {
  local i
  for ((i = 1; i <= orders; i++)); do
    mkdir "$work/loop/$i" && cp vendoplan.exe liesmich.txt "$work/loop/$i/" &&
      sync "$work/loop/$i/vendoplan.exe" "$work/loop/$i/liesmich.txt" || return 1
  done
}
cp_sync() { cd "$work/product" && cp_sync_loop; }
batch_card_few() { cd "$work/product" && "$cli" disk card_run.vlx --batch "$work/orders_few.csv" --into "$work/into"; }
batch_card_all() { cd "$work/product" && "$cli" disk card_run.vlx --batch "$work/orders.csv" --into "$work/into"; }
resave_card() { "$cli" resave "$work/card.vlx" "$work/card_out.vlx"; }
import_rows() { "$cli" import "$work/product/import.vlx" "$work/rows.csv"; }
resave_imported() { "$cli" resave "$work/product/imported.vlx" "$work/product/imported_out.vlx"; }

# check_made SET COUNT BEFORE: COUNT stamped copies in into/ and BEFORE + COUNT records.
check_made() {
  local records
  records=$(python3 "$make" check "$work/into" "$work/product/vendoplan.exe" "$1" "$2") || { status=1; return; }
  [ "$records" = $(($3 + $2)) ] || { echo "$1: $records records instead of $(($3 + $2))" >&2; status=1; }
}

# --- the demo product ---
paired_runs "$runs" fresh_start batch_demo cp_sync
fresh_start && batch_demo > /dev/null && check_made "$work/product/run.vlx" "$orders" "$demo_records"
rss_demo=$(cd "$work/product" && fresh_start && max_rss_mib "$cli" disk run.vlx --batch "$work/orders.csv" --into "$work/into")

# --- a large card ---
paired_runs "$runs" fresh_start batch_card_few batch_card_all resave_card
fresh_start && batch_card_all > /dev/null && check_made "$work/product/card_run.vlx" "$orders" "$card"
fresh_start && batch_card_few > /dev/null && check_made "$work/product/card_run.vlx" "$few" "$card"

# --- the import ---
fresh_start && import_rows > /dev/null && cp "$work/product/import.vlx" "$work/product/imported.vlx"
records=$(sed -n '/^---Kundendaten---\r$/{x;p;q};h' "$work/product/imported.vlx" | tr -d '\r')
[ "$records" = $((demo_records + card)) ] || { echo "import: $records records instead of $((demo_records + card))" >&2; status=1; }
paired_runs "$runs" fresh_start import_rows resave_imported

p() { printf '%.3f' "${PAIRED[$1]}"; }
verdict() {  # ratio, limit
  if awk -v r="$1" -v t="$2" 'BEGIN { exit !(r <= t) }'; then echo ok; else status=1; echo MISSED; fi
}
echo "median of $runs paired runs; $orders orders, 1 MiB master and one further file, card of $card customers"
printf '%-44s %-28s %8s %8s %6s %6s %7s\n' operation against "base s" "ours s" ratio target result
ratio=$(ratio_of "$(p batch_demo)" "$(p cp_sync)")
printf '%-44s %-28s %8s %8s %6s %6s %7s\n' "disk --batch, $orders orders (demo set)" "mkdir + cp + sync loop" \
  "$(p cp_sync)" "$(p batch_demo)" "$ratio" 1.20 "$(verdict "$ratio" 1.20)"
ratio=$(ratio_of "$(p import_rows)" "$(p resave_imported)")
printf '%-44s %-28s %8s %8s %6s %6s %7s\n' "import of $card rows" "resave of the result" \
  "$(p resave_imported)" "$(p import_rows)" "$ratio" 3.00 "$(verdict "$ratio" 3.00)"
awk -v n="$orders" -v f="$few" -v d="${PAIRED[batch_demo]}" -v a="${PAIRED[batch_card_few]}" \
    -v b="${PAIRED[batch_card_all]}" -v r="${PAIRED[resave_card]}" -v card="$card" -v demo="$demo_records" 'BEGIN {
  printf "time per order, demo set (%d customers), %d orders   %8.2f ms\n", demo, n, d * 1000 / n
  printf "time per order, card of %d, %d orders        %8.2f ms\n", card, f, a * 1000 / f
  printf "time per order, card of %d, %d orders        %8.2f ms  (%.2f x the one at %d)\n", card, n, b * 1000 / n, (b / n) / (a / f), f
  printf "resave of the card of %d (read + write)       %8.2f ms\n", card, r * 1000
}'
# Not quadratic: the time per order at ORDERS orders at most 1.25 x the one at FEW (the card
# grows by ORDERS / CARD meanwhile).
growth=$(awk -v a="${PAIRED[batch_card_few]}" -v b="${PAIRED[batch_card_all]}" -v n="$orders" -v f="$few" 'BEGIN { printf "%.2f", (b / n) / (a / f) }')
echo "time per order, $few -> $orders orders: $growth x (target <= 1.25): $(verdict "$growth" 1.25)"
echo "peak memory of the demo batch: $rss_demo MiB"
exit $status
