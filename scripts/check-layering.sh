#!/usr/bin/env bash
# Fails when an include crosses a layer boundary under src/:
#   - a file outside src/app/ includes from app/;
#   - a core file (not under a ui/ folder) includes Qt or any ui/ header;
#   - a subsystem includes another subsystem's ui/ (platform/ui is shared by all; app wires
#     every subsystem together).
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"
status=0
fail() {
  echo "layering: $1" >&2
  status=1
}

while IFS= read -r -d '' file; do
  subsystem=${file%%/*}
  core=1
  [[ $file == */ui/* ]] && core=0
  while IFS= read -r line; do
    number=${line%%:*}
    include=${line#*:}
    where="$file:$number: $include"
    if [[ $include =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]]; then
      target=${BASH_REMATCH[1]}
    else
      continue
    fi
    if [[ $subsystem != app && $target == app/* ]]; then
      fail "$where (only app/ may include from app/)"
    fi
    if ((core)); then
      if [[ $target =~ ^Q[A-Za-z]*$ || $target == Qt*/* || $target == */ui/* ]]; then
        fail "$where (core code includes Qt or a ui/ header)"
      fi
    fi
    if [[ $subsystem != app && $target == */ui/* ]]; then
      other=${target%%/*}
      # The program's shared selection dialogs: the archive manager derives its add and
      # member dialogs from them.
      shared_selection=0
      [[ $subsystem == lha && $target == diskwriter/ui/selection_dialogs.h ]] && shared_selection=1
      if [[ $other != "$subsystem" && $other != platform ]] && ((shared_selection == 0)); then
        fail "$where (includes the ui/ of another subsystem)"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0')

if ((status == 0)); then echo "layering: ok"; fi
exit $status
