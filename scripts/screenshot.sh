#!/usr/bin/env bash
# Takes docs/main-window.png from the real window on a private Xvfb server
# (its own display number, no TCP, removed afterwards).
#   scripts/screenshot.sh [OUT.png]     (BUILD_DIR defaults to build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$root/docs/main-window.png}
# Without Xvfb: exit status 77 (the test suite's "skipped"), 1 under CI=true.
if ! command -v Xvfb >/dev/null; then
  echo "screenshot: Xvfb missing (Debian package xvfb, scripts/install-deps.sh)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
[ -x "$build/bin/ui_screenshot" ] || ninja -C "$build" ui_screenshot
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$tmp"' EXIT
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(tr -d '\n' <"$tmp/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp" \
  "$build/bin/ui_screenshot" "$out"
