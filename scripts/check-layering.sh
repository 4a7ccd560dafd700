#!/usr/bin/env bash
# Fails when an include crosses a layer boundary under src/:
#   - a file outside src/app/ includes from app/;
#   - a core file (not under a ui/ folder) includes Qt or any ui/ header;
#   - a subsystem includes another subsystem's ui/ (platform/ui is shared by all; app wires
#     every subsystem together).
# One awk pass over all files.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
cd "$src"

if find . -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0' |
  LC_ALL=C xargs -0 -r awk '
    function fail(message) {
      print "layering: " message > "/dev/stderr"
      status = 1
    }
    FNR == 1 {
      file = FILENAME
      subsystem = file
      sub(/\/.*/, "", subsystem)
      core = index(file, "/ui/") == 0
    }
    !/^[ \t\r\v\f]*#[ \t\r\v\f]*include/ { next }
    {
      if (!match($0, /^[ \t\r\v\f]*#[ \t\r\v\f]*include[ \t\r\v\f]*[<"][^>"]+[>"]/)) next
      target = substr($0, 1, RLENGTH - 1)
      sub(/^[ \t\r\v\f]*#[ \t\r\v\f]*include[ \t\r\v\f]*[<"]/, "", target)
      where = file ":" FNR ": " $0
      if (subsystem != "app" && target ~ /^app\//)
        fail(where " (only app/ may include from app/)")
      if (core && (target ~ /^Q[A-Za-z]*$/ || target ~ /^Qt.*\// || index(target, "/ui/") > 0))
        fail(where " (core code includes Qt or a ui/ header)")
      if (subsystem != "app" && index(target, "/ui/") > 0) {
        other = target
        sub(/\/.*/, "", other)
        # The program'"'"'s shared selection dialogs: the archive manager derives its add and
        # member dialogs from them.
        shared_selection = subsystem == "lha" && target == "diskwriter/ui/selection_dialogs.h"
        if (other != subsystem && other != "platform" && !shared_selection)
          fail(where " (includes the ui/ of another subsystem)")
      }
    }
    END { exit status }
  '; then
  echo "layering: ok"
else
  exit 1
fi
