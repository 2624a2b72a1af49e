"""The Finetuning page after a calibration (--finetune), a finetuning saved
and tested beside the calibration's own profile (--finetune-profile) and
kept over restarts (--finetune-restart)."""

import os
import time

import pyatspi

from .helpers import PageWalk


class FinetuningWalk(PageWalk):
    """The Finetuning page's walks."""

    def __init__(self, helpers, calibration):
        super().__init__(helpers)
        self.calibration = calibration

    # The Finetuning page's five fields by name, where the page names them.
    FINETUNE_FIELD_NAME = "Finetuning point %d"

    def finetune_fields(self):
        """The Finetuning page's five spin boxes, point 1 to 5: by their names,
        or else the page's spin boxes on the screen from left to right."""
        named = [self.bus.find_all(self.program.frame, pyatspi.ROLE_SPIN_BUTTON, self.FINETUNE_FIELD_NAME % (i + 1))
                 for i in range(5)]
        if all(named):
            return [n[0] for n in named]
        fields = self.bus.find_all(self.program.frame, pyatspi.ROLE_SPIN_BUTTON)
        if len(fields) != 5:
            return None
        return sorted(fields, key=lambda f: f.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x)

    def shown_fields(self):
        """The Finetuning page's five fields once the page shows them."""
        return self.wait.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)

    def finetune(self):
        """After the calibration: +50 in the Finetuning page's first field, the
        card's table noted; the field back to 0 and the page left, the table
        noted again."""
        before = self.files.card_table()
        self.log.note("card_before_finetune", before)
        self.controls.go_to("Finetuning")
        fields = self.shown_fields()
        self.controls.type_into_spin_box(fields[0], "the first Finetuning field", 50)
        raised = self.files.card_once_changed(before, "the card's table to take +50")
        self.log.note("card_finetune_plus_50", raised)
        self.controls.type_into_spin_box(fields[0], "the first Finetuning field", 0, at=0.25)
        self.log.note("card_finetune_back_to_0", self.files.card_once_changed(raised, "the card's table to take 0"))
        self.controls.go_to("Save Profile")
        self.controls.find(pyatspi.ROLE_PANEL, "Profile Name")
        self.log.note("card_after_finetune", self.wait.settled(self.files.card_table, self.args.step_timeout))

    def leave_finetuning(self):
        """Leaves the Finetuning page for Save Profile: the click comes after
        the keys typed on the page, so the card then holds what the page made
        of them."""
        self.controls.go_to("Save Profile")
        self.controls.find(pyatspi.ROLE_PANEL, "Profile Name")

    def finetune_values(self, fields):
        """The five Finetuning fields' values, "|" between."""
        return "|".join("%g" % f.queryValue().currentValue for f in fields)

    def shadows_plus_30(self):
        """After the calibration: 30 typed into "Shadows (20 %)", the page
        left; the card's table noted before and after."""
        before = self.files.card_table()
        self.log.note("card_calibrated", before)
        self.controls.go_to("Finetuning")
        fields = self.shown_fields()
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.files.card_once_changed(before, "the card's table to take +30")
        self.leave_finetuning()
        self.log.note("card_shadows_30", self.wait.settled(self.files.card_table, self.args.step_timeout))

    def calibration_own_tested(self):
        """After the finetuned profile's test: Reset on the Finetuning page,
        the calibration's own table saved as "<profile name> Own" and tested
        (its report beside the walk's report as report-own.pdf)."""
        self.controls.go_to("Finetuning")
        fields = self.shown_fields()
        self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Reset"), "the Finetuning page's Reset")
        self.wait.until("the five fields at 0", lambda: self.finetune_values(fields) == "0|0|0|0|0",
                        self.args.step_timeout)
        self.leave_finetuning()
        self.log.note("card_reset", self.wait.settled(self.files.card_table, self.args.step_timeout))
        name = self.args.profile_name + " Own"
        self.calibration.save_as(name)
        self.log.note("own_profile_name", name)
        report = os.path.join(os.path.dirname(self.args.report), "report-own.pdf")
        self.calibration.profile_test(report)
        self.log.note("own_report", report)

    def quit_reset_not_saved(self):
        """The window closed after Reset, which no profile holds: the program
        asks (noted), Yes quits; the card then holds the profile's table."""
        self.log.say("closing the guide window with the Reset not saved")
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        self.log.note("reset_quit_question", self.boxes.answer_question("Yes"))
        deadline = time.monotonic() + self.args.step_timeout
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.log.note("exit_status", self.program.proc.poll())
        self.log.note("card_after_quit", self.wait.settled(self.files.card_table, self.args.step_timeout))

    def finetuning_third_start(self):
        """A start after one that quit with the Reset not saved: the card's
        table and the Finetuning fields as the page shows them; 30 typed again
        and the page left, the card noted; Reset and the page left, the card
        noted; 30 again (what the profile holds), so that nothing is lost at
        the close."""
        self.finetuning_after_restart()
        self.controls.go_to("Finetuning")
        fields = self.shown_fields()
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()

    def finetuning_after_restart(self):
        """A start after one that finetuned and saved: the card's table and
        the Finetuning page's fields as the page shows them; 30 typed into
        "Shadows (20 %)" and the page left, the card noted; Reset and the
        page left, the card noted."""
        self.log.note("card_at_restart", self.files.card_table())
        self.controls.go_to("Finetuning")
        fields = self.shown_fields()
        self.log.note("restart_fields", self.wait.settled(lambda: self.finetune_values(fields), self.args.step_timeout))
        self.log.note("card_on_page", self.wait.settled(self.files.card_table, self.args.step_timeout))
        self.controls.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()
        self.log.note("card_typed_30_again", self.wait.settled(self.files.card_table, self.args.step_timeout))
        self.controls.go_to("Finetuning")
        fields = self.shown_fields()
        self.log.note("restart_fields_again", self.wait.settled(lambda: self.finetune_values(fields),
                                                                self.args.step_timeout))
        self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Reset"), "the Finetuning page's Reset")
        self.wait.until("the five fields at 0", lambda: self.finetune_values(fields) == "0|0|0|0|0",
                        self.args.step_timeout)
        self.leave_finetuning()
        self.log.note("card_after_reset", self.wait.settled(self.files.card_table, self.args.step_timeout))
