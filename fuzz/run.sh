#!/usr/bin/env bash
# Runs one fuzz target for a while on a working copy of its seed corpus.
# Usage: fuzz/run.sh <target> <seconds> [extra libFuzzer options]
#   e.g. fuzz/run.sh fuzz_obj 3600 -jobs=4
# Builds build-fuzz first (clang, ASan, UBSan). New interesting inputs land in
# build-fuzz/fuzz/corpus-<kind>; crashes in build-fuzz/fuzz/artifacts/.
set -euo pipefail
target="${1:?usage: fuzz/run.sh <target> <seconds>}"
seconds="${2:?usage: fuzz/run.sh <target> <seconds>}"
shift 2
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$repo/build-fuzz"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DTALVOK_FUZZ=ON -DTALVOK_TESTS=OFF
fi
cmake --build "$build" --target "$target"
kind="${target#fuzz_}"
work="$build/fuzz/corpus-$kind"
mkdir -p "$work" "$build/fuzz/artifacts"
exec "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$build/fuzz/artifacts/" "$@" "$work" "$repo/fuzz/corpus/$kind"
