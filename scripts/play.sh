#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it with data/ as its
# working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd data
exec ../build/talvok "$@"
