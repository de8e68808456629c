#!/usr/bin/env bash
# Lays out a complete client installation in DIR: registry file, setting files, the GB/BIG5
# code table, language folders, the button glyphs, log and user folders, and the sample
# database.
#
#   scripts/demo-install.sh [--force] [--kzappserver PATH] [--gen-glyphs PATH] [--plugin FILE]... DIR
#
# --force          replace an existing sample database
# --kzappserver    the server program that loads the sample database (default: $KZAPPSERVER,
#                  then kzappserver on the PATH, then the build folders of this tree); without
#                  it the sqlite3 command loads the scripts
# --gen-glyphs     the glyph generator that draws DIR/Glyphs (default: $GEN_GLYPHS, then
#                  gen_glyphs on the PATH, then the build folders of this tree)
# --plugin FILE    copy a program plug-in (such as CNTQ08C.so) into DIR/C_PKG
#
# Run a program afterwards with
#   KZN_REGISTRY=DIR/registry.ini kzhost --headless --install DIR CNTQ08C.so
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
data="$root/data"

force=0
server="${KZAPPSERVER:-}"
glyphs="${GEN_GLYPHS:-}"
plugins=()
dir=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --force) force=1 ;;
        --kzappserver) server="$2"; shift ;;
        --gen-glyphs) glyphs="$2"; shift ;;
        --plugin) plugins+=("$2"); shift ;;
        -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "demo-install: unknown option $1" >&2; exit 2 ;;
        *) [[ -z "$dir" ]] || { echo "demo-install: one folder only" >&2; exit 2; }; dir="$1" ;;
    esac
    shift
done
[[ -n "$dir" ]] || { echo "usage: demo-install.sh [--force] [--kzappserver PATH] [--gen-glyphs PATH] [--plugin FILE]... DIR" >&2; exit 2; }

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

for sub in Log c_data Profile C_PKG MultiLanguage; do
    mkdir -p "$dir/$sub"
done

cat > "$dir/registry.ini" <<EOF
[HKEY_LOCAL_MACHINE\\Software\\KZN\\Keystone]
ClientPath=$dir
ServerPath=$dir
ProfileType=0
UseKBIG5=0
EOF

cat > "$dir/KeystoneC.ini" <<'EOF'
[Client Components]
LangType=CHS

[CodePage]
UICodePage=936
DBCodePage=936

[Server Information]
ComputerName=127.0.0.1
ServerPort=211
SupportCallBack=0
EOF

cat > "$dir/KeystoneS.ini" <<'EOF'
[CodePage]
UICodePage=936
DBCodePage=936

[DBE Setting]
MainAlias=Zenith
MainDBType=SQLITE
MainDBName=kzn.db

[DBPasswordCtrl]
ComputerName=127.0.0.1
ServerPort=211
SupportCallBack=0
EOF

cp "$data/Language" "$dir/Language"
if [[ -d "$data/MultiLanguage" ]]; then
    cp -R "$data/MultiLanguage/." "$dir/MultiLanguage/"
fi
for lang in CHS CHT ENG; do
    mkdir -p "$dir/MultiLanguage/$lang"
done

# The numbered button glyphs are drawn here, not shipped.
if [[ -z "$glyphs" ]]; then
    glyphs="$(command -v gen_glyphs || true)"
fi
if [[ -z "$glyphs" ]]; then
    for candidate in "$root"/build*/tools/gen_glyphs/gen_glyphs; do
        if [[ -x "$candidate" ]]; then glyphs="$candidate"; break; fi
    done
fi
if [[ -n "$glyphs" ]]; then
    rm -rf "$dir/Glyphs"
    "$glyphs" "$dir/Glyphs"
else
    echo "demo-install: gen_glyphs not found (build it: ninja gen_glyphs); buttons show numbers" >&2
fi

for plugin in "${plugins[@]}"; do
    cp "$plugin" "$dir/C_PKG/"
done

# The sample database.
db="$dir/kzn.db"
if [[ -e "$db" && $force -eq 0 ]]; then
    echo "demo-install: keeping the existing database $db (--force replaces it)"
else
    rm -f "$db" "$db-wal" "$db-shm"
    if [[ -z "$server" ]]; then
        server="$(command -v kzappserver || true)"
    fi
    if [[ -z "$server" ]]; then
        for candidate in "$root"/build*/server/app/kzappserver; do
            if [[ -x "$candidate" ]]; then server="$candidate"; break; fi
        done
    fi
    if [[ -n "$server" ]]; then
        "$server" --db "sqlite:$db" --init --seed "$data/seed"
    elif command -v sqlite3 > /dev/null; then
        cat "$data/seed/schema.sql" "$data/seed/sample.sql" | sqlite3 -bail "$db"
        echo "demo-install: loaded the sample database with sqlite3"
    else
        echo "demo-install: neither kzappserver nor sqlite3 found; no database made" >&2
        exit 1
    fi
fi

cat <<EOF
Installation ready in $dir.
Run a program with:
  KZN_REGISTRY=$dir/registry.ini kzhost --headless --install $dir --user KZ --company KZN CNTQ08C.so
EOF
