"""What a screen reader is told while the user works (told.py, a process of
its own, records it): fields, spin controls and a slider reached with Tab,
the colour calculator's refusal and Activate's line (--reader-told); a
calibration's result, Save Profile's and a report saved under a name with a
folder part (--reader-results); and the information line whole on every
page and method (--info-line)."""

import os
import signal
import subprocess
import sys
import time

import pyatspi

from .bookkeeping import WalkError
from .guide_window import die_with_the_walk

# How long a step listens on for a second telling of what it was told once:
# a check that something does not happen.
QUIET_S = 2


class HeardWalk:
    """The told.py recorder, and the walks that read what it recorded."""

    # --- The recorder ----------------------------------------------------------------------------

    def start_told(self):
        self.told_file = os.path.join(self.out, "told.txt")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "told.py")
        with open(os.path.join(self.out, "told-errors.txt"), "w", encoding="utf-8") as errors:
            self.told_proc = subprocess.Popen([sys.executable, "-B", script, str(self.proc.pid), self.told_file],
                                              stdout=subprocess.DEVNULL, stderr=errors,
                                              preexec_fn=die_with_the_walk)
        self.until("the screen reader's recorder listening", lambda: self.told_lines()[:1] == ["listening"],
                   self.args.step_timeout)

    def stop_told(self):
        if getattr(self, "told_proc", None) is None:
            return
        self.told_proc.send_signal(signal.SIGTERM)
        self.told_proc.wait(timeout=5 * self.args.step_timeout)
        self.told_proc = None

    def told_lines(self):
        try:
            with open(self.told_file, encoding="utf-8") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def told_since(self, mark, kinds):
        return [l for l in self.told_lines()[mark:] if l.split("\t")[0] in kinds]

    def told_review(self):
        """The recorder reads every object of the program, as a reader
        reviewing the window: it holds their states as shown now."""
        reviewed = self.told_lines().count("reviewed")
        self.told_proc.send_signal(signal.SIGUSR1)
        self.until("the recorder's review", lambda: self.told_lines().count("reviewed") > reviewed,
                   self.args.step_timeout)

    def told_flush(self):
        """The recorder writes the focus it holds back: the next focus line
        is the next control's."""
        flushed = self.told_lines().count("flushed")
        self.told_proc.send_signal(signal.SIGUSR2)
        self.until("the recorder's flush", lambda: self.told_lines().count("flushed") > flushed,
                   self.args.step_timeout)

    def told_focus_after(self, mark):
        """The first focus told after mark (a "focus" or a "caret" line)."""
        return self.until("a focus told", lambda: next(iter(self.told_since(mark, ("focus", "caret"))), None),
                          self.args.step_timeout)

    def tab_until(self, wanted, limit=30):
        """Presses Tab until a control named wanted has the keyboard: every
        focus told on the way, the wanted one's last."""
        return self.tab_through(lambda heard: heard[-1].split("\t")[2] == wanted, limit,
                                "a control named '%s'" % wanted)

    def tab_through(self, done, limit, what):
        """Presses Tab until done(the focus lines told so far) holds."""
        heard = []
        self.told_flush()
        for _ in range(limit):
            mark = len(self.told_lines())
            self.keys("Tab")
            heard.append(self.told_focus_after(mark))
            if done(heard):
                return heard
        raise WalkError("no %s within %d presses of Tab" % (what, limit))

    def told_notifications(self, mark, what):
        """The notifications told after mark, once one was (none after a
        step's deadline): a reader's words of a result, listened to a while
        longer for a second telling."""
        try:
            self.until("a notification of %s" % what, lambda: self.told_since(mark, ("notification",)),
                       self.args.step_timeout)
        except WalkError:
            self.say("no notification of %s" % what)
        time.sleep(QUIET_S)
        return [l.split("\t", 2)[2] for l in self.told_since(mark, ("notification",))]

    # --- --reader-told ---------------------------------------------------------------------------

    def reader_told(self):
        """Without a calibration, a screen reader's recorder listening."""
        self.start_told()
        self.told_calculator()
        self.told_calculator_refusal()
        self.told_finetuning()
        self.told_spot_color()
        self.told_lightness()
        self.told_activate()
        self.stop_told()

    def told_calculator(self):
        """From the information line, Tab through the calculator's four fields."""
        self.click(self.info_label(), "the information line")
        for line in self.tab_through(lambda heard: len(heard) == 4, 4, "four fields"):
            self.note("told_calculator", line)

    def calculator_field(self, name):
        """The calculator's field of that name, beside the information line."""
        beside = self.info_label().parent.parent
        return next(t for t in self.find_all(self.frame, pyatspi.ROLE_TEXT, name) if t.parent == beside)

    def told_calculator_refusal(self):
        """"99" typed into K, a temperature it refuses: the information line
        names the range, and a reader is told it once (not again for the
        second key), whole; then 6500, which it takes."""
        field = self.calculator_field("K")
        self.click(field, "the calculator's K")
        self.keys("ctrl+a")
        mark = len(self.told_lines())
        self.type_text("99")
        self.until("the refusal on the information line", lambda: "1000" in self.info_text(),
                   self.args.step_timeout)
        self.note("told_refusal", "|".join(self.told_notifications(mark, "the refusal")))
        self.note("refusal_info", " ".join(self.info_text().split()))
        self.keys("ctrl+a")
        self.type_text("6500")
        self.until("6500 taken", lambda: "1000" not in self.info_text(), self.args.step_timeout)

    def told_finetuning(self):
        """Finetuning's spin controls reached with Tab from the navigation."""
        self.go_to("Finetuning")
        dark = self.tab_until("Dark tones (40 %)")[-1]
        light = self.tab_through(lambda heard: True, 1, "the next spin control")[-1]
        for line in (dark, light):
            self.note("told_finetuning", line)

    def told_spot_color(self):
        """Spot Color's controls reached with Tab from the navigation, up to
        its first Measure button (the others are off until the white is
        measured)."""
        self.go_to_entry("Spot Color / Color Differences")

        def measure(heard):
            return heard[-1].split("\t")[2].startswith("Measure")

        for line in self.tab_through(measure, 30, "Measure button"):
            self.note("told_spot", line)

    def told_lightness(self):
        """a*b*-Gamut: the reader reviews the page while its L* slider is off,
        then a gamut is shown (the slider on) and Tab goes to the slider."""
        self.go_to("a*b*-Gamut")
        slider = self.find(pyatspi.ROLE_SLIDER, "Lightness (L*)")
        self.note("lightness_before", "on" if self.sensitive(slider) else "off")
        self.told_review()
        # The list is named for its gamut, not by the entry it shows.
        combo = self.find(pyatspi.ROLE_COMBO_BOX, "Profile of gamut 1")
        self.click(combo, "the first gamut's profile list")
        entry = self.until("sRGB.icc in the list",
                           lambda: next((m for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM, "sRGB.icc")
                                         if self.showing(m)), None), self.args.step_timeout)
        self.click(entry, "sRGB.icc")
        show = self.find(pyatspi.ROLE_CHECK_BOX, "Show gamut 1")
        self.until("the first gamut shown", lambda: show.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)
        self.note("told_lightness", self.tab_until("Lightness (L*)")[-1])

    def told_activate(self):
        """Select Profile's Activate: the line that says what it did, told
        whole, once, and where the keyboard is then."""
        self.go_to("Select Profile")
        self.until("the profile list", lambda: self.profile_list()[0], self.args.step_timeout)
        act = self.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        self.until("Activate enabled", lambda: self.sensitive(act), self.args.step_timeout)
        before = self.info_text()
        mark = len(self.told_lines())
        self.click(act, "Activate")
        self.note("activate_info", " ".join(self.settled_info(before).split()))
        self.note("told_activate", "|".join(self.told_notifications(mark, "the activation")))
        focus = self.told_since(mark, ("focus", "caret"))
        self.note("told_activate_focus", focus[-1] if focus else "")

    # --- --reader-results ------------------------------------------------------------------------

    def reader_results_calibration(self):
        """The calibration run with the recorder listening: its result."""
        self.start_told()
        mark = len(self.told_lines())
        self.calibration_page()
        self.note("calibration_info", " ".join(self.settled(self.info_text, self.args.step_timeout).split()))
        self.note("told_calibration", "|".join(self.told_notifications(mark, "the calibration's result")))

    def reader_results_save(self):
        """Save Profile with the recorder listening: its result, colord's
        refusal included (no colord answers the walk)."""
        before = self.info_text()
        mark = len(self.told_lines())
        self.save_page()
        self.note("save_info", " ".join(self.settled_info(before).split()))
        self.note("told_save", "|".join(self.told_notifications(mark, "the save")))
        self.stop_told()

    def reader_results_report(self):
        """The profile test, its report saved under "reports/plain" (a folder
        of the user's home, where the chooser opens) typed into the chooser's
        name field and sent with one Return: the name the chooser proposed,
        and the file written."""
        folder = os.path.join(os.environ["HOME"], "reports")
        os.makedirs(folder, exist_ok=True)
        self.go_to("Test Profile")
        self.click(self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile"), "the Test Profile mode")
        panel = self.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        self.click(start, "the test's Start")
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.until("the test to end (its Save enabled)", lambda: self.sensitive(save) and start.name == "Start",
                   self.args.run_timeout, interval=0.25)
        self.click(save, "the report's Save")
        field = self.chooser_name_field()
        self.note("report_proposed", self.settled(lambda: field.queryText().getText(0, -1),
                                                  self.args.step_timeout))
        name = "reports/plain"
        self.keys("ctrl+a")
        self.type_text(name)
        self.until("the name in the field", lambda: field.queryText().getText(0, -1) == name,
                   self.args.step_timeout)
        self.keys("Return")
        path = os.path.join(folder, "plain.pdf")
        try:
            self.until("the report written on the first Return",
                       lambda: os.path.exists(path) and os.path.getsize(path) > 0, self.args.step_timeout)
            self.note("report_first_return", path)
        except WalkError:
            self.note("report_first_return", "")
            self.note("report_field", field.queryText().getText(0, -1))
            self.keys("Escape")
            self.keys("Escape")

    def chooser_name_field(self):
        app = self.application()

        def field():
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is None or window.getRole() not in (pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG) \
                        or not self.showing(window):
                    continue
                return next((t for t in self.find_all(window, pyatspi.ROLE_TEXT)
                             if t.getState().contains(pyatspi.STATE_FOCUSED)), None)
            return None

        return self.until("the file chooser's name field", field, self.args.step_timeout)

    # --- --info-line -----------------------------------------------------------------------------

    def info_line_whole(self):
        """Every navigation entry and mode of the method shown, then the
        Calibration page of every method the display allows: on each, whether
        the information line shows its whole text ("info_line": the page, 1
        or 0, the first and last character's boxes and the line's)."""
        seen = set()
        for _ in range(3):
            pending = [l for _c, l, _t, _b in self.nav_entries() if l not in seen]
            if not pending:
                break
            for label in pending:
                seen.add(label)
                self.go_to(label)
                self.page_settled()
                self.note_info_line(" ".join(label.split()))
                modes = {"Settings": ["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"],
                         "Test Profile": ["Test Profile", "T-AVEC", "SWOP"],
                         "Brightness / Contrast": ["Brightness", "Contrast"]}.get(" ".join(label.split()), [])
                for mode in modes:
                    toggle = next(iter(self.find_all(self.frame, pyatspi.ROLE_TOGGLE_BUTTON, mode)), None)
                    if toggle is None or not self.sensitive(toggle):
                        continue
                    self.click(toggle, "the mode '%s'" % mode)
                    self.page_settled()
                    self.note_info_line(" ".join(label.split()) + " / " + mode)
        self.go_to("Start")
        methods = [r.name for r in self.find_all(self.frame, pyatspi.ROLE_RADIO_BUTTON)
                   if not self.in_navigation(r) and self.sensitive(r)]
        for method in methods:
            self.go_to("Start")
            radio = self.find(pyatspi.ROLE_RADIO_BUTTON, method)
            self.click(radio, "the method '%s'" % method)
            self.until("the method '%s' chosen" % method, lambda: radio.getState().contains(pyatspi.STATE_CHECKED),
                       self.args.step_timeout)
            button = self.calibration_entry()
            if button is None:
                continue
            self.click(button, "the Calibration entry")
            self.page_settled()
            self.note_info_line(method + ": Calibration")
        self.go_to("Start")

    def calibration_entry(self):
        """The Calibration entry's button, whose label the Profiling method
        reads "Profiling" (as the column's heading does, beside no button)."""
        for text in self.find_all(self.frame, pyatspi.ROLE_LABEL):
            if text.name not in ("Calibration", "Profiling"):
                continue
            try:
                return self.nav_button(text.name, text)
            except WalkError:
                continue
        return None

    def note_info_line(self, where):
        """Whether the information line shows its text whole: its first and
        its last character lie inside what the line shows. Read once the
        line's text and its place stay put."""
        field = self.info_label()

        def place():
            text = field.queryText()
            content = text.getText(0, -1)
            last = len(content.rstrip()) - 1
            if last < 0:
                return None
            view = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            first = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
            end = text.getCharacterExtents(last, pyatspi.DESKTOP_COORDS)
            return (content, (view.x, view.y, view.width, view.height), tuple(first), tuple(end))

        shown = self.settled(place, self.args.step_timeout)
        if shown is None:
            self.note("info_line", "%s\t1\tempty" % where)
            return
        _content, view, first, end = shown

        def inside(box):
            x, y, w, h = box[:4]
            return view[0] <= x and x + w <= view[0] + view[2] and view[1] <= y and y + h <= view[1] + view[3]

        whole = inside(first) and inside(end)
        self.note("info_line", "%s\t%d\tline %s first %s last %s" % (where, whole, view, first[:4], end[:4]))
