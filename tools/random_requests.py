#!/usr/bin/env python3
"""Seeded random requests in the bracketed command language.

Each case is one request for `stripix --exec` (or a one-line `--script`
file): a symbology, a spread of options, a message (mostly valid for the
symbology, sometimes not), a build and saves to fixed relative names
(a.wmf, a.svg, a.png, sometimes a.bmp, a.scf, and b.* after a second build).
Some cases first open a generated configuration file (start.scf), which is
the only way without a window to set the PDF417 size mode and the comment
alignment.

Case i of seed s depends on (s, i) alone, so one failing case can be made
again without the ones before it.

    random_requests.py [--seed S] [--count N] [--first I] [--json]

prints the requests one a line (--json: whole cases, input files included).
Standard library only.
"""

import argparse
import json
import random
import sys

# ---------------------------------------------------------------- coverage

# Every option value a case can exercise, by category; the tester reports any
# that a run never reached.
UNIVERSE = {}


def declare(category, labels):
    UNIVERSE.setdefault(category, [])
    for label in labels:
        if label not in UNIVERSE[category]:
            UNIVERSE[category].append(label)


SYMBOLOGIES = [
    # label, keywords (aliases), catalogue id
    ("code39", ["[CODE39]"], 1),
    ("code39-full-ascii", ["[CODE39FULLASCII]"], 2),
    ("upc-a", ["[UPCA]"], 3),
    ("upc-e", ["[UPCE]"], 4),
    ("ean-8", ["[EAN8]"], 5),
    ("ean-13", ["[EAN13]"], 6),
    ("booklan", ["[BOOKLAN]"], 7),
    ("interleaved-2of5", ["[I2OF5]"], 8),
    ("discrete-2of5", ["[D2OF5]"], 9),
    ("codabar", ["[CODABAR]"], 10),
    ("code93", ["[CODE93]"], 11),
    ("code128", ["[CODE128]"], 12),
    ("ean-ucc128", ["[EAN/UCC128]"], 13),
    ("pdf417", ["[PDF417]"], 14),
    ("aztec", ["[AZTEC]"], 15),
    ("datamatrix", ["[DATAMATRIX]"], 16),
    ("msi", ["[MSI]"], 17),
    ("postnet", ["[POSTNET]", "[ZIP]"], 18),
    ("bpo-4state", ["[BPO4SC]", "[BPO]"], 19),
]
SYMBOLOGY_LABELS = [s[0] for s in SYMBOLOGIES]
UPC_EAN = {"upc-a", "upc-e", "ean-8", "ean-13", "booklan"}
POSTAL = {"postnet", "bpo-4state"}
TWO_D = {"pdf417", "aztec", "datamatrix"}
LINEAR = set(SYMBOLOGY_LABELS) - POSTAL - TWO_D

declare("symbology", SYMBOLOGY_LABELS)
declare("keyword", [k for s in SYMBOLOGIES for k in s[1]])
declare("message", ["valid", "invalid", "empty", "from-config"])
declare("message-command", ["MSGTEXT", "MESSAGE", "BARCODE", "PASTE"])
declare("orientation", ["default", "[HORIZONTAL]", "[VERTDOWN]", "[VERTUP]"])
declare("quiet-zones", ["default", "ON", "OFF"])
declare("text", ["default", "ON", "OFF"])
declare("text-above", ["default", "ON", "OFF"])
declare("comment", ["none", "empty", "text", "latin1", "long"])
declare("comment-above", ["default", "ON", "OFF"])
declare("comment-align", ["left", "center", "right"])
declare("font-name", ["Arial", "Times New Roman", "Courier New", "Liberation Sans", "DejaVu Sans Mono",
                      "Helvetica", "NoSuchFace"])
declare("font-size", ["small", "medium", "large", "zero", "huge"])
declare("font-style", ["[FONTREGULAR]", "[FONTBOLD]", "[FONTITALIC]", "[FONTBOLDITALIC]"])
declare("underline", ["ON", "OFF"])
declare("strikeout", ["ON", "OFF"])
declare("font-scaling", ["ON", "OFF"])
declare("bar-reduction", ["zero", "reduce", "gain", "not-multiple-of-5", "out-of-range"])
declare("ratio", ["%.1f" % (2.0 + 0.1 * i) for i in range(11)] + ["invalid"])
declare("magnify", ["valid", "not-upc-ean"])
declare("units", ["default", "[INCHES]", "[METRIC]", "[DOTS]"])
declare("bar-width", ["set", "tiny"])
declare("bar-height", ["set", "refused-pdf417"])
declare("dpi", ["72", "96", "150", "200", "203", "300", "360", "400", "600", "unequal", "invalid"])
declare("colour", ["FORECOLOR", "BACKCOLOR", "FONTCOLOR", "FORECOLORRGB", "BACKCOLORRGB", "FONTCOLORRGB",
                   "unknown-name"])
declare("transparent", ["yes"])
declare("bearer-bars", ["ON", "OFF"])
declare("check-digit", ["[CODE39CHECK=ON]", "[CODE39CHECK=OFF]", "[I2OF5CHECK=ON]", "[I2OF5CHECK=OFF]"])
declare("message-warnings", ["default", "ON", "OFF"])
declare("printer-warnings", ["default", "ON", "OFF"])
declare("character-set", ["[DISPLAYASCII]", "[DISPLAYANSI]"])
declare("supplement", ["none", "2", "5", "invalid", "price", "price-90000", "price-short"])
declare("pdf-security", [str(i) for i in range(9)] + ["AUTO", "invalid"])
declare("pdf-mode", ["AUTOEBN", "AUTOEB", "EXC", "BIN", "NUM"])
declare("pdf-overhead", ["set", "invalid"])
declare("pdf-size-mode", ["aspect", "max-rows", "max-columns"])
declare("pdf-aspect", ["set"])
declare("pdf-max-rows", ["set", "invalid"])
declare("pdf-max-cols", ["set", "invalid"])
declare("pdf-module", ["PDFMODULEWIDTH", "PDFMODULEHEIGHT", "BARWIDTH"])
declare("pdf-codewords", ["ON", "OFF"])
declare("pdf-truncated", ["ON", "OFF"])
declare("pdf-set", ["DISPLAYSET", "ASCII", "ANSI"])
declare("aztec-ecc", ["default", "percent", "compact-layers", "full-layers", "invalid"])
declare("aztec-menu", ["ON", "OFF"])
declare("aztec-module", ["AZTECMODULESIZE", "BARWIDTH"])
declare("dm-format", ["1", "2", "3", "4", "5", "6", "invalid"])
declare("dm-ecc", ["0", "50", "80", "100", "140", "200", "invalid"])
declare("dm-standard", ["ON", "OFF"])
declare("dm-tilde", ["~~", "~@", "~d", "~1", "~3", "~5", "~6", "~r", "bad"])
declare("dm-module", ["DMMODULESIZE", "BARWIDTH"])
declare("config", ["none", "open", "damaged", "bad-signature", "message-in-config"])
declare("save", ["wmf", "svg", "png", "bmp", "other-ext-meta", "other-ext-bmp", "SAVECONFIG(name)",
                 "SAVECONFIG", "SAVEBARCODE"])
