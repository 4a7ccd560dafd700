#!/usr/bin/env bash
# Start-up time of vendolux against a minimal Qt Widgets program, both under one Xvfb
# server in the same run: time from process start until the main window has been painted
# for the first time (the programs print VENDOLUX_STARTUP_MARKER then and end).
# Median of RUNS alternating runs each; target: vendolux <= 1.5 x the minimal program,
# without arguments and on the demo product.
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-21}
program=$build/src/vendolux
[ -x "$program" ] || { echo "vendolux not found in $build (build the target vendolux first)" >&2; exit 2; }

out=$root/bench/out/startup
mkdir -p "$out"
minimal=$out/startup_minimal
if [ ! -x "$minimal" ] || [ "$root/bench/startup_minimal.cpp" -nt "$minimal" ]; then
  g++ -std=c++20 -O2 -fPIC "$root/bench/startup_minimal.cpp" -o "$minimal" \
    $(pkg-config --cflags --libs Qt6Widgets)
fi

cat > "$out/measure.py" <<'PY'
import os, statistics, subprocess, sys, threading, time
runs, minimal, program, demo = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
marker = "vendolux-shown"
env = dict(os.environ, VENDOLUX_STARTUP_MARKER=marker)
def once(argv):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    watchdog = threading.Timer(30, proc.kill)  # a message box at start-up would wait forever
    watchdog.start()
    for line in proc.stdout:
        if line.strip() == marker:
            elapsed = time.perf_counter() - start
            break
    else:
        sys.exit(f"no marker from {argv}")
    proc.wait()
    watchdog.cancel()
    return elapsed * 1000
cases = {"minimal": [minimal], "vendolux": [program], "vendolux demo.vlx": [program, demo]}
times = {name: [] for name in cases}
for argv in cases.values():  # warm the page cache
    once(argv)
for _ in range(runs):
    for name, argv in cases.items():
        times[name].append(once(argv))
base = statistics.median(times["minimal"])
print(f"runs per program: {runs}")
for name in cases:
    median = statistics.median(times[name])
    print(f"{name:20s} median {median:7.1f} ms   ratio {median / base:4.2f}")
worst = max(statistics.median(times[n]) for n in cases if n != "minimal") / base
print(f"target <= 1.50: {'met' if worst <= 1.5 else 'MISSED'} (worst ratio {worst:.2f})")
PY

cd "$root"  # the demo names its files relative to the repository
xvfb-run -a -s "-screen 0 1024x768x24" \
  python3 "$out/measure.py" "$runs" "$minimal" "$program" "$root/examples/demo/demo.vlx"
