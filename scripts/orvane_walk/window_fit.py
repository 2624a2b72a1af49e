"""The guide window's first click (--first-click) and the guide window
maximized on a small screen (--maximize): the controls outside what it
shows."""

import pyatspi
from gi.repository import GLib



class WindowFitWalk:
    """The guide window's first click and the maximized guide window."""

    def first_click(self):
        """As soon as the guide window is on the screen: no window of the
        program stands above it, and it takes a user's first click (the
        Settings entry opens its page)."""
        over = [w for w in self.shown_windows() if w != self.window and self.stacked_above(w, self.window)]
        self.note("windows_over_guide", len(over))
        self.go_to("Settings")
        self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Advanced Mode")
        self.note("first_click", "Settings")

    def maximize(self):
        """Maximizes the guide window and notes the work area and the frame."""
        self.note("work_area", " ".join(str(v) for v in self.work_area()))
        self.tool(["wmctrl", "-i", "-r", self.window, "-b", "add,maximized_vert,maximized_horz"])
        self.until("the guide window maximized",
                   lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.tool(["xprop", "-id", self.window, "_NET_WM_STATE"]),
                   self.args.step_timeout)
        x, y, w, h = self.settled_geometry()
        frame = self.frame_extents() or (0, 0, 0, 0)
        self.note("geometry_maximized", " ".join(str(v) for v in (x, y, w, h) + tuple(frame)))
        self.note_controls_outside("Start")

    def note_controls_outside(self, what):
        """Every control of the guide window on the screen that lies outside
        what the window shows of it (its client area inside the work area),
        noted as "<what>  <role> '<name>' x y width height"; then how many
        controls were looked at."""
        x, y, w, h = self.geometry(self.window)
        ax, ay, aw, ah = self.work_area()
        left, top = max(x, ax), max(y, ay)
        right, bottom = min(x + w, ax + aw), min(y + h, ay + ah)
        looked_at = [0]

        def visit(acc):
            try:
                if not self.showing(acc):
                    return
                b = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if b.width > 0 and b.height > 0:
                    looked_at[0] += 1
                    if b.x < left or b.y < top or b.x + b.width > right or b.y + b.height > bottom:
                        self.note("outside", "%s\t%s '%s' %d %d %d %d" % (
                            what, acc.getRoleName(), " ".join((acc.name or "").split()), b.x, b.y, b.width,
                            b.height))
                for i in range(acc.childCount):
                    visit(acc.getChildAtIndex(i))
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                return

        for i in range(self.frame.childCount):
            visit(self.frame.getChildAtIndex(i))
        self.note("fit_checked", "%s\t%d" % (what, looked_at[0]))
