#!/usr/bin/env bash
# The record-count query job from end to end: kzhost runs the program headless with scripts
# against a kzappserver process (SQLite or PostgreSQL) or its own in-process server. The user
# moves to a system, types a range of table numbers, leaves the panel (both ends are checked),
# presses F9 and reads the result; the counts must equal the database's own COUNT(*). The
# result is sorted by a column title both ways and exported twice; the files are read back
# with independent readers. Then the input a person gets wrong: an end that does not exist, a
# reversed range, a system without tables, and (with a server process) a server that is gone.
#
#   record_count.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN WORKDIR sqlite|postgresql|inprocess
set -euo pipefail
export KZN_PASSWORD=ds-demo
# shellcheck source=tests/e2e/e2e_env.sh
source "$(dirname "$0")/e2e_env.sh" "$@"
py=/usr/bin/python3

# The whole request on system ADM (the second of the head: Ctrl+N moves there).
run query --user DS <<'EOF'
key Ctrl+N
show edMA001.Text
focus sp01.BeginEdit
type ADMMA
focus sp01.EndEdit
type ADMTL
focus edMA002
key F9
show pgBody.ActivePage
show frmCntq08.Caption
dump gdMain
click gdMain.MC000
dump gdMain
click gdMain.MC000
dump gdMain
answer no
key Ctrl+F1
answer no
key Ctrl+F2
close
EOF
expect query "edMA001.Text = ADM"
expect query "pgBody.ActivePage = tsResult"
expect query "frmCntq08.Caption = 信息笔数查询作业[KZN演示公司]-查信息笔数"
grep -q '^dialog error' "$work/query.out" && { cat "$work/query.out"; fail "the query showed an error"; }

# The three dumps: as the server ordered the rows, then by count up, then down.
awk -v d="$work" '/^表\/文档编号\t/ { n++; on = 1 } !/\t/ || /^dialog / { on = 0 }
  on { print > (d "/dump" n ".txt") }' "$work/query.out"
for n in 1 2 3; do [[ -s $work/dump$n.txt ]] || fail "dump $n missing"; done
expected_tables=$(sql "SELECT MC001 FROM ADMMC WHERE MC004='ADM' AND MC001 BETWEEN 'ADMMA' AND 'ADMTL' ORDER BY MC001")
[[ $(tail -n +2 "$work/dump1.txt" | cut -f1) == "$expected_tables" ]] ||
  { cat "$work/dump1.txt"; fail "the result does not list the system's tables of the range"; }
# Splits a dump line at its tabs into the named variables (empty cells kept).
cells() {
  local line=$1
  shift
  IFS=$'\x1f' read -r "$@" <<<"${line//$'\t'/$'\x1f'}"
}
checked=0
while IFS= read -r line; do
  cells "$line" table name kind count status change last
  if [[ -n $status ]]; then
    # Listed in the register but missing in the database: the status says so.
    [[ $(sql "SELECT COUNT(*) FROM ADMMC WHERE MC001='$table'") == 1 ]] || fail "$table: unexpected status $status"
    continue
  fi
  actual=$(sql "SELECT COUNT(*) FROM $table")
  [[ $count == "$actual" ]] || fail "$table: the program counted $count, the database $actual"
  [[ $kind == [1-8].* ]] || fail "$table: kind '$kind' is not named"
  checked=$((checked + 1))
done < <(tail -n +2 "$work/dump1.txt")
((checked >= 5)) || fail "only $checked tables were compared"
grep -q $'\t数据表不存在\t' "$work/dump1.txt" || fail "ADMMQ (listed, missing) has no status"
counts_up=$(tail -n +2 "$work/dump2.txt" | cut -f4)
[[ $counts_up == "$(sort -n <<<"$counts_up")" ]] || { cat "$work/dump2.txt"; fail "not sorted up"; }
counts_down=$(tail -n +2 "$work/dump3.txt" | cut -f4)
[[ $counts_down == "$(sort -rn <<<"$counts_down")" ]] || { cat "$work/dump3.txt"; fail "not sorted down"; }

