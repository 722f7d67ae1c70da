#!/usr/bin/env bash
# Label files: 10,000 Code 128 labels, one SVG file each, written by one
# `stripix --script` process, against `zint --batch` on the same messages
# and against the floor (label_floor: the same files made, written and
# named the same safe way from bytes in memory, nothing else). Runs
# interleaved (ours, zint, floor, floor --split, ours, ...), each pinned
# with taskset to the CPU sets given, and prints per set the medians of wall
# time and of CPU time (user + system, all threads) per label.
#
#   bench/label_files.sh [--reps N] [--labels N] [--cpus "0 0,1"] [--no-build]
#
# Targets: on two CPUs ours at least 2x zint's wall time, and our CPU time
# per label within 1.15x of the floor's (one thread).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
REPS=5
LABELS=10000
# Under bench/run, the CPU sets of its tables (the least busy CPUs).
CPUS=${STRIPIX_BENCH_CPU_SETS:-"0 0,1"}
BUILD_FIRST=1
while [ $# -gt 0 ]; do
  case $1 in
    --reps) REPS=$2; shift 2 ;;
    --labels) LABELS=$2; shift 2 ;;
    --cpus) CPUS=$2; shift 2 ;;
    --no-build) BUILD_FIRST=0; shift ;;
    *) echo "usage: $0 [--reps N] [--labels N] [--cpus \"0 0,1\"] [--no-build]" >&2; exit 2 ;;
  esac
done
if [ $BUILD_FIRST = 1 ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DSTRIPIX_BUILD_TESTS=OFF -DSTRIPIX_BENCH=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j4 --target stripix label_floor >/dev/null
fi
python3 "$ROOT/bench/gen_data.py" "$BUILD/data" >/dev/null

exec python3 - "$BUILD" "$REPS" "$LABELS" "$CPUS" <<'EOF'
import os, shutil, statistics, subprocess, sys
build, reps, labels, cpu_sets = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4].split()
stripix = os.path.join(build, 'bin', 'stripix')
floor = os.path.join(build, 'bin', 'label_floor')
work = os.path.join(build, 'out', 'label-files')
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
with open(os.path.join(build, 'data', 'code128.txt')) as f:
    messages = f.read().splitlines()[:labels]
data = os.path.join(work, 'messages.txt')
with open(data, 'w') as f:
    f.writelines(m + '\n' for m in messages)
n = len(messages)
script = os.path.join(work, 'script.txt')
with open(script, 'w') as f:
    f.write(f'[CODE128][OPENMSGFILE({data})][SAVEBARCODE(ours/00001.svg)]\n')
    f.writelines(f'[NEXT][SAVEBARCODE(ours/{i:05d}.svg)]\n' for i in range(2, n + 1))

def fresh(name):
    path = os.path.join(work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path

def run(cmd, cpus):
    """Wall and CPU seconds of a whole process (its rusage, in microseconds)."""
    import time
    t0 = time.monotonic()
    p = subprocess.Popen(['taskset', '-c', cpus] + cmd, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - t0
    out, err = p.stdout.read().decode(), p.stderr.read().decode()
    if status != 0:
        sys.exit(f'{cmd[0]} failed: {err.strip()[:200]}')
    return wall, usage.ru_utime + usage.ru_stime, out

reference = None
rows = {}
for cpus in cpu_sets:
    res = {'ours': [], 'zint': [], 'floor': [], 'floor-split': []}
    for rep in range(reps):
        fresh('ours')
        w, c, _ = run([stripix, '--script', script], cpus)
        got = sorted(os.listdir(os.path.join(work, 'ours')))
        if len(got) != n:
            sys.exit(f'ours wrote {len(got)} of {n} labels')
        if reference is None:
            reference = os.path.join(work, 'reference')
            shutil.rmtree(reference, ignore_errors=True)
            shutil.copytree(os.path.join(work, 'ours'), reference)
        res['ours'].append((w, c))
        fresh('zint')
        w, c, _ = run(['zint', '--batch', '-b', '20', '--filetype=svg', '-o', 'zint/~~~~~.svg', '-i', data], cpus)
        if len(os.listdir(os.path.join(work, 'zint'))) != n:
            sys.exit('zint did not write every label')
        res['zint'].append((w, c))
        for kind, extra in (('floor', []), ('floor-split', ['--split'])):
            out_dir = fresh('floor')
            _, _, out = run([floor, reference, out_dir] + extra, cpus)
            # Its own times: reading the labels in beforehand is no part of the floor.
            fields = dict(f.split('=') for f in out.split()[1:])
            res[kind].append((float(fields['wall_us']) / 1e6, float(fields['cpu_us']) / 1e6))
    rows[cpus] = res

def med(values):
    return statistics.median(values)

print(f'label files: {n} Code 128 SVG labels, {reps} interleaved repetitions, medians')
print(f'{"cpus":8} {"impl":12} {"wall s":>8} {"min s":>8} {"cpu us/label":>13} {"ours/this wall":>15} {"ours/this cpu":>14}')
for cpus, res in rows.items():
    ours_w, ours_c = med([w for w, _ in res['ours']]), med([c for _, c in res['ours']])
    for impl, values in res.items():
        w, c = med([v[0] for v in values]), med([v[1] for v in values])
        print(f'{cpus:8} {impl:12} {w:8.3f} {min(v[0] for v in values):8.3f} {c / n * 1e6:13.1f} '
              f'{ours_w / w:15.2f} {ours_c / c:14.2f}')
    zint_w = med([w for w, _ in res['zint']])
    floor_c = med([c for _, c in res['floor']])
    print(f'{cpus:8} zint wall / ours wall = {zint_w / ours_w:.2f}x (target on 2 CPUs: >= 2), '
          f'ours CPU / floor CPU = {ours_c / floor_c:.2f}x (target <= 1.15)')
EOF
