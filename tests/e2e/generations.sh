#!/usr/bin/env bash
# The two builds of the record-count program against one kzappserver process: both run the
# whole request with the same result, and where generation 6 behaves differently each row of
# the table below checks both plug-ins through kzhost --script.
#
#   generations.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN GEN6_PLUGIN KZCDS WORKDIR sqlite|postgresql
set -euo pipefail
gen6_plugin=$5
kzcds=$6
set -- "$1" "$2" "$3" "$4" "$7" "$8"
export KZN_PASSWORD=ds-demo
# shellcheck source=tests/e2e/e2e_env.sh
source "$(dirname "$0")/e2e_env.sh" "$@"
mkdir -p "$work/kzn/C_PKG/gen6"
cp "$gen6_plugin" "$work/kzn/C_PKG/gen6/CNTQ08C.so"
gen9=$program
gen6=$work/kzn/C_PKG/gen6/CNTQ08C.so

# Runs a script on one build: NAME BUILD [options...] < script; keeps output and exit code.
run_on() {
  local name=$1 plugin=$2
  shift 2
  set +e
  "$host" --headless --install "$work/kzn" --user DS --script - "$@" "$plugin" \
    > "$work/$name.out" 2> "$work/$name.err"
  echo $? > "$work/$name.rc"
  set -e
}
has() { grep -qF -- "$2" "$work/$1.out" "$work/$1.err"; }
check() {  # row, name, text expected (or "!text": must be absent)
  local row=$1 name=$2 text=$3
  if [[ $text == !* ]]; then
    ! has "$name" "${text#!}" || { cat "$work/$name.out" "$work/$name.err"; fail "$row ($name): \"${text#!}\" shown"; }
  else
    has "$name" "$text" || { cat "$work/$name.out" "$work/$name.err"; fail "$row ($name): expected \"$text\""; }
  fi
}

request=$'key Ctrl+N\nfocus sp01.BeginEdit\ntype ADMMA\nfocus sp01.EndEdit\ntype ADMTL\nfocus edMA002\nkey F9\ndump gdMain\nclose\n'

# Both builds run the whole request and show the same result.
for g in 9 6; do
  plugin=gen$g
  run_on "request$g" "${!plugin}" <<<"$request"
  [[ $(cat "$work/request$g.rc") == 0 ]] || { cat "$work/request$g.err"; fail "generation $g: the request failed"; }
done
grep -q $'^ADMMA\t' "$work/request9.out" || fail "no result"
# The counts and their status (the history columns of the second run show the first).
cmp -s <(cut -f 1-5 "$work/request9.out") <(cut -f 1-5 "$work/request6.out") ||
  { diff "$work/request9.out" "$work/request6.out"; fail "the builds' results differ"; }

# The difference table: row | script (commands separated by ";") | options | what generation 9
# shows | what generation 6 shows ("!" before a text: must not be shown).
rows=(
  "components|texts;close||miOptions.Caption|!miOptions.Caption"
  "batch menu|texts;close||P1.Caption|!P1.Caption"
  "quick search|texts;close||mnSearch.Caption|!mnSearch.Caption"
  "user-defined edits|texts;close||edUDF12.|!edUDF12."
  "run-time buttons|texts;close||btnCalc.Hint|!btnCalc.Hint"
  "open mode 13|wait;show frmCntq08.Visible;close|--open-mode 13|frmCntq08.Visible = False|frmCntq08.Visible = True"
  "host version|close|--dependency-version 7000|version too old|!version too old"
  "second export|key Ctrl+N;focus edMA002;key F9;answer no;answer ok;key Ctrl+F2;close||是否打开文档?|文本导入向导"
  "help prefixes|key F1;close||help: CNT 14|!help:"
)
n=0
for row in "${rows[@]}"; do
  IFS='|' read -r label script options expect9 expect6 <<<"$row"
  n=$((n + 1))
  script=$(tr ';' '\n' <<<"$script")$'\n'
  read -r -a opts <<<"$options"
  run_on "row${n}_9" "$gen9" "${opts[@]}" <<<"$script"
  run_on "row${n}_6" "$gen6" "${opts[@]}" <<<"$script"
  check "$label" "row${n}_9" "$expect9"
  check "$label" "row${n}_6" "$expect6"
