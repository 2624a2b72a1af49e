"""The X side: the program's windows as the window manager has them, the
pointer and the keys, through xdotool, xprop, xwininfo and wmctrl."""

import subprocess

import pyatspi

from .bookkeeping import WalkError


class Desktop:
    """The program's X windows, clicks and keys."""

    def __init__(self, log, program):
        self.log = log
        self.program = program

    def tool(self, argv, timeout=20):
        done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise WalkError("%s failed: %s" % (" ".join(argv), done.stderr.strip()))
        return done.stdout

    def shown_windows(self):
        """The program's managed top-level X windows on the screen."""
        # --all: xdotool's search takes a window that meets any one condition
        # by default, which any named window (a panel's) does.
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.program.proc.pid),
                                "--name", ".*"], capture_output=True, text=True, timeout=10).stdout
        windows = []
        for wid in found.split():
            state = subprocess.run(["xprop", "-id", wid, "WM_STATE"], capture_output=True,
                                   text=True, timeout=10).stdout
            if "Normal" in state:
                windows.append(wid)
        return windows

    def transient(self, window):
        """Whether the window is tied to another one (the splash, a dialog);
        a window gone meanwhile counts as tied, never as the guide window."""
        found = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], capture_output=True, text=True,
                               timeout=10)
        return found.returncode != 0 or "window id #" in found.stdout

    def stacked_above(self, upper, lower):
        """Whether the window manager stacks the window upper above lower."""
        text = self.tool(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        order = [int(w.strip(), 16) for w in text.split("#", 1)[-1].split(",") if w.strip()]
        return int(upper) in order and int(lower) in order and order.index(int(upper)) > order.index(int(lower))

    def pointer(self):
        """Where the pointer is: x, y."""
        where = dict(line.split("=", 1) for line in self.tool(["xdotool", "getmouselocation", "--shell"]).split()
                     if "=" in line)
        return int(where.get("X", -1)), int(where.get("Y", -1))

    def click_at(self, x, y):
        # xdotool's --sync move waits for the pointer to move, which it does
        # not when it is there already (that wait lasts 15 s).
        if self.pointer() == (x, y):
            self.tool(["xdotool", "click", "1"])
        else:
            self.tool(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def keys(self, *keys):
        self.tool(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def type_text(self, text):
        self.tool(["xdotool", "type", "--delay", "20", "--clearmodifiers", text])

    def put_text(self, field, text):
        """Puts text into a text field exactly as given, whatever the keyboard
        map holds (xdotool types a capital letter the map lacks, É, as its
        small one): through the field's accessible editable text, as
        assistive technology enters text; the field's own change follows as
        from typing."""
        self.log.say("put %r into the text field" % text)
        field.queryEditableText().setTextContents(text)

    def geometry(self, wid):
        info = self.tool(["xwininfo", "-id", wid])
        values = {}
        for label in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            for line in info.splitlines():
                if line.strip().startswith(label + ":"):
                    values[label] = int(line.split(":")[1])
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
                values["Height"])

    def frame_extents(self):
        """The window manager's frame around the guide window: left, right, top,
        bottom, or None while it has not framed it."""
        extents = self.tool(["xprop", "-id", self.program.window, "_NET_FRAME_EXTENTS"])
        return tuple(int(v) for v in extents.split("=")[1].replace(",", " ").split()) if "=" in extents else None

    def work_area(self):
        """The window manager's work area: x, y, width, height."""
        values = self.tool(["xprop", "-root", "_NET_WORKAREA"]).split("=", 1)[1].replace(",", " ").split()
        return tuple(int(v) for v in values[:4])

    def click(self, acc, what):
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise WalkError("%s has no place on the screen" % what)
        self.log.say("click %s at %d,%d" % (what, box.x + box.width // 2, box.y + box.height // 2))
        self.click_at(box.x + box.width // 2, box.y + box.height // 2)
