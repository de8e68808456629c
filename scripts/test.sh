#!/usr/bin/env bash
# Configures, builds and runs the whole test suite. Extra arguments go to cmake's configure step,
# e.g. scripts/test.sh -DKZ_SANITIZE=ON. BUILD_DIR selects the build folder (default build).
# The server suites also run on PostgreSQL: KZ_TEST_PG names a database, or a throwaway cluster
# is started for the run (scripts/pg-test.sh); KZ_REQUIRE_PG=1 makes a cluster that cannot be
# started an error instead of skipped tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build" -j2

# shellcheck source=scripts/pg-test.sh
source "$root/scripts/pg-test.sh"
if kz_pg_start; then
  trap kz_pg_stop EXIT
elif [[ ${KZ_REQUIRE_PG:-0} == 1 ]]; then
  echo "test.sh: PostgreSQL is required but did not start" >&2
  exit 1
else
  echo "test.sh: PostgreSQL tests will be skipped" >&2
fi

cd "$build"
ctest --output-on-failure -j2
