"""Driving controls as a user does: a control found once it shows, the
navigation entries, lists, fields, radio and toggle buttons, and the guide
window's information field."""

import pyatspi

from .bookkeeping import WalkError


class Controls:
    """Clicking, choosing and typing into the guide window's controls."""

    def __init__(self, args, program, log, desktop, bus, wait):
        self.args = args
        self.program = program
        self.log = log
        self.desktop = desktop
        self.bus = bus
        self.wait = wait

    def nav_entries(self):
        """The navigation entries on the screen, column by column, top to bottom."""
        left = self.program.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        middle = left.x + left.width / 2
        entries = []
        for label in self.bus.find_all(self.program.frame, pyatspi.ROLE_LABEL):
            if not label.name or label.name in ("Profiling", "Tools"):
                continue
            try:
                button = self.nav_button(label.name, label)
            except WalkError:
                continue
            b = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            column = "Profiling" if b.x < middle else "Tools"
            entries.append((column, b.y, label.name, label, button))
        entries.sort(key=lambda e: (e[0] != "Profiling", e[1]))
        return [(c, n, label, button) for c, _, n, label, button in entries]

    def nav_button(self, label, text=None):
        """The navigation button beside its label (Profiling left, Tools right)."""
        if text is None:
            text = self.find(pyatspi.ROLE_LABEL, label)
        box = text.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        mid = box.y + box.height / 2
        best = None
        for button in self.bus.find_all(text.parent, pyatspi.ROLE_PUSH_BUTTON):
            if button.parent != text.parent:
                continue
            # A navigation button is unnamed or named after its label as a
            # page ("Calibration page").
            words = " ".join(label.split())
            if button.name and " ".join(button.name.split()) not in (words, words + " page"):
                continue
            b = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if abs(b.y + b.height / 2 - mid) > b.height / 2:
                continue
            if b.width < 30 or b.width > 80 or b.height < 30 or b.height > 80:
                continue
            gap = min(abs(b.x + b.width - box.x), abs(box.x + box.width - b.x))
            if best is None or gap < best[0]:
                best = (gap, button)
        if best is None:
            raise WalkError("no navigation button beside '%s'" % label)
        return best[1]

    def nav(self, label):
        """The navigation button of an entry, or None."""
        for text in self.bus.find_all(self.program.frame, pyatspi.ROLE_LABEL, label):
            try:
                return self.nav_button(label, text)
            except WalkError:
                continue
        return None

    def go_to(self, label):
        button = self.wait.until("the navigation entry '%s' enabled" % label,
                                 lambda: self.nav(label) if self.bus.sensitive(self.nav(label)) else None,
                                 self.args.step_timeout)
        self.desktop.click(button, "navigation '%s'" % label)

    def open_with_keyboard(self, label):
        """Opens an entry's page as a keyboard user does: its navigation
        button takes the keyboard (as Tab would bring it there), then Space."""
        button = self.wait.until("the navigation entry '%s' enabled" % label,
                                 lambda: self.nav(label) if self.bus.sensitive(self.nav(label)) else None,
                                 self.args.step_timeout)
        button.queryComponent().grabFocus()
        self.wait.until("the navigation entry '%s' with the keyboard" % label,
                        lambda: button.getState().contains(pyatspi.STATE_FOCUSED), self.args.step_timeout)
        self.log.say("Space on navigation '%s'" % label)
        self.desktop.keys("space")

    def go_to_entry(self, name):
        """The navigation entry whose label reads name, its lines joined."""
        for _column, label, _text, _button in self.nav_entries():
            if " ".join(label.split()) == name:
                return self.go_to(label)
        raise WalkError("no navigation entry '%s'" % name)

    def choose(self, combo_name, item, what):
        """Opens a drop-down list by its shown value and picks an item."""
        combo = self.find(pyatspi.ROLE_COMBO_BOX, combo_name)
        if combo.name == item:
            return
        self.desktop.click(combo, what)
        entry = self.wait.until("'%s' in the list of %s" % (item, what),
                                lambda: next((m for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM, item)), None),
                                self.args.step_timeout)
        self.desktop.click(entry, "'%s'" % item)
        self.wait.until("%s showing '%s'" % (what, item), lambda: combo.name == item, self.args.step_timeout)

    def type_into(self, field, text, what):
        self.desktop.click(field, what)
        self.type_by_keys(field, text, what)

    def type_by_keys(self, field, text, what):
        """Replaces the text of the field that has the keyboard, as a user
        types it, and waits until the field holds it."""
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(text)
        self.wait.until("'%s' in %s" % (text, what), lambda: field.queryText().getText(0, -1) == text,
                        self.args.step_timeout)

    @staticmethod
    def field_text(field):
        return field.queryText().getText(0, -1).strip()

    def type_and_tab(self, field, text, what):
        """Types text into the field key by key and leaves it with Tab; the
        field's text once it settles."""
        self.type_into(field, text, what)
        self.desktop.keys("Tab")
        return self.wait.settled(lambda: self.field_text(field), self.args.step_timeout)

    def checked_radio(self, radio):
        """Clicks the radio button unless it is checked already."""
        if not radio.getState().contains(pyatspi.STATE_CHECKED):
            self.desktop.click(radio, radio.name)
            self.wait.until("'%s' checked" % radio.name,
                            lambda: radio.getState().contains(pyatspi.STATE_CHECKED), self.args.step_timeout)

    def field_beside(self, radio):
        """The text field on the radio button's row, to its right (the
        layout's creation order does not say which comes first)."""
        def middle(acc):
            x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return x, y + h / 2.0
        rx, ry = middle(radio)
        fields = [f for f in self.bus.find_all(radio.parent, pyatspi.ROLE_TEXT) if f.parent == radio.parent]
        beside = [f for f in fields if middle(f)[0] > rx]
        if not beside:
            raise WalkError("no text field beside '%s'" % radio.name)
        return min(beside, key=lambda f: abs(middle(f)[1] - ry))

    def mode_toggle(self, name):
        return self.find(pyatspi.ROLE_TOGGLE_BUTTON, name)

    def type_into_spin_box(self, field, what, value, at=0.15):
        """Clicks the spin box's text, at the fraction at of its width (left of
        its buttons), and types value."""
        box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + int(box.width * at), box.y + box.height // 2
        self.log.say("click %s at %d,%d" % (what, x, y))
        self.desktop.click_at(x, y)
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(str(value))
        self.desktop.keys("Tab")
        self.wait.until("%s showing %d" % (what, value), lambda: field.queryValue().currentValue == value,
                        self.args.step_timeout)

    def pick_from_list(self, combo, items, name):
        """Opens the drop-down list and moves to the item with the keys, as
        a user does in a list longer than the screen."""
        delta = items.index(name) - items.index(combo.name)
        self.desktop.click(combo, "the profile list")
        self.wait.poll_quietly("the list to open",
                               lambda: any(self.bus.showing(m) for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM,
                                                                                          None, False)))
        if delta:
            self.desktop.tool(["xdotool", "key", "--delay", "30", "--repeat", str(abs(delta)),
                               "Down" if delta > 0 else "Up"])
        self.desktop.keys("Return")
        self.wait.until("the profile list showing '%s'" % name, lambda: combo.name == name, self.args.step_timeout)

    def info_label(self):
        """The guide window's information field: the read-only text beside the
        navigation entries (the pages' own texts lie deeper, in the book)."""
        start = self.find(pyatspi.ROLE_LABEL, "Start")
        for text in self.bus.find_all(start.parent, pyatspi.ROLE_TEXT):
            if text.getState().contains(pyatspi.STATE_EDITABLE):
                continue
            if text.parent.getRole() == pyatspi.ROLE_SCROLL_PANE and text.parent.parent == start.parent:
                return text
        return None

    def info_text(self):
        field = self.info_label()
        return field.queryText().getText(0, -1).strip() if field is not None else ""

    def info_line_shown(self):
        """Whether the information line shows its text whole: its first and
        its last character lie inside what the line shows, read once the
        line's text and its place stay put. (whole, the line's box, the first
        and the last character's boxes); None while the line is empty."""
        field = self.info_label()

        def place():
            text = field.queryText()
            content = text.getText(0, -1)
            last = len(content.rstrip()) - 1
            if last < 0:
                return None
            view = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            first = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
            end = text.getCharacterExtents(last, pyatspi.DESKTOP_COORDS)
            return (content, (view.x, view.y, view.width, view.height), tuple(first), tuple(end))

        shown = self.wait.settled(place, self.args.step_timeout)
        if shown is None:
            return None
        _content, view, first, end = shown

        def inside(box):
            x, y, w, h = box[:4]
            return view[0] <= x and x + w <= view[0] + view[2] and view[1] <= y and y + h <= view[1] + view[3]

        return inside(first) and inside(end), view, first, end

    def settled_info_words(self):
        """The information field's text once it stays put, its lines and
        blanks joined by single blanks."""
        return " ".join(self.wait.settled(self.info_text, self.args.step_timeout).split())

    def settled_info(self, before):
        """The information field's text once it is set, other than before, and
        stays put (after a step's deadline: whatever it shows)."""
        try:
            self.wait.until("the information field's text", lambda: self.info_text() not in ("", before),
                            self.args.step_timeout)
        except WalkError:
            pass
        return self.wait.settled(self.info_text, self.args.step_timeout)

    def find(self, role, name, root=None, timeout=None):
        what = "%s '%s'" % (getattr(role, "value_nick", role), name)

        def one():
            hits = self.bus.find_all(root or self.program.frame, role, name)
            # The navigation buttons bear their entries' names ("Start"):
            # a page's button of the same name is the one asked for.
            if role == pyatspi.ROLE_PUSH_BUTTON:
                hits = [h for h in hits if not self.bus.in_navigation(h)] or hits
            return hits[0] if hits else None

        return self.wait.until(what, one, timeout or self.args.step_timeout)

    def page_of(self, group):
        """The page holding the group box of that title: the group's controls
        are its siblings on the page."""
        return self.find(pyatspi.ROLE_PANEL, group).parent

    def page_settled(self):
        """Waits until the controls shown stay the same: the page clicked to
        is on the screen."""
        self.wait.settled(lambda: [b.name for b in self.bus.find_all(self.program.frame, pyatspi.ROLE_PUSH_BUTTON)],
                          self.args.step_timeout)

    def chooser_name_field(self):
        """The file chooser's focused name field, once the chooser shows."""
        app = self.bus.application()

        def field():
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is None or window.getRole() not in (pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG) \
                        or not self.bus.showing(window):
                    continue
                return next((t for t in self.bus.find_all(window, pyatspi.ROLE_TEXT)
                             if t.getState().contains(pyatspi.STATE_FOCUSED)), None)
            return None

        return self.wait.until("the file chooser's name field", field, self.args.step_timeout)
