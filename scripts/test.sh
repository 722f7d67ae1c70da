#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DSTRIPIX_WERROR=ON); fi
scripts/build.sh "${extra[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${STRIPIX_BUILD_DIR:-build}" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
