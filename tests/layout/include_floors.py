#!/usr/bin/env python3
"""The floors of the source tree and the includes that cross them.

The folders of Source/ (and gui/ and devices/ beside the deliverables) are
floors: a file includes headers of its own floor and of the floors below it,
never of a floor above. FLOORS below is the one table of them, from the ground
up; folders on one line are one floor. The colour floors refer to one another
(a model reads a chart, a profile holds a model), so they share a floor; the
table of references among them keeps that count visible.

Where an upper floor's header is included from below on purpose, EXCEPTIONS
names the folder, the header and why. Everything else that points upwards is
an error, with the file, the line and the two folders.

    python3 tests/layout/include_floors.py [--root DIR]

checks the tree (exit status 1 on an upward include or an exception no longer
used) and prints the upward includes per pair of folders, the exceptions in
use and the references among the colour floors.
"""

import argparse
import collections
import os
import re
import sys

# From the ground up: (name, folders). A folder here is a folder of Source/,
# "ZtDevices/Plugins" (the device plug-ins, deliverables of their own), or a
# top-level folder (gui, devices).
FLOORS = [
    ("core", ["ZtCore"]),
    ("core runtime", ["ZtData", "ZtIO"]),
    ("numerics, curves and colour basics", ["ZtMath", "ZtCurves", "ZtColor"]),
    ("platform services", ["ZtSystem", "Platform"]),
    ("services", ["ZtTools"]),
    ("colour floors", ["ZtModels", "ZtGamut", "ZtCharts", "ZtICC", "ZtPixMap", "ZtPDF"]),
    ("document writers", ["ZtDocWriters"]),
    ("display evaluation", ["ZtEval"]),
    ("measuring devices", ["ZtDevices"]),
    ("application framework", ["ZtAppClasses"]),
    ("calibration library", ["MCLib"]),
    ("deliverables", ["PravikMonitorApp", "ZtDisplayEvaluation", "OrvaneProfileLoader", "ZtDevices/Plugins", "gui",
                      "devices"]),
]

# The floor whose folders refer to one another by design.
COLOUR_FLOOR = "colour floors"

# Headers of an upper floor that a lower folder includes on purpose, one
# narrow header per folder: (including folder, header) -> why.
EXCEPTIONS = {
    ("ZtDevices", "ZtAppClasses/ZtAppServices.h"):
        "the measuring-device manager, which the application object owns, takes the application's "
        "preferences and name and sends its prompts and log lines to the GUI",
    ("ZtEval", "ZtAppClasses/ZtLanguage.h"):
        "the display tests write their report texts in the user's language, from the application's "
        "string tables",
}

