#!/usr/bin/env bash
# The whole system over a real socket: a demo installation whose client settings point at a
# kzappserver process on a free loopback port (not 127.0.0.1, which would be served in
# process), and kzhost running a plug-in headless against it.
#
#   remote_host.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN WORKDIR
set -euo pipefail
server=$1 host=$2 glyphs=$3 plugin=$4 work=$5
root=$(cd "$(dirname "$0")/../.." && pwd)

rm -rf "$work"
mkdir -p "$work"
bash "$root/scripts/demo-install.sh" --kzappserver "$server" --gen-glyphs "$glyphs" \
  --plugin "$plugin" "$work/kzn" > "$work/install.log"

"$server" --listen 127.0.0.1:0 --db "sqlite:$work/kzn/kzn.db" > "$work/server.out" 2> "$work/server.log" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q '^listening on ' "$work/server.out" && break
  sleep 0.1
done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
[[ -n $port ]] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }

# The client reaches the server by name, so the socket is used.
sed -i "s/^ComputerName=.*/ComputerName=localhost/; s/^ServerPort=.*/ServerPort=$port/" \
  "$work/kzn/KeystoneC.ini"

export KZN_REGISTRY="$work/kzn/registry.ini"
export KZN_PASSWORD=ds-demo
out=$("$host" --headless --install "$work/kzn" --user DS --company KZN "$work/kzn/C_PKG/$(basename "$plugin")")
echo "$out"
expected=$'notify 0x100\nnotify 0x110\nnotify 0x140\nnotify 0x130'
[[ $(grep '^notify' <<<"$out") == "$expected" ]] || { echo "unexpected notifications"; exit 1; }

# The host's logon went over the socket: the server logged the connection.
grep -q 'connection from 127.0.0.1' "$work/server.log" || {
  echo "the server saw no connection"; cat "$work/server.log"; exit 1; }

# A user the server does not know is refused through the same path.
if "$host" --headless --install "$work/kzn" --user NOBODY --company KZN \
    "$work/kzn/C_PKG/$(basename "$plugin")" > /dev/null 2>&1; then
  echo "an unknown user was let in"; exit 1
fi

kill -TERM $pid
wait $pid
trap - EXIT
echo "remote host run: ok"
