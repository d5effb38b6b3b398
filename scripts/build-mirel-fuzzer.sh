#!/usr/bin/env bash
# Builds MirelSDK's libFuzzer target with clang into build/fuzz-mirel/ (when clang is installed)
# and, with --run SECONDS, runs it on a copy of its committed corpus.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/build/fuzz-mirel"
SDK="$ROOT/Base/MirelSDK"
FUZZ="$ROOT/tests/Base/MirelSDK/fuzz"
if ! command -v clang++ >/dev/null; then
  echo "build-mirel-fuzzer: clang++ not installed; nothing built"
  exit 0
fi
mkdir -p "$OUT"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -I"$SDK" -I"$SDK/include" \
  $(pkg-config --cflags jsoncpp) "$FUZZ/fuzz_push_parsers.cpp" \
  "$SDK/protocol/PushParsers.cpp" "$SDK/protocol/TerminalProtocol.cpp" "$SDK/protocol/TextCodecs.cpp" \
  "$SDK/os/KxOS.cpp" $(pkg-config --libs jsoncpp) -lpthread -o "$OUT/fuzz_push_parsers"
echo "build-mirel-fuzzer: built $OUT/fuzz_push_parsers"
if [ "${1:-}" = "--run" ]; then
  rm -rf "$OUT/corpus" && cp -r "$FUZZ/corpus/push_parsers" "$OUT/corpus"
  "$OUT/fuzz_push_parsers" -max_total_time="${2:-60}" -max_len=8192 "$OUT/corpus"
fi
