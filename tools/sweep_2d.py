#!/usr/bin/env python3
"""The 2-D symbols swept through two stripix binaries: the same requests, every
saved picture (WMF, SVG, PNG), PDF417 configuration read-outs, standard
output, standard error and exit status compared.

    sweep_2d.py OLD_BIN NEW_BIN [--tmp DIR] [--jobs J]

Where compare_binaries.py draws random requests, this one walks a fixed grid:
for PDF417, Aztec and Data Matrix every orientation, quiet zones on and off,
no comment, comment above and below, and each reduction and gain step; then
each family's options, the looks (colours, transparency, font styles, long face
names, the driver fix, odd font sizes), refusals, and what only a
configuration file sets (comment alignment, PDF417 size mode, every
BarWidthAdjust value). Exit status 1 on any difference.
"""
import argparse, concurrent.futures, filecmp, os, shutil, subprocess, sys, tempfile

sys.dont_write_bytecode = True
BEFORE = AFTER = ROOT = None

counter = [0]
def saves():
    counter[0] += 1
    n = counter[0]
    return ''.join(f'[SAVEBARCODE(p{n}.{e})]' for e in ('svg', 'wmf', 'png'))

ORIENT = ['[HORIZONTAL]', '[VERTDOWN]', '[VERTUP]']
QUIET = ['[QUIETZONES=OFF]', '[QUIETZONES=ON]']
COMMENTS = ['', '[COMMENT=Lot 42][COMMENTABOVE=ON]', '[COMMENT=Lot 42][COMMENTABOVE=OFF]']
REDUCTIONS = [f'[BARREDUCTION={5 * k}]' for k in range(-15, 16)]

FAMILIES = {
    'PDF417': ['[PDF417][MSGTEXT=Stripix PDF417 sample 0123456789]'],
    'AZTEC': ['[AZTEC][MSGTEXT=Stripix Aztec sample 0123456789][AZTECMODULESIZE=30]'],
    'DATAMATRIX': ['[DATAMATRIX][MSGTEXT=Stripix Data Matrix 0123456789]',
                   '[DATAMATRIX][MSGTEXT=Odd size 42][DMMODULESIZE=33.87]'],
}

def grid_lines():
    lines = []
    for fam, bases in FAMILIES.items():
        for base in bases:
            for o in ORIENT:
                for q in QUIET:
                    for c in COMMENTS:
                        for r in REDUCTIONS:
                            lines.append(f'[NEW]{base}{o}{q}{c}{r}[BUILD/COPY]{saves()}')
    return lines

LOOKS = [
    '', '[TRANSPARENT]', '[FORECOLOR=RED][BACKCOLOR=YELLOW]', '[FONTCOLOR=BLUE][COMMENT=Colour]',
    '[FONTBOLDITALIC][UNDERLINE=ON][STRIKEOUT=ON][COMMENT=Styled][FONTSIZE=14]',
    '[FONTNAME=A very long font face name of forty bytes][COMMENT=Face]', '[FIXDRIVER=ON]',
    '[FIXDRIVER=ON][TRANSPARENT][COMMENT=Both][COMMENTABOVE=OFF]', '[FONTSIZE=0][COMMENT=Zero]',
    '[FONTSIZE=-5][COMMENT=Negative]', '[FONTSIZE=-5]', '[FONTSIZE=60][COMMENT=Big][VERTUP]',
    '[MESSAGEWARNINGS=OFF]', '[TRANSPARENT][VERTDOWN][BARREDUCTION=-20][QUIETZONES=ON][COMMENT=T]',
]

