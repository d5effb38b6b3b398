#!/usr/bin/env bash
# The run command's build, in one place: the main program with the libraries, plug-ins and
# data files it loads (no tests, no benchmarks, none of the seams only tests use) into
# build/program. scripts/run.sh builds it to start the program; scripts/test.sh builds the
# same with warnings as errors, so that a warning here fails CI as one in its own build does.
# Usage: scripts/program-build.sh [extra cmake arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" "$root/build/program" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF -DORVANE_TEST_HOOKS=OFF "$@"