declare("second-build", ["yes"])
declare("runner", ["--exec", "--script", "--no"])
declare("misc", ["[NEW]", "[FIXDRIVER=ON]", "[BEEP]", "[CLIPFORMAT]", "[PRINT]", "[COPYCOMMENT]",
                 "unknown-command", "margins", "[APPNORMAL]"])


class Case:
    """One request and what it needs: input files and how to run it."""

    def __init__(self, index, seed):
        self.index = index
        self.seed = seed
        self.parts = []
        self.files = {}  # name -> bytes, written beside the run before it starts
        self.mode = "exec"
        self.answer_no = False
        self.symbology = ""
        self.tags = []

    def add(self, *commands):
        self.parts.extend(commands)

    def tag(self, category, label):
        assert category in UNIVERSE and label in UNIVERSE[category], (category, label)
        self.tags.append("%s=%s" % (category, label))

    @property
    def request(self):
        return "".join(self.parts)

    def argv(self):
        """Arguments after the program name, as bytes (requests are Latin-1)."""
        args = [b"--no"] if self.answer_no else []
        if self.mode == "script":
            args += [b"--script", b"request.txt"]
        else:
            args += [b"--exec", self.request.encode("latin-1")]
        return args

    def input_files(self):
        files = dict(self.files)
        if self.mode == "script":
            files["request.txt"] = self.request.encode("latin-1") + b"\n"
        return files

    def to_json(self):
        return {
            "seed": self.seed,
            "index": self.index,
            "symbology": self.symbology,
            "request": self.request,
            "mode": self.mode,
            "no": self.answer_no,
            "files": {k: v.decode("latin-1") for k, v in self.files.items()},
            "tags": self.tags,
        }


# ---------------------------------------------------------------- text helpers

DIGITS = "0123456789"
UPPER = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
LOWER = UPPER.lower()
CODE39_SET = DIGITS + UPPER + " -.$/+%"
PUNCT = " !\"#$%&'()*+,-./:;<=>?@[\\^_`{|}~"  # no "]": it ends a command


def rand_text(rng, alphabet, lo, hi):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(lo, hi)))


def code_notation(data):
    """Bytes (as a Latin-1 str) to the [MESSAGE= notation: quoted runs and codes."""
    out = []
    run = ""
    for ch in data:
        if 32 <= ord(ch) <= 126 and ch not in "']":
            run += ch
            continue
        if run:
            out.append("'%s'" % run)
            run = ""
        out.append(str(ord(ch)))
    if run:
        out.append("'%s'" % run)
    return " ".join(out)


def plain_ok(data):
    """Whether data can travel in [MSGTEXT= as it is."""
    return all(32 <= ord(c) <= 255 and c != "]" and c != "\x7f" for c in data)


def fmt_number(rng, value, decimals):
    text = "%.*f" % (decimals, value)
    if decimals and rng.random() < 0.2:
        text = text.rstrip("0").rstrip(".") or "0"
    return text


# ---------------------------------------------------------------- messages


def ascii_mixed(rng, lo, hi, controls=0.08, high=0.0):
    out = []
    for _ in range(rng.randint(lo, hi)):
        r = rng.random()
        if r < controls:
            out.append(chr(rng.randint(1, 31)))
        elif r < controls + high:
            out.append(chr(rng.randint(128, 255)))
        elif r < 0.45:
            out.append(rng.choice(DIGITS))
        elif r < 0.7:
            out.append(rng.choice(UPPER))
        elif r < 0.88:
            out.append(rng.choice(LOWER))
        else:
            out.append(rng.choice(PUNCT + "]"))
    return "".join(out)


BPO_FORMATS = [
    ("NNNANANAANA", (8, 9, 11), 10), ("NNNAANNAANA", (8, 9, 11), 10),
    ("NNNAANNNAANA", (9, 10, 12), 11), ("NNNAANANAANA", (9, 10, 12), 11),
    ("NNNANNAANA", (7, 8, 10), 9),
    ("NNNANANAA", (8, 9), 0), ("NNNAANNAA", (8, 9), 0),
    ("NNNAANNNAA", (9, 10), 0), ("NNNAANANAA", (9, 10), 0),
    ("NNNANNAA", (7, 8), 0),
    ("ANANAANA", (5, 6, 8), 7), ("AANNAANA", (5, 6, 8), 7),
    ("AANNNAANA", (6, 7, 9), 8), ("AANANAANA", (6, 7, 9), 8),
    ("ANNAANA", (4, 5, 7), 6),
    ("ANANAA", (5, 6), 0), ("AANNAA", (5, 6), 0),
    ("AANNNAA", (6, 7), 0), ("AANANAA", (6, 7), 0),
    ("ANNAA", (4, 5), 0),
]


def bpo_message(rng):
    classes, letters, digit = rng.choice(BPO_FORMATS)
    out = []
    for pos, c in enumerate(classes, start=1):
        if c == "N":
            out.append(rng.choice(DIGITS[1:] if pos == digit else DIGITS))
        else:
            pool = UPPER if pos not in letters else "".join(ch for ch in UPPER if ch not in "CIKMOV")
            out.append(rng.choice(pool))
    text = "".join(out)
    if rng.random() < 0.3:
        text = text.lower()
    if rng.random() < 0.4 and len(text) > 3:
        cut = len(text) - 3
        text = text[:cut] + " " + text[cut:]
    return text


def isbn(rng):
    body = rand_text(rng, DIGITS, 9, 9)
    check = rng.choice(DIGITS + "X")
    if rng.random() < 0.5:
        return "%s-%s-%s-%s" % (body[0], body[1:4], body[4:9], check)
    return body + check