def family_lines():
    lines = []
    pdf = ['[PDFCODEWORDS=ON]', '[TRUNCATEDPDF=ON]', '[TRUNCATEDPDF=ON][QUIETZONES=ON][BARREDUCTION=10]',
           '[PDFCODEWORDS=ON][TRUNCATEDPDF=ON]', '[PDFMAXROWS=10]', '[PDFMAXCOLS=3]', '[PDFASPECT=2]',
           '[PDFASPECT=0.1]', '[PDFASPECT=0]', '[PDFMODULEWIDTH=50.8]', '[PDFMODULEHEIGHT=25.4]',
           '[PDFMODULEWIDTH=400]', '[PDFMODULEHEIGHT=20000]', '[PDFMODULEWIDTH=0]', '[PDFSET=ASCII][DISPLAYANSI]',
           '[PDFSET=ANSI]'] + [f'[PDFSECURITY={l}]' for l in range(9)] + ['[PDFSECURITY=AUTO]', '[PDFOVERHEAD=50]'] + \
          ['[PDFMODE=AUTOEBN]', '[PDFMODE=AUTOEB]', '[PDFMODE=EXC]', '[PDFMODE=BIN]', '[PDFMODE=NUM]']
    msgs = ['Stripix PDF417 sample 0123456789', '12345678901234567890123456789012345678901234567890',
            'x' * 500, 'Mixed text, 2024-01-01: ' * 20, '9' * 1500, 'A' * 3100, 'abc']
    for m in msgs:
        for v in pdf:
            lines.append(f'[NEW][PDF417][MSGTEXT={m}]{v}[BUILD/COPY]{saves()}[SAVECONFIG(c{counter[0]}.scf)]')
    for look in LOOKS:
        lines.append(f'[NEW][PDF417][MSGTEXT=Look test 123]{look}[BUILD/COPY]{saves()}')
        lines.append(f'[NEW][PDF417][MSGTEXT=Look test 123][PDFCODEWORDS=ON]{look}[BUILD/COPY]{saves()}[SAVECONFIG(c{counter[0]}.scf)]')
    az = ['', '[AZTECMENU=ON]', '[AZTECMENU=ON][AZTECECP=222]', '[AZTECMENU=ON][AZTECECP=102]'] + \
         [f'[AZTECECP={e}]' for e in (0, 1, 10, 23, 50, 90, 99, 101, 102, 103, 104, 201, 204, 210, 222, 232)] + \
         ['[AZTECMODULESIZE=0.4]', '[AZTECMODULESIZE=1]', '[AZTECMODULESIZE=50.5]', '[AZTECMODULESIZE=2184]',
          '[AZTECMODULESIZE=2185]', '[AZTECMODULESIZE=1000][COMMENT=Band][FONTSIZE=100]',
          '[AZTECMODULESIZE=2000][COMMENT=Band][FONTSIZE=10]', '[COMMENT=' + 'c' * 100 + ']', '[COMMENT=' + 'c' * 101 + ']']
    amsgs = ['Stripix Aztec sample 0123456789', 'MENU', 'A' * 200, 'z' * 1200, '7' * 3832, '7' * 3833, 'Aztec Code 2D! @#$ \\ mixed']
    for m in amsgs:
        for v in az:
            lines.append(f'[NEW][AZTEC][MSGTEXT={m}]{v}[BUILD/COPY]{saves()}')
            lines.append(f'[NEW][AZTEC][MSGTEXT={m}]{v}[MESSAGEWARNINGS=OFF][BUILD/COPY]{saves()}')
    for look in LOOKS:
        for o in ORIENT:
            lines.append(f'[NEW][AZTEC][MSGTEXT=Look test 123]{look}{o}[BARREDUCTION=25][BUILD/COPY]{saves()}')
    dm = [f'[DMECC={e}][DMFORMAT={f}]' for e in (0, 50, 80, 100, 140) for f in range(1, 7)] + \
         ['[DMECC=200]', '[DMECC=200][DMSTANDARD=OFF]', '[DMECC=200][DMSTANDARD=ON]', '[DMMODULESIZE=0]',
          '[DMMODULESIZE=3300]', '[DMMODULESIZE=1000]', '[DMMODULESIZE=10.16]', '[DMMODULESIZE=25.4][QUIETZONES=ON]',
          '[DMMODULESIZE=0.2]']
    dmsgs = ['0123456789', 'HELLO WORLD', 'HELLO 123, A/B-C.D', 'Mixed case text ~ tilde', '~rRECT 123', '~1GS1 ~d065',
             'AB~Q', '1' * 3117, 'x' * 1500, 'y' * 64]
    for m in dmsgs:
        for v in dm:
            lines.append(f'[NEW][DATAMATRIX][MSGTEXT={m}]{v}[BUILD/COPY]{saves()}')
            if 'DMECC=200' in v or 'MODULE' in v:
                lines.append(f'[NEW][DATAMATRIX][MSGTEXT={m}]{v}[BARREDUCTION=35][VERTUP][BUILD/COPY]{saves()}')
                lines.append(f'[NEW][DATAMATRIX][MSGTEXT={m}]{v}[BARREDUCTION=-35][VERTDOWN][QUIETZONES=ON][BUILD/COPY]{saves()}')
    for look in LOOKS:
        for o in ORIENT:
            lines.append(f'[NEW][DATAMATRIX][MSGTEXT=Look test 123]{look}{o}[BARREDUCTION=15][BUILD/COPY]{saves()}')
    # Several builds in a row in one request: pictures made over one another.
    seq = ''
    for fam in ('[PDF417]', '[AZTEC]', '[DATAMATRIX]', '[CODE128]', '[AZTEC]', '[PDF417]', '[DATAMATRIX]'):
        seq += f'{fam}[MSGTEXT=Sequence 42][BUILD/COPY]{saves()}'
    lines.append('[NEW]' + seq)
    return lines

