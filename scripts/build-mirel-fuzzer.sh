#!/usr/bin/env bash
# Builds MirelSDK's libFuzzer targets with clang (CMake option ORVANE_FUZZ) into
# build/fuzz-mirel/ (when clang is installed) and, with --run SECONDS, runs each on a copy of
# its committed corpus for that long.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/fuzz-mirel"
FUZZ="$ROOT/tests/Base/MirelSDK/fuzz"
TARGETS="push_parsers terminal_replies push_handlers"
if ! command -v clang++ >/dev/null; then
  echo "build-mirel-fuzzer: clang++ not installed; nothing built"
  exit 0
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON \
  -DORVANE_FUZZ=ON -DORVANE_BUILD_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" >/dev/null
cmake --build "$OUT" --parallel 4 --target $(for t in $TARGETS; do printf 'mirel_fuzz_%s ' "$t"; done)
echo "build-mirel-fuzzer: built $(for t in $TARGETS; do printf '%s/bin/mirel_fuzz_%s ' "$OUT" "$t"; done)"
if [ "${1:-}" = "--run" ]; then
  # The shared libraries take clang's shared sanitizer runtime, which must be loaded first.
  runtime="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
  for t in $TARGETS; do
    rm -rf "$OUT/corpus_$t" && cp -r "$FUZZ/corpus/$t" "$OUT/corpus_$t"
    LD_PRELOAD="$runtime" ASAN_OPTIONS=detect_leaks=1 \
      "$OUT/bin/mirel_fuzz_$t" -max_total_time="${2:-60}" -max_len=8192 "$OUT/corpus_$t"
  done
fi
