"""On every page and method, the page's instruction told as it opens (told.py
records it) and the information line shown whole (--info-line)."""

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class InfoLineWalk(PageWalk):
    """Every page's information line, and what a reader is told of it."""

    def info_line_whole(self):
        """Every navigation entry and mode of the method shown, then the
        Calibration page of every method the display allows: on each, whether
        the information line shows its whole text ("info_line": the page, 1
        or 0, the first and last character's boxes and the line's), and what
        a screen reader was told as the page opened ("page_told": the page,
        the information line's words, the notifications told)."""
        self.told.start()
        seen = set()
        for _ in range(3):
            pending = [l for _c, l, _t, _b in self.controls.nav_entries() if l not in seen]
            if not pending:
                break
            for label in pending:
                seen.add(label)
                mark = len(self.told.lines())
                # With the keyboard, which the page's controls follow with
                # more events than a click.
                self.controls.open_with_keyboard(label)
                self.controls.page_settled()
                self.note_info_line(" ".join(label.split()))
                # The walk starts on the Start page: no page opens there.
                if " ".join(label.split()) != "Start":
                    self.note_page_told(" ".join(label.split()), mark)
                modes = {"Settings": ["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"],
                         "Test Profile": ["Test Profile", "T-AVEC", "SWOP"],
                         "Brightness / Contrast": ["Brightness", "Contrast"]}.get(" ".join(label.split()), [])
                for mode in modes:
                    toggle = next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_TOGGLE_BUTTON, mode)), None)
                    if toggle is None or not self.bus.sensitive(toggle):
                        continue
                    mark = len(self.told.lines())
                    self.desktop.click(toggle, "the mode '%s'" % mode)
                    self.controls.page_settled()
                    self.note_info_line(" ".join(label.split()) + " / " + mode)
                    self.note_page_told(" ".join(label.split()) + " / " + mode, mark)
        self.controls.go_to("Start")
        methods = [r.name for r in self.bus.find_all(self.program.frame, pyatspi.ROLE_RADIO_BUTTON)
                   if not self.bus.in_navigation(r) and self.bus.sensitive(r)]
        for method in methods:
            self.controls.go_to("Start")
            radio = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, method)
            self.desktop.click(radio, "the method '%s'" % method)
            self.wait.until("the method '%s' chosen" % method, lambda: radio.getState().contains(pyatspi.STATE_CHECKED),
                            self.args.step_timeout)
            button = self.calibration_entry()
            if button is None:
                continue
            mark = len(self.told.lines())
            self.desktop.click(button, "the Calibration entry")
            self.controls.page_settled()
            self.note_info_line(method + ": Calibration")
            self.note_page_told(method + ": Calibration", mark)
        self.controls.go_to("Start")
        self.told.stop()

    def note_page_told(self, where, mark):
        """What a reader was told since mark, as the page opened, beside the
        information line's words once they stay put."""
        info = self.controls.settled_info_words()
        told = self.told.notifications(mark, "the page's instruction")
        self.log.note("page_told", "%s\t%s\t%s" % (where, info, "|".join(told)))

    def calibration_entry(self):
        """The Calibration entry's button, whose label the Profiling method
        reads "Profiling" (as the column's heading does, beside no button)."""
        for text in self.bus.find_all(self.program.frame, pyatspi.ROLE_LABEL):
            if text.name not in ("Calibration", "Profiling"):
                continue
            try:
                return self.controls.nav_button(text.name, text)
            except WalkError:
                continue
        return None

    def note_info_line(self, where):
        """Whether the information line shows its text whole (see
        Controls.info_line_shown)."""
        shown = self.controls.info_line_shown()
        if shown is None:
            self.log.note("info_line", "%s\t1\tempty" % where)
            return
        whole, view, first, end = shown
        self.log.note("info_line", "%s\t%d\tline %s first %s last %s" % (where, whole, view, first[:4], end[:4]))
