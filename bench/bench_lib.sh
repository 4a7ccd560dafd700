# Helpers shared by the benchmark scripts; sourced, not run.

now() { date +%s%N; }

# The median of nanosecond values, in seconds (to the microsecond).
median() {
  printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.6f", t[int((NR + 1) / 2)] / 1e9 }'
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

# Paired runs: the shell functions NAME... run in turn, RUNS rounds (A B A B …), so that
# what else the machine does falls on each of them alike. PREPARE (a function; ":" for
# none) runs untimed before each run with the name as its argument. A run that fails
# ends the script. Sets PAIRED[NAME] to the median wall time in seconds (to the microsecond).
declare -gA PAIRED=()
paired_runs() {
  # Names of its own, as the functions run see these locals (bash scopes dynamically).
  local _pr_runs=$1 _pr_prepare=$2 _pr_name _pr_round _pr_start
  shift 2
  local -A _pr_times=()
  for ((_pr_round = 0; _pr_round < _pr_runs; _pr_round++)); do
    for _pr_name in "$@"; do
      "$_pr_prepare" "$_pr_name"
      _pr_start=$(now)
      "$_pr_name" >/dev/null 2>&1 || { echo "$_pr_name failed" >&2; exit 1; }
      _pr_times[$_pr_name]+="$(($(now) - _pr_start)) "
    done
  done
  for _pr_name in "$@"; do
    # shellcheck disable=SC2086  # the times are separate words
    PAIRED[$_pr_name]=$(median ${_pr_times[$_pr_name]})
  done
}

# The smaller of two numbers.
min_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
