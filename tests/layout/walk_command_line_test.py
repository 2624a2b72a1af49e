#!/usr/bin/python3
"""The GUI walk's command line: every option it has always had is still there
with its default, and each walk option still runs the same steps.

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
from orvane_walk.walk import Walk  # noqa: E402

# Every option of the command line: the words that set it, the attribute it
# sets, its value then and its value when left out.
OPTIONS = [
    (["--profile-name", "P"], "profile_name", "P", "Walk Profile"),
    (["--report", "r.pdf"], "report", "r.pdf", None),
    (["--step-timeout", "5"], "step_timeout", 5.0, 60),
    (["--run-timeout", "7"], "run_timeout", 7.0, 600),
    (["--run-capture-delay", "0.5"], "run_capture_delay", 0.5, 1.5),
    (["--stop-after", "4"], "stop_after", 4.0, None),
    (["--break-display", "d.txt"], "break_display", "d.txt", None),
    (["--break-after", "2"], "break_after", 2.0, 3),
    (["--correction", "C"], "correction", "C", None),
    (["--adjust-white-point"], "adjust_white_point", True, False),
    (["--finetune"], "finetune", True, False),
    (["--finetune-profile"], "finetune_profile", True, False),
    (["--finetune-restart", "first"], "finetune_restart", "first", None),
    (["--finetune-restart", "again"], "finetune_restart", "again", None),
    (["--finetune-restart", "third"], "finetune_restart", "third", None),
    (["--record"], "record", True, False),
    (["--target-white", "5000"], "target_white", "5000", "6500"),
    (["--target-gamma", "1.8"], "target_gamma", "1.8", "2.2"),
    (["--target-luminance", "120"], "target_luminance", "120", "100"),
    (["--card-file", "c.txt"], "card_file", "c.txt", None),
    (["--profile-page", "sRGB.icc"], "profile_page", "sRGB.icc", None),
    (["--every-page"], "every_page", True, False),
    (["--screen-reader-list", "icc"], "screen_reader_list", "icc", None),
    (["--targets"], "targets", True, False),
    (["--tab-order"], "tab_order", True, False),
    (["--tool-pages"], "tool_pages", True, False),
    (["--close-during-run"], "close_during_run", True, False),
    (["--close-during-test"], "close_during_test", True, False),
    (["--quit-unsaved"], "quit_unsaved", True, False),
    (["--tavec"], "tavec", True, False),
    (["--uniformity"], "uniformity", True, False),
    (["--reader-names"], "reader_names", True, False),
    (["--reader-about", "icc"], "reader_about", "icc", None),
    (["--reader-told"], "reader_told", True, False),
    (["--reader-results"], "reader_results", True, False),
    (["--info-line"], "info_line", True, False),
    (["--lightbox-save"], "lightbox_save", True, False),
    (["--lightbox-level"], "lightbox_level", True, False),
    (["--removed-profile", "Gone.icc"], "removed_profile", "Gone.icc", None),
    (["--wpedit-luminance"], "wpedit_luminance", True, False),
    (["--reference-profile", "r.icc"], "reference_profile", "r.icc", None),
    (["--copy-profile", "c.icc"], "copy_profile", "c.icc", None),
    (["--profile-checks"], "profile_checks", True, False),
    (["--activate-checks"], "activate_checks", True, False),
    (["--save-checks"], "save_checks", True, False),
    (["--maximize"], "maximize", True, False),
    (["--capture-alerts"], "capture_alerts", True, False),
    (["--remember", "first"], "remember", "first", None),
    (["--remember", "again"], "remember", "again", None),
    (["--preset-name", "N"], "preset_name", "N", "Office/Night 6500"),
    (["--first-click"], "first_click", True, False),
]

# The steps each walk runs: (step, the walk's method).
START = [("start", "launch"), ("guide", "wait_for_guide")]
START_PAGE = [("start page", "start_page")]
CALIBRATE = [("settings", "settings_page"), ("calibration", "calibration_page")]
SAVE = [("save profile", "save_page")]
TEST = [("test profile", "test_page")]
CLOSE = [("close", "close")]
FULL = START + START_PAGE + CALIBRATE + SAVE + TEST

STEPS = [
    ([], FULL + CLOSE),
    (["--stop-after", "4"], START + START_PAGE + CALIBRATE + SAVE + CLOSE),
    (["--break-display", "d.txt"], START + START_PAGE + CALIBRATE + SAVE + CLOSE),
    (["--correction", "C"], START + START_PAGE + CLOSE),
    (["--adjust-white-point"], START + START_PAGE + CALIBRATE
     + [("white point after the calibration", "adjust_white_point")] + SAVE + TEST + CLOSE),
    (["--adjust-white-point", "--stop-after", "4"], START + START_PAGE + CALIBRATE + SAVE + CLOSE),
    (["--finetune"], START + START_PAGE + CALIBRATE + [("finetuning after the calibration", "finetune")]
     + SAVE + TEST + CLOSE),
    (["--finetune-profile"], START + START_PAGE + CALIBRATE
     + [("shadows +30 after the calibration", "shadows_plus_30")] + SAVE + TEST
     + [("the calibration's own profile tested", "calibration_own_tested")] + CLOSE),
    (["--finetune-restart", "first"], START + START_PAGE + CALIBRATE + [("shadows +30", "shadows_plus_30")]
     + SAVE + CLOSE),
    (["--finetune-restart", "again"], START + [("finetuning after the restart", "finetuning_after_restart"),
     ("quit with the Reset not saved", "quit_reset_not_saved")]),
    (["--finetune-restart", "third"], START + [("finetuning at the third start", "finetuning_third_start")]
     + CLOSE),
    (["--record"], START + START_PAGE + [("typed targets", "typed_targets"), ("calibration", "record_calibration"),
     ("channel ticks", "channel_ticks"), ("a finetuned profile saved", "finetuned_profile_saved"),
     ("the quit question", "quit_question"), ("a calibration over a finetuning", "calibration_over_finetuning"),
     ("a calibration that misses its luminance", "missed_luminance"),
     ("quit", "quit_with_calibration_not_saved")]),
    (["--profile-page", "sRGB.icc"], START + [("select profile", "profile_page")] + CLOSE),
    (["--profile-page", "sRGB.icc", "--copy-profile", "c.icc"], START + [("select profile", "profile_page"),
     ("select profile after a copy", "profile_page_again")] + CLOSE),
    (["--every-page", "--tab-order"], START + START_PAGE + [("every page", "every_page")] + CLOSE),
    (["--tool-pages"], START + START_PAGE + [("tool pages", "tool_pages")] + CLOSE),
    (["--screen-reader-list", "icc"], [("profiles copied in", "copy_profiles_in")] + START + START_PAGE
     + [("Select Profile's list with a screen reader", "profile_list_with_screen_reader")] + CLOSE),
    (["--targets"], START + START_PAGE + [("targets", "targets")] + CLOSE),
    (["--lightbox-save"], START + START_PAGE + [("lightbox save", "lightbox_save")] + CLOSE),
    (["--lightbox-level"], START + START_PAGE + [("lightbox level", "lightbox_level")] + CLOSE),
    (["--removed-profile", "Gone.icc"], START + [("a removed profile", "removed_profile")] + CLOSE),
    (["--wpedit-luminance"], START + START_PAGE + CALIBRATE
     + [("edit whitepoint's luminance after the calibration", "edit_white_point_luminance")] + SAVE + TEST
     + CLOSE),
    (["--close-during-run"], START + START_PAGE + [("close during the run", "close_during_run")]),
    (["--close-during-test"], START + START_PAGE + [("close during the profile test", "close_during_test")]),
    (["--tavec"], START + START_PAGE + [("certification, then Start", "tavec_then_start")] + CLOSE),
    (["--uniformity"], START + START_PAGE + [("uniformity", "uniformity")] + CLOSE),
    (["--reader-names"], START + START_PAGE + [("every control's name", "reader_names")] + CLOSE),
    (["--reader-about", "icc"], START + START_PAGE
     + [("About and a file chooser with a screen reader", "reader_about")] + CLOSE),
    (["--reader-told"], START + START_PAGE + [("what a screen reader is told", "reader_told")] + CLOSE),
    (["--reader-results"], START + START_PAGE + [("settings", "settings_page"),
     ("calibration, heard", "reader_results_calibration"), ("save profile, heard", "reader_results_save"),
     ("a report named with a folder", "reader_results_report")] + CLOSE),
    (["--info-line"], START + START_PAGE + [("every page's information line", "info_line_whole")] + CLOSE),
    (["--quit-unsaved"], START + START_PAGE + CALIBRATE
     + [("quit with the calibration not saved", "quit_unsaved")]),
    (["--remember", "first"], START + START_PAGE + [("a preset named with a slash", "preset_with_slash"),
     ("leaving a running calibration", "leave_running_calibration"), ("profiling chosen", "choose_profiling")]
     + CLOSE),
    (["--remember", "again"], START + [("the method remembered", "remembered_method"),
     ("the settings mode remembered", "remembered_settings_mode")] + CLOSE),
    (["--profile-checks"], FULL + [("save again, declined", "save_again_declined"),
     ("a profile without a calibration", "profile_without_calibration")] + CLOSE),
    (["--activate-checks"], START + START_PAGE + CALIBRATE + [("activate checks", "activate_checks")] + CLOSE),
    (["--save-checks"], START + START_PAGE + CALIBRATE + [("save checks", "save_checks")] + SAVE + TEST + CLOSE),
    (["--save-checks", "--stop-after", "4"], START + START_PAGE + CALIBRATE + SAVE + CLOSE),
    (["--reference-profile", "r.icc"], FULL + [("reference profile", "reference_profile")] + CLOSE),
    (["--correction", "C", "--reference-profile", "r.icc"], START + START_PAGE
     + [("reference profile", "reference_profile")] + CLOSE),
    (["--maximize"], START + [("maximize", "maximize")] + START_PAGE + CALIBRATE + SAVE + TEST + CLOSE),
    (["--maximize", "--every-page"], START + [("maximize", "maximize")] + START_PAGE
     + [("every page", "every_page")] + CLOSE),
    (["--first-click", "--capture-alerts"], FULL + CLOSE),
]


class WalkCommandLineTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="zt-walk-")
        self.addCleanup(shutil.rmtree, self.out)

    def parse(self, words):
        return command_line().parse_args(["bin/Orvane", "--out", self.out] + words)

    def test_every_option_sets_its_value_and_keeps_its_default(self):
        plain = self.parse([])
        self.assertEqual(plain.program, "bin/Orvane")
        self.assertEqual(plain.out, self.out)
        for words, attribute, value, default in OPTIONS:
            with self.subTest(option=words[0]):
                self.assertEqual(getattr(self.parse(words), attribute), value)
                self.assertEqual(getattr(plain, attribute), default)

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
        for option, outside in (("--remember", "third"), ("--finetune-restart", "fourth")):
            with self.subTest(option=option), open(os.devnull, "w") as quiet:
                stderr, sys.stderr = sys.stderr, quiet
                try:
                    with self.assertRaises(SystemExit):
                        self.parse([option, outside])
                finally:
                    sys.stderr = stderr

    def test_each_walk_runs_its_steps(self):
        for words, expected in STEPS:
            with self.subTest(words=words):
                walk = Walk(self.parse(words))
                try:
                    steps = [(name, action.__name__) for name, action in walk.steps()]
                    self.assertEqual(steps, expected)
                finally:
                    walk.log.close()

    def test_the_output_shows_the_steps_and_the_end_and_the_log_holds_everything(self):
        """A walk's own steps, run by the walk itself with its bookkeeping:
        its output holds the steps and how it ended, its log every line."""
        for fails in (False, True):
            with self.subTest(fails=fails):
                walk = Walk(self.parse([]))

                def settle():
                    walk.note("nav_after-splash", "Start")
                    walk.say("a box answered: OK")

                def calibrate():
                    walk.note("run_ms", "12345")
                    if fails:
                        raise WalkError("timed out after 60 s waiting for the run's end")

                walk.steps = lambda: [("start", settle), ("calibration", calibrate), ("close", lambda: None)]
                output = io.StringIO()
                with contextlib.redirect_stdout(output):
                    status = walk.run()
                walk.log.close()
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

    def test_the_entry_script_lists_every_option_from_any_folder(self):
        done = subprocess.run(["/usr/bin/python3", SCRIPT, "--help"], cwd=self.out, capture_output=True,
                              text=True, timeout=60, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("usage: orvane-walk.py", done.stdout)
        for words, _attribute, _value, _default in OPTIONS:
            self.assertIn(words[0], done.stdout)


if __name__ == "__main__":
    unittest.main()
