"""Reports saved as a user saves them: over a file the user saved earlier,
by keyboard (--reader-results, after the report named with a folder): the
boxes that ask before the file is replaced, each answered with the button
that replaces it; whether the file was replaced, and what a screen reader
was told of the save; and T-AVEC's report after the certification
(--tavec): the line and what a reader was told."""

import os
import time

import pyatspi
from gi.repository import GLib

from .helpers import PageWalk

# The buttons that replace the file: the program's question's and the
# toolkit's own.
REPLACING_BUTTONS = ("Yes", "Replace")


class SavingOverWalk(PageWalk):
    """Test Profile's report saved again over the walk's earlier report."""

    def __init__(self, helpers):
        super().__init__(helpers)
        # The captures of the boxes seen, in turn.
        self.captures = []

    def asking_box(self):
        """A box of the program on the screen with a button that replaces
        the file (the file chooser, kept for the next save, has none), with
        its buttons; (None, []) without one."""
        app = self.bus.application()
        for i in range(app.childCount if app else 0):
            try:
                window = app.getChildAtIndex(i)
                if window is None or window.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                        or not self.bus.showing(window):
                    continue
                buttons = [b for b in self.bus.find_all(window, pyatspi.ROLE_PUSH_BUTTON) if b.name]
                if any(b.name.replace("_", "") in REPLACING_BUTTONS for b in buttons):
                    return window, buttons
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                continue  # a box that went away while it was looked at
        return None, []

    def chooser_shown(self):
        """Whether the file chooser is on the screen."""
        app = self.bus.application()
        for i in range(app.childCount if app else 0):
            try:
                window = app.getChildAtIndex(i)
                if window.getRole() == pyatspi.ROLE_FILE_CHOOSER and self.bus.showing(window):
                    return True
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                continue
        return False

    def windows_shown(self):
        """The program's windows on the bus: role, name and whether shown."""
        app = self.bus.application()
        seen = []
        for i in range(app.childCount if app else 0):
            try:
                window = app.getChildAtIndex(i)
                seen.append("%s '%s' %s" % (window.getRoleName(), window.name, self.bus.showing(window)))
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                continue
        return "; ".join(seen)

    def answer_replacing(self, box, buttons):
        """A box that asks: its title, words and focused button noted once it
        has the keyboard; the button that replaces the file pressed by its
        mnemonic. The note, or None for a box that went away while it was
        read."""
        deadline = time.monotonic() + self.args.step_timeout
        while not self.boxes.active(box) and time.monotonic() < deadline:
            time.sleep(0.1)

        def focused_buttons():
            return [b.name for b in buttons if b.getState().contains(pyatspi.STATE_FOCUSED)]

        # The focus reaches a button of a new box a moment after the box.
        settle = time.monotonic() + 3
        while not focused_buttons() and time.monotonic() < settle:
            time.sleep(0.1)
        # The screen as the user sees the box, beside the walk's other captures.
        shot = os.path.join(self.args.out, "report-over-box-%d.png" % len(self.captures))
        self.desktop.tool(["import", "-window", "root", shot], timeout=30)
        self.captures.append(shot)
        try:
            focused = focused_buttons()
            seen = "%s: %s (focused: %s)" % (box.name, self.boxes.words(box), ",".join(focused))
        except (LookupError, RuntimeError, AttributeError, GLib.GError):
            return None
        replacing = next(b for b in buttons if b.name.replace("_", "") in REPLACING_BUTTONS)
        # By keyboard, as a user who reads the box: the button's mnemonic.
        self.desktop.keys("alt+" + replacing.name.replace("_", "")[0].lower())
        while self.asking_box()[0] is not None and time.monotonic() < deadline:
            time.sleep(0.1)
        return seen

    def report_over_a_file(self):
        """The report written over reports/plain.pdf (its content replaced
        by a stand-in first): Save, the name typed into the chooser with one
        Return; every box that asks before replacing ("report_over_boxes",
        "|"-separated, in turn), answered with Yes (or Replace); whether the
        file was replaced ("report_over_replaced"), what was told of the
        save ("told_report_over") and the information line after it
        ("report_over_info")."""
        folder = os.path.join(os.environ["HOME"], "reports")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "plain.pdf")
        earlier = "an earlier report\n"
        with open(path, "w") as f:
            f.write(earlier)
        panel = self.controls.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.desktop.click(save, "the report's Save")
        field = self.controls.chooser_name_field()
        name = "reports/plain.pdf"
        self.controls.type_by_keys(field, name, "the name in the field")
        mark = len(self.told.lines())
        self.desktop.keys("Return")

        def replaced():
            try:
                with open(path, "rb") as f:
                    return f.read(5) == b"%PDF-"
            except OSError:
                return False

        # Every box is answered as it comes until the file is replaced (or
        # the step's time is up): a second box would be a second question.
        boxes = []
        deadline = time.monotonic() + self.args.step_timeout
        said_windows = time.monotonic() + 5
        returns = 1
        # The chooser's completion of a name that exists can take the first
        # Return, as it does for any user: Return again while it shows.
        again = time.monotonic() + 2
        while not replaced() and time.monotonic() < deadline:
            box, buttons = self.asking_box()
            if box is None and not boxes and returns < 3 and time.monotonic() > again and self.chooser_shown():
                self.desktop.keys("Return")
                returns += 1
                again = time.monotonic() + 2
            if box is None and not boxes and time.monotonic() > said_windows:
                # Where the walk looked, for the log of a walk that finds no box.
                said_windows = deadline
                self.log.say("windows: " + self.windows_shown())
            if box is not None:
                seen = self.answer_replacing(box, buttons)
                if seen is not None:
                    self.log.say("box answered: " + seen)
                    boxes.append(seen)
            time.sleep(0.1)
        self.log.note("report_over_returns", str(returns))
        self.log.note("report_over_boxes", "|".join(boxes))
        self.log.note("report_over_replaced", "yes" if replaced() else "no")
        self.log.note("report_over_path", path)
        self.log.note("told_report_over", "|".join(self.told.notifications(mark, "the report saved over a file",
                                                                           path)))
        self.log.note("report_over_info", self.controls.settled_info_words())

    def tavec_report(self):
        """After the certification (--tavec): back on Test Profile's T-AVEC,
        Save, "tavec-report.pdf" typed into the chooser with one Return; the
        report written in the home folder ("tavec_report_path"), the
        information line after it ("tavec_report_info") and what a reader was
        told of the save ("told_tavec_report")."""
        self.controls.go_to("Test Profile")
        toggle = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "T-AVEC")
        self.desktop.click(toggle, "the T-AVEC toggle")
        verdict = self.wait.until("the verdict shown",
                                  lambda: next((l for l in self.bus.find_all(self.program.frame, pyatspi.ROLE_LABEL)
                                                if l.name in ("Passed!", "Failed!") and self.bus.showing(l)), None),
                                  self.args.step_timeout)
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=verdict.parent)
        self.wait.until("T-AVEC's Save enabled", lambda: self.bus.sensitive(save), self.args.step_timeout)
        path = os.path.join(os.environ["HOME"], "tavec-report.pdf")
        self.told.start()
        self.desktop.click(save, "T-AVEC's Save")
        field = self.controls.chooser_name_field()
        name = os.path.basename(path)
        self.controls.type_by_keys(field, name, "the name in the field")
        mark = len(self.told.lines())
        self.desktop.keys("Return")
        self.wait.until("the report %s" % path, lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                        self.args.step_timeout)
        self.log.note("tavec_report_path", path)
        self.log.note("told_tavec_report", "|".join(self.told.notifications(mark, "T-AVEC's report saved", path)))
        self.log.note("tavec_report_info", self.controls.settled_info_words())
        self.told.stop()
