#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the main program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build_dir="$root/build/release"
"$root/scripts/build.sh" "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
program="$build_dir/bin/Orvane"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Everything is built in $build_dir/bin; the main program Orvane does not exist yet."
