#!/usr/bin/python3
"""A calibration walked through Orvane as a user does it: the command line of
the walk package beside this file (scripts/orvane_walk; its __init__.py tells
where what lives, options.py what every option does).

Run it with Debian's python3 (/usr/bin/python3, which has pyatspi), on an X
display with a window manager, a D-Bus session bus and the accessibility bus.
"""

import sys

# The package beside this file leaves no compiled files in the source tree.
sys.dont_write_bytecode = True

from orvane_walk.command import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
