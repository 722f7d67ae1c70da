#!/bin/sh
# Regenerates the peer-encoder references: one line per message, the message,
# a tab, then each row of `zint --dump` as a 0/1 module string (rows
# separated by spaces). Run once with zint 2.11; the tests only read the files.
set -eu
cd "$(dirname "$0")"

rows() {  # symbology, data, extra options...
  b=$1; d=$2; shift 2
  zint -b "$b" "$@" -d "$d" --dump | python3 -c '
import sys
rows = []
for line in sys.stdin:
    bits = "".join(format(int(h, 16), "0%db" % (4 * len(h))) for h in line.split())
    rows.append(bits)
print(" ".join(rows))'
}

gen() {  # file, symbology, options, messages...
  f=$1; b=$2; o=$3; shift 3
  : > "$f"
  for m in "$@"; do
    # shellcheck disable=SC2086
    printf '%s\t%s\n' "$m" "$(rows "$b" "$m" $o)" >> "$f"
  done
}

gen zint_msi_mod10.txt MSI_PLESSEY "--vers=1" 0 7 1234 80523 9999999999 \
  1234567890123456789012345678901234567890
gen zint_msi_mod1010.txt MSI_PLESSEY "--vers=2" 0 1234 80523 9999999999
gen zint_c25ind.txt C25IND "" 0 5 123 9876543210 00000 1234567890123
gen zint_postnet.txt POSTNET "" 12345 123456789 12345678901 00000 99999
gen zint_rm4scc.txt RM4SCC "" LU178XE2B LU178XE SN34RD1A W1J0LR EC1A1BB M11AA 123SN34RD1A
gen zint_fim.txt FIM "" A B C
gen zint_code93.txt CODE93 "" TEST93 CODE93 a "Hello, World!" 0 "\$/+%"
gen zint_codabar.txt CODABAR "" A12B "C123-456\$7:8/9.0+D" A0B
gen zint_i2of5.txt C25INTER "" 12 012345 1234567890 00
gen zint_upca.txt UPCA "--addongap=9" 12345678901 03600029145 "01234567890+12" "72527273070+12345"
gen zint_upce.txt UPCE "--addongap=9" 123456 654321 000100 "123455+34" "012340+56789"
gen zint_ean.txt EANX "--addongap=9" 400638133393 978084361072 1234567 "590123412345+00" "978084361072+51295"
