#!/usr/bin/env bash
# Formats the tracked C and C++ files with clang-format (.clang-format at the top), or with
# --check only names the files whose formatting differs and fails if there are any.
#
#   scripts/format.sh [--check] [SOURCE_DIR]
#
# The files are those git tracks (*.c, *.cpp, *.h); outside a git checkout, those below
# src/, tests/, fuzz/, bench/ and resources/. Debian 12's clang-format 14 is the reference:
# another version may lay out a few constructs differently.
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
cd "${1:-"$(dirname "$0")/.."}"

format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "format: clang-format is not installed (apt-get install clang-format)" >&2; exit 1; }

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' file; do [ -f "$file" ] && files+=("$file"); done \
    < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
else
  while IFS= read -r -d '' file; do files+=("$file"); done \
    < <(find src tests fuzz bench resources -path tests/fixtures -prune -o \
          -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi

if ((check == 0)); then
  printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$format" -i
  echo "format: ${#files[@]} files formatted"
  exit 0
fi

# clang-format --dry-run reports each place as FILE:LINE:COLUMN: warning: ...; name each file once.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$format" --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "format: these files are not formatted (ninja format, or clang-format -i FILE):" >&2
  sed 's/^/  /' <<<"$unformatted" >&2
  exit 1
fi
echo "format: ${#files[@]} files ok"
