"""A calibration walked through Orvane as a user does it.

Starts the program, waits for the guide window alone on the screen, picks
"Software calibration on TFT displays" and the "Virtual Device" on the start
page, sets 6500 K, gamma 2.2 and 100 cd/m2 in Advanced Mode, runs the
calibration, saves the profile under a name, runs the profile test and saves
its PDF report through the file chooser, then closes the window and waits
for the program's end.

Controls are found on the accessibility bus by their accessible names
(pyatspi) and clicked and typed into with xdotool, as a user would. Every step
has a time limit; a step that runs out ends the walk with status 1 and says
which step it was. The guide window is captured (ImageMagick's import) at
the start, during the run and at its end.

What the walk saw goes to <out>/walk.txt, one "key = value" line each:
times in ms from the program's start ("guide_ms", "alone_ms"), the
calibration's wall time ("run_ms"), the screenshots, every colour the
measurement pane was told to show during the run ("pane_colours", heard from
the bus as its description changed) and the gauge's course as read at each
change ("gauge_course"), the profile's name, the report's path, the alerts
the library raised and the exit status.

Other walks for the cases that must fail visibly: --stop-after S presses
Stop S seconds into the run; --break-display FILE breaks the simulated
display's model during the run, so that the instrument fails, and waits for
the library's alert instead of the run's end; both then look at the Save
Profile page and close the window. --correction NAME ticks the
correction on the start page, picks NAME and closes the window.

More walks of what a user meets (each option's help says more):
- after the calibration: --adjust-white-point starts and stops the
  White-Point page, --wpedit-luminance measures the white on Edit Whitepoint
  with its luminance slider at -5, -10 and +10 %, --finetune types +50 and
  then 0 into the Finetuning page's first field, --profile-checks saves again under the same name
  (declining the overwrite) and activates sRGB.icc and the walk's profile on
  Select Profile, --activate-checks activates profiles over a calibration not
  saved and over typed targets, --save-checks tries names that make no file and saves a
  Primaries and a Matrix profile before the walk's own; each notes the simulated card's table (--card-file, the
  monitor simulation's controls file);
- a finetuning kept: --finetune-profile types 30 into the Finetuning page's
  Shadows field after the calibration, saves and tests that profile and then
  the calibration's own (after Reset); --finetune-restart first and then
  --finetune-restart again start the program twice in one home (the first
  calibrates, finetunes and saves, the second notes the Finetuning fields
  and the card after typing 30 again and after Reset and quits answering
  the question, --finetune-restart third notes them once more);
  --record types targets, finetunes with the channel ticks, saves, closes
  (the question) and calibrates again; --target-white,
  --target-gamma and --target-luminance give other targets than 6500 K,
  2.2 and 100 cd/m2;
- without a calibration: --targets types and chooses targets in Advanced
  Mode and activates sRGB.icc, --profile-page NAME visits Select Profile (with
  --copy-profile FILE a profile copied in while the program runs), --every-page
  visits every navigation entry, settings mode, the gamut projection and the
  About window (with --tab-order pressing Tab through each page),
  --screen-reader-list FOLDER works Select Profile's list (its profiles
  copied in from FOLDER) after a file chooser while a screen reader of its
  own process reads along, --tool-pages
  measures on Spot Color, Edit Whitepoint and the Lightbox page,
  --lightbox-save saves and restores the light level of the Lightbox page,
  --lightbox-level moves its slider, saves and restores that level,
  --removed-profile NAME chooses a profile on Select Profile whose file it
  then removes,
  --close-during-run closes the window during a calibration,
  --close-during-test during a profile test, --quit-unsaved
  closes it after the calibration without saving, --tavec runs the T-AVEC
  certification and then clicks the navigation's Start, --uniformity measures
  T-AVEC's uniformity at every place, --reader-names notes every control as a
  screen reader names it, --reader-about reads along past the About window
  and a file chooser, --reader-told and --reader-results note what a screen
  reader is told of fields, controls and results (told.py), --info-line
  notes whether the information line is whole on every page, --remember first
  and then --remember again start the program
  twice in one home (a preset whose name holds a "/", the method and the
  settings mode kept, a running calibration left);
- around them: --first-click clicks the guide window as soon as it shows,
  with no window over it, --maximize maximizes the guide window and notes on every page visited
  the controls outside what the window shows, --reference-profile PATH opens
  PATH in Reference Mode before closing, --capture-alerts captures the guide
  window behind every box before the walk answers it.

Run it with Debian's python3 (/usr/bin/python3, which has pyatspi), on an X
display with a window manager, a D-Bus session bus and the accessibility bus.
"""

import argparse
import os

import pyatspi

from .walk import Walk


