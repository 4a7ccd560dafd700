#!/usr/bin/env bash
# Krypto through the program's window: command 441 (encrypt continuously, shift register
# with the keys of a new set) on a 512 MiB file, driven by vendolux-krypto-command-bench
# (from OK in the file dialog to the end of the command: repaint, status, progress window,
# the engine on its thread), against `vendolux-cli encrypt` with the same cipher and keys on
# the same file, in turns, page cache warm. Target: the command <= 1.2 x the CLI.
# Usage: bench/krypto_gui_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_lib.sh"
build=${1:-$root/build}
runs=${2:-7}
cli=$(built_program "$build" vendolux-cli)
driver=$(built_program "$build" vendolux-krypto-command-bench)

work=$(fresh_work_dir "$root" krypto-gui)
trap 'rm -rf "$work"' EXIT
in=$work/data.bin
out=$work/data.enc
head -c $((512 * 1024 * 1024)) /dev/urandom > "$in"
cat "$in" > /dev/null   # warm the page cache
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

cli_times=() gui_times=()
for ((r = 0; r < runs; r++)); do
  rm -f "$out"; sync
  start=$(now)
  "$cli" encrypt --cipher shift --mode continuous --key 0xA5,3,6 "$in" > /dev/null
  end=$(now)
  cli_times+=($((end - start)))
  mv "$out" "$work/cli.enc"

  rm -f "$out"; sync
  gui_times+=("$("$driver" "$in" 2> /dev/null)")
  cmp -s "$out" "$work/cli.enc" || { echo "command 441 wrote another output than the CLI" >&2; exit 1; }
done

cli_s=$(median "${cli_times[@]}")
gui_s=$(median "${gui_times[@]}")
ratio=$(ratio_of "$gui_s" "$cli_s")
verdict=ok
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.2) }' || verdict=MISSED
printf '%-40s %8s %8s %6s %7s %8s\n' "operation (512 MiB)" "cli s" "441 s" "ratio" "target" "result"
printf '%-40s %8s %8s %6s %7s %8s\n' "shift continuous encrypt" "$cli_s" "$gui_s" "$ratio" 1.2 "$verdict"
[ "$verdict" = ok ]
