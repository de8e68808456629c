#!/usr/bin/env bash
# The record-count program in each language of the installation: the user's language is the
# client setting "UICodePage" of KeystoneC.ini (936 simplified Chinese, 950 traditional
# Chinese, 437 English; "LangType" names it), on a system of that language (KZN_ACP).
#
#   language_views.sh KZAPPSERVER KZHOST GEN_GLYPHS PLUGIN TRADITIONAL_CHECK WORKDIR MODE
#
# MODE screens: on a virtual X server, the real window's result page after the whole request
# (system ADM, tables ADMMA to ADMTL, F9) is saved as WORKDIR/result_{CHS,CHT,ENG}.png and
# each picture is checked: the window's size, painted in many colours, the grid's two
# alternating row colours in bands down the picture. Skipped (77) without xvfb-run or
# without a graphical kzhost.
# MODE texts: headless, traditional Chinese: every text of the query page, of the result page
# and of the colour filter dialog it opens is one the GB-to-BIG5 conversion leaves as it is
# (TRADITIONAL_CHECK lists the others).
set -euo pipefail
server=$1 host=$2 glyphs=$3 plugin=$4 check=$5 work=$6 mode=$7
export KZN_PASSWORD=ds-demo
# shellcheck source=tests/e2e/e2e_env.sh
source "$(dirname "$0")/e2e_env.sh" "$server" "$host" "$glyphs" "$plugin" "$work" inprocess
py=/usr/bin/python3

use_language() {  # CHS | CHT | ENG
  local page
  case $1 in
    CHS) page=936 ;;
    CHT) page=950 ;;
    ENG) page=437 ;;
    *) fail "unknown language $1" ;;
  esac
  sed -i "s/^LangType=.*/LangType=$1/; s/^UICodePage=.*/UICodePage=$page/" "$work/kzn/KeystoneC.ini"
  grep -q "^UICodePage=$page\$" "$work/kzn/KeystoneC.ini" || fail "KeystoneC.ini has no UICodePage"
  export KZN_ACP=$page
}

# The whole request of record_count.sh, up to the result page.
request='key Ctrl+N
focus sp01.BeginEdit
type ADMMA
focus sp01.EndEdit
type ADMTL
focus edMA002
key F9
show pgBody.ActivePage'

case $mode in
  screens)
    xvfb=$(command -v xvfb-run || true)
    [[ -n $xvfb ]] || { echo "xvfb-run not found (scripts/setup.sh installs xvfb): skipped"; exit 77; }
    declare -A captions=([CHS]="查信息笔数" [CHT]="查信息筆數" [ENG]="")
    for lang in CHS CHT ENG; do
      use_language "$lang"
      shot="$work/result_$lang.png"
      rm -f "$shot"
      set +e
      QT_QPA_PLATFORM=xcb timeout 120 "$xvfb" -a -s "-screen 0 1280x1024x24" \
        "$host" --install "$work/kzn" --user DS --script - "$program" \
        > "$work/screen_$lang.out" 2> "$work/screen_$lang.err" <<EOF
$request
show ts01.Caption
show frmCntq08.Width
show frmCntq08.Height
show gdMain.GridColors.OddRecColor
show gdMain.GridColors.EvenRecColor
screenshot $shot
close
EOF
      status=$?
      set -e
      if ((status == 3)); then
        cat "$work/screen_$lang.err"
        echo "kzhost has no window system here: skipped"
        exit 77
      fi
      ((status == 0)) || { cat "$work/screen_$lang.out" "$work/screen_$lang.err"; fail "$lang: the run failed ($status)"; }
      expect "screen_$lang" "pgBody.ActivePage = tsResult"
      [[ -z ${captions[$lang]} ]] || expect "screen_$lang" "ts01.Caption = ${captions[$lang]}"
      if [[ $lang == ENG ]]; then
        grep -q '^ts01.Caption = [ -~]*$' "$work/screen_$lang.out" || fail "ENG: the query page is not named in English"
      fi
      value() { sed -n "s/^$1 = //p" "$work/screen_$lang.out"; }
      "$py" - "$shot" "$(value frmCntq08.Width)" "$(value frmCntq08.Height)" \
        "$(value gdMain.GridColors.OddRecColor)" "$(value gdMain.GridColors.EvenRecColor)" <<'PY' ||
