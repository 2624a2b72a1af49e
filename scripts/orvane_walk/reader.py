"""What a screen reader says of the program: the name, label and (of a radio
button) group of every control on every page and in every mode
(--reader-names), and the program's
standard error while a screen reader reads along past the About window and a
file chooser (--reader-about)."""

import os

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk
from .told import radio_group

# The roles a user reaches with Tab or the mouse: what a reader names.
CONTROL_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                 pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON,
                 pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)


class ReaderWalk(PageWalk):
    """A screen reader's names of the controls, and its side effects."""

    def __init__(self, helpers, every_page, profiles, settings):
        super().__init__(helpers)
        self.every_page = every_page
        self.profiles = profiles
        self.settings = settings

    def reader_names(self):
        """Every navigation entry of both columns with every settings and test
        mode, then the CRT method's and the Profiling method's entries: the
        controls shown on each, as a reader names them."""
        # The start page, shown now, is noted once, not again as an entry.
        seen = {"Start"}
        self.visit_naming(seen, "")
        for method in ("Software calibration on CRT displays", "Profiling"):
            self.controls.go_to("Start")
            radio = next((r for r in self.bus.find_all(self.program.frame, pyatspi.ROLE_RADIO_BUTTON, method)
                          if not self.bus.in_navigation(r)), None)
            if radio is None or not self.bus.sensitive(radio):
                continue
            self.desktop.click(radio, "the method '%s'" % method)
            self.controls.page_settled()
            self.visit_naming({"Start"}, method + ": ")
        self.controls.go_to("Start")

    def visit_naming(self, seen, prefix):
        self.note_spoken(prefix + "Start")
        for _ in range(3):
            pending = [l for _c, l, _t, _b in self.controls.nav_entries() if l not in seen]
            if not pending:
                break
            for label in pending:
                seen.add(label)
                self.controls.go_to(label)
                self.controls.page_settled()
                self.boxes.watch_alerts()
                where = prefix + " ".join(label.split())
                self.note_spoken(where)
                modes = {"Settings": ["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"],
                         "Test Profile": ["Test Profile", "T-AVEC", "SWOP"],
                         "Brightness / Contrast": ["Brightness", "Contrast"]}.get(" ".join(label.split()), [])
                for mode in modes:
                    toggle = next(iter(self.bus.find_all(self.program.frame, pyatspi.ROLE_TOGGLE_BUTTON, mode)), None)
                    if toggle is None or not self.bus.sensitive(toggle):
                        continue
                    self.desktop.click(toggle, "the mode '%s'" % mode)
                    self.controls.page_settled()
                    self.boxes.watch_alerts()
                    self.note_spoken(where + " / " + mode)

    def note_spoken(self, where):
        def visit(acc):
            if acc is None:
                return
            try:
                if not self.bus.showing(acc):
                    return
                role = acc.getRole()
                if role in CONTROL_ROLES:
                    labels = []
                    for relation in acc.getRelationSet():
                        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                            continue
                        for i in range(relation.getNTargets()):
                            target = relation.getTarget(i)
                            if target is not None and target != acc:
                                labels.append(" ".join((target.name or "").split()))
                    self.log.note("reader_control", "\t".join(
                        [where, acc.getRoleName(), " ".join((acc.name or "").split()), " ".join(labels),
                         radio_group(acc)]))
                    if role in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE):
                        return
                for i in range(acc.childCount):
                    visit(acc.getChildAtIndex(i))
            except Exception:
                return

        visit(self.program.frame)

    def reader_about(self):
        """A screen reader of its own process reads along while the user opens
        Help, About, closes it with Escape, and then everything the program
        shows is read (what any later query of a reader asks); then the user
        opens a profile through the file chooser. Notes how many lines the
        program wrote on its standard error after each; then Select Profile's
        Activate (activate_heard)."""
        output = os.path.join(self.args.out, "orvane-output.txt")

        def lines():
            with open(output, encoding="utf-8", errors="replace") as f:
                return len([l for l in f.read().splitlines() if l.strip()])

        self.screen_reader.start()
        # Every page is shown and read first: the reader has met every
        # object of the guide window.
        self.visit_naming(set(), "before About: ")
        self.bus.read_as_screen_reader(self.program.frame)
        self.log.note("stderr_lines_before_about", lines())
        about = self.every_page.open_about()
        # The window has the keyboard once the window manager gave it.
        self.wait.until("the About window focused",
                        lambda: self.desktop.tool(["xdotool", "getactivewindow"]).strip() == about,
                        self.args.step_timeout)
        # A reader keeps the object that had the keyboard (the About
        # window's Close) and its window, and reads them again on later
        # events until another object takes the keyboard.
        app = self.bus.application()
        held = [app.getChildAtIndex(i) for i in range(app.childCount)]
        held += [b for w in held if w is not None for b in self.bus.find_all(w, pyatspi.ROLE_PUSH_BUTTON, None, False)]
        self.desktop.keys("Escape")
        self.wait.until("the About window closed", lambda: about not in self.desktop.shown_windows(),
                        self.args.step_timeout)
        # Queries as a reader makes them: what it holds, the guide window and
        # every window of the program, read several times.
        for _ in range(3):
            for acc in held:
                self.bus.read_as_screen_reader(acc, depth=2)
                try:
                    acc.parent
                    acc.getState().getStates()
                except Exception:
                    pass
            app = self.bus.application()
            for i in range(app.childCount):
                self.bus.read_as_screen_reader(app.getChildAtIndex(i))
        # The keyboard goes on in the guide window, and every page is shown
        # and read again.
        self.desktop.keys("Tab")
        self.visit_naming(set(), "after About: ")
        self.log.note("stderr_lines_after_about", lines())
        folder = self.args.reader_about
        first = sorted(n for n in os.listdir(folder) if n.endswith(".icc"))
        if not first:
            raise WalkError("%s holds no profile" % folder)
        self.settings.reference_profile(os.path.join(folder, first[0]))
        for _ in range(2):
            self.bus.read_as_screen_reader(self.program.frame)
        self.log.note("stderr_lines_after_chooser", lines())
        self.activate_heard()
        self.screen_reader.stop()

    def activate_heard(self):
        """Select Profile, Activate on the profile shown: notes the object
        that has the keyboard afterwards, which a reader reads
        ("activate_focus": role, name and text, tab-separated), and the
        information line's text ("activate_info")."""
        self.controls.go_to("Select Profile")
        self.wait.until("the profile list", lambda: self.profiles.profile_list()[0], self.args.step_timeout)
        act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        self.wait.until("Activate enabled", lambda: self.bus.sensitive(act), self.args.step_timeout)
        before = self.controls.info_text()
        self.desktop.click(act, "Activate")
        self.log.note("activate_info", self.controls.settled_info(before))

        def focused():
            app = self.bus.application()
            for i in range(app.childCount):
                for role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_COMBO_BOX):
                    for acc in self.bus.find_all(app.getChildAtIndex(i), role):
                        if acc.getState().contains(pyatspi.STATE_FOCUSED):
                            return acc
            return None

        acc = self.wait.until("an object with the keyboard", focused, self.args.step_timeout)
        text = self.controls.field_text(acc) if "Text" in pyatspi.listInterfaces(acc) else ""
        self.log.note("activate_focus", "\t".join([acc.getRoleName(), acc.name, " ".join(text.split())]))
