#!/usr/bin/env bash
# The archiver against the tools a user would pick instead, page cache warm, paired runs
# (A B A B …), median wall time of RUNS rounds; every output is checked byte for byte.
#   a  of a 64 MiB mixed corpus (32 MiB German text, 16 MiB of program binaries, 16 MiB of
#      already-compressed data): size <= 1.03 x jlha's -lh5- archive, time <= jlha's
#   a  of SMALL_FILES files of 1 KiB: <= 1.0 x tar cf - | gzip -6, then sync of its file
#   u  of one changed member of a large archive (LARGE_ARCHIVE_MIB of input, about half
#      already compressed): <= 1.0 x cp + sync of the archive
#   d  of one member of that archive: <= 1.0 x cp + sync
#      (beside it, for comparison: cp + sync + mv of the copy over the archive)
#   e  of the 64 MiB archive and of the small files' archive: <= 1.0 x lhasa x
#   e  of one member of LARGE_MEMBER_MIB: <= 1.0 x the faster of jlha x and lhasa x
# Peak memory (MiB) of one run of each of ours beside it.
# Usage: bench/lha_bench.sh [BUILD_DIR] [RUNS]
#        (SMALL_FILES=10000 LARGE_ARCHIVE_MIB=224 LARGE_MEMBER_MIB=1024 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
small_files=${SMALL_FILES:-10000}
large_archive_mib=${LARGE_ARCHIVE_MIB:-224}
large_member_mib=${LARGE_MEMBER_MIB:-1024}
lha=$(built_program "$build" vendolux-lha)
command -v lhasa >/dev/null || { echo "lhasa is needed (apt-get install lhasa)" >&2; exit 2; }
jlha=$(command -v jlha || true)
[ -n "$jlha" ] || echo "jlha not installed: the comparisons with jlha are left out (apt-get install jlha-utils)"

work=$(fresh_work_dir "$root" lha)
trap 'rm -rf "$work"' EXIT
mib=$((1024 * 1024))
mkdir -p "$work/corpus" "$work/small" "$work/x"

# --- inputs ---
python3 - "$work/corpus/text.txt" "$work/small" "$small_files" <<'PY'
import os, random, sys
random.seed(1)
words = ("Kunde Diskette Archiv Programm Vendolux Seriennummer Datum Zahlung Rechnung Lieferung "
         "Straße Postleitzahl Firma Ort Telefon Bemerkung Version Handbuch Installation der die das "
         "und mit für auf ist nicht ein eine wird werden").split()
def text(size):
    parts, n = [], 0
    while n < size:
        line = " ".join(random.choice(words) for _ in range(random.randint(4, 14))) + "\n"
        parts.append(line)
        n += len(line.encode())
    return "".join(parts).encode()[:size]
with open(sys.argv[1], "wb") as out:
    for _ in range(32):
        out.write(text(1024 * 1024))
small, count = sys.argv[2], int(sys.argv[3])
for i in range(count):
    d = os.path.join(small, "d%02d" % (i % 100))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "f%05d.txt" % i), "wb") as out:
        out.write(text(1024))
