#!/usr/bin/env bash
# Builds onvifbridge's fuzz targets (qxav stream parser, stream converter) with clang into
# build/fuzz/ (when clang is installed) and, with --run SECONDS, runs each on a copy of its
# committed corpus.
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh" build-onvifbridge-fuzzer build/fuzz
BRIDGE="$ROOT/Base/Kelmar/onvifbridge"
FRAME="$ROOT/Base/Kelmar/frame"
FUZZ="$ROOT/tests/Base/Kelmar/fuzz"
fuzz_need_clang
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
  for t in qxstream2 stream_converter; do
    fuzz_run "fuzz_$t" "$OUT/fuzz_$t" "$FUZZ/corpus/$t" "${2:-60}" -close_fd_mask=1
  done
fi
