"""The helpers every walk works with, made once for a walk: each holds the
few others it needs (made before it), and a walk of a page or a job holds
them all under the same names (PageWalk)."""

from .accessibility import Accessibility
from .bookkeeping import Bookkeeping, Waits
from .boxes import Boxes, FileChooser
from .controls import Controls
from .desktop import Desktop
from .files import Files
from .guide_window import GuideWindow
from .program import Program
from .readers import ReaderProcess, ToldRecorder


class Helpers:
    """The command line's options (args), the program (program), the facts
    and the log (log), the X side (desktop), the accessibility bus (bus),
    the boxes (boxes), waits that answer them (wait), the guide window's
    controls (controls), the file chooser (chooser), the files beside the
    program (files), the guide window's start, captures and end (guide), and
    the screen reader (screen_reader) and the recorder of what one is told
    (told) as processes of their own."""

    def __init__(self, args):
        self.args = args
        self.program = Program()
        self.log = Bookkeeping(args, self.program)
        self.desktop = Desktop(self.log, self.program)
        self.bus = Accessibility(self.program)
        self.boxes = Boxes(args, self.program, self.log, self.desktop, self.bus)
        self.wait = Waits(args, self.program, self.boxes)
        self.controls = Controls(args, self.program, self.log, self.desktop, self.bus, self.wait)
        self.chooser = FileChooser(args, self.log, self.desktop, self.bus, self.wait)
        self.files = Files(args, self.log, self.desktop, self.wait)
        self.guide = GuideWindow(args, self.program, self.log, self.desktop, self.bus, self.wait, self.controls,
                                 self.boxes)
        self.screen_reader = ReaderProcess(args, self.log, self.wait)
        self.told = ToldRecorder(args, self.program, self.log, self.wait)


class PageWalk:
    """A walk of a page or a job: the helpers under their names (Helpers);
    a walk that uses another's steps is given that walk too."""

    def __init__(self, helpers):
        self.args = helpers.args
        self.program = helpers.program
        self.log = helpers.log
        self.desktop = helpers.desktop
        self.bus = helpers.bus
        self.boxes = helpers.boxes
        self.wait = helpers.wait
        self.controls = helpers.controls
        self.chooser = helpers.chooser
        self.files = helpers.files
        self.guide = helpers.guide
        self.screen_reader = helpers.screen_reader
        self.told = helpers.told