PY
set +o pipefail  # head ends the pipes early
cat "$build"/src/vendolux-cli "$build"/src/vendolux-lha /usr/bin/* 2>/dev/null | head -c $((16 * mib)) > "$work/corpus/programs.bin"
cat /usr/share/doc/*/changelog*.gz /usr/lib/x86_64-linux-gnu/*.so* 2>/dev/null | gzip -9 | head -c $((16 * mib)) > "$work/corpus/packed.gz"
set -o pipefail
files=(text.txt programs.bin packed.gz)

# The large archive: the corpus, and incompressible data up to its size.
mkdir -p "$work/large"
cp "$work"/corpus/* "$work/large/"
head -c $(((large_archive_mib - 64) * mib)) /dev/urandom > "$work/large/random.bin"
echo "Änderung" > "$work/large/changed.txt"
(cd "$work/large" && "$lha" a "$work/large.lzh" text.txt programs.bin changed.txt packed.gz random.bin >/dev/null)
touch -d '+1 hour' "$work/large/changed.txt"  # newer than its member: u replaces it
# One large member: the corpus over and over.
for ((i = 0; i < large_member_mib / 64; i++)); do cat "$work"/corpus/*; done > "$work/member.bin"
(cd "$work" && "$lha" a "$work/member.lzh" member.bin >/dev/null)
(cd "$work/corpus" && "$lha" a "$work/mixed.lzh" "${files[@]}" >/dev/null)
(cd "$work" && "$lha" a "$work/small.lzh" small >/dev/null)
sync

# --- checks: what ours writes is read back by lhasa, what ours extracts is the input ---
check_tree() {  # archive, reference directory
  rm -rf "$work/x" "$work/y"; mkdir -p "$work/x" "$work/y"
  (cd "$work/x" && "$lha" x "$1" >/dev/null)
  (cd "$work/y" && lhasa xqf "$1")
  diff -r "$work/x" "$2" >/dev/null || { echo "vendolux-lha x of $1 differs from its input" >&2; exit 1; }
  diff -r "$work/y" "$2" >/dev/null || { echo "lhasa x of $1 differs from its input" >&2; exit 1; }
}
check_tree "$work/mixed.lzh" "$work/corpus"
mkdir -p "$work/smallref" && cp -r "$work/small" "$work/smallref/"
check_tree "$work/small.lzh" "$work/smallref"
rm -rf "$work/x" "$work/y"
(mkdir -p "$work/x" && cd "$work/x" && "$lha" e "$work/member.lzh" >/dev/null)
cmp "$work/x/member.bin" "$work/member.bin" || exit 1
rm -rf "$work/x"

# --- the rows ---
# a of the corpus
add_ours() { cd "$work/corpus" && "$lha" a "$work/t.lzh" "${files[@]}"; }
add_jlha() { cd "$work/corpus" && "$jlha" ao5q "$work/t.lzh" "${files[@]}"; }
add_gzip() { cd "$work/corpus" && for f in "${files[@]}"; do gzip -6 -c "$f" > "$work/$f.gz"; done; }
# a of the small files
small_ours() { cd "$work" && "$lha" a "$work/t.lzh" small; }
small_tar() { cd "$work" && tar cf - small | gzip -6 > "$work/t.tar.gz" && sync "$work/t.tar.gz"; }
# u and d of the large archive
update_ours() { cd "$work/large" && "$lha" u "$work/t.lzh" changed.txt; }
delete_ours() { "$lha" d "$work/t.lzh" text.txt; }
copy_sync() { cp "$work/large.lzh" "$work/copy.lzh" && sync "$work/copy.lzh"; }
copy_beside_u() { copy_sync; }
copy_beside_d() { copy_sync; }
# What replacing the archive costs any tool that keeps the old one until the new one is
# complete: the copy, its sync, and the old file's blocks given back (slow where the file
# system discards freed blocks at once).
copy_replace() { cp "$work/large.lzh" "$work/copy.lzh" && sync "$work/copy.lzh" && mv "$work/copy.lzh" "$work/t.lzh"; }
# e
extract() {  # program and its extract command, archive
  rm -rf "$work/x"; mkdir -p "$work/x"; cd "$work/x" && "$@"
}
e_mixed_ours() { extract "$lha" e "$work/mixed.lzh"; }
e_mixed_lhasa() { extract lhasa xqf "$work/mixed.lzh"; }
e_small_ours() { extract "$lha" x "$work/small.lzh"; }
e_small_lhasa() { extract lhasa xqf "$work/small.lzh"; }
e_member_ours() { extract "$lha" e "$work/member.lzh"; }
e_member_lhasa() { extract lhasa xqf "$work/member.lzh"; }
e_member_jlha() { extract "$jlha" xqf "$work/member.lzh"; }

prepare() {
  rm -f "$work/t.lzh" "$work/copy.lzh" "$work/t.tar.gz" "$work"/*.gz
  case $1 in
    update_ours | delete_ours | copy_replace) cp "$work/large.lzh" "$work/t.lzh" && sync "$work/t.lzh" ;;
  esac
  return 0
}

jlha_names=()
[ -n "$jlha" ] && jlha_names=(add_jlha)
paired_runs "$runs" prepare add_ours "${jlha_names[@]}" add_gzip
add_ours >/dev/null; ours_size=$(stat -c %s "$work/t.lzh")
gzip_size=0
for f in "${files[@]}"; do gzip_size=$((gzip_size + $(gzip -6 -c "$work/corpus/$f" | wc -c))); done
paired_runs "$runs" prepare small_ours small_tar
paired_runs "$runs" prepare update_ours copy_beside_u copy_replace
prepare update_ours; update_ours >/dev/null
cmp -s "$work/t.lzh" "$work/large.lzh" && { echo "u did not change the archive" >&2; exit 1; }
paired_runs "$runs" prepare delete_ours copy_beside_d
paired_runs "$runs" prepare e_mixed_ours e_mixed_lhasa
paired_runs "$runs" prepare e_small_ours e_small_lhasa
jlha_names=()
[ -n "$jlha" ] && jlha_names=(e_member_jlha)
paired_runs "$runs" prepare e_member_ours e_member_lhasa "${jlha_names[@]}"
rm -rf "$work/x"

# Peak memory of ours, one run each.
prepare update_ours
rss_u=$(cd "$work/large" && max_rss_mib "$lha" u "$work/t.lzh" changed.txt)
prepare delete_ours
rss_d=$(max_rss_mib "$lha" d "$work/t.lzh" text.txt)
rm -f "$work/t.lzh"
rss_a=$(cd "$work/corpus" && max_rss_mib "$lha" a "$work/t.lzh" "${files[@]}")
rm -f "$work/t.lzh"
rss_small=$(cd "$work" && max_rss_mib "$lha" a "$work/t.lzh" small)
mkdir -p "$work/x"
rss_e_mixed=$(cd "$work/x" && max_rss_mib "$lha" e "$work/mixed.lzh")
rss_e_small=$(cd "$work/x" && max_rss_mib "$lha" x "$work/small.lzh")
rss_e_member=$(cd "$work/x" && max_rss_mib "$lha" e "$work/member.lzh")
rm -rf "$work/x"

p() { printf '%s' "${PAIRED[$1]}"; }
row() {  # operation, ours, reference name, reference seconds, target, peak MiB
  printf '%-40s %8.3f s  %-30s %8.3f s  %5s x  (at most %s)  %6s MiB\n' "$1" "$2" "$3" "$4" "$(ratio_of "$2" "$4")" "$5" "$6"
}
echo "median of $runs paired runs; input 64 MiB corpus, $small_files small files, large archive $(($(stat -c %s "$work/large.lzh") / mib)) MiB, large member $large_member_mib MiB"
if [ -n "$jlha" ]; then
  add_jlha >/dev/null 2>&1; jlha_size=$(stat -c %s "$work/t.lzh")
  row "a 64 MiB corpus" "$(p add_ours)" "jlha a -lh5-" "$(p add_jlha)" 1.00 "$rss_a"
  echo "size  vendolux-lha / jlha: $(ratio_of "$ours_size" "$jlha_size")  (at most 1.03)"
fi
row "a 64 MiB corpus" "$(p add_ours)" "gzip -6 each file" "$(p add_gzip)" - "$rss_a"
echo "size  vendolux-lha / gzip -6: $(ratio_of "$ours_size" "$gzip_size")"
row "a $small_files files of 1 KiB" "$(p small_ours)" "tar | gzip -6 + sync" "$(p small_tar)" 1.00 "$rss_small"
row "u one member of the large archive" "$(p update_ours)" "cp + sync" "$(p copy_beside_u)" 1.00 "$rss_u"
row "d one member of the large archive" "$(p delete_ours)" "cp + sync" "$(p copy_beside_d)" 1.00 "$rss_d"
row "u, beside replacing the archive" "$(p update_ours)" "cp + sync + mv over it" "$(p copy_replace)" - "$rss_u"
row "e 64 MiB mixed archive" "$(p e_mixed_ours)" "lhasa x" "$(p e_mixed_lhasa)" 1.00 "$rss_e_mixed"
row "e $small_files small files" "$(p e_small_ours)" "lhasa x" "$(p e_small_lhasa)" 1.00 "$rss_e_small"
fastest=$(p e_member_lhasa); fastest_name="lhasa x"
if [ -n "$jlha" ] && awk -v j="$(p e_member_jlha)" -v l="$fastest" 'BEGIN { exit !(j < l) }'; then
  fastest=$(p e_member_jlha); fastest_name="jlha x"
fi
row "e one member of $large_member_mib MiB" "$(p e_member_ours)" "$fastest_name (faster of two)" "$fastest" 1.00 "$rss_e_member"
