"""Leaving while work is under way: the window closed during a calibration
(--close-during-run), during a profile test (--close-during-test) or with
a calibration not saved (--quit-unsaved); the navigation's Start after
the T-AVEC certification (--tavec)."""

import time

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class LeavingWalk(PageWalk):
    """Closing or moving on with work under way."""

    def close_during_run(self):
        """The calibration started, then the window closed: asked first;
        Return (the default) keeps the program and its run, Yes quits."""
        self.controls.go_to("Calibration")
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.desktop.click(start, "Start")
        self.wait.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                        self.args.step_timeout)
        self.log.say("closing the guide window during the run")
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        box = self.wait.until("the question", self.boxes.question_box, self.args.step_timeout, answer_boxes=False)
        self.log.note("close_question", self.boxes.words(box))
        self.wait.poll_quietly("the question to have the keyboard", lambda: self.boxes.active(box))
        self.desktop.keys("Return")
        self.wait.until("the question gone", lambda: self.boxes.question_box() is None, self.args.step_timeout,
                        answer_boxes=False)
        # What must not happen (the program ending, the run stopped) is given
        # a while to.
        deadline = time.monotonic() + 3
        while self.program.proc.poll() is None and start.name == "Stop" and time.monotonic() < deadline:
            time.sleep(0.1)
        self.log.note("after_return", "%s\t%s" % (int(self.program.proc.poll() is None), start.name))
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        self.boxes.answer_question("Yes")
        deadline = time.monotonic() + self.args.step_timeout
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.log.note("exit_status", self.program.proc.poll())

    def close_during_test(self):
        """The profile test started on the display's profile, then the window
        closed: asked first; Return (No, the default) keeps the program and
        its test, which runs to its end; closed then, the program quits."""
        self.controls.go_to("Test Profile")
        mode = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        self.desktop.click(mode, "the Test Profile mode")
        panel = self.controls.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.desktop.click(start, "the test's Start")
        self.wait.until("the test to begin (its button reads 'Stop')", lambda: start.name == "Stop",
                        self.args.step_timeout)
        self.log.say("closing the guide window during the profile test")
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        box = self.wait.poll_quietly("the question", self.boxes.question_box)
        self.log.note("test_close_question", self.boxes.words(box))
        self.wait.poll_quietly("the question to have the keyboard", lambda: self.boxes.active(box))
        self.desktop.keys("Return")
        self.wait.poll_quietly("the question to close", lambda: self.boxes.question_box() is None)
        # The test is short: kept, it runs to its end, with its report to
        # save (a stopped test has none); the program ending or the test
        # stopped shows before.
        deadline = time.monotonic() + self.args.run_timeout
        while self.program.proc.poll() is None and start.name == "Stop" and time.monotonic() < deadline:
            time.sleep(0.1)
        running = self.program.proc.poll() is None
        if not running:
            self.log.note("after_test_return", "0")
            self.log.note("exit_status", self.program.proc.returncode)
            return
        self.log.note("after_test_return", "1\t%s\t%d" % (start.name, self.bus.sensitive(save)))
        # With the test ended nothing is lost: closing quits without a question.
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        deadline = time.monotonic() + self.args.step_timeout
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            self.boxes.watch_alerts()
            time.sleep(0.1)
        self.log.note("exit_status", self.program.proc.poll())

    def quit_unsaved(self):
        """After the calibration, without saving: the window closed asks
        first; Return (the default) keeps the program, its guide window and
        the calibration; closed again, Yes quits."""
        self.log.say("closing the guide window with the calibration not saved")
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        box = self.wait.until("the question", self.boxes.question_box, self.args.step_timeout, answer_boxes=False)
        self.log.note("unsaved_question", self.boxes.words(box))
        self.wait.poll_quietly("the question to have the keyboard", lambda: self.boxes.active(box))
        default = self.wait.poll_quietly("the question's focused button",
                                         lambda: next((b.name for b in self.bus.find_all(box, pyatspi.ROLE_PUSH_BUTTON)
                                                       if b.getState().contains(pyatspi.STATE_FOCUSED)), None))
        self.log.note("unsaved_default_button", default)
        self.desktop.keys("Return")
        self.wait.poll_quietly("the question to close", lambda: self.boxes.question_box() is None)
        # What must not happen (the program ending) is given a while to.
        deadline = time.monotonic() + 3
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        running = self.program.proc.poll() is None
        shown = running and self.program.window in self.desktop.shown_windows()
        save = self.controls.nav("Save Profile") if running else None
        self.log.note("after_unsaved_return",
                      "%d\t%d\t%d" % (running, shown, save is not None and self.bus.sensitive(save)))
        if not running:
            self.log.note("exit_status", self.program.proc.returncode)
            return
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        self.log.note("unsaved_question_again", self.boxes.answer_question("Yes"))
        deadline = time.monotonic() + self.args.step_timeout
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.log.note("exit_status", self.program.proc.poll())

    def tavec_page(self):
        """Factory calibration chosen on the start page (its test pages carry
        the T-AVEC toggle), Test Profile, T-AVEC: the verdict's label, which
        no test has set yet."""
        self.controls.go_to("Start")
        factory = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        self.wait.until("the Factory method enabled", lambda: self.bus.sensitive(factory), self.args.step_timeout)
        self.desktop.click(factory, "the Factory method")
        self.wait.until("the Factory method chosen", lambda: factory.getState().contains(pyatspi.STATE_CHECKED),
                        self.args.step_timeout)
        self.controls.go_to("Test Profile")
        toggle = self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "T-AVEC")
        self.desktop.click(toggle, "the T-AVEC toggle")
        return self.controls.find(pyatspi.ROLE_LABEL, "Not tested yet")

    def uniformity(self):
        """T-AVEC's Uniformity, with a recorder of what a screen reader is
        told (told.py): the measuring window opened and left with Escape,
        then opened again and Measure pressed at every place until it
        closes. Notes the verdict before, whether Escape closed the window,
        the line once the window closed, the verdict after and what a reader
        was told while the window was open and once it closed."""
        verdict = self.tavec_page()
        self.log.note("uniformity_verdict_before", verdict.name)
        self.told.start()
        uniformity = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Uniformity", root=verdict.parent)
        app = self.bus.application()

        def measuring_window():
            for i in range(app.childCount):
                top = app.getChildAtIndex(i)
                if top is not None and top.name == "Monitor Measuring" and self.bus.showing(top):
                    return top
            return None

        mark = len(self.told.lines())
        self.desktop.click(uniformity, "Uniformity")
        window = self.wait.until("the measuring window", measuring_window, self.args.step_timeout)
        self.log.note("told_uniformity_opened", "|".join(self.told.notifications(mark, "the measuring window")))
        self.desktop.keys("Escape")
        try:
            self.wait.until("the measuring window closed by Escape", lambda: measuring_window() is None,
                            self.args.step_timeout)
            self.log.note("uniformity_escape_closed", 1)
        except WalkError:
            self.log.note("uniformity_escape_closed", 0)
            self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Close", root=window),
                               "the measuring window's Close")
            self.wait.until("the measuring window closed", lambda: measuring_window() is None, self.args.step_timeout)
        # The guide window has the keyboard again before the next click.
        self.wait.until("the guide window active again",
                        lambda: (self.desktop.tool(["xdotool", "getactivewindow"]).strip()
                                 == str(int(self.program.window))),
                        self.args.step_timeout)
        mark = len(self.told.lines())
        self.desktop.click(uniformity, "Uniformity")
        window = self.wait.until("the measuring window", measuring_window, self.args.step_timeout)
        places = 0
        while measuring_window() is not None:
            measure = self.wait.until("Measure enabled, or the window closed",
                                      lambda: measuring_window() is None or next(
                                     (b for b in self.bus.find_all(window, pyatspi.ROLE_PUSH_BUTTON, "Measure", False)
                                      if self.bus.sensitive(b)), None), self.args.step_timeout)
            if measure is True:
                break

            def said():
                return " ".join(l.name for l in self.bus.find_all(window, pyatspi.ROLE_LABEL, None, False) if l.name)

            # The window's line names the place to measure next.
            asked = said()
            self.desktop.click(measure, "Measure at place %d" % (places + 1))
            places += 1
            self.wait.until("the next place, or the window closed",
                            lambda: measuring_window() is None or (said() != asked and "press Measure" in said()),
                            self.args.step_timeout)
        self.log.note("uniformity_places", places)
        self.log.note("uniformity_info", self.controls.settled_info_words())
        self.log.note("uniformity_verdict_after", verdict.name)
        for said in self.told.notifications(mark, "the uniformity"):
            self.log.note("told_uniformity", said)
        self.told.stop()

    def tavec_then_start(self):
        """The certification test: Factory calibration chosen on the start
        page (its test pages carry the T-AVEC toggle), Test Profile, T-AVEC,
        Start, the verdict awaited; then the navigation's Start entry. Notes
        the verdict, the boxes met before and after the entry was clicked and
        what the information line says then."""
        verdict = self.tavec_page()
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=verdict.parent)
        self.told.start()
        self.desktop.click(start, "the certification's Start")
        mark = len(self.told.lines())
        self.wait.until("the certification to begin (its button reads 'Stop')", lambda: start.name != "Start",
                        self.args.step_timeout)
        self.wait.until("the verdict", lambda: verdict.name in ("Passed!", "Failed!") and start.name == "Start",
                        self.args.run_timeout, interval=0.25)
        self.log.note("tavec_verdict", verdict.name)
        self.log.note("tavec_info", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        # What a reader was told from the certification's start on; its
        # verdict and why come last.
        self.log.note("told_tavec", "|".join(self.told.notifications(mark, "the verdict")))
        self.told.stop()
        self.log.note("tavec_alerts_before", len(self.boxes.alerts))
        self.desktop.click(self.controls.nav("Start"), "navigation 'Start' after the verdict")
        self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        # A box that must not come is given a while to.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            self.boxes.watch_alerts()
            time.sleep(0.1)
        self.log.note("tavec_alerts_after", len(self.boxes.alerts))
        self.log.note("tavec_info_after_start", self.wait.settled(self.controls.info_text, self.args.step_timeout))
