#!/usr/bin/env bash
# Proves the README's test command on a machine that has nothing yet: makes a
# minimal Debian 12 root (debootstrap, this machine's apt sources copied in),
# clones the committed HEAD of this checkout into it and runs
# ./scripts/test.sh there as CI does, then ./scripts/run.sh --version (which
# needs no display). A package that only this machine happens to have fails
# here.
#
#   sudo scripts/fresh-machine-check.sh [REF]     (default REF: HEAD)
#
# Exit status: 0 the command passed in the fresh root, or the root could not
# be made at all (one line says why: that is this machine's limit, not the
# project's); 1 the command failed inside the root.
# FRESH_ROOT picks the folder (default build-fresh/root, removed afterwards;
# KEEP_ROOT=1 keeps it for a look).
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
ref=${1:-HEAD}

cannot() {
  echo "fresh-machine-check: no fresh root on this machine ($*); check not run" >&2
  exit 0
}

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || cannot "needs root and there is no sudo"
  exec sudo --preserve-env=FRESH_ROOT,KEEP_ROOT,CI "$0" "$@"
fi

commit=$(git -C "$checkout" rev-parse --verify "$ref^{commit}")
root=${FRESH_ROOT:-$checkout/build-fresh/root}
log=$(dirname "$root")/debootstrap.log
testlog=$(dirname "$root")/test.log
started=$(date +%s)

if ! command -v debootstrap >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  { apt-get update && apt-get install -y --no-install-recommends debootstrap; } >/dev/null 2>&1 ||
    cannot "debootstrap could not be installed"
fi

# The mirror debootstrap fetches from: the machine's own Debian source.
mirror=$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list |
  grep -v -- '-security' | grep -m1 -oE '(https?|file)://[^ ]+/debian/?' || true)
mirror=${mirror:-http://deb.debian.org/debian}

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  if [ "${KEEP_ROOT:-0}" != 1 ] && [ -d "$root" ]; then
    # Never delete through a mount that is still there.
    if grep -q " $root/" /proc/self/mountinfo; then
      echo "fresh-machine-check: mounts left under $root; not removing it" >&2
    else
      rm -rf --one-file-system "$root"
    fi
  fi
}
trap cleanup EXIT

if [ -e "$root" ]; then
  grep -q " $root/" /proc/self/mountinfo && cannot "$root still has mounts from an earlier run"
  rm -rf --one-file-system "$root"
fi
mkdir -p "$root" || cannot "$root could not be made"

echo "== fresh root: debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$log" 2>&1 ||
  cannot "debootstrap failed, see $log: $(tail -n 1 "$log")"

# The machine's apt sources and settings, so the root reaches what this machine reaches.
rm -f "$root/etc/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && cp "$f" "$root$f"
done
for f in /etc/apt/apt.conf.d/*; do
  [ -f "$f" ] && [ ! -e "$root$f" ] && cp "$f" "$root$f"
done
for f in $(grep -hoE '/usr/share/keyrings/[^ ]+' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list 2>/dev/null | sort -u); do
  [ -f "$f" ] && [ ! -e "$root$f" ] && mkdir -p "$root$(dirname "$f")" && cp "$f" "$root$f"
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

bind() { # bind SOURCE TARGET [mount options...]
  local target=$root$2 source=$1
  shift 2
  mkdir -p "$target"
  mount "$@" "$source" "$target" || cannot "mount of $target refused"
  mounted+=("$target")
}
bind proc /proc -t proc
bind sysfs /sys -t sysfs
bind /dev /dev --bind
bind /dev/pts /dev/pts --bind
bind tmpfs /dev/shm -t tmpfs
bind tmpfs /tmp -t tmpfs

git clone -q --no-hardlinks "$checkout" "$root/src/stripix"
git -C "$root/src/stripix" checkout -q --detach "$commit"
echo "== fresh root ready after $(($(date +%s) - started)) s; ./scripts/test.sh at ${commit:0:12}"

status=0
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 CI=true /bin/bash -c 'cd /src/stripix && ./scripts/test.sh && ./scripts/run.sh --version' </dev/null >"$testlog" 2>&1 || status=$?

elapsed=$(($(date +%s) - started))
if [ "$status" -ne 0 ]; then
  tail -n 200 "$testlog" >&2
  echo "fresh-machine-check: ./scripts/test.sh FAILED in a fresh Debian 12 root (status $status, ${elapsed} s; log: $testlog)" >&2
  exit 1
fi
grep -E '^(The following NEW packages|[0-9]+ upgraded, [0-9]+ newly installed|[0-9]+% tests passed)' "$testlog" || true
echo "fresh-machine-check: ./scripts/test.sh passed in a fresh Debian 12 root in ${elapsed} s"