def command_line():
    """The walk's command line."""
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program", help="the Orvane program (bin/Orvane of an application layout)")
    parser.add_argument("--out", required=True, help="folder for walk.txt, the screenshots and the log")
    parser.add_argument("--profile-name", default="Walk Profile")
    parser.add_argument("--report", help="where the test's PDF report goes (default: <out>/report.pdf)")
    parser.add_argument("--step-timeout", type=float, default=60, help="seconds per step")
    parser.add_argument("--run-timeout", type=float, default=600, help="seconds for the calibration")
    parser.add_argument("--run-capture-delay", type=float, default=1.5,
                        help="seconds into the run for the capture of the measurement pane")
    parser.add_argument("--stop-after", type=float, help="press Stop this many seconds into the run")
    parser.add_argument("--break-display", metavar="FILE",
                        help="the monitor simulation file whose model the walk breaks during the run, "
                             "so that the instrument fails; the run ends with the library's alert")
    parser.add_argument("--break-after", type=float, default=3,
                        help="seconds into the run for --break-display")
    parser.add_argument("--correction", help="tick the correction, pick this one and close")
    parser.add_argument("--adjust-white-point", action="store_true",
                        help="after the calibration, start and stop the White-Point page")
    parser.add_argument("--finetune", action="store_true",
                        help="after the calibration, type +50 and then 0 into the Finetuning page's first field")
    parser.add_argument("--finetune-profile", action="store_true",
                        help="after the calibration, type 30 into the Finetuning page's Shadows field; after the "
                             "profile test, Reset it, save the calibration's own profile and test it too")
    parser.add_argument("--finetune-restart", choices=["first", "again", "third"],
                        help="first: calibrate, type 30 into the Finetuning page's Shadows field and save; again "
                             "(a second start in the same home): note the Finetuning fields, type 30 again and "
                             "Reset, noting the card's table after each, then close and answer Yes to the "
                             "question; third (a third start): as again, then 30 once more, and close")
    parser.add_argument("--record", action="store_true",
                        help="targets typed in Advanced Mode (a black seen again, a luminance with a decimal, "
                             "text and values beyond the ranges, Return, a navigation click with a refused "
                             "value), a calibration, a finetuning with the channel ticks, a finetuned profile "
                             "saved, the quit question about a finetuning and an Edit Whitepoint adjustment, "
                             "a second calibration over a finetuning and one that misses its luminance; the "
                             "card and the stored settings noted")
    parser.add_argument("--target-white", default="6500", help="the calibration's white point (K) from the list")
    parser.add_argument("--target-gamma", default="2.2", help="the calibration's gamma from the list")
    parser.add_argument("--target-luminance", default="100", help="the calibration's luminance in cd/m2")
    parser.add_argument("--card-file", help="the monitor simulation's controls file, whose card table is noted")
    parser.add_argument("--profile-page", metavar="NAME",
                        help="only visit Select Profile: note its list, activate NAME when listed, come back")
    parser.add_argument("--every-page", action="store_true",
                        help="visit every page, mode and the About window, then close")
    parser.add_argument("--screen-reader-list", metavar="FOLDER",
                        help="copy the profiles of FOLDER into the user's profile folder, start; with a screen "
                             "reader of its own process reading along, open the first of them as the reference "
                             "profile through the file chooser, then work Select Profile's list by keys, by mouse "
                             "and with Activate, leave the page and come back; note what the reader read, close")
    parser.add_argument("--reader-names", action="store_true",
                        help="visit every page and mode of every method and note every control shown as a "
                             "screen reader names it: its name and the labels it is labelled by; close")
    parser.add_argument("--reader-about", metavar="FOLDER",
                        help="with a screen reader of its own process reading along: Help, About, Escape, every "
                             "window read, then the first profile of FOLDER opened as the reference profile "
                             "through the file chooser; note the program's output lines after each; close")
    parser.add_argument("--reader-told", action="store_true",
                        help="without a calibration, with a recorder of what a screen reader is told (told.py): "
                             "Tab through the calculator's fields, type a temperature it refuses, Tab to "
                             "Finetuning's and Spot Color's controls and to the a*b*-Gamut L* slider once a gamut "
                             "shows, Activate on Select Profile; note what was told each time, close")
    parser.add_argument("--reader-results", action="store_true",
                        help="with a recorder of what a screen reader is told: calibrate, note the result told; "
                             "save the profile, note what was told; run the profile test and save its report as "
                             "reports/plain typed into the chooser's name field with one Return; close")
    parser.add_argument("--info-line", action="store_true",
                        help="without a calibration: on every navigation entry and mode, and on the Calibration "
                             "page of every method the display allows, note whether the information line shows "
                             "its whole text; close")
    parser.add_argument("--targets", action="store_true",
                        help="without a calibration: type targets in Advanced Mode (a luminance and a black "
                             "beyond their ranges, one taken), choose Predefined 6500 and then Lab (D50), a "
                             "refused Custom (K); activate sRGB.icc on Select Profile and see the Settings again")
    parser.add_argument("--tab-order", action="store_true",
                        help="with --every-page: on every page and mode visited, press Tab from the navigation "
                             "through the page and note the controls the focus stops at")
    parser.add_argument("--tool-pages", action="store_true",
                        help="without a calibration: measure on Spot Color, edit, reset and take over the white on "
                             "Edit Whitepoint, measure ambient light on the Lightbox page, then close")
    parser.add_argument("--close-during-run", action="store_true",
                        help="start the calibration, close the window during the run and press Return at the "
                             "question, then close it again and answer Yes")
    parser.add_argument("--close-during-test", action="store_true",
                        help="start the profile test on the display's profile, close the window during the test "
                             "and press Return at the question, note whether the program stays and the test "
                             "runs to its end, then close it again")
    parser.add_argument("--quit-unsaved", action="store_true",
                        help="after the calibration, without saving, close the window and press Return at the "
                             "question, note whether the program, its window and Save Profile stay, then close "
                             "it again and answer Yes")
    parser.add_argument("--tavec", action="store_true",
                        help="without a calibration: choose the Factory method, run the T-AVEC certification on "
                             "Test Profile up to its verdict, click the navigation's Start, note the boxes and "
                             "the information line, then close")
    parser.add_argument("--uniformity", action="store_true",
                        help="without a calibration: choose the Factory method, open T-AVEC on Test Profile, "
                             "note its verdict, measure the uniformity at every place of the measuring window "
                             "and note the information line and the verdict once it closed, then close")
    parser.add_argument("--lightbox-save", action="store_true",
                        help="without a calibration: on the Lightbox page press Save to Profile, then Restore "
                             "from Profile, and note what the page says after each, then close")
    parser.add_argument("--lightbox-level", action="store_true",
                        help="without a calibration: on the Lightbox page move the slider to 37, press Save to "
                             "Profile, move it to 60, press Restore from Profile, and note what the page says "
                             "after each and where the slider stands, then close")
    parser.add_argument("--removed-profile", metavar="NAME",
                        help="only visit Select Profile: choose NAME (in the user's profile folder), remove its "
                             "file, choose it again and note what the page shows and offers, then close")
    parser.add_argument("--wpedit-luminance", action="store_true",
                        help="after the calibration, measure the white on Edit Whitepoint with its luminance "
                             "slider at 0, -5 %%, -10 %% and +10 %%, then Reset")
    parser.add_argument("--reference-profile", metavar="PATH",
                        help="before closing, open PATH in Settings' Reference Mode and note the white target "
                             "shown, or the box that refuses it")
    parser.add_argument("--copy-profile", metavar="FILE",
                        help="with --profile-page: copy FILE into the user's profile folder as Copied.icc, "
                             "visit Select Profile again and choose NAME there")
    parser.add_argument("--profile-checks", action="store_true",
                        help="after the profile test, save again under the same name and decline the "
                             "overwrite, then activate sRGB.icc and the walk's profile again")
    parser.add_argument("--activate-checks", action="store_true",
                        help="after a calibration (not saved), 50 cd/m2 typed: note the name Save Profile "
                             "proposes; activate sRGB.icc on Select Profile and answer No to the question about "
                             "what would be lost; save the calibration under --profile-name, activate sRGB.icc "
                             "(nothing asked) and note Save Profile's line; type 50 cd/m2 again and activate the "
                             "saved profile; note each question, line and card, then close")
    parser.add_argument("--save-checks", action="store_true",
                        help="after the calibration, before saving: on Save Profile, a name of 300 characters, "
                             "an empty one and ../escape, each with Return, noting the alert, its width, the "
                             "line after it and new files; then a Primaries and a Matrix profile saved with "
                             "Return, and the type shown after leaving the page and coming back")
    parser.add_argument("--maximize", action="store_true",
                        help="maximize the guide window once shown and note, on every page visited, "
                             "the controls outside what the window shows")
    parser.add_argument("--capture-alerts", action="store_true",
                        help="capture the guide window behind every box before answering it")
    parser.add_argument("--remember", choices=["first", "again"],
                        help="first: save a preset named --preset-name, leave a running calibration "
                             "(answering No, then Yes), choose Profiling and Advanced Mode; again (a "
                             "second start in the same home): note the method before and after Update, "
                             "the settings mode and the presets")
    parser.add_argument("--preset-name", default="Office/Night 6500")
    parser.add_argument("--first-click", action="store_true",
                        help="as soon as the guide window shows, note the program's windows above it and "
                             "click its Settings entry")
    return parser


def main(argv=None):
    args = command_line().parse_args(argv)
    # The accessibility bus's calls wait 0.8 s for an answer by default, which
    # a program on a loaded machine misses: they wait up to 30 s (60 s while
    # the program starts).
    pyatspi.setTimeout(30000, 60000)
    args.program = os.path.abspath(args.program)
    os.makedirs(args.out, exist_ok=True)
    args.out = os.path.abspath(args.out)
    if not args.report:
        args.report = os.path.join(args.out, "report.pdf")
    # A program busy measuring answers accessibility calls late; the
    # library's default of 0.8 s per call failed walks on a loaded machine.
    # The walk's own step deadlines bound how long it waits.
    pyatspi.setTimeout(30000, 60000)
    return Walk(args).run()

