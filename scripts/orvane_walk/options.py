"""Every option of the walk's command line, declared once: how it is given,
its help, and the steps it brings. The parser (command_line) and the steps a
command line asks for (planned_steps) are made from this table, and so are
the tests of both (tests/layout/walk_command_line_test.py).

A step is (its name, "<owner>.<method>"), the owner one of the walk's
objects (walk.py); a third element names the option without which the step
is left out. Where an option's steps go:

  walk               a walk of its own, in place of the default walk's start
                     page and calibration: a walk with one does not
                     calibrate. The first option of the table given with
                     one is the walk walked; an option with choices has one
                     walk for each choice.
  before_start       with its walk, before the program is started
  after_launch       with its walk, once the program is started, before the
                     guide window shows
  after_guide        once the guide window shows, before any walk
  after_calibration  in the default walk, after a calibration that ran to
                     its end, before the profile is saved
  after_test         in the default walk, after the profile test
  at_end             at the end of any walk, before the window is closed

The default walk: the start page, Settings, the calibration, Save Profile and
Test Profile; an option that cuts the run (cuts_run) leaves the test out and
the steps after the calibration. Every walk closes the window at its end but
where an option given ends the program itself (ends_program: True, or the
choices that do)."""

from dataclasses import dataclass, field

START = (("start", "guide.launch"), ("guide", "guide.wait_for_guide"))
START_PAGE = ("start page", "calibration.start_page")
SETTINGS = ("settings", "calibration.settings_page")
CALIBRATION = ("calibration", "calibration.calibration_page")
SAVE = ("save profile", "calibration.save_page")
TEST = ("test profile", "calibration.test_page")
CLOSE = ("close", "guide.close")

FLAG = {"action": "store_true"}


@dataclass(frozen=True)
class Option:
    """One option: its words ("--tool-pages"), argparse's keywords for its
    value (takes), its help and its steps (see above)."""

    words: str
    help: str = None
    takes: dict = field(default_factory=dict)
    walk: object = ()
    before_start: tuple = ()
    after_launch: tuple = ()
    after_guide: tuple = ()
    after_calibration: tuple = ()
    after_test: tuple = ()
    at_end: tuple = ()
    cuts_run: bool = False
    ends_program: object = False

    @property
    def dest(self):
        return self.words[2:].replace("-", "_")

    @property
    def calibrates(self):
        """Whether a walk with this option given goes on to the calibration:
        an option with a walk of its own stops before it."""
        return not self.walk

    def given(self, args):
        value = getattr(args, self.dest)
        return value is not None and value is not False

    def own_walk(self, args):
        """Its walk for the value given."""
        return self.walk[getattr(args, self.dest)] if isinstance(self.walk, dict) else self.walk

    def ends(self, args):
        """Whether its walk, as given, ends the program itself."""
        if isinstance(self.ends_program, bool):
            return self.ends_program
        return getattr(args, self.dest) in self.ends_program


