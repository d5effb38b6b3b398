#!/usr/bin/env bash
# Builds the simulated SDKs' device-file fuzz target with clang into build/fuzz/ (when clang is
# installed) and, with --run SECONDS, runs it on a copy of its committed corpus.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/fuzz"
SDK="$ROOT/Platform/sdk"
FUZZ="$ROOT/tests/Platform/sdk/fuzz"
if ! command -v clang++ >/dev/null; then
  echo "build-simsdk-fuzzer: clang++ not installed; nothing built"
  exit 0
fi
mkdir -p "$OUT"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined \
  -I"$SDK/hcnetsdk" -I"$SDK/hcnetsdk/include" -I"$SDK/qxnetsdk" -I"$SDK/qxnetsdk/include" \
  -I"$SDK/dhnetsdk" -I"$SDK/dhnetsdk/include" -I"$SDK/faceserver" -I"$SDK/faceserver/include" \
  -I"$SDK/simsupport" \
  "$FUZZ/fuzz_device_files.cpp" "$SDK/hcnetsdk/DeviceFile.cpp" "$SDK/qxnetsdk/QxDeviceFile.cpp" \
  "$SDK/dhnetsdk/DhDeviceFile.cpp" "$SDK/faceserver/FsServerFile.cpp" -lpthread -o "$OUT/fuzz_device_files"
echo "build-simsdk-fuzzer: built in $OUT"
if [ "${1:-}" = "--run" ]; then
  secs="${2:-60}"
  mkdir -p "$OUT/corpus_device_files"
  cp -n "$FUZZ/corpus/device_files/"* "$OUT/corpus_device_files/" 2>/dev/null || true
  "$OUT/fuzz_device_files" -max_total_time="$secs" -print_final_stats=1 -close_fd_mask=1 \
    "$OUT/corpus_device_files" > "$OUT/run_device_files.log" 2>&1 \
    || echo "fuzz_device_files: FAILED (see $OUT/run_device_files.log)"
  grep -E "stat::number_of_executed_units|Done|ERROR" "$OUT/run_device_files.log" | head -3 | sed "s/^/fuzz_device_files: /"
fi
