#!/usr/bin/env bash
# Builds MirelSDK's libFuzzer targets with clang (CMake option ORVANE_FUZZ) into
# build/fuzz-mirel/ (when clang is installed) and, with --run SECONDS, runs each on a copy of
# its committed corpus for that long.
set -euo pipefail
source "$(dirname "$0")/fuzz-common.sh" build-mirel-fuzzer build/fuzz-mirel
FUZZ="$ROOT/tests/Base/MirelSDK/fuzz"
fuzz_need_clang
fuzz_cmake_build mirel_fuzz_push_parsers mirel_fuzz_terminal_replies mirel_fuzz_push_handlers
if [ "${1:-}" = "--run" ]; then
  for t in push_parsers terminal_replies push_handlers; do
    fuzz_run "mirel_fuzz_$t" "$OUT/bin/mirel_fuzz_$t" "$FUZZ/corpus/$t" "${2:-60}" -max_len=8192
  done
fi