done
# The second export: an .xls from generation 9, tab-separated text from generation 6.
ls "$work"/kzn/c_data/DS/CNTQ08_*.xls > /dev/null 2>&1 || fail "generation 9 wrote no .xls"
txt=$(ls "$work"/kzn/c_data/DS/CNTQ08_*.txt 2> /dev/null | head -n 1)
[[ -n $txt ]] || fail "generation 6 wrote no text file"
head -n 1 "$txt" | grep -q $'^表/文档编号\t名称\t种类\t笔数' || { head -n 3 "$txt"; fail "the text file has no tab-separated titles"; }

# The data dictionary cached on the client: generation 6 takes the result's titles and widths
# from it (a width of 0 hides a column), generation 9 has no dictionary.
mkdir -p "$work/kzn/C_DATA"
printf 'MN001\tMN002\tMN003\tMN004\tMN005\tMN006\tMN007\nADM\tcntq08\tMC001\t1\t\t数据表号\t12\nADM\tCNTQ08\tMC002\t2\t\t\t0\n' \
  > "$work/dd-master.txt"
printf 'MP001\tMP002\tMP003\tMP004\tMP005\tMP006\nADM\tcntq08\t1\t1\tA\t主档\n' > "$work/dd-detail.txt"
"$kzcds" make "$work/dd-master.txt" "$work/kzn/C_DATA/DDFMCNTQ08.cds" > /dev/null
"$kzcds" make "$work/dd-detail.txt" "$work/kzn/C_DATA/DDFDCNTQ08.cds" > /dev/null
"$kzcds" text "$work/kzn/C_DATA/DDFMCNTQ08.cds" | grep -q $'^ADM\tcntq08\tMC001\t1\t\t数据表号\t12$' ||
  fail "kzcds did not keep the dictionary's rows"
for g in 9 6; do
  plugin=gen$g
  run_on "dictionary$g" "${!plugin}" <<<"$request"
done
head -n 1 "$work/dictionary9.out" | grep -q $'^表/文档编号\t' || fail "generation 9 took a dictionary"
head -n 1 "$work/dictionary6.out" | grep -q $'^数据表号\t' || { head -n 2 "$work/dictionary6.out"; fail "generation 6 did not take the dictionary's title"; }
head -n 1 "$work/dictionary6.out" | grep -q $'\t名称\t' && fail "generation 6 shows a column its dictionary hides"
cut -f 1 "$work/dictionary9.out" | tail -n +2 | cmp -s - <(cut -f 1 "$work/dictionary6.out" | tail -n +2) ||
  fail "the dictionary changed the result's rows"
rm -rf "$work/kzn/C_DATA"

# Extra rights: generation 9 takes EX_POWER, generation 6 knows none.
sql "UPDATE KZUSER SET EX_POWER = 'miExit=N' WHERE USER_ID = 'DS'"
for g in 9 6; do
  plugin=gen$g
  run_on "expower$g" "${!plugin}" <<<$'show miExit.Enabled\nclose\n'
done
sql "UPDATE KZUSER SET EX_POWER = '' WHERE USER_ID = 'DS'"
check "extra rights" expower9 "miExit.Enabled = False"
check "extra rights" expower6 "miExit.Enabled = True"

# An English installation: generation 9 reads its language files, generation 6 keeps its own
# texts (captions, the product suffix, the query form's messages).
sed -i 's/^UICodePage=.*/UICodePage=437/' "$work/kzn/KeystoneC.ini"
grep -q '^UICodePage=437' "$work/kzn/KeystoneC.ini" || fail "no UICodePage setting to change"
empty=$(sql "SELECT MA001 FROM ADMMA WHERE MA001 NOT IN (SELECT MC004 FROM ADMMC) ORDER BY MA001" | head -n 1)
for g in 9 6; do
  plugin=gen$g
  KZN_ACP=437 run_on "english$g" "${!plugin}" --product 5 --start-param "MA001='$empty'" \
    <<<$'show ts01.Caption\nshow frmCntq08.Caption\nkey F9\nclose\n'
done
check "language files" english9 "ts01.Caption = Record counts"
check "language files" english6 "ts01.Caption = 查信息笔数"
check "product suffix" english9 "-Standard"
check "product suffix" english6 "-普及版"
check "fixed messages" english9 "!没有任何符合的信息."
check "fixed messages" english6 "没有任何符合的信息."

echo "generations on $engine: ok ($n rows and 5 checks)"
