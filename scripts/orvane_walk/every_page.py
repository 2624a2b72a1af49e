"""Every navigation entry, settings mode and test mode, the gamut projection
and the About window (--every-page)."""

import time

import pyatspi

from .bookkeeping import WalkError


class EveryPageWalk:
    """Every page and the About window."""

    def every_page(self):
        """Every navigation entry of both columns, every settings mode, the
        gamut projection and the About window."""
        seen = set()
        # A screen reader reads along: it hears the program's events and
        # reads every page it is shown.
        self.listen_as_screen_reader()
        for column, label, _text, button in self.nav_entries():
            self.note("nav_button_name", "%s\t%s" % (" ".join(label.split()), " ".join(button.name.split())))
        self.visit_new_entries(seen)
        # The CRT method's pages (Brightness / Contrast among them).
        self.go_to("Start")
        method = self.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on CRT displays")
        if self.sensitive(method):
            self.click(method, "the CRT method")
            time.sleep(1)
            self.visit_new_entries(seen)
        self.about_window()
        self.stop_listening_as_screen_reader()

    def visit_new_entries(self, seen):
        for _ in range(3):
            pending = [(c, l) for c, l, _t, _b in self.nav_entries() if l not in seen]
            if not pending:
                break
            for column, label in pending:
                seen.add(label)
                self.go_to(label)
                time.sleep(1)
                self.watch_alerts()
                self.note("visited", " ".join(label.split()))
                if self.args.maximize:
                    self.note_controls_outside(" ".join(label.split()))
                if self.args.tab_order:
                    self.tab_through_page(" ".join(label.split()))
                self.read_as_screen_reader(self.frame)
                if label == "Select Profile":
                    self.work_the_profile_list()
                if label == "Settings":
                    self.every_toggle(["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"])
                if label == "Test Profile":
                    self.every_toggle(["Test Profile", "T-AVEC", "SWOP"])
                if label.startswith("Brightness"):
                    self.every_toggle(["Brightness", "Contrast"])
                if label == "a*b*-Gamut":
                    box = next(iter(self.find_all(self.frame, pyatspi.ROLE_CHECK_BOX, "Gamut Projection")), None)
                    if box is not None and self.sensitive(box):
                        self.click(box, "Gamut Projection")
                        time.sleep(1)
                        self.note("visited", "Gamut Projection")
                        if self.args.maximize:
                            self.note_controls_outside("Gamut Projection")
                        if self.args.tab_order:
                            self.tab_through_page("Gamut Projection", from_page=True)

    def every_toggle(self, names):
        try:
            self.until("the page's mode buttons",
                       lambda: any(self.find_all(self.frame, pyatspi.ROLE_TOGGLE_BUTTON, n) for n in names), 5)
        except WalkError:
            return
        for name in names:
            toggle = next(iter(self.find_all(self.frame, pyatspi.ROLE_TOGGLE_BUTTON, name)), None)
            if toggle is None or not self.sensitive(toggle):
                continue
            self.click(toggle, "the mode '%s'" % name)
            time.sleep(1)
            self.watch_alerts()
            self.note("visited", name)
            if self.args.maximize:
                self.note_controls_outside(name)
            if self.args.tab_order:
                self.tab_through_page(name, from_page=True)
            self.read_as_screen_reader(self.frame)

    def work_the_profile_list(self):
        """Select Profile's list worked while the screen reader reads along:
        by keyboard (opened, the next entry taken with Down and Return, then
        the first again with Up), then by mouse (each entry clicked in the
        open list)."""
        combo, items = self.profile_list()
        if combo is None or len(items) < 2:
            return
        first = combo.name
        start = items.index(first) if first in items else 0
        below = items[min(start + 1, len(items) - 1)]
        for key, wanted in (("Down", below), ("Up", first)):
            self.click(combo, "the profile list")
            self.until("the profile list open",
                       lambda: any(self.showing(m) for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM, None,
                                                                          False)),
                       self.args.step_timeout)
            self.read_as_screen_reader(combo)
            self.keys(key)
            self.keys("Return")
            self.until("the profile list showing '%s'" % wanted, lambda: combo.name == wanted,
                       self.args.step_timeout)
            self.read_as_screen_reader(self.frame)
            self.watch_alerts()
        for item in [i for i in items if i != combo.name][:1] + [first]:
            self.choose(combo.name, item, "the profile list")
            self.read_as_screen_reader(self.frame)
            self.watch_alerts()
        self.note("profile_list_worked", "%s|%s" % (first, combo.name))

    def open_about(self):
        """Help → About by mouse; the About window's X id once it shows."""
        menu = self.find(pyatspi.ROLE_MENU, "Help")
        self.click(menu, "the Help menu")
        item = self.until("the About item",
                          lambda: next((m for m in self.find_all(menu, pyatspi.ROLE_MENU_ITEM, None, False)
                                        if m.name.startswith("About")), None), self.args.step_timeout)
        self.click(item, "About")
        return self.until("the About window", lambda: [w for w in self.shown_windows() if w != self.window],
                          self.args.step_timeout)[0]

    def about_window(self):
        about = self.open_about()
        self.note("about_title", self.tool(["xprop", "-id", about, "_NET_WM_NAME"]).split("=", 1)[-1].strip())
        self.note("about_transient_for", self.tool(["xprop", "-id", about, "WM_TRANSIENT_FOR"]).strip())
        self.note("guide_window_id", "0x%x" % int(self.window))
        app = self.application()
        close = self.until("the About window's Close",
                           lambda: next((b for i in range(app.childCount)
                                         for b in self.find_all(app.getChildAtIndex(i), pyatspi.ROLE_PUSH_BUTTON, "Close")),
                                        None), self.args.step_timeout)
        self.click(close, "Close")
        self.until("the About window closed", lambda: about not in self.shown_windows(), self.args.step_timeout)
        self.note("visited", "About")
