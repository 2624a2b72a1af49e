"""The walk: the helpers and the walks of the pages, each an object of its
own, and the steps the command line asks for (options.py), run in turn until
one fails."""

import subprocess

from gi.repository import GLib

from .bookkeeping import WalkError
from .calibration import CalibrationWalk
from .every_page import EveryPageWalk
from .finetuning import FinetuningWalk
from .heard import HeardWalk
from .heard_results import ResultsHeardWalk
from .helpers import Helpers
from .info_line import InfoLineWalk
from .keyboard import KeyboardWalk
from .leaving import LeavingWalk
from .options import planned_steps
from .reader import ReaderWalk
from .record import RecordWalk
from .remember import RememberWalk
from .saving import SavingWalk
from .saving_over import SavingOverWalk
from .select_profile import ProfileList, SelectProfileWalk
from .settings import SettingsWalk
from .tool_pages import ToolPagesWalk
from .window_fit import WindowFitWalk


class Walk:
    """The helpers (helpers: the options, the program, the log, the desktop,
    the bus and the rest) and a walk object for each page or job, each
    given the walks whose steps it takes up. A step names its method as
    "<owner>.<method>": the owner is one of these walks or the guide
    window's helper (guide)."""

    def __init__(self, args):
        self.args = args
        helpers = Helpers(args)
        self.helpers = helpers
        self.guide = helpers.guide
        self.calibration = CalibrationWalk(helpers)
        self.keyboard = KeyboardWalk(helpers)
        self.window_fit = WindowFitWalk(helpers)
        self.tool_pages = ToolPagesWalk(helpers)
        self.leaving = LeavingWalk(helpers)
        self.remember = RememberWalk(helpers)
        self.profiles = ProfileList(helpers)
        self.settings = SettingsWalk(helpers, self.profiles)
        self.finetuning = FinetuningWalk(helpers, self.calibration)
        self.record = RecordWalk(helpers, self.calibration, self.finetuning)
        self.saving = SavingWalk(helpers, self.calibration)
        self.saving_over = SavingOverWalk(helpers)
        self.select_profile = SelectProfileWalk(helpers, self.calibration, self.record, self.settings,
                                                self.profiles)
        self.every_page = EveryPageWalk(helpers, self.keyboard, self.window_fit, self.profiles)
        self.reader = ReaderWalk(helpers, self.every_page, self.profiles, self.settings)
        self.heard = HeardWalk(helpers, self.profiles)
        self.heard_results = ResultsHeardWalk(helpers, self.calibration, self.every_page, self.heard)
        self.info_line = InfoLineWalk(helpers)

    def action(self, method):
        """The bound method a step names ("calibration.start_page")."""
        owner, name = method.split(".")
        return getattr(getattr(self, owner), name)

    def steps(self):
        """The walk's steps: (name, action) in the order they run."""
        return [(name, self.action(method)) for name, method in planned_steps(self.args)]

    def run(self):
        log = self.helpers.log
        program = self.helpers.program
        step = "start"
        try:
            steps = self.steps()
            for step, action in steps:
                log.say("== " + step, shown=True)
                action()
            log.note("walk", "passed", shown=True)
            return 0
        except (WalkError, subprocess.TimeoutExpired, OSError, GLib.GError) as e:
            log.note("failed_step", step, shown=True)
            log.note("walk", "failed: %s" % e, shown=True)
            return 1
        finally:
            self.helpers.screen_reader.kill()
            self.helpers.told.kill()
            if program.proc and program.proc.poll() is None:
                program.proc.kill()
                program.proc.wait()
            log.write_facts()
            log.close()
