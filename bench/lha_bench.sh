#!/usr/bin/env bash
# The archiver on a 64 MiB mixed corpus (32 MiB German text, 16 MiB of program binaries,
# 16 MiB of already-compressed data), page cache warm, median wall time of RUNS runs each:
#   vendolux-lha a: size <= 1.03 x jlha's -lh5- archive and time <= jlha's
#   (gzip -6 on the same files for comparison)
#   vendolux-lha e: time <= 1.5 x lhasa x on the same archive
# Usage: bench/lha_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-3}
lha=$(built_program "$build" vendolux-lha)
command -v lhasa >/dev/null || { echo "lhasa is needed (apt-get install lhasa)" >&2; exit 2; }
jlha=$(command -v jlha || true)

work=$(fresh_work_dir "$root" lha)
mkdir -p "$work/corpus"
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))

python3 - "$work/corpus/text.txt" <<'PY'
import random, sys
random.seed(1)
words = ("Kunde Diskette Archiv Programm Vendolux Seriennummer Datum Zahlung Rechnung Lieferung "
         "Straße Postleitzahl Firma Ort Telefon Bemerkung Version Handbuch Installation der die das "
         "und mit für auf ist nicht ein eine wird werden").split()
out = open(sys.argv[1], "w", encoding="utf-8")
size = 0
while size < 32 * 1024 * 1024:
    line = " ".join(random.choice(words) for _ in range(random.randint(4, 14))) + "\n"
    out.write(line)
    size += len(line.encode())
PY
truncate -s $((32 * mib)) "$work/corpus/text.txt"
# Program binaries of the build and the system, one after another.
set +o pipefail  # head ends the pipes early
cat "$build"/src/vendolux-cli "$build"/src/vendolux-lha /usr/bin/* 2>/dev/null | head -c $((16 * mib)) > "$work/corpus/programs.bin"
# Already compressed: the text and binaries of the system, gzip'ed.
cat /usr/share/doc/*/changelog*.gz /usr/lib/x86_64-linux-gnu/*.so* 2>/dev/null | gzip -9 | head -c $((16 * mib)) > "$work/corpus/packed.gz"
set -o pipefail
files=(text.txt programs.bin packed.gz)
cd "$work/corpus"

time_runs() {  # label, then the command; prints the median seconds
  local t=() i s
  for ((i = 0; i < runs; i++)); do
    rm -f "$work"/*.lzh "$work"/*.gz; rm -rf "$work/x"; mkdir -p "$work/x"
    s=$(now); "$@" >/dev/null 2>&1; t+=($(( $(now) - s )))
  done
  median "${t[@]}"
}

ours_add=$(time_runs "$lha" a "$work/ours.lzh" "${files[@]}")
"$lha" a "$work/ours.lzh" "${files[@]}" >/dev/null
ours_size=$(stat -c %s "$work/ours.lzh")
cp "$work/ours.lzh" "$work/keep.lzh.bak"
gzip_time=$(time_runs sh -c 'for f in "$@"; do gzip -6 -c "$f" > "'"$work"'/$f.gz"; done' sh "${files[@]}")
gzip_size=0
for f in "${files[@]}"; do gzip_size=$((gzip_size + $(gzip -6 -c "$f" | wc -c))); done
ours_x=$(time_runs sh -c 'cp "$0/keep.lzh.bak" "$0/t.lzh" && cd "$0/x" && "$1" e "$0/t.lzh"' "$work" "$lha")
lhasa_x=$(time_runs sh -c 'cp "$0/keep.lzh.bak" "$0/t.lzh" && cd "$0/x" && lhasa xqf "$0/t.lzh"' "$work")

printf '%-32s %12s %10s\n' "" "bytes" "seconds"
printf '%-32s %12d %10s\n' "corpus" $((64 * mib)) ""
printf '%-32s %12d %10s\n' "vendolux-lha a (-lh5-)" "$ours_size" "$ours_add"
if [ -n "$jlha" ]; then
  jlha_add=$(time_runs "$jlha" ao5q "$work/jlha.lzh" "${files[@]}")
  "$jlha" ao5q "$work/jlha.lzh" "${files[@]}" >/dev/null 2>&1
  jlha_size=$(stat -c %s "$work/jlha.lzh")
  printf '%-32s %12d %10s\n' "jlha a (-lh5-)" "$jlha_size" "$jlha_add"
else
  echo "jlha not installed: the comparison with jlha is left out (apt-get install jlha-utils)"
fi
printf '%-32s %12d %10s\n' "gzip -6 (each file)" "$gzip_size" "$gzip_time"
printf '%-32s %12s %10s\n' "vendolux-lha e" "" "$ours_x"
printf '%-32s %12s %10s\n' "lhasa x" "" "$lhasa_x"
echo
if [ -n "$jlha" ]; then
  echo "size  vendolux-lha / jlha: $(ratio_of "$ours_size" "$jlha_size")  (at most 1.03)"
  echo "time  vendolux-lha / jlha: $(ratio_of "$ours_add" "$jlha_add")  (at most 1.00)"
fi
echo "size  vendolux-lha / gzip -6: $(ratio_of "$ours_size" "$gzip_size")"
echo "extract vendolux-lha / lhasa: $(ratio_of "$ours_x" "$lhasa_x")  (at most 1.50)"
