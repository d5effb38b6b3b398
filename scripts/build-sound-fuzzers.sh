#!/usr/bin/env bash
# Builds the sound path's libFuzzer targets (the players' frame parser and audio decoder, and
# onvifbridge's audio-frame builder) with clang (CMake option ORVANE_FUZZ) into
# build/fuzz-sound/ (when clang is installed) and, with --run SECONDS, runs each on a copy of
# its committed corpus for that long.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/fuzz-sound"
TARGETS="playcore_fuzz_sound_frames kelmar_fuzz_audio_frames"
CORPUS_playcore_fuzz_sound_frames="$ROOT/tests/Platform/sdk/fuzz/corpus/sound_frames"
CORPUS_kelmar_fuzz_audio_frames="$ROOT/tests/Base/Kelmar/fuzz/corpus/audio_frames"
if ! command -v clang++ >/dev/null; then
  echo "build-sound-fuzzers: clang++ not installed; nothing built"
  exit 0
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON \
  -DORVANE_FUZZ=ON -DORVANE_BUILD_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" >/dev/null
cmake --build "$OUT" --parallel 4 --target $TARGETS
echo "build-sound-fuzzers: built $(for t in $TARGETS; do printf '%s/bin/%s ' "$OUT" "$t"; done)"
if [ "${1:-}" = "--run" ]; then
  # The shared libraries take clang's shared sanitizer runtime, which must be loaded first.
  runtime="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
  for t in $TARGETS; do
    seeds="CORPUS_$t"
    rm -rf "$OUT/corpus_$t" && cp -r "${!seeds}" "$OUT/corpus_$t"
    LD_PRELOAD="$runtime" ASAN_OPTIONS=detect_leaks=1 \
      "$OUT/bin/$t" -max_total_time="${2:-60}" -max_len=16384 -print_final_stats=1 "$OUT/corpus_$t" \
      > "$OUT/run_$t.log" 2>&1 || echo "$t: FAILED (see $OUT/run_$t.log)"
    grep -E "stat::number_of_executed_units|Done|ERROR" "$OUT/run_$t.log" | head -3 | sed "s/^/$t: /"
  done
fi