def valid_message(rng, sym, case):
    """A message the symbology accepts with the options this generator sets."""
    if sym == "code39":
        return rand_text(rng, CODE39_SET + ("*" if rng.random() < 0.05 else ""), 1, 18)
    if sym == "code39-full-ascii":
        return ascii_mixed(rng, 1, 14, controls=0.06)
    if sym == "upc-a":
        return rand_text(rng, DIGITS, 11, 11)
    if sym == "upc-e":
        return rand_text(rng, DIGITS, 6, 6)
    if sym == "ean-8":
        return rand_text(rng, DIGITS, 7, 7)
    if sym == "ean-13":
        return rand_text(rng, DIGITS, 12, 12)
    if sym == "booklan":
        return isbn(rng)
    if sym == "interleaved-2of5":
        return rand_text(rng, DIGITS, 1, 20)
    if sym == "discrete-2of5":
        return rand_text(rng, DIGITS, 1, 14)
    if sym == "codabar":
        return rng.choice("ABCD") + rand_text(rng, DIGITS + "-$:/.+", 1, 14) + rng.choice("ABCD")
    if sym == "code93":
        return ascii_mixed(rng, 1, 18, controls=0.05)
    if sym == "code128":
        r = rng.random()
        if r < 0.3:
            return rand_text(rng, DIGITS, 2, 24)
        text = ascii_mixed(rng, 1, 22, controls=0.08)
        if r > 0.85:  # FNC1..FNC4
            pos = rng.randint(0, len(text))
            text = text[:pos] + chr(rng.randint(128, 131)) + text[pos:]
        return text
    if sym == "ean-ucc128":
        pieces = []
        for _ in range(rng.randint(1, 3)):
            ai = rng.choice(["01", "10", "11", "17", "21", "30", "37", "400", "8005"])
            if ai == "01":
                pieces.append(ai + rand_text(rng, DIGITS, 14, 14))
            elif ai in ("11", "17"):
                pieces.append(ai + rand_text(rng, DIGITS, 6, 6))
            elif ai == "10" or ai == "21" or ai == "400":
                pieces.append(ai + rand_text(rng, DIGITS + UPPER, 1, 10) + (chr(128) if rng.random() < 0.5 else ""))
            else:
                pieces.append(ai + rand_text(rng, DIGITS, 1, 8))
        return "".join(pieces)
    if sym == "msi":
        return rand_text(rng, DIGITS, 1, 14)
    if sym == "postnet":
        n = rng.choice([5, 9, 11])
        digits = rand_text(rng, DIGITS, n, n)
        if n > 5 and rng.random() < 0.5:
            return digits[:5] + "-" + digits[5:]
        return digits
    if sym == "bpo-4state":
        return bpo_message(rng)
    if sym == "pdf417":
        mode = case.pdf_mode
        if mode == "NUM":
            return rand_text(rng, DIGITS, 1, 120)
        if mode == "EXC":
            return rand_text(rng, DIGITS + UPPER + LOWER + " .,:-/", 1, 100)
        high = 0.1 if mode in ("BIN", "AUTOEBN", "AUTOEB") else 0.0
        return ascii_mixed(rng, 1, 110, controls=0.03, high=high)
    if sym == "aztec":
        code = case.aztec_code
        if 101 <= code <= 104:
            cap = [4, 14, 28, 44][code - 101]  # bytes a compact symbol of that many layers surely holds
        elif 201 <= code <= 204:
            cap = [6, 16, 28, 44][code - 201]
        elif 61 <= code <= 99:
            cap = 30
        else:
            cap = 100
        if rng.random() < 0.2:
            return rand_text(rng, DIGITS, 1, 2 * cap)
        return ascii_mixed(rng, 1, cap, controls=0.04, high=0.04)
    if sym == "datamatrix":
        return datamatrix_message(rng, case)
    raise AssertionError(sym)


LEGACY_ALPHABETS = {
    1: " " + DIGITS,
    2: " " + UPPER,
    3: " " + UPPER + DIGITS,
    4: " " + UPPER + DIGITS + ".,-/",
}


def datamatrix_message(rng, case):
    if case.dm_ecc != 200:
        fmt = case.dm_format
        if fmt in LEGACY_ALPHABETS:
            return rand_text(rng, LEGACY_ALPHABETS[fmt], 1, 60)
        if fmt == 5:
            return ascii_mixed(rng, 1, 40, controls=0.03)
        return ascii_mixed(rng, 1, 40, controls=0.03, high=0.1)
    body = ascii_mixed(rng, 1, 80, controls=0.03, high=0.04)
    if case.dm_tilde_interpreted and rng.random() < 0.8:
        # Tilde sequences, each valid where it stands: the opening ones first,
        # the others between characters (a literal tilde written as "~~").
        lead = rng.choice(["", "", "~r", "~1", "~5", "~6", "~3"])
        if lead:
            case.tag("dm-tilde", lead)
        tokens = ["~~" if ch == "~" else ch for ch in body[:40 if lead == "~r" else None]]
        for _ in range(rng.randint(0, 3)):
            kind = rng.choice(["~~", "~@", "~d"])
            case.tag("dm-tilde", kind)
            tokens.insert(rng.randint(0, len(tokens)), "~d%03d" % rng.randint(0, 255) if kind == "~d" else kind)
        return lead + "".join(tokens)
    if case.dm_tilde_interpreted:
        return body.replace("~", "~~")
    if rng.random() < 0.1:
        body += "~"  # a literal tilde with the standard interpretation on
    return body


