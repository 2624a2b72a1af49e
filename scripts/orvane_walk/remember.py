"""What the program remembers over a restart (--remember first, then again):
a preset whose name holds a "/", the method, the settings mode, and a
running calibration left for another page."""

import time

import pyatspi


class RememberWalk:
    """The two starts of --remember."""

    def remember_steps(self):
        if self.args.remember == "first":
            return [("start page", self.start_page), ("a preset named with a slash", self.preset_with_slash),
                    ("leaving a running calibration", self.leave_running_calibration),
                    ("profiling chosen", self.choose_profiling)]
        return [("the method remembered", self.remembered_method),
                ("the settings mode remembered", self.remembered_settings_mode)]

    def shown_settings_mode(self):
        """The settings mode whose page is shown: its toggle is the one disabled."""
        modes = ["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"]
        self.until("the settings page's mode buttons",
                   lambda: any(self.find_all(self.frame, pyatspi.ROLE_TOGGLE_BUTTON, n) for n in modes),
                   self.args.step_timeout)
        return self.settled(lambda: "|".join(n for n in modes for t in self.find_all(self.frame,
                                             pyatspi.ROLE_TOGGLE_BUTTON, n) if not self.sensitive(t)),
                            self.args.step_timeout)

    def preset_list(self):
        """The Easy Mode page's presets: the items of its shown list with "Custom"."""
        combo = self.until("the preset list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "Custom", False)), None),
                           self.args.step_timeout)
        return self.settled(lambda: "|".join(m.name for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM, None,
                                                                           False)), self.args.step_timeout)

    def preset_with_slash(self):
        """Advanced Mode: the targets saved as a preset whose name holds a "/",
        then the Easy Mode list, then Advanced Mode again (the mode left chosen)."""
        self.go_to("Settings")
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        box = self.find(pyatspi.ROLE_PANEL, "Save Preset")
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=box.parent)
        parent = save.parent
        fields = [parent.getChildAtIndex(i) for i in range(save.getIndexInParent())]
        field = [f for f in fields if f is not None and f.getRole() == pyatspi.ROLE_TEXT][-1]
        self.click(field, "the preset name field")
        self.keys("ctrl+a")
        self.type_text(self.args.preset_name)
        self.until("the preset name in its field",
                   lambda: field.queryText().getText(0, -1) == self.args.preset_name, self.args.step_timeout)
        self.click(save, "the preset's Save")
        time.sleep(1)
        self.watch_alerts()
        self.click(self.mode_toggle("Easy Mode"), "Easy Mode")
        self.note("preset_list", self.preset_list())
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        self.note("settings_mode_chosen", self.shown_settings_mode())

    def leave_running_calibration(self):
        """The calibration started, then another page clicked: asked first; "No"
        keeps the run, "Yes" stops it and shows the page."""
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.click(start, "Start")
        self.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        self.click(self.nav("Settings"), "navigation 'Settings' during the run")
        self.note("leave_question", self.answer_question("No"))
        self.note("after_no", "%s\t%s" % (self.showing(start), start.name))
        self.click(self.nav("Settings"), "navigation 'Settings' during the run")
        self.answer_question("Yes")
        self.note("after_yes", self.shown_settings_mode())
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.note("calibration_button_after_yes", start.name)

    METHODS = ("USB Hardware calibration (Kestova displays)", "DDC/ci Hardware calibration (Kestova displays)",
               "Factory calibration (Dorniva displays)", "Software calibration on TFT displays",
               "Software calibration on CRT displays", "Profiling")

    def method_selected(self):
        """The start page's selected method."""
        return self.settled(lambda: "|".join(r.name for r in self.find_all(self.frame, pyatspi.ROLE_RADIO_BUTTON)
                                             if r.name in self.METHODS
                                             and r.getState().contains(pyatspi.STATE_CHECKED)),
                            self.args.step_timeout)

    def choose_profiling(self):
        self.go_to("Start")
        method = self.find(pyatspi.ROLE_RADIO_BUTTON, "Profiling")
        self.click(method, "the Profiling method")
        self.until("the Profiling method chosen", lambda: method.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)

    def remembered_method(self):
        self.go_to("Start")
        self.note("method", self.method_selected())
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Update"), "Update")
        time.sleep(1)
        self.note("method_after_update", self.method_selected())

    def remembered_settings_mode(self):
        method = self.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on TFT displays")
        self.click(method, "the TFT method")
        self.go_to("Settings")
        self.note("settings_mode", self.shown_settings_mode())
        self.click(self.mode_toggle("Easy Mode"), "Easy Mode")
        self.note("preset_list", self.preset_list())
