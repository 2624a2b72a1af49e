"""The accessibility side: the program on the accessibility bus (pyatspi),
its controls read by role and name or by where they sit, and read as a screen
reader reads them."""

import pyatspi
from gi.repository import GLib

from .bookkeeping import WalkError


class PropertyWatch:
    """Every change the accessibility bus tells of one object's property while
    the watch is open, in turn: the bus queues the events, so a walk slowed
    by a loaded machine still hears each one, however late. A description's
    change carries the new text (the measurement pane's colours); a value's
    carries none, so the watch reads the object's value as it hears of the
    change (a gauge's course, read_on_change). The watch begins with read()
    of the object as it opens: the program has heard of the listener before
    it answers that read, so no change after it goes untold."""

    def __init__(self, source, prop, read, read_on_change=False):
        self.source = source
        self.event = "object:property-change:" + prop
        self.read = read
        self.read_on_change = read_on_change
        self.heard = []

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self.on_change, self.event)
        self.heard.append(self.read(self.source))
        return self

    def __exit__(self, *_):
        self.values()
        pyatspi.Registry.deregisterEventListener(self.on_change, self.event)

    def on_change(self, event):
        try:
            if event.source != self.source:
                return
            self.heard.append(self.read(event.source) if self.read_on_change else event.any_data)
        except (LookupError, RuntimeError, AttributeError, GLib.GError):
            # An object gone, or an answer that came late.
            pass

    def values(self):
        """What was heard so far, once the events queued have been taken."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return list(self.heard)


class Accessibility:
    """The program and its controls on the accessibility bus, as they are
now (controls.py waits for them)."""

    def __init__(self, program):
        self.program = program
        self._heard = 0
        self._listener = None

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            try:
                if app.get_process_id() == self.program.proc.pid:
                    return app
            except Exception:
                continue
        return None

    @staticmethod
    def states(acc):
        return acc.getState()

    @staticmethod
    def showing(acc):
        return acc.getState().contains(pyatspi.STATE_SHOWING)

    @staticmethod
    def sensitive(acc):
        return acc.getState().contains(pyatspi.STATE_SENSITIVE)

    def find_all(self, root, role, name=None, only_showing=True):
        found = []

        def visit(acc):
            if acc is None:
                return
            try:
                if only_showing and not self.showing(acc):
                    return
                if acc.getRole() == role and (name is None or acc.name == name):
                    found.append(acc)
                for i in range(acc.childCount):
                    visit(acc.getChildAtIndex(i))
            except Exception:
                return

        visit(root)
        return found

    def text_after(self, acc):
        parent = acc.parent
        index = acc.getIndexInParent()
        for i in range(index + 1, parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
                return child
        raise WalkError("no text field after '%s'" % acc.name)

    @staticmethod
    def on_page(page, found):
        return [acc for acc in found if acc.parent == page]

    @staticmethod
    def following(acc, role, count):
        """The next count siblings of that role after acc."""
        parent = acc.parent
        found = []
        for i in range(acc.getIndexInParent() + 1, parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == role:
                found.append(child)
                if len(found) == count:
                    break
        if len(found) < count:
            raise WalkError("no %d controls after '%s'" % (count, acc.name))
        return found

    @staticmethod
    def shown_text(acc):
        """What a label or a read-only field (a target a page shows) shows."""
        if acc.getRole() == pyatspi.ROLE_TEXT:
            return acc.queryText().getText(0, -1)
        return acc.name or ""

    def listen_as_screen_reader(self):
        """Asks for the events a screen reader listens to: the program's
        bridge then reports them, and each event's object is read."""
        self._heard = 0

        def heard(event):
            self._heard += 1
            self.read_as_screen_reader(event.source, depth=1)

        self._listener = heard
        pyatspi.Registry.registerEventListener(heard, "object:", "window:", "focus:")

    def stop_listening_as_screen_reader(self):
        """No more of the program's events: the steps after are not read
        along (the file chooser with a reader reading along is walked by
        --screen-reader-list)."""
        listener = self._listener
        if listener is not None:
            pyatspi.Registry.deregisterEventListener(listener, "object:", "window:", "focus:")
            self._listener = None

    def read_as_screen_reader(self, acc, depth=12):
        """Reads what a screen reader reads of each object below acc: name,
        role, states, attributes, its relations and their targets, its text,
        value and selection; an object that is gone is passed by."""
        if acc is None or depth < 0:
            return
        try:
            acc.name
            acc.getRole()
            acc.getState().getStates()
            acc.getAttributes()
            acc.getIndexInParent()
            for relation in acc.getRelationSet():
                relation.getRelationType()
                for i in range(relation.getNTargets()):
                    target = relation.getTarget(i)
                    if target is not None:
                        target.name
            interfaces = pyatspi.listInterfaces(acc)
            if "Text" in interfaces:
                acc.queryText().getText(0, -1)
            if "Value" in interfaces:
                acc.queryValue().currentValue
            if "Selection" in interfaces:
                acc.querySelection().nSelectedChildren
            for i in range(min(acc.childCount, 200)):
                self.read_as_screen_reader(acc.getChildAtIndex(i), depth - 1)
        except Exception:
            return

    def in_navigation(self, acc):
        """Whether the control sits in the navigation columns (beside the
        "Profiling" and "Tools" headings)."""
        headings = self.find_all(self.program.frame, pyatspi.ROLE_LABEL, "Profiling")
        return bool(headings) and acc.parent == headings[0].parent