def invalid_message(rng, sym, case):
    """A message the symbology refuses (or, for some, pads or filters)."""
    if sym == "code39":
        return rand_text(rng, CODE39_SET, 0, 6) + rng.choice(LOWER + "#&@!") + rand_text(rng, CODE39_SET, 0, 6)
    if sym in ("code39-full-ascii", "code93"):
        return rand_text(rng, UPPER, 1, 5) + chr(rng.randint(128, 255)) + rand_text(rng, DIGITS, 0, 4)
    if sym == "code128" or sym == "ean-ucc128":
        return rand_text(rng, DIGITS, 1, 5) + chr(rng.randint(132, 255)) + rand_text(rng, UPPER, 0, 4)
    if sym in UPC_EAN - {"booklan"}:
        n = {"upc-a": 11, "upc-e": 6, "ean-8": 7, "ean-13": 12}[sym]
        if rng.random() < 0.6:
            m = rng.choice([k for k in range(1, n + 4) if k != n])
            return rand_text(rng, DIGITS, m, m)
        text = rand_text(rng, DIGITS, n, n)
        pos = rng.randrange(n)
        return text[:pos] + rng.choice(UPPER + " -") + text[pos + 1:]
    if sym == "booklan":
        return rng.choice([rand_text(rng, DIGITS, 5, 9), "0-306-4A615-2", rand_text(rng, DIGITS, 11, 13)])
    if sym in ("interleaved-2of5", "discrete-2of5", "msi"):
        text = rand_text(rng, DIGITS, 2, 10)
        pos = rng.randrange(len(text))
        return text[:pos] + rng.choice(UPPER + " .") + text[pos:]
    if sym == "codabar":
        return rng.choice([rand_text(rng, DIGITS, 2, 8),
                           "A" + rand_text(rng, DIGITS, 1, 6) + "Z",
                           "A" + rand_text(rng, DIGITS, 1, 3) + "B" + rand_text(rng, DIGITS, 1, 3) + "C"])
    if sym == "postnet":
        n = rng.choice([1, 3, 4, 6, 7, 8, 10, 13])
        return rand_text(rng, DIGITS, n, n)
    if sym == "bpo-4state":
        return rng.choice([rand_text(rng, DIGITS, 3, 4), rand_text(rng, UPPER + DIGITS, 13, 15),
                           "0" + rand_text(rng, UPPER, 4, 6), "CI1 1AA"])
    if sym == "pdf417":
        if case.pdf_mode == "NUM":
            return rand_text(rng, DIGITS, 1, 10) + rand_text(rng, UPPER, 1, 3)
        if rng.random() < 0.5:
            return "X" * rng.randint(3073, 3200)  # longer than the encoder takes
        return rand_text(rng, LOWER + DIGITS, 1200, 1500)  # more than a symbol holds at a high level
    if sym == "aztec":
        return rand_text(rng, LOWER, 5000, 5200)  # more than the largest symbol holds
    if sym == "datamatrix":
        if case.dm_ecc != 200:
            if case.dm_format == 6:
                return rand_text(rng, LOWER, 520, 600)  # past the 511-character count
            if case.dm_format == 5:
                return rand_text(rng, LOWER, 1, 10) + chr(rng.randint(128, 255))
            return rand_text(rng, LOWER, 1, 10)
        if case.dm_tilde_interpreted:
            case.tag("dm-tilde", "bad")
            return rng.choice(["abc~", "~q12", "~d999", "AB~1~3", "x~r"])
        return "A" * rng.randint(2400, 2600)  # more capitals than the largest symbol holds
    raise AssertionError(sym)


# ---------------------------------------------------------------- configuration files

# A fresh configuration as written by the program (fields 1..62; the raw
# block; then 66..73), values as their text lines.
DEFAULT_FIELDS = [
    '"STRIPIX v3.0 Configuration"', '""', '""', "0", "0", "1", "0", "0", "1000", "-1", "2", "1000", "0",
    '"Arial"', "10", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "5", '"100"', '"13.00"',
    '"1.00"', '""', "9", "0", "0", "11", "0", "300", "300", "1", "-1", "0", "0", "16777215", "90", "30",
    "0", "2", "0", "0", "0", '" 25.4"', '" 76.2"', '" 100"', '" 33.02"', '" 2.54"', '" .5"', '" 0"', '" 1"',
    '" 0"',
]


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def number_string(value):
    """The configuration's number text for simple values (as the program writes them)."""
    if value == 0:
        return " 0"
    text = ("%.15G" % value)
    if text.startswith("0."):
        text = text[1:]
    elif text.startswith("-0."):
        text = "-" + text[2:]
    return text if text.startswith("-") else " " + text


PDF_MODES = ["AUTOEBN", "AUTOEB", "EXC", "BIN", "NUM"]
DM_ECC_CODES = {0: 0, 3: 50, 6: 80, 8: 100, 12: 140, 26: 200}


def make_config(rng, case, sym_label, sym_id):
    """A configuration file to open first; the 2-D state it sets is noted in case."""
    f = {i + 1: v for i, v in enumerate(DEFAULT_FIELDS)}
    f[6] = str(rng.choice([1, sym_id, sym_id, rng.randint(1, 19)]))
    f[11] = str(rng.randint(0, 3))
    f[14] = quoted(rng.choice(["Arial", "Courier New", "Times New Roman"]))
    f[15] = str(rng.choice([6, 8, 10, 12, 14]))
    f[16] = rng.choice(["0", "-1"])
    f[21] = rng.choice(["0", "-1"])
    f[23] = str(rng.randint(0, 2))
    f[32] = str(rng.randint(0, 9))
    size_mode = rng.randint(0, 2)
    if sym_id == 14:
        case.tag("pdf-size-mode", ["aspect", "max-rows", "max-columns"][size_mode])
    f[33] = str(size_mode)
    compaction = rng.choice([0, 0, 1, 2, 3])
    f[34] = str(compaction)
    case.pdf_mode = PDF_MODES[compaction]
    f[35] = str(rng.randint(0, 40))
    f[44] = str(rng.randint(3, 90))
    f[45] = str(rng.randint(1, 30))
    f[56] = quoted(number_string(rng.choice([0.25, 0.5, 1, 2, 3.5])))
    ecc_code = rng.choice([0, 3, 6, 8, 12, 26, 26, 26])
    dm_format = rng.randint(1, 6)
    dm_tilde = rng.randint(0, 1)
    case.dm_ecc, case.dm_format, case.dm_tilde_interpreted = DM_ECC_CODES[ecc_code], dm_format, dm_tilde == 0
    aztec_code = rng.choice([0, 0, 23, 102, 205])
    case.aztec_code = aztec_code
    message = ""
    if rng.random() < 0.25:
        message = valid_message(rng, sym_label, case)
        case.tag("config", "message-in-config")
    lines = [f[i] for i in range(1, 60)]
    lines += ["0", "0", str(len(message.encode("latin-1")))]
    body = ("\r\n".join(lines) + "\r\n").encode("latin-1") + message.encode("latin-1")
    comment = ""
    if rng.random() < 0.6:
        comment = rng.choice(["Lot 17", 'say "hi"', "Batch 2024/11", "Caf\xe9 cr\xe8me", "x"])
    align = rng.randint(0, 2)
    if comment and sym_id < 18:
        case.tag("comment-align", ["left", "center", "right"][align])
    tail = [quoted(comment), quoted(number_string(align)), quoted(number_string(aztec_code)),
            quoted(number_string(rng.choice([25.4, 38.1, 50.8]))), '" 0"', quoted(number_string(ecc_code)),
            quoted(number_string(dm_format)), quoted(number_string(dm_tilde))]
    text = body + ("\r\n".join(tail) + "\r\n").encode("latin-1")
    r = rng.random()
    if r < 0.03:
        case.tag("config", "damaged")
        lines_out = text.split(b"\r\n")
        k = rng.randint(3, 40)
        lines_out[k] = b"x" + lines_out[k]
        text = b"\r\n".join(lines_out)
    elif r < 0.05:
        case.tag("config", "bad-signature")
        text = text.replace(b"STRIPIX v3.0", b"STRIPIX v2.0", 1)
    else:
        case.tag("config", "open")
    return text, bool(message), comment