OPTIONS = (
    # What every walk reads.
    Option("--profile-name", takes={"default": "Walk Profile"}),
    Option("--report", "where the test's PDF report goes (default: <out>/report.pdf)"),
    Option("--step-timeout", "seconds per step", {"type": float, "default": 60}),
    Option("--run-timeout", "seconds for the calibration", {"type": float, "default": 600}),
    Option("--run-capture-delay", "seconds into the run for the capture of the measurement pane",
           {"type": float, "default": 1.5}),
    Option("--target-white", "the calibration's white point: a temperature (K), chosen from the list where it is "
           "listed, else typed into Custom (K); or a chromaticity x,y typed into xy", {"default": "6500"}),
    Option("--target-gamma", "the calibration's gamma from the list", {"default": "2.2"}),
    Option("--target-luminance", "the calibration's luminance in cd/m2", {"default": "100"}),
    Option("--target-black", "the calibration's black in cd/m2, typed into Custom (cd/m²) (default: the "
           "page's own)"),
    Option("--card-file", "the monitor simulation's controls file, whose card table is noted"),
    Option("--capture-alerts", "capture the guide window behind every box before answering it", FLAG),
    Option("--first-click", "as soon as the guide window shows, note the program's windows above it and click "
           "its Settings entry", FLAG),
    Option("--tab-order", "with --every-page: on every page and mode visited, press Tab from the navigation "
           "through the page and note the controls the focus stops at", FLAG),
    Option("--copy-profile", "with --profile-page: copy FILE into the user's profile folder as Copied.icc, visit "
           "Select Profile again and choose NAME there", {"metavar": "FILE"}),
    Option("--preset-name", takes={"default": "Office/Night 6500"}),
    Option("--break-after", "seconds into the run for --break-display", {"type": float, "default": 3}),

    # The default walk's run cut short.
    Option("--stop-after", "press Stop this many seconds into the run", {"type": float}, cuts_run=True),
    Option("--break-display", "the monitor simulation file whose model the walk breaks during the run, so "
           "that the instrument fails; the run ends with the library's alert", {"metavar": "FILE"},
           cuts_run=True),

    # The default walk's steps after the calibration and after the test.
    Option("--adjust-white-point", "after the calibration, start and stop the White-Point page", FLAG,
           after_calibration=(("white point after the calibration", "calibration.adjust_white_point"),)),
    Option("--wpedit-luminance", "after the calibration, measure the white on Edit Whitepoint with its "
           "luminance slider at 0, -5 %%, -10 %% and +10 %%, then Reset", FLAG,
           after_calibration=(("edit whitepoint's luminance after the calibration",
                               "tool_pages.edit_white_point_luminance"),)),
    Option("--finetune", "after the calibration, type +50 and then 0 into the Finetuning page's first field",
           FLAG, after_calibration=(("finetuning after the calibration", "finetuning.finetune"),)),
    Option("--finetune-profile", "after the calibration, type 30 into the Finetuning page's Shadows field; "
           "after the profile test, Reset it, save the calibration's own profile and test it too", FLAG,
           after_calibration=(("shadows +30 after the calibration", "finetuning.shadows_plus_30"),),
           after_test=(("the calibration's own profile tested", "finetuning.calibration_own_tested"),)),
    Option("--save-checks", "after the calibration, before saving: on Save Profile, a name of 300 "
           "characters, an empty one and ../escape, each with Return, noting the alert, its width, the line "
           "after it and new files; then a Primaries and a Matrix profile saved with Return, and the type "
           "shown after leaving the page and coming back", FLAG,
           after_calibration=(("save checks", "saving.save_checks"),)),
    Option("--profile-checks", "after the profile test, save again under the same name and decline the "
           "overwrite, then activate sRGB.icc and the walk's profile again", FLAG,
           after_test=(("save again, declined", "select_profile.save_again_declined"),
                       ("a profile without a calibration", "select_profile.profile_without_calibration"))),

    # Around any walk.
    Option("--maximize", "maximize the guide window once shown and note, on every page visited, the "
           "controls outside what the window shows", FLAG, after_guide=(("maximize", "window_fit.maximize"),)),
    Option("--reference-profile", "before closing, open PATH in Settings' Reference Mode and note the white "
           "target shown, or the box that refuses it", {"metavar": "PATH"},
           at_end=(("reference profile", "settings.reference_profile"),)),

    # Walks of their own; the first given is walked.
    Option("--remember", "first: save a preset named --preset-name, leave a running calibration (answering "
           "No, then Yes), choose Profiling and Advanced Mode; again (a second start in the same home): note "
           "the method before and after Update, the settings mode and the presets",
           walk={"first": (START_PAGE, ("a preset named with a slash", "remember.preset_with_slash"),
                           ("leaving a running calibration", "remember.leave_running_calibration"),
                           ("profiling chosen", "remember.choose_profiling")),
                 "again": (("the method remembered", "remember.remembered_method"),
                           ("the settings mode remembered", "remember.remembered_settings_mode"))}),
    Option("--finetune-restart", "first: calibrate, type 30 into the Finetuning page's Shadows field and "
           "save; again (a second start in the same home): note the Finetuning fields, type 30 again and "
           "Reset, noting the card's table after each, then close and answer Yes to the question; third (a "
           "third start): as again, then 30 once more, and close",
           walk={"first": (START_PAGE, SETTINGS, CALIBRATION, ("shadows +30", "finetuning.shadows_plus_30"),
                           SAVE),
                 "again": (("finetuning after the restart", "finetuning.finetuning_after_restart"),
                           ("quit with the Reset not saved", "finetuning.quit_reset_not_saved")),
                 "third": (("finetuning at the third start", "finetuning.finetuning_third_start"),)},
           ends_program=("again",)),
    Option("--record", "targets typed in Advanced Mode (a black seen again, a luminance with a decimal, text "
           "and values beyond the ranges, Return, a navigation click with a refused value), a calibration, a "
           "finetuning with the channel ticks, a finetuned profile saved, the quit question about a "
           "finetuning and an Edit Whitepoint adjustment, a second calibration over a finetuning and one "
           "that misses its luminance; the card and the stored settings noted", FLAG,
           walk=(START_PAGE, ("typed targets", "record.typed_targets"),
                 ("calibration", "record.record_calibration"), ("channel ticks", "record.channel_ticks"),
                 ("a finetuned profile saved", "record.finetuned_profile_saved"),
                 ("the quit question", "record.quit_question"),
                 ("a calibration over a finetuning", "record.calibration_over_finetuning"),
                 ("a calibration that misses its luminance", "record.missed_luminance"),
                 ("quit", "record.quit_with_calibration_not_saved")),
           ends_program=True),
    Option("--profile-page", "only visit Select Profile: note its list, activate NAME when listed, come back",
           {"metavar": "NAME"},
           walk=(("select profile", "select_profile.profile_page"),
                 ("select profile after a copy", "select_profile.profile_page_again", "copy_profile"))),
    Option("--every-page", "visit every page, mode and the About window, then close", FLAG,
           walk=(START_PAGE, ("every page", "every_page.every_page"))),
    Option("--screen-reader-list", "copy the profiles of FOLDER into the user's profile folder, start; with a "
           "screen reader of its own process reading along, open the first of them as the reference profile "
           "through the file chooser, then work Select Profile's list by keys, by mouse and with Activate, "
           "leave the page and come back; note what the reader read, close", {"metavar": "FOLDER"},
           before_start=(("profiles copied in", "select_profile.copy_profiles_in"),),
           walk=(START_PAGE, ("Select Profile's list with a screen reader",
                              "select_profile.profile_list_with_screen_reader"))),
    Option("--tool-pages", "without a calibration: measure on Spot Color, edit, reset and take over the white on "
           "Edit Whitepoint, measure ambient light on the Lightbox page, then close", FLAG,
           walk=(START_PAGE, ("tool pages", "tool_pages.tool_pages"))),
    Option("--targets", "without a calibration: type targets in Advanced Mode (a luminance and a black beyond "
           "their ranges, one taken), choose Predefined 6500 and then Lab (D50), a refused Custom (K); "
           "activate sRGB.icc on Select Profile and see the Settings again", FLAG,
           walk=(START_PAGE, ("targets", "settings.targets"))),
    Option("--lightbox-save", "without a calibration: on the Lightbox page press Save to Profile, then Restore "
           "from Profile, and note what the page says after each, then close", FLAG,
           walk=(START_PAGE, ("lightbox save", "tool_pages.lightbox_save"))),
    Option("--lightbox-level", "without a calibration: on the Lightbox page move the slider to 37, press Save "
           "to Profile, move it to 60, press Restore from Profile, and note what the page says after each and "
           "where the slider stands, then close", FLAG,
           walk=(START_PAGE, ("lightbox level", "tool_pages.lightbox_level"))),
    Option("--removed-profile", "only visit Select Profile: choose NAME (in the user's profile folder), remove "
           "its file, choose it again and note what the page shows and offers, then close",
           {"metavar": "NAME"}, walk=(("a removed profile", "select_profile.removed_profile"),)),
    Option("--close-during-run", "start the calibration, close the window during the run and press Return at "
           "the question, then close it again and answer Yes", FLAG,
           walk=(START_PAGE, ("close during the run", "leaving.close_during_run")), ends_program=True),
    Option("--close-during-test", "start the profile test on the display's profile, close the window during "
           "the test and press Return at the question, note whether the program stays and the test runs to "
           "its end, then close it again", FLAG,
           walk=(START_PAGE, ("close during the profile test", "leaving.close_during_test")),
           ends_program=True),
    Option("--reader-names", "visit every page and mode of every method and note every control shown as a "
           "screen reader names it: its name and the labels it is labelled by; close", FLAG,
           walk=(START_PAGE, ("every control's name", "reader.reader_names"))),
    Option("--reader-about", "with a screen reader of its own process reading along: Help, About, Escape, "
           "every window read, then the first profile of FOLDER opened as the reference profile through the "
           "file chooser; note the program's output lines after each; close", {"metavar": "FOLDER"},
           walk=(START_PAGE, ("About and a file chooser with a screen reader", "reader.reader_about"))),
    Option("--reader-told", "without a calibration, with a recorder of what a screen reader is told "
           "(told.py) listening from the start: note what is told as the Start page shows, Tab through the "
           "calculator's fields, type a temperature it refuses, in Advanced Mode type a luminance, black and "
           "Custom (K) its field refuses and click elsewhere or on a navigation entry, Tab to Finetuning's "
           "controls, Easy Mode's preferences, the Calibration page's targets, Spot Color's controls, "
           "measure Spot Color's white and Tab to a difference, measure on Edit Whitepoint and Tab to its "
           "XYZ, start the White-Point page and Tab to its markers and last result, Tab to the a*b*-Gamut "
           "L* slider once a gamut shows and move it a step, Activate on Select Profile, press T-AVEC's and "
           "Test Profile's toggles and Edit Whitepoint's Calibrate; note what was told each time, close",
           FLAG, after_launch=(("a screen reader listening from the start", "heard.listen_from_the_start"),),
           walk=(("the start, heard", "heard.told_at_start"), START_PAGE,
                 ("what a screen reader is told", "heard.reader_told"))),
    Option("--reader-results", "with a recorder of what a screen reader is told: calibrate, note the result "
           "told; open Save Profile and save the profile, note what was told; run the profile test and save "
           "its report as reports/plain typed into the chooser's name field with one Return, note what was "
           "told, Tab to the test's result; save it again over that file, answering every box that asks "
           "with the button that replaces it, note the boxes, the file and what was told; open About, note "
           "how it was told, close it; close", FLAG,
           walk=(START_PAGE, SETTINGS, ("calibration, heard", "heard_results.reader_results_calibration"),
                 ("save profile, heard", "heard_results.reader_results_save"),
                 ("a report named with a folder", "heard_results.reader_results_report"),
                 ("a report saved over a file", "saving_over.report_over_a_file"),
                 ("About after the results, heard", "heard_results.reader_results_about"))),
    Option("--info-line", "without a calibration: on every navigation entry and mode, and on the Calibration "
           "page of every method the display allows, note whether the information line shows its whole "
           "text and what a screen reader was told as the page opened; close", FLAG,
           walk=(START_PAGE, ("every page's information line", "info_line.info_line_whole"))),
    Option("--uniformity", "without a calibration: choose the Factory method, open T-AVEC on Test Profile, "
           "note its verdict, measure the uniformity at every place of the measuring window and note the "
           "information line and the verdict once it closed, then close", FLAG,
           walk=(START_PAGE, ("uniformity", "leaving.uniformity"))),
    Option("--tavec", "without a calibration: choose the Factory method, run the T-AVEC certification on Test "
           "Profile up to its verdict, click the navigation's Start, note the boxes and the information line; "
           "back on T-AVEC, save its report as tavec-report.pdf, note the line and what was told, then close",
           FLAG,
           walk=(START_PAGE, ("certification, then Start", "leaving.tavec_then_start"),
                 ("T-AVEC's report saved", "saving_over.tavec_report"))),
    Option("--activate-checks", "after a calibration (not saved), 50 cd/m2 typed: note the name Save Profile "
           "proposes; activate sRGB.icc on Select Profile and answer No to the question about what would be "
           "lost; save the calibration under --profile-name, activate sRGB.icc (nothing asked) and note Save "
           "Profile's line; type 50 cd/m2 again and activate the saved profile; note each question, line and "
           "card, then close", FLAG,
           walk=(START_PAGE, SETTINGS, CALIBRATION, ("activate checks", "select_profile.activate_checks"))),
    Option("--quit-unsaved", "after the calibration, without saving, close the window and press Return at the "
           "question, note whether the program, its window and Save Profile stay, then close it again and "
           "answer Yes", FLAG,
           walk=(START_PAGE, SETTINGS, CALIBRATION,
                 ("quit with the calibration not saved", "leaving.quit_unsaved")),
           ends_program=True),
    Option("--correction", "tick the correction, pick this one and close", walk=(START_PAGE,)),
)


def planned_steps(args):
    """The steps the command line asks for: (name, "<owner>.<method>") in
    the order they run."""
    given = [option for option in OPTIONS if option.given(args)]
    own = next((option for option in given if not option.calibrates), None)

    def of(place):
        return [step for option in given for step in getattr(option, place)]

    steps = list(own.before_start if own else ()) + [START[0]] + list(own.after_launch if own else ()) \
        + [START[1]] + of("after_guide")
    if own:
        steps += own.own_walk(args)
    else:
        run_ends = not any(option.cuts_run for option in given)
        steps += [START_PAGE, SETTINGS, CALIBRATION]
        steps += of("after_calibration") if run_ends else []
        steps.append(SAVE)
        steps += [TEST] + of("after_test") if run_ends else []
    steps += of("at_end")
    if not any(option.ends(args) for option in given):
        steps.append(CLOSE)
    named = {option.dest for option in given}
    return [step[:2] for step in steps if len(step) < 3 or step[2] in named]
