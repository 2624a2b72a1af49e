"""The tool pages without a calibration: Spot Color, Edit Whitepoint and the
Lightbox page (--tool-pages), the Lightbox page's Save to Profile and
Restore from Profile (--lightbox-save), its light level moved, saved and
restored without a light box (--lightbox-level); after a calibration, Edit
Whitepoint's luminance slider (--wpedit-luminance)."""

import time

import pyatspi

from .helpers import PageWalk


def reading(acc):
    """A reading's value: a reader reads its caption before it ("XYZ: 96.4
    100.0 82.5")."""
    name = acc.name or ""
    return (name.split(":", 1)[1] if ":" in name else name).strip()


class ToolPagesWalk(PageWalk):
    """The Tools column's pages."""

    def tool_pages(self):
        """Spot Color, Edit Whitepoint and the Lightbox page's ambient reading,
        without a calibration."""
        self.spot_color()
        self.edit_white_point()
        self.lightbox_ambient()

    def spot_color(self):
        """Measures the white, then a red patch as the reference and a blue one
        as the sample, and notes what the page shows."""
        self.controls.go_to_entry("Spot Color / Color Differences")
        page = self.controls.page_of("White XYZ")
        # Each Measure is named by what it measures ("Measure Reference").
        buttons = self.wait.until(
            "the page's three Measure buttons",
            lambda: (lambda b: b if len(b) == 3 else None)(
                [b for b in self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_PUSH_BUTTON))
                 if b.name.startswith("Measure")]),
            self.args.step_timeout)
        # The white's field and button follow its group; the reference's and
        # the sample's buttons are the other two, left to right.
        white_group = self.controls.find(pyatspi.ROLE_PANEL, "White XYZ")
        white_field = self.bus.following(white_group, pyatspi.ROLE_TEXT, 1)[0]
        white = self.bus.following(white_group, pyatspi.ROLE_PUSH_BUTTON, 1)[0]

        def place(acc):
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y

        reference, sample = sorted((b for b in buttons if place(b) != place(white)), key=place)
        self.desktop.click(white, "the white's Measure")
        self.wait.until("the white measured", lambda: white_field.queryText().getText(0, -1).strip(),
                        self.args.step_timeout)
        self.log.note("spot_white", white_field.queryText().getText(0, -1).strip())
        rgb_field = self.bus.text_after(self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_LABEL, "RGB"))[0])
        xyz_row = self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_LABEL, "XYZ"))[0]
        shown = dict(zip(("reference", "sample"), self.bus.following(xyz_row, pyatspi.ROLE_LABEL, 2)))
        for slot, patch, button in (("reference", "200 50 50", reference), ("sample", "30 120 220", sample)):
            self.controls.type_into(rgb_field, patch, "the display colour")
            self.wait.until("the %s's Measure enabled" % slot, lambda: self.bus.sensitive(button),
                            self.args.step_timeout)
            before = shown[slot].name
            self.desktop.click(button, "the %s's Measure" % slot)
            self.wait.until("the %s measured" % slot, lambda: shown[slot].name != before, self.args.step_timeout)
            self.log.note("spot_" + slot, "%s\t%s" % (patch, self.wait.settled(lambda: reading(shown[slot]),
                                                                               self.args.step_timeout)))
        de2000 = next(l for l in self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_LABEL))
                      if l.name.endswith("dE (2000)"))
        self.log.note("spot_de2000", de2000.name)

    def edit_white_point(self):
        """A warmer white by the Kelvin slider, measured and reset; measured
        again and taken to the Calibration page by Calibrate."""
        self.controls.go_to("Edit Whitepoint")
        page = self.controls.page_of("Last Measurement")
        self.log.note("wpedit_help", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        self.log.note("wpedit_text_fields", len(self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_TEXT))))
        measure = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page)
        calibrate = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Calibrate", root=page)
        reset = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        xyz = self.bus.following(self.controls.find(pyatspi.ROLE_LABEL, "XYZ:", root=page), pyatspi.ROLE_LABEL, 1)[0]
        kelvin = self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_SLIDER))[0]

        def warmer():
            # Twenty steps of 10 K down, by the slider's keys.
            self.desktop.click(kelvin, "the Kelvin slider")
            self.desktop.keys(*(["Left"] * 20))
            self.wait.until("Reset enabled", lambda: self.bus.sensitive(reset), self.args.step_timeout)

        def measured():
            self.desktop.click(measure, "Measure")
            self.wait.until("a measured white", lambda: reading(xyz) and self.bus.sensitive(calibrate),
                            self.args.step_timeout)
            return self.wait.settled(lambda: reading(xyz), self.args.step_timeout)

        warmer()
        self.log.note("wpedit_measured", measured())
        self.desktop.click(reset, "Reset")
        self.wait.until("Reset disabled", lambda: not self.bus.sensitive(reset), self.args.step_timeout)
        self.log.note("wpedit_after_reset", self.wait.settled(lambda: reading(xyz), self.args.step_timeout))
        warmer()
        self.log.note("wpedit_calibrate_from", measured())
        self.desktop.click(calibrate, "Calibrate")
        frame = self.program.frame
        info = self.wait.until("the Calibration page",
                               lambda: next(iter(self.bus.find_all(frame, pyatspi.ROLE_PANEL, "Information")), None),
                               self.args.step_timeout)
        white_point = self.bus.on_page(info.parent,
                                       self.bus.find_all(info.parent, pyatspi.ROLE_LABEL, "White-Point"))[0]
        value = self.bus.following(white_point, pyatspi.ROLE_TEXT, 1)[0]
        self.log.note("calibration_white_point",
                      self.wait.settled(lambda: self.bus.shown_text(value).strip(), self.args.step_timeout))

    def lightbox_ambient(self):
        """The Lightbox page's ambient reading with the Virtual Device."""
        alerts = len(self.boxes.alerts)
        self.controls.go_to("Lightbox")
        # Without a light box the page says so in its information line.
        info = self.controls.info_text
        self.log.note("lightbox_said", self.wait.until("the Lightbox page's word on the light box",
                                                       lambda: info() if "light box" in info() else None,
                                                       self.args.step_timeout))
        self.log.note("lightbox_boxes", len(self.boxes.alerts) - alerts)
        ambient = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Ambient")
        self.desktop.click(ambient, "Ambient")
        self.wait.until("Ambient chosen", lambda: ambient.getState().contains(pyatspi.STATE_CHECKED),
                        self.args.step_timeout)
        measure = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=ambient.parent)
        before = self.controls.info_text()
        self.desktop.click(measure, "the Lightbox page's Measure")
        self.log.note("lightbox_ambient_info", self.controls.settled_info(before))

    def lightbox_save(self):
        """The Lightbox page's Save to Profile, then Restore from Profile, on
        the display's profile: what the information line says after each."""
        self.controls.go_to("Lightbox")
        self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save to Profile")
        time.sleep(1)
        self.boxes.watch_alerts()
        for button, key in (("Save to Profile", "lightbox_save_said"), ("Restore from Profile",
                                                                         "lightbox_restore_said")):
            before = self.controls.info_text()
            self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, button), "'%s'" % button)
            self.log.note(key, self.controls.settled_info(before))

    def set_slider(self, slider, start, presses, what):
        """The slider moved as a user does by its keys: clicked to take the
        keyboard, then start ("Home" for its lowest, "End" for its highest)
        and the arrow keys (presses: + Right, - Left)."""
        self.desktop.click(slider, what)
        self.desktop.keys(start)
        if presses:
            self.desktop.tool(["xdotool", "key", "--delay", "40", "--repeat", str(abs(presses)),
                               "Right" if presses > 0 else "Left"])

    @staticmethod
    def slider_value(slider):
        return int(round(slider.queryValue().currentValue))

    def lightbox_level(self):
        """Without a light box: the Lightbox page's slider moved to 37 (what
        the page says then, and the boxes shown, after the pause in which a
        light box would take the level), Save to Profile, the slider moved to
        60, Restore from Profile: what the page says after each and where the
        slider stands."""
        alerts = len(self.boxes.alerts)
        self.controls.go_to("Lightbox")
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save to Profile")
        slider = self.wait.until("the light level slider",
                                 lambda: next(iter(self.bus.find_all(save.parent, pyatspi.ROLE_SLIDER)), None),
                                 self.args.step_timeout)
        before = self.wait.settled(self.controls.info_text, self.args.step_timeout)
        self.set_slider(slider, "Home", 37, "the light level slider")
        self.wait.until("the slider at 37", lambda: self.slider_value(slider) == 37, self.args.step_timeout)
        self.log.note("lightbox_moved_said", self.controls.settled_info(before))
        # A light box would take the level 2 s after the slider stopped:
        # nothing else may happen then.
        time.sleep(3)
        self.boxes.watch_alerts()
        self.log.note("lightbox_moved_boxes", len(self.boxes.alerts) - alerts)
        before = self.controls.info_text()
        self.desktop.click(save, "'Save to Profile'")
        self.log.note("lightbox_level_saved_said", self.controls.settled_info(before))
        self.set_slider(slider, "Home", 60, "the light level slider")
        self.wait.until("the slider at 60", lambda: self.slider_value(slider) == 60, self.args.step_timeout)
        before = self.wait.settled(self.controls.info_text, self.args.step_timeout)
        self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Restore from Profile"),
                           "'Restore from Profile'")
        self.log.note("lightbox_level_restored_said", self.controls.settled_info(before))
        self.log.note("lightbox_level_restored_slider", self.wait.settled(lambda: self.slider_value(slider),
                                                                          self.args.step_timeout))
        self.log.note("lightbox_level_boxes", len(self.boxes.alerts) - alerts)

    def edit_white_point_luminance(self):
        """After the calibration: Edit Whitepoint's white measured, then the
        luminance slider at -5 %, -10 % and +10 %, the white measured at each
        with the slider's percentage and the information line; then Reset,
        and the card's table noted before and after."""
        self.log.note("wpedit_luminance_card_before", self.files.card_table())
        self.controls.go_to("Edit Whitepoint")
        page = self.controls.page_of("Last Measurement")
        measure = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page)
        reset = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        xyz = self.bus.following(self.controls.find(pyatspi.ROLE_LABEL, "XYZ:", root=page), pyatspi.ROLE_LABEL, 1)[0]
        luminance = self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_SLIDER))[1]
        # The row: "-", the slider, "+" and the percentage.
        percentage = self.bus.following(luminance, pyatspi.ROLE_LABEL, 2)[1]

        def measured():
            before = reading(xyz)
            self.desktop.click(measure, "Measure")
            self.wait.until("a new white measured", lambda: reading(xyz) not in ("", before),
                            self.args.step_timeout)
            return self.wait.settled(lambda: reading(xyz), self.args.step_timeout)

        self.log.note("wpedit_luminance_start", measured())
        # The slider runs from -10 % (Home) to +10 % (End) in steps of 1 %.
        for name, start, presses in (("-5", "Home", 5), ("-10", "Home", 0), ("+10", "End", 0)):
            info = self.controls.info_text()
            self.set_slider(luminance, start, presses, "the luminance slider")
            shown = self.wait.settled(lambda: percentage.name.strip(), self.args.step_timeout)
            said = self.wait.settled(self.controls.info_text, self.args.step_timeout)
            white = measured()
            self.log.note("wpedit_luminance_%s" % name, "%s\t%s\t%s" % (shown, white, said if said != info else ""))
        self.desktop.click(reset, "Reset")
        self.wait.until("Reset disabled", lambda: not self.bus.sensitive(reset), self.args.step_timeout)
        # Leaving the page loads the calibration again.
        self.controls.go_to("Save Profile")
        self.log.note("wpedit_luminance_card_after", self.wait.settled(self.files.card_table, self.args.step_timeout))
