# Helpers shared by the benchmark scripts; sourced, not run.

now() { date +%s%N; }

# The median of nanosecond values, in seconds.
median() {
  printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1e9 }'
}

# A / B with two decimals.
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Peak resident memory of one run of a command, in MiB.
max_rss_mib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

# The program NAME of the build directory BUILD (under src/ or bench/); exits with 2 and
# names the target to build when it is not there.
built_program() {
  local build=$1 name=$2 path
  for path in "$build/src/$name" "$build/bench/$name"; do
    if [ -x "$path" ]; then
      printf '%s\n' "$path"
      return
    fi
  done
  echo "$name not found in $build (build the target $name first)" >&2
  exit 2
}

# A fresh directory bench/out/NAME under ROOT, removed when the script ends.
fresh_work_dir() {
  local work=$1/bench/out/$2
  rm -rf "$work"
  mkdir -p "$work"
  printf '%s\n' "$work"
}
