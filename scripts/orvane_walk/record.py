"""What the user set is what is kept, shown and in force (--record): targets
typed in Advanced Mode and seen again on the Calibration page and in the
stored settings, a finetuning with the channel ticks, a finetuned profile
saved, the quit question about what would be lost, a second calibration
over a finetuning and one that misses its luminance."""

import glob
import os
import time

import pyatspi


class RecordWalk:
    """The targets and corrections as the user leaves them."""

    def record_steps(self):
        return [("start page", self.start_page), ("typed targets", self.typed_targets),
                ("calibration", self.record_calibration), ("channel ticks", self.channel_ticks),
                ("a finetuned profile saved", self.finetuned_profile_saved),
                ("the quit question", self.quit_question), ("a calibration over a finetuning",
                                                            self.calibration_over_finetuning),
                ("a calibration that misses its luminance", self.missed_luminance),
                ("quit", self.quit_with_calibration_not_saved)]

    # --- Settings ---

    def advanced_mode(self):
        self.go_to("Settings")
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        return self.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")

    def shown_value(self, caption):
        """The Calibration page's value beside its caption (Luminance,
        Blackpoint …)."""
        info = self.until("the Calibration page",
                          lambda: next(iter(self.find_all(self.frame, pyatspi.ROLE_PANEL, "Information")), None),
                          self.args.step_timeout)
        label = self.on_page(info.parent, self.find_all(info.parent, pyatspi.ROLE_LABEL, caption))[0]
        value = self.following(label, pyatspi.ROLE_LABEL, 1)[0]
        return self.settled(lambda: value.name.strip(), self.args.step_timeout)

    def black_field(self):
        neutral = self.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m²)")
        self.checked_radio(neutral)
        return self.text_after(neutral)

    def typed_targets(self):
        """A black of 2.5 seen on the Calibration page and in Settings again; a
        luminance of 100.5 taken with Return; "abc" in the luminance and in
        Custom (K), 1000 in Custom (K): what the line says; 2000 typed and a
        navigation entry clicked: the box; then 0.5 for the black."""
        absolute = self.advanced_mode()
        self.note("record_black_typed", self.type_and_tab(self.black_field(), "2.5", "the black field"))
        self.go_to("Calibration")
        self.note("record_black_calibration_page", self.shown_value("Blackpoint"))
        absolute = self.advanced_mode()
        self.note("record_black_again", self.settled(lambda: self.field_text(self.black_field()),
                                                     self.args.step_timeout))
        self.checked_radio(absolute)
        luminance = self.text_after(absolute)
        self.type_into(luminance, "100.5", "the luminance field")
        self.keys("Return")
        self.go_to("Calibration")
        self.note("record_luminance_calibration_page", self.shown_value("Luminance"))
        absolute = self.advanced_mode()
        luminance = self.text_after(absolute)
        self.note("record_luminance_again", self.settled(lambda: self.field_text(luminance), self.args.step_timeout))
        self.note("record_luminance_abc", self.type_and_tab(luminance, "abc", "the luminance field"))
        self.note("record_luminance_abc_info", self.settled(self.info_text, self.args.step_timeout))
        custom = self.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (K)")
        self.checked_radio(custom)
        kelvin = self.field_beside(custom)
        self.note("record_kelvin_abc", self.type_and_tab(kelvin, "abc", "the Custom (K) field"))
        self.note("record_kelvin_abc_info", self.settled(self.info_text, self.args.step_timeout))
        self.note("record_kelvin_1000", self.type_and_tab(kelvin, "1000", "the Custom (K) field"))
        self.note("record_kelvin_1000_info", self.settled(self.info_text, self.args.step_timeout))
        self.checked_radio(self.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))
        self.checked_radio(absolute)
        luminance = self.text_after(absolute)
        self.type_into(luminance, "2000", "the luminance field")
        alerts = len(self.alerts)
        self.click(self.nav("Calibration"), "navigation 'Calibration' with 2000 in the luminance field")
        self.until("a box about the refused luminance", lambda: len(self.alerts) > alerts, self.args.step_timeout)
        self.note("record_refused_box", self.alerts[-1][1])
        absolute = self.advanced_mode()
        self.note("record_luminance_after_box", self.settled(lambda: self.field_text(self.text_after(absolute)),
                                                             self.args.step_timeout))
        self.type_and_tab(self.black_field(), "0.5", "the black field")

    def record_calibration(self):
        """6500 K and gamma 2.2 chosen, the run; the card and the Calibration
        page's values noted."""
        absolute = self.advanced_mode()
        self.checked_radio(self.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))
        white = self.until("the white point list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "6500", False)), None),
                           self.args.step_timeout)
        self.choose(white.name, "6500", "the white point list")
        gamma = self.until("the gamma list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "HDTV", False)), None),
                           self.args.step_timeout)
        self.choose(gamma.name, "2.2", "the gamma list")
        self.checked_radio(absolute)
        self.calibration_page()
        self.note("record_card_calibrated", self.settled(self.card_table, self.args.step_timeout))
        self.note("record_run_luminance", self.shown_value("Luminance"))
        self.note("record_run_black", self.shown_value("Blackpoint"))

    # --- Finetuning ---

    def channel(self, name):
        return self.find(pyatspi.ROLE_CHECK_BOX, name)

    def channel_ticks(self):
        """Red and Green unticked, 30 in Shadows (blue alone rises), Red and
        Green ticked again: the fields; 30 and then 0: the card."""
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        for name in ("Red", "Green"):
            self.click(self.channel(name), "the %s tick" % name)
            self.until("%s unticked" % name, lambda: not self.channel(name).getState().contains(
                pyatspi.STATE_CHECKED), self.args.step_timeout)
        calibrated = self.card_table()
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.note("record_card_blue_30", self.card_once_changed(calibrated, "the card's table to take +30"))
        for name in ("Red", "Green"):
            self.click(self.channel(name), "the %s tick" % name)
            self.until("%s ticked" % name, lambda: self.channel(name).getState().contains(pyatspi.STATE_CHECKED),
                       self.args.step_timeout)
        self.note("record_fields_ticked", self.settled(lambda: self.finetune_values(fields), self.args.step_timeout))
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.type_into_spin_box(fields[0], "the Shadows field", 0, at=0.25)
        self.leave_finetuning()
        self.note("record_card_ticks_back", self.settled(self.card_table, self.args.step_timeout))

    def finetuned_profile_saved(self):
        """30 in Shadows, saved as "Record Finetuned"; the stored settings as
        the save writes them."""
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()
        self.note("record_card_shadows_30", self.settled(self.card_table, self.args.step_timeout))
        self.save_as("Record Finetuned")
        self.note("record_profile", os.path.join(self.user_profile_folder(), "Record Finetuned.icc"))
        self.note_stored_settings("record_stored_after_save")

    def note_stored_settings(self, key):
        """The stored settings' targets (the preferences file in the home)."""
        found = sorted(glob.glob(os.path.join(os.environ.get("HOME", ""), "**", "*.prefs"), recursive=True))
        lines = []
        for path in found:
            with open(path, errors="replace") as f:
                for line in f:
                    words = line.strip().split("=", 1)
                    if len(words) == 2 and words[0].strip() in ("Luminance", "BlackLuminance"):
                        lines.append("%s=%s" % (words[0].strip(), words[1].strip().strip('"')))
        self.note(key, "|".join(lines))

    def close_and_answer(self, key, answer):
        """The window closed: the question noted and answered."""
        self.tool(["wmctrl", "-i", "-c", self.window])
        self.note(key, self.answer_question(answer))

    def quit_question(self):
        """0 in Shadows (the saved profile holds 30): closing asks, No keeps
        the program; an Edit Whitepoint adjustment: closing asks, No keeps
        it; leaving the page asks, No keeps it, Yes leaves."""
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the Shadows field", 0, at=0.25)
        self.leave_finetuning()
        self.close_and_answer("record_question_finetuning", "No")
        self.note("record_running_after_no", int(self.proc.poll() is None))
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()
        self.go_to("Edit Whitepoint")
        page = self.page_of("Last Measurement")
        reset = self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        kelvin = self.on_page(page, self.find_all(page, pyatspi.ROLE_SLIDER))[0]
        self.click(kelvin, "the Kelvin slider")
        self.keys(*(["Left"] * 20))
        self.until("Reset enabled", lambda: self.sensitive(reset), self.args.step_timeout)
        self.close_and_answer("record_question_white", "No")
        # Leaving the page asks too: No keeps the page and the adjustment,
        # Yes leaves it.
        self.go_to("Settings")
        self.note("record_question_leave_white", self.answer_question("No"))
        self.note("record_white_kept_after_no", int(self.settled(lambda: self.sensitive(reset),
                                                                 self.args.step_timeout)))
        self.go_to("Settings")
        self.note("record_question_leave_white_yes", self.answer_question("Yes"))

    # --- Calibrations ---

    def calibration_over_finetuning(self):
        """30 in Shadows is in force (not saved): a new calibration with the
        same targets; the card and the Finetuning fields after it."""
        self.calibration_page()
        self.note("record_card_recalibrated", self.settled(self.card_table, self.args.step_timeout))
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.note("record_fields_recalibrated", self.settled(lambda: self.finetune_values(fields),
                                                             self.args.step_timeout))

    def missed_luminance(self):
        """160 cd/m2 asked of the display of 120: what the run says at its end."""
        absolute = self.advanced_mode()
        self.type_and_tab(self.text_after(absolute), "160", "the luminance field")
        self.calibration_page()
        self.note("record_missed_info", self.settled(self.info_text, self.args.step_timeout))

    def quit_with_calibration_not_saved(self):
        """Closing with the calibration not saved: the question, Yes quits;
        the stored settings noted after."""
        self.close_and_answer("record_question_quit", "Yes")
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())
        self.note_stored_settings("record_stored_at_quit")