# ---------------------------------------------------------------- options


def on_off(rng, case, category, keyword, p_set=0.5, applies=True):
    if rng.random() >= p_set:
        if "default" in UNIVERSE[category]:
            case.tag(category, "default")
        return
    value = rng.choice(["ON", "OFF"])
    case.add("[%s=%s]" % (keyword, value))
    if applies:
        case.tag(category, value)


DPI_CHOICES = [72, 96, 150, 200, 203, 300, 300, 300, 360, 400, 600]


def choose_dpi(rng, case, sym):
    dpi_x = dpi_y = 300
    if rng.random() < 0.45:
        cap = 400 if sym in TWO_D else 600
        dpi_x = rng.choice([d for d in DPI_CHOICES if d <= cap])
        dpi_y = dpi_x
        if rng.random() < 0.2:
            dpi_y = rng.choice([d for d in DPI_CHOICES if d <= cap])
        case.add("[HORIZONTALDPI=%d]" % dpi_x, "[VERTICALDPI=%d]" % dpi_y)
        case.tag("dpi", "unequal" if dpi_x != dpi_y else str(dpi_x))
        if rng.random() < 0.03:
            case.add(rng.choice(["[HORIZONTALDPI=0]", "[VERTICALDPI=-3]", "[HORIZONTALDPI=100000]"]))
            case.tag("dpi", "invalid")
    return dpi_x, dpi_y


def width_text(rng, units, value_cm1000, dpi):
    """A width in 0.001 cm as the text of a width field in the given units."""
    if units == "[INCHES]" or units == "default":
        return fmt_number(rng, value_cm1000 / 2.54, rng.choice([0, 1, 2]))
    if units == "[METRIC]":
        return fmt_number(rng, value_cm1000, rng.choice([0, 1]))
    return str(max(1, round(value_cm1000 / 2540 * dpi)))


def height_text(rng, units, cm, dpi):
    if units == "[INCHES]" or units == "default":
        return fmt_number(rng, cm / 2.54, 2)
    if units == "[METRIC]":
        return fmt_number(rng, cm, 2)
    return str(max(1, round(cm / 2.54 * dpi)))


def choose_colours(rng, case):
    names = ["MAROON", "GREEN", "OLIVE", "NAVY", "PURPLE", "TEAL", "GRAY", "SILVER", "RED", "LIME", "YELLOW",
             "BLUE", "FUSCHIA", "AQUA", "WHITE", "black"]
    if rng.random() < 0.25:
        for which in ("FORECOLOR", "BACKCOLOR", "FONTCOLOR"):
            if rng.random() < 0.5:
                continue
            if rng.random() < 0.5:
                name = rng.choice(names)
                if rng.random() < 0.05:
                    name = "MAUVE"
                    case.tag("colour", "unknown-name")
                case.add("[%s=%s]" % (which, name))
                case.tag("colour", which)
            else:
                rgb = [rng.choice([0, 0, 64, 128, 200, 255]) for _ in range(3)]
                text = " ".join(str(v) for v in rgb) if rng.random() < 0.8 else "'AB'"
                case.add("[%sRGB=%s]" % (which, text))
                case.tag("colour", which + "RGB")
    if rng.random() < 0.06:
        case.add("[TRANSPARENT]")
        case.tag("transparent", "yes")


def choose_font(rng, case):
    if rng.random() < 0.35:
        name = rng.choice(UNIVERSE["font-name"])
        case.add("[FONTNAME=%s]" % name)
        case.tag("font-name", name)
    if rng.random() < 0.35:
        r = rng.random()
        if r < 0.04:
            size, label = 0, "zero"
        elif r < 0.08:
            size, label = rng.choice([48, 72]), "huge"
        else:
            size = rng.randint(4, 24)
            label = "small" if size < 8 else "medium" if size <= 14 else "large"
        case.add("[FONTSIZE=%d]" % size)
        case.tag("font-size", label)
    if rng.random() < 0.3:
        style = rng.choice(UNIVERSE["font-style"])
        case.add(style)
        case.tag("font-style", style)
    for keyword, category in (("UNDERLINE", "underline"), ("STRIKEOUT", "strikeout"),
                              ("FONTSCALING", "font-scaling")):
        if rng.random() < 0.12:
            value = rng.choice(["ON", "OFF"])
            case.add("[%s=%s]" % (keyword, value))
            case.tag(category, value)


def choose_comment(rng, case):
    r = rng.random()
    if r < 0.45:
        case.tag("comment", "none")
        return
    if r < 0.52:
        case.add("[COMMENT=]")
        case.tag("comment", "empty")
    elif r < 0.62:
        case.add("[COMMENT=%s]" % rng.choice(["Caf\xe9 \xa3 5", "\xc4rger \xdcber \xdf", "\xa9 2024 \xb1 \xbd",
                                               "na\xefve \xe9t\xe9"]))
        case.tag("comment", "latin1")
    elif r < 0.66:
        case.add("[COMMENT=%s]" % rand_text(rng, UPPER + LOWER + " ", 60, 120))
        case.tag("comment", "long")
    else:
        case.add("[COMMENT=%s]" % rand_text(rng, UPPER + LOWER + DIGITS + " .,-/#&<>\"'", 1, 30))
        case.tag("comment", "text")
    on_off(rng, case, "comment-above", "COMMENTABOVE", 0.5)


