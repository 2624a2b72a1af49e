"""The walk: every mixin of the package on one object, and the steps the
command line asks for, run in turn until one fails."""

import os
import subprocess

from gi.repository import GLib

from .accessibility import Accessibility
from .bookkeeping import Bookkeeping, WalkError
from .boxes import Boxes
from .calibration import CalibrationWalk
from .controls import Controls
from .desktop import Desktop
from .every_page import EveryPageWalk
from .files import Files
from .finetuning import FinetuningWalk
from .guide_window import GuideWindow
from .heard import HeardWalk
from .keyboard import KeyboardWalk
from .leaving import LeavingWalk
from .reader import ReaderWalk
from .record import RecordWalk
from .remember import RememberWalk
from .saving import SavingWalk
from .select_profile import SelectProfileWalk
from .settings import SettingsWalk
from .tool_pages import ToolPagesWalk
from .window_fit import WindowFitWalk


class Walk(Bookkeeping, Desktop, Accessibility, Controls, Boxes, GuideWindow, Files, CalibrationWalk,
           FinetuningWalk, SelectProfileWalk, SettingsWalk, RememberWalk, EveryPageWalk, KeyboardWalk,
           WindowFitWalk, ToolPagesWalk, LeavingWalk, RecordWalk,
           SavingWalk, ReaderWalk, HeardWalk):
    """What every step shares: the command line's options (args), the output
    folder, the facts noted and the log, the program's process and its start,
    the guide window on the accessibility bus (frame) and on the X server
    (window), and the alerts seen."""

    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.facts = []
        self.proc = None
        self.start = 0.0
        self.frame = None
        self.window = None
        self.reader = None
        self.told_proc = None
        self.told_file = os.path.join(self.out, "told.txt")
        self.alerts = []
        self.log = open(os.path.join(self.out, "walk-log.txt"), "w", encoding="utf-8")

    def calibrates(self):
        """Whether this walk calibrates: the short walks stop before."""
        short = (self.args.correction or self.args.remember or self.args.every_page or self.args.tool_pages
                 or self.args.targets or self.args.lightbox_save or self.args.lightbox_level
                 or self.args.removed_profile or self.args.close_during_run
                 or self.args.quit_unsaved or self.args.tavec or self.args.finetune_restart
                 or self.args.close_during_test or self.args.record or self.args.screen_reader_list
                 or self.args.activate_checks or self.args.uniformity or self.args.reader_names
                 or self.args.reader_about or self.args.reader_told or self.args.reader_results
                 or self.args.info_line)
        return not short and self.args.profile_page is None

    def steps(self):
        """The walk's steps as the command line asks for them: (name, action)
        in the order they run."""
        steps = [("start", self.launch), ("guide", self.wait_for_guide)]
        if self.args.maximize:
            steps.append(("maximize", self.maximize))
        if self.args.remember:
            steps += self.remember_steps()
        elif self.args.finetune_restart:
            steps += self.finetune_restart_steps()
        elif self.args.record:
            steps += self.record_steps()
        elif self.args.profile_page is not None:
            steps.append(("select profile", self.profile_page))
            if self.args.copy_profile:
                steps.append(("select profile after a copy", self.profile_page_again))
        elif self.args.every_page:
            steps += [("start page", self.start_page), ("every page", self.every_page)]
        elif self.args.screen_reader_list:
            steps = [("profiles copied in", self.copy_profiles_in)] + steps
            steps += [("start page", self.start_page),
                      ("Select Profile's list with a screen reader", self.profile_list_with_screen_reader)]
        elif self.args.tool_pages:
            steps += [("start page", self.start_page), ("tool pages", self.tool_pages)]
        elif self.args.targets:
            steps += [("start page", self.start_page), ("targets", self.targets)]
        elif self.args.lightbox_save:
            steps += [("start page", self.start_page), ("lightbox save", self.lightbox_save)]
        elif self.args.lightbox_level:
            steps += [("start page", self.start_page), ("lightbox level", self.lightbox_level)]
        elif self.args.removed_profile:
            steps.append(("a removed profile", self.removed_profile))
        elif self.args.close_during_run:
            steps += [("start page", self.start_page), ("close during the run", self.close_during_run)]
        elif self.args.close_during_test:
            steps += [("start page", self.start_page), ("close during the profile test", self.close_during_test)]
        elif self.args.reader_names:
            steps += [("start page", self.start_page), ("every control's name", self.reader_names)]
        elif self.args.reader_about:
            steps += [("start page", self.start_page), ("About and a file chooser with a screen reader",
                                                        self.reader_about)]
        elif self.args.reader_told:
            steps += [("start page", self.start_page), ("what a screen reader is told", self.reader_told)]
        elif self.args.reader_results:
            steps += [("start page", self.start_page), ("settings", self.settings_page),
                      ("calibration, heard", self.reader_results_calibration),
                      ("save profile, heard", self.reader_results_save),
                      ("a report named with a folder", self.reader_results_report)]
        elif self.args.info_line:
            steps += [("start page", self.start_page),
                      ("every page's information line", self.info_line_whole)]
        elif self.args.uniformity:
            steps += [("start page", self.start_page), ("uniformity", self.uniformity)]
        elif self.args.tavec:
            steps += [("start page", self.start_page), ("certification, then Start", self.tavec_then_start)]
        elif self.args.activate_checks:
            steps += [("start page", self.start_page), ("settings", self.settings_page),
                      ("calibration", self.calibration_page), ("activate checks", self.activate_checks)]
        elif self.args.quit_unsaved:
            steps += [("start page", self.start_page), ("settings", self.settings_page),
                      ("calibration", self.calibration_page),
                      ("quit with the calibration not saved", self.quit_unsaved)]
        else:
            steps.append(("start page", self.start_page))
        if self.calibrates():
            steps += [("settings", self.settings_page), ("calibration", self.calibration_page)]
            if self.args.adjust_white_point and self.args.stop_after is None and not self.args.break_display:
                steps.append(("white point after the calibration", self.adjust_white_point))
            if self.args.wpedit_luminance and self.args.stop_after is None and not self.args.break_display:
                steps.append(("edit whitepoint's luminance after the calibration", self.edit_white_point_luminance))
            if self.args.finetune and self.args.stop_after is None and not self.args.break_display:
                steps.append(("finetuning after the calibration", self.finetune))
            if self.args.finetune_profile and self.args.stop_after is None and not self.args.break_display:
                steps.append(("shadows +30 after the calibration", self.shadows_plus_30))
            if self.args.save_checks and self.args.stop_after is None and not self.args.break_display:
                steps.append(("save checks", self.save_checks))
            steps.append(("save profile", self.save_page))
            if self.args.stop_after is None and not self.args.break_display:
                steps.append(("test profile", self.test_page))
                if self.args.finetune_profile:
                    steps.append(("the calibration's own profile tested", self.calibration_own_tested))
                if self.args.profile_checks:
                    steps += [("save again, declined", self.save_again_declined),
                              ("a profile without a calibration", self.profile_without_calibration)]
        if self.args.reference_profile:
            steps.append(("reference profile", self.reference_profile))
        if (not self.args.close_during_run and not self.args.quit_unsaved and not self.args.close_during_test
                and self.args.finetune_restart != "again" and not self.args.record):
            steps.append(("close", self.close))
        return steps

    def run(self):
        step = "start"
        try:
            steps = self.steps()
            for step, action in steps:
                self.say("== " + step, shown=True)
                action()
            self.note("walk", "passed", shown=True)
            return 0
        except (WalkError, subprocess.TimeoutExpired, OSError, GLib.GError) as e:
            self.note("failed_step", step, shown=True)
            self.note("walk", "failed: %s" % e, shown=True)
            return 1
        finally:
            for helper in (self.reader, self.told_proc):
                if helper and helper.poll() is None:
                    helper.kill()
                    helper.wait()
            if self.proc and self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self.write_facts()
