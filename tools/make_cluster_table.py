#!/usr/bin/env python3
"""Measures the PDF417 codeword patterns (ISO/IEC 15438 Annex A) from an
installed peer encoder and writes them in the Cluster.Dat format.

Method: numeric messages are encoded with `zint --dump` at a fixed column
count and error correction level. Every codeword of such a symbol is known
in advance (numeric compaction, length descriptor, pads, Reed-Solomon check
words and the row indicators), so each 17-module group of each row gives
one (cluster, codeword) -> pattern sample. Conflicting samples abort; the
table is written only when all 3 x 929 entries have been seen.

Usage: make_cluster_table.py OUTPUT
"""
import random
import subprocess
import sys

GF = 929


def generator(k):
    # g(x) = (x - 3)(x - 3^2)...(x - 3^k), coefficients low order first.
    g = [1]
    root = 1
    for _ in range(k):
        root = root * 3 % GF
        nxt = [0] * (len(g) + 1)
        for i, c in enumerate(g):
            nxt[i + 1] = (nxt[i + 1] + c) % GF
            nxt[i] = (nxt[i] - c * root) % GF
        g = nxt
    return g[:-1]


def check_words(data, level):
    k = 2 ** (level + 1)
    a = generator(k)
    e = [0] * k
    for d in data:
        t = (d + e[k - 1]) % GF
        for j in range(k - 1, 0, -1):
            e[j] = (e[j - 1] + GF - (t * a[j]) % GF) % GF
        e[0] = (GF - (t * a[0]) % GF) % GF
    e = [GF - v if v else 0 for v in e]
    return e[::-1]


def numeric(digits):
    out = []
    for i in range(0, len(digits), 44):
        v = int("1" + digits[i:i + 44])
        group = []
        while v:
            group.insert(0, v % 900)
            v //= 900
        out += group
    return out


def widths(bits):
    runs = []
    prev = None
    for b in bits:
        if b == prev:
            runs[-1] += 1
        else:
            runs.append(1)
            prev = b
    return "".join(str(r) for r in runs)


def measure(digits, cols, level, table):
    out = subprocess.run(
        ["zint", "-b", "55", "--dump", "--cols=%d" % cols, "--secure=%d" % level, "-d", digits],
        check=True, capture_output=True, text=True).stdout.split("\n")
    lines = [l for l in out if l.strip()]
    rows = len(lines)
    k = 2 ** (level + 1)
    data = [902] + numeric(digits)
    total = rows * cols
    pads = total - k - (len(data) + 1)
    assert pads >= 0, "layout smaller than the data"
    body = [total - k] + data + [900] * pads
    seq = body + check_words(body, level)
    width = 17 * (cols + 4) + 1
    for r, line in enumerate(lines):
        bits = "".join(format(int(h, 16), "08b") for h in line.split())[:width]
        assert widths(bits[:17]) == "81111113", "start pattern"
        x = r // 3
        c = r % 3
        left = [30 * x + (rows - 1) // 3, 30 * x + 3 * level + (rows - 1) % 3, 30 * x + cols - 1][c]
        right = [30 * x + cols - 1, 30 * x + (rows - 1) // 3, 30 * x + 3 * level + (rows - 1) % 3][c]
        words = [left] + seq[r * cols:(r + 1) * cols] + [right]
        for i, w in enumerate(words):
            pattern = widths(bits[17 * (i + 1):17 * (i + 2)])
            assert len(pattern) == 8 and sum(map(int, pattern)) == 17, "pattern shape"
            old = table[c].get(w)
            if old is not None and old != pattern:
                raise SystemExit("conflict: cluster %d codeword %d: %s vs %s" % (c, w, old, pattern))
            table[c][w] = pattern


def main():
    table = [dict(), dict(), dict()]
    rng = random.Random(15438)
    attempts = 0
    while any(len(t) < 929 for t in table):
        attempts += 1
        if attempts > 400:
            raise SystemExit("coverage not reached")
        digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(300, 1100)))
        measure(digits, 30, rng.randint(5, 8), table)
    seen = [set(t.values()) for t in table]
    assert all(len(s) == 929 for s in seen), "patterns are not distinct"
    with open(sys.argv[1], "w", newline="\n") as f:
        for t in table:
            for w in range(929):
                f.write(t[w] + ("\n" if w % 10 == 9 or w == 928 else ","))
    print("symbols measured:", attempts)


if __name__ == "__main__":
    main()
