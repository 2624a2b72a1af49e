"""A calibration walked through Orvane as a user does it.

Starts the program, waits for the guide window alone on the screen, picks
"Software calibration on TFT displays" and the "Virtual Device" on the start
page, sets 6500 K, gamma 2.2 and 100 cd/m2 in Advanced Mode, runs the
calibration, saves the profile under a name, runs the profile test and saves
its PDF report through the file chooser, then closes the window and waits
for the program's end.

Controls are found on the accessibility bus by their accessible names
(pyatspi) and clicked and typed into with xdotool, as a user would. Every step
has a time limit; a step that runs out ends the walk with status 1 and says
which step it was. The guide window is captured (ImageMagick's import) at
the start, during the run and at its end.

What the walk saw goes to <out>/walk.txt, one "key = value" line each:
times in ms from the program's start ("guide_ms", "alone_ms"), the
calibration's wall time ("run_ms"), the screenshots, every colour the
measurement pane was told to show during the run ("pane_colours", heard from
the bus as its description changed) and the gauge's course as read at each
change ("gauge_course"), the profile's name, the report's path, the alerts
the library raised and the exit status.

Every other walk and every option is declared in options.py, with its help
(--help lists them) and its steps.

Run it with Debian's python3 (/usr/bin/python3, which has pyatspi), on an X
display with a window manager, a D-Bus session bus and the accessibility bus.
"""

import argparse
import os

import pyatspi

from .options import OPTIONS
from .walk import Walk


def command_line():
    """The walk's command line: the program, the output folder and every
    option of the table (options.py)."""
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program", help="the Orvane program (bin/Orvane of an application layout)")
    parser.add_argument("--out", required=True, help="folder for walk.txt, the screenshots and the log")
    for option in OPTIONS:
        takes = dict(option.takes)
        if isinstance(option.walk, dict):
            takes["choices"] = list(option.walk)
        parser.add_argument(option.words, help=option.help, **takes)
    return parser


def main(argv=None):
    args = command_line().parse_args(argv)
    # The accessibility bus's calls wait 0.8 s for an answer by default, which
    # a program on a loaded machine misses: they wait up to 30 s (60 s while
    # the program starts).
    pyatspi.setTimeout(30000, 60000)
    args.program = os.path.abspath(args.program)
    os.makedirs(args.out, exist_ok=True)
    args.out = os.path.abspath(args.out)
    if not args.report:
        args.report = os.path.join(args.out, "report.pdf")
    return Walk(args).run()

