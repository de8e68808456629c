#!/usr/bin/env bash
# Configures, builds and runs the whole test suite. Extra arguments go to cmake's configure step,
# e.g. scripts/test.sh -DKZ_SANITIZE=ON. BUILD_DIR selects the build folder (default build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build" -j2
cd "$build"
ctest --output-on-failure -j2
