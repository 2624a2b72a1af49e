"""What the program remembers over a restart (--remember first, then again):
a preset whose name holds a "/", the method, the settings mode, and a
running calibration left for another page."""

import time

import pyatspi

from .helpers import PageWalk


class RememberWalk(PageWalk):
    """The two starts of --remember."""

    def shown_settings_mode(self):
        """The settings mode whose page is shown: its toggle is the one disabled."""
        modes = ["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"]
        frame = self.program.frame
        self.wait.until("the settings page's mode buttons",
                        lambda: any(self.bus.find_all(frame, pyatspi.ROLE_TOGGLE_BUTTON, n) for n in modes),
                        self.args.step_timeout)
        return self.wait.settled(lambda: "|".join(n for n in modes
                                                  for t in self.bus.find_all(frame, pyatspi.ROLE_TOGGLE_BUTTON, n)
                                                  if not self.bus.sensitive(t)),
                                 self.args.step_timeout)

    def preset_list(self):
        """The Easy Mode page's presets: the items of its shown list with "Custom"."""
        combo = self.wait.until("the preset list",
                                lambda: next((c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_COMBO_BOX)
                                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "Custom", False)), None),
                                self.args.step_timeout)
        return self.wait.settled(lambda: "|".join(m.name for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM, None,
                                                                                    False)), self.args.step_timeout)

    def preset_with_slash(self):
        """Advanced Mode: the targets saved as a preset whose name holds a "/",
        then the Easy Mode list, then Advanced Mode again (the mode left chosen)."""
        self.controls.go_to("Settings")
        self.desktop.click(self.controls.mode_toggle("Advanced Mode"), "Advanced Mode")
        box = self.controls.find(pyatspi.ROLE_PANEL, "Save Preset")
        save = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=box.parent)
        parent = save.parent
        fields = [parent.getChildAtIndex(i) for i in range(save.getIndexInParent())]
        field = [f for f in fields if f is not None and f.getRole() == pyatspi.ROLE_TEXT][-1]
        self.desktop.click(field, "the preset name field")
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(self.args.preset_name)
        self.wait.until("the preset name in its field",
                        lambda: field.queryText().getText(0, -1) == self.args.preset_name, self.args.step_timeout)
        self.desktop.click(save, "the preset's Save")
        time.sleep(1)
        self.boxes.watch_alerts()
        self.desktop.click(self.controls.mode_toggle("Easy Mode"), "Easy Mode")
        self.log.note("preset_list", self.preset_list())
        self.desktop.click(self.controls.mode_toggle("Advanced Mode"), "Advanced Mode")
        self.log.note("settings_mode_chosen", self.shown_settings_mode())

    def leave_running_calibration(self):
        """The calibration started, then another page clicked: asked first; "No"
        keeps the run, "Yes" stops it and shows the page."""
        self.controls.go_to("Calibration")
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.desktop.click(start, "Start")
        self.wait.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                        self.args.step_timeout)
        self.desktop.click(self.controls.nav("Settings"), "navigation 'Settings' during the run")
        self.log.note("leave_question", self.boxes.answer_question("No"))
        self.log.note("after_no", "%s\t%s" % (self.bus.showing(start), start.name))
        self.desktop.click(self.controls.nav("Settings"), "navigation 'Settings' during the run")
        self.boxes.answer_question("Yes")
        self.log.note("after_yes", self.shown_settings_mode())
        self.controls.go_to("Calibration")
        start = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.log.note("calibration_button_after_yes", start.name)

    METHODS = ("USB Hardware calibration (Kestova displays)", "DDC/ci Hardware calibration (Kestova displays)",
               "Factory calibration (Dorniva displays)", "Software calibration on TFT displays",
               "Software calibration on CRT displays", "Profiling")

    def method_selected(self):
        """The start page's selected method."""
        frame = self.program.frame
        return self.wait.settled(lambda: "|".join(r.name for r in self.bus.find_all(frame, pyatspi.ROLE_RADIO_BUTTON)
                                                  if r.name in self.METHODS
                                                  and r.getState().contains(pyatspi.STATE_CHECKED)),
                                 self.args.step_timeout)

    def choose_profiling(self):
        self.controls.go_to("Start")
        method = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Profiling")
        self.desktop.click(method, "the Profiling method")
        self.wait.until("the Profiling method chosen", lambda: method.getState().contains(pyatspi.STATE_CHECKED),
                        self.args.step_timeout)

    def remembered_method(self):
        self.controls.go_to("Start")
        self.log.note("method", self.method_selected())
        self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Update"), "Update")
        time.sleep(1)
        self.log.note("method_after_update", self.method_selected())

    def remembered_settings_mode(self):
        method = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on TFT displays")
        self.desktop.click(method, "the TFT method")
        self.controls.go_to("Settings")
        self.log.note("settings_mode", self.shown_settings_mode())
        self.desktop.click(self.controls.mode_toggle("Easy Mode"), "Easy Mode")
        self.log.note("preset_list", self.preset_list())
