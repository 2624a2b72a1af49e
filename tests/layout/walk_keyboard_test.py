#!/usr/bin/python3
"""The GUI walk's reading of where Tab went: the focus events the bus
delivers after a Tab, the repeat of the control Tab left among them.

Run by CTest with Debian's python3 (/usr/bin/python3 -B -m unittest
walk_keyboard_test, in this folder), which has pyatspi; nothing here starts
the program or needs a display.
"""

import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

from orvane_walk.keyboard import KeyboardWalk  # noqa: E402


class Event:
    """A focus event as pyatspi delivers it: the control and whether it took
    (1) or lost (0) the focus."""

    def __init__(self, source, detail1):
        self.source = source
        self.detail1 = detail1


class FocusWatchTest(unittest.TestCase):
    # Each case: the controls that took the focus before the Tab (the last
    # is the control Tab left unless left says otherwise), the events after
    # it ((control, taken)), and the control the walk is to name, None while
    # it must wait for more.
    CASES = [
        ("the repeat of the control left, alone", ["radio", "radio"], [("radio", 1)], None),
        ("the control left losing it, then its repeat", ["radio"], [("radio", 0), ("radio", 1)], None),
        ("the repeat, then the control Tab went to", ["radio"], [("radio", 1), ("radio", 0), ("list", 1)], "list"),
        ("the control Tab went to, then its repeat", ["radio"], [("radio", 0), ("list", 1), ("list", 1)], "list"),
        ("the control Tab went to, told once", ["radio"], [("list", 1)], "list"),
        ("nothing yet", ["radio"], [], None),
        ("only the loss", ["radio"], [("radio", 0)], None),
    ]

    def test_where_tab_went(self):
        for what, before, after, wanted in self.CASES:
            with self.subTest(what):
                watch = KeyboardWalk.FocusWatch()
                for control in before:
                    watch.on_focus(Event(control, 1))
                seen = len(watch.taken)
                for control, taken in after:
                    watch.on_focus(Event(control, taken))
                self.assertEqual(watch.moved_from(before[-1], seen), wanted)

    def test_first_tab_takes_any_control(self):
        # Before the first Tab the walk knows no control left: any control
        # the bus names after it is where Tab went.
        watch = KeyboardWalk.FocusWatch()
        watch.on_focus(Event("button", 1))
        seen = len(watch.taken)
        self.assertIsNone(watch.moved_from(None, seen))
        watch.on_focus(Event("radio", 1))
        self.assertEqual(watch.moved_from(None, seen), "radio")


if __name__ == "__main__":
    unittest.main()
