#!/usr/bin/env bash
# Builds the host, the application server and the program, lays out a demo installation and
# opens the program through the host: in a window when there is a display and the host was
# built with its window system, headless otherwise (the host then prints the program's
# notifications).
#
#   scripts/demo.sh [DIR]        (default DIR: $HOME/kzn-demo)
#
# The program is CNTQ08C.so when it has been built, else the host's test plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dir=${1:-$HOME/kzn-demo}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
targets=(kzhost kzappserver gen_glyphs)
cmake --build "$build" --target help | grep -q '^CNTQ08C:' && targets+=(CNTQ08C) || targets+=(TSTQ01C)
cmake --build "$build" -j2 --target "${targets[@]}"

plugin=$(find "$build" -name CNTQ08C.so -not -path '*/gen6/*' -print -quit)
[[ -n $plugin ]] || plugin=$(find "$build" -name TSTQ01C.so -print -quit)

bash "$root/scripts/demo-install.sh" --kzappserver "$build/server/app/kzappserver" \
  --gen-glyphs "$build/tools/gen_glyphs/gen_glyphs" --plugin "$plugin" "$dir"

export KZN_REGISTRY="$dir/registry.ini"
host=("$build/host/kzhost" --install "$dir" --user DS --company KZN)
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  status=0
  "${host[@]}" "$dir/C_PKG/$(basename "$plugin")" || status=$?
  # 3: this host has no window system; show the program headless instead.
  [[ $status -eq 3 ]] || exit $status
fi
# Headless there is nobody to type the password: the sample's demo password of DS serves.
export KZN_PASSWORD=${KZN_PASSWORD:-ds-demo}
exec "${host[@]}" --headless "$dir/C_PKG/$(basename "$plugin")"
