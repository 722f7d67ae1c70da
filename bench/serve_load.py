#!/usr/bin/env python3
"""Load on the request channel: 10,000 requests from 8 concurrent clients to
one `stripix --serve`, none lost, each acknowledged, the server's memory
watched as the requests go (see bench/README.md).

    bench/serve_load.py [--stripix build/bin/stripix] [--requests 10000] [--clients 8]

Two rounds: each client keeps one conversation for all its requests, then
each request comes in a conversation of its own (as `stripix --send` makes
them). Every request builds a Code 128 symbol of its own message; every
50th also saves it as an SVG file. Prints requests per second, the
server's resident memory after 10 %, 50 % and 100 % of the requests, and
its peak (VmHWM).
"""
import argparse
import multiprocessing
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def conversation(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    f = s.makefile('rwb')
    if f.readline() != b'STRIPIX System 1\n':
        raise RuntimeError('no greeting')
    return s, f


def request(f, text):
    f.write(b'EXEC ' + text + b'\n')
    f.flush()
    status, n, *flags = f.readline().split()
    notices = f.read(int(n)) if int(n) else b''
    return status, flags, notices


def end(s, f):
    f.write(b'END\n')
    f.flush()
    ok = f.readline() == b'BYE\n'
    s.close()
    return ok


def label(i):
    save = b'[SAVEBARCODE(l%d.svg)]' % i if i % 50 == 0 else b''
    return b'[MSGTEXT=LABEL-%06d][BUILD/COPY]' % i + save


def client(path, first, count, per_request, done, results):
    acked = lost = 0
    try:
        if not per_request:
            s, f = conversation(path)
        for i in range(first, first + count):
            if per_request:
                s, f = conversation(path)
            status, flags, notices = request(f, label(i))
            if status == b'ACK' and not flags:
                acked += 1
            else:
                lost += 1
            if per_request:
                end(s, f)
            with done.get_lock():
                done.value += 1
        if not per_request:
            end(s, f)
    except Exception as e:  # a broken conversation: the rest are lost
        lost += first + count - (first + acked + lost)
        print('client error:', e, file=sys.stderr)
    results.put((acked, lost))


def rss_kb(pid, field='VmRSS'):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith(field + ':'):
                return int(line.split()[1])
    return -1


def round_of(path, pid, requests, clients, per_request):
    done = multiprocessing.Value('l', 0)
    results = multiprocessing.Queue()
    share = requests // clients
    procs = [multiprocessing.Process(target=client, args=(path, k * share, share, per_request, done, results))
             for k in range(clients)]
    marks = {requests // 10: None, requests // 2: None}
    start = time.monotonic()
    for p in procs:
        p.start()
    while any(p.is_alive() for p in procs):
        for m in marks:
            if marks[m] is None and done.value >= m:
                marks[m] = rss_kb(pid)
        time.sleep(0.005)
    seconds = time.monotonic() - start
    for p in procs:
        p.join()
    acked = lost = 0
    for _ in procs:
        a, l = results.get()
        acked += a
        lost += l
    return acked, lost, seconds, [marks[m] for m in sorted(marks)] + [rss_kb(pid)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--stripix', default=os.path.join(ROOT, 'build', 'bin', 'stripix'))
    ap.add_argument('--requests', type=int, default=10000)
    ap.add_argument('--clients', type=int, default=8)
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix='stripix-serve-load-')
    runtime = os.path.join(work, 'run')
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM='offscreen')
    path = os.path.join(runtime, 'stripix', 'System')
    err = open(os.path.join(work, 'server.err'), 'wb')
    server = subprocess.Popen([args.stripix, '--serve'], cwd=work, env=env, stderr=err)
    try:
        for _ in range(500):
            try:
                s, f = conversation(path)
                request(f, b'[CODE128]')
                end(s, f)
                break
            except OSError:
                time.sleep(0.01)
        print('stripix --serve, %d requests from %d clients, Code 128 builds (every 50th saved as SVG)'
              % (args.requests, args.clients))
        print('%-28s %8s %6s %9s %10s %10s %10s' % ('round', 'acked', 'lost', 'req/s', 'RSS 10%', 'RSS 50%',
                                                    'RSS 100%'))
        for name, per_request in (('one conversation each', False), ('a conversation a request', True)):
            acked, lost, seconds, rss = round_of(path, server.pid, args.requests, args.clients, per_request)
            print('%-28s %8d %6d %9.0f %7d KB %7d KB %7d KB' % (name, acked, lost, acked / seconds, *rss))
        print('server peak (VmHWM): %d KB; conversations still open: none expected' % rss_kb(server.pid, 'VmHWM'))
        saved = len([n for n in os.listdir(work) if n.endswith('.svg')])
        print('SVG files saved: %d (of %d asked)' % (saved, args.requests // 50))
    finally:
        server.terminate()
        server.wait()
        err.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
