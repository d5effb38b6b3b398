#!/usr/bin/env bash
# Builds onvifbridge's fuzz targets (qxav stream parser, stream converter) with clang into
# build/fuzz/ (when clang is installed) and, with --run SECONDS, runs each on a copy of its
# committed corpus.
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
SDK="$ROOT/Base/SkyvaultPlatformSDK"
FLAGS=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I"$BRIDGE" -I"$FRAME" -I"$ROOT/Platform/Datarelay/plugin"
       -I"$SDK" -I"$SDK/export" -I"$SDK/include")
clang++ "${FLAGS[@]}" "$FUZZ/fuzz_qxstream2.cpp" "$BRIDGE/Qxstream2.cpp" "$FRAME/Logger.cpp" -lpthread \
  -o "$OUT/fuzz_qxstream2"
clang++ "${FLAGS[@]}" "$FUZZ/fuzz_stream_converter.cpp" "$BRIDGE/StreamConverter.cpp" "$BRIDGE/Qxstream2.cpp" \
  "$SDK/onvif_sdk/media/codec_readers.cpp" "$SDK/export/Kx_IAddRefAble.cpp" "$FRAME"/Logger.cpp "$FRAME"/PlusCallBack.cpp \
  "$FRAME"/PluginClock.cpp "$FRAME"/ThreadBase.cpp "$ROOT/Platform/backtrace/backtrace.cpp" -I"$ROOT/Platform/backtrace/include" \
  -lpthread \
  -o "$OUT/fuzz_stream_converter"
echo "build-onvifbridge-fuzzer: built in $OUT"
if [ "${1:-}" = "--run" ]; then
  secs="${2:-60}"
  for t in qxstream2 stream_converter; do
    mkdir -p "$OUT/corpus_$t"
    cp -n "$FUZZ/corpus/$t/"* "$OUT/corpus_$t/" 2>/dev/null || true
    "$OUT/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 -close_fd_mask=1 "$OUT/corpus_$t" \
      > "$OUT/run_$t.log" 2>&1 || echo "fuzz_$t: FAILED (see $OUT/run_$t.log)"
    grep -E "stat::number_of_executed_units|Done|ERROR" "$OUT/run_$t.log" | head -3 | sed "s/^/fuzz_$t: /"
  done
fi
