#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, from the Debian postgresql package.
#
#   source scripts/pg-test.sh; kz_pg_start; ctest ...; kz_pg_stop
#   scripts/pg-test.sh ctest --test-dir build -R kz_server   # start, run the command, stop
#
# kz_pg_start creates a cluster in a temporary directory (its unix socket lives there too),
# listening on a free port of 127.0.0.1 with trust authentication, and exports
# KZ_TEST_PG="host=<socket dir> port=<port> dbname=postgres user=<user>". When KZ_TEST_PG is
# already set, a database is given and nothing is started. As root the server runs as the
# "postgres" user (initdb refuses root); otherwise as the calling user. kz_pg_stop stops the
# cluster and removes its directory.

kz_pg__bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [[ -n $dir && -x $dir/initdb ]] || { echo "pg-test: no PostgreSQL server (apt-get install postgresql)" >&2; return 1; }
  echo "$dir"
}

# Runs a command as the user the cluster belongs to.
kz_pg__as() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

kz_pg__free_port() {
  local port tries
  for tries in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    # Nothing answers on it: free, as far as anyone can tell before binding.
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

kz_pg_start() {
  if [[ -n ${KZ_TEST_PG:-} && -z ${KZ_PG_DIR:-} ]]; then
    echo "pg-test: using the given KZ_TEST_PG"
    return 0
  fi
  [[ -n ${KZ_PG_DIR:-} ]] && { echo "pg-test: already running in $KZ_PG_DIR"; return 0; }
  local bin user dir port attempt
  bin=$(kz_pg__bin) || return 1
  if [[ $(id -u) -eq 0 ]]; then
    id postgres >/dev/null 2>&1 || { echo "pg-test: running as root needs the postgres user" >&2; return 1; }
    user=postgres
  else
    user=$(id -un)
  fi
  # As root the directory must be reachable by the postgres user: a private TMPDIR may not be.
  local base=${TMPDIR:-/tmp}
  [[ $(id -u) -eq 0 ]] && base=/tmp
  dir=$(mktemp -d "$base/kz-pg.XXXXXX") || return 1
  [[ $(id -u) -eq 0 ]] && chown postgres: "$dir"
  if ! kz_pg__as "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1; then
    echo "pg-test: initdb failed:" >&2
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    return 1
  fi
  # A port taken between the check and the start makes pg_ctl fail: try another.
  for attempt in 1 2 3 4 5; do
    port=$(kz_pg__free_port) || break
    if kz_pg__as "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=400" start >/dev/null; then
      export KZ_PG_DIR=$dir KZ_PG_BIN=$bin
      export KZ_TEST_PG="host=$dir port=$port dbname=postgres user=$user"
      echo "pg-test: KZ_TEST_PG=\"$KZ_TEST_PG\""
      return 0
    fi
  done
  echo "pg-test: the server did not start:" >&2
  tail -n 20 "$dir/server.log" >&2
  rm -rf "$dir"
  return 1
}

kz_pg_stop() {
  [[ -n ${KZ_PG_DIR:-} ]] || return 0
  kz_pg__as "$KZ_PG_BIN/pg_ctl" -D "$KZ_PG_DIR/data" -m fast -w stop >/dev/null 2>&1
  rm -rf "$KZ_PG_DIR"
  unset KZ_PG_DIR KZ_PG_BIN KZ_TEST_PG
}

# Run directly: start, run the given command with KZ_TEST_PG set, stop.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -uo pipefail
  kz_pg_start || exit 1
  trap kz_pg_stop EXIT
  if (($#)); then
    "$@"
  else
    echo "pg-test: nothing to run (give a command, or source this file)"
  fi
fi
