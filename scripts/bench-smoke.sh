#!/usr/bin/env bash
# Starts every benchmark once with its smallest input; no figure is judged. CI runs the
# benchmark programs (ctest label bench_smoke) with the other tests; this script runs them and,
# after them, the benchmarks that play the whole program (16 and 64 windows of live video, the
# PTZ press), which take longer than CI gives them.
# Usage: scripts/bench-smoke.sh [BUILD_DIR]   (default: build/sanitize, built by scripts/test.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/sanitize}"
bin="$build/bin"
export QT_XCB_GL_INTEGRATION=none DBUS_SESSION_BUS_ADDRESS=disabled: ASAN_OPTIONS=detect_leaks=0
ctest --test-dir "$build" --no-tests=error --output-on-failure --parallel "$(nproc)" -L bench_smoke
/usr/bin/python3 "$root/bench/liveview/run_cpu_bench.py" --program "$bin/Orvane" \
    --register "$bin/liveview_register_devices"
/usr/bin/python3 "$root/bench/liveview/run_ptz_press_bench.py" --program "$bin/Orvane" \
    --register "$bin/liveview_register_devices" --rounds 1
/usr/bin/python3 "$root/bench/liveview/run_sound_bench.py" --program "$bin/Orvane" \
    --register "$bin/liveview_register_devices" --tones "$build/samples" --rounds 1 --drift-seconds 10
"$root/bench/liveview/run_grid_bench.sh" "$bin"