# The top-level folders whose files are read.
READ_FOLDERS = ["Source", "gui", "devices"]
# Folders whose headers the build lets others name without a folder
# ("ZtUSB.h", "OrvLayoutShared.h"): their targets put them on the include path.
BARE_NAME_FOLDERS = ["devices", "gui/orvane", "gui/orvane/layouts"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

Include = collections.namedtuple("Include", "file line source target header")
Violation = collections.namedtuple("Violation", "file line source target header why")


class FloorError(Exception):
    """A folder the table does not place."""


def floor_ranks(floors):
    ranks = {}
    for rank, (_, folders) in enumerate(floors):
        for folder in folders:
            ranks[folder] = rank
    return ranks


def folder_of(relative):
    """The folder that a path relative to the root belongs to; None outside the read folders."""
    parts = relative.replace(os.sep, "/").split("/")
    if len(parts) < 2 or parts[0] not in READ_FOLDERS:
        return None
    if parts[0] != "Source":
        return parts[0]
    if len(parts) < 3:
        return None  # a file of Source/ itself (its build file)
    if parts[1] == "ZtDevices" and len(parts) > 3 and parts[2] == "Plugins":
        return "ZtDevices/Plugins"
    return parts[1]


def resolve(root, including, header):
    """The path (relative to the root) of a header named by its folder, or None.

    Headers are named from Source/ ("ZtCore/ZtString.h") or from gui/
    ("framework/ZtwxApp.h"); a name that starts with "." counts from the
    including file's folder. A name without a folder is a neighbour of the
    including file, or a header of a folder the build puts on the include path
    by itself (BARE_NAME_FOLDERS); a neighbour and a system header answer None.
    """
    if header.startswith("."):
        path = os.path.normpath(os.path.join(os.path.dirname(including), header))
        return path.replace(os.sep, "/")
    if "/" not in header:
        if os.path.exists(os.path.join(root, os.path.dirname(including), header)):
            return None
        for folder in BARE_NAME_FOLDERS:
            if os.path.isfile(os.path.join(root, folder, header)):
                return folder + "/" + header
        return None
    first = header.split("/", 1)[0]
    for base in ("Source", "gui"):
        if os.path.isdir(os.path.join(root, base, first)):
            return base + "/" + header
    return None


def source_files(root):
    for top in READ_FOLDERS:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def read_includes(root):
    """Every include of one folder's file of another folder's header."""
    result = []
    for relative in source_files(root):
        source = folder_of(relative)
        if source is None:
            continue
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                path = resolve(root, relative, match.group(2))
                target = folder_of(path) if path else None
                if target is None or target == source:
                    continue
                header = path[len("Source/"):] if path.startswith("Source/") else path
                result.append(Include(relative, number, source, target, header))
    return result


def check(root, floors=None, exceptions=None):
    """(violations, exceptions not used, includes read) of the tree at root."""
    floors = FLOORS if floors is None else floors
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    ranks = floor_ranks(floors)
    names = {folder: name for name, folders in floors for folder in folders}
    includes = read_includes(root)
    violations = []
    used = set()
    for inc in includes:
        for folder in (inc.source, inc.target):
            if folder not in ranks:
                raise FloorError(f"{inc.file}:{inc.line}: folder {folder} has no floor in the table")
        if ranks[inc.target] <= ranks[inc.source]:
            continue
        key = (inc.source, inc.header)
        if key in exceptions:
            used.add(key)
            continue
        why = (f"{inc.source} ({names[inc.source]}) may not include {inc.target} "
               f"({names[inc.target]}), a floor above it")
        violations.append(Violation(inc.file, inc.line, inc.source, inc.target, inc.header, why))
    unused = sorted(set(exceptions) - used)
    return violations, unused, includes


def upward_pairs(root, floors=None):
    """Upward includes per (from, to) pair of folders, exceptions included."""
    ranks = floor_ranks(FLOORS if floors is None else floors)
    pairs = collections.Counter()
    for inc in read_includes(root):
        if ranks.get(inc.target, -1) > ranks.get(inc.source, -1):
            pairs[(inc.source, inc.target)] += 1
    return pairs


def colour_references(includes, floors=None):
    """Includes among the colour floors' folders, per (from, to) pair."""
    floors = FLOORS if floors is None else floors
    colour = set(dict(floors)[COLOUR_FLOOR])
    pairs = collections.Counter()
    for inc in includes:
        if inc.source in colour and inc.target in colour:
            pairs[(inc.source, inc.target)] += 1
    return pairs


def print_pairs(title, pairs, out):
    print(f"{title}: {sum(pairs.values())}", file=out)
    for (source, target), count in sorted(pairs.items()):
        print(f"  {source:22} -> {target:18} {count}", file=out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."),
                        help="the source tree (default: the one this script is in)")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    violations, unused, includes = check(root)
    print_pairs("Upward includes per pair of folders", upward_pairs(root), sys.stdout)
    print_pairs("References among the colour floors", colour_references(includes), sys.stdout)
    for v in violations:
        print(f"{v.file}:{v.line}: {v.source} -> {v.target} ({v.header}): {v.why}", file=sys.stderr)
    for source, header in unused:
        print(f"exception no longer used, remove it from the table: {source} -> {header}", file=sys.stderr)
    return 1 if violations or unused else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
