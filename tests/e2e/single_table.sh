#!/usr/bin/env bash
# The item master maintenance window over a real socket: a kzappserver process on SQLite or
# PostgreSQL, and kzhost running the program headless with scripts. One run adds an item,
# one edits it, then two clients edit it at once: the first save wins and the second is
# refused and reported (its user keeps the edits on screen); a last run deletes the item.
#
#   single_table.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN WORKDIR sqlite|postgresql
# PostgreSQL needs KZ_TEST_PG (scripts/pg-test.sh); without it the run is skipped (exit 77).
set -euo pipefail
server=$1 host=$2 glyphs=$3 plugin=$4 work=$5 engine=$6
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
bash "$root/scripts/demo-install.sh" --kzappserver "$server" --gen-glyphs "$glyphs" \
  --plugin "$plugin" "$work/kzn" > "$work/install.log"

pgdb=
case $engine in
  sqlite) url="sqlite:$work/kzn/kzn.db" ;;
  postgresql)
    [[ -n ${KZ_TEST_PG:-} ]] || { echo "PostgreSQL not configured (KZ_TEST_PG): skipped"; exit 77; }
    [[ $KZ_TEST_PG == *dbname=postgres* ]] || fail "KZ_TEST_PG must name dbname=postgres"
    pgdb="kz_single_e2e_$$"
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

"$server" --listen 127.0.0.1:0 --db "$url" > "$work/server.out" 2> "$work/server.log" &
pid=$!
cleanup() {
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  [[ -n ${bpid:-} ]] && kill "$bpid" 2> /dev/null || true
  if [[ -n $pgdb ]]; then
    "$psql" "$KZ_TEST_PG" -qc "DROP DATABASE IF EXISTS $pgdb" > /dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  grep -q '^listening on ' "$work/server.out" && break
  sleep 0.1
done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
[[ -n $port ]] || { cat "$work/server.log"; fail "the server did not start"; }
sed -i "s/^ComputerName=.*/ComputerName=localhost/; s/^ServerPort=.*/ServerPort=$port/" \
  "$work/kzn/KeystoneC.ini"

export KZN_REGISTRY="$work/kzn/registry.ini"
export KZN_PASSWORD=kz-demo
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

# Add: the user-defined fields fill themselves (origin default, name and model).
run add <<'EOF'
key F5
focus edMB001
type E2E-0001
focus edMB002
type 端到端品号
focus edMB003
type 型号A
key F12
key Escape
close
EOF
run check1 --start-param "MB001='E2E-0001'" <<'EOF'
dump cdsMain
show edUDF01.Text
show edUDF02.Text
close
EOF
expect check1 $'E2E-0001\t端到端品号\t型号A'
expect check1 "edUDF01.Text = 中国大陆"
expect check1 "edUDF02.Text = 端到端品号 型号A"

# Edit by open mode.
run edit --open-mode 3 --start-param "MB001='E2E-0001'" <<'EOF'
focus edMB009
key Ctrl+A
type 120
key F12
close
EOF

# Two clients on one record. B opens it for editing and waits; A changes and saves it; then B
# saves its own change: refused, reported, and B's text is still on its screen.
mkfifo "$work/b.in"
"$host" --headless --install "$work/kzn" --script "$work/b.in" --open-mode 3 \
  --start-param "MB001='E2E-0001'" "$program" > "$work/b.out" 2> "$work/b.err" &
bpid=$!
exec 3> "$work/b.in"
echo "show edMB002.Text" >&3
for _ in $(seq 1 200); do
  grep -q '^edMB002.Text = ' "$work/b.out" && break
  sleep 0.1
done
grep -q '^edMB002.Text = 端到端品号$' "$work/b.out" || { cat "$work/b.out" "$work/b.err"; fail "client B did not open the record"; }
run clientA --open-mode 3 --start-param "MB001='E2E-0001'" <<'EOF'
focus edMB002
key Ctrl+A
type 甲的名称
key F12
close
EOF
printf '%s\n' "focus edMB002" "key Ctrl+A" "type 乙的名称" "key F12" "show edMB002.Text" \
  "answer no" "close" >&3
exec 3>&-
wait "$bpid" || { cat "$work/b.out" "$work/b.err"; fail "client B failed"; }
bpid=
expect b "保存失败"
expect b "edMB002.Text = 乙的名称"

run check2 --start-param "MB001='E2E-0001'" <<'EOF'
dump cdsMain
close
EOF
# A's save stands; the edit before it too.
expect check2 $'E2E-0001\t甲的名称\t型号A'
expect check2 $'\t120\t'

# Delete after the confirmation; the item is gone.
run delete --start-param "MB001='E2E-0001'" <<'EOF'
answer ok
key F8
dump cdsMain
close
EOF
run check3 --start-param "MB001='E2E-0001'" <<'EOF'
dump cdsMain
close
EOF
if grep -q 'E2E-0001' "$work/check3.out"; then cat "$work/check3.out"; fail "the item was not deleted"; fi

echo "single-table run on $engine: ok"
