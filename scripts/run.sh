#!/usr/bin/env bash
# Installs what is missing, builds and starts Stripix; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
exec build/bin/stripix "$@"
