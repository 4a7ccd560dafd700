#!/usr/bin/env bash
# No executable of ours may look for shared libraries in the current directory. The loader
# takes an empty RUNPATH/RPATH entry, and one that is a relative path, from the current
# directory, so the built executables may carry neither; installed executables carry no
# RUNPATH/RPATH at all (their libraries are the system's).
# Usage: library_search_path_test.sh CMAKE BUILD_DIR EXECUTABLE...
set -euo pipefail
cmake=$1
build=$2
shift 2
command -v readelf >/dev/null || { echo "readelf (binutils) is missing" >&2; exit 1; }

status=0

# The RUNPATH and RPATH lists of an ELF file, one per line.
search_paths() {
  readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p'
}

# Empty and relative entries; $ORIGIN stands for the executable's own directory.
for executable in "$@"; do
  [ -f "$executable" ] || { echo "$executable: not built" >&2; status=1; continue; }
  while IFS= read -r list; do
    bad=$(awk -v list="$list" 'BEGIN {
      n = split(list, entries, ":")
      if (n == 0) print "(empty)"
      for (i = 1; i <= n; i++) {
        e = entries[i] == "" ? "(empty)" : entries[i]
        if ((entries[i] == "" || (entries[i] !~ /^\// && entries[i] !~ /^\$(ORIGIN|\{ORIGIN\})(\/|$)/)) && !seen[e]++)
          print e
      }
    }')
    if [ -n "$bad" ]; then
      echo "$executable: library search path [$list] holds an entry that means the current directory:" $bad >&2
      status=1
    fi
  done < <(search_paths "$executable")
done

# An installed copy.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
installed=0
for executable in "$prefix"/bin/*; do
  [ -f "$executable" ] || continue
  installed=$((installed + 1))
  if readelf -d "$executable" | grep -qE '\((RPATH|RUNPATH)\)'; then
    echo "installed $(basename "$executable"): carries a library search path [$(search_paths "$executable")]" >&2
    status=1
  fi
done
[ "$installed" -gt 0 ] || { echo "nothing was installed into $prefix/bin" >&2; status=1; }

exit $status
