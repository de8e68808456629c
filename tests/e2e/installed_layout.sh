#!/usr/bin/env bash
# The installed layout runs on its own. `cmake --install` into a fresh prefix outside the trees;
# every run path of an installed program, library or plug-in is relative to the file
# ($ORIGIN); then, with the build and source trees hidden (a private mount namespace lays an
# empty folder over each, where one can be made), from another folder and with no
# LD_LIBRARY_PATH: the installed server answers --help and loads the sample database from the
# installed scripts by default, the installed demo-install.sh lays out a client installation
# with the installed tools, and the installed host runs the installed test plug-in by name.
#
#   installed_layout.sh BUILD SOURCE BINDIR LIBDIR PROGRAMDIR DATADIR WORKDIR
# (BINDIR ... DATADIR: the installed folders relative to the prefix)
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
bindir=$3 libdir=$4 programdir=$5 datadir=$6 work=$7

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kzn-installed.XXXXXX")
# The logs stay in WORKDIR; the rest goes.
trap 'cp "$tmp"/*.log "$tmp"/*.out "$work/" 2> /dev/null || true; rm -rf "$tmp"' EXIT
case "$tmp/" in "$build"/* | "$source"/*) fail "the temporary folder $tmp lies in a tree" ;; esac
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"

# The layout.
for f in "$bindir/kzhost" "$bindir/kzappserver" "$bindir/gen_glyphs" "$programdir/TSTQ01C.so" \
  "$datadir/Language" "$datadir/seed/schema.sql" "$datadir/seed/sample.sql" \
  "$datadir/MultiLanguage/CHS/TKZForm.Lng" "$datadir/demo-install.sh" "$datadir/install-dirs.sh"; do
  [[ -e "$prefix/$f" ]] || fail "not installed: $f"
done
cmp -s "$source/data/Language" "$prefix/$datadir/Language" || fail "the installed code table differs"
for lib in kzrtl kzvcl kzdb kzmidas; do
  real=$(find "$prefix/$libdir" -maxdepth 1 -type f -name "lib$lib.so.*" -print -quit)
  [[ -n $real ]] || fail "lib$lib not installed"
  readelf -d "$real" | grep -Eq "\(SONAME\).*\[lib$lib\.so\.[0-9]+\]" || fail "lib$lib has no versioned soname"
  soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [[ -L "$prefix/$libdir/$soname" ]] || fail "no $soname link beside $real"
done

# Run paths: only $ORIGIN-relative entries, in every installed ELF file.
elves=0
while IFS= read -r -d '' f; do
  [[ $(head -c 4 "$f" | od -An -c | tr -d ' ') == 177ELF ]] || continue
  elves=$((elves + 1))
  while IFS= read -r path; do
    IFS=: read -r -a entries <<< "$path"
    for e in "${entries[@]}"; do
      [[ $e == '$ORIGIN'* ]] || fail "${f#$prefix/} has the run path entry $e"
    done
  done < <(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
done < <(find "$prefix" -type f -print0)
((elves >= 8)) || fail "only $elves ELF files installed"

# The run, with the trees out of sight where that can be arranged.
cat > "$tmp/run.sh" <<RUN
set -euo pipefail
unset LD_LIBRARY_PATH KZN_SEED_DIR KZAPPSERVER GEN_GLYPHS KZN_REGISTRY
export PATH=/usr/local/bin:/usr/bin:/bin
cd "$tmp"
for d in "$source" "$build"; do
  if [[ \${KZ_HIDE:-0} == 1 && -d \$d ]]; then mount -t tmpfs kz-hidden "\$d"; fi
done
if [[ -e "$build/CMakeCache.txt" ]]; then echo "trees visible: \$KZ_HIDE_WHY"; else echo "trees hidden"; fi
for f in "$prefix/$bindir"/* "$prefix/$programdir"/*.so; do
  if ldd "\$f" | grep -E 'not found|$build|$source'; then echo "FAIL: \$f resolves outside the installation"; exit 1; fi
done
"$prefix/$bindir/kzappserver" --help > kzappserver-help.out
"$prefix/$bindir/kzappserver" --db "sqlite:$tmp/default-seed.db" --init > default-seed.out
bash "$prefix/$datadir/demo-install.sh" "$tmp/client" > demo-install.out
KZN_PASSWORD=ds-demo "$prefix/$bindir/kzhost" --headless --install "$tmp/client" --user DS --company KZN TSTQ01C.so > kzhost.out
RUN

why=""
hide=()
if unshare -rm true 2> /dev/null; then
  hide=(unshare -rm)
elif unshare -m true 2> /dev/null; then
  hide=(unshare -m)
else
  why="no mount namespace can be made here"
fi
if ((${#hide[@]})); then
  KZ_HIDE=1 "${hide[@]}" bash "$tmp/run.sh" > "$tmp/run.log" 2>&1 || { cat "$tmp/run.log"; fail "the installed run failed"; }
else
  KZ_HIDE_WHY=$why bash "$tmp/run.sh" > "$tmp/run.log" 2>&1 || { cat "$tmp/run.log"; fail "the installed run failed"; }
fi
cat "$tmp/run.log"

cd "$tmp"
grep -q -- '--init' kzappserver-help.out || fail "kzappserver --help lists no --init"
grep -qx "loaded the sample database ([0-9]* tables) from $prefix/$datadir/seed" default-seed.out ||
  { cat default-seed.out; fail "kzappserver --init did not find the installed sample scripts"; }
grep -q "loaded the sample database" demo-install.out || fail "demo-install.sh made no database"
grep -qx "Path2=$prefix/$programdir/" client/KeystoneC.ini ||
  { cat client/KeystoneC.ini; fail "the client settings do not name the installed program folder"; }
compgen -G "client/Glyphs/*.png" > /dev/null || fail "the installed gen_glyphs drew no glyphs"
expected=$'notify 0x100\nnotify 0x110\nnotify 0x140\nnotify 0x130'
[[ $(grep '^notify' kzhost.out) == "$expected" ]] || { cat kzhost.out; fail "unexpected notifications"; }
echo "installed layout: ok"
