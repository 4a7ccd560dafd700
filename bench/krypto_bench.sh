#!/usr/bin/env bash
# Krypto speed and memory: encrypt/decrypt 512 MiB files with vendolux-cli and compare the
# median wall time with `cat IN > OUT` on the same files in the same run (page cache warm).
# Targets: continuous mode <= 1.3 x cat, line-wise encryption <= 2 x cat, peak RSS <= 16 MiB.
# The operations sync their output before it takes its name; the rows "+ sync" compare
# them with the same durable output from standard tools: cat IN > OUT; sync OUT.
# Usage: bench/krypto_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=${1:-$root/build}
runs=${2:-5}
cli=$(built_program "$build" vendolux-cli)

work=$(fresh_work_dir "$root" krypto)
trap 'rm -rf "$work"' EXIT
size=$((512 * 1024 * 1024))

# Binary data, and a text of base64 lines (76 characters and LF).
head -c "$size" /dev/urandom > "$work/data.bin"
(set +o pipefail; head -c $((size * 3 / 4)) /dev/urandom | base64 -w 76 | head -c "$size" > "$work/text.txt")
# The same text with DOS line ends.
(set +o pipefail; sed 's/$/\r/' "$work/text.txt" | head -c "$size" > "$work/dos.txt")
cat "$work/data.bin" "$work/text.txt" "$work/dos.txt" > /dev/null   # warm the page cache

cat_to() { cat "$1" > "$2"; }
cat_sync_to() { cat "$1" > "$2" && sync "$2"; }
reference=cat_to  # the command the rows compare with
ref_cmd=() our_cmd=() out_file=
run_reference() { "${ref_cmd[@]}"; }
run_ours() { "${our_cmd[@]}"; }
fresh_output() { rm -f "$out_file"; sync; }

printf '%-40s %8s %8s %6s %7s %9s %8s\n' "operation (512 MiB)" "cat s" "ours s" "ratio" "target" "maxRSS" "result"
status=0
row() {
  local name=$1 target=$2 in=$3 out=$4; shift 4
  local base ours ratio rss verdict
  ref_cmd=("$reference" "$in" "$out")
  our_cmd=("$@")
  out_file=$out
  # cat and the operation take turns, so that a change in the machine's load hits both;
  # each output is removed and the disk synced before a run.
  paired_runs "$runs" fresh_output run_reference run_ours
  base=$(printf '%.3f' "${PAIRED[run_reference]}")
  ours=$(printf '%.3f' "${PAIRED[run_ours]}")
  ratio=$(ratio_of "$ours" "$base")
  rm -f "$out"
  rss=$(max_rss_mib "$@")
  verdict=ok
  if [ "$target" != "-" ]; then
    awk -v r="$ratio" -v t="$target" -v m="$rss" 'BEGIN { exit !(r <= t && m <= 16) }' || { verdict=MISSED; status=1; }
  else
    awk -v m="$rss" 'BEGIN { exit !(m <= 16) }' || { verdict=MISSED; status=1; }
  fi
  printf '%-40s %8s %8s %6s %7s %6s MiB %8s\n' "$name" "$base" "$ours" "$ratio" "$target" "$rss" "$verdict"
}

enc=$work/out.enc
dec=$work/out.dec
# For comparison: reading and writing through a user buffer without any cipher. cat copies
# inside the kernel (copy_file_range), which a program that transforms the data cannot.
row "dd bs=128K (no cipher, reference)" - "$work/data.bin" "$enc" dd if="$work/data.bin" of="$enc" bs=128K status=none
row "caesar continuous encrypt" 1.3 "$work/data.bin" "$enc" "$cli" encrypt --cipher caesar --mode continuous --key 16,-7,3 "$work/data.bin" "$enc"
mv "$enc" "$work/data.caesar.enc"
row "caesar continuous decrypt" 1.3 "$work/data.caesar.enc" "$dec" "$cli" decrypt --cipher caesar --mode continuous --key 16,-7,3 "$work/data.caesar.enc" "$dec"
cmp -s "$dec" "$work/data.bin" || { echo "caesar continuous: decryption differs from the input" >&2; status=1; }
rm -f "$work/data.caesar.enc"
row "shift continuous encrypt" 1.3 "$work/data.bin" "$enc" "$cli" encrypt --cipher shift --mode continuous --key 0xA5,3,6 "$work/data.bin" "$enc"
mv "$enc" "$work/data.shift.enc"
row "shift continuous decrypt" 1.3 "$work/data.shift.enc" "$dec" "$cli" decrypt --cipher shift --mode continuous --key 0xA5,3,6 "$work/data.shift.enc" "$dec"
cmp -s "$dec" "$work/data.bin" || { echo "shift continuous: decryption differs from the input" >&2; status=1; }
rm -f "$work/data.shift.enc" "$work/data.bin"
row "caesar line-wise encrypt (text)" 2 "$work/text.txt" "$enc" "$cli" encrypt --cipher caesar --mode lines --key 16,-7,3 "$work/text.txt" "$enc"
row "shift line-wise encrypt (text)" 2 "$work/text.txt" "$enc" "$cli" encrypt --cipher shift --mode lines --key 0xA5,3,6 "$work/text.txt" "$enc"
row "caesar line-wise encrypt (CR LF)" 2 "$work/dos.txt" "$enc" "$cli" encrypt --cipher caesar --mode lines --key 16,-7,3 "$work/dos.txt" "$enc"
mv "$enc" "$work/text.enc"
row "shift line-wise decrypt (text)" - "$work/text.enc" "$dec" "$cli" decrypt --cipher shift --mode lines --key 0xA5,3,6 "$work/text.enc" "$dec"
reference=cat_sync_to
row "caesar line-wise encrypt (text) + sync" 2 "$work/text.txt" "$enc" "$cli" encrypt --cipher caesar --mode lines --key 16,-7,3 "$work/text.txt" "$enc"
head -c "$size" /dev/urandom > "$work/data.bin"
cat "$work/data.bin" > /dev/null
row "caesar continuous encrypt + sync" 1.3 "$work/data.bin" "$enc" "$cli" encrypt --cipher caesar --mode continuous --key 16,-7,3 "$work/data.bin" "$enc"
row "shift continuous decrypt + sync" 1.3 "$work/data.bin" "$dec" "$cli" decrypt --cipher shift --mode continuous --key 0xA5,3,6 "$work/data.bin" "$dec"
exit $status