import struct, sys, zlib
path, width, height, odd, even = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = head
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"unexpected PNG kind {head}"
    n = 3 if colour == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * n, [], bytearray(w * n)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b, c = prev[i], (prev[i - n] if i >= n else 0)
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * n:x * n + 3]) for x in range(w)])
        prev = line
    return w, h, rows

def rgb(colour):  # a TColor holds blue, green, red from the high byte down
    return (colour & 255, (colour >> 8) & 255, (colour >> 16) & 255)

w, h, rows = read_png(path)
problems = []
if not (width * 9 // 10 <= w <= width * 2 and height * 9 // 10 <= h <= height * 2):
    problems.append(f"the picture is {w}x{h}, the window {width}x{height}")
counts = {}
for row in rows:
    for p in row:
        counts[p] = counts.get(p, 0) + 1
if len(counts) < 16 or max(counts.values()) > w * h * 9 // 10:
    problems.append(f"the picture is blank or nearly so ({len(counts)} colours)")
odd_rgb, even_rgb = rgb(odd), rgb(even)
for name, c in (("odd", odd_rgb), ("even", even_rgb)):
    if counts.get(c, 0) < 1000:
        problems.append(f"the {name} rows' colour {c} covers {counts.get(c, 0)} pixels")
# Down the middle of the grid the row colours take turns: count the changes between them.
best = 0
for x in range(w // 4, w * 3 // 4, 7):
    last, turns = None, 0
    for y in range(h):
        p = rows[y][x]
        if p in (odd_rgb, even_rgb):
            if last is not None and p != last:
                turns += 1
            last = p
    best = max(best, turns)
if best < 4:
    problems.append(f"the row colours do not alternate down the grid ({best} changes)")
if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"{path}: {w}x{h}, {len(counts)} colours, {best} row colour changes")
PY
        fail "$lang: the screenshot is not a picture of the result page"
    done
    cmp -s "$work/result_CHS.png" "$work/result_CHT.png" && fail "CHS and CHT look the same"
    cmp -s "$work/result_CHS.png" "$work/result_ENG.png" && fail "CHS and ENG look the same"
    echo "screenshots: $work/result_CHS.png $work/result_CHT.png $work/result_ENG.png"
    ;;
  texts)
    use_language CHT
    run texts --user DS <<EOF
texts
$request
texts
click btnColorQuery
texts
click BBCancel
close
EOF
    # The three listings: the query page as it opens, the result page, the colour filter
    # dialog it opens.
    awk -v d="$work" 'BEGIN { name = "query" } /^pgBody.ActivePage = / { name = "result"; next }
      /^dialog form / { name = "dialog"; next } { print > (d "/texts_" name ".txt") }' "$work/texts.out"
    expect texts "pgBody.ActivePage = tsResult"
    expect texts "dialog form 顏色篩選 | TColorQBEForm"
    grep -q "^chkColor0.Caption = " "$work/texts_dialog.txt" || fail "the colour filter dialog shows no rules"
    grep -qxF "sp01.Caption = 選擇文檔編號" "$work/texts_query.txt" || fail "the query page's listing lacks the select panel"
    grep -qxF "gdMain.Columns[3].Title.Caption = 筆數" "$work/texts_result.txt" ||
      fail "the result page's listing lacks the grid's column titles"
    "$check" "$work/texts_query.txt" "$work/texts_result.txt" "$work/texts_dialog.txt" ||
      fail "texts of the traditional Chinese window are not traditional (listed above)"
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "language views ($mode): ok"
