#!/usr/bin/env bash
# Lays out a complete client installation in DIR: registry file, setting files, the GB/BIG5
# code table, language folders, the button glyphs, log and user folders, and the sample
# database. Runs from the source tree (data from data/) or installed (`cmake --install` puts
# it in share/kzn beside the data, and the installation's programs and plug-ins serve).
#
#   demo-install.sh [--force] [--kzappserver PATH] [--gen-glyphs PATH] [--plugin FILE]...
#                   [--programs DIR]... DIR
#
# --force          replace an existing sample database
# --kzappserver    the server program that loads the sample database (default: $KZAPPSERVER,
#                  then the installation's, then kzappserver on the PATH, then the build
#                  folders of this tree); without it the sqlite3 command loads the scripts
# --gen-glyphs     the glyph generator that draws DIR/Glyphs (default: $GEN_GLYPHS, then the
#                  installation's, then gen_glyphs on the PATH, then the build folders)
# --plugin FILE    copy a program plug-in (such as CNTQ08C.so) into DIR/C_PKG
# --programs DIR   another folder the host looks for program plug-ins in (after DIR/C_PKG;
#                  the installed script adds the installation's program folder itself)
#
# Run a program afterwards with
#   KZN_REGISTRY=DIR/registry.ini kzhost --headless --install DIR CNTQ08C.so
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
data="$root/data"
bin=""
program_dirs=()
# Installed: the data lie beside this script, install-dirs.sh says where the rest went.
if [[ -f "$here/install-dirs.sh" && -f "$here/Language" ]]; then
    # shellcheck source=/dev/null
    source "$here/install-dirs.sh"
    data="$here"
    bin="$(cd "$here/$kz_bin_dir" 2> /dev/null && pwd || true)"
    if [[ -d "$here/$kz_program_dir" ]]; then
        program_dirs+=("$(cd "$here/$kz_program_dir" && pwd)")
    fi
fi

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
        --programs) program_dirs+=("$(cd "$2" && pwd)"); shift ;;
        -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
        -*) echo "demo-install: unknown option $1" >&2; exit 2 ;;
        *) [[ -z "$dir" ]] || { echo "demo-install: one folder only" >&2; exit 2; }; dir="$1" ;;
    esac
    shift
done
[[ -n "$dir" ]] || { echo "usage: demo-install.sh [--force] [--kzappserver PATH] [--gen-glyphs PATH] [--plugin FILE]... [--programs DIR]... DIR" >&2; exit 2; }

# A tool: the installation's, else on the PATH, else (from the source tree) in a build folder.
find_tool() {
    local name=$1 build_path=$2 candidate
    if [[ -n "$bin" && -x "$bin/$name" ]]; then echo "$bin/$name"; return; fi
    if command -v "$name" > /dev/null; then command -v "$name"; return; fi
    [[ -z "$bin" ]] || return 0
    for candidate in "$root"/build*/"$build_path"; do
        if [[ -x "$candidate" ]]; then echo "$candidate"; return; fi
    done
}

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

[WorkDLLPath]
Path1=C_PKG/
EOF
n=1
for folder in "${program_dirs[@]}"; do
    n=$((n + 1))
    echo "Path$n=$folder/" >> "$dir/KeystoneC.ini"
done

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
[[ -n "$glyphs" ]] || glyphs="$(find_tool gen_glyphs tools/gen_glyphs/gen_glyphs)"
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
    [[ -n "$server" ]] || server="$(find_tool kzappserver server/app/kzappserver)"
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

host=kzhost
[[ -z "$bin" ]] || host="$bin/kzhost"
cat <<EOF
Installation ready in $dir.
Run a program with (DS's demo password is ds-demo; in a window kzhost asks for it):
  KZN_REGISTRY=$dir/registry.ini KZN_PASSWORD=ds-demo $host --headless --install $dir --user DS --company KZN CNTQ08C.so
EOF
