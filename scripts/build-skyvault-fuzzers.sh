#!/usr/bin/env bash
# Builds SkyvaultPlatformSDK's libFuzzer targets with clang into build/fuzz/ (when clang is
# installed) and, with --run SECONDS, runs each on a copy of its committed corpus.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/fuzz"
SDK="$ROOT/Base/SkyvaultPlatformSDK"
FUZZ="$ROOT/tests/Base/SkyvaultPlatformSDK/fuzz"
if ! command -v clang++ >/dev/null; then
  echo "build-skyvault-fuzzers: clang++ not installed; nothing built"
  exit 0
fi
mkdir -p "$OUT/obj"
FLAGS=(-std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -I"$SDK" $(pkg-config --cflags jsoncpp))
objs=()
for src in $(find "$SDK" -name '*.cpp' | sort); do
  obj="$OUT/obj/$(echo "${src#$SDK/}" | tr '/' '_').o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then clang++ "${FLAGS[@]}" -c "$src" -o "$obj"; fi
  objs+=("$obj")
done
for t in rtsp_stream sdp text_codecs codec_readers packer; do
  clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I"$SDK" "$FUZZ/fuzz_$t.cpp" "${objs[@]}" \
    -lcrypto $(pkg-config --libs jsoncpp) -lpthread -o "$OUT/fuzz_$t"
done
echo "build-skyvault-fuzzers: built in $OUT"
if [ "${1:-}" = "--run" ]; then
  secs="${2:-60}"
  for t in rtsp_stream sdp text_codecs codec_readers packer; do
    mkdir -p "$OUT/corpus_$t"
    cp -n "$FUZZ/corpus/$t/"* "$OUT/corpus_$t/" 2>/dev/null || true
    "$OUT/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 "$OUT/corpus_$t" > "$OUT/run_$t.log" 2>&1 || echo "fuzz_$t: FAILED (see $OUT/run_$t.log)"
    grep -E "stat::number_of_executed_units|Done|ERROR" "$OUT/run_$t.log" | head -3 | sed "s/^/fuzz_$t: /"
  done
fi
