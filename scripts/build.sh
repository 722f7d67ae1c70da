#!/usr/bin/env bash
# Configures and builds into build/ (or $STRIPIX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${STRIPIX_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$dir" -j "$jobs"
