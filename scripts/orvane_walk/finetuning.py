"""The Finetuning page after a calibration (--finetune), a finetuning saved
and tested beside the calibration's own profile (--finetune-profile) and
kept over restarts (--finetune-restart)."""

import os
import time

import pyatspi


class FinetuningWalk:
    """The Finetuning page's walks."""

    # The Finetuning page's five fields by name, where the page names them.
    FINETUNE_FIELD_NAME = "Finetuning point %d"

    def finetune_fields(self):
        """The Finetuning page's five spin boxes, point 1 to 5: by their names,
        or else the page's spin boxes on the screen from left to right."""
        named = [self.find_all(self.frame, pyatspi.ROLE_SPIN_BUTTON, self.FINETUNE_FIELD_NAME % (i + 1))
                 for i in range(5)]
        if all(named):
            return [n[0] for n in named]
        fields = self.find_all(self.frame, pyatspi.ROLE_SPIN_BUTTON)
        if len(fields) != 5:
            return None
        return sorted(fields, key=lambda f: f.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x)

    def finetune(self):
        """After the calibration: +50 in the Finetuning page's first field, the
        card's table noted; the field back to 0 and the page left, the table
        noted again."""
        before = self.card_table()
        self.note("card_before_finetune", before)
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the first Finetuning field", 50)
        raised = self.card_once_changed(before, "the card's table to take +50")
        self.note("card_finetune_plus_50", raised)
        self.type_into_spin_box(fields[0], "the first Finetuning field", 0, at=0.25)
        self.note("card_finetune_back_to_0", self.card_once_changed(raised, "the card's table to take 0"))
        self.go_to("Save Profile")
        self.find(pyatspi.ROLE_PANEL, "Profile Name")
        self.note("card_after_finetune", self.settled(self.card_table, self.args.step_timeout))

    def leave_finetuning(self):
        """Leaves the Finetuning page for Save Profile: the click comes after
        the keys typed on the page, so the card then holds what the page made
        of them."""
        self.go_to("Save Profile")
        self.find(pyatspi.ROLE_PANEL, "Profile Name")

    def finetune_values(self, fields):
        """The five Finetuning fields' values, "|" between."""
        return "|".join("%g" % f.queryValue().currentValue for f in fields)

    def shadows_plus_30(self):
        """After the calibration: 30 typed into "Shadows (20 %)", the page
        left; the card's table noted before and after."""
        before = self.card_table()
        self.note("card_calibrated", before)
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.card_once_changed(before, "the card's table to take +30")
        self.leave_finetuning()
        self.note("card_shadows_30", self.settled(self.card_table, self.args.step_timeout))

    def calibration_own_tested(self):
        """After the finetuned profile's test: Reset on the Finetuning page,
        the calibration's own table saved as "<profile name> Own" and tested
        (its report beside the walk's report as report-own.pdf)."""
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset"), "the Finetuning page's Reset")
        self.until("the five fields at 0", lambda: self.finetune_values(fields) == "0|0|0|0|0",
                   self.args.step_timeout)
        self.leave_finetuning()
        self.note("card_reset", self.settled(self.card_table, self.args.step_timeout))
        name = self.args.profile_name + " Own"
        self.save_as(name)
        self.note("own_profile_name", name)
        report = os.path.join(os.path.dirname(self.args.report), "report-own.pdf")
        self.profile_test(report)
        self.note("own_report", report)

    def finetune_restart_steps(self):
        if self.args.finetune_restart == "first":
            return [("start page", self.start_page), ("settings", self.settings_page),
                    ("calibration", self.calibration_page), ("shadows +30", self.shadows_plus_30),
                    ("save profile", self.save_page)]
        if self.args.finetune_restart == "again":
            return [("finetuning after the restart", self.finetuning_after_restart),
                    ("quit with the Reset not saved", self.quit_reset_not_saved)]
        return [("finetuning at the third start", self.finetuning_third_start)]

    def quit_reset_not_saved(self):
        """The window closed after Reset, which no profile holds: the program
        asks (noted), Yes quits; the card then holds the profile's table."""
        self.say("closing the guide window with the Reset not saved")
        self.tool(["wmctrl", "-i", "-c", self.window])
        self.note("reset_quit_question", self.answer_question("Yes"))
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())
        self.note("card_after_quit", self.settled(self.card_table, self.args.step_timeout))

    def finetuning_third_start(self):
        """A start after one that quit with the Reset not saved: the card's
        table and the Finetuning fields as the page shows them; 30 typed again
        and the page left, the card noted; Reset and the page left, the card
        noted; 30 again (what the profile holds), so that nothing is lost at
        the close."""
        self.finetuning_after_restart()
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()

    def finetuning_after_restart(self):
        """A start after one that finetuned and saved: the card's table and
        the Finetuning page's fields as the page shows them; 30 typed into
        "Shadows (20 %)" and the page left, the card noted; Reset and the
        page left, the card noted."""
        self.note("card_at_restart", self.card_table())
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.note("restart_fields", self.settled(lambda: self.finetune_values(fields), self.args.step_timeout))
        self.note("card_on_page", self.settled(self.card_table, self.args.step_timeout))
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()
        self.note("card_typed_30_again", self.settled(self.card_table, self.args.step_timeout))
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.note("restart_fields_again", self.settled(lambda: self.finetune_values(fields),
                                                       self.args.step_timeout))
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset"), "the Finetuning page's Reset")
        self.until("the five fields at 0", lambda: self.finetune_values(fields) == "0|0|0|0|0",
                   self.args.step_timeout)
        self.leave_finetuning()
        self.note("card_after_reset", self.settled(self.card_table, self.args.step_timeout))
