"""Every navigation entry, settings mode and test mode, the gamut projection
and the About window (--every-page)."""

import time

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class EveryPageWalk(PageWalk):
    """Every page and the About window."""

    def __init__(self, helpers, keyboard, window_fit, profiles):
        super().__init__(helpers)
        self.keyboard = keyboard
        self.window_fit = window_fit
        self.profiles = profiles

    def every_page(self):
        """Every navigation entry of both columns, every settings mode, the
        gamut projection and the About window."""
        seen = set()
        # A screen reader reads along: it hears the program's events and
        # reads every page it is shown.
        self.bus.listen_as_screen_reader()
        for column, label, _text, button in self.controls.nav_entries():
            self.log.note("nav_button_name", "%s\t%s" % (" ".join(label.split()), " ".join(button.name.split())))
        self.visit_new_entries(seen)
        # The CRT method's pages (Brightness / Contrast among them).
        self.controls.go_to("Start")
        method = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on CRT displays")
        if self.bus.sensitive(method):
            self.desktop.click(method, "the CRT method")
            time.sleep(1)
            self.visit_new_entries(seen)
        self.about_window()
        self.bus.stop_listening_as_screen_reader()

    def visit_new_entries(self, seen):
        for _ in range(3):
            pending = [(c, l) for c, l, _t, _b in self.controls.nav_entries() if l not in seen]
            if not pending:
                break
            for column, label in pending:
                seen.add(label)
                self.controls.go_to(label)
                time.sleep(1)
                self.boxes.watch_alerts()
                self.log.note("visited", " ".join(label.split()))
                if self.args.maximize:
                    self.window_fit.note_controls_outside(" ".join(label.split()))
                if self.args.tab_order:
                    self.keyboard.tab_through_page(" ".join(label.split()))
                self.bus.read_as_screen_reader(self.program.frame)
                if label == "Select Profile":
                    self.work_the_profile_list()
                if label == "Settings":
                    self.every_toggle(["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"])
                if label == "Test Profile":
                    self.every_toggle(["Test Profile", "T-AVEC", "SWOP"])
                if label.startswith("Brightness"):
                    self.every_toggle(["Brightness", "Contrast"])
                if label == "a*b*-Gamut":
                    box = next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_CHECK_BOX,
                                                      "Gamut Projection")), None)
                    if box is not None and self.bus.sensitive(box):
                        self.desktop.click(box, "Gamut Projection")
                        time.sleep(1)
                        self.log.note("visited", "Gamut Projection")
                        if self.args.maximize:
                            self.window_fit.note_controls_outside("Gamut Projection")
                        if self.args.tab_order:
                            self.keyboard.tab_through_page("Gamut Projection", from_page=True)

    def every_toggle(self, names):
        try:
            self.wait.until("the page's mode buttons",
                            lambda: any(self.bus.find_all(self.program.frame, pyatspi.ROLE_TOGGLE_BUTTON, n)
                                        for n in names), 5)
        except WalkError:
            return
        for name in names:
            toggle = next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_TOGGLE_BUTTON, name)), None)
            if toggle is None or not self.bus.sensitive(toggle):
                continue
            self.desktop.click(toggle, "the mode '%s'" % name)
            time.sleep(1)
            self.boxes.watch_alerts()
            self.log.note("visited", name)
            if self.args.maximize:
                self.window_fit.note_controls_outside(name)
            if self.args.tab_order:
                self.keyboard.tab_through_page(name, from_page=True)
            self.bus.read_as_screen_reader(self.program.frame)

    def work_the_profile_list(self):
        """Select Profile's list worked while the screen reader reads along:
        by keyboard (opened, the next entry taken with Down and Return, then
        the first again with Up), then by mouse (each entry clicked in the
        open list)."""
        combo, items = self.profiles.profile_list()
        if combo is None or len(items) < 2:
            return
        first = combo.name
        start = items.index(first) if first in items else 0
        below = items[min(start + 1, len(items) - 1)]
        for key, wanted in (("Down", below), ("Up", first)):
            self.desktop.click(combo, "the profile list")
            self.wait.until("the profile list open",
                            lambda: any(self.bus.showing(m)
                                        for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM, None, False)),
                            self.args.step_timeout)
            self.bus.read_as_screen_reader(combo)
            self.desktop.keys(key)
            self.desktop.keys("Return")
            self.wait.until("the profile list showing '%s'" % wanted, lambda: combo.name == wanted,
                            self.args.step_timeout)
            self.bus.read_as_screen_reader(self.program.frame)
            self.boxes.watch_alerts()
        for item in [i for i in items if i != combo.name][:1] + [first]:
            self.controls.choose(combo.name, item, "the profile list")
            self.bus.read_as_screen_reader(self.program.frame)
            self.boxes.watch_alerts()
        self.log.note("profile_list_worked", "%s|%s" % (first, combo.name))

    def open_about(self):
        """Help → About by mouse; the About window's X id once it shows."""
        menu = self.controls.find(pyatspi.ROLE_MENU, "Help")
        self.desktop.click(menu, "the Help menu")
        item = self.wait.until("the About item",
                               lambda: next((m for m in self.bus.find_all(menu, pyatspi.ROLE_MENU_ITEM, None, False)
                                             if m.name.startswith("About")), None), self.args.step_timeout)
        self.desktop.click(item, "About")
        return self.wait.until("the About window",
                               lambda: [w for w in self.desktop.shown_windows() if w != self.program.window],
                               self.args.step_timeout)[0]

    def about_window(self):
        about = self.open_about()
        self.log.note("about_title",
                      self.desktop.tool(["xprop", "-id", about, "_NET_WM_NAME"]).split("=", 1)[-1].strip())
        self.log.note("about_transient_for", self.desktop.tool(["xprop", "-id", about, "WM_TRANSIENT_FOR"]).strip())
        self.log.note("guide_window_id", "0x%x" % int(self.program.window))
        app = self.bus.application()
        close = self.wait.until("the About window's Close",
                                lambda: next((b for i in range(app.childCount)
                                              for b in self.bus.find_all(app.getChildAtIndex(i),
                                                                         pyatspi.ROLE_PUSH_BUTTON, "Close")),
                                             None), self.args.step_timeout)
        self.desktop.click(close, "Close")
        self.wait.until("the About window closed", lambda: about not in self.desktop.shown_windows(),
                        self.args.step_timeout)
        self.log.note("visited", "About")
