#!/usr/bin/env bash
# The item master maintenance window over a real socket: a kzappserver process on SQLite or
# PostgreSQL, and kzhost running the program headless with scripts. One run adds an item,
# one edits it, then two clients edit it at once: the first save wins and the second is
# refused and reported (its user keeps the edits on screen); a last run deletes the item.
#
#   single_table.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN WORKDIR sqlite|postgresql
set -euo pipefail
# shellcheck source=tests/e2e/e2e_env.sh
source "$(dirname "$0")/e2e_env.sh" "$@"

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
open_client b --open-mode 3 --start-param "MB001='E2E-0001'"
echo "show edMB002.Text" >&3
wait_for b "edMB002.Text = " || true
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
end_client || { cat "$work/b.out" "$work/b.err"; fail "client B failed"; }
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
