#!/usr/bin/python3
"""The GUI walk's command line, made from its table of options
(scripts/orvane_walk/options.py): every option of the table sets its value
and keeps its default, every step it names is a method of the walk, and a
command line runs the steps its options bring, where the table's rules put
them.

Run by CTest with Debian's python3 (/usr/bin/python3 -B -m unittest
walk_command_line_test, in this folder), which has pyatspi; nothing here
starts the program or needs a display.
"""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "orvane-walk.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

from orvane_walk.bookkeeping import WalkError  # noqa: E402
from orvane_walk.command import command_line  # noqa: E402
from orvane_walk.options import (CALIBRATION, CLOSE, OPTIONS, SAVE, SETTINGS, START, START_PAGE,  # noqa: E402
                                 TEST)
from orvane_walk.walk import Walk  # noqa: E402

START = list(START)
CALIBRATE = [START_PAGE, SETTINGS, CALIBRATION]


def option(words):
    return next(o for o in OPTIONS if o.words == words)


def samples(o):
    """Ways to give the option: (its words, the value it then sets)."""
    if o.takes.get("action") == "store_true":
        return [([o.words], True)]
    if isinstance(o.walk, dict):
        return [([o.words, choice], choice) for choice in o.walk]
    if o.takes.get("type") is float:
        return [([o.words, "4"], 4.0)]
    return [([o.words, "some value"], "some value")]


def plain(steps):
    """Steps as the walk runs them: a step that needs another option left out."""
    return [step[:2] for step in steps if len(step) < 3]


def own_walk_cases():
    """Each walk of its own, alone: the program started (after what its walk
    does before), its steps, and the close unless it ends the program."""
    cases = []
    for o in OPTIONS:
        if o.calibrates:
            continue
        for words, value in samples(o):
            walk = o.walk[value] if isinstance(o.walk, dict) else o.walk
            ends = o.ends_program is True or (not isinstance(o.ends_program, bool) and value in o.ends_program)
            cases.append((words, list(o.before_start) + START[:1] + list(o.after_launch) + START[1:] + plain(walk)
                          + ([] if ends else [CLOSE])))
    return cases


def addition_cases():
    """Each addition to the default walk: after a calibration run to its end
    and after the test; none of them once a run is cut short."""
    cases = []
    for o in OPTIONS:
        if not (o.after_calibration or o.after_test):
            continue
        words = samples(o)[0][0]
        cases.append((words, START + CALIBRATE + list(o.after_calibration) + [SAVE, TEST] + list(o.after_test)
                      + [CLOSE]))
        for cut in (o for o in OPTIONS if o.cuts_run):
            cases.append((words + samples(cut)[0][0], START + CALIBRATE + [SAVE, CLOSE]))
    return cases


FULL = START + CALIBRATE + [SAVE, TEST, CLOSE]
MAXIMIZE = list(option("--maximize").after_guide)
REFERENCE = list(option("--reference-profile").at_end)
PROFILE_PAGE = option("--profile-page").walk
TOOL_PAGES = list(option("--tool-pages").walk)
FINETUNE = list(option("--finetune").after_calibration)
RECORD = list(option("--record").walk)

# The rules that put the table's steps together, each in its own case.
RULES = [
    ("the default walk calibrates, saves and tests", [], FULL),
    ("an option without steps leaves the default walk", ["--first-click", "--capture-alerts"], FULL),
    ("a run cut short is saved but not tested", ["--stop-after", "0"], START + CALIBRATE + [SAVE, CLOSE]),
    ("maximize comes before any walk", ["--maximize", "--tool-pages"], START + MAXIMIZE + TOOL_PAGES + [CLOSE]),
    ("maximize in the default walk", ["--maximize"], START + MAXIMIZE + FULL[len(START):]),
    ("a reference profile comes before the close", ["--reference-profile", "r.icc"],
     FULL[:-1] + REFERENCE + [CLOSE]),
    ("a reference profile after a walk of its own", ["--correction", "C", "--reference-profile", "r.icc"],
     START + [START_PAGE] + REFERENCE + [CLOSE]),
    ("a reference profile after a walk that ends the program", ["--record", "--reference-profile", "r.icc"],
     START + RECORD + REFERENCE),
    ("a walk of its own leaves the additions out", ["--tool-pages", "--finetune"], START + TOOL_PAGES + [CLOSE]),
    ("the additions keep the table's order", ["--save-checks", "--finetune", "--adjust-white-point"],
     START + CALIBRATE + list(option("--adjust-white-point").after_calibration) + FINETUNE
     + list(option("--save-checks").after_calibration) + [SAVE, TEST, CLOSE]),
    ("the first walk of the table given is walked", ["--tool-pages", "--every-page"],
     START + list(option("--every-page").walk) + [CLOSE]),
    ("an option that ends the program leaves the close out of another walk", ["--tool-pages", "--quit-unsaved"],
     START + TOOL_PAGES),
    ("a profile page named by an empty name is visited", ["--profile-page", ""],
     START + plain(PROFILE_PAGE) + [CLOSE]),
    ("a step that needs another option runs with it", ["--profile-page", "P", "--copy-profile", "c.icc"],
     START + [step[:2] for step in PROFILE_PAGE] + [CLOSE]),
    ("that option alone brings no step", ["--copy-profile", "c.icc"], FULL),
]


class WalkCommandLineTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="zt-walk-")
        self.addCleanup(shutil.rmtree, self.out)

    def parse(self, words):
        return command_line().parse_args(["bin/Orvane", "--out", self.out] + words)

    def walk(self, words):
        walk = Walk(self.parse(words))
        self.addCleanup(walk.helpers.log.close)
        return walk

    def steps(self, words):
        return [(name, action.__name__) for name, action in self.walk(words).steps()]

    @staticmethod
    def named(steps):
        return [(name, method.split(".")[1]) for name, method in steps]

    def test_every_option_sets_its_value_and_keeps_its_default(self):
        left_out = self.parse([])
        self.assertEqual(left_out.program, "bin/Orvane")
        self.assertEqual(left_out.out, self.out)
        for o in OPTIONS:
            default = False if o.takes.get("action") == "store_true" else o.takes.get("default")
            with self.subTest(option=o.words):
                self.assertEqual(getattr(left_out, o.dest), default)
                for words, value in samples(o):
                    self.assertEqual(getattr(self.parse(words), o.dest), value)

    def test_the_program_and_the_output_folder_are_required(self):
        for words in (["--out", "x"], ["bin/Orvane"]):
            with self.subTest(words=words), open(os.devnull, "w") as quiet:
                stderr, sys.stderr = sys.stderr, quiet
                try:
                    with self.assertRaises(SystemExit):
                        command_line().parse_args(words)
                finally:
                    sys.stderr = stderr

    def test_a_choice_outside_the_walks_own_is_refused(self):
        for o in (o for o in OPTIONS if isinstance(o.walk, dict)):
            with self.subTest(option=o.words), open(os.devnull, "w") as quiet:
                stderr, sys.stderr = sys.stderr, quiet
                try:
                    with self.assertRaises(SystemExit):
                        self.parse([o.words, "never"])
                finally:
                    sys.stderr = stderr

    def test_every_step_of_the_table_is_a_method_of_the_walk(self):
        walk = self.walk([])
        steps = set(START) | {START_PAGE, SETTINGS, CALIBRATION, SAVE, TEST, CLOSE}
        for o in OPTIONS:
            walks = o.walk.values() if isinstance(o.walk, dict) else [o.walk]
            for place in list(walks) + [o.before_start, o.after_launch, o.after_guide, o.after_calibration,
                                        o.after_test, o.at_end]:
                steps.update(step[:2] for step in place)
                for step in place:
                    if len(step) > 2:
                        self.assertIn(step[2], {other.dest for other in OPTIONS}, step)
        for name, method in sorted(steps):
            with self.subTest(step=name):
                action = walk.action(method)
                self.assertTrue(callable(action), method)
                self.assertEqual(action.__name__, method.split(".")[1])

    def test_each_walk_runs_its_steps(self):
        for words, expected in own_walk_cases() + addition_cases():
            with self.subTest(words=words):
                self.assertEqual(self.steps(words), self.named(expected))

    def test_the_table_s_rules_put_its_steps_together(self):
        for rule, words, expected in RULES:
            with self.subTest(rule):
                self.assertEqual(self.steps(words), self.named(expected))

    def test_the_output_shows_the_steps_and_the_end_and_the_log_holds_everything(self):
        """A walk's own steps, run by the walk itself with its bookkeeping:
        its output holds the steps and how it ended, its log every line."""
        for fails in (False, True):
            with self.subTest(fails=fails):
                walk = self.walk([])
                log = walk.helpers.log

                def settle():
                    log.note("nav_after-splash", "Start")
                    log.say("a box answered: OK")

                def calibrate():
                    log.note("run_ms", "12345")
                    if fails:
                        raise WalkError("timed out after 60 s waiting for the run's end")

                walk.steps = lambda: [("start", settle), ("calibration", calibrate), ("close", lambda: None)]
                output = io.StringIO()
                with contextlib.redirect_stdout(output):
                    status = walk.run()
                self.assertEqual(status, 1 if fails else 0)
                shown = [line.split("ms  ", 1)[1] for line in output.getvalue().splitlines()]
                expected = ["== start", "== calibration"]
                expected += (["failed_step = calibration",
                              "walk = failed: timed out after 60 s waiting for the run's end"]
                             if fails else ["== close", "walk = passed"])
                self.assertEqual(shown, expected)
                with open(os.path.join(self.out, "walk-log.txt"), encoding="utf-8") as f:
                    logged = [line.split("ms  ", 1)[1] for line in f.read().splitlines()]
                for line in ["nav_after-splash = Start", "a box answered: OK", "run_ms = 12345"] + expected:
                    self.assertIn(line, logged)
                with open(os.path.join(self.out, "walk.txt"), encoding="utf-8") as f:
                    self.assertIn("run_ms = 12345", f.read().splitlines())

    def test_the_entry_script_lists_every_option_from_any_folder(self):
        done = subprocess.run(["/usr/bin/python3", SCRIPT, "--help"], cwd=self.out, capture_output=True,
                              text=True, timeout=60, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("usage: orvane-walk.py", done.stdout)
        for o in OPTIONS:
            self.assertIn(o.words, done.stdout)


if __name__ == "__main__":
    unittest.main()
