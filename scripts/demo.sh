#!/usr/bin/env bash
# Builds the host, the application server and the programs, installs them into DIR with
# `cmake --install`, lays out a demo installation there with the installed demo-install.sh and
# opens the program through the installed host: in a window when there is a display and the
# host was built with its window system, headless otherwise (the host then prints the
# program's notifications). The installation needs nothing from the build or source tree.
#
#   scripts/demo.sh [DIR]        (default DIR: $HOME/kzn-demo)
#
# DIR gets the installed layout (bin/, lib/, lib/kzn/C_PKG/ for the program plug-ins,
# share/kzn/) and is itself the client installation (registry.ini, KeystoneC.ini, ...).
# The program is CNTQ08C.so when it has been built, else the host's test plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dir=${1:-$HOME/kzn-demo}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$build" -j2 --target kz_installable
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
cmake --install "$build" --prefix "$dir" >/dev/null
echo "demo: installed into $dir"

# Earlier demos copied the programs into the client folder, which is searched first; the
# installed ones serve now.
rm -f "$dir/C_PKG/CNTQ08C.so" "$dir/C_PKG/TSTQ01C.so"
bash "$dir/share/kzn/demo-install.sh" "$dir"

program=TSTQ01C.so
[[ -z $(find "$dir"/lib* -path '*/kzn/C_PKG/CNTQ08C.so' -print -quit) ]] || program=CNTQ08C.so

export KZN_REGISTRY="$dir/registry.ini"
host=("$dir/bin/kzhost" --install "$dir" --user DS --company KZN)
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  status=0
  "${host[@]}" "$program" || status=$?
  # 3: this host has no window system; show the program headless instead.
  [[ $status -eq 3 ]] || exit $status
fi
# Headless there is nobody to type the password: the sample's demo password of DS serves.
export KZN_PASSWORD=${KZN_PASSWORD:-ds-demo}
exec "${host[@]}" --headless "$program"
