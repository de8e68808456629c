# Sourced by the end-to-end scripts: a demo installation in $work/kzn with the plug-in, the
# database of the engine and the server that serves it, and helpers to run the program.
#
#   source e2e_env.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN WORKDIR ENGINE
# ENGINE: sqlite or postgresql (a kzappserver process on a loopback port, reached by name), or
# inprocess (the host serves 127.0.0.1 itself from the installation's SQLite database).
# PostgreSQL needs KZ_TEST_PG (scripts/pg-test.sh); without it the script is skipped (exit 77).
# Sets: root, work, engine, url, program, psql (PostgreSQL), and the functions fail, run,
# expect, sql (a statement on the database, one row per line, columns by "|") and, for a
# second program running beside the others, open_client, wait_for and end_client.
server=$1 host=$2 glyphs=$3 plugin=$4 work=$5 engine=$6
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
bash "$root/scripts/demo-install.sh" --kzappserver "$server" --gen-glyphs "$glyphs" \
  --plugin "$plugin" "$work/kzn" > "$work/install.log"

pgdb= pid= psql=
case $engine in
  sqlite | inprocess) url="sqlite:$work/kzn/kzn.db" ;;
  postgresql)
    [[ -n ${KZ_TEST_PG:-} ]] || { echo "PostgreSQL not configured (KZ_TEST_PG): skipped"; exit 77; }
    [[ $KZ_TEST_PG == *dbname=postgres* ]] || fail "KZ_TEST_PG must name dbname=postgres"
    pgdb="kz_e2e_$$"
    url=${KZ_TEST_PG/dbname=postgres/dbname=$pgdb}
    psql=$(command -v psql || ls /usr/lib/postgresql/*/bin/psql 2> /dev/null | tail -n 1)
    [[ -x $psql ]] || fail "no psql"
    "$psql" "$KZ_TEST_PG" -v ON_ERROR_STOP=1 -qc "CREATE DATABASE $pgdb" > "$work/createdb.log" 2>&1 ||
      fail "cannot create database $pgdb: $(cat "$work/createdb.log")"
    "$server" --db "$url" --init --seed "$root/data/seed" > "$work/init.log" 2>&1 ||
      fail "cannot load the sample database: $(cat "$work/init.log")"
    ;;
  *) fail "unknown engine $engine" ;;
esac

kz_e2e_cleanup() {
  [[ -n $pid ]] && { kill "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; }
  [[ -n ${bpid:-} ]] && { kill "$bpid" 2> /dev/null || true; }
  if [[ -n $pgdb ]]; then
    "$psql" "$KZ_TEST_PG" -qc "DROP DATABASE IF EXISTS $pgdb" > /dev/null 2>&1 || true
  fi
}
trap kz_e2e_cleanup EXIT

if [[ $engine != inprocess ]]; then
  "$server" --listen 127.0.0.1:0 --db "$url" > "$work/server.out" 2> "$work/server.log" &
  pid=$!
  for _ in $(seq 1 100); do
    grep -q '^listening on ' "$work/server.out" && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
  [[ -n $port ]] || { cat "$work/server.log"; fail "the server did not start"; }
  sed -i "s/^ComputerName=.*/ComputerName=localhost/; s/^ServerPort=.*/ServerPort=$port/" \
    "$work/kzn/KeystoneC.ini"
else
  grep -q '^ComputerName=127.0.0.1' "$work/kzn/KeystoneC.ini" ||
    fail "the installation does not name the in-process server"
fi

export KZN_REGISTRY="$work/kzn/registry.ini"
export KZN_PASSWORD=${KZN_PASSWORD:-kz-demo}
program="$work/kzn/C_PKG/$(basename "$plugin")"

# Runs a script (standard input) on the program; options before it. The output is kept.
run() {
  local name=$1
  shift
  if ! "$host" --headless --install "$work/kzn" --script - "$@" "$program" \
      > "$work/$name.out" 2> "$work/$name.err"; then
    cat "$work/$name.out" "$work/$name.err"
    fail "run $name failed"
  fi
}
expect() {  # file, text
  grep -qF -- "$2" "$work/$1.out" || { cat "$work/$1.out" "$work/$1.err"; fail "$1: expected \"$2\""; }
}
sql() {  # statement
  if [[ $engine == postgresql ]]; then
    "$psql" "$url" -AtF'|' -v ON_ERROR_STOP=1 -c "$1"
  else
    sqlite3 "$work/kzn/kzn.db" "$1"
  fi
}

# A client the script feeds line by line: NAME options... starts the program reading
# $work/NAME.in; write its commands to descriptor 3. wait_for NAME TEXT waits until its output
# has a line starting with TEXT; end_client closes its input and waits for it.
open_client() {
  local name=$1
  shift
  mkfifo "$work/$name.in"
  "$host" --headless --install "$work/kzn" --script "$work/$name.in" "$@" "$program" \
    > "$work/$name.out" 2> "$work/$name.err" &
  bpid=$!
  exec 3> "$work/$name.in"
}
wait_for() {
  local _
  for _ in $(seq 1 200); do
    grep -q -- "^$2" "$work/$1.out" && return 0
    sleep 0.1
  done
  return 1
}
end_client() {
  exec 3>&-
  local status=0
  wait "$bpid" || status=$?
  bpid=
  return $status
}
