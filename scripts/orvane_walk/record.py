"""What the user set is what is kept, shown and in force (--record): targets
typed in Advanced Mode and seen again on the Calibration page and in the
stored settings, a finetuning with the channel ticks, a finetuned profile
saved, the quit question about what would be lost, a second calibration
over a finetuning and one that misses its luminance."""

import glob
import os
import time

import pyatspi

from .helpers import PageWalk


class RecordWalk(PageWalk):
    """The targets and corrections as the user leaves them."""

    def __init__(self, helpers, calibration, finetuning):
        super().__init__(helpers)
        self.calibration = calibration
        self.finetuning = finetuning

    # --- Settings ---

    def advanced_mode(self):
        self.controls.go_to("Settings")
        self.desktop.click(self.controls.mode_toggle("Advanced Mode"), "Advanced Mode")
        return self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")

    def shown_value(self, caption):
        """The Calibration page's value beside its caption (Luminance,
        Blackpoint …)."""
        info = self.wait.until("the Calibration page",
                               lambda: next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_PANEL,
                                                                   "Information")), None),
                               self.args.step_timeout)
        label = self.bus.on_page(info.parent, self.bus.find_all(info.parent, pyatspi.ROLE_LABEL, caption))[0]
        value = self.bus.following(label, pyatspi.ROLE_TEXT, 1)[0]
        return self.wait.settled(lambda: self.bus.shown_text(value).strip(), self.args.step_timeout)

    def black_field(self):
        neutral = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m²)")
        self.controls.checked_radio(neutral)
        return self.bus.text_after(neutral)

    def typed_targets(self):
        """A black of 2.5 seen on the Calibration page and in Settings again; a
        luminance of 100.5 taken with Return; "abc" in the luminance and in
        Custom (K), 1000 in Custom (K): what the line says; 2000 typed and a
        navigation entry clicked: the box; then 0.5 for the black."""
        absolute = self.advanced_mode()
        self.log.note("record_black_typed", self.controls.type_and_tab(self.black_field(), "2.5", "the black field"))
        self.controls.go_to("Calibration")
        self.log.note("record_black_calibration_page", self.shown_value("Blackpoint"))
        absolute = self.advanced_mode()
        self.log.note("record_black_again", self.wait.settled(lambda: self.controls.field_text(self.black_field()),
                                                              self.args.step_timeout))
        self.controls.checked_radio(absolute)
        luminance = self.bus.text_after(absolute)
        self.controls.type_into(luminance, "100.5", "the luminance field")
        self.desktop.keys("Return")
        self.controls.go_to("Calibration")
        self.log.note("record_luminance_calibration_page", self.shown_value("Luminance"))
        absolute = self.advanced_mode()
        luminance = self.bus.text_after(absolute)
        self.log.note("record_luminance_again",
                      self.wait.settled(lambda: self.controls.field_text(luminance), self.args.step_timeout))
        self.log.note("record_luminance_abc", self.controls.type_and_tab(luminance, "abc", "the luminance field"))
        self.log.note("record_luminance_abc_info", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        custom = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (K)")
        self.controls.checked_radio(custom)
        kelvin = self.controls.field_beside(custom)
        self.log.note("record_kelvin_abc", self.controls.type_and_tab(kelvin, "abc", "the Custom (K) field"))
        self.log.note("record_kelvin_abc_info", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        self.log.note("record_kelvin_1000", self.controls.type_and_tab(kelvin, "1000", "the Custom (K) field"))
        self.log.note("record_kelvin_1000_info", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        self.controls.checked_radio(self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))
        self.controls.checked_radio(absolute)
        luminance = self.bus.text_after(absolute)
        self.controls.type_into(luminance, "2000", "the luminance field")
        alerts = len(self.boxes.alerts)
        self.desktop.click(self.controls.nav("Calibration"),
                           "navigation 'Calibration' with 2000 in the luminance field")
        self.wait.until("a box about the refused luminance", lambda: len(self.boxes.alerts) > alerts,
                        self.args.step_timeout)
        self.log.note("record_refused_box", self.boxes.alerts[-1][1])
        absolute = self.advanced_mode()
        self.log.note("record_luminance_after_box",
                      self.wait.settled(lambda: self.controls.field_text(self.bus.text_after(absolute)),
                                        self.args.step_timeout))
        self.controls.type_and_tab(self.black_field(), "0.5", "the black field")

    def record_calibration(self):
        """6500 K and gamma 2.2 chosen, the run; the card and the Calibration
        page's values noted."""
        absolute = self.advanced_mode()
        self.controls.checked_radio(self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))
        white = self.wait.until("the white point list",
                                lambda: next((c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_COMBO_BOX)
                                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "6500", False)), None),
                                self.args.step_timeout)
        self.controls.choose(white.name, "6500", "the white point list")
        gamma = self.wait.until("the gamma list",
                                lambda: next((c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_COMBO_BOX)
                                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "HDTV", False)), None),
                                self.args.step_timeout)
        self.controls.choose(gamma.name, "2.2", "the gamma list")
        self.controls.checked_radio(absolute)
        self.calibration.calibration_page()
        self.log.note("record_card_calibrated", self.wait.settled(self.files.card_table, self.args.step_timeout))
        self.log.note("record_run_luminance", self.shown_value("Luminance"))
        self.log.note("record_run_black", self.shown_value("Blackpoint"))

    # --- Finetuning ---

    def channel(self, name):
        return self.controls.find(pyatspi.ROLE_CHECK_BOX, name)

    def channel_ticks(self):
        """Red and Green unticked, 30 in Shadows (blue alone rises), Red and
        Green ticked again: the fields; 30 and then 0: the card."""
        self.controls.go_to("Finetuning")
        fields = self.finetuning.shown_fields()
        for name in ("Red", "Green"):
            self.desktop.click(self.channel(name), "the %s tick" % name)
            self.wait.until("%s unticked" % name, lambda: not self.channel(name).getState().contains(
                pyatspi.STATE_CHECKED), self.args.step_timeout)
        calibrated = self.files.card_table()
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.log.note("record_card_blue_30", self.files.card_once_changed(calibrated, "the card's table to take +30"))
        for name in ("Red", "Green"):
            self.desktop.click(self.channel(name), "the %s tick" % name)
            self.wait.until("%s ticked" % name, lambda: self.channel(name).getState().contains(pyatspi.STATE_CHECKED),
                            self.args.step_timeout)
        self.log.note("record_fields_ticked",
                      self.wait.settled(lambda: self.finetuning.finetune_values(fields), self.args.step_timeout))
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 0, at=0.25)
        self.finetuning.leave_finetuning()
        self.log.note("record_card_ticks_back", self.wait.settled(self.files.card_table, self.args.step_timeout))

    def finetuned_profile_saved(self):
        """30 in Shadows, saved as "Record Finetuned"; the stored settings as
        the save writes them."""
        self.controls.go_to("Finetuning")
        fields = self.finetuning.shown_fields()
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.finetuning.leave_finetuning()
        self.log.note("record_card_shadows_30", self.wait.settled(self.files.card_table, self.args.step_timeout))
        self.calibration.save_as("Record Finetuned")
        self.log.note("record_profile", os.path.join(self.files.user_profile_folder(), "Record Finetuned.icc"))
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
        self.log.note(key, "|".join(lines))

    def close_and_answer(self, key, answer):
        """The window closed: the question noted and answered."""
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        self.log.note(key, self.boxes.answer_question(answer))

    def quit_question(self):
        """0 in Shadows (the saved profile holds 30): closing asks, No keeps
        the program; an Edit Whitepoint adjustment: closing asks, No keeps
        it; leaving the page asks, No keeps it, Yes leaves."""
        self.controls.go_to("Finetuning")
        fields = self.finetuning.shown_fields()
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 0, at=0.25)
        self.finetuning.leave_finetuning()
        self.close_and_answer("record_question_finetuning", "No")
        self.log.note("record_running_after_no", int(self.program.proc.poll() is None))
        self.controls.go_to("Finetuning")
        fields = self.finetuning.shown_fields()
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.finetuning.leave_finetuning()
        self.controls.go_to("Edit Whitepoint")
        page = self.controls.page_of("Last Measurement")
        reset = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        kelvin = self.bus.on_page(page, self.bus.find_all(page, pyatspi.ROLE_SLIDER))[0]
        self.desktop.click(kelvin, "the Kelvin slider")
        self.desktop.keys(*(["Left"] * 20))
        self.wait.until("Reset enabled", lambda: self.bus.sensitive(reset), self.args.step_timeout)
        self.close_and_answer("record_question_white", "No")
        # Leaving the page asks too: No keeps the page and the adjustment,
        # Yes leaves it.
        self.controls.go_to("Settings")
        self.log.note("record_question_leave_white", self.boxes.answer_question("No"))
        self.log.note("record_white_kept_after_no", int(self.wait.settled(lambda: self.bus.sensitive(reset),
                                                                          self.args.step_timeout)))
        self.controls.go_to("Settings")
        self.log.note("record_question_leave_white_yes", self.boxes.answer_question("Yes"))

    # --- Calibrations ---

    def calibration_over_finetuning(self):
        """30 in Shadows is in force (not saved): a new calibration with the
        same targets; the card and the Finetuning fields after it."""
        self.calibration.calibration_page()
        self.log.note("record_card_recalibrated", self.wait.settled(self.files.card_table, self.args.step_timeout))
        self.controls.go_to("Finetuning")
        fields = self.finetuning.shown_fields()
        self.log.note("record_fields_recalibrated", self.wait.settled(lambda: self.finetuning.finetune_values(fields),
                                                                      self.args.step_timeout))

    def missed_luminance(self):
        """160 cd/m2 asked of the display of 120: what the run says at its end."""
        absolute = self.advanced_mode()
        self.controls.type_and_tab(self.bus.text_after(absolute), "160", "the luminance field")
        self.calibration.calibration_page()
        self.log.note("record_missed_info", self.wait.settled(self.controls.info_text, self.args.step_timeout))

    def quit_with_calibration_not_saved(self):
        """Closing with the calibration not saved: the question, Yes quits;
        the stored settings noted after."""
        self.close_and_answer("record_question_quit", "Yes")
        deadline = time.monotonic() + self.args.step_timeout
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.log.note("exit_status", self.program.proc.poll())
        self.note_stored_settings("record_stored_at_quit")
