#!/usr/bin/env bash
# Installs the Debian 12 packages Stripix needs to build, run and test.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-qpa-plugins libpng-dev
  fonts-liberation
  libgtest-dev libgmock-dev
  libzxing-dev zxing-cpp-tools libdmtx-dev dmtx-utils zbar-tools libwmf-bin fonts-urw-base35 libxml2-utils librsvg2-bin
  xvfb socat
  clang-14 libclang-rt-14-dev clang-format-14
  # desktop tests: a clipboard client for the private X server, an office suite
  # pasting through UNO, a private CUPS server printing to PDF, the
  # installed layout's validators
  xclip python3-uno libreoffice-draw
  cups cups-client printer-driver-cups-pdf ghostscript poppler-utils
  desktop-file-utils appstream man-db shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