def choose_bar_reduction(rng, case):
    if rng.random() >= 0.2:
        return
    r = rng.random()
    if r < 0.1:
        value, label = 0, "zero"
    elif r < 0.5:
        value, label = 5 * rng.randint(1, 15), "reduce"
    elif r < 0.85:
        value, label = -5 * rng.randint(1, 15), "gain"
    elif r < 0.96:
        value, label = rng.choice([3, 12, -7, 23.4, -41]), "not-multiple-of-5"
    else:
        value, label = rng.choice([80, -90, 200]), "out-of-range"
    case.add("[BARREDUCTION=%s]" % value)
    case.tag("bar-reduction", label)


def linear_options(rng, case, sym, units, dpi_across, dpi_along):
    if sym not in POSTAL:
        if rng.random() < 0.55:
            x = rng.uniform(26.5, 60) if sym in UPC_EAN else rng.uniform(19.5, 55)
            if rng.random() < 0.04:
                x = rng.uniform(8, 18)
                case.tag("bar-width", "tiny")
            case.add("[BARWIDTH=%s]" % width_text(rng, units, x, dpi_across))
            case.tag("bar-width", "set")
        if rng.random() < 0.5:
            case.add("[BARHEIGHT=%s]" % height_text(rng, units, rng.uniform(0.4, 3.0), dpi_along))
            case.tag("bar-height", "set")
        if rng.random() < 0.3:
            if rng.random() < 0.03:
                case.add("[RATIO=3.5]")
                case.tag("ratio", "invalid")
            else:
                ratio = "%.1f" % (2.0 + 0.1 * rng.randint(0, 10))
                case.add("[RATIO=%s]" % (ratio if rng.random() < 0.8 else ratio.rstrip("0")))
                case.tag("ratio", ratio)
        choose_bar_reduction(rng, case)
    if sym in UPC_EAN and rng.random() < 0.3:
        case.add("[MAGNIFY=%d]" % rng.randint(80, 200))
        case.tag("magnify", "valid")
    elif sym not in UPC_EAN and rng.random() < 0.02:
        case.add("[MAGNIFY=120]")
        case.tag("magnify", "not-upc-ean")
    if sym in LINEAR:
        on_off(rng, case, "text", "TEXT", 0.4)
        on_off(rng, case, "text-above", "TEXTABOVE", 0.3)
        if rng.random() < 0.3:
            value = rng.choice(["ON", "OFF"])
            case.add("[BEARERBARS=%s]" % value)
            case.tag("bearer-bars", value)
    if rng.random() < 0.35:
        keyword = rng.choice(["CODE39CHECK", "I2OF5CHECK"])
        value = rng.choice(["ON", "OFF"])
        case.add("[%s=%s]" % (keyword, value))
        case.tag("check-digit", "[%s=%s]" % (keyword, value))


def pdf417_options(rng, case, units, dpi_across, dpi_along):
    if rng.random() < 0.6:
        if rng.random() < 0.03:
            case.add("[PDFSECURITY=9]")
            case.tag("pdf-security", "invalid")
        elif rng.random() < 0.2:
            case.add("[PDFSECURITY=AUTO]")
            case.tag("pdf-security", "AUTO")
        else:
            level = rng.choice([0, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8])
            case.add("[PDFSECURITY=%d]" % level)
            case.tag("pdf-security", str(level))
    if rng.random() < 0.3:
        if rng.random() < 0.05:
            case.add("[PDFOVERHEAD=100]")
            case.tag("pdf-overhead", "invalid")
        else:
            case.add("[PDFOVERHEAD=%d]" % rng.randint(0, 60))
            case.tag("pdf-overhead", "set")
    if rng.random() < 0.3:
        case.add("[PDFASPECT=%s]" % rng.choice(["0.25", "0.5", "1", "2", "3.5", ".75"]))
        case.tag("pdf-aspect", "set")
    if rng.random() < 0.3:
        if rng.random() < 0.05:
            case.add("[PDFMAXROWS=2]")
            case.tag("pdf-max-rows", "invalid")
        else:
            case.add("[PDFMAXROWS=%d]" % rng.randint(3, 90))
            case.tag("pdf-max-rows", "set")
    if rng.random() < 0.3:
        if rng.random() < 0.05:
            case.add("[PDFMAXCOLS=31]")
            case.tag("pdf-max-cols", "invalid")
        else:
            case.add("[PDFMAXCOLS=%d]" % rng.randint(1, 30))
            case.tag("pdf-max-cols", "set")
    if rng.random() < 0.4:
        kind = rng.choice(["PDFMODULEWIDTH", "BARWIDTH"])
        case.add("[%s=%s]" % (kind, width_text(rng, units, rng.uniform(17, 45), dpi_across)))
        case.tag("pdf-module", kind)
    if rng.random() < 0.3:
        case.add("[PDFMODULEHEIGHT=%s]" % width_text(rng, units, rng.uniform(30, 110), dpi_along))
        case.tag("pdf-module", "PDFMODULEHEIGHT")
    if rng.random() < 0.03:
        case.add("[BARHEIGHT=1]")
        case.tag("bar-height", "refused-pdf417")
    on_off(rng, case, "pdf-codewords", "PDFCODEWORDS", 0.2)
    on_off(rng, case, "pdf-truncated", "TRUNCATEDPDF", 0.25)
    if rng.random() < 0.25:
        value = rng.choice(["DISPLAYSET", "ASCII", "ANSI"])
        case.add("[PDFSET=%s]" % value)
        case.tag("pdf-set", value)


def aztec_options(rng, case, units, dpi_across, keep_state):
    if rng.random() < 0.5 and not keep_state:
        r = rng.random()
        if r < 0.15:
            value, label = 0, "default"
        elif r < 0.5:
            value, label = rng.randint(1, 60), "percent"
        elif r < 0.7:
            value, label = rng.randint(101, 104), "compact-layers"
        elif r < 0.97:
            value, label = 200 + rng.choice([rng.randint(1, 12), rng.randint(1, 32)]), "full-layers"
        else:
            value, label = rng.choice([100, 105, 233, -1]), "invalid"
        case.add("[AZTECECP=%d]" % value)
        case.tag("aztec-ecc", label)
        case.aztec_code = value
    on_off(rng, case, "aztec-menu", "AZTECMENU", 0.1)
    if rng.random() < 0.45:
        kind = rng.choice(["AZTECMODULESIZE", "BARWIDTH"])
        case.add("[%s=%s]" % (kind, width_text(rng, units, rng.uniform(20, 55), dpi_across)))
        case.tag("aztec-module", kind)


