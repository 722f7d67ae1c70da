#!/usr/bin/env bash
# The Debian 12 packages the benchmarks need beyond the build's own
# (scripts/install-deps.sh, which already brings libzxing-dev, libdmtx-dev
# and the decoders and drawing tools the benchmark's checks use:
# zxing-cpp-tools, zbar-tools, dmtx-utils, librsvg2-bin, libwmf-bin).
# zint and libzint-dev: the peer; util-linux: taskset for pinned runs;
# hyperfine: the one-label whole-process row.
set -euo pipefail
"$(dirname "$0")/../scripts/install-deps.sh"

packages=(libzint-dev zint python3 util-linux hyperfine linux-perf valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
