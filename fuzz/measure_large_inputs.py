#!/usr/bin/env python3
"""Times requests whose one field is nearly 1 MB through the headless runner.

Each request runs in its own process (`stripix --script FILE`, one request per
line), so a slow or crashing field shows on its own line with the first
message the runner printed. A script line is at most 1 MiB (README), so each
field stays just below that and requests with several large fields take one
line per field. Usage: fuzz/measure_large_inputs.py [BINARY] (default
build/bin/stripix). Prints one line per request: seconds, exit status,
request label, first line of standard error.
"""
import os
import subprocess
import sys
import tempfile
import time

MB = 1 << 20
FIELD = MB - 1024  # room for the commands around the field within one script line
binary = sys.argv[1] if len(sys.argv) > 1 else "build/bin/stripix"

def fill(unit, size=FIELD):
    return (unit * (size // len(unit) + 1))[:size]

digits = fill("0123456789")
letters = fill("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
symbologies = ["[CODE39]", "[CODE39FULLASCII]", "[UPCA]", "[UPCE]", "[EAN8]", "[EAN13]", "[BOOKLAN]", "[I2OF5]",
               "[D2OF5]", "[CODABAR]", "[CODE93]", "[CODE128]", "[EAN/UCC128]", "[PDF417]", "[AZTEC]", "[DATAMATRIX]",
               "[MSI]", "[POSTNET]", "[BPO4SC]"]

requests = []
out = tempfile.mkdtemp(prefix="stripix-large-")
for sym in symbologies:
    for label, text in (("digits", digits), ("letters", letters)):
        requests.append((f"{sym} MSGTEXT {label} + build + save svg",
                         f"{sym}[MSGTEXT={text}][BUILD/COPY][SAVEBARCODE({out}/a.svg)]"))
    requests.append((f"{sym} MESSAGE quoted + build", f"{sym}[MESSAGE='{letters}'][BUILD/COPY]"))
    requests.append((f"{sym} MESSAGE codes + build", f"{sym}[MESSAGE={fill('65 ')}][BUILD/COPY]"))
# The heaviest accepted work: messages near each 2-D symbol's capacity.
mixed = fill("Ab1 ~\xe9\x01", 3000).replace("~", "~~")
for sym, sizes in (("[PDF417]", (1000, 1800, 2700)), ("[DATAMATRIX]", (1000, 2300, 3100)), ("[AZTEC]", (1000, 1900, 3800))):
    for n in sizes:
        requests.append((f"{sym} {n} digits + save", f"{sym}[MSGTEXT={digits[:n]}][BUILD/COPY][SAVEBARCODE({out}/c.svg)]"))
        requests.append((f"{sym} {n} mixed + save", f"{sym}[MSGTEXT={mixed[:n]}][BUILD/COPY][SAVEBARCODE({out}/c.wmf)]"))
fields = ["COMMENT", "FONTNAME", "SUPPLEMENT", "BARWIDTH", "BARHEIGHT", "MAGNIFY", "RATIO", "FONTSIZE",
          "PDFASPECT", "PDFMODULEWIDTH", "PDFMODULEHEIGHT", "PDFOVERHEAD", "PDFSECURITY", "PDFMAXCOLS",
          "PDFMAXROWS", "AZTECECP", "AZTECMODULESIZE", "DMMODULESIZE", "DMFORMAT", "DMECC", "BARREDUCTION",
          "HORIZONTALDPI", "VERTICALDPI", "LEFTPRINTMARGIN", "TOPPRINTMARGIN", "FONTCOLOR", "FORECOLORRGB",
          "BACKCOLORRGB"]
for field in fields:
    for label, text in (("digits", digits), ("letters", letters)):
        requests.append((f"{field} {label}", f"[UPCA][{field}={text}][MSGTEXT=01234567890][BUILD/COPY]"))
requests.append(("SAVEBARCODE name 1 MB", f"[MSGTEXT=A][BUILD/COPY][SAVEBARCODE({out}/{fill('n', 4000)}.svg)]"))
for name, body in (("entries", fill("ENTRY1,12345\r\n")), ("one entry", letters), ("quoted", '"' + letters)):
    with open(f"{out}/{name}.txt", "w", encoding="latin-1") as f:
        f.write(body)
    requests.append((f"OPENMSGFILE 1 MB {name} + next + build",
                     f"[CODE128][OPENMSGFILE({out}/{name}.txt)][NEXT][NEXT][PREV][BUILD/COPY]"))
    requests.append((f"READMSGFILE 1 MB {name}", f"[READMSGFILE({out}/{name}.txt)][BUILD/COPY]"))
requests.append(("SAVECONFIG 1 MB message and comment",
                 f"[MSGTEXT={letters}]\n[COMMENT={letters}]\n[FONTNAME={letters}][SAVECONFIG({out}/big.scf)]"))
requests.append(("OPENCONFIG 3 MB file + build", f"[OPENCONFIG({out}/big.scf)][BUILD/COPY]"))
requests.append(("INCPREAMBLE 1 MB + numbering", f"[INCPREAMBLE='{letters}'][INCENABLE][NEXT][BUILD/COPY]"))
requests.append(("INCWIDTH huge + numbering", f"[INCWIDTH={digits}]\n[INCSTART={digits}][INCENABLE][NEXT]"))
requests.append(("unknown command 1 MB", f"[{letters}]"))
requests.append(("1 MB of brackets", fill("[]")))
requests.append(("1 MB without a bracket", letters))
# Past the limit: refused before anything of the line runs (exit status 2).
requests.append(("script line over 1 MiB", "[MSGTEXT=" + fill("A", MB) + "]"))

worst = 0.0
for label, request in requests:
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="latin-1") as f:
        f.write(request + "\n")
        script = f.name
    start = time.monotonic()
    p = subprocess.run([binary, "--script", script], capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    took = time.monotonic() - start
    os.unlink(script)
    worst = max(worst, took)
    first = p.stderr.decode("latin-1").strip().splitlines()
    print(f"{took:6.3f}s  exit {p.returncode:3d}  {label:45s}  {first[0][:70] if first else ''}")
print(f"slowest: {worst:.3f}s")
for name in os.listdir(out):
    os.unlink(os.path.join(out, name))
os.rmdir(out)
