#!/usr/bin/env python3
"""Writes the Data Matrix size corpus: varied messages with the square
symbol zint chooses for each (zint -b 71 --square, its default encodation).

Run once when the corpus changes; the test suite reads the file and needs no
zint. Usage: make_corpus.py OUT.txt
Each line: <zint rows> <message as hex>.
"""
import random
import string
import subprocess
import sys
import tempfile

rng = random.Random(20261220)


def pick(alphabet, n):
    return ''.join(rng.choice(alphabet) for _ in range(n)).encode('latin-1')


WORDS = ("the of and to in is for on with as by at from data matrix code label part lot serial "
         "batch order ship date quantity weight price total item box pallet north south").split()


def words(n, cap=False):
    text = ' '.join(rng.choice(WORDS) for _ in range(n))
    return (text.upper() if cap else text).encode('latin-1')


def sentence(n):
    out = []
    for _ in range(n):
        w = rng.choice(WORDS)
        if rng.random() < 0.3:
            w = w.capitalize()
        if rng.random() < 0.15:
            w += rng.choice(',.;:!?')
        out.append(w)
    return ' '.join(out).encode('latin-1')


def mixed_runs(n):
    out = b''
    while len(out) < n:
        kind = rng.randrange(6)
        k = rng.randint(1, 20)
        out += [lambda: pick(string.digits, k), lambda: pick(string.ascii_uppercase, k),
                lambda: pick(string.ascii_lowercase, k), lambda: bytes(rng.randrange(256) for _ in range(k)),
                lambda: pick(string.punctuation, k), lambda: pick('ABC*>\r 0123', k)][kind]()
    return out[:n]


def corpus():
    msgs = []
    for _ in range(30):
        msgs.append(pick(string.digits, rng.randint(1, 120)))
    for _ in range(25):
        msgs.append(pick(string.ascii_uppercase + string.digits + ' ', rng.randint(1, 120)))
    for _ in range(25):
        msgs.append(words(rng.randint(1, 25)))
    for _ in range(10):
        msgs.append(words(rng.randint(1, 25), cap=True))
    for _ in range(25):
        msgs.append(sentence(rng.randint(1, 30)))
    for _ in range(20):
        msgs.append(pick(string.ascii_uppercase + string.digits + ' *>\r', rng.randint(1, 120)))
    for _ in range(20):
        msgs.append(pick(''.join(chr(c) for c in range(32, 95)), rng.randint(1, 150)))
    for _ in range(25):
        msgs.append(bytes(rng.randrange(256) for _ in range(rng.randint(1, 200))))
    for _ in range(30):
        msgs.append(mixed_runs(rng.randint(1, 160)))
    for _ in range(10):
        msgs.append(('https://example.org/' + pick(string.ascii_lowercase + '/-_', rng.randint(3, 60)).decode()).encode())
    for _ in range(10):
        msgs.append(b'01' + pick(string.digits, 14) + b'10' + pick(string.ascii_uppercase + string.digits, rng.randint(1, 20)) +
                    b'17' + pick(string.digits, 6))
    for _ in range(10):
        msgs.append(pick('abcdefghijklmnopqrstuvwxyz \xe0\xe9\xe8\xfc\xf6\xe7\xdf', rng.randint(1, 80)))
    for _ in range(10):
        msgs.append(bytes(rng.randrange(32) for _ in range(rng.randint(1, 40))))
    for _ in range(10):
        n = rng.randint(300, 1500)
        msgs.append(rng.choice([pick(string.digits, 2 * n), pick(string.ascii_uppercase, n), words(n // 5),
                                bytes(rng.randrange(256) for _ in range(n)), mixed_runs(n)]))
    # Lengths around the capacity steps of the small sizes.
    for n in (3, 4, 5, 6, 7, 8, 11, 12, 13, 17, 18, 19, 21, 22, 23, 29, 30, 31):
        msgs.append(pick(string.ascii_uppercase, n))
        msgs.append(pick(string.ascii_lowercase, n))
    return msgs


def zint_rows(data):
    with tempfile.NamedTemporaryFile() as f:
        f.write(data)
        f.flush()
        out = subprocess.run(['zint', '-b', '71', '--square', '--binary', '--dump', '-i', f.name],
                             capture_output=True, check=True).stdout.decode()
    return sum(1 for line in out.splitlines() if line.strip())


def main():
    with open(sys.argv[1], 'w') as out:
        out.write('# Data Matrix size corpus: zint 2.11.1 square symbol rows, message hex\n')
        for m in corpus():
            out.write(f'{zint_rows(m)} {m.hex()}\n')


if __name__ == '__main__':
    main()
