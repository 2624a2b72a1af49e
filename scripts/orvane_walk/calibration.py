"""The calibration walked page by page: Start, Settings (Advanced Mode),
Calibration, Save Profile and Test Profile; the White-Point page after it
(--adjust-white-point)."""

import os
import time

import pyatspi

from .accessibility import PropertyWatch
from .helpers import PageWalk


class CalibrationWalk(PageWalk):
    """The default walk's pages."""

    def start_page(self):
        self.controls.go_to("Start")
        method = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on TFT displays")
        self.wait.until("the TFT method enabled", lambda: self.bus.sensitive(method), self.args.step_timeout)
        if not method.getState().contains(pyatspi.STATE_CHECKED):
            self.desktop.click(method, "the TFT method")
            self.wait.until("the TFT method chosen", lambda: method.getState().contains(pyatspi.STATE_CHECKED),
                            self.args.step_timeout)
        frame = self.program.frame
        devices = self.wait.until("the device list",
                                  lambda: next((c for c in self.bus.find_all(frame, pyatspi.ROLE_COMBO_BOX)
                                                if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "Virtual Device",
                                                                     False)),
                                               None), self.args.step_timeout)
        self.controls.choose(devices.name, "Virtual Device", "the device list")
        if self.args.correction:
            group = "Correction for Wide-Gamut-Displays"
            box = self.controls.find(pyatspi.ROLE_PANEL, group).parent
            # The tick bears its group's words, as a reader reads it.
            tick = self.controls.find(pyatspi.ROLE_CHECK_BOX, group, root=box)
            if not tick.getState().contains(pyatspi.STATE_CHECKED):
                self.desktop.click(tick, "the correction's tick")
            corrections = self.wait.until(
                "the correction list enabled",
                lambda: next((c for c in self.bus.find_all(box, pyatspi.ROLE_COMBO_BOX)
                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, self.args.correction, False)
                              and self.bus.sensitive(c)), None), self.args.step_timeout)
            self.controls.choose(corrections.name, self.args.correction, "the correction list")
            self.log.note("correction", self.args.correction)

    def settings_page(self):
        self.controls.go_to("Settings")
        mode = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "Advanced Mode")
        self.desktop.click(mode, "Advanced Mode")
        predefined = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)")
        if not predefined.getState().contains(pyatspi.STATE_CHECKED):
            self.desktop.click(predefined, "Predefined (K)")
        white = self.wait.until("the white point list",
                                lambda: next((c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_COMBO_BOX)
                                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "6500", False)), None),
                                self.args.step_timeout)
        if self.bus.find_all(white, pyatspi.ROLE_MENU_ITEM, self.args.target_white, False):
            self.controls.choose(white.name, self.args.target_white, "the white point list")
        else:
            self.typed_white(self.args.target_white)
        gamma = self.wait.until("the gamma list",
                                lambda: next((c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_COMBO_BOX)
                                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "HDTV", False)), None),
                                self.args.step_timeout)
        self.controls.choose(gamma.name, self.args.target_gamma, "the gamma list")
        absolute = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        if not absolute.getState().contains(pyatspi.STATE_CHECKED):
            self.desktop.click(absolute, "Absolute")
        # The luminance field is the text field after "Absolute".
        field = self.bus.text_after(absolute)
        self.desktop.click(field, "the luminance field")
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(self.args.target_luminance)
        self.desktop.keys("Tab")
        if self.args.target_black is not None:
            black = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m²)")
            self.controls.checked_radio(black)
            self.controls.type_and_tab(self.bus.text_after(black), self.args.target_black, "the black field")

    def typed_white(self, white):
        """A white the list does not hold: a chromaticity "x,y" typed into xy
        as "x y", a temperature into Custom (K)."""
        chromaticity = "," in white
        radio = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "xy" if chromaticity else "Custom (K)")
        self.controls.checked_radio(radio)
        text = " ".join(white.split(",")) if chromaticity else white
        self.controls.type_and_tab(self.controls.field_beside(radio), text, "the '%s' field" % radio.name)

    def calibration_page(self):
        self.controls.go_to("Calibration")
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        page = start.parent
        gauge = self.controls.find(pyatspi.ROLE_PROGRESS_BAR, None, root=page)
        pane = self.measurement_pane(page)
        # Every colour the library has the pane show (its description) and the
        # gauge's whole course, heard from the bus however late the walk reads.
        with PropertyWatch(pane, "accessible-description", lambda acc: acc.description) as colours, \
                PropertyWatch(gauge, "accessible-value", lambda acc: acc.queryValue().currentValue,
                              read_on_change=True) as course:
            try:
                self.run_calibration(start, gauge, pane, course)
            finally:
                self.note_pane_colours(colours.values())

    @staticmethod
    def measurement_pane(page):
        """A measuring page's pane: the panel without a name that describes
        the colour it shows."""
        return next(c for c in (page.getChildAtIndex(i) for i in range(page.childCount))
                    if c is not None and c.getRole() == pyatspi.ROLE_PANEL and not c.name and c.description)

    def note_pane_colours(self, heard):
        """The colours the pane showed, each once, in the order first shown
        ("pane_colours", "r g b|r g b|...")."""
        shown = []
        for colour in heard:
            if colour and colour not in shown:
                shown.append(colour)
        self.log.note("pane_colours", "|".join(shown))

    def run_calibration(self, start, gauge, pane, course):
        began = time.monotonic()
        self.desktop.click(start, "Start")
        if self.args.break_display:
            self.wait.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                            self.args.step_timeout)
            time.sleep(self.args.break_after)
            self.files.break_display(self.args.break_display)
            self.wait.until("the library's alert", lambda: self.boxes.alerts, self.args.step_timeout)
            self.wait.until("the button to read 'Start'", lambda: start.name == "Start", self.args.step_timeout)
            self.log.note("info", self.controls.info_text())
            return
        self.wait.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                        self.args.step_timeout)

        def watch_gauge():
            value = gauge.queryValue()
            course.heard.append(value.currentValue)
            return value

        # The measurement pane during the run: whichever patch the run shows
        # then (the test holds it against every colour the pane was told).
        time.sleep(self.args.run_capture_delay)
        if start.name != "Start":
            window = self.desktop.geometry(self.program.window)
            p = pane.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.guide.capture("during-run", settle=False)
            self.log.note("pane", "%d %d %d %d" % (p.x - window[0], p.y - window[1], p.width, p.height))
        if self.args.stop_after is not None:
            time.sleep(max(0.0, self.args.stop_after - self.args.run_capture_delay))
            running = self.controls.info_text()
            self.desktop.click(start, "Stop")
            self.wait.until("the run to stop (the button reads 'Start')", lambda: start.name == "Start",
                            self.args.step_timeout)
            self.log.note("info", self.controls.settled_info(running))
            return

        def finished():
            watch_gauge()
            course.values()
            return start.name == "Start" and self.bus.sensitive(self.controls.nav("Save Profile"))

        # The gauge is full for one heartbeat only (250 ms): the library's stop
        # empties it at the next. Its value is read at each change the bus
        # tells of and polled often besides.
        self.wait.until("the calibration to end (the button reads 'Start', Save Profile enabled)", finished,
                        self.args.run_timeout, interval=0.02)
        self.log.note("run_ms", "%.0f" % ((time.monotonic() - began) * 1000.0))
        # The library's stop empties the gauge at its next heartbeat: the value
        # once it stays put.
        self.wait.settled(lambda: watch_gauge().currentValue, self.args.step_timeout)
        value = watch_gauge()
        seen = course.values()
        steps = [v for i, v in enumerate(seen) if i == 0 or v != seen[i - 1]]
        self.log.note("gauge_range", "%g" % value.maximumValue)
        self.log.note("gauge_highest", "%g" % max(seen))
        self.log.note("gauge_end", "%g" % value.currentValue)
        self.log.note("gauge_course", " ".join("%g" % v for v in steps))
        self.log.note("info", self.controls.settled_info(None))
        shown = self.controls.info_line_shown()
        self.log.note("info_whole", "1" if shown is None or shown[0] else "0")
        self.guide.capture("end-of-run")

    def save_controls(self):
        """The Save Profile page's name field and Save button."""
        name_box = self.controls.find(pyatspi.ROLE_PANEL, "Profile Name")
        field = self.wait.until("the profile name field",
                                lambda: next(iter(self.bus.find_all(name_box.parent, pyatspi.ROLE_TEXT)), None),
                                self.args.step_timeout)
        return field, self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=name_box.parent)

    def save_page(self):
        self.controls.go_to("Save Profile")
        field, save = self.save_controls()
        # The page fills its fields as it is shown: its state once that is done.
        shown = self.wait.settled(lambda: (field.queryText().getText(0, -1), self.bus.sensitive(save)),
                                  self.args.step_timeout)
        self.log.note("save_enabled", 1 if shown[1] else 0)
        self.log.note("shown_profile_name", shown[0])
        if self.args.stop_after is not None or self.args.break_display:
            # Save is off: the information line says why.
            self.log.note("save_info", self.controls.settled_info_words())
            return
        self.desktop.click(field, "the profile name field")
        self.desktop.put_text(field, self.args.profile_name)
        self.wait.until("the name in the field", lambda: field.queryText().getText(0, -1) == self.args.profile_name,
                        self.args.step_timeout)
        self.desktop.click(save, "Save")
        self.wait.until("the saved profile's name in the field",
                        lambda: field.queryText().getText(0, -1) == self.args.profile_name + ".icc",
                        self.args.step_timeout)
        self.log.note("profile_name", self.args.profile_name)

    def test_page(self):
        self.test_to_its_report()
        self.chooser.save(self.args.report)

    def test_to_its_report(self):
        """Test Profile's test run to its end, its report's Save clicked."""
        self.controls.go_to("Test Profile")
        mode = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        self.desktop.click(mode, "the Test Profile mode")
        panel = self.controls.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        self.desktop.click(start, "the test's Start")
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.wait.until("the test to end (its Save enabled)",
                        lambda: self.bus.sensitive(save) and start.name == "Start", self.args.run_timeout,
                        interval=0.25)
        self.desktop.click(save, "the report's Save")

    def adjust_white_point(self):
        """Starts the White-Point page after the calibration, lets it measure
        and stops it, as a user checking the white does."""
        before = self.files.card_table()
        self.log.note("card_before_white_point", before)
        self.controls.go_to("White-Point")
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        page = start.parent
        pane = self.measurement_pane(page)
        with PropertyWatch(pane, "accessible-description", lambda acc: acc.description) as colours:
            self.desktop.click(start, "the White-Point page's Start")
            self.wait.until("the white point run to begin", lambda: start.name != "Start", self.args.step_timeout)
            # The page unloads the card's table for its readings.
            during = self.files.card_once_changed(before, "the card's table unloaded for the page's readings")
            self.log.note("card_during_white_point", during)
            # A few of its readings: three patches shown (red, green, blue,
            # gray and white in turn).
            self.wait.until("three patches of the White-Point page", lambda: len(colours.values()) >= 4,
                            self.args.step_timeout)
        self.desktop.click(start, "the White-Point page's Stop")
        self.wait.until("the white point run to stop", lambda: start.name == "Start", self.args.step_timeout)
        self.log.note("card_after_white_point", self.files.card_once_changed(during, "the calibration's table back"))

    def save_as(self, name):
        """Save Profile under name, a name not used yet."""
        self.controls.go_to("Save Profile")
        field, save = self.save_controls()
        self.wait.settled(lambda: field.queryText().getText(0, -1), self.args.step_timeout)
        self.desktop.click(field, "the profile name field")
        self.desktop.put_text(field, name)
        self.wait.until("the name in the field", lambda: field.queryText().getText(0, -1) == name,
                        self.args.step_timeout)
        self.desktop.click(save, "Save")
        self.wait.until("the saved profile's name in the field",
                        lambda: field.queryText().getText(0, -1) == name + ".icc", self.args.step_timeout)

    def profile_test(self, report):
        """Test Profile run again, its PDF report saved as report. The page's
        Save is on from the run before: the run's own start is waited for
        (its Start reads otherwise or its Save goes off)."""
        self.controls.go_to("Test Profile")
        mode = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        if self.bus.sensitive(mode):
            self.desktop.click(mode, "the Test Profile mode")
        panel = self.controls.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.desktop.click(start, "the test's Start")
        self.wait.until("the test to begin", lambda: start.name != "Start" or not self.bus.sensitive(save),
                        self.args.step_timeout, interval=0.02)
        self.wait.until("the test to end (its Save enabled)",
                        lambda: self.bus.sensitive(save) and start.name == "Start", self.args.run_timeout,
                        interval=0.25)
        self.desktop.click(save, "the report's Save")
        self.chooser.type_path(report)
        self.wait.until("the report %s" % report, lambda: os.path.exists(report) and os.path.getsize(report) > 0,
                        self.args.step_timeout)
