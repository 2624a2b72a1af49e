"""What a screen reader is told of a calibration's result and what follows
it (told.py records it): the result, Save Profile's page and result, Test
Profile's result, a report saved under a name with a folder part and the
About window opened after them (--reader-results)."""

import os

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class ResultsHeardWalk(PageWalk):
    """The results' walks that read what the recorder (helpers' told) wrote."""

    def __init__(self, helpers, calibration, every_page, heard):
        super().__init__(helpers)
        self.calibration = calibration
        self.every_page = every_page
        self.heard = heard

    def reader_results_calibration(self):
        """The calibration run with the recorder listening: its result."""
        self.told.start()
        mark = len(self.told.lines())
        self.calibration.calibration_page()
        self.log.note("calibration_info", self.controls.settled_info_words())
        self.log.note("told_calibration", "|".join(self.told.notifications(mark, "the calibration's result")))

    def reader_results_save(self):
        """Save Profile with the recorder listening: the page's instruction
        told as it opens, then its result, colord's refusal included (no
        colord answers the walk)."""
        mark = len(self.told.lines())
        self.controls.go_to("Save Profile")
        self.log.note("save_page_info", self.controls.settled_info_words())
        self.log.note("told_save_page", "|".join(self.told.notifications(mark, "the page's instruction")))
        before = self.controls.info_text()
        mark = len(self.told.lines())
        self.calibration.save_page()
        self.log.note("save_info", " ".join(self.controls.settled_info(before).split()))
        self.log.note("told_save", "|".join(self.told.notifications(mark, "the save")))

    def reader_results_report(self):
        """The profile test, its report saved under "reports/plain" (a folder
        of the user's home, where the chooser opens) typed into the chooser's
        name field and sent with one Return: the name the chooser proposed,
        and the file written."""
        folder = os.path.join(os.environ["HOME"], "reports")
        os.makedirs(folder, exist_ok=True)
        mark = len(self.told.lines())
        self.calibration.test_to_its_report()
        self.log.note("told_test", "|".join(self.told.notifications(mark, "the profile test's result",
                                                                    "The profile test of")))
        self.log.note("test_info", self.controls.settled_info_words())
        field = self.controls.chooser_name_field()
        self.log.note("report_proposed", self.wait.settled(lambda: field.queryText().getText(0, -1),
                                                           self.args.step_timeout))
        name = "reports/plain"
        self.controls.type_by_keys(field, name, "the name in the field")
        mark = len(self.told.lines())
        self.desktop.keys("Return")
        path = os.path.join(folder, "plain.pdf")
        try:
            self.wait.until("the report written on the first Return",
                            lambda: os.path.exists(path) and os.path.getsize(path) > 0, self.args.step_timeout)
            self.log.note("report_first_return", path)
            self.log.note("told_report", "|".join(self.told.notifications(mark, "the report saved", path)))
            self.log.note("report_info", self.controls.settled_info_words())
        except WalkError:
            self.log.note("report_first_return", "")
            self.log.note("report_field", field.queryText().getText(0, -1))
            self.desktop.keys("Escape")
            self.desktop.keys("Escape")
        # The result, reached with Tab from where the chooser left the
        # keyboard, read whole.
        self.heard.told_whole_when_reached(self.heard.multi_line_field(lambda text: "dE94" in text),
                                           "told_test_result")

    def reader_results_about(self):
        """Help, About after the results were told: the window as a reader
        is told it once it is the active one ("told_about"), and the names of
        its push buttons ("about_buttons", "|"-separated); Escape."""
        mark = len(self.told.lines())
        guide = " ".join(self.program.frame.name.split())
        about = self.every_page.open_about()
        # The first window told that is not the guide window (which the menu
        # can give the keyboard back to first).
        told = self.wait.until("the About window told",
                               lambda: next((l for l in self.told.since(mark, ("window",))
                                             if l.split("\t")[2] != guide), None),
                               self.args.step_timeout)
        self.log.note("told_about", told)
        app = self.bus.application()
        buttons = []
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is None or window == self.program.frame or not self.bus.showing(window):
                continue
            buttons += [" ".join((b.name or "").split()) for b in self.bus.find_all(window, pyatspi.ROLE_PUSH_BUTTON,
                                                                                     None, False)]
        self.log.note("about_buttons", "|".join(buttons))
        self.desktop.keys("Escape")
        self.wait.until("the About window closed", lambda: about not in self.desktop.shown_windows(),
                        self.args.step_timeout)
        self.told.stop()