def config_lines(base_config):
    """Settings only a configuration file reaches: comment alignment, size
    mode, every BarWidthAdjust value 0..63."""
    with open(base_config, newline='') as f:
        fields = f.read().split('\r\n')
    # The line after the message and comment holds the alignment.
    comment_line = next(i for i, l in enumerate(fields) if l.endswith('"Lot 42"'))
    lines, configs = [], {}
    def config(name, changes):
        fl = list(fields)
        for idx, value in changes.items():
            fl[idx] = value
        path = os.path.join(ROOT, 'configs', name + '.scf')
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', newline='') as f:
            f.write('\r\n'.join(fl))
        return path
    for align in range(3):
        for above in (0, 2):
            path = config(f'align{align}above{above}', {comment_line + 1: f'" {align}"', 10: str(above)})
            for sym in ('[PDF417]', '[AZTEC]', '[DATAMATRIX]'):
                for o in ORIENT:
                    for q in QUIET:
                        lines.append(f'[OPENCONFIG({path})]{sym}[MSGTEXT=Aligned 1]{o}{q}[BUILD/COPY]{saves()}')
    for mode in range(3):
        path = config(f'size{mode}', {32: str(mode)})
        for m in ('Size mode sample', 'x' * 300, '5' * 900):
            for v in ('', '[PDFMAXROWS=5]', '[PDFMAXROWS=40]', '[PDFMAXCOLS=2]', '[PDFMAXCOLS=20]', '[TRUNCATEDPDF=ON]'):
                lines.append(f'[OPENCONFIG({path})][PDF417][MSGTEXT={m}]{v}[BUILD/COPY]{saves()}')
    for adjust in range(64):
        path = config(f'adjust{adjust}', {48: str(adjust)})
        for sym in ('[PDF417]', '[AZTEC]', '[DATAMATRIX]'):
            lines.append(f'[OPENCONFIG({path})]{sym}[MSGTEXT=Adjust 9][BUILD/COPY]{saves()}')
    return lines

def run(binary, folder, script):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'script.txt'), 'w') as f:
        f.write('\n'.join(script) + '\n')
    r = subprocess.run([binary, '--script', 'script.txt'], cwd=folder, capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    return r.returncode, r.stdout, r.stderr

def compare_chunk(args):
    i, script = args
    a = run(BEFORE, os.path.join(ROOT, f'before{i}'), script)
    b = run(AFTER, os.path.join(ROOT, f'after{i}'), script)
    problems = []
    if a != b:
        problems.append(f'chunk {i}: output differs (rc {a[0]} vs {b[0]})')
    fa = sorted(os.listdir(os.path.join(ROOT, f'before{i}')))
    fb = sorted(os.listdir(os.path.join(ROOT, f'after{i}')))
    if fa != fb:
        problems.append(f'chunk {i}: file lists differ: {set(fa) ^ set(fb)}')
    files = 0
    for name in fa:
        if name == 'script.txt' or name not in fb:
            continue
        files += 1
        if not filecmp.cmp(os.path.join(ROOT, f'before{i}', name), os.path.join(ROOT, f'after{i}', name), shallow=False):
            problems.append(f'chunk {i}: {name} differs')
    if b'Error Opening' in a[2]:
        problems.append(f'chunk {i}: a configuration did not open')
    return problems, files, len(a[2])

def main():
    global BEFORE, AFTER, ROOT
    parser = argparse.ArgumentParser(description='2-D sweep of two stripix binaries')
    parser.add_argument('old')
    parser.add_argument('new')
    parser.add_argument('--tmp', help='where the runs go (default: a new temporary folder, removed after)')
    parser.add_argument('--jobs', type=int, default=min(8, os.cpu_count() or 2))
    args = parser.parse_args()
    BEFORE, AFTER = os.path.abspath(args.old), os.path.abspath(args.new)
    ROOT = os.path.abspath(args.tmp) if args.tmp else tempfile.mkdtemp(prefix='stripix-sweep-')
    shutil.rmtree(ROOT, ignore_errors=True)
    os.makedirs(ROOT)
    # A base configuration with a comment, written by the reference binary.
    base = os.path.join(ROOT, 'base')
    os.makedirs(base)
    subprocess.run([BEFORE, '--exec', '[DATAMATRIX][MSGTEXT=Cfg][COMMENT=Lot 42][SAVECONFIG(base.scf)]'], cwd=base, check=True)
    lines = grid_lines() + family_lines() + config_lines(os.path.join(base, 'base.scf'))
    chunks = [lines[i:i + 60] for i in range(0, len(lines), 60)]
    problems, files, errbytes = [], 0, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for p, n, e in pool.map(compare_chunk, enumerate(chunks)):
            problems += p
            files += n
            errbytes += e
    print(f'{len(lines)} requests, {files} files compared, {errbytes} bytes of messages compared')
    for p in problems[:50]:
        print(p)
    print('identical' if not problems else f'{len(problems)} differences (runs kept in {ROOT})')
    if not problems and not args.tmp:
        shutil.rmtree(ROOT, ignore_errors=True)
    return 1 if problems else 0

sys.exit(main())
