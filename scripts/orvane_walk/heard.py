"""What a screen reader is told while the user works (told.py, a process of
its own, records it; readers.py starts it): fields, spin controls and a slider reached with Tab,
the Easy Mode preferences and the Calibration page's targets reached with
Tab, the colour calculator's refusal, Advanced Mode's refusals of a field
left with a click and its radio buttons told with their group, Spot Color's and Edit Whitepoint's
measurements and their readings, the White-Point page's markers and
Activate's line (--reader-told); a calibration's result, Save Profile's page
and result, Test Profile's result, a report saved under a name with a folder
part and the About window opened after them (--reader-results); and, on
every page and method, the page's instruction told as it opens and the
information line whole (--info-line)."""

import os
import time

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk
from .readers import QUIET_S


class HeardWalk(PageWalk):
    """The walks that read what the recorder (helpers' told) wrote."""

    def __init__(self, helpers, calibration, profiles, every_page):
        super().__init__(helpers)
        self.calibration = calibration
        self.profiles = profiles
        self.every_page = every_page

    # --- Tab, told -------------------------------------------------------------------------------

    def tab_until(self, wanted, limit=30):
        """Presses Tab until a control named wanted has the keyboard: every
        focus told on the way, the wanted one's last."""
        return self.tab_through(lambda heard: heard[-1].split("\t")[2] == wanted, limit,
                                "a control named '%s'" % wanted)

    def tab_through(self, done, limit, what):
        """Presses Tab until done(the focus lines told so far) holds."""
        heard = []
        self.told.flush()
        for _ in range(limit):
            mark = len(self.told.lines())
            self.desktop.keys("Tab")
            heard.append(self.told.focus_after(mark))
            if done(heard):
                return heard
        raise WalkError("no %s within %d presses of Tab" % (what, limit))

    # --- --reader-told ---------------------------------------------------------------------------

    def reader_told(self):
        """Without a calibration, a screen reader's recorder listening."""
        self.told.start()
        self.told_calculator()
        self.told_calculator_refusal()
        self.told_refused_when_left_by_a_click()
        self.told_finetuning()
        self.told_targets_shown()
        self.told_spot_color()
        self.told_spot_white()
        self.told_edit_white_point()
        self.told_white_point()
        self.told_lightness()
        self.told_activate()
        self.told.stop()

    def told_calculator(self):
        """From the information line, Tab through the calculator's four fields."""
        self.desktop.click(self.controls.info_label(), "the information line")
        for line in self.tab_through(lambda heard: len(heard) == 4, 4, "four fields"):
            self.log.note("told_calculator", line)

    def calculator_field(self, name):
        """The calculator's field of that name, beside the information line."""
        beside = self.controls.info_label().parent.parent
        return next(t for t in self.bus.find_all(self.program.frame, pyatspi.ROLE_TEXT, name) if t.parent == beside)

    def told_calculator_refusal(self):
        """"99" typed into K, a temperature it refuses: the information line
        names the range, and a reader is told it once (not again for the
        second key), whole; then 6500, which it takes."""
        field = self.calculator_field("K")
        self.desktop.click(field, "the calculator's K")
        self.desktop.keys("ctrl+a")
        mark = len(self.told.lines())
        self.desktop.type_text("99")
        self.wait.until("the refusal on the information line", lambda: "1000" in self.controls.info_text(),
                        self.args.step_timeout)
        self.log.note("told_refusal", "|".join(self.told.notifications(mark, "the refusal")))
        self.log.note("refusal_info", " ".join(self.controls.info_text().split()))
        self.desktop.keys("ctrl+a")
        self.desktop.type_text("6500")
        self.wait.until("6500 taken", lambda: "1000" not in self.controls.info_text(), self.args.step_timeout)

    def told_refused_when_left_by_a_click(self):
        """Settings, Advanced Mode: a value its field refuses typed, and the
        field left with a click elsewhere (a radio button, the information
        line): what was told, "|" between notifications, and the field's
        text then ("told_left_<field>_<typed>": notifications, tab, text).
        The first click's radio button, which had the keyboard before, is
        told as it takes it ("told_radio")."""
        self.controls.go_to("Settings")
        self.desktop.click(self.controls.mode_toggle("Advanced Mode"), "Advanced Mode")
        self.controls.page_settled()
        absolute = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        neutral = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m²)")
        self.controls.checked_radio(absolute)
        self.controls.checked_radio(neutral)
        info = self.controls.info_label()
        self.told.flush()
        radio_mark = len(self.told.lines())
        self.left_by_a_click("luminance", self.bus.text_after(absolute), "0", neutral)
        radio = [l for l in self.told.since(radio_mark, ("focus", "caret")) if l.split("\t")[1] == "radio button"]
        self.log.note("told_radio", radio[0] if radio else "")
        black = self.bus.text_after(neutral)
        self.left_by_a_click("black", black, "12", absolute)
        self.left_by_a_click("black", black, "x", info)
        custom = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (K)")
        self.controls.checked_radio(custom)
        kelvin = self.controls.field_beside(custom)
        self.left_by_a_click("kelvin", kelvin, "99999", absolute)
        self.left_by_a_click("kelvin", kelvin, "abc", info)
        self.controls.checked_radio(self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))

    def left_by_a_click(self, what, field, typed, elsewhere):
        self.controls.type_into(field, typed, "the %s field" % what)
        mark = len(self.told.lines())
        self.desktop.click(elsewhere, "away from the %s field" % what)
        told = self.told.notifications(mark, "the refused %s" % what, "refused" if typed[0].isdigit() else "not a")
        text = self.wait.settled(lambda: self.controls.field_text(field), self.args.step_timeout)
        self.log.note("told_left_%s_%s" % (what, typed), "|".join(told) + "\t" + text)

    def told_finetuning(self):
        """Finetuning's spin controls reached with Tab from the navigation,
        and anything else told of them ("told_finetuning_more"); then Up on
        the second, all that is told of the step ("told_finetuning_step"),
        and Down."""
        self.controls.go_to("Finetuning")
        mark = len(self.told.lines())
        dark = self.tab_until("Dark tones (40 %)")[-1]
        light = self.tab_through(lambda heard: True, 1, "the next spin control")[-1]
        for line in (dark, light):
            self.log.note("told_finetuning", line)
        # What else a reader was told of a control the keyboard came to: its
        # value changed, or text put into it.
        self.told.flush()
        time.sleep(QUIET_S)
        self.log.note("told_finetuning_more", "|".join(self.told.since(mark, ("value", "inserted"))))
        # One step up, all that is told of it, and a step back down.
        step = len(self.told.lines())
        self.desktop.keys("Up")
        self.wait.until("the step's value told", lambda: self.told.since(step, ("value",)), self.args.step_timeout)
        time.sleep(QUIET_S)
        self.log.note("told_finetuning_step", "|".join(self.told.since(step, ("value", "line", "inserted"))))
        back = len(self.told.lines())
        self.desktop.keys("Down")
        self.wait.until("the step back told", lambda: self.told.since(back, ("value",)), self.args.step_timeout)

    def told_targets_shown(self):
        """The targets a page shows, reached with Tab from the navigation:
        Easy Mode's four preferences, then the Calibration page's four
        "Information" rows (each up to its last row, Blackpoint)."""
        self.controls.go_to("Settings")
        easy = next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_TOGGLE_BUTTON, "Easy Mode")), None)
        if easy is not None and self.bus.sensitive(easy):
            self.desktop.click(easy, "Easy Mode")
        self.controls.page_settled()
        self.told_values_up_to("Black", "told_easy_mode")
        self.controls.go_to("Calibration")
        self.controls.page_settled()
        self.told_values_up_to("Blackpoint", "told_calibration_targets")

    def told_values_up_to(self, last, fact):
        """From the navigation, Tab until a control said with the words last
        first has the keyboard; notes each control told on the way that is
        no push button, toggle or navigation entry."""
        def reached(heard):
            return heard[-1].split("\t")[2].startswith(last)

        for line in self.tab_through(reached, 40, "a control said as '%s'" % last):
            role = line.split("\t")[1]
            if role not in ("push button", "toggle button"):
                self.log.note(fact, line)

    def told_spot_color(self):
        """Spot Color's controls reached with Tab from the navigation, up to
        its first Measure button (the others are off until the white is
        measured)."""
        self.controls.go_to_entry("Spot Color / Color Differences")

        def measure(heard):
            return heard[-1].split("\t")[2].startswith("Measure")

        for line in self.tab_through(measure, 30, "Measure button"):
            self.log.note("told_spot", line)

    def told_spot_white(self):
        """Spot Color's Measure White XYZ, where the Tab above left the
        keyboard, pressed with Space: the white measured, told once, whole;
        then Tab on to the first difference, read with its value."""
        mark = len(self.told.lines())
        self.desktop.keys("space")
        self.log.note("told_spot_white", "|".join(self.told.notifications(mark, "the white measured")))
        field = self.bus.following(self.controls.find(pyatspi.ROLE_PANEL, "White XYZ"), pyatspi.ROLE_TEXT, 1)[0]
        self.log.note("spot_white_field", " ".join(field.queryText().getText(0, -1).split()))

        def difference(heard):
            return "dE (" in heard[-1].split("\t")[2]

        self.log.note("told_spot_difference", self.tab_through(difference, 10, "a difference")[-1])

    def open_and_hear(self, label):
        """Opens a page and listens to its instruction before acting there,
        as a user of a screen reader does."""
        mark = len(self.told.lines())
        self.controls.go_to(label)
        self.told.notifications(mark, "the page's instruction")

    def told_edit_white_point(self):
        """Edit Whitepoint's Measure: the readings told once, whole; then Tab
        from Measure round to the XYZ reading, read with its caption."""
        self.open_and_hear("Edit Whitepoint")
        page = self.controls.page_of("Last Measurement")
        measure = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page)
        mark = len(self.told.lines())
        self.desktop.click(measure, "Measure")
        self.log.note("told_wpedit", "|".join(self.told.notifications(mark, "the white measured")))

        def xyz(heard):
            return heard[-1].split("\t")[2].startswith("XYZ:")

        self.log.note("told_wpedit_xyz", self.tab_through(xyz, 80, "the XYZ reading")[-1])

    def told_white_point(self):
        """The White-Point page started: Tab from its Start round to the four
        markers, each read by its name, where it stands and what that means;
        then the page stopped."""
        self.controls.go_to("White-Point")
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        page = start.parent
        self.desktop.click(start, "the White-Point page's Start")
        self.wait.until("the white point run to begin", lambda: start.name != "Start", self.args.step_timeout)
        self.wait.until("the markers measured",
                        lambda: any(p.name.startswith("Red: ") and "not measured" not in p.name
                                    for p in self.bus.find_all(page, pyatspi.ROLE_PANEL)),
                        self.args.step_timeout)

        def red_marker(heard):
            return heard[-1].split("\t")[2].startswith("Red: ")

        self.log.note("told_marker", self.tab_through(red_marker, 80, "the red marker")[-1])
        for line in self.tab_through(lambda heard: len(heard) == 3, 3, "three markers"):
            self.log.note("told_marker", line)
        self.desktop.click(start, "the White-Point page's Stop")
        self.wait.until("the white point run to stop", lambda: start.name == "Start", self.args.step_timeout)

    def told_lightness(self):
        """a*b*-Gamut: the reader reviews the page while its L* slider is off,
        then a gamut is shown (the slider on) and Tab goes to the slider;
        then Right moves it a step (the value lines told, "|" between)."""
        self.controls.go_to("a*b*-Gamut")
        slider = self.controls.find(pyatspi.ROLE_SLIDER, "Lightness (L*)")
        self.log.note("lightness_before", "on" if self.bus.sensitive(slider) else "off")
        self.told.review()
        # The list is named for its gamut, not by the entry it shows.
        combo = self.controls.find(pyatspi.ROLE_COMBO_BOX, "Profile of gamut 1")
        self.desktop.click(combo, "the first gamut's profile list")
        entry = self.wait.until("sRGB.icc in the list",
                                lambda: next((m for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM, "sRGB.icc")
                                              if self.bus.showing(m)), None), self.args.step_timeout)
        self.desktop.click(entry, "sRGB.icc")
        show = self.controls.find(pyatspi.ROLE_CHECK_BOX, "Show gamut 1")
        self.wait.until("the first gamut shown", lambda: show.getState().contains(pyatspi.STATE_CHECKED),
                        self.args.step_timeout)
        mark = len(self.told.lines())
        self.log.note("told_lightness", self.tab_until("Lightness (L*)")[-1])
        # One step to the right: the new value is told once, and nothing of
        # the value was told with the focus before it.
        before = len(self.told.since(mark, ("value",)))
        self.desktop.keys("Right")
        self.wait.until("the slider's new value told", lambda: len(self.told.since(mark, ("value",))) > before,
                        self.args.step_timeout)
        time.sleep(QUIET_S)
        self.log.note("told_lightness_values_before_key", before)
        self.log.note("told_lightness_values", "|".join(self.told.since(mark, ("value",))))

    def told_activate(self):
        """Select Profile's Activate: the line that says what it did, told
        whole, once, and where the keyboard is then."""
        self.open_and_hear("Select Profile")
        self.wait.until("the profile list", lambda: self.profiles.profile_list()[0], self.args.step_timeout)
        act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        self.wait.until("Activate enabled", lambda: self.bus.sensitive(act), self.args.step_timeout)
        before = self.controls.info_text()
        mark = len(self.told.lines())
        self.desktop.click(act, "Activate")
        self.log.note("activate_info", " ".join(self.controls.settled_info(before).split()))
        self.log.note("told_activate", "|".join(self.told.notifications(mark, "the activation")))
        focus = self.told.since(mark, ("focus", "caret"))
        self.log.note("told_activate_focus", focus[-1] if focus else "")

    # --- --reader-results ------------------------------------------------------------------------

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
        field = self.chooser_name_field()
        self.log.note("report_proposed", self.wait.settled(lambda: field.queryText().getText(0, -1),
                                                           self.args.step_timeout))
        name = "reports/plain"
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(name)
        self.wait.until("the name in the field", lambda: field.queryText().getText(0, -1) == name,
                        self.args.step_timeout)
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

    def chooser_name_field(self):
        app = self.bus.application()

        def field():
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is None or window.getRole() not in (pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG) \
                        or not self.bus.showing(window):
                    continue
                return next((t for t in self.bus.find_all(window, pyatspi.ROLE_TEXT)
                             if t.getState().contains(pyatspi.STATE_FOCUSED)), None)
            return None

        return self.wait.until("the file chooser's name field", field, self.args.step_timeout)

    # --- --info-line -----------------------------------------------------------------------------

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
