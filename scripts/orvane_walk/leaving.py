"""Leaving while work is under way: the window closed during a calibration
(--close-during-run), during a profile test (--close-during-test) or with
a calibration not saved (--quit-unsaved); the navigation's Start after
the T-AVEC certification (--tavec)."""

import time

import pyatspi


class LeavingWalk:
    """Closing or moving on with work under way."""

    def close_during_run(self):
        """The calibration started, then the window closed: asked first;
        Return (the default) keeps the program and its run, Yes quits."""
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.click(start, "Start")
        self.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        self.say("closing the guide window during the run")
        self.tool(["wmctrl", "-i", "-c", self.window])
        box = self.until("the question", self.question_box, self.args.step_timeout, answer_boxes=False)
        self.note("close_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        self.keys("Return")
        self.until("the question gone", lambda: self.question_box() is None, self.args.step_timeout,
                   answer_boxes=False)
        # What must not happen (the program ending, the run stopped) is given
        # a while to.
        deadline = time.monotonic() + 3
        while self.proc.poll() is None and start.name == "Stop" and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("after_return", "%s\t%s" % (int(self.proc.poll() is None), start.name))
        self.tool(["wmctrl", "-i", "-c", self.window])
        self.answer_question("Yes")
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())

    def close_during_test(self):
        """The profile test started on the display's profile, then the window
        closed: asked first; Return (No, the default) keeps the program and
        its test, which runs to its end; closed then, the program quits."""
        self.go_to("Test Profile")
        mode = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        self.click(mode, "the Test Profile mode")
        panel = self.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.click(start, "the test's Start")
        self.until("the test to begin (its button reads 'Stop')", lambda: start.name == "Stop",
                   self.args.step_timeout)
        self.say("closing the guide window during the profile test")
        self.tool(["wmctrl", "-i", "-c", self.window])
        box = self.poll_quietly("the question", self.question_box)
        self.note("test_close_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        self.keys("Return")
        self.poll_quietly("the question to close", lambda: self.question_box() is None)
        # The test is short: kept, it runs to its end, with its report to
        # save (a stopped test has none); the program ending or the test
        # stopped shows before.
        deadline = time.monotonic() + self.args.run_timeout
        while self.proc.poll() is None and start.name == "Stop" and time.monotonic() < deadline:
            time.sleep(0.1)
        running = self.proc.poll() is None
        if not running:
            self.note("after_test_return", "0")
            self.note("exit_status", self.proc.returncode)
            return
        self.note("after_test_return", "1\t%s\t%d" % (start.name, self.sensitive(save)))
        # With the test ended nothing is lost: closing quits without a question.
        self.tool(["wmctrl", "-i", "-c", self.window])
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self.watch_alerts()
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())

    def quit_unsaved(self):
        """After the calibration, without saving: the window closed asks
        first; Return (the default) keeps the program, its guide window and
        the calibration; closed again, Yes quits."""
        self.say("closing the guide window with the calibration not saved")
        self.tool(["wmctrl", "-i", "-c", self.window])
        box = self.until("the question", self.question_box, self.args.step_timeout, answer_boxes=False)
        self.note("unsaved_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        default = self.poll_quietly("the question's focused button",
                                    lambda: next((b.name for b in self.find_all(box, pyatspi.ROLE_PUSH_BUTTON)
                                                  if b.getState().contains(pyatspi.STATE_FOCUSED)), None))
        self.note("unsaved_default_button", default)
        self.keys("Return")
        self.poll_quietly("the question to close", lambda: self.question_box() is None)
        # What must not happen (the program ending) is given a while to.
        deadline = time.monotonic() + 3
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        running = self.proc.poll() is None
        shown = running and self.window in self.shown_windows()
        save = self.nav("Save Profile") if running else None
        self.note("after_unsaved_return", "%d\t%d\t%d" % (running, shown, save is not None and self.sensitive(save)))
        if not running:
            self.note("exit_status", self.proc.returncode)
            return
        self.tool(["wmctrl", "-i", "-c", self.window])
        self.note("unsaved_question_again", self.answer_question("Yes"))
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())

    def tavec_page(self):
        """Factory calibration chosen on the start page (its test pages carry
        the T-AVEC toggle), Test Profile, T-AVEC: the verdict's label, which
        no test has set yet."""
        self.go_to("Start")
        factory = self.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        self.until("the Factory method enabled", lambda: self.sensitive(factory), self.args.step_timeout)
        self.click(factory, "the Factory method")
        self.until("the Factory method chosen", lambda: factory.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)
        self.go_to("Test Profile")
        toggle = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "T-AVEC")
        self.click(toggle, "the T-AVEC toggle")
        return self.find(pyatspi.ROLE_LABEL, "Not tested yet")

    def uniformity(self):
        """T-AVEC's Uniformity, with a recorder of what a screen reader is
        told (told.py): the measuring window opened and left with Escape,
        then opened again and Measure pressed at every place until it
        closes. Notes the verdict before, whether Escape closed the window,
        the line once the window closed, the verdict after and what a reader
        was told while the window was open and once it closed."""
        verdict = self.tavec_page()
        self.note("uniformity_verdict_before", verdict.name)
        self.start_told()
        uniformity = self.find(pyatspi.ROLE_PUSH_BUTTON, "Uniformity", root=verdict.parent)
        app = self.application()

        def measuring_window():
            for i in range(app.childCount):
                top = app.getChildAtIndex(i)
                if top is not None and top.name == "Monitor Measuring" and self.showing(top):
                    return top
            return None

        mark = len(self.told_lines())
        self.click(uniformity, "Uniformity")
        window = self.until("the measuring window", measuring_window, self.args.step_timeout)
        self.note("told_uniformity_opened", "|".join(self.told_notifications(mark, "the measuring window")))
        self.keys("Escape")
        try:
            self.until("the measuring window closed by Escape", lambda: measuring_window() is None,
                       self.args.step_timeout)
            self.note("uniformity_escape_closed", 1)
        except WalkError:
            self.note("uniformity_escape_closed", 0)
            self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Close", root=window), "the measuring window's Close")
            self.until("the measuring window closed", lambda: measuring_window() is None, self.args.step_timeout)
        # The guide window has the keyboard again before the next click.
        self.until("the guide window active again",
                   lambda: self.tool(["xdotool", "getactivewindow"]).strip() == str(int(self.window)),
                   self.args.step_timeout)
        mark = len(self.told_lines())
        self.click(uniformity, "Uniformity")
        window = self.until("the measuring window", measuring_window, self.args.step_timeout)
        places = 0
        while measuring_window() is not None:
            measure = self.until("Measure enabled, or the window closed",
                                 lambda: measuring_window() is None or next(
                                     (b for b in self.find_all(window, pyatspi.ROLE_PUSH_BUTTON, "Measure", False)
                                      if self.sensitive(b)), None), self.args.step_timeout)
            if measure is True:
                break

            def said():
                return " ".join(l.name for l in self.find_all(window, pyatspi.ROLE_LABEL, None, False) if l.name)

            # The window's line names the place to measure next.
            asked = said()
            self.click(measure, "Measure at place %d" % (places + 1))
            places += 1
            self.until("the next place, or the window closed",
                       lambda: measuring_window() is None or (said() != asked and "press Measure" in said()),
                       self.args.step_timeout)
        self.note("uniformity_places", places)
        self.note("uniformity_info", " ".join(self.settled(self.info_text, self.args.step_timeout).split()))
        self.note("uniformity_verdict_after", verdict.name)
        for said in self.told_notifications(mark, "the uniformity"):
            self.note("told_uniformity", said)
        self.stop_told()

    def tavec_then_start(self):
        """The certification test: Factory calibration chosen on the start
        page (its test pages carry the T-AVEC toggle), Test Profile, T-AVEC,
        Start, the verdict awaited; then the navigation's Start entry. Notes
        the verdict, the boxes met before and after the entry was clicked and
        what the information line says then."""
        verdict = self.tavec_page()
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=verdict.parent)
        self.start_told()
        self.click(start, "the certification's Start")
        mark = len(self.told_lines())
        self.until("the certification to begin (its button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        self.until("the verdict", lambda: verdict.name in ("Passed!", "Failed!") and start.name == "Start",
                   self.args.run_timeout, interval=0.25)
        self.note("tavec_verdict", verdict.name)
        self.note("tavec_info", self.settled(self.info_text, self.args.step_timeout))
        # What a reader was told from the certification's start on; its
        # verdict and why come last.
        self.note("told_tavec", "|".join(self.told_notifications(mark, "the verdict")))
        self.stop_told()
        self.note("tavec_alerts_before", len(self.alerts))
        self.click(self.nav("Start"), "navigation 'Start' after the verdict")
        self.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        # A box that must not come is given a while to.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            self.watch_alerts()
            time.sleep(0.1)
        self.note("tavec_alerts_after", len(self.alerts))
        self.note("tavec_info_after_start", self.settled(self.info_text, self.args.step_timeout))
