#!/usr/bin/env python3
"""Reads bar code pictures back with real decoders: the check that every
benchmark row made the symbols it claims.

    decode_check.py FORMAT EXPECTED PICTURE...

FORMAT is a ZXingReader format name (Code128, EAN-13, PDF417, DataMatrix,
Aztec); EXPECTED the message as text (for EAN-13 the 12 digits without the
check digit). PICTURE may be SVG, WMF or PNG. Every picture is drawn on a
white ground with a quiet zone around it (the peers write none), read by
ZXingReader and, where it reads the kind, by a second decoder (zbarimg for
the linear kinds, dmtxread for Data Matrix); each must give the message.
Exit status 0 when all read, 1 otherwise; stdout has one line per picture.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# Pixels across, tried in turn until the picture reads: ZXingReader 1.4
# trips an assertion on wide linear pictures, and misses some of the largest
# Aztec symbols at 10 pixels a module.
WIDTHS = {'PDF417': (2400, 3600), 'Code128': (600, 900), 'EAN-13': (600, 900)}
WIDTHS_2D = (1600, 3200)
SECOND = {'Code128': 'zbarimg', 'EAN-13': 'zbarimg', 'DataMatrix': 'dmtxread'}


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG')
    return struct.unpack('>II', head[16:24])


def raster(picture, work, width):
    """The picture as a PNG width pixels across with a white quiet zone;
    returns its path."""
    stem = os.path.join(work, os.path.basename(picture).replace('.', '_') + f'_{width}')
    svg = picture
    if picture.endswith('.wmf'):
        svg = stem + '.svg'
        subprocess.run(['wmf2svg', '-o', svg, picture], check=True, capture_output=True)
    bare = stem + '.bare.png'
    if picture.endswith('.png'):
        shutil.copy(picture, bare)
    else:
        subprocess.run(['rsvg-convert', '-b', 'white', '-w', str(width), '-o', bare, svg], check=True,
                       capture_output=True)
    w, h = png_size(bare)
    margin = max(40, w // 10)
    frame = stem + '.frame.svg'
    with open(frame, 'w') as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{w + 2 * margin}" height="{h + 2 * margin}">'
                f'<rect width="100%" height="100%" fill="#fff"/>'
                f'<image x="{margin}" y="{margin}" width="{w}" height="{h}" '
                f'xlink:href="{os.path.basename(bare)}"/></svg>')
    out = stem + '.png'
    subprocess.run(['rsvg-convert', '-o', out, frame], check=True, capture_output=True)
    return out


def zxing(png, fmt):
    """(decoded bytes or None, EC level text or ''). ZXingReader 1.4 can abort
    on an assertion when it finds a linear symbol on several lines; the
    picture is then read again as a pure symbol, which it is."""
    for options in ([], ['-ispure']):
        r = subprocess.run(['ZXingReader', '-format', fmt] + options + [png], capture_output=True, text=True)
        if r.returncode == 0:
            break
    fields = {}
    for line in r.stdout.splitlines():
        key, _, value = line.partition(':')
        fields.setdefault(key.strip(), value.strip())
    if 'Bytes' not in fields:
        return None, ''
    data = bytes.fromhex(fields['Bytes'].replace(' ', '')) if fields['Bytes'] else b''
    return data, fields.get('EC Level', '')


def second(png, fmt):
    if SECOND[fmt] == 'zbarimg':
        kind = 'code128' if fmt == 'Code128' else 'ean13'
        r = subprocess.run(['zbarimg', '-q', '--raw', '-Sdisable', f'-S{kind}.enable', png], capture_output=True)
    else:
        r = subprocess.run(['dmtxread', '-N1', '-m', '20000', png], capture_output=True)
    return r.stdout.rstrip(b'\n')


def matches(decoded, expected, fmt):
    if decoded is None:
        return False
    if fmt == 'EAN-13':
        digits = decoded.decode('ascii', 'replace')
        return len(digits) == 13 and digits[:12] == expected.decode() and ean_check(digits[:12]) == digits[12]
    return decoded == expected


def ean_check(digits):
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(digits))
    return str((10 - total % 10) % 10)


def aztec_pad(decoded, expected):
    """How many bytes ZXingReader 1.4 read past the message out of an Aztec
    pad, 0 when it did not. Some of zint's large symbols end in upper-case
    mode with a pad of 1 bits, which that reader takes for a binary shift
    and reads on into one byte value repeated."""
    if decoded is None or len(decoded) <= len(expected) or not decoded.startswith(expected):
        return 0
    rest = decoded[len(expected):]
    return len(rest) if rest == rest[:1] * len(rest) else 0


def check(pictures, fmt, expected, peer=False):
    """[(picture, ok, note, EC level)] for pictures that should all hold
    expected (bytes); the level as ZXingReader gives it ('' where it gives
    none). A peer's Aztec symbol may also read as the message followed by
    its pad (aztec_pad)."""
    results = []
    with tempfile.TemporaryDirectory(prefix='stripix-decode-') as work:
        for picture in pictures:
            results.append(check_one(picture, fmt, expected, work, peer))
    return results


def check_one(picture, fmt, expected, work, peer):
    decoded, padded = None, 0
    for width in WIDTHS.get(fmt, WIDTHS_2D):
        try:
            png = raster(picture, work, width)
        except (subprocess.CalledProcessError, ValueError) as e:
            return picture, False, f'cannot draw it: {e}', ''
        decoded, level = zxing(png, fmt)
        if matches(decoded, expected, fmt):
            break
        padded = aztec_pad(decoded, expected) if peer and fmt == 'Aztec' else 0
        if padded:
            break
    else:
        got = 'nothing' if decoded is None else repr(decoded[:40])
        return picture, False, f'ZXingReader read {got}', ''
    note = 'ZXingReader' + (f' (EC level {level})' if level else '') + (
        f' (and {padded} pad bytes)' if padded else '')
    if fmt in SECOND:
        # dmtxread misses modules of 50 pixels (a small rectangle drawn
        # 1600 across): smaller drawings too.
        other = second(png, fmt)
        for width in (800, 400):
            if matches(other, expected, fmt):
                break
            other = second(raster(picture, work, width), fmt)
        if not matches(other, expected, fmt):
            return picture, False, f'{note} ok, {SECOND[fmt]} read {other[:40]!r}', level
        note += ', ' + SECOND[fmt]
    return picture, True, note, level


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    fmt, expected, pictures = sys.argv[1], sys.argv[2].encode('latin-1'), sys.argv[3:]
    ok = True
    for picture, good, note, _ in check(pictures, fmt, expected):
        print(f'{"ok  " if good else "FAIL"} {picture}: {note}')
        ok = ok and good
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
