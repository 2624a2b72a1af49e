#!/usr/bin/python3
"""A calibration walked through Orvane as a user does it.

Starts the program, waits for the guide window after the splash, picks
"Software calibration on TFT displays" and the "Virtual Device" on the start
page, sets 6500 K, gamma 2.2 and 100 cd/m2 in Advanced Mode, runs the
calibration, saves the profile under a name, runs the profile test and saves
its PDF report through the file chooser, then closes the window and waits
for the program's end.

Controls are found on the accessibility bus by their accessible names
(pyatspi) and clicked and typed into with xdotool, as a user would. Every step
has a time limit; a step that runs out ends the walk with status 1 and says
which step it was. The guide window is captured (ImageMagick's import) after
the splash, during the run and at its end.

What the walk saw goes to <out>/walk.txt, one "key = value" line each:
times in ms from the program's start ("splash_ms", "guide_ms"), the
calibration's wall time ("run_ms"), the screenshots, the profile's name,
the report's path, the alerts the library raised and the exit status.

Other walks for the cases that must fail visibly: --stop-after S presses
Stop S seconds into the run; --break-display FILE breaks the simulated
display's model during the run, so that the instrument fails, and waits for
the library's alert instead of the run's end; both then look at the Save
Profile page and close the window. --correction NAME ticks the
correction on the start page, picks NAME and closes the window.

More walks of what a user meets: --adjust-white-point starts and stops the
White-Point page after the calibration and notes the simulated card's table
(--card-file, the monitor simulation's controls file) before and after;
--profile-page NAME visits Select Profile, notes its list, chooses NAME and
activates it when listed, then visits the page again; --every-page visits
every navigation entry, every settings mode, the gamut projection and the
About window, noting each button's accessible name; --capture-alerts
captures the guide window behind every box before the walk answers it;
--maximize maximizes the guide window once it shows, as a user of a small
screen does, notes the window manager's work area and the maximized frame,
and on every page and mode the walk visits notes the controls that lie
outside what the window shows (its client area inside the work area).

Run it with Debian's python3 (/usr/bin/python3, which has pyatspi), on an X
display with a window manager, a D-Bus session bus and the accessibility bus.
"""

import argparse
import ctypes
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


class WalkError(Exception):
    pass


