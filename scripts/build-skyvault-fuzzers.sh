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
mkdir -p "$OUT/obj" "$OUT/gsoap_obj"
# The ONVIF client's gSOAP code is generated from the ONVIF set (never in the tree) and built
# once without instrumentation, as in the normal build.
ONVIF="${ORVANE_ONVIF_DIR:-$ROOT/../shared/onvif}"
[ -f "$ONVIF/SHA256SUMS" ] || ONVIF="$ROOT/../../shared/onvif"
if [ ! -f "$ONVIF/SHA256SUMS" ]; then
  # No copy beside the clone: fetched from its published sources and checked, as the build does.
  ONVIF="$OUT/onvif_set"
  cmake -DDEST="$ONVIF" -DBASE="${ORVANE_ONVIF_MIRROR:-https://raw.githubusercontent.com}" \
    -P "$SDK/onvif_sdk/gsoap_gen/fetch_onvif_set.cmake"
fi
GEN="$OUT/onvif_gsoap"
[ -f "$GEN/generated.stamp" ] || sh "$SDK/onvif_sdk/gsoap_gen/generate_client.sh" "$ONVIF" "$GEN"
P=/usr/share/gsoap/plugin
GSOAP_FLAGS=($(pkg-config --cflags gsoapssl++) -I"$GEN/src" -I"$P")
gsoap_objs=()
for src in "$GEN"/src/*.cpp "$SDK/onvif_sdk/gsoap_gen/namespace_table.cpp" $P/wsseapi.c $P/smdevp.c $P/mecevp.c \
           $P/wsaapi.c $P/httpda.c $P/threads.c /usr/share/gsoap/custom/struct_timeval.c; do
  obj="$OUT/gsoap_obj/$(basename "$src").o"
  [ -f "$obj" ] || clang++ -x c++ -std=c++17 -O0 -w "${GSOAP_FLAGS[@]}" -c "$src" -o "$obj"
  gsoap_objs+=("$obj")
done
FLAGS=(-std=c++17 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -I"$SDK" -I"$SDK/include" $(pkg-config --cflags jsoncpp) "${GSOAP_FLAGS[@]}")
objs=()
for src in $(find "$SDK" -name '*.cpp' -not -path '*/gsoap_gen/*' | sort); do
  obj="$OUT/obj/$(echo "${src#$SDK/}" | tr '/' '_').o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then clang++ "${FLAGS[@]}" -c "$src" -o "$obj"; fi
  objs+=("$obj")
done
for t in rtsp_stream sdp text_codecs codec_readers packer notify event_properties stream_timing; do
  clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I"$SDK" "${GSOAP_FLAGS[@]}" "$FUZZ/fuzz_$t.cpp" \
    "${objs[@]}" "${gsoap_objs[@]}" -lgsoapssl++ -lssl -lcrypto -lz $(pkg-config --libs jsoncpp) -lpthread \
    -o "$OUT/fuzz_$t"
done
echo "build-skyvault-fuzzers: built in $OUT"
if [ "${1:-}" = "--run" ]; then
  secs="${2:-60}"
  for t in rtsp_stream sdp text_codecs codec_readers packer notify event_properties stream_timing; do
    mkdir -p "$OUT/corpus_$t"
    cp -n "$FUZZ/corpus/$t/"* "$OUT/corpus_$t/" 2>/dev/null || true
    # A report of undefined behaviour ends the run as a crash does.
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$OUT/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 "$OUT/corpus_$t" > "$OUT/run_$t.log" 2>&1 || echo "fuzz_$t: FAILED (see $OUT/run_$t.log)"
    grep -E "stat::number_of_executed_units|Done|ERROR" "$OUT/run_$t.log" | head -3 | sed "s/^/fuzz_$t: /"
  done
fi
