#!/usr/bin/env bash
# Installs what is missing, builds the main program with the libraries, plug-ins and data
# files it loads (no tests, no benchmarks) and starts it from its folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build_dir="$root/build/program"
"$root/scripts/program-build.sh"
program="$build_dir/bin/Orvane"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "The program is built in $build_dir/bin, but the main program Orvane is missing."
exit 1
