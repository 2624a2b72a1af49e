"""The accessibility side: the program on the accessibility bus (pyatspi)
and its controls found by role and name, or by where they sit."""

import pyatspi

from .bookkeeping import WalkError


class Accessibility:
    """Finding the program and its controls on the accessibility bus."""

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            try:
                if app.get_process_id() == self.proc.pid:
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

    def find(self, role, name, root=None, timeout=None):
        what = "%s '%s'" % (getattr(role, "value_nick", role), name)

        def one():
            hits = self.find_all(root or self.frame, role, name)
            # The navigation buttons bear their entries' names ("Start"):
            # a page's button of the same name is the one asked for.
            if role == pyatspi.ROLE_PUSH_BUTTON:
                hits = [h for h in hits if not self.in_navigation(h)] or hits
            return hits[0] if hits else None

        return self.until(what, one, timeout or self.args.step_timeout)

    def text_after(self, acc):
        parent = acc.parent
        index = acc.getIndexInParent()
        for i in range(index + 1, parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
                return child
        raise WalkError("no text field after '%s'" % acc.name)

    def page_of(self, group):
        """The page holding the group box of that title: the group's controls
        are its siblings on the page."""
        return self.find(pyatspi.ROLE_PANEL, group).parent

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
