#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build_dir="$root/build/sanitize"
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
