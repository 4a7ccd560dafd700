#!/usr/bin/env bash
# Lists the tests the last ctest run of a build skipped, one line each with the reason
# its GTEST_SKIP gave (ctest shows the reasons only with -V). Prints nothing when none
# was skipped.
#
#   scripts/skipped-tests.sh BUILD_DIR
set -euo pipefail
log=${1:?build directory}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
LC_ALL=C awk '
  # Each test: "N/M Test: NAME", its output, then "Test Pass Reason:" and the skip
  # expression when the output said [  SKIPPED ].
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reason = ""; reading = 0; next }
  /^\[  SKIPPED \] / { reading = 0; next }
  /^(\/|[A-Za-z]:).*:[0-9]+: Skipped$/ { reading = 1; next }
  reading { reason = reason (reason == "" ? "" : " ") $0; next }
  /^Skip regular expression found in output/ {
    count++
    line[count] = "  " name ": " (reason == "" ? "(no reason given)" : reason)
  }
  END {
    if (count == 0) exit
    print "Skipped tests (" count "):"
    for (i = 1; i <= count; i++) print line[i]
  }
' "$log"
