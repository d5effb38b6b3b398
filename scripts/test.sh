#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs every test;
# then builds the thread-heavy tests with ThreadSanitizer in a folder of their own and runs them.
# Every build here, the run command's among them, treats a warning as an error.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/check-test-macros.sh"
python3 "$root/scripts/check_qrc_duplicates.py"
"$root/scripts/install-deps.sh"
# Every translatable text of the program has its Chinese translation before anything is built.
python3 "$root/scripts/check_translations.py"
# The run command's own build first: a warning in it fails here, and the runs of the
# whole program check that what only tests use is absent from it.
"$root/scripts/program-build.sh" -DORVANE_WERROR=ON
# What room the disk has, told first: a full disk fails a build with "No space left on device"
# somewhere in its middle.
df -h "$root" "${TMPDIR:-/tmp}" | sed 's/^/test.sh: disk: /'
build_dir="$root/build/sanitize"
# Line tables are all the sanitizers' reports need; full debug information makes the tree
# two thirds bigger and the links slower.
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_WERROR=ON \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
# No layer reaches up into one above it (Platform < Base < App).
python3 "$root/scripts/check_layers.py" "$build_dir"
cd "$build_dir"
# Every test's files under a folder of this run's own (TMPDIR: mkdtemp, GoogleTest's TempDir(),
# Python's tempfile), removed at the end: two runs on one machine never meet in a name.
run_tmp="$(mktemp -d "${TMPDIR:-/tmp}/orvane-run-XXXXXX")"
trap 'rm -rf "$run_tmp"' EXIT
export TMPDIR="$run_tmp"
# Runs of the whole program (an Xvfb, the program under the sanitizers, simulated devices and
# peers each) are heavy: the other tests run first on every processor, then these at most
# six at a time, so their waits hold; the longest start first (their COST).
status=0
# Nothing a test runs may leave a file beside the binaries, where every test binary of the
# build and every program run would share it.
LC_ALL=C ls -A "$build_dir/bin" > "$run_tmp/bin-before"
ctest --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 600 -LE program_run || status=1
# Every fast GoogleTest binary once more, three shuffled repeats each, side by side: a test
# that leans on what an earlier one left behind fails here.
python3 "$root/scripts/check_gtest_repeat.py" "$build_dir" || status=1
ctest --no-tests=error --output-on-failure --parallel 6 --timeout 900 -L program_run || status=1
left="$(LC_ALL=C ls -A "$build_dir/bin" | LC_ALL=C comm -13 "$run_tmp/bin-before" -)"
if [ -n "$left" ]; then
    echo "test.sh: the tests left these beside the binaries in $build_dir/bin:" $left >&2
    status=1
fi
[ "$status" -eq 0 ] || exit 1

# On CI the sanitizer tree is done with once its tests have passed, and its room (some
# fifteen gigabytes) goes to the ThreadSanitizer build, on a disk that other runs share.
# A developer's tree stays for the next build.
cd "$root"
if [ "${CI:-}" = true ]; then
    rm -rf "$build_dir"
fi
df -h "$root" "$run_tmp" | sed 's/^/test.sh: disk: /'

tsan_dir="$root/build/tsan"
cmake -S "$root" -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_TSAN=ON -DORVANE_WERROR=ON -DORVANE_BUILD_BENCH=OFF
cmake --build "$tsan_dir" --parallel "$(nproc)" --target orvane_tsan_tests
cd "$tsan_dir"
ctest --no-tests=error -L tsan --output-on-failure --parallel "$(nproc)" --timeout 600
