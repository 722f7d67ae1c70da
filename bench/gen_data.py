#!/usr/bin/env python3
"""Writes the fixed benchmark data: one message per line, seeded, so every run
and every implementation reads the same bytes.

Usage: gen_data.py OUTDIR
"""
import os
import random
import sys

SEED = 9

# Printable ASCII without the characters that would split a message-file
# entry or a command-language request (',', '"', '[', ']'), start a Data
# Matrix tilde sequence ('~') or need quoting in a shell; everything else of
# 0x20..0x7E appears.
TEXT_ALPHABET = [chr(c) for c in range(0x20, 0x7F) if chr(c) not in ',"[]~\'\\`$']
# zxing-cpp 1.4's Aztec writer turns a '}' into '~' after some upper-case
# runs ("X}X}q" reads back "X}X~q"), so the Aztec data leaves it out: every
# row's symbols must read back.
AZTEC_ALPHABET = [c for c in TEXT_ALPHABET if c != '}']


def mixed_text(rng, length, alphabet=TEXT_ALPHABET):
    """Words of letters in both cases, runs of digits and punctuation: the
    kind of text a label carries, so every compaction mode gets used."""
    out = []
    while len(out) < length:
        kind = rng.random()
        if kind < 0.45:
            word = ''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rng.randint(2, 9)))
            if rng.random() < 0.3:
                word = word.capitalize()
            out.extend(word)
        elif kind < 0.65:
            out.extend(''.join(rng.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ') for _ in range(rng.randint(2, 6))))
        elif kind < 0.85:
            out.extend(str(rng.randint(0, 10 ** rng.randint(1, 12))))
        else:
            out.append(rng.choice(alphabet))
        out.append(' ' if rng.random() < 0.8 else rng.choice('-./:;'))
    return ''.join(out[:length]).strip().ljust(length, 'x')


def distinct_numbers(rng, count, digits):
    seen = set()
    while len(seen) < count:
        seen.add(rng.randrange(10 ** (digits - 1), 10 ** digits))
    values = sorted(seen)
    rng.shuffle(values)
    return values


def write(path, lines, same_length=False):
    """One message a line; no message may repeat (a row of repeated
    messages would let the branch predictors learn them)."""
    assert len(set(lines)) == len(lines), f'{path}: a message repeats'
    assert not same_length or len({len(m) for m in lines}) == 1, f'{path}: lengths differ'
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        for line in lines:
            assert '\n' not in line and '\r' not in line
            f.write(line + '\n')


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(SEED)

    prefixes = [''.join(rng.choice('ABCDEFGHIJKLMNOPQRSTUVWXYZ') for _ in range(3)) for _ in range(10000)]
    code128 = [f'{p}-{n:08d}' for p, n in zip(prefixes, distinct_numbers(rng, 10000, 8))]
    assert len(set(code128)) == 10000 and all(len(m) == 12 for m in code128)
    write(os.path.join(out, 'code128.txt'), code128)

    write(os.path.join(out, 'ean13.txt'), [str(n) for n in distinct_numbers(rng, 10000, 12)])
    write(os.path.join(out, 'pdf417.txt'), [mixed_text(rng, 500) for _ in range(1000)])
    write(os.path.join(out, 'datamatrix.txt'), [mixed_text(rng, 300) for _ in range(1000)])
    write(os.path.join(out, 'aztec.txt'), [mixed_text(rng, 500, AZTEC_ALPHABET) for _ in range(1000)])

    # The largest symbols, 50 different messages each, of one length chosen
    # so that every message fits ours and every peer: PDF417 at level 6 a
    # little below what zxing-cpp refuses, Aztec 31 and 32 layers, Data
    # Matrix 132 x 132 (zxing-cpp 1.4 and libdmtx write 144 x 144 in a block
    # order only libdmtx reads).
    write(os.path.join(out, 'pdf417_large.txt'), [mixed_text(rng, 1200) for _ in range(50)], True)
    write(os.path.join(out, 'datamatrix_large.txt'), [mixed_text(rng, 1600) for _ in range(50)], True)
    write(os.path.join(out, 'aztec_large.txt'), [mixed_text(rng, 2550, AZTEC_ALPHABET) for _ in range(50)], True)

    # Short Data Matrix messages (10 bytes), all different.
    short_rng = random.Random(SEED + 1)
    short = []
    seen = set()
    while len(short) < 5000:
        m = mixed_text(short_rng, 10)
        if m not in seen:
            seen.add(m)
            short.append(m)
    write(os.path.join(out, 'datamatrix_short.txt'), short, True)


if __name__ == '__main__':
    main()
