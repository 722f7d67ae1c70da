#!/usr/bin/env bash
# One label per process, the way a web service or a shell loop calls a label
# tool: `stripix --exec` writing one Code 128 SVG, against `zint` writing the
# same label and against two no-op C programs (static and dynamic), all in
# one `hyperfine -N` run, pinned with taskset, each run to a name freed
# beforehand, in ten rounds. Then, per program, the instructions of one run (callgrind,
# stable on a shared machine) and the peak memory (/usr/bin/time, kilobytes)
# of a headless SVG and WMF run.
#
#   bench/one_label.sh [--runs N] [--cpu C] [--ref OLD_STRIPIX] [--no-build]
#
# Targets: ours at least 1.75x faster than zint and within 1.5x of the
# static no-op (median wall time); peak memory at most zint's.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
RUNS=1000
# Under bench/run, the first CPU its tables were pinned to (the least busy).
CPU=${STRIPIX_BENCH_CPU_SETS:-0}
CPU=${CPU%% *}
CPU=${CPU%%,*}
REF=""
BUILD_FIRST=1
while [ $# -gt 0 ]; do
  case $1 in
    --runs) RUNS=$2; shift 2 ;;
    --cpu) CPU=$2; shift 2 ;;
    --ref) REF=$2; shift 2 ;;
    --no-build) BUILD_FIRST=0; shift ;;
    *) echo "usage: $0 [--runs N] [--cpu C] [--ref OLD_STRIPIX] [--no-build]" >&2; exit 2 ;;
  esac
done
for tool in hyperfine zint valgrind taskset; do
  command -v $tool >/dev/null || { echo "$0: $tool is missing (bench/install-deps.sh)" >&2; exit 2; }
done
if [ $BUILD_FIRST = 1 ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DSTRIPIX_BUILD_TESTS=OFF -DSTRIPIX_BENCH=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j4 --target stripix >/dev/null
fi
WORK=$BUILD/out/one-label
rm -rf "$WORK"
mkdir -p "$WORK"
printf 'int main(void) { return 0; }\n' >"$WORK/noop.c"
cc -O2 -static -o "$WORK/noop-static" "$WORK/noop.c"
cc -O2 -o "$WORK/noop-dynamic" "$WORK/noop.c"

mkdir -p "$WORK/bin"
install -m 755 "$BUILD/bin/stripix" "$WORK/bin/stripix"
if [ -n "$REF" ]; then
  install -m 755 "$REF" "$WORK/bin/stripix-before"
  REF=$WORK/bin/stripix-before
fi
MSG=ABC-00000001
ours() { echo "$1 --exec [CODE128][MSGTEXT=$MSG][BUILD/COPY][SAVEBARCODE($WORK/$2)]"; }
ZINT="zint -b 20 --filetype=svg -o $WORK/zint.svg -d $MSG"
CMDS=("$WORK/noop-static" "$WORK/noop-dynamic" "$ZINT" "$(ours "$WORK/bin/stripix" ours.svg)")
NAMES=(noop-static noop-dynamic zint ours)
if [ -n "$REF" ]; then
  CMDS+=("$(ours "$REF" ref.svg)")
  NAMES+=(before)
fi

# The same bytes as the program before (when given), and a label zint wrote.
$(ours "$WORK/bin/stripix" check.svg)
if [ -n "$REF" ]; then
  $(ours "$REF" check-ref.svg)
  cmp "$WORK/check.svg" "$WORK/check-ref.svg" || { echo "$0: output differs from $REF" >&2; exit 1; }
fi

# In rounds, so that a machine whose load drifts weighs on every program alike.
ROUNDS=40
for round in $(seq $ROUNDS); do
  taskset -c "$CPU" hyperfine -N -w 5 -r $(((RUNS + ROUNDS - 1) / ROUNDS)) \
    --prepare "rm -f $WORK/zint.svg $WORK/ours.svg $WORK/ref.svg" \
    --export-json "$WORK/hyperfine.$round.json" "${CMDS[@]}" >/dev/null 2>&1
done

for i in "${!CMDS[@]}"; do
  rm -f "$WORK/zint.svg" "$WORK/ours.svg" "$WORK/ref.svg"
  valgrind --tool=callgrind --callgrind-out-file=/dev/null ${CMDS[$i]} 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' >"$WORK/instr.${NAMES[$i]}"
  for kind in svg wmf; do
    cmd=${CMDS[$i]}
    case ${NAMES[$i]} in
      zint) [ $kind = wmf ] && cmd=${ZINT/--filetype=svg -o $WORK\/zint.svg/--filetype=emf -o $WORK\/zint.emf} ;;
      ours | before) cmd=${cmd/.svg)/.$kind)} ;;
    esac
    rm -f "$WORK"/*.$kind
    /usr/bin/time -f %M $cmd 2>"$WORK/rss.${NAMES[$i]}.$kind.txt" >/dev/null
  done
done

python3 - "$WORK" "${NAMES[@]}" <<'EOF'
import json, statistics, sys
work, names = sys.argv[1], sys.argv[2:]
import glob
times = {name: [] for name in names}
for path in glob.glob(f'{work}/hyperfine.*.json'):
    for name, r in zip(names, json.load(open(path))['results']):
        times[name] += r['times']
rows = {}
for name in names:
    t = sorted(times[name])
    rss = [open(f"{work}/rss.{name}.{k}.txt").read().split()[-1] for k in ('svg', 'wmf')]
    rows[name] = (statistics.median(t) * 1e3, t[0] * 1e3, int(open(f'{work}/instr.{name}').read() or 0), rss)
print(f'{"program":14} {"median ms":>10} {"min ms":>8} {"instructions":>13} {"peak KB svg":>12} {"peak KB wmf":>12}')
for name, (med, low, instr, rss) in rows.items():
    print(f'{name:14} {med:10.3f} {low:8.3f} {instr:13,} {rss[0]:>12} {rss[1]:>12}')
ours = rows['ours'][0]
print(f'zint / ours = {rows["zint"][0] / ours:.2f}x (target >= 1.75); '
      f'ours / static no-op = {ours / rows["noop-static"][0]:.2f}x (target <= 1.5)')
EOF
