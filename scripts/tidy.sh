#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy on the C++ files given, or on the default
# set that must stay clean (CI runs that): the framework's data layer, the server objects and
# the host. Any finding fails the run. Needs a configured build folder for its
# compile_commands.json (BUILD_DIR, default build; configured here when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cd "$root"
if [[ ! -f $build/compile_commands.json ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi

files=("$@")
if ((${#files[@]} == 0)); then
  mapfile -t files < <(git ls-files 'framework/data/*.cpp' 'server/objects/*.cpp' 'host/*.cpp' \
    'platform/excel/*.cpp' 'platform/vcl/db*.cpp' 'platform/vcl/ww_*.cpp' \
    'framework/forms/frm_radical.cpp' 'framework/forms/dll_controller.cpp' \
    'framework/forms/frm_single*.cpp' 'framework/forms/frm_kz_query.cpp' 'modules/*/*.cpp')
fi
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P 2 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
echo "tidy: ${#files[@]} files clean"
