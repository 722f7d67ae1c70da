#!/usr/bin/env bash
# Installs the build into a temporary prefix as `cmake --install` does for
# a package, checks the layout with the desktop's own validators, and runs
# the installed program, which must find its data and its Qt module there.
# Usage: install_test.sh BUILD_DIR BUILT_PROGRAM module|linked
# (module: the Qt part is the module stripix-qt.so; linked: it is in the program)
# Exit 77 (skipped) when a checking tool is missing, unless CI=true.
set -u
build=$1
built_program=$(realpath "$2")
qt_part=${3:-module}
app=org.stripix.Stripix

need() {  # tool debian-package
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1 is not installed (Debian package $2); CI needs every checking tool"
    exit 1
  fi
  echo "SKIP: $1 is not installed (Debian package $2)"
  exit 77
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db
need update-mime-database shared-mime-info

tmp=$(mktemp -d "${TMPDIR:-/tmp}/stripix-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }

[ "$qt_part" = module ] && { [ -f "$prefix/lib/stripix/stripix-qt.so" ] || fail "lib/stripix/stripix-qt.so is not installed"; }
for f in bin/stripix share/stripix/Cluster.Dat \
  share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/mime/packages/$app.xml \
  share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/48x48/apps/$app.png \
  share/icons/hicolor/256x256/apps/$app.png share/man/man1/stripix.1 share/doc/stripix/LICENSE; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/stripix" ] || fail "bin/stripix is not executable"
[ -e "$prefix/bin/Cluster.Dat" ] && fail "Cluster.Dat is installed in bin/"

desktop-file-validate "$prefix/share/applications/$app.desktop" >"$tmp/dfv.log" 2>&1 || {
  cat "$tmp/dfv.log"
  fail "desktop-file-validate"
}
grep -qx 'Exec=stripix %f' "$prefix/share/applications/$app.desktop" || fail "desktop entry: Exec"
grep -qx 'MimeType=application/x-stripix-config;' "$prefix/share/applications/$app.desktop" || fail "desktop entry: MimeType"
grep -qx 'Categories=Graphics;Office;' "$prefix/share/applications/$app.desktop" || fail "desktop entry: Categories"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$tmp/as.log" 2>&1 || {
  cat "$tmp/as.log"
  fail "appstreamcli validate"
}
# man -l renders the page; --warnings reports what groff finds amiss.
MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/stripix.1" >"$tmp/man.txt" 2>"$tmp/man.err" || fail "man -l"
[ -s "$tmp/man.err" ] && { cat "$tmp/man.err"; fail "man page warnings"; }
grep -q "true-size bar code generator" "$tmp/man.txt" || fail "man page text"
grep -q "Copyright (c) 2026 The Stripix developers" "$prefix/share/doc/stripix/LICENSE" || fail "licence"

# The file type: the database built from our entry knows *.scf and the signature.
update-mime-database "$prefix/share/mime" >"$tmp/mime.log" 2>&1 || { cat "$tmp/mime.log"; fail "update-mime-database"; }
grep -q 'application/x-stripix-config:\*\.scf' "$prefix/share/mime/globs2" || fail "mime glob for *.scf"
grep -q '"STRIPIX v3.0 Configuration"' "$prefix/share/mime/magic" || fail "mime magic"

# The installed program finds the PDF417 table (share/stripix) and the Qt
# module (lib/stripix), and writes what the built one writes.
(cd "$tmp" && "$prefix/bin/stripix" --exec "[PDF417][MSGTEXT=Installed][BUILD/COPY][SAVEBARCODE(installed.png)][SAVEBARCODE(installed.wmf)]") \
  >"$tmp/run.log" 2>&1 || { cat "$tmp/run.log"; fail "installed program"; }
(cd "$tmp" && "$built_program" --exec "[PDF417][MSGTEXT=Installed][BUILD/COPY][SAVEBARCODE(built.png)][SAVEBARCODE(built.wmf)]") \
  >"$tmp/built.log" 2>&1 || fail "built program"
cmp -s "$tmp/installed.png" "$tmp/built.png" || fail "installed program's PNG differs"
cmp -s "$tmp/installed.wmf" "$tmp/built.wmf" || fail "installed program's WMF differs"
[ -s "$tmp/run.log" ] && { cat "$tmp/run.log"; fail "installed program said something"; }

[ "$failures" -eq 0 ] || exit 1
echo "installed layout checked"