def datamatrix_options(rng, case, units, dpi_across, keep_state):
    if keep_state:
        pass
    elif rng.random() < 0.35:
        if rng.random() < 0.04:
            case.add("[DMECC=%d]" % rng.choice([10, 300]))
            case.tag("dm-ecc", "invalid")
        else:
            case.dm_ecc = rng.choice([0, 50, 80, 100, 140, 200, 200])
            case.add("[DMECC=%d]" % case.dm_ecc)
            case.tag("dm-ecc", str(case.dm_ecc))
    if keep_state:
        pass
    elif rng.random() < 0.35 or case.dm_ecc != 200:
        if rng.random() < 0.04:
            case.add("[DMFORMAT=%d]" % rng.choice([0, 7]))
            case.tag("dm-format", "invalid")
        else:
            case.dm_format = rng.randint(1, 6)
            case.add("[DMFORMAT=%d]" % case.dm_format)
            case.tag("dm-format", str(case.dm_format))
    if rng.random() < 0.6 and not keep_state:
        value = rng.choice(["ON", "OFF", "OFF", "OFF"])
        case.add("[DMSTANDARD=%s]" % value)
        case.tag("dm-standard", value)
        case.dm_tilde_interpreted = value == "OFF"
    if rng.random() < 0.45:
        kind = rng.choice(["DMMODULESIZE", "BARWIDTH"])
        case.add("[%s=%s]" % (kind, width_text(rng, units, rng.uniform(20, 55), dpi_across)))
        case.tag("dm-module", kind)


def choose_message(rng, case, sym):
    r = rng.random()
    if r < 0.03:
        case.tag("message", "empty")
        return ""
    if r < 0.13:
        case.tag("message", "invalid")
        return invalid_message(rng, sym, case)
    case.tag("message", "valid")
    return valid_message(rng, sym, case)


def message_commands(rng, case, message):
    """Commands that set the message; the second value is True when they also build."""
    if not message:
        return [rng.choice(["[MESSAGE='']", "[MSGTEXT=]"])], False
    r = rng.random()
    if plain_ok(message) and r < 0.55:
        case.tag("message-command", "MSGTEXT")
        return ["[MSGTEXT=%s]" % message], False
    if plain_ok(message) and r < 0.65:
        case.tag("message-command", "BARCODE")
        return ["[BARCODE=%s]" % message], True
    if plain_ok(message) and r < 0.7:
        case.tag("message-command", "PASTE")
        return ["[MSGTEXT=%s]" % message, "[COPYMESSAGE]", "[MSGTEXT=0]", "[PASTE]"], False
    case.tag("message-command", "MESSAGE")
    return ["[MESSAGE=%s]" % code_notation(message)], False


def supplement(rng, case, sym):
    if sym not in UPC_EAN or rng.random() >= 0.4:
        if sym in UPC_EAN:
            case.tag("supplement", "none")
        return
    if sym == "booklan":
        r = rng.random()
        if r < 0.6:
            value, label = rand_text(rng, DIGITS, 3, 4), "price"
        elif r < 0.75:
            value, label = "90000", "price-90000"
        elif r < 0.92:
            value, label = rand_text(rng, DIGITS, 1, 2), "price-short"
        else:
            value, label = rand_text(rng, DIGITS, 5, 6), "invalid"
    else:
        r = rng.random()
        if r < 0.45:
            value, label = rand_text(rng, DIGITS, 2, 2), "2"
        elif r < 0.92:
            value, label = rand_text(rng, DIGITS, 5, 5), "5"
        else:
            value, label = rand_text(rng, DIGITS, 3, 4), "invalid"
    if rng.random() < 0.2:
        value = code_notation(value)  # quoted digits are code notation too
    case.add("[SUPPLEMENT=%s]" % value)
    case.tag("supplement", label)


def misc_commands(rng, case):
    if rng.random() < 0.04:
        case.add(rng.choice(["[FIXDRIVER=ON]", "[FIXDRIVER=OFF]"]))
        case.tag("misc", "[FIXDRIVER=ON]")
    if rng.random() < 0.03:
        case.add("[BEEP]")
        case.tag("misc", "[BEEP]")
    if rng.random() < 0.03:
        case.add(rng.choice(["[CLIPFORMAT=WMF]", "[CLIPFORMAT=BMP]", "[CLIPFORMAT=DIB]", "[CLIPFORMAT=ALL]"]))
        case.tag("misc", "[CLIPFORMAT]")
    if rng.random() < 0.02:
        case.add("[NOSUCHCOMMAND]")
        case.tag("misc", "unknown-command")
    if rng.random() < 0.02:
        case.add("[LEFTPRINTMARGIN=0.5][TOPPRINTMARGIN=1]")
        case.tag("misc", "margins")
    if rng.random() < 0.02:
        case.add(rng.choice(["[APPNORMAL]", "[APPMINIMIZE]"]))
        case.tag("misc", "[APPNORMAL]")


def saves(rng, case, prefix, extra=True):
    case.add("[SAVEBARCODE(%s.wmf)]" % prefix)
    case.tag("save", "wmf")
    rest = ["svg", "png"]
    if rng.random() < 0.3:
        rest.append("bmp")
    rng.shuffle(rest)
    for ext in rest:
        name = "%s.%s" % (prefix, ext.upper() if rng.random() < 0.05 else ext)
        case.add("[SAVEBARCODE(%s)]" % name)
        case.tag("save", ext)
    if extra and rng.random() < 0.04:
        if rng.random() < 0.5:
            case.add("[SAVEMODEBMP]", "[SAVEBARCODE(%s.pic)]" % prefix)
            case.tag("save", "other-ext-bmp")
        else:
            case.add("[SAVEMODEMETA]", "[SAVEBARCODE(%s.out)]" % prefix)
            case.tag("save", "other-ext-meta")
    if extra and rng.random() < 0.03:
        case.add("[SAVEBARCODE]")  # the last picture file name again
        case.tag("save", "SAVEBARCODE")


# ---------------------------------------------------------------- one case