# The exports, read back: every table and count of the last order.
xlsx=$(ls "$work"/kzn/c_data/DS/CNTQ08_*.xlsx 2> /dev/null | head -n 1)
xls=$(ls "$work"/kzn/c_data/DS/CNTQ08_*.xls 2> /dev/null | head -n 1)
[[ -n $xlsx && -n $xls ]] || { ls -R "$work/kzn/c_data"; fail "the two exports were not written"; }
# Both follow the grid as the user sees it: its columns and titles, the kinds by name, the
# current sort; the .xlsx keeps its title row in view and filters on it.
"$py" - "$xlsx" "$xls" "$work/dump3.txt" <<'PY'
import sys, openpyxl, xlrd
from openpyxl.utils import get_column_letter
xlsx, xls, dump = sys.argv[1:4]
lines = [line.rstrip("\n").split("\t") for line in open(dump, encoding="utf-8")]
header, rows = lines[0], lines[1:]
want = [(r[0], int(r[3])) for r in rows]
def number(v):
    return int(float(v))
book = openpyxl.load_workbook(xlsx)
sheet = book.worksheets[0]
assert [c.value for c in sheet[1]] == header, f"xlsx titles: {[c.value for c in sheet[1]]}"
got = [(str(r[0]), number(r[3])) for r in sheet.iter_rows(min_row=2, values_only=True) if r[0]]
assert got == want, f"xlsx: {got} != {want}"
kinds = [r[2] for r in sheet.iter_rows(min_row=2, values_only=True) if r[0]]
assert all(k[0].isdigit() and "." in k for k in kinds), f"kinds not named: {kinds}"
assert sheet.freeze_panes == "A2", f"frozen at {sheet.freeze_panes}"
last = f"{get_column_letter(len(header))}{len(rows) + 1}"
assert sheet.auto_filter.ref == f"A1:{last}", f"filter {sheet.auto_filter.ref}"
widths = [sheet.column_dimensions[get_column_letter(i + 1)].width for i in range(len(header))]
assert widths[1] > widths[0], f"the name column is not the widest as on screen: {widths}"
sheet = xlrd.open_workbook(xls).sheet_by_index(0)
assert [sheet.cell_value(0, i) for i in range(sheet.ncols)] == header, "xls titles"
got = [(str(sheet.cell_value(i, 0)), number(sheet.cell_value(i, 3))) for i in range(1, sheet.nrows)]
assert got == want, f"xls: {got} != {want}"
print("exports: ok")
PY

# An end that does not exist: E 000001 with the panel's caption, the focus on that end.
run badend --user DS <<'EOF'
key Ctrl+N
focus sp01.BeginEdit
type ADMMA
focus sp01.EndEdit
type ADMZZ
focus edMA002
show frmCntq08.ActiveControl
close
EOF
expect badend "选择文档编号 不存在"
expect badend "frmCntq08.ActiveControl = EndEdit"

# A reversed range is turned round when the panel is left; the result is the same.
run reversed --user DS <<'EOF'
key Ctrl+N
focus sp01.BeginEdit
type ADMTL
focus sp01.EndEdit
type ADMMA
focus edMA002
key F9
dump gdMain
close
EOF
[[ $(grep -c $'^ADM' "$work/reversed.out") == $(wc -l <<<"$expected_tables") ]] ||
  { cat "$work/reversed.out"; fail "a reversed range did not give the same tables"; }

# The count history: the second run shows no change since the first and the first's day; a
# table that grew by two rows shows +2.
sql "INSERT INTO ADMMA (MA001, MA002) VALUES ('ZY8', 'x')"
sql "INSERT INTO ADMMA (MA001, MA002) VALUES ('ZY9', 'y')"
# The range of the first run, typed into the panel.
range=$'key Ctrl+N\nfocus sp01.BeginEdit\ntype ADMMA\nfocus sp01.EndEdit\ntype ADMTL\nfocus edMA002\n'
run history --user DS <<<"${range}"$'key F9\ndump gdMain\nclose'
sql "DELETE FROM ADMMA WHERE MA001 IN ('ZY8', 'ZY9')"
today=$(date +%Y/%m/%d)
compared=0
while IFS= read -r line; do
  cells "$line" table name kind count status change last
  [[ -z $status ]] || continue
  want=0
  [[ $table == ADMMA ]] && want=+2
  [[ $change == "$want" ]] || { cat "$work/history.out"; fail "$table: change '$change', expected $want"; }
  [[ $last == "$today" ]] || { cat "$work/history.out"; fail "$table: last counted '$last', expected $today"; }
  compared=$((compared + 1))
done < <(grep $'^ADM' "$work/history.out")
((compared >= 5)) || fail "only $compared rows showed their history"
# The two counts before the last are kept for certain (the last read them); the last one's
# row is written after its answer.
kept=$(sql "SELECT COUNT(*) FROM KZCOUNTLOG WHERE TABLE_NAME = 'ADMMA'")
((kept >= 2)) || fail "the history kept $kept counts of ADMMA"

