"""The keyboard: Tab pressed through the page shown (--tab-order), the
controls the focus stops at against those a user operates there."""

import pyatspi
from gi.repository import GLib

from .helpers import PageWalk


class KeyboardWalk(PageWalk):
    """Tab through the page shown."""

    KEYBOARD_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                      pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
                      pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER)

    def top_container(self):
        """The guide window's own container: the navigation, the information
        text and the calculator sit in it, a page's controls deeper down."""
        return self.controls.find(pyatspi.ROLE_LABEL, "Profiling").parent

    @staticmethod
    def in_page_shown(acc, top):
        """Whether a control lies on the page shown: below the book and its
        page, two levels under the guide's own container (the information
        text sits one level down, in its scroll pane)."""
        depth = 0
        while acc is not None and acc != top and depth < 40:
            acc = acc.parent
            depth += 1
        return acc == top and depth >= 3

    class FocusWatch:
        """The controls the accessibility bus says take the keyboard focus, in
        turn, while it is open (a list's inner button, which is no child of
        the list, is found only so)."""

        EVENT = "object:state-changed:focused"

        def __init__(self):
            self.taken = []

        def __enter__(self):
            pyatspi.Registry.registerEventListener(self.on_focus, self.EVENT)
            return self

        def __exit__(self, *_):
            pyatspi.Registry.deregisterEventListener(self.on_focus, self.EVENT)

        def on_focus(self, event):
            if event.detail1 == 1:
                self.taken.append(event.source)

        def moved_from(self, left, count):
            """The control that took the focus after the first count, once the
            bus has said so, other than left (the control Tab left; None for
            any); else None. The bus tells most controls taking the focus
            twice, the repeat milliseconds to tenths of a second later (on a
            busy machine): the repeat of the control left can come after the
            next Tab was pressed, before the bus tells where that Tab went."""
            context = GLib.MainContext.default()
            while context.iteration(False):
                pass
            moved = [c for c in self.taken[count:] if left is None or c != left]
            return moved[-1] if moved else None

    def keyboard_name(self, acc):
        """A control as the Tab facts name it: role, name and its box in the
        guide window's pixels."""
        x, y, _w, _h = self.desktop.geometry(self.program.window)
        b = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%s:%s@%d,%d,%d,%d" % (acc.getRoleName(), " ".join((acc.name or "").split()), b.x - x, b.y - y,
                                      b.width, b.height)

    def page_keyboard_controls(self, top):
        """The controls of the page shown a user operates from the keyboard:
        the sensitive ones of those roles on the page and the texts that take
        the keyboard; of a radio group the
        selected button, of the lists those with items (GTK leaves an empty
        list's button insensitive); and the values a reader reads there (a
        measured reading, a marker) that take the keyboard."""
        found = []

        def visit(acc, depth):
            if acc is None or not self.bus.showing(acc):
                return
            role = acc.getRole()
            # A text that takes the keyboard (a target shown) is read there.
            reachable_text = role == pyatspi.ROLE_LABEL and acc.getState().contains(pyatspi.STATE_FOCUSABLE)
            if depth >= 3 and (role in self.KEYBOARD_ROLES or reachable_text):
                state = acc.getState()
                if not state.contains(pyatspi.STATE_SENSITIVE):
                    return
                if role == pyatspi.ROLE_RADIO_BUTTON and not state.contains(pyatspi.STATE_CHECKED):
                    return
                if role == pyatspi.ROLE_COMBO_BOX and not any(acc.getChildAtIndex(i).childCount
                                                              for i in range(acc.childCount)):
                    return
                found.append(acc)
                return
            # A pane or a picture is an unnamed panel the keyboard passes by.
            if depth >= 3 and acc.childCount == 0 and (role == pyatspi.ROLE_LABEL or
                                                       (role == pyatspi.ROLE_PANEL and acc.name)):
                state = acc.getState()
                if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SENSITIVE):
                    found.append(acc)
                return
            for i in range(acc.childCount):
                visit(acc.getChildAtIndex(i), depth + 1)

        visit(top, 0)
        return found

    def tab_through_page(self, what, from_page=False):
        """From the navigation button just clicked (from_page: a control of the
        page), Tab until the focus has gone through the page shown and out
        again; notes the page's controls Tab stopped at ("tab_page"), the
        controls a user operates there ("tab_controls") and where the focus
        went after the page ("tab_after"), each "<what>\t<control>|<control>…"."""
        top = self.top_container()
        controls = [self.keyboard_name(c) for c in self.page_keyboard_controls(top)]
        # A list's inner button takes the focus, in the list's place: it is
        # named as the list.
        by_place = dict((c.rsplit("@", 1)[1], c) for c in controls)
        with self.FocusWatch() as watch:
            # A walk that starts on the page (a mode button just clicked) goes
            # out first and counts the page from where Tab enters it.
            counting = not from_page
            inside, after = [], ""
            # The control clicked before took the focus a second or more
            # before the watch opened: the first Tab takes any control.
            focus = None
            for _ in range(120):
                seen, left = len(watch.taken), focus
                self.desktop.keys("Tab")
                # In a list: an object without children counts as false.
                focus = self.wait.until("the focus to move", lambda: (lambda f: [f] if f is not None else None)(
                    watch.moved_from(left, seen)), self.args.step_timeout, interval=0.05)[0]
                if self.in_page_shown(focus, top):
                    if counting:
                        name = self.keyboard_name(focus)
                        inside.append(by_place.get(name.rsplit("@", 1)[1], name))
                elif not counting:
                    counting = True
                elif inside:
                    after = self.keyboard_name(focus)
                    break
        self.log.note("tab_page", "%s\t%s" % (what, "|".join(inside)))
        self.log.note("tab_controls", "%s\t%s" % (what, "|".join(controls)))
        self.log.note("tab_after", "%s\t%s" % (what, after))
