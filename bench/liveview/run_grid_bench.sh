#!/usr/bin/env bash
# Runs a grid benchmark under an Xvfb of its own (a free display found by -displayfd).
# Usage: run_grid_bench.sh <build bin folder> [benchmark name, default liveview_bench_grid]
set -euo pipefail
bin="${1:?usage: run_grid_bench.sh BIN_FOLDER}"
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display < "$fifo"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$bin/${2:-liveview_bench_grid}"