def die_with_the_walk():
    """Run in the program's process before it starts: the kernel kills it when
    the walk ends, also when a time limit kills the walk, so that no program
    is left on the display for the next walk to find."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Walk:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.facts = []
        self.proc = None
        self.start = 0.0
        self.frame = None
        self.window = None
        self.alerts = []
        self.log = open(os.path.join(self.out, "walk-log.txt"), "w")

    # --- bookkeeping -------------------------------------------------------

    def note(self, key, value):
        self.facts.append((key, value))
        self.say("%s = %s" % (key, value))

    def say(self, text):
        stamp = "%8.0f ms  " % self.elapsed()
        self.log.write(stamp + text + "\n")
        self.log.flush()
        print(stamp + text, flush=True)

    def elapsed(self):
        return (time.monotonic() - self.start) * 1000.0 if self.start else 0.0

    def write_facts(self):
        with open(os.path.join(self.out, "walk.txt"), "w") as f:
            for key, value in self.facts:
                f.write("%s = %s\n" % (key, value))

    def until(self, what, check, timeout, interval=0.1):
        """check() until it returns something true, at most timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            self.watch_alerts()
            try:
                value = check()
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                # A control that went away, or an answer that came late.
                value = None
            if value:
                return value
            if self.proc and self.proc.poll() is not None:
                raise WalkError("the program ended (status %d) while waiting for %s"
                                % (self.proc.returncode, what))
            if time.monotonic() > deadline:
                raise WalkError("timed out after %g s waiting for %s" % (timeout, what))
            time.sleep(interval)

    def settled(self, read, timeout, interval=0.2):
        """What read() gives once it gives the same three times in a row (at
        most timeout seconds; then its latest value)."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            self.watch_alerts()
            try:
                seen.append(read())
            except GLib.GError:
                # An answer that came late on a loaded machine: read again.
                if time.monotonic() > deadline:
                    raise
                seen.clear()
                time.sleep(interval)
                continue
            if len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3]:
                return seen[-1]
            if time.monotonic() > deadline:
                return seen[-1]
            time.sleep(interval)

    # --- the X side ----------------------------------------------------------

    def tool(self, argv, timeout=20):
        done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise WalkError("%s failed: %s" % (" ".join(argv), done.stderr.strip()))
        return done.stdout

    def shown_windows(self):
        """The program's managed top-level X windows on the screen."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid),
                                "--name", ".*"], capture_output=True, text=True, timeout=10).stdout
        windows = []
        for wid in found.split():
            state = subprocess.run(["xprop", "-id", wid, "WM_STATE"], capture_output=True,
                                   text=True, timeout=10).stdout
            if "Normal" in state:
                windows.append(wid)
        return windows

    def click_at(self, x, y):
        self.tool(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def click(self, acc, what):
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise WalkError("%s has no place on the screen" % what)
        self.say("click %s at %d,%d" % (what, box.x + box.width // 2, box.y + box.height // 2))
        self.click_at(box.x + box.width // 2, box.y + box.height // 2)

    def keys(self, *keys):
        self.tool(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def type_text(self, text):
        self.tool(["xdotool", "type", "--delay", "20", "--clearmodifiers", text])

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
        extents = self.tool(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"])
        return tuple(int(v) for v in extents.split("=")[1].replace(",", " ").split()) if "=" in extents else None

    def settled_geometry(self):
        """The guide window's place and size once the window manager has framed
        it and stopped moving it: the same over three looks in a row."""
        seen = []

        def settled():
            info = self.tool(["xwininfo", "-id", self.window])
            if "IsViewable" not in info or self.frame_extents() is None:
                seen.clear()
                return None
            seen.append(self.geometry(self.window))
            return seen[-1] if len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3] else None

        return self.until("the guide window placed", settled, self.args.step_timeout, interval=0.1)

    def capture_settled(self, path):
        """The guide window into path once its picture has stopped changing: two
        captures in a row that differ in at most a text cursor's pixels."""
        previous = path + ".previous.png"
        self.tool(["import", "-window", self.window, previous], timeout=30)

        def unchanged():
            self.tool(["import", "-window", self.window, path], timeout=30)
            compared = subprocess.run(["compare", "-metric", "AE", previous, path, "null:"],
                                      capture_output=True, text=True, timeout=60)
            os.replace(path, previous)
            try:
                return float(compared.stderr.split()[0]) <= 64
            except (ValueError, IndexError):
                return False

        self.until("the guide window's picture to settle", unchanged, self.args.step_timeout, interval=0.2)
        os.replace(previous, path)

    def capture(self, name, settle=True):
        """The guide window (its client area) into <out>/<name>.png, with where it
        lies and where its parts lie in its own pixels: the navigation buttons'
        markers and labels, the information field and the colour calculator's
        labels and fields with their texts."""
        path = os.path.join(self.out, name + ".png")
        x, y, w, h = self.settled_geometry()
        if settle:
            self.capture_settled(path)
        else:
            self.tool(["import", "-window", self.window, path], timeout=30)
        self.note("screenshot_" + name, path)
        frame = self.frame_extents() or (0, 0, 0, 0)
        self.note("geometry_" + name, " ".join(str(v) for v in (x, y, w, h) + tuple(frame)))

        def box(acc):
            b = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return "%d %d %d %d" % (b.x - x, b.y - y, b.width, b.height)

        info = self.info_label()
        if info is not None:
            self.note("infobox_" + name, box(info))
        for column, label, text, button in self.nav_entries():
            b = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.note("nav_" + name, "%s\t%s\t%d\t%d\t%s" % (column, " ".join(label.split()),
                                                               b.x + b.width // 2 - x, b.y + b.height // 2 - y,
                                                               box(text)))
        # The calculator's rows are the guide's own, beside the navigation (a
        # page of the book may have labels of the same names deeper down).
        top = self.find(pyatspi.ROLE_LABEL, "Start").parent
        for label in ("K", "RGB", "XYZ", "Yxy"):
            for text in self.find_all(top, pyatspi.ROLE_LABEL, label):
                if text.parent != top:
                    continue
                try:
                    field = self.text_after(text)
                except WalkError:
                    continue
                self.note("calculator_" + name, "%s\t%s\t%s\t%s" % (label, box(text), box(field),
                                                                    field.queryText().getText(0, -1)))
                break
        return path

    def nav_entries(self):
        """The navigation entries on the screen, column by column, top to bottom."""
        left = self.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        middle = left.x + left.width / 2
        entries = []
        for label in self.find_all(self.frame, pyatspi.ROLE_LABEL):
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

    # --- the accessibility side ---------------------------------------------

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

    def in_navigation(self, acc):
        """Whether the control sits in the navigation columns (beside the
        "Profiling" and "Tools" headings)."""
        headings = self.find_all(self.frame, pyatspi.ROLE_LABEL, "Profiling")
        return bool(headings) and acc.parent == headings[0].parent

    def nav_button(self, label, text=None):
        """The navigation button beside its label (Profiling left, Tools right)."""
        if text is None:
            text = self.find(pyatspi.ROLE_LABEL, label)
        box = text.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        mid = box.y + box.height / 2
        best = None
        for button in self.find_all(text.parent, pyatspi.ROLE_PUSH_BUTTON):
            if button.parent != text.parent:
                continue
            # A navigation button is unnamed or named like its label.
            if button.name and " ".join(button.name.split()) != " ".join(label.split()):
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
        for text in self.find_all(self.frame, pyatspi.ROLE_LABEL, label):
            try:
                return self.nav_button(label, text)
            except WalkError:
                continue
        return None

    def go_to(self, label):
        button = self.until("the navigation entry '%s' enabled" % label,
                            lambda: self.nav(label) if self.sensitive(self.nav(label)) else None,
                            self.args.step_timeout)
        self.click(button, "navigation '%s'" % label)

    def choose(self, combo_name, item, what):
        """Opens a drop-down list by its shown value and picks an item."""
        combo = self.find(pyatspi.ROLE_COMBO_BOX, combo_name)
        if combo.name == item:
            return
        self.click(combo, what)
        entry = self.until("'%s' in the list of %s" % (item, what),
                           lambda: next((m for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM, item)), None),
                           self.args.step_timeout)
        self.click(entry, "'%s'" % item)
        self.until("%s showing '%s'" % (what, item), lambda: combo.name == item, self.args.step_timeout)

    def watch_alerts(self):
        """Boxes the program shows: noted, and answered when the walk expects none."""
        if not self.proc or self.frame is None:
            return
        app = self.application()
        if app is None:
            return
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is None or window.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                continue
            try:
                if not self.showing(window):
                    continue
            except Exception:
                continue
            if window.name in ("Save Report", "Save", "Save File") or window.getRole() == pyatspi.ROLE_FILE_CHOOSER:
                continue
            texts = [l.name for l in self.find_all(window, pyatspi.ROLE_LABEL) if l.name]
            text = " / ".join(texts)
            self.alerts.append((window.name, text))
            self.note("alert", "%s: %s" % (window.name, text))
            if self.args.capture_alerts and self.window:
                self.capture_behind_alert()
            # Answered as a user does, with its default button.
            buttons = [b for b in self.find_all(window, pyatspi.ROLE_PUSH_BUTTON) if b.name]
            if buttons:
                self.click(buttons[-1], "'%s' of the box" % buttons[-1].name)
            else:
                self.keys("Return")
            deadline = time.monotonic() + self.args.step_timeout
            while time.monotonic() < deadline:
                try:
                    if not self.showing(window):
                        break
                except Exception:
                    break
                time.sleep(0.1)

    # --- the walk -------------------------------------------------------------

    def launch(self):
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)
        self.start = time.monotonic()
        self.proc = subprocess.Popen([self.args.program], env=env,
                                     stdout=open(os.path.join(self.out, "orvane-output.txt"), "w"),
                                     stderr=subprocess.STDOUT, preexec_fn=die_with_the_walk)
        self.note("pid", self.proc.pid)

    def wait_for_guide(self):
        splash = self.until("the splash", lambda: self.shown_windows(), self.args.step_timeout)
        self.note("splash_ms", "%.0f" % self.elapsed())
        self.note("splash_window", splash[0])

        def guide():
            app = self.application()
            if app is None:
                return None
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() == pyatspi.ROLE_FRAME and self.showing(window):
                    if self.find_all(window, pyatspi.ROLE_LABEL, "Calibration"):
                        return window
            return None

        self.frame = self.until("the guide window", guide, self.args.step_timeout)
        shown = self.until("the guide window on the screen",
                           lambda: [w for w in self.shown_windows() if w != splash[0] or len(self.shown_windows()) == 1],
                           self.args.step_timeout)
        self.window = shown[0]
        self.note("guide_ms", "%.0f" % self.elapsed())
        self.note("guide_window", self.window)
        self.capture("after-splash")

    def start_page(self):
        self.go_to("Start")
        method = self.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on TFT displays")
        self.until("the TFT method enabled", lambda: self.sensitive(method), self.args.step_timeout)
        if not method.getState().contains(pyatspi.STATE_CHECKED):
            self.click(method, "the TFT method")
            self.until("the TFT method chosen", lambda: method.getState().contains(pyatspi.STATE_CHECKED),
                       self.args.step_timeout)
        devices = self.until("the device list",
                             lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                           if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "Virtual Device", False)),
                                          None), self.args.step_timeout)
        self.choose(devices.name, "Virtual Device", "the device list")
        if self.args.correction:
            box = self.find(pyatspi.ROLE_PANEL, "Correction for Wide-Gamut-Displays").parent
            tick = next(c for c in self.find_all(box, pyatspi.ROLE_CHECK_BOX) if not c.name)
            if not tick.getState().contains(pyatspi.STATE_CHECKED):
                self.click(tick, "the correction's tick")
            corrections = self.until(
                "the correction list enabled",
                lambda: next((c for c in self.find_all(box, pyatspi.ROLE_COMBO_BOX)
                              if self.find_all(c, pyatspi.ROLE_MENU_ITEM, self.args.correction, False)
                              and self.sensitive(c)), None), self.args.step_timeout)
            self.choose(corrections.name, self.args.correction, "the correction list")
            self.note("correction", self.args.correction)

    def settings_page(self):
        self.go_to("Settings")
        mode = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Advanced Mode")
        self.click(mode, "Advanced Mode")
        predefined = self.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)")
        if not predefined.getState().contains(pyatspi.STATE_CHECKED):
            self.click(predefined, "Predefined (K)")
        white = self.until("the white point list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "6500", False)), None),
                           self.args.step_timeout)
        self.choose(white.name, "6500", "the white point list")
        gamma = self.until("the gamma list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "HDTV", False)), None),
                           self.args.step_timeout)
        self.choose(gamma.name, "2.2", "the gamma list")
        absolute = self.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        if not absolute.getState().contains(pyatspi.STATE_CHECKED):
            self.click(absolute, "Absolute")
        # The luminance field is the text field after "Absolute".
        field = self.text_after(absolute)
        self.click(field, "the luminance field")
        self.keys("ctrl+a")
        self.type_text("100")
        self.keys("Tab")

    def text_after(self, acc):
        parent = acc.parent
        index = acc.getIndexInParent()
        for i in range(index + 1, parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
                return child
        raise WalkError("no text field after '%s'" % acc.name)

    def calibration_page(self):
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        page = start.parent
        gauge = self.find(pyatspi.ROLE_PROGRESS_BAR, None, root=page)
        pane = next(c for c in (page.getChildAtIndex(i) for i in range(page.childCount))
                    if c is not None and c.getRole() == pyatspi.ROLE_PANEL and not c.name)
        began = time.monotonic()
        self.click(start, "Start")
        if self.args.break_display:
            self.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                       self.args.step_timeout)
            time.sleep(self.args.break_after)
            self.break_display(self.args.break_display)
            self.until("the library's alert", lambda: self.alerts, self.args.step_timeout)
            self.until("the button to read 'Start'", lambda: start.name == "Start", self.args.step_timeout)
            self.note("info", self.info_text())
            return
        self.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        gauge_seen = [0.0]

        def watch_gauge():
            value = gauge.queryValue()
            gauge_seen[0] = max(gauge_seen[0], value.currentValue)
            return value

        # The measurement pane during the run.
        time.sleep(self.args.run_capture_delay)
        if start.name != "Start":
            window = self.geometry(self.window)
            p = pane.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.capture("during-run", settle=False)
            self.note("pane", "%d %d %d %d" % (p.x - window[0], p.y - window[1], p.width, p.height))
        if self.args.stop_after is not None:
            time.sleep(max(0.0, self.args.stop_after - self.args.run_capture_delay))
            running = self.info_text()
            self.click(start, "Stop")
            self.until("the run to stop (the button reads 'Start')", lambda: start.name == "Start",
                       self.args.step_timeout)
            self.note("info", self.settled_info(running))
            return

        def finished():
            watch_gauge()
            return start.name == "Start" and self.sensitive(self.nav("Save Profile"))

        # The gauge is full for one heartbeat only (250 ms): the library's stop
        # empties it at the next. Polled often, so that a loaded machine's
        # slower polls still see it.
        self.until("the calibration to end (the button reads 'Start', Save Profile enabled)", finished,
                   self.args.run_timeout, interval=0.02)
        self.note("run_ms", "%.0f" % ((time.monotonic() - began) * 1000.0))
        # The library's stop empties the gauge at its next heartbeat: the value
        # once it stays put.
        self.settled(lambda: watch_gauge().currentValue, self.args.step_timeout)
        value = watch_gauge()
        self.note("gauge_range", "%g" % value.maximumValue)
        self.note("gauge_highest", "%g" % gauge_seen[0])
        self.note("gauge_end", "%g" % value.currentValue)
        self.note("info", self.settled_info(None))
        self.capture("end-of-run")

    def break_display(self, path):
        """A negative noise in the simulated display's model: the instrument's
        next reading fails."""
        with open(path) as f:
            text = f.read()
        end = text.rindex("}")
        # Written beside it and renamed over it: the device reads the file
        # during the run and must never see it half written.
        with open(path + ".new", "w") as f:
            f.write(text[:end] + "  Noise = -1\n" + text[end:])
        os.replace(path + ".new", path)
        self.say("the simulated display's model broken in " + path)

    def info_label(self):
        """The guide window's information field: the read-only text beside the
        navigation entries (the pages' own texts lie deeper, in the book)."""
        start = self.find(pyatspi.ROLE_LABEL, "Start")
        for text in self.find_all(start.parent, pyatspi.ROLE_TEXT):
            if text.getState().contains(pyatspi.STATE_EDITABLE):
                continue
            if text.parent.getRole() == pyatspi.ROLE_SCROLL_PANE and text.parent.parent == start.parent:
                return text
        return None

    def info_text(self):
        field = self.info_label()
        return field.queryText().getText(0, -1).strip() if field is not None else ""

    def settled_info(self, before):
        """The information field's text once it is set, other than before, and
        stays put (after a step's deadline: whatever it shows)."""
        try:
            self.until("the information field's text", lambda: self.info_text() not in ("", before),
                       self.args.step_timeout)
        except WalkError:
            pass
        return self.settled(self.info_text, self.args.step_timeout)

    def save_page(self):
        self.go_to("Save Profile")
        name_box = self.find(pyatspi.ROLE_PANEL, "Profile Name")
        field = self.until("the profile name field",
                           lambda: next(iter(self.find_all(name_box.parent, pyatspi.ROLE_TEXT)), None),
                           self.args.step_timeout)
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=name_box.parent)
        # The page fills its fields as it is shown: its state once that is done.
        shown = self.settled(lambda: (field.queryText().getText(0, -1), self.sensitive(save)),
                             self.args.step_timeout)
        self.note("save_enabled", 1 if shown[1] else 0)
        self.note("shown_profile_name", shown[0])
        if self.args.stop_after is not None or self.args.break_display:
            return
        self.click(field, "the profile name field")
        self.keys("ctrl+a")
        self.type_text(self.args.profile_name)
        self.click(save, "Save")
        self.until("the saved profile's name in the field",
                   lambda: field.queryText().getText(0, -1) == self.args.profile_name + ".icc",
                   self.args.step_timeout)
        self.note("profile_name", self.args.profile_name)

    def test_page(self):
        self.go_to("Test Profile")
        mode = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        self.click(mode, "the Test Profile mode")
        panel = self.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        self.click(start, "the test's Start")
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.until("the test to end (its Save enabled)", lambda: self.sensitive(save) and start.name == "Start",
                   self.args.run_timeout, interval=0.25)
        self.click(save, "the report's Save")
        self.save_through_chooser(self.args.report)

    def save_through_chooser(self, path):
        app = self.application()

        def chooser():
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() in (pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG) \
                        and self.showing(window):
                    return window
            return None

        dialog = self.until("the file chooser", chooser, self.args.step_timeout)
        self.say("file chooser '%s'" % dialog.name)
        # The chooser's location field takes a full path, typed once the
        # chooser has the keyboard's focus, and sent once the field holds it.
        field = self.until("the file chooser's focused name field",
                           lambda: next((t for t in self.find_all(dialog, pyatspi.ROLE_TEXT)
                                         if t.getState().contains(pyatspi.STATE_FOCUSED)), None),
                           self.args.step_timeout)
        self.keys("ctrl+a")
        self.type_text(path)
        self.until("the path in the file chooser's name field",
                   lambda: field.queryText().getText(0, -1) == path, self.args.step_timeout)
        self.keys("Return")
        self.until("the report %s" % path, lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                   self.args.step_timeout)
        self.note("report", path)

    def capture_behind_alert(self):
        """The guide window as it shows behind a box, which must have painted,
        with the boxes over it (in the guide's pixels: x y width height, the
        area the capture cannot show)."""
        path = os.path.join(self.out, "alert-%d.png" % len(self.alerts))
        time.sleep(0.5)
        gx, gy, _gw, _gh = self.geometry(self.window)
        boxes = []
        for wid in self.shown_windows():
            if wid == self.window:
                continue
            x, y, w, h = self.geometry(wid)
            boxes.append("%d %d %d %d" % (x - gx, y - gy, w, h))
        self.tool(["import", "-window", self.window, path], timeout=30)
        self.note("alert_shot", "%s\t%s" % (path, "\t".join(boxes)))

    def card_table(self):
        """The simulated card's table as the controls file holds it (hex)."""
        if not self.args.card_file or not os.path.exists(self.args.card_file):
            return ""
        with open(self.args.card_file) as f:
            for line in f:
                if line.strip().startswith("VideoCardGamma"):
                    return line.split("=", 1)[1].strip()
        return ""

    def adjust_white_point(self):
        """Starts the White-Point page after the calibration, lets it measure
        and stops it, as a user checking the white does."""
        self.note("card_before_white_point", self.card_table())
        self.go_to("White-Point")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.click(start, "the White-Point page's Start")
        self.until("the white point run to begin", lambda: start.name != "Start", self.args.step_timeout)
        self.note("card_during_white_point", self.card_table())
        # A few of its heartbeats: red, green, blue, gray and white.
        time.sleep(3)
        self.click(start, "the White-Point page's Stop")
        self.until("the white point run to stop", lambda: start.name == "Start", self.args.step_timeout)
        time.sleep(0.5)
        self.note("card_after_white_point", self.card_table())

    def profile_list(self):
        """The Select Profile page's list: the items of its profile choice."""
        act = self.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        combos = [c for c in self.find_all(act.parent, pyatspi.ROLE_COMBO_BOX)]
        if not combos:
            return None, []
        combo = combos[0]
        return combo, [m.name for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM, None, False)]

    def profile_page(self):
        """Select Profile: the list, the chosen profile activated, the list again."""
        name = self.args.profile_page
        self.go_to("Select Profile")
        time.sleep(1)
        combo, items = self.profile_list()
        self.note("profile_list", "|".join(items))
        if name and name in items:
            if combo.name != name:
                self.choose(combo.name, name, "the profile list")
            time.sleep(0.5)
            act = self.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
            self.click(act, "Activate")
            time.sleep(2)
            self.watch_alerts()
            self.note("activated", name)
        # Away and back, as a user comes back to the page.
        self.go_to("Test Profile")
        time.sleep(0.5)
        self.go_to("Select Profile")
        time.sleep(1.5)
        self.watch_alerts()
        combo, items = self.profile_list()
        self.note("profile_list_again", "|".join(items))

    def every_page(self):
        """Every navigation entry of both columns, every settings mode, the
        gamut projection and the About window."""
        seen = set()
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
                if label == "Settings":
                    self.every_toggle(["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"])
                if label == "Test Profile":
                    self.every_toggle(["Test Profile", "T-AVEC", "SWOP"])
                if label.startswith("Brightness"):
                    self.every_toggle(["Brightness", "Contrast"])
                if label == "a*b*-Gamut":
                    box = next(iter(self.find_all(self.frame, pyatspi.ROLE_CHECK_BOX, "GamutProjection")), None)
                    if box is not None and self.sensitive(box):
                        self.click(box, "GamutProjection")
                        time.sleep(1)
                        self.note("visited", "GamutProjection")
                        if self.args.maximize:
                            self.note_controls_outside("GamutProjection")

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

    def about_window(self):
        menu = self.find(pyatspi.ROLE_MENU, "Help")
        self.click(menu, "the Help menu")
        item = self.until("the About item",
                          lambda: next((m for m in self.find_all(menu, pyatspi.ROLE_MENU_ITEM, None, False)
                                        if m.name.startswith("About")), None), self.args.step_timeout)
        self.click(item, "About")
        about = self.until("the About window", lambda: [w for w in self.shown_windows() if w != self.window],
                           self.args.step_timeout)[0]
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

    def work_area(self):
        """The window manager's work area: x, y, width, height."""
        values = self.tool(["xprop", "-root", "_NET_WORKAREA"]).split("=", 1)[1].replace(",", " ").split()
        return tuple(int(v) for v in values[:4])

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

    def close(self):
        self.say("closing the guide window")
        self.tool(["wmctrl", "-i", "-c", self.window])
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self.watch_alerts()
            time.sleep(0.1)
        if self.proc.poll() is None:
            raise WalkError("the program did not end within %g s of closing its window" % self.args.step_timeout)
        self.note("exit_status", self.proc.returncode)

    def run(self):
        step = "start"
        try:
            steps = [("start", self.launch), ("guide", self.wait_for_guide)]
            if self.args.maximize:
                steps.append(("maximize", self.maximize))
            if self.args.profile_page is not None:
                steps.append(("select profile", self.profile_page))
            elif self.args.every_page:
                steps += [("start page", self.start_page), ("every page", self.every_page)]
            else:
                steps.append(("start page", self.start_page))
            if not self.args.correction and self.args.profile_page is None and not self.args.every_page:
                steps += [("settings", self.settings_page), ("calibration", self.calibration_page)]
                if self.args.adjust_white_point and self.args.stop_after is None and not self.args.break_display:
                    steps.append(("white point after the calibration", self.adjust_white_point))
                steps.append(("save profile", self.save_page))
                if self.args.stop_after is None and not self.args.break_display:
                    steps.append(("test profile", self.test_page))
            steps.append(("close", self.close))
            for step, action in steps:
                self.say("== " + step)
                action()
            self.note("walk", "passed")
            return 0
        except (WalkError, subprocess.TimeoutExpired, OSError, GLib.GError) as e:
            self.note("failed_step", step)
            self.note("walk", "failed: %s" % e)
            return 1
        finally:
            if self.proc and self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self.write_facts()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program", help="the Orvane program (bin/Orvane of an application layout)")
    parser.add_argument("--out", required=True, help="folder for walk.txt, the screenshots and the log")
    parser.add_argument("--profile-name", default="Walk Profile")
    parser.add_argument("--report", help="where the test's PDF report goes (default: <out>/report.pdf)")
    parser.add_argument("--step-timeout", type=float, default=60, help="seconds per step")
    parser.add_argument("--run-timeout", type=float, default=600, help="seconds for the calibration")
    parser.add_argument("--run-capture-delay", type=float, default=1.5,
                        help="seconds into the run for the capture of the measurement pane")
    parser.add_argument("--stop-after", type=float, help="press Stop this many seconds into the run")
    parser.add_argument("--break-display", metavar="FILE",
                        help="the monitor simulation file whose model the walk breaks during the run, "
                             "so that the instrument fails; the run ends with the library's alert")
    parser.add_argument("--break-after", type=float, default=3,
                        help="seconds into the run for --break-display")
    parser.add_argument("--correction", help="tick the correction, pick this one and close")
    parser.add_argument("--adjust-white-point", action="store_true",
                        help="after the calibration, start and stop the White-Point page")
    parser.add_argument("--card-file", help="the monitor simulation's controls file, whose card table is noted")
    parser.add_argument("--profile-page", metavar="NAME",
                        help="only visit Select Profile: note its list, activate NAME when listed, come back")
    parser.add_argument("--every-page", action="store_true",
                        help="visit every page, mode and the About window, then close")
    parser.add_argument("--maximize", action="store_true",
                        help="maximize the guide window once shown and note, on every page visited, "
                             "the controls outside what the window shows")
    parser.add_argument("--capture-alerts", action="store_true",
                        help="capture the guide window behind every box before answering it")
    args = parser.parse_args()
    # The accessibility bus's calls wait 0.8 s for an answer by default, which
    # a program on a loaded machine misses: they wait up to 30 s (60 s while
    # the program starts).
    pyatspi.setTimeout(30000, 60000)
    args.program = os.path.abspath(args.program)
    os.makedirs(args.out, exist_ok=True)
    args.out = os.path.abspath(args.out)
    if not args.report:
        args.report = os.path.join(args.out, "report.pdf")
    # A program busy measuring answers accessibility calls late; the
    # library's default of 0.8 s per call failed walks on a loaded machine.
    # The walk's own step deadlines bound how long it waits.
    pyatspi.setTimeout(30000, 60000)
    return Walk(args).run()


if __name__ == "__main__":
    sys.exit(main())
