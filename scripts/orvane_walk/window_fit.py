"""The guide window maximized on a small screen (--maximize): the controls
outside what it shows."""

import pyatspi
from gi.repository import GLib

from .helpers import PageWalk


class WindowFitWalk(PageWalk):
    """The maximized guide window."""

    def maximize(self):
        """Maximizes the guide window and notes the work area and the frame."""
        self.log.note("work_area", " ".join(str(v) for v in self.desktop.work_area()))
        self.desktop.tool(["wmctrl", "-i", "-r", self.program.window, "-b", "add,maximized_vert,maximized_horz"])
        window = self.program.window
        self.wait.until("the guide window maximized",
                        lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.desktop.tool(["xprop", "-id", window,
                                                                                     "_NET_WM_STATE"]),
                        self.args.step_timeout)
        x, y, w, h = self.guide.settled_geometry()
        frame = self.desktop.frame_extents() or (0, 0, 0, 0)
        self.log.note("geometry_maximized", " ".join(str(v) for v in (x, y, w, h) + tuple(frame)))
        self.note_controls_outside("Start")

    def note_controls_outside(self, what):
        """Every control of the guide window on the screen that lies outside
        what the window shows of it (its client area inside the work area),
        noted as "<what>  <role> '<name>' x y width height"; then how many
        controls were looked at."""
        x, y, w, h = self.desktop.geometry(self.program.window)
        ax, ay, aw, ah = self.desktop.work_area()
        left, top = max(x, ax), max(y, ay)
        right, bottom = min(x + w, ax + aw), min(y + h, ay + ah)
        looked_at = [0]

        def visit(acc):
            try:
                if not self.bus.showing(acc):
                    return
                b = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if b.width > 0 and b.height > 0:
                    looked_at[0] += 1
                    if b.x < left or b.y < top or b.x + b.width > right or b.y + b.height > bottom:
                        self.log.note("outside", "%s\t%s '%s' %d %d %d %d" % (
                            what, acc.getRoleName(), " ".join((acc.name or "").split()), b.x, b.y, b.width,
                            b.height))
                for i in range(acc.childCount):
                    visit(acc.getChildAtIndex(i))
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                return

        for i in range(self.program.frame.childCount):
            visit(self.program.frame.getChildAtIndex(i))
        self.log.note("fit_checked", "%s\t%d" % (what, looked_at[0]))
