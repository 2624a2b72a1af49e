#!/usr/bin/env python3
"""Writes the two shipped print references of the soft-proof and gamut-volume
tests from icc-profiles-free's FOGRA39L.ti3 (zlib licence, notice in
data/ReferenceCharts-NOTICE.txt):

- data/MonitorGamutTest.txt: the 72 patches of the media wedge (chart
  "MediaWedge-V3"), CMYK and Lab, in the wedge's order;
- data/ISO-Reference.txt: every patch without black whose cyan, magenta and
  yellow are each one of the wedge's levels 0, 10, 20, 40, 70 and 100 (216
  patches), so that the ramps from paper white to each full primary and their
  neighbourhood are there;
- data/Reference/Media wedge 46 (FOGRA39L).txt: the 46 patches of the older
  media wedge (chart "MediaWedge-V2"), CMYK and Lab, in the wedge's order,
  the print reference of the proof validation page.

Usage: scripts/make-gamut-references.py [FOGRA39L.ti3] [data folder]
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/color/icc/FOGRA39L.ti3"
DATA = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "data")
LEVELS = {0, 10, 20, 40, 70, 100}


def read_fogra(path):
    rows = {}
    for line in open(path, encoding="ascii"):
        p = line.split()
        if len(p) == 11 and p[0].isdigit():
            cmyk = tuple(float(x) for x in p[1:5])
            rows.setdefault(cmyk, (p[1:5], p[8:11]))  # the first of repeated patches
    return rows


def media_wedge(version="V3"):
    text = open(os.path.join(HERE, "..", "Source", "ZtCharts", "ZtEmbeddedCharts.cpp"), encoding="utf-8").read()
    pattern = r"kMediaWedge%sText =(.*?)END_DATA\";" % version
    block = re.search(pattern, text, re.S).group(1).split('BEGIN_DATA"', 1)[1]
    numbers = [float(x) for x in re.findall(r"\d+(?:\.\d+)?", block.replace("\\t", " "))]
    return [tuple(numbers[i:i + 4]) for i in range(0, len(numbers), 4)]


def write(name, descriptor, patches, rows):
    lines = [
        "CGATS.17",
        'ORIGINATOR "Orvane, from FOGRA39L.ti3 of icc-profiles-free (Fogra, www.fogra.org)"',
        'DESCRIPTOR "%s"' % descriptor,
        'INSTRUMENTATION "D50, 2 degree, geometry 45/0, no polarisation filter, white backing, according to ISO 13655"',
        'PRINT_CONDITIONS "Offset printing, according to ISO 12647-2:2004/Amd 1, OFCOM, paper type 1 or 2 = coated art"',
        "NUMBER_OF_FIELDS 8",
        "BEGIN_DATA_FORMAT",
        "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B",
        "END_DATA_FORMAT",
        "NUMBER_OF_SETS %d" % len(patches),
        "BEGIN_DATA",
    ]
    for i, cmyk in enumerate(patches, 1):
        device, lab = rows[cmyk]
        lines.append("%d %s %s" % (i, " ".join(device), " ".join(lab)))
    lines.append("END_DATA")
    with open(os.path.join(DATA, name), "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def main():
    rows = read_fogra(SOURCE)
    write("MonitorGamutTest.txt", "Media wedge of FOGRA39L", media_wedge(), rows)
    iso = sorted(k for k in rows if k[3] == 0 and all(c in LEVELS for c in k[:3]))
    os.makedirs(os.path.join(DATA, "Reference"), exist_ok=True)
    write(os.path.join("Reference", "Media wedge 46 (FOGRA39L).txt"), "Media wedge 46 of FOGRA39L",
          media_wedge("V2"), rows)
    write("ISO-Reference.txt", "FOGRA39L without black at the media wedge's levels", iso, rows)


if __name__ == "__main__":
    main()
