"""What a screen reader is told while the user works (told.py, a process of
its own, records it; readers.py starts it): fields, spin controls and a
slider reached with Tab, the Easy Mode preferences and the Calibration
page's targets reached with Tab, the colour calculator's refusal, Advanced
Mode's refusals of a field left with a click and its radio buttons told with
their group, Spot Color's and Edit Whitepoint's measurements and their
readings, the White-Point page's markers and last result, Activate's line,
what is told as the program starts, a refusal left by a page change and
where the keyboard lands after a page's toggles (--reader-told).
heard_results.py hears the results of a calibration and what follows it,
info_line.py every page's instruction and line."""

import time

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk
from .readers import QUIET_S


class HeardWalk(PageWalk):
    """The walks that read what the recorder (helpers' told) wrote."""

    def __init__(self, helpers, profiles):
        super().__init__(helpers)
        self.profiles = profiles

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

    def listen_from_the_start(self):
        """The recorder listens as soon as the program runs, before its
        window shows."""
        self.told.start()

    def told_at_start(self):
        """What a reader was told as the program started on its Start page
        ("told_at_start", "|" between notifications), beside the words the
        information line shows ("start_info")."""
        info = self.controls.settled_info_words()
        self.log.note("start_info", info)
        self.log.note("told_at_start", "|".join(self.told.notifications(0, "the Start page's instruction", info)))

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
        self.told_focus_after_toggles()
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
        self.left_by_a_page_change(kelvin, "99999")
        self.controls.checked_radio(self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))

    def left_by_a_click(self, what, field, typed, elsewhere):
        self.controls.type_into(field, typed, "the %s field" % what)
        mark = len(self.told.lines())
        self.desktop.click(elsewhere, "away from the %s field" % what)
        told = self.told.notifications(mark, "the refused %s" % what, "refused" if typed[0].isdigit() else "not a")
        text = self.wait.settled(lambda: self.controls.field_text(field), self.args.step_timeout)
        self.log.note("told_left_%s_%s" % (what, typed), "|".join(told) + "\t" + text)

    def left_by_a_page_change(self, field, typed):
        """A value the field refuses typed, and the page left with a click on
        a navigation entry (the refusal comes in a box, which is answered):
        every window and notification told that holds what was typed
        ("told_left_by_page", "|" between); then back to Advanced Mode."""
        self.controls.type_into(field, typed, "the field")
        mark = len(self.told.lines())
        self.desktop.click(self.controls.nav("Calibration"), "the Calibration entry")
        self.wait.until("the refusal's box", lambda: any(typed in words for _title, words in self.boxes.alerts),
                        self.args.step_timeout)
        self.controls.page_settled()
        time.sleep(QUIET_S)
        told = [l.split("\t", 1)[1] for l in self.told.since(mark, ("window", "notification")) if typed in l]
        self.log.note("told_left_by_page", "|".join(told))
        self.controls.go_to("Settings")
        advanced = next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_TOGGLE_BUTTON, "Advanced Mode")), None)
        if advanced is not None and self.bus.sensitive(advanced):
            self.desktop.click(advanced, "Advanced Mode")
        self.controls.page_settled()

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
        self.told_whole_when_reached(self.multi_line_field(lambda text: True), "told_wp_result")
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

    # --- Where the keyboard lands, and results read whole ----------------------------------------

    def told_focus_after_toggles(self):
        """The Factory method chosen, Test Profile's T-AVEC toggle clicked,
        then its Test Profile toggle; then Edit Whitepoint's Calibrate: each
        time, what was pressed ("focus_pressed") and each control told as the
        keyboard moved ("told_focus_after": what was pressed, the control's
        role and name)."""
        self.controls.go_to("Start")
        factory = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        self.wait.until("the Factory method enabled", lambda: self.bus.sensitive(factory), self.args.step_timeout)
        self.desktop.click(factory, "the Factory method")
        self.controls.go_to("Test Profile")
        for name in ("T-AVEC", "Test Profile"):
            toggle = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, name)
            self.focus_after_pressing(toggle, "the %s toggle" % name)
        # Calibrate takes a white measured.
        self.controls.go_to("Edit Whitepoint")
        page = self.controls.page_of("Last Measurement")
        calibrate = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Calibrate", root=page)
        self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page), "Measure")
        self.wait.until("Calibrate enabled", lambda: self.bus.sensitive(calibrate), self.args.step_timeout)
        self.focus_after_pressing(calibrate, "Calibrate")
        self.wait.until("the Calibration page",
                        lambda: next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_PANEL, "Information")),
                                     None), self.args.step_timeout)

    def focus_after_pressing(self, control, what):
        self.told.flush()
        mark = len(self.told.lines())
        self.desktop.click(control, what)
        self.controls.page_settled()
        time.sleep(QUIET_S)
        self.told.flush()
        self.log.note("focus_pressed", what)
        for line in self.told.since(mark, ("focus", "caret")):
            fields = line.split("\t")
            self.log.note("told_focus_after", "%s\t%s\t%s" % (what, fields[1], fields[2]))

    def multi_line_field(self, holds):
        """The read-only field of many lines shown (but the information line)
        whose text holds() accepts: a text view, whatever role it is read
        as (a label of the toolkit has no editable text)."""
        info = self.controls.info_label()

        def field():
            for role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL):
                for acc in self.bus.find_all(self.program.frame, role):
                    states = acc.getState()
                    if acc == info or not states.contains(pyatspi.STATE_MULTI_LINE) \
                            or states.contains(pyatspi.STATE_EDITABLE) \
                            or "EditableText" not in pyatspi.listInterfaces(acc):
                        continue
                    text = acc.queryText().getText(0, -1)
                    if text.strip() and holds(text):
                        return acc
            return None

        return self.wait.until("a result of many lines", field, self.args.step_timeout)

    def told_whole_when_reached(self, field, fact):
        """Tab until the field has the keyboard (a focus told with its first
        line): that focus line, and the field's words ("<fact>": the line,
        a tab, the words)."""
        words = " ".join(field.queryText().getText(0, -1).split())
        first = " ".join(field.queryText().getText(0, -1).strip().splitlines()[0].split())

        def reached(heard):
            f = heard[-1].split("\t") + ["", "", "", ""]
            return f[1] in ("text", "label") and first in f[2] + " " + f[4]

        line = self.tab_through(reached, 60, "the result '%s'" % first)[-1]
        self.log.note(fact, "%s\t%s" % (line.replace("\t", " "), words))

