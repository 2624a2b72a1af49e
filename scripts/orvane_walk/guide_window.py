"""The program started, its guide window awaited alone on the screen (and
clicked as soon as it shows, --first-click), captured (ImageMagick's import)
and closed."""

import ctypes
import os
import signal
import subprocess
import time

import pyatspi

from .bookkeeping import WalkError


def die_with_the_walk():
    """Run in the program's process before it starts: the kernel kills it when
    the walk ends, also when a time limit kills the walk, so that no program
    is left on the display for the next walk to find."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class GuideWindow:
    """The program's start and end, and the guide window's captures."""

    def __init__(self, args, program, log, desktop, bus, wait, controls, boxes):
        self.args = args
        self.program = program
        self.log = log
        self.desktop = desktop
        self.bus = bus
        self.wait = wait
        self.controls = controls
        self.boxes = boxes

    def launch(self):
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)
        self.program.start = time.monotonic()
        self.program.proc = subprocess.Popen([self.args.program], env=env,
                                             stdout=open(os.path.join(self.args.out, "orvane-output.txt"), "w"),
                                             stderr=subprocess.STDOUT, preexec_fn=die_with_the_walk)
        self.log.note("pid", self.program.proc.pid)

    def wait_for_guide(self):
        """The guide window shows as soon as the library has started, with no
        window of the program over it (a splash is noted with its time should
        one show); the walk goes on once the guide window is the program's
        only window on the screen."""
        def guide():
            app = self.bus.application()
            if app is None:
                return None
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() == pyatspi.ROLE_FRAME and self.bus.showing(window):
                    # An entry of every method ("Calibration" reads "Profiling" for profiling).
                    if self.bus.find_all(window, pyatspi.ROLE_LABEL, "Save Profile"):
                        return window
            return None

        self.program.frame = self.wait.until("the guide window", guide, self.args.step_timeout)
        self.program.window = self.wait.until("the guide window on the screen",
                                              lambda: next((w for w in self.desktop.shown_windows()
                                                            if not self.desktop.transient(w)), None),
                                              self.args.step_timeout)
        self.log.note("guide_ms", "%.0f" % self.log.elapsed())
        self.log.note("guide_window", self.program.window)
        splash = [w for w in self.desktop.shown_windows() if w != self.program.window]
        if splash:
            self.log.note("splash_ms", "%.0f" % self.log.elapsed())
            self.log.note("splash_window", splash[0])
        if self.args.first_click:
            self.first_click()
        self.wait.until("the guide window alone", lambda: self.desktop.shown_windows() == [self.program.window],
                        self.args.step_timeout)
        self.log.note("alone_ms", "%.0f" % self.log.elapsed())
        self.capture("after-splash")

    def settled_geometry(self):
        """The guide window's place and size once the window manager has framed
        it and stopped moving it: the same over three looks in a row."""
        seen = []

        def settled():
            info = self.desktop.tool(["xwininfo", "-id", self.program.window])
            if "IsViewable" not in info or self.desktop.frame_extents() is None:
                seen.clear()
                return None
            seen.append(self.desktop.geometry(self.program.window))
            return seen[-1] if len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3] else None

        return self.wait.until("the guide window placed", settled, self.args.step_timeout, interval=0.1)

    def capture_settled(self, path):
        """The guide window into path once its picture has stopped changing: two
        captures in a row that differ in at most a text cursor's pixels."""
        previous = path + ".previous.png"
        self.desktop.tool(["import", "-window", self.program.window, previous], timeout=30)

        def unchanged():
            self.desktop.tool(["import", "-window", self.program.window, path], timeout=30)
            compared = subprocess.run(["compare", "-metric", "AE", previous, path, "null:"],
                                      capture_output=True, text=True, timeout=60)
            os.replace(path, previous)
            try:
                return float(compared.stderr.split()[0]) <= 64
            except (ValueError, IndexError):
                return False

        self.wait.until("the guide window's picture to settle", unchanged, self.args.step_timeout, interval=0.2)
        os.replace(previous, path)

    def capture(self, name, settle=True):
        """The guide window (its client area) into <out>/<name>.png, with where it
        lies and where its parts lie in its own pixels: the navigation buttons'
        markers and labels, the information field and the colour calculator's
        labels and fields with their texts."""
        path = os.path.join(self.args.out, name + ".png")
        x, y, w, h = self.settled_geometry()
        if settle:
            self.capture_settled(path)
        else:
            self.desktop.tool(["import", "-window", self.program.window, path], timeout=30)
        self.log.note("screenshot_" + name, path)
        frame = self.desktop.frame_extents() or (0, 0, 0, 0)
        self.log.note("geometry_" + name, " ".join(str(v) for v in (x, y, w, h) + tuple(frame)))

        def box(acc):
            b = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return "%d %d %d %d" % (b.x - x, b.y - y, b.width, b.height)

        info = self.controls.info_label()
        if info is not None:
            self.log.note("infobox_" + name, box(info))
        for column, label, text, button in self.controls.nav_entries():
            b = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.log.note("nav_" + name, "%s\t%s\t%d\t%d\t%s" % (column, " ".join(label.split()),
                                                               b.x + b.width // 2 - x, b.y + b.height // 2 - y,
                                                               box(text)))
        # The calculator's rows are the guide's own, beside the navigation (a
        # page of the book may have labels of the same names deeper down).
        top = self.controls.find(pyatspi.ROLE_LABEL, "Start").parent
        # The RGB's label names it: the calculator's own, of gamma 2.0.
        for row, label in (("K", "K"), ("RGB", "RGB (\u03b3 2.0)"), ("XYZ", "XYZ"), ("Yxy", "Yxy")):
            for text in self.bus.find_all(top, pyatspi.ROLE_LABEL, label):
                if text.parent != top:
                    continue
                try:
                    field = self.bus.text_after(text)
                except WalkError:
                    continue
                self.log.note("calculator_" + name, "%s\t%s\t%s\t%s" % (row, box(text), box(field),
                                                                        field.queryText().getText(0, -1)))
                break
        return path

    def close(self):
        self.log.say("closing the guide window")
        self.desktop.tool(["wmctrl", "-i", "-c", self.program.window])
        deadline = time.monotonic() + self.args.step_timeout
        while self.program.proc.poll() is None and time.monotonic() < deadline:
            self.boxes.watch_alerts()
            time.sleep(0.1)
        if self.program.proc.poll() is None:
            raise WalkError("the program did not end within %g s of closing its window" % self.args.step_timeout)
        self.log.note("exit_status", self.program.proc.returncode)

    def first_click(self):
        """As soon as the guide window is on the screen: no window of the
        program stands above it, and it takes a user's first click (the
        Settings entry opens its page)."""
        window = self.program.window
        over = [w for w in self.desktop.shown_windows() if w != window and self.desktop.stacked_above(w, window)]
        self.log.note("windows_over_guide", len(over))
        self.controls.go_to("Settings")
        self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "Advanced Mode")
        self.log.note("first_click", "Settings")
