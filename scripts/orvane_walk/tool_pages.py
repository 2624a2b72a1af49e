"""The tool pages without a calibration: Spot Color, Edit Whitepoint and the
Lightbox page (--tool-pages), the Lightbox page's Save to Profile and
Restore from Profile (--lightbox-save), its light level moved, saved and
restored without a light box (--lightbox-level); after a calibration, Edit
Whitepoint's luminance slider (--wpedit-luminance)."""

import time

import pyatspi


class ToolPagesWalk:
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
        self.go_to_entry("Spot Color / Color Differences")
        page = self.page_of("White XYZ")
        # Each Measure is named by what it measures ("Measure Reference").
        buttons = self.until(
            "the page's three Measure buttons",
            lambda: (lambda b: b if len(b) == 3 else None)(
                [b for b in self.on_page(page, self.find_all(page, pyatspi.ROLE_PUSH_BUTTON))
                 if b.name.startswith("Measure")]),
            self.args.step_timeout)
        # The white's field and button follow its group; the reference's and
        # the sample's buttons are the other two, left to right.
        white_group = self.find(pyatspi.ROLE_PANEL, "White XYZ")
        white_field = self.following(white_group, pyatspi.ROLE_TEXT, 1)[0]
        white = self.following(white_group, pyatspi.ROLE_PUSH_BUTTON, 1)[0]

        def place(acc):
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y

        reference, sample = sorted((b for b in buttons if place(b) != place(white)), key=place)
        self.click(white, "the white's Measure")
        self.until("the white measured", lambda: white_field.queryText().getText(0, -1).strip(),
                   self.args.step_timeout)
        self.note("spot_white", white_field.queryText().getText(0, -1).strip())
        rgb_field = self.text_after(self.on_page(page, self.find_all(page, pyatspi.ROLE_LABEL, "RGB"))[0])
        xyz_row = self.on_page(page, self.find_all(page, pyatspi.ROLE_LABEL, "XYZ"))[0]
        shown = dict(zip(("reference", "sample"), self.following(xyz_row, pyatspi.ROLE_LABEL, 2)))
        for slot, patch, button in (("reference", "200 50 50", reference), ("sample", "30 120 220", sample)):
            self.type_into(rgb_field, patch, "the display colour")
            self.until("the %s's Measure enabled" % slot, lambda: self.sensitive(button), self.args.step_timeout)
            before = shown[slot].name
            self.click(button, "the %s's Measure" % slot)
            self.until("the %s measured" % slot, lambda: shown[slot].name != before, self.args.step_timeout)
            self.note("spot_" + slot, "%s\t%s" % (patch, self.settled(lambda: shown[slot].name,
                                                                      self.args.step_timeout)))
        de2000 = next(l for l in self.on_page(page, self.find_all(page, pyatspi.ROLE_LABEL))
                      if l.name.endswith("dE (2000)"))
        self.note("spot_de2000", de2000.name)

    def edit_white_point(self):
        """A warmer white by the Kelvin slider, measured and reset; measured
        again and taken to the Calibration page by Calibrate."""
        self.go_to("Edit Whitepoint")
        page = self.page_of("Last Measurement")
        self.note("wpedit_help", self.settled(self.info_text, self.args.step_timeout))
        self.note("wpedit_text_fields", len(self.on_page(page, self.find_all(page, pyatspi.ROLE_TEXT))))
        measure = self.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page)
        calibrate = self.find(pyatspi.ROLE_PUSH_BUTTON, "Calibrate", root=page)
        reset = self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        xyz = self.following(self.find(pyatspi.ROLE_LABEL, "XYZ:", root=page), pyatspi.ROLE_LABEL, 1)[0]
        kelvin = self.on_page(page, self.find_all(page, pyatspi.ROLE_SLIDER))[0]

        def warmer():
            # Twenty steps of 10 K down, by the slider's keys.
            self.click(kelvin, "the Kelvin slider")
            self.keys(*(["Left"] * 20))
            self.until("Reset enabled", lambda: self.sensitive(reset), self.args.step_timeout)

        def measured():
            self.click(measure, "Measure")
            self.until("a measured white", lambda: xyz.name.strip() and self.sensitive(calibrate),
                       self.args.step_timeout)
            return self.settled(lambda: xyz.name.strip(), self.args.step_timeout)

        warmer()
        self.note("wpedit_measured", measured())
        self.click(reset, "Reset")
        self.until("Reset disabled", lambda: not self.sensitive(reset), self.args.step_timeout)
        self.note("wpedit_after_reset", self.settled(lambda: xyz.name.strip(), self.args.step_timeout))
        warmer()
        self.note("wpedit_calibrate_from", measured())
        self.click(calibrate, "Calibrate")
        info = self.until("the Calibration page", lambda: next(iter(self.find_all(self.frame, pyatspi.ROLE_PANEL,
                                                                                  "Information")), None),
                          self.args.step_timeout)
        white_point = self.on_page(info.parent, self.find_all(info.parent, pyatspi.ROLE_LABEL, "White-Point"))[0]
        value = self.following(white_point, pyatspi.ROLE_LABEL, 1)[0]
        self.note("calibration_white_point", self.settled(lambda: value.name.strip(), self.args.step_timeout))

    def lightbox_ambient(self):
        """The Lightbox page's ambient reading with the Virtual Device."""
        alerts = len(self.alerts)
        self.go_to("Lightbox")
        # Without a light box the page says so in its information line.
        self.note("lightbox_said", self.until("the Lightbox page's word on the light box",
                                              lambda: self.info_text() if "light box" in self.info_text() else None,
                                              self.args.step_timeout))
        self.note("lightbox_boxes", len(self.alerts) - alerts)
        ambient = self.find(pyatspi.ROLE_RADIO_BUTTON, "Ambient")
        self.click(ambient, "Ambient")
        self.until("Ambient chosen", lambda: ambient.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)
        measure = self.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=ambient.parent)
        before = self.info_text()
        self.click(measure, "the Lightbox page's Measure")
        self.note("lightbox_ambient_info", self.settled_info(before))

    def lightbox_save(self):
        """The Lightbox page's Save to Profile, then Restore from Profile, on
        the display's profile: what the information line says after each."""
        self.go_to("Lightbox")
        self.find(pyatspi.ROLE_PUSH_BUTTON, "Save to Profile")
        time.sleep(1)
        self.watch_alerts()
        for button, key in (("Save to Profile", "lightbox_save_said"), ("Restore from Profile",
                                                                         "lightbox_restore_said")):
            before = self.info_text()
            self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, button), "'%s'" % button)
            self.note(key, self.settled_info(before))

    def set_slider(self, slider, start, presses, what):
        """The slider moved as a user does by its keys: clicked to take the
        keyboard, then start ("Home" for its lowest, "End" for its highest)
        and the arrow keys (presses: + Right, - Left)."""
        self.click(slider, what)
        self.keys(start)
        if presses:
            self.tool(["xdotool", "key", "--delay", "40", "--repeat", str(abs(presses)),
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
        alerts = len(self.alerts)
        self.go_to("Lightbox")
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save to Profile")
        slider = self.until("the light level slider",
                            lambda: next(iter(self.find_all(save.parent, pyatspi.ROLE_SLIDER)), None),
                            self.args.step_timeout)
        before = self.settled(self.info_text, self.args.step_timeout)
        self.set_slider(slider, "Home", 37, "the light level slider")
        self.until("the slider at 37", lambda: self.slider_value(slider) == 37, self.args.step_timeout)
        self.note("lightbox_moved_said", self.settled_info(before))
        # A light box would take the level 2 s after the slider stopped:
        # nothing else may happen then.
        time.sleep(3)
        self.watch_alerts()
        self.note("lightbox_moved_boxes", len(self.alerts) - alerts)
        before = self.info_text()
        self.click(save, "'Save to Profile'")
        self.note("lightbox_level_saved_said", self.settled_info(before))
        self.set_slider(slider, "Home", 60, "the light level slider")
        self.until("the slider at 60", lambda: self.slider_value(slider) == 60, self.args.step_timeout)
        before = self.settled(self.info_text, self.args.step_timeout)
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Restore from Profile"), "'Restore from Profile'")
        self.note("lightbox_level_restored_said", self.settled_info(before))
        self.note("lightbox_level_restored_slider", self.settled(lambda: self.slider_value(slider),
                                                                 self.args.step_timeout))
        self.note("lightbox_level_boxes", len(self.alerts) - alerts)

    def edit_white_point_luminance(self):
        """After the calibration: Edit Whitepoint's white measured, then the
        luminance slider at -5 %, -10 % and +10 %, the white measured at each
        with the slider's percentage and the information line; then Reset,
        and the card's table noted before and after."""
        self.note("wpedit_luminance_card_before", self.card_table())
        self.go_to("Edit Whitepoint")
        page = self.page_of("Last Measurement")
        measure = self.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page)
        reset = self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        xyz = self.following(self.find(pyatspi.ROLE_LABEL, "XYZ:", root=page), pyatspi.ROLE_LABEL, 1)[0]
        luminance = self.on_page(page, self.find_all(page, pyatspi.ROLE_SLIDER))[1]
        # The row: "-", the slider, "+" and the percentage.
        percentage = self.following(luminance, pyatspi.ROLE_LABEL, 2)[1]

        def measured():
            before = xyz.name.strip()
            self.click(measure, "Measure")
            self.until("a new white measured", lambda: xyz.name.strip() not in ("", before),
                       self.args.step_timeout)
            return self.settled(lambda: xyz.name.strip(), self.args.step_timeout)

        self.note("wpedit_luminance_start", measured())
        # The slider runs from -10 % (Home) to +10 % (End) in steps of 1 %.
        for name, start, presses in (("-5", "Home", 5), ("-10", "Home", 0), ("+10", "End", 0)):
            info = self.info_text()
            self.set_slider(luminance, start, presses, "the luminance slider")
            shown = self.settled(lambda: percentage.name.strip(), self.args.step_timeout)
            said = self.settled(self.info_text, self.args.step_timeout)
            white = measured()
            self.note("wpedit_luminance_%s" % name, "%s\t%s\t%s" % (shown, white, said if said != info else ""))
        self.click(reset, "Reset")
        self.until("Reset disabled", lambda: not self.sensitive(reset), self.args.step_timeout)
        # Leaving the page loads the calibration again.
        self.go_to("Save Profile")
        self.note("wpedit_luminance_card_after", self.settled(self.card_table, self.args.step_timeout))
