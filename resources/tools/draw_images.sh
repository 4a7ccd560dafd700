#!/usr/bin/env bash
# Draws every bitmap and icon of the program into resources/images/.
# Usage: resources/tools/draw_images.sh [build directory]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${TMPDIR:-/tmp}/vendolux-draw-images}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/draw_images" "$here/../images"
