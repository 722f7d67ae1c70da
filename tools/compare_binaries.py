#!/usr/bin/env python3
"""Differential test of two stripix binaries on seeded random requests.

    compare_binaries.py OLD_BIN NEW_BIN [--count N] [--seed S] [--jobs J]

Each request (tools/random_requests.py) runs once under each binary, one
process per request, each in a fresh empty directory of its own that is also
the working directory, with the same environment (QT_QPA_PLATFORM=offscreen).
Exit code, standard output, standard error and every file left in the
directory (names and bytes) must be the same. Prints what was run and
compared, the coverage of symbologies and options, and every mismatch; a
mismatching case is written out (request, input files, both outputs and a
replay script) under --failures. Exit status 1 on any mismatch, 0 when all
agree, 2 on a usage error.
"""

import argparse
import collections
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in tools/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random_requests  # noqa: E402

PRIMARY_OUTPUT = "a.wmf"  # written exactly when the first build made a symbol


class Run:
    def __init__(self):
        self.rc = None
        self.stdout = b""
        self.stderr = b""
        self.files = {}
        self.timed_out = False
        self.seconds = 0.0


def processors():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def environment():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env.pop("STRIPIX_QT_DEBUG", None)
    return env


def run_case(binary, case, workdir, env, timeout):
    os.mkdir(workdir)
    for name, data in case.input_files().items():
        with open(os.path.join(workdir, name), "wb") as f:
            f.write(data)
    run = Run()
    start = time.monotonic()
    try:
        p = subprocess.run([os.fsencode(binary)] + case.argv(), cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        run.rc, run.stdout, run.stderr = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        run.timed_out = True
        run.stdout, run.stderr = e.stdout or b"", e.stderr or b""
    run.seconds = time.monotonic() - start
    for root, _, names in os.walk(workdir):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                run.files[os.path.relpath(path, workdir)] = f.read()
    return run


def first_difference(a, b):
    n = min(len(a), len(b))
    for i in range(n):
        if a[i] != b[i]:
            return i
    return n


def show_bytes(data, limit=300):
    text = data.decode("latin-1")
    text = text if len(text) <= limit else text[:limit] + "...(%d bytes)" % len(data)
    return text.replace("\r", "\\r")


def describe_text_difference(label, a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else b"<end>"
        y = lb[i] if i < len(lb) else b"<end>"
        if x != y:
            return "%s differs at line %d:\n      old: %s\n      new: %s" % (label, i + 1, show_bytes(x, 200),
                                                                         show_bytes(y, 200))
    return "%s differs" % label


def compare(old, new):
    """The differences between two runs, as short lines (empty when equal)."""
    diffs = []
    if old.timed_out or new.timed_out:
        diffs.append("timed out: old %s, new %s" % (old.timed_out, new.timed_out))
    if old.rc != new.rc:
        diffs.append("exit code: old %s, new %s" % (old.rc, new.rc))
    if old.stdout != new.stdout:
        diffs.append(describe_text_difference("stdout", old.stdout, new.stdout))
    if old.stderr != new.stderr:
        diffs.append(describe_text_difference("stderr", old.stderr, new.stderr))
    for name in sorted(set(old.files) - set(new.files)):
        diffs.append("file %s: only the old binary wrote it" % name)
    for name in sorted(set(new.files) - set(old.files)):
        diffs.append("file %s: only the new binary wrote it" % name)
    for name in sorted(set(old.files) & set(new.files)):
        a, b = old.files[name], new.files[name]
        if a == b:
            continue
        at = first_difference(a, b)
        line = "file %s: %d vs %d bytes, first difference at byte %d" % (name, len(a), len(b), at)
        if name.lower().endswith((".svg", ".scf", ".txt")):
            line += "\n    " + describe_text_difference(name, a, b)
        diffs.append(line)
    return diffs


def kind_of(name):
    ext = os.path.splitext(name)[1].lower().lstrip(".")
    return ext or "(none)"


def refusal_reason(run):
    if run.timed_out:
        return "(timed out)"
    for line in run.stderr.decode("latin-1").splitlines():
        if line.startswith(("Invalid Dimension Warning", "Printer Resolution Warning")):
            continue  # a warning answered OK; the refusal, if any, comes later
        if line.strip() and not line.startswith(("Do you want", "Either increase")):
            return line[:90]
    if run.rc is not None and run.rc < 0:
        return "(killed by signal %d)" % -run.rc
    return "(no message)"


class Outcome:
    def __init__(self, case, root, old, new, diffs):
        self.case = case
        self.root = root  # the two run directories, old/ and new/
        self.old = old
        self.new = new
        self.diffs = diffs


def work(case, binaries, base, env, timeout):
    root = os.path.join(base, "case-%d" % case.index)
    os.mkdir(root)
    old = run_case(binaries[0], case, os.path.join(root, "old"), env, timeout)
    new = run_case(binaries[1], case, os.path.join(root, "new"), env, timeout)
    return Outcome(case, root, old, new, compare(old, new))


def write_failure(outcome, failures, binaries):
    case = outcome.case
    target = os.path.join(failures, "seed-%s-case-%d" % (case.seed, case.index))
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    src = outcome.root
    for side in ("old", "new"):
        if os.path.isdir(os.path.join(src, side)):
            shutil.copytree(os.path.join(src, side), os.path.join(target, "output-" + side))
    os.makedirs(os.path.join(target, "input"))
    for name, data in case.input_files().items():
        with open(os.path.join(target, "input", name), "wb") as f:
            f.write(data)
    with open(os.path.join(target, "request.txt"), "wb") as f:
        f.write(case.request.encode("latin-1") + b"\n")
    with open(os.path.join(target, "differences.txt"), "w") as f:
        f.write("seed %s case %d (%s)\nold: %s\nnew: %s\n\n" % (case.seed, case.index, case.symbology,
                                                                binaries[0], binaries[1]))
        f.write("\n".join(outcome.diffs) + "\n")
    args = " ".join(["--no"] if case.answer_no else [])
    if case.mode == "script":
        command = '"$bin" %s --script request.txt' % args
    else:
        command = '"$bin" %s --exec "$(cat "$here/request.txt")"' % args
    script = """#!/bin/sh
# Runs seed %(seed)s case %(index)d again with one binary in a fresh directory:
#   replay.sh BIN [DIR]   (DIR: where to run, made empty; default a new temporary one)
# Compare tools/compare_binaries.py --seed %(seed)s --first %(index)d --count 1 OLD NEW.
set -e
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
dir=${2:-$(mktemp -d)}
mkdir -p "$dir"
cp -R "$here/input/." "$dir/"
cd "$dir"
set +e
QT_QPA_PLATFORM=offscreen %(command)s
rc=$?
echo "exit $rc; files in $dir:" >&2
ls -l "$dir" >&2
exit $rc
""" % {"seed": case.seed, "index": case.index, "command": command}
    path = os.path.join(target, "replay.sh")
    with open(path, "w") as f:
        f.write(script)
    os.chmod(path, 0o755)
    return target


def print_table(rows, header):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    fmt = "  ".join("%%%s%ds" % ("-" if i == 0 else "", w) for i, w in enumerate(widths))
    print("  " + fmt % tuple(header))
    for r in rows:
        print("  " + fmt % tuple(r))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Run seeded random requests under two stripix binaries and "
                                                 "compare exit codes, messages and files.")
    parser.add_argument("old", help="the reference binary")
    parser.add_argument("new", help="the binary under test")
    parser.add_argument("--count", type=int, default=10000, help="requests to run (default 10000)")
    parser.add_argument("--seed", default="1", help="generator seed (default 1)")
    parser.add_argument("--first", type=int, default=0, help="index of the first case (to replay one case: "
                                                            "--first I --count 1)")
    parser.add_argument("--jobs", type=int, default=min(processors(), 8),
                        help="cases run at once (default: processors, at most 8)")
    parser.add_argument("--timeout", type=float, default=120, help="seconds a run may take (default 120)")
    parser.add_argument("--failures", default="diff-failures",
                        help="where mismatching cases are written (default ./diff-failures)")
    parser.add_argument("--details", type=int, default=5, help="mismatches shown in full (default 5)")
    parser.add_argument("--save-limit", type=int, default=50, help="mismatching cases written out (default 50)")
    parser.add_argument("--keep", action="store_true", help="keep every run's directory (prints where)")
    parser.add_argument("--tmp", default=None, help="directory for the runs (default /dev/shm when usable)")
    args = parser.parse_args(argv)

    binaries = [os.path.abspath(args.old), os.path.abspath(args.new)]
    for b in binaries:
        if not (os.path.isfile(b) and os.access(b, os.X_OK)):
            print("compare_binaries: not an executable: %s" % b, file=sys.stderr)
            return 2
    if args.count < 1 or args.jobs < 1:
        print("compare_binaries: --count and --jobs must be at least 1", file=sys.stderr)
        return 2

    tmp_root = args.tmp
    if tmp_root is None and os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        tmp_root = "/dev/shm"
    base = tempfile.mkdtemp(prefix="stripix-diff-", dir=tmp_root)
    env = environment()

    print("old: %s\nnew: %s\nseed %s, cases %d..%d, %d jobs" % (binaries[0], binaries[1], args.seed, args.first,
                                                                 args.first + args.count - 1, args.jobs))
    sys.stdout.flush()
    started = time.monotonic()
    mismatches = []
    per_symbology = collections.OrderedDict((s, [0, 0]) for s in random_requests.SYMBOLOGY_LABELS)
    files_compared = collections.Counter()
    files_differing = collections.Counter()
    exit_codes = collections.Counter()
    messages = collections.Counter()
    reasons = collections.Counter()
    tags_all = collections.Counter()
    tags_built = collections.Counter()
    old_seconds = new_seconds = 0.0
    runs = 0
    both_crashed = []
    saved = []

    cases = random_requests.generate_many(args.seed, args.count, args.first)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        done_count = 0

        def collect(future):
            nonlocal old_seconds, new_seconds, runs
            o = future.result()
            runs += 1
            old_seconds += o.old.seconds
            new_seconds += o.new.seconds
            built = PRIMARY_OUTPUT in o.old.files
            per_symbology[o.case.symbology][0 if built else 1] += 1
            if not built:
                reasons[refusal_reason(o.old)] += 1
            exit_codes[o.old.rc] += 1
            inputs = o.case.input_files()
            for name in set(o.old.files) & set(o.new.files):
                # Inputs the run left alone are compared too but not counted as output.
                kept = inputs.get(name) == o.old.files[name] == o.new.files[name]
                kind = "(inputs kept)" if kept else kind_of(name)
                files_compared[kind] += 1
                if o.old.files[name] != o.new.files[name]:
                    files_differing[kind] += 1
            for stream, key in ((o.old.stdout, "stdout"), (o.old.stderr, "stderr")):
                if stream:
                    messages[key] += 1
                    messages[key + " lines"] += stream.count(b"\n")
            for t in set(o.case.tags):
                tags_all[t] += 1
                if built:
                    tags_built[t] += 1
            if o.old.rc is not None and o.old.rc < 0 and o.new.rc == o.old.rc:
                both_crashed.append(o.case.index)
            if o.diffs:
                mismatches.append(o)
                if len(saved) < args.save_limit:
                    saved.append((o.case.index, write_failure(o, args.failures, binaries)))
            if not args.keep:
                shutil.rmtree(o.root, ignore_errors=True)
            o.old.files = o.new.files = None  # counted; the bytes are not needed again

        # A bounded window of cases in flight: generation stays ahead of the runs
        # without holding every case in memory.
        for case in cases:
            pending.add(pool.submit(work, case, binaries, base, env, args.timeout))
            if len(pending) >= args.jobs * 4:
                finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for f in finished:
                    collect(f)
                    done_count += 1
                    if done_count % 1000 == 0:
                        print("  %d cases, %d mismatches, %.0f s" % (done_count, len(mismatches),
                                                                   time.monotonic() - started))
                        sys.stdout.flush()
        for f in concurrent.futures.as_completed(pending):
            collect(f)
    elapsed = time.monotonic() - started

    mismatches.sort(key=lambda o: o.case.index)
    built_total = sum(v[0] for v in per_symbology.values())
    refused_total = sum(v[1] for v in per_symbology.values())

    print("\nrequests run: %d in %.1f s (%.1f ms a run: old %.1f, new %.1f; %d jobs)" % (
        runs, elapsed, 1000 * elapsed / max(runs, 1), 1000 * old_seconds / max(runs, 1),
        1000 * new_seconds / max(runs, 1), args.jobs))
    print("first builds: %d made a symbol, %d refused (%.1f %%)" % (built_total, refused_total,
                                                                   100.0 * refused_total / max(runs, 1)))
    print("\nper symbology:")
    print_table([(s, v[0] + v[1], v[0], v[1], "%.0f %%" % (100.0 * v[1] / max(v[0] + v[1], 1)))
                 for s, v in per_symbology.items()], ("symbology", "requests", "built", "refused", "refused"))
    print("\nfiles compared by kind:")
    print_table([(k, files_compared[k], files_differing[k]) for k in sorted(files_compared)],
                ("kind", "compared", "differing"))
    print("\nmessages compared: %d runs wrote to stderr (%d lines), %d to stdout (%d lines)" % (
        messages["stderr"], messages["stderr lines"], messages["stdout"], messages["stdout lines"]))
    print("exit codes (old binary): " + ", ".join("%s: %d" % (k, v) for k, v in sorted(
        exit_codes.items(), key=lambda kv: (kv[0] is None, kv[0] if kv[0] is not None else 0))))
    print("\nwhy first builds were refused (most common):")
    for reason, n in reasons.most_common(15):
        print("  %6d  %s" % (n, reason))

    print("\noption coverage (cases / of them built):")
    missing = []
    for category, labels in random_requests.UNIVERSE.items():
        cells = []
        for label in labels:
            key = "%s=%s" % (category, label)
            if tags_all[key] == 0:
                missing.append(key)
            cells.append("%s %d/%d" % (label, tags_all[key], tags_built[key]))
        print("  %s: %s" % (category, ", ".join(cells)))
    if missing:
        print("\nnot exercised in this run: " + ", ".join(missing))
    else:
        print("\nevery option value was exercised")
    if both_crashed:
        print("\nboth binaries were killed by a signal on cases: %s" % both_crashed[:20])

    if mismatches:
        print("\nMISMATCHES: %d of %d requests" % (len(mismatches), runs))
        print("differing files by kind: " + (", ".join("%s %d" % kv for kv in sorted(files_differing.items()))
                                             or "none (messages or exit codes only)"))
        for o in mismatches[:args.details]:
            print("\n- case %d (%s), %s%s" % (o.case.index, o.case.symbology, o.case.mode,
                                              ", --no" if o.case.answer_no else ""))
            print("  request: %s" % show_bytes(o.case.request.encode("latin-1"), 600))
            if o.case.files:
                print("  input files: %s" % ", ".join(sorted(o.case.files)))
            for d in o.diffs:
                print("  " + d)
        rest = mismatches[args.details:]
        if rest:
            shown = rest[:40]
            print("\nfurther mismatching cases: " + ", ".join(
                "%d (%s: %s)" % (o.case.index, o.case.symbology, o.diffs[0].split(":")[0]) for o in shown) +
                  (", and %d more" % (len(rest) - len(shown)) if len(rest) > len(shown) else ""))
        saved.sort()
        print("\nwritten for replay (request, inputs, both outputs, replay.sh): %s" % os.path.abspath(args.failures))
        for _, path in saved[:args.details]:
            print("  " + path)
    else:
        print("\nno mismatches: exit codes, stdout, stderr and all files identical in %d requests" % runs)

    if args.keep:
        print("\nrun directories kept in %s" % base)
    else:
        shutil.rmtree(base, ignore_errors=True)
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