def generate(seed, index):
    rng = random.Random("%s:%d" % (seed, index))
    case = Case(index, seed)
    sym_label, keywords, sym_id = rng.choice(SYMBOLOGIES)
    case.symbology = sym_label
    case.tag("symbology", sym_label)
    case.pdf_mode = "AUTOEBN"
    case.dm_ecc = 200
    case.dm_format = 6
    case.dm_tilde_interpreted = False
    case.aztec_code = 0

    # Runner.
    if rng.random() < 0.3:
        case.mode = "script"
        case.tag("runner", "--script")
    else:
        case.tag("runner", "--exec")
    if rng.random() < 0.04:
        case.answer_no = True
        case.tag("runner", "--no")

    # Start from a configuration file now and then.
    message_from_config = False
    config_comment = ""
    if rng.random() < 0.3 or (sym_label == "pdf417" and rng.random() < 0.5):
        data, message_from_config, config_comment = make_config(rng, case, sym_label, sym_id)
        case.files["start.scf"] = data
        case.add("[OPENCONFIG(start.scf)]")
        if message_from_config:
            case.tag("message", "from-config")
    else:
        case.tag("config", "none")
    if rng.random() < 0.02:
        case.add("[NEW]")
        case.tag("misc", "[NEW]")
        message_from_config = False  # the defaults again: no message

    case.add(rng.choice(keywords))
    case.tag("keyword", case.parts[-1])

    dpi_x, dpi_y = choose_dpi(rng, case, sym_label)
    orientation = "default"
    if rng.random() < 0.6:
        orientation = rng.choice(["[HORIZONTAL]", "[VERTDOWN]", "[VERTUP]"])
        case.add(orientation)
    case.tag("orientation", orientation)
    turned = orientation in ("[VERTDOWN]", "[VERTUP]")
    dpi_across, dpi_along = (dpi_y, dpi_x) if turned else (dpi_x, dpi_y)

    units = "default"
    if rng.random() < 0.5:
        units = rng.choice(["[INCHES]", "[METRIC]", "[DOTS]"])
        case.add(units)
    case.tag("units", units)

    on_off(rng, case, "quiet-zones", "QUIETZONES", 0.6)
    on_off(rng, case, "message-warnings", "MESSAGEWARNINGS", 0.25 if rng.random() < 0.5 else 0.0)
    on_off(rng, case, "printer-warnings", "PRINTWARNINGS", 0.25)
    if rng.random() < 0.1:
        value = rng.choice(["[DISPLAYASCII]", "[DISPLAYANSI]"])
        case.add(value)
        case.tag("character-set", value)

    # With the message from the configuration, keep the options it was made for.
    keep_state = message_from_config
    if sym_label == "pdf417":
        if rng.random() < 0.5 and not keep_state:
            case.pdf_mode = rng.choice(["AUTOEBN", "AUTOEB", "EXC", "BIN", "NUM"])
            case.add("[PDFMODE=%s]" % case.pdf_mode)
            case.tag("pdf-mode", case.pdf_mode)
        pdf417_options(rng, case, units, dpi_across, dpi_along)
    elif sym_label == "aztec":
        aztec_options(rng, case, units, dpi_across, keep_state)
    elif sym_label == "datamatrix":
        datamatrix_options(rng, case, units, dpi_across, keep_state)
    else:
        linear_options(rng, case, sym_label, units, dpi_across, dpi_along)
    if sym_label in TWO_D and rng.random() < 0.15:
        # Options of another family: stored, not used for this symbol.
        other = rng.choice(["[PDFSECURITY=2]", "[AZTECECP=23]", "[DMECC=200]", "[QUIETZONES=ON]",
                            "[TEXT=OFF]", "[RATIO=2.5]"])
        case.add(other)

    if sym_label not in POSTAL:
        choose_comment(rng, case)
        choose_font(rng, case)
    choose_colours(rng, case)
    misc_commands(rng, case)
    supplement(rng, case, sym_label)

    built_by_command = False
    if not message_from_config or rng.random() < 0.2:
        message = choose_message(rng, case, sym_label)
        commands, built_by_command = message_commands(rng, case, message)
        case.add(*commands)
    if not built_by_command or rng.random() < 0.3:
        case.add(rng.choice(["[BUILD/COPY]", "[BUILD/COPY]", "[BUILDCOPY]"]))
    saves(rng, case, "a")

    # A second build in the same run: the picture is made again over the first.
    if rng.random() < 0.25:
        case.tag("second-build", "yes")
        changes = rng.sample([
            "[VERTUP]", "[VERTDOWN]", "[HORIZONTAL]", "[QUIETZONES=ON]", "[QUIETZONES=OFF]", "[TEXT=OFF]",
            "[TEXT=ON]", "[COMMENT=second]", "[COMMENTABOVE=OFF]", "[FORECOLOR=NAVY]", "[BACKCOLOR=SILVER]",
            "[FONTBOLD]", "[BARREDUCTION=10]", "[TEXTABOVE=ON]",
        ], rng.randint(1, 3))
        case.add(*changes)
        if rng.random() < 0.3:
            label, kws, _ = rng.choice(SYMBOLOGIES)
            case.add(kws[0])
            case.add(*message_commands(rng, case, valid_message(rng, label, case))[0])
        case.add("[BUILD/COPY]")
        saves(rng, case, "b", extra=False)

    if rng.random() < 0.08:
        case.add("[PRINT]")
        case.tag("misc", "[PRINT]")
    if rng.random() < 0.03:
        case.add("[COPYCOMMENT][PASTECOMMENT]")
        case.tag("misc", "[COPYCOMMENT]")
    r = rng.random()
    if r < 0.2:
        case.add("[SAVECONFIG(a.scf)]")
        case.tag("save", "SAVECONFIG(name)")
    elif r < 0.25 and case.files:
        case.add("[SAVECONFIG]")  # back into the configuration opened
        case.tag("save", "SAVECONFIG")
    return case


def generate_many(seed, count, first=0):
    for i in range(first, first + count):
        yield generate(seed, i)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", default="1")
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--json", action="store_true", help="whole cases, one JSON object a line")
    args = parser.parse_args(argv)
    out = sys.stdout
    for case in generate_many(args.seed, args.count, args.first):
        if args.json:
            out.write(json.dumps(case.to_json()) + "\n")
        else:
            out.buffer.write(case.request.encode("latin-1") + b"\n")
            out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
