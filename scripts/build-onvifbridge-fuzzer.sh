#!/usr/bin/env bash
# Builds onvifbridge's qxav stream parser fuzz target with clang into build/fuzz/ (when clang
# is installed) and, with --run SECONDS, runs it on a copy of its committed corpus.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/fuzz"
BRIDGE="$ROOT/Base/Kelmar/onvifbridge"
FRAME="$ROOT/Base/Kelmar/frame"
FUZZ="$ROOT/tests/Base/Kelmar/fuzz"
if ! command -v clang++ >/dev/null; then
  echo "build-onvifbridge-fuzzer: clang++ not installed; nothing built"
  exit 0
fi
mkdir -p "$OUT"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I"$BRIDGE" -I"$FRAME" -I"$ROOT/Base/Kelmar/include" \
  "$FUZZ/fuzz_qxstream2.cpp" "$BRIDGE/Qxstream2.cpp" "$FRAME/Logger.cpp" -lpthread -o "$OUT/fuzz_qxstream2"
echo "build-onvifbridge-fuzzer: built $OUT/fuzz_qxstream2"
if [ "${1:-}" = "--run" ]; then
  secs="${2:-60}"
  mkdir -p "$OUT/corpus_qxstream2"
  cp -n "$FUZZ/corpus/qxstream2/"* "$OUT/corpus_qxstream2/" 2>/dev/null || true
  "$OUT/fuzz_qxstream2" -max_total_time="$secs" -print_final_stats=1 "$OUT/corpus_qxstream2" \
    > "$OUT/run_qxstream2.log" 2>&1 || echo "fuzz_qxstream2: FAILED (see $OUT/run_qxstream2.log)"
  grep -E "stat::number_of_executed_units|Done|ERROR" "$OUT/run_qxstream2.log" | head -3 | sed "s/^/fuzz_qxstream2: /"
fi
