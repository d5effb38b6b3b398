# Sourced by the scripts/build-*-fuzzer*.sh scripts, with the script's name (for its messages)
# and its build folder under the tree's top: what every libFuzzer build of the tree does alike.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_NAME="$1"
OUT="$ROOT/$2"
FUZZ_PRELOAD=""

# Without clang there is nothing to build; that is said, and the script ends successfully.
fuzz_need_clang() {
  if ! command -v clang++ >/dev/null; then
    echo "$FUZZ_NAME: clang++ not installed; nothing built"
    exit 0
  fi
  mkdir -p "$OUT"
}

# Configures the tree with clang and ORVANE_FUZZ in $OUT and builds the named targets there.
fuzz_cmake_build() {
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON \
    -DORVANE_FUZZ=ON -DORVANE_BUILD_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" >/dev/null
  cmake --build "$OUT" --parallel 4 --target "$@"
  echo "$FUZZ_NAME: built $(for t in "$@"; do printf '%s/bin/%s ' "$OUT" "$t"; done)"
  # The shared libraries of such a build take clang's shared sanitizer runtime, which must be
  # loaded first.
  FUZZ_PRELOAD="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
}

# fuzz_run NAME BINARY SEEDS SECONDS [libFuzzer options...]: runs BINARY for SECONDS on a fresh
# copy of the committed corpus SEEDS, its output in $OUT/run_NAME.log; a failure is said with
# the log's name, and the run's summary lines are shown. A report of undefined behaviour ends
# the run as a crash does.
fuzz_run() {
  local name="$1" binary="$2" seeds="$3" secs="$4"
  shift 4
  local corpus="$OUT/corpus_$name" log="$OUT/run_$name.log"
  rm -rf "$corpus" && cp -r "$seeds" "$corpus"
  env ${FUZZ_PRELOAD:+LD_PRELOAD="$FUZZ_PRELOAD"} ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$binary" -max_total_time="$secs" -print_final_stats=1 "$@" "$corpus" > "$log" 2>&1 \
    || echo "$name: FAILED (see $log)"
  grep -E "stat::number_of_executed_units|Done|ERROR" "$log" | head -3 | sed "s/^/$name: /" || true
}
