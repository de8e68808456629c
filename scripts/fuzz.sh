#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKZ_FUZZ=ON -DKZ_BUILD_BENCH=OFF -DKZ_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target kz_fuzz_targets
# Log writers fall back to the temporary directory; keep their files inside the build folder.
export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR"
for target in "$build"/tests/fuzz/fuzz_*; do
    [[ -x $target ]] || continue
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    echo "fuzz: $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -max_len=4096 "$corpus" 2>"$build/$name.log" ||
        { tail -50 "$build/$name.log"; exit 1; }
    grep -E "^Done|#[0-9]+.*DONE" "$build/$name.log" | tail -1 || true
done