# Estimates: from the statistics after ANALYZE, each marked "~"; Ctrl+F9 counts the current row
# exactly, the menu every row.
sql "ANALYZE" > /dev/null
rm -f "$work"/kzn/c_data/DS/CNTQ08_*.xlsx
run estimate --user DS \
  <<<"${range}"$'click chkEstimate\nkey F9\ndump gdMain\nanswer no\nkey Ctrl+F1\nkey Ctrl+F9\ndump gdMain\nclick miExactCountAll\ndump gdMain\nclose'
awk -v d="$work" '/^表\/文档编号\t/ { n++; on = 1 } !/\t/ || /^dialog / { on = 0 }
  on { print > (d "/estimate" n ".txt") }' "$work/estimate.out"
for n in 1 2 3; do
  [[ -s $work/estimate$n.txt ]] || { cat "$work/estimate.out" "$work/estimate.err"; fail "estimate dump $n missing"; }
done
estimated=0
while IFS= read -r line; do
  cells "$line" table name kind count status change last
  [[ $status == 数据表不存在 ]] && continue
  # SQLite keeps no statistics of an empty table: its largest row id (none: 0) stands in.
  [[ $count == "~"* && ($status == "~估算: 统计信息" || $status == "~估算: 最大行号(上限)") ]] ||
    { cat "$work/estimate1.txt"; fail "$table: '$count' '$status' is no estimate"; }
  actual=$(sql "SELECT COUNT(*) FROM $table")
  [[ ${count#\~} == "$actual" ]] || fail "$table: estimated ${count#\~} after ANALYZE, has $actual"
  [[ $status == "~估算: 统计信息" ]] && estimated=$((estimated + 1))
done < <(tail -n +2 "$work/estimate1.txt")
((estimated >= 5)) || fail "only $estimated rows were estimated from the statistics"
# The estimates' export shows them as the grid does, marked.
estimates_xlsx=$(ls "$work"/kzn/c_data/DS/CNTQ08_*.xlsx 2> /dev/null | head -n 1)
[[ -n $estimates_xlsx ]] || fail "the estimates were not exported"
"$py" - "$estimates_xlsx" <<'PY' || fail "the export does not show the estimates as the grid does"
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
marked = [r[3] for r in sheet.iter_rows(min_row=2, values_only=True) if r[0] and str(r[4]).startswith("~")]
assert marked and all(str(v).startswith("~") for v in marked), marked
PY
cells "$(sed -n 2p "$work/estimate2.txt")" table name kind count status change last
[[ $count != "~"* && -z $status ]] || { cat "$work/estimate2.txt"; fail "Ctrl+F9 did not count $table exactly"; }
[[ $(sed -n 3p "$work/estimate2.txt") == *$'\t~'* ]] || fail "Ctrl+F9 counted more than the current row"
grep -q $'\t~' "$work/estimate3.txt" && { cat "$work/estimate3.txt"; fail "an estimate is left after counting every row"; }
cmp -s <(tail -n +2 "$work/estimate3.txt" | cut -f1,4) <(tail -n +2 "$work/dump1.txt" | cut -f1,4) ||
  { cat "$work/estimate3.txt"; fail "the exact counts of every row differ from the query's counts"; }

# A system without tables: nothing to show, and the user is told.
empty=$(sql "SELECT MA001 FROM ADMMA WHERE MA001 NOT IN (SELECT MC004 FROM ADMMC) ORDER BY MA001" | head -n 1)
[[ -n $empty ]] || fail "the sample has no system without tables"
run nosystem --user DS --start-param "MA001='$empty'" <<'EOF'
key F9
show pgBody.ActivePage
close
EOF
expect nosystem "没有任何符合的信息."
expect nosystem "pgBody.ActivePage = ts01"

# The server goes away while the program is open: the query says it failed.
if [[ $engine != inprocess ]]; then
  open_client gone --user DS
  echo "show edMA001.Text" >&3
  wait_for gone "edMA001.Text = " || true
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  pid=
  printf '%s\n' "key F9" "show pgBody.ActivePage" "close" >&3
  end_client || true
  grep -q '^dialog ' "$work/gone.out" || { cat "$work/gone.out" "$work/gone.err"; fail "a lost server was not reported"; }
  expect gone "pgBody.ActivePage = ts01"
fi

echo "record-count run on $engine: ok"
