#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the top) over the files of a build's compile_commands.json,
# by default the core and the CLI (src/ without the ui/ folders), prints its findings and a
# summary: findings per check, and the functions above the complexity limit. Exit 1 when
# there is a finding.
#
#   scripts/tidy.sh BUILD_DIR [FILE_REGEX]
#
# FILE_REGEX (Python syntax, searched in each absolute path) picks other files, e.g. '/tests/'.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }
escaped=$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$source_dir")
files=${2:-"^$escaped/src/(?!(.*/)?ui/).*\.(c|cpp)$"}
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
[ -n "$runner" ] || { echo "tidy: run-clang-tidy is not installed (apt-get install clang-tidy)" >&2; exit 1; }

log=$build/tidy.log
# run-clang-tidy asks for colours; the log is plain text.
"$runner" -quiet -p "$build" -j "$(nproc)" "$files" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log"
status=${PIPESTATUS[0]}
if grep -q '^Error parsing' "$log"; then grep -B3 '^Error parsing' "$log" | head -8 >&2; exit 1; fi
# A header's finding shows once per file that includes it: each place counts once.
findings=$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): .*\[[a-z0-9.,-]+\]$' "$log" | sort -u)
sed -n '/^\//,$p' "$log" | grep -v '^clang-tidy-[0-9]* .*-quiet' || true
echo
if [ -z "$findings" ]; then
  if [ $status -ne 0 ]; then echo "tidy: clang-tidy failed (exit $status), see $log" >&2; exit 1; fi
  echo "tidy: no findings"
  exit 0
fi
echo "tidy: $(wc -l <<<"$findings") findings; per check:"
sed 's/.*\[\([^]]*\)\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn
complex=$(grep 'readability-function-cognitive-complexity' <<<"$findings" |
  sed -n -e "s|^$source_dir/\([^:]*\):\([0-9]*\):[0-9]*: warning: function '\(.*\)' has cognitive complexity of \([0-9]*\) .*|\4 \1:\2 \3|p" \
         -e "s|^$source_dir/\([^:]*\):\([0-9]*\):[0-9]*: warning: lambda has cognitive complexity of \([0-9]*\) .*|\3 \1:\2 (a lambda)|p" |
  sort -rn)
if [ -n "$complex" ]; then
  echo "tidy: functions above the cognitive-complexity limit (complexity, place, function):"
  sed 's/^/  /' <<<"$complex"
fi
exit 1
