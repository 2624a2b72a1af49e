#!/usr/bin/python3
"""A calibration walked through Orvane as a user does it.

Starts the program, waits for the guide window and the splash's end, picks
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

More walks of what a user meets (each option's help says more):
- after the calibration: --adjust-white-point starts and stops the
  White-Point page, --finetune types +50 and then 0 into the Finetuning
  page's first field, --profile-checks saves again under the same name
  (declining the overwrite) and activates sRGB.icc and the walk's profile on
  Select Profile; each notes the simulated card's table (--card-file, the
  monitor simulation's controls file);
- a finetuning kept: --finetune-profile types 30 into the Finetuning page's
  Shadows field after the calibration, saves and tests that profile and then
  the calibration's own (after Reset); --finetune-restart first and then
  --finetune-restart again start the program twice in one home (the first
  calibrates, finetunes and saves, the second notes the Finetuning fields
  and the card after typing 30 again and after Reset); --target-white,
  --target-gamma and --target-luminance give other targets than 6500 K,
  2.2 and 100 cd/m2;
- without a calibration: --targets types and chooses targets in Advanced
  Mode and activates sRGB.icc, --profile-page NAME visits Select Profile (with
  --copy-profile FILE a profile copied in while the program runs), --every-page
  visits every navigation entry, settings mode, the gamut projection and the
  About window (with --tab-order pressing Tab through each page), --tool-pages
  measures on Spot Color, Edit Whitepoint and the Lightbox page,
  --lightbox-save saves and restores the light level of the Lightbox page,
  --close-during-run closes the window during a calibration,
  --close-during-test during a profile test, --quit-unsaved
  closes it after the calibration without saving, --tavec runs the T-AVEC
  certification and then clicks the navigation's Start, --remember first
  and then --remember again start the program
  twice in one home (a preset whose name holds a "/", the method and the
  settings mode kept, a running calibration left);
- around them: --during-splash clicks the guide window while the splash is
  up, --maximize maximizes the guide window and notes on every page visited
  the controls outside what the window shows, --reference-profile PATH opens
  PATH in Reference Mode before closing, --capture-alerts captures the guide
  window behind every box before the walk answers it.

Run it with Debian's python3 (/usr/bin/python3, which has pyatspi), on an X
display with a window manager, a D-Bus session bus and the accessibility bus.
"""

import argparse
import ctypes
import hashlib
import os
import shutil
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

    def until(self, what, check, timeout, interval=0.1, answer_boxes=True):
        """check() until it returns something true, at most timeout seconds;
        boxes the program shows meanwhile are answered unless told not to."""
        deadline = time.monotonic() + timeout
        while True:
            if answer_boxes:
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
        # --all: xdotool's search takes a window that meets any one condition
        # by default, which any named window (a panel's) does.
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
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
            # A text of several lines stays one fact: its lines joined as the labels are.
            texts = [l.name.replace("\n", " / ") for l in self.find_all(window, pyatspi.ROLE_LABEL) if l.name]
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
        """The guide window shows as soon as the library has started, the
        splash above it (its transient) for the splash's time; the walk goes
        on once the splash has closed by itself."""
        def guide():
            app = self.application()
            if app is None:
                return None
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() == pyatspi.ROLE_FRAME and self.showing(window):
                    # An entry of every method ("Calibration" reads "Profiling" for profiling).
                    if self.find_all(window, pyatspi.ROLE_LABEL, "Save Profile"):
                        return window
            return None

        self.frame = self.until("the guide window", guide, self.args.step_timeout)
        self.window = self.until("the guide window on the screen",
                                 lambda: next((w for w in self.shown_windows() if not self.transient(w)), None),
                                 self.args.step_timeout)
        self.note("guide_ms", "%.0f" % self.elapsed())
        self.note("guide_window", self.window)
        splash = [w for w in self.shown_windows() if w != self.window]
        if splash:
            self.note("splash_ms", "%.0f" % self.elapsed())
            self.note("splash_window", splash[0])
        if self.args.during_splash:
            self.during_splash(splash)
        self.until("the splash closed", lambda: self.shown_windows() == [self.window], self.args.step_timeout)
        self.note("splash_closed_ms", "%.0f" % self.elapsed())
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
        self.choose(white.name, self.args.target_white, "the white point list")
        gamma = self.until("the gamma list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "HDTV", False)), None),
                           self.args.step_timeout)
        self.choose(gamma.name, self.args.target_gamma, "the gamma list")
        absolute = self.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        if not absolute.getState().contains(pyatspi.STATE_CHECKED):
            self.click(absolute, "Absolute")
        # The luminance field is the text field after "Absolute".
        field = self.text_after(absolute)
        self.click(field, "the luminance field")
        self.keys("ctrl+a")
        self.type_text(self.args.target_luminance)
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

    def save_controls(self):
        """The Save Profile page's name field and Save button."""
        name_box = self.find(pyatspi.ROLE_PANEL, "Profile Name")
        field = self.until("the profile name field",
                           lambda: next(iter(self.find_all(name_box.parent, pyatspi.ROLE_TEXT)), None),
                           self.args.step_timeout)
        return field, self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=name_box.parent)

    def save_page(self):
        self.go_to("Save Profile")
        field, save = self.save_controls()
        # The page fills its fields as it is shown: its state once that is done.
        shown = self.settled(lambda: (field.queryText().getText(0, -1), self.sensitive(save)),
                             self.args.step_timeout)
        self.note("save_enabled", 1 if shown[1] else 0)
        self.note("shown_profile_name", shown[0])
        if self.args.stop_after is not None or self.args.break_display:
            # Save is off: the information line says why.
            self.note("save_info", " ".join(self.settled(self.info_text, self.args.step_timeout).split()))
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
        self.type_into_chooser(path)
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

    # The Finetuning page's five fields by name, where the page names them.
    FINETUNE_FIELD_NAME = "Finetuning point %d"

    def finetune_fields(self):
        """The Finetuning page's five spin boxes, point 1 to 5: by their names,
        or else the page's spin boxes on the screen from left to right."""
        named = [self.find_all(self.frame, pyatspi.ROLE_SPIN_BUTTON, self.FINETUNE_FIELD_NAME % (i + 1))
                 for i in range(5)]
        if all(named):
            return [n[0] for n in named]
        fields = self.find_all(self.frame, pyatspi.ROLE_SPIN_BUTTON)
        if len(fields) != 5:
            return None
        return sorted(fields, key=lambda f: f.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x)

    def type_into_spin_box(self, field, what, value, at=0.15):
        """Clicks the spin box's text, at the fraction at of its width (left of
        its buttons), and types value."""
        box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + int(box.width * at), box.y + box.height // 2
        self.say("click %s at %d,%d" % (what, x, y))
        self.click_at(x, y)
        self.keys("ctrl+a")
        self.type_text(str(value))
        self.keys("Tab")
        self.until("%s showing %d" % (what, value), lambda: field.queryValue().currentValue == value,
                   self.args.step_timeout)

    def card_once_changed(self, before, what):
        """The card's table once it differs from before and stays put."""
        self.until(what, lambda: self.card_table() != before, self.args.step_timeout)
        return self.settled(self.card_table, self.args.step_timeout)

    def finetune(self):
        """After the calibration: +50 in the Finetuning page's first field, the
        card's table noted; the field back to 0 and the page left, the table
        noted again."""
        before = self.card_table()
        self.note("card_before_finetune", before)
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the first Finetuning field", 50)
        raised = self.card_once_changed(before, "the card's table to take +50")
        self.note("card_finetune_plus_50", raised)
        self.type_into_spin_box(fields[0], "the first Finetuning field", 0, at=0.25)
        self.note("card_finetune_back_to_0", self.card_once_changed(raised, "the card's table to take 0"))
        self.go_to("Save Profile")
        self.find(pyatspi.ROLE_PANEL, "Profile Name")
        self.note("card_after_finetune", self.settled(self.card_table, self.args.step_timeout))

    # --- a finetuning saved, tested and kept over a restart -------------------
    # (--finetune-profile, --finetune-restart)

    def leave_finetuning(self):
        """Leaves the Finetuning page for Save Profile: the click comes after
        the keys typed on the page, so the card then holds what the page made
        of them."""
        self.go_to("Save Profile")
        self.find(pyatspi.ROLE_PANEL, "Profile Name")

    def finetune_values(self, fields):
        """The five Finetuning fields' values, "|" between."""
        return "|".join("%g" % f.queryValue().currentValue for f in fields)

    def shadows_plus_30(self):
        """After the calibration: 30 typed into "Shadows (20 %)", the page
        left; the card's table noted before and after."""
        before = self.card_table()
        self.note("card_calibrated", before)
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.card_once_changed(before, "the card's table to take +30")
        self.leave_finetuning()
        self.note("card_shadows_30", self.settled(self.card_table, self.args.step_timeout))

    def save_as(self, name):
        """Save Profile under name, a name not used yet."""
        self.go_to("Save Profile")
        field, save = self.save_controls()
        self.settled(lambda: field.queryText().getText(0, -1), self.args.step_timeout)
        self.click(field, "the profile name field")
        self.keys("ctrl+a")
        self.type_text(name)
        self.until("the name in the field", lambda: field.queryText().getText(0, -1) == name,
                   self.args.step_timeout)
        self.click(save, "Save")
        self.until("the saved profile's name in the field",
                   lambda: field.queryText().getText(0, -1) == name + ".icc", self.args.step_timeout)

    def profile_test(self, report):
        """Test Profile run again, its PDF report saved as report. The page's
        Save is on from the run before: the run's own start is waited for
        (its Start reads otherwise or its Save goes off)."""
        self.go_to("Test Profile")
        mode = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        if self.sensitive(mode):
            self.click(mode, "the Test Profile mode")
        panel = self.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.click(start, "the test's Start")
        self.until("the test to begin", lambda: start.name != "Start" or not self.sensitive(save),
                   self.args.step_timeout, interval=0.02)
        self.until("the test to end (its Save enabled)", lambda: self.sensitive(save) and start.name == "Start",
                   self.args.run_timeout, interval=0.25)
        self.click(save, "the report's Save")
        self.type_into_chooser(report)
        self.until("the report %s" % report, lambda: os.path.exists(report) and os.path.getsize(report) > 0,
                   self.args.step_timeout)

    def calibration_own_tested(self):
        """After the finetuned profile's test: Reset on the Finetuning page,
        the calibration's own table saved as "<profile name> Own" and tested
        (its report beside the walk's report as report-own.pdf)."""
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset"), "the Finetuning page's Reset")
        self.until("the five fields at 0", lambda: self.finetune_values(fields) == "0|0|0|0|0",
                   self.args.step_timeout)
        self.leave_finetuning()
        self.note("card_reset", self.settled(self.card_table, self.args.step_timeout))
        name = self.args.profile_name + " Own"
        self.save_as(name)
        self.note("own_profile_name", name)
        report = os.path.join(os.path.dirname(self.args.report), "report-own.pdf")
        self.profile_test(report)
        self.note("own_report", report)

    def finetune_restart_steps(self):
        if self.args.finetune_restart == "first":
            return [("start page", self.start_page), ("settings", self.settings_page),
                    ("calibration", self.calibration_page), ("shadows +30", self.shadows_plus_30),
                    ("save profile", self.save_page)]
        return [("finetuning after the restart", self.finetuning_after_restart)]

    def finetuning_after_restart(self):
        """A start after one that finetuned and saved: the card's table and
        the Finetuning page's fields as the page shows them; 30 typed into
        "Shadows (20 %)" and the page left, the card noted; Reset and the
        page left, the card noted."""
        self.note("card_at_restart", self.card_table())
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.note("restart_fields", self.settled(lambda: self.finetune_values(fields), self.args.step_timeout))
        self.note("card_on_page", self.settled(self.card_table, self.args.step_timeout))
        self.type_into_spin_box(fields[0], "the Shadows field", 30)
        self.leave_finetuning()
        self.note("card_typed_30_again", self.settled(self.card_table, self.args.step_timeout))
        self.go_to("Finetuning")
        fields = self.until("the Finetuning page's five fields", self.finetune_fields, self.args.step_timeout)
        self.note("restart_fields_again", self.settled(lambda: self.finetune_values(fields),
                                                       self.args.step_timeout))
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset"), "the Finetuning page's Reset")
        self.until("the five fields at 0", lambda: self.finetune_values(fields) == "0|0|0|0|0",
                   self.args.step_timeout)
        self.leave_finetuning()
        self.note("card_after_reset", self.settled(self.card_table, self.args.step_timeout))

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
            # A profile that cannot be used is not offered for activation.
            enabled = self.sensitive(act)
            self.note("activate_enabled", 1 if enabled else 0)
            if enabled:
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

    def reference_profile(self):
        """Settings, Reference Mode, Open: the profile of --reference-profile
        chosen through the file chooser. A profile the library takes shows its
        path on the page and its white as the white target, which is noted; a
        profile it refuses brings a box, which is noted."""
        path = self.args.reference_profile
        self.go_to("Settings")
        self.click(self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Reference Mode"), "Reference Mode")
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Open"), "the reference profile's Open")
        # Every wait notes and answers the boxes that come up.
        before = len(self.alerts)
        self.open_through_chooser(path)
        name = os.path.basename(path)

        def taken():
            return [l for l in self.find_all(self.frame, pyatspi.ROLE_LABEL) if l.name.endswith(name)]

        self.until("the reference's path on the page or a box about it",
                   lambda: len(self.alerts) > before or taken(), self.args.step_timeout)
        if len(self.alerts) > before:
            self.note("reference_alert", self.alerts[-1][1])
            return
        caption = next(c for c in self.find_all(self.frame, pyatspi.ROLE_LABEL, "White-Point")
                       if not self.in_navigation(c))
        shown = caption.parent.getChildAtIndex(caption.getIndexInParent() + 1)
        self.note("reference_white", self.settled(lambda: shown.name, self.args.step_timeout))

    def type_into_chooser(self, path, location_key=None):
        """The file chooser's name field given the full path, which is sent;
        location_key first opens an open chooser's location field."""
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
        if location_key:
            self.keys(location_key)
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
        return dialog

    def open_through_chooser(self, path):
        """The path typed into an open chooser's location field and sent."""
        dialog = self.type_into_chooser(path, "ctrl+l")

        def closed():
            try:
                return not self.showing(dialog)
            except Exception:
                return True

        # Return may only take the location field's completion (a path in a
        # folder the chooser has not listed yet): then the chooser's own Open
        # sends the path, once it is enabled.
        try:
            self.until("the file chooser to close on Return", closed, 3)
            return
        except WalkError:
            pass
        accept = self.until("the file chooser's Open enabled",
                            lambda: closed() or next((b for b in self.find_all(dialog, pyatspi.ROLE_PUSH_BUTTON, "Open")
                                                      if self.sensitive(b)), None), self.args.step_timeout)
        if accept is not True:
            self.click(accept, "the file chooser's Open")
        self.until("the file chooser to close", closed, self.args.step_timeout)

    # --- saving again and a profile without a calibration (--profile-checks) --

    @staticmethod
    def user_profile_folder():
        data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
        return os.path.join(data, "icc")

    def profile_path(self):
        """The walk's saved profile in the user's profile folder."""
        return os.path.join(self.user_profile_folder(), self.args.profile_name + ".icc")

    @staticmethod
    def file_md5(path):
        with open(path, "rb") as f:
            return hashlib.md5(f.read()).hexdigest()

    def displays_record(self):
        """Our record of the displays' profiles (ZtDisplayProfiles.txt)."""
        config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        try:
            with open(os.path.join(config, "ZtDisplayProfiles.txt")) as f:
                return f.read().strip()
        except OSError:
            return ""

    def root_profile_md5(self):
        """The md5 of the root window's _ICC_PROFILE bytes, empty without one."""
        text = self.tool(["xprop", "-root", "-notype", "_ICC_PROFILE"])
        if " = " not in text:
            return ""
        return hashlib.md5(bytes(int(v) for v in text.split(" = ", 1)[1].split(","))).hexdigest()

    def box_named(self, title):
        """A box of the program on the screen with this title, or None; left
        for the caller to answer (until() would answer it)."""
        app = self.application()
        for i in range(app.childCount if app else 0):
            window = app.getChildAtIndex(i)
            try:
                if window is not None and window.name == title and self.showing(window) \
                        and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    return window
            except GLib.GError:
                continue
        return None

    def poll_quietly(self, what, check):
        """check() until it gives something true, leaving boxes to the caller."""
        return self.until(what, check, self.args.step_timeout, answer_boxes=False)

    def save_again_declined(self):
        """Save Profile again under the same name: the program asks before it
        overwrites; Return answers with the box's default button. Notes the
        question, its default, the status line before and after and the
        profile file's md5 before and after."""
        path = self.profile_path()
        self.note("resave_md5_before", self.file_md5(path))
        self.go_to("Save Profile")
        field, save = self.save_controls()
        self.settled(lambda: field.queryText().getText(0, -1), self.args.step_timeout)
        self.click(field, "the profile name field")
        self.keys("ctrl+a")
        self.type_text(self.args.profile_name)
        self.until("the name in the field", lambda: field.queryText().getText(0, -1) == self.args.profile_name,
                   self.args.step_timeout)
        status = self.settled(self.info_text, self.args.step_timeout)
        self.note("resave_status_before", status)
        self.click(save, "Save")
        box = self.poll_quietly("the overwrite question", lambda: self.box_named("Question"))
        self.note("resave_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        default = self.poll_quietly("the question's focused button",
                                    lambda: next((b.name for b in self.find_all(box, pyatspi.ROLE_PUSH_BUTTON)
                                                  if b.getState().contains(pyatspi.STATE_FOCUSED)), None))
        self.note("resave_default_button", default)
        self.keys("Return")
        self.poll_quietly("the question to close", lambda: self.box_named("Question") is None)
        self.note("resave_status_after", self.settled(self.info_text, self.args.step_timeout))
        self.note("resave_md5_after", self.file_md5(path))

    def pick_from_list(self, combo, items, name):
        """Opens the drop-down list and moves to the item with the keys, as
        a user does in a list longer than the screen."""
        delta = items.index(name) - items.index(combo.name)
        self.click(combo, "the profile list")
        self.poll_quietly("the list to open",
                          lambda: any(self.showing(m) for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM,
                                                                             None, False)))
        if delta:
            self.tool(["xdotool", "key", "--delay", "30", "--repeat", str(abs(delta)),
                       "Down" if delta > 0 else "Up"])
        self.keys("Return")
        self.until("the profile list showing '%s'" % name, lambda: combo.name == name, self.args.step_timeout)

    def activate_listed(self, name):
        """Select Profile: chooses the profile by name and activates it; waits
        until the display's record names it."""
        combo, items = self.profile_list()
        if name not in items:
            raise WalkError("'%s' is not in the profile list: %s" % (name, "|".join(items)))
        if combo.name != name:
            self.pick_from_list(combo, items, name)
        act = self.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        self.until("Activate enabled", lambda: self.sensitive(act), self.args.step_timeout)
        self.click(act, "Activate")
        self.until("the display's record naming %s" % name,
                   lambda: ("/" + name) in self.displays_record() and self.sensitive(act), self.args.step_timeout)

    def profile_without_calibration(self):
        """Select Profile: sRGB.icc (no 'vcgt') activated after the
        calibration, then the walk's own profile again. Notes the card's
        table and the display's profile after each."""
        self.note("plain_card_before", self.card_table())
        self.go_to("Select Profile")
        self.activate_listed("sRGB.icc")
        self.note("plain_card", self.card_table())
        self.note("plain_record", self.displays_record())
        self.note("plain_root_profile_md5", self.root_profile_md5())
        self.activate_listed(self.args.profile_name + ".icc")
        self.note("plain_card_after_own", self.card_table())
        self.note("plain_record_after_own", self.displays_record())
        # Each activation made the profile's targets the guide's: the walk's
        # own targets again, which the program stores when it ends.
        self.settings_page()

    # --- Select Profile again (--copy-profile) ------------------------------

    def profile_information(self):
        """The Select Profile page's information: the labels after its group
        box, in order (values, creation date and the note), "|" between."""
        box = self.find(pyatspi.ROLE_PANEL, "Profile Information")
        parent = box.parent
        texts = []
        for i in range(box.getIndexInParent() + 1, parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_LABEL:
                texts.append(" ".join(child.name.split()))
        return "|".join(texts)

    def profile_page_again(self):
        """A profile copied into the user's profile folder while the program
        runs, the page visited again and its list noted; then the profile of
        --profile-page chosen and the page's information noted."""
        copied = os.path.join(self.user_profile_folder(), "Copied.icc")
        shutil.copyfile(self.args.copy_profile, copied)
        self.note("copied_profile", copied)
        self.go_to("Test Profile")
        self.go_to("Select Profile")
        listed = self.settled(lambda: "|".join(self.profile_list()[1]), self.args.step_timeout)
        self.note("profile_list_after_copy", listed)
        name = self.args.profile_page
        combo, items = self.profile_list()
        if name and name in items:
            if combo.name != name:
                self.pick_from_list(combo, items, name)
            self.note("chosen_information", self.settled(self.profile_information, self.args.step_timeout))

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
                if self.args.tab_order:
                    self.tab_through_page(" ".join(label.split()))
                if label == "Settings":
                    self.every_toggle(["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"])
                if label == "Test Profile":
                    self.every_toggle(["Test Profile", "T-AVEC", "SWOP"])
                if label.startswith("Brightness"):
                    self.every_toggle(["Brightness", "Contrast"])
                if label == "a*b*-Gamut":
                    box = next(iter(self.find_all(self.frame, pyatspi.ROLE_CHECK_BOX, "Gamut Projection")), None)
                    if box is not None and self.sensitive(box):
                        self.click(box, "Gamut Projection")
                        time.sleep(1)
                        self.note("visited", "Gamut Projection")
                        if self.args.maximize:
                            self.note_controls_outside("Gamut Projection")
                        if self.args.tab_order:
                            self.tab_through_page("Gamut Projection", from_page=True)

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
            if self.args.tab_order:
                self.tab_through_page(name, from_page=True)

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

    # --- the tool pages: Spot Color, Edit Whitepoint, Lightbox ---------------

    def tool_pages(self):
        """Spot Color, Edit Whitepoint and the Lightbox page's ambient reading,
        without a calibration."""
        self.spot_color()
        self.edit_white_point()
        self.lightbox_ambient()

    def go_to_entry(self, name):
        """The navigation entry whose label reads name, its lines joined."""
        for _column, label, _text, _button in self.nav_entries():
            if " ".join(label.split()) == name:
                return self.go_to(label)
        raise WalkError("no navigation entry '%s'" % name)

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

    def type_into(self, field, text, what):
        self.click(field, what)
        self.keys("ctrl+a")
        self.type_text(text)
        self.until("'%s' in %s" % (text, what), lambda: field.queryText().getText(0, -1) == text,
                   self.args.step_timeout)

    def spot_color(self):
        """Measures the white, then a red patch as the reference and a blue one
        as the sample, and notes what the page shows."""
        self.go_to_entry("Spot Color / Color Differences")
        page = self.page_of("White XYZ")
        buttons = self.until(
            "the page's three Measure buttons",
            lambda: (lambda b: b if len(b) == 3 else None)(
                self.on_page(page, self.find_all(page, pyatspi.ROLE_PUSH_BUTTON, "Measure"))),
            self.args.step_timeout)
        # The white's field and button follow its group; the reference's and
        # the sample's buttons are the other two, left to right.
        white_group = self.find(pyatspi.ROLE_PANEL, "White XYZ")
        white_field = self.following(white_group, pyatspi.ROLE_TEXT, 1)[0]
        white = self.following(white_group, pyatspi.ROLE_PUSH_BUTTON, 1)[0]

        def place(acc):
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y

        reference, sample = sorted((b for b in buttons if place(b) != place(white)), key=place)
        self.click(white, "the white's Measure")
        self.until("the white measured", lambda: white_field.queryText().getText(0, -1).strip(),
                   self.args.step_timeout)
        self.note("spot_white", white_field.queryText().getText(0, -1).strip())
        rgb_field = self.text_after(self.on_page(page, self.find_all(page, pyatspi.ROLE_LABEL, "RGB"))[0])
        xyz_row = self.on_page(page, self.find_all(page, pyatspi.ROLE_LABEL, "XYZ"))[0]
        shown = dict(zip(("reference", "sample"), self.following(xyz_row, pyatspi.ROLE_LABEL, 2)))
        for slot, patch, button in (("reference", "200 50 50", reference), ("sample", "30 120 220", sample)):
            self.type_into(rgb_field, patch, "the display colour")
            self.until("the %s's Measure enabled" % slot, lambda: self.sensitive(button), self.args.step_timeout)
            before = shown[slot].name
            self.click(button, "the %s's Measure" % slot)
            self.until("the %s measured" % slot, lambda: shown[slot].name != before, self.args.step_timeout)
            self.note("spot_" + slot, "%s\t%s" % (patch, self.settled(lambda: shown[slot].name,
                                                                      self.args.step_timeout)))
        de2000 = next(l for l in self.on_page(page, self.find_all(page, pyatspi.ROLE_LABEL))
                      if l.name.endswith("dE (2000)"))
        self.note("spot_de2000", de2000.name)

    def edit_white_point(self):
        """A warmer white by the Kelvin slider, measured and reset; measured
        again and taken to the Calibration page by Calibrate."""
        self.go_to("Edit Whitepoint")
        page = self.page_of("Last Measurement")
        self.note("wpedit_help", self.settled(self.info_text, self.args.step_timeout))
        self.note("wpedit_text_fields", len(self.on_page(page, self.find_all(page, pyatspi.ROLE_TEXT))))
        measure = self.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=page)
        calibrate = self.find(pyatspi.ROLE_PUSH_BUTTON, "Calibrate", root=page)
        reset = self.find(pyatspi.ROLE_PUSH_BUTTON, "Reset", root=page)
        xyz = self.following(self.find(pyatspi.ROLE_LABEL, "XYZ:", root=page), pyatspi.ROLE_LABEL, 1)[0]
        kelvin = self.on_page(page, self.find_all(page, pyatspi.ROLE_SLIDER))[0]

        def warmer():
            # Twenty steps of 10 K down, by the slider's keys.
            self.click(kelvin, "the Kelvin slider")
            self.keys(*(["Left"] * 20))
            self.until("Reset enabled", lambda: self.sensitive(reset), self.args.step_timeout)

        def measured():
            self.click(measure, "Measure")
            self.until("a measured white", lambda: xyz.name.strip() and self.sensitive(calibrate),
                       self.args.step_timeout)
            return self.settled(lambda: xyz.name.strip(), self.args.step_timeout)

        warmer()
        self.note("wpedit_measured", measured())
        self.click(reset, "Reset")
        self.until("Reset disabled", lambda: not self.sensitive(reset), self.args.step_timeout)
        self.note("wpedit_after_reset", self.settled(lambda: xyz.name.strip(), self.args.step_timeout))
        warmer()
        self.note("wpedit_calibrate_from", measured())
        self.click(calibrate, "Calibrate")
        info = self.until("the Calibration page", lambda: next(iter(self.find_all(self.frame, pyatspi.ROLE_PANEL,
                                                                                  "Information")), None),
                          self.args.step_timeout)
        white_point = self.on_page(info.parent, self.find_all(info.parent, pyatspi.ROLE_LABEL, "White-Point"))[0]
        value = self.following(white_point, pyatspi.ROLE_LABEL, 1)[0]
        self.note("calibration_white_point", self.settled(lambda: value.name.strip(), self.args.step_timeout))

    def lightbox_ambient(self):
        """The Lightbox page's ambient reading with the Virtual Device."""
        alerts = len(self.alerts)
        self.go_to("Lightbox")
        # Without a light box the page says so in its information line.
        self.note("lightbox_said", self.until("the Lightbox page's word on the light box",
                                              lambda: self.info_text() if "light box" in self.info_text() else None,
                                              self.args.step_timeout))
        self.note("lightbox_boxes", len(self.alerts) - alerts)
        ambient = self.find(pyatspi.ROLE_RADIO_BUTTON, "Ambient")
        self.click(ambient, "Ambient")
        self.until("Ambient chosen", lambda: ambient.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)
        measure = self.find(pyatspi.ROLE_PUSH_BUTTON, "Measure", root=ambient.parent)
        before = self.info_text()
        self.click(measure, "the Lightbox page's Measure")
        self.note("lightbox_ambient_info", self.settled_info(before))

    def close_during_run(self):
        """The calibration started, then the window closed: asked first;
        Return (the default) keeps the program and its run, Yes quits."""
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.click(start, "Start")
        self.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        self.say("closing the guide window during the run")
        self.tool(["wmctrl", "-i", "-c", self.window])
        box = self.until("the question", self.question_box, self.args.step_timeout, answer_boxes=False)
        self.note("close_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        self.keys("Return")
        self.until("the question gone", lambda: self.question_box() is None, self.args.step_timeout,
                   answer_boxes=False)
        # What must not happen (the program ending, the run stopped) is given
        # a while to.
        deadline = time.monotonic() + 3
        while self.proc.poll() is None and start.name == "Stop" and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("after_return", "%s\t%s" % (int(self.proc.poll() is None), start.name))
        self.tool(["wmctrl", "-i", "-c", self.window])
        self.answer_question("Yes")
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())

    def close_during_test(self):
        """The profile test started on the display's profile, then the window
        closed: asked first; Return (No, the default) keeps the program and
        its test, which runs to its end; closed then, the program quits."""
        self.go_to("Test Profile")
        mode = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Test Profile")
        self.click(mode, "the Test Profile mode")
        panel = self.find(pyatspi.ROLE_PANEL, "Test Profile").parent
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=panel)
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=panel)
        self.click(start, "the test's Start")
        self.until("the test to begin (its button reads 'Stop')", lambda: start.name == "Stop",
                   self.args.step_timeout)
        self.say("closing the guide window during the profile test")
        self.tool(["wmctrl", "-i", "-c", self.window])
        box = self.poll_quietly("the question", self.question_box)
        self.note("test_close_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        self.keys("Return")
        self.poll_quietly("the question to close", lambda: self.question_box() is None)
        # The test is short: kept, it runs to its end, with its report to
        # save (a stopped test has none); the program ending or the test
        # stopped shows before.
        deadline = time.monotonic() + self.args.run_timeout
        while self.proc.poll() is None and start.name == "Stop" and time.monotonic() < deadline:
            time.sleep(0.1)
        running = self.proc.poll() is None
        if not running:
            self.note("after_test_return", "0")
            self.note("exit_status", self.proc.returncode)
            return
        self.note("after_test_return", "1\t%s\t%d" % (start.name, self.sensitive(save)))
        # With the test ended nothing is lost: closing quits without a question.
        self.tool(["wmctrl", "-i", "-c", self.window])
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self.watch_alerts()
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())

    def quit_unsaved(self):
        """After the calibration, without saving: the window closed asks
        first; Return (the default) keeps the program, its guide window and
        the calibration; closed again, Yes quits."""
        self.say("closing the guide window with the calibration not saved")
        self.tool(["wmctrl", "-i", "-c", self.window])
        box = self.until("the question", self.question_box, self.args.step_timeout, answer_boxes=False)
        self.note("unsaved_question", " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        self.poll_quietly("the question to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        default = self.poll_quietly("the question's focused button",
                                    lambda: next((b.name for b in self.find_all(box, pyatspi.ROLE_PUSH_BUTTON)
                                                  if b.getState().contains(pyatspi.STATE_FOCUSED)), None))
        self.note("unsaved_default_button", default)
        self.keys("Return")
        self.poll_quietly("the question to close", lambda: self.question_box() is None)
        # What must not happen (the program ending) is given a while to.
        deadline = time.monotonic() + 3
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        running = self.proc.poll() is None
        shown = running and self.window in self.shown_windows()
        save = self.nav("Save Profile") if running else None
        self.note("after_unsaved_return", "%d\t%d\t%d" % (running, shown, save is not None and self.sensitive(save)))
        if not running:
            self.note("exit_status", self.proc.returncode)
            return
        self.tool(["wmctrl", "-i", "-c", self.window])
        self.note("unsaved_question_again", self.answer_question("Yes"))
        deadline = time.monotonic() + self.args.step_timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        self.note("exit_status", self.proc.poll())

    def tavec_then_start(self):
        """The certification test: Factory calibration chosen on the start
        page (its test pages carry the T-AVEC toggle), Test Profile, T-AVEC,
        Start, the verdict awaited; then the navigation's Start entry. Notes
        the verdict, the boxes met before and after the entry was clicked and
        what the information line says then."""
        self.go_to("Start")
        factory = self.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        self.until("the Factory method enabled", lambda: self.sensitive(factory), self.args.step_timeout)
        self.click(factory, "the Factory method")
        self.until("the Factory method chosen", lambda: factory.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)
        self.go_to("Test Profile")
        toggle = self.find(pyatspi.ROLE_TOGGLE_BUTTON, "T-AVEC")
        self.click(toggle, "the T-AVEC toggle")
        verdict = self.find(pyatspi.ROLE_LABEL, "not certified")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start", root=verdict.parent)
        self.click(start, "the certification's Start")
        self.until("the certification to begin (its button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        self.until("the verdict", lambda: verdict.name in ("Passed!", "Failed!") and start.name == "Start",
                   self.args.run_timeout, interval=0.25)
        self.note("tavec_verdict", verdict.name)
        self.note("tavec_info", self.settled(self.info_text, self.args.step_timeout))
        self.note("tavec_alerts_before", len(self.alerts))
        self.click(self.nav("Start"), "navigation 'Start' after the verdict")
        self.find(pyatspi.ROLE_RADIO_BUTTON, "Factory calibration (Dorniva displays)")
        # A box that must not come is given a while to.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            self.watch_alerts()
            time.sleep(0.1)
        self.note("tavec_alerts_after", len(self.alerts))
        self.note("tavec_info_after_start", self.settled(self.info_text, self.args.step_timeout))

    def lightbox_save(self):
        """The Lightbox page's Save to Profile, then Restore from Profile, on
        the display's profile: what the information line says after each."""
        self.go_to("Lightbox")
        self.find(pyatspi.ROLE_PUSH_BUTTON, "Save to Profile")
        time.sleep(1)
        self.watch_alerts()
        for button, key in (("Save to Profile", "lightbox_save_said"), ("Restore from Profile",
                                                                         "lightbox_restore_said")):
            before = self.info_text()
            self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, button), "'%s'" % button)
            self.note(key, self.settled_info(before))

    # --- what the program remembers (--remember) -------------------------------

    def remember_steps(self):
        if self.args.remember == "first":
            return [("start page", self.start_page), ("a preset named with a slash", self.preset_with_slash),
                    ("leaving a running calibration", self.leave_running_calibration),
                    ("profiling chosen", self.choose_profiling)]
        return [("the method remembered", self.remembered_method),
                ("the settings mode remembered", self.remembered_settings_mode)]

    def mode_toggle(self, name):
        return self.find(pyatspi.ROLE_TOGGLE_BUTTON, name)

    # --- targets as the user types and chooses them (--targets) ------------

    @staticmethod
    def field_text(field):
        return field.queryText().getText(0, -1).strip()

    def type_and_tab(self, field, text, what):
        """Types text into the field key by key and leaves it with Tab; the
        field's text once it settles."""
        self.type_into(field, text, what)
        self.keys("Tab")
        return self.settled(lambda: self.field_text(field), self.args.step_timeout)

    def checked_radio(self, radio):
        """Clicks the radio button unless it is checked already."""
        if not radio.getState().contains(pyatspi.STATE_CHECKED):
            self.click(radio, radio.name)
            self.until("'%s' checked" % radio.name,
                       lambda: radio.getState().contains(pyatspi.STATE_CHECKED), self.args.step_timeout)

    def field_beside(self, radio):
        """The text field on the radio button's row, to its right (the
        layout's creation order does not say which comes first)."""
        def middle(acc):
            x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return x, y + h / 2.0
        rx, ry = middle(radio)
        fields = [f for f in self.find_all(radio.parent, pyatspi.ROLE_TEXT) if f.parent == radio.parent]
        beside = [f for f in fields if middle(f)[0] > rx]
        if not beside:
            raise WalkError("no text field beside '%s'" % radio.name)
        return min(beside, key=lambda f: abs(middle(f)[1] - ry))

    def white_fields(self):
        """The Advanced Mode's white point fields after their radio buttons,
        as "radio=text" joined by "|", the checked radio marked with "*"."""
        shown = []
        for name in ("Custom (K)", "xy", "XYZ", "Lab (D50)"):
            radio = self.find(pyatspi.ROLE_RADIO_BUTTON, name)
            mark = "*" if radio.getState().contains(pyatspi.STATE_CHECKED) else ""
            shown.append("%s%s=%s" % (mark, name, self.field_text(self.field_beside(radio))))
        predefined = self.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)")
        if predefined.getState().contains(pyatspi.STATE_CHECKED):
            shown.insert(0, "*Predefined (K)")
        return "|".join(shown)

    def targets(self):
        """Advanced Mode: 2000, then 90 typed into the absolute luminance, 12
        into the black (each left with Tab); Predefined 6500 and then the
        "Lab (D50)" radio button; Custom (K) with 99999 (refused). Then Select
        Profile: sRGB.icc chosen and activated, and the Settings again. Notes
        what the fields and the information field show after each step."""
        self.go_to("Settings")
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        absolute = self.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        self.checked_radio(absolute)
        luminance = self.text_after(absolute)
        self.note("targets_luminance_2000", self.type_and_tab(luminance, "2000", "the luminance field"))
        self.note("targets_info_2000", self.settled(self.info_text, self.args.step_timeout))
        self.note("targets_luminance_90", self.type_and_tab(luminance, "90", "the luminance field"))
        neutral = self.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m2)")
        self.checked_radio(neutral)
        black = self.text_after(neutral)
        self.note("targets_black_12", self.type_and_tab(black, "12", "the black field"))
        self.note("targets_info_12", self.settled(self.info_text, self.args.step_timeout))
        self.checked_radio(self.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))
        white = self.until("the white point list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "9500", False)), None),
                           self.args.step_timeout)
        self.choose(white.name, "6500", "the white point list")
        self.checked_radio(self.find(pyatspi.ROLE_RADIO_BUTTON, "Lab (D50)"))
        self.note("targets_whites_lab", self.settled(self.white_fields, self.args.step_timeout))
        custom = self.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (K)")
        self.checked_radio(custom)
        self.type_and_tab(self.field_beside(custom), "99999", "the Custom (K) field")
        self.note("targets_whites_refused", self.settled(self.white_fields, self.args.step_timeout))
        self.go_to("Select Profile")
        combo, items = self.profile_list()
        if "sRGB.icc" not in items:
            raise WalkError("'sRGB.icc' is not in the profile list: %s" % "|".join(items))
        if combo.name != "sRGB.icc":
            self.pick_from_list(combo, items, "sRGB.icc")
        self.note("targets_srgb_information", self.settled(self.profile_information, self.args.step_timeout))
        self.activate_listed("sRGB.icc")
        self.go_to("Settings")
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        absolute = self.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        self.note("targets_luminance_activated",
                  self.settled(lambda: self.field_text(self.text_after(absolute)), self.args.step_timeout))

    def shown_settings_mode(self):
        """The settings mode whose page is shown: its toggle is the one disabled."""
        modes = ["Easy Mode", "Easy Mode 2", "Advanced Mode", "Reference Mode"]
        self.until("the settings page's mode buttons",
                   lambda: any(self.find_all(self.frame, pyatspi.ROLE_TOGGLE_BUTTON, n) for n in modes),
                   self.args.step_timeout)
        return self.settled(lambda: "|".join(n for n in modes for t in self.find_all(self.frame,
                                             pyatspi.ROLE_TOGGLE_BUTTON, n) if not self.sensitive(t)),
                            self.args.step_timeout)

    def preset_list(self):
        """The Easy Mode page's presets: the items of its shown list with "Custom"."""
        combo = self.until("the preset list",
                           lambda: next((c for c in self.find_all(self.frame, pyatspi.ROLE_COMBO_BOX)
                                         if self.find_all(c, pyatspi.ROLE_MENU_ITEM, "Custom", False)), None),
                           self.args.step_timeout)
        return self.settled(lambda: "|".join(m.name for m in self.find_all(combo, pyatspi.ROLE_MENU_ITEM, None,
                                                                           False)), self.args.step_timeout)

    def preset_with_slash(self):
        """Advanced Mode: the targets saved as a preset whose name holds a "/",
        then the Easy Mode list, then Advanced Mode again (the mode left chosen)."""
        self.go_to("Settings")
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        box = self.find(pyatspi.ROLE_PANEL, "Save Preset")
        save = self.find(pyatspi.ROLE_PUSH_BUTTON, "Save", root=box.parent)
        parent = save.parent
        fields = [parent.getChildAtIndex(i) for i in range(save.getIndexInParent())]
        field = [f for f in fields if f is not None and f.getRole() == pyatspi.ROLE_TEXT][-1]
        self.click(field, "the preset name field")
        self.keys("ctrl+a")
        self.type_text(self.args.preset_name)
        self.until("the preset name in its field",
                   lambda: field.queryText().getText(0, -1) == self.args.preset_name, self.args.step_timeout)
        self.click(save, "the preset's Save")
        time.sleep(1)
        self.watch_alerts()
        self.click(self.mode_toggle("Easy Mode"), "Easy Mode")
        self.note("preset_list", self.preset_list())
        self.click(self.mode_toggle("Advanced Mode"), "Advanced Mode")
        self.note("settings_mode_chosen", self.shown_settings_mode())

    def question_box(self):
        """The program's question box on the screen, or None. Not through
        until(), whose alert watch would answer it."""
        app = self.application()
        for i in range(app.childCount if app else 0):
            try:
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                        and self.showing(window):
                    return window
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                continue  # a box that went away while it was looked at
        return None

    def answer_question(self, button_name):
        deadline = time.monotonic() + self.args.step_timeout
        box = self.question_box()
        while box is None:
            if time.monotonic() > deadline:
                raise WalkError("timed out waiting for the question")
            time.sleep(0.1)
            box = self.question_box()
        # Read before the answer: the box is gone after it.
        seen = "%s: %s" % (box.name, " / ".join(l.name for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name))
        button = next(b for b in self.find_all(box, pyatspi.ROLE_PUSH_BUTTON) if b.name == button_name)
        self.click(button, "'%s' of the question" % button_name)
        while self.question_box() is not None:
            if time.monotonic() > deadline:
                raise WalkError("the question stayed after '%s'" % button_name)
            time.sleep(0.1)
        return seen

    def leave_running_calibration(self):
        """The calibration started, then another page clicked: asked first; "No"
        keeps the run, "Yes" stops it and shows the page."""
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.click(start, "Start")
        self.until("the run to begin (the button reads 'Stop')", lambda: start.name != "Start",
                   self.args.step_timeout)
        self.click(self.nav("Settings"), "navigation 'Settings' during the run")
        self.note("leave_question", self.answer_question("No"))
        self.note("after_no", "%s\t%s" % (self.showing(start), start.name))
        self.click(self.nav("Settings"), "navigation 'Settings' during the run")
        self.answer_question("Yes")
        self.note("after_yes", self.shown_settings_mode())
        self.go_to("Calibration")
        start = self.find(pyatspi.ROLE_PUSH_BUTTON, "Start")
        self.note("calibration_button_after_yes", start.name)

    METHODS = ("USB Hardware calibration (Kestova displays)", "DDC/ci Hardware calibration (Kestova displays)",
               "Factory calibration (Dorniva displays)", "Software calibration on TFT displays",
               "Software calibration on CRT displays", "Profiling")

    def method_selected(self):
        """The start page's selected method."""
        return self.settled(lambda: "|".join(r.name for r in self.find_all(self.frame, pyatspi.ROLE_RADIO_BUTTON)
                                             if r.name in self.METHODS
                                             and r.getState().contains(pyatspi.STATE_CHECKED)),
                            self.args.step_timeout)

    def choose_profiling(self):
        self.go_to("Start")
        method = self.find(pyatspi.ROLE_RADIO_BUTTON, "Profiling")
        self.click(method, "the Profiling method")
        self.until("the Profiling method chosen", lambda: method.getState().contains(pyatspi.STATE_CHECKED),
                   self.args.step_timeout)

    def remembered_method(self):
        self.go_to("Start")
        self.note("method", self.method_selected())
        self.click(self.find(pyatspi.ROLE_PUSH_BUTTON, "Update"), "Update")
        time.sleep(1)
        self.note("method_after_update", self.method_selected())

    def remembered_settings_mode(self):
        method = self.find(pyatspi.ROLE_RADIO_BUTTON, "Software calibration on TFT displays")
        self.click(method, "the TFT method")
        self.go_to("Settings")
        self.note("settings_mode", self.shown_settings_mode())
        self.click(self.mode_toggle("Easy Mode"), "Easy Mode")
        self.note("preset_list", self.preset_list())

    # --- the splash (--during-splash) --------------------------------------------

    def during_splash(self, splash):
        """While the splash is up: it stands above the guide window, and the
        guide window takes a user's click (the Settings entry opens its page)."""
        if not splash:
            raise WalkError("no splash above the guide window")
        self.note("splash_above_guide", int(self.stacked_above(splash[0], self.window)))
        self.go_to("Settings")
        self.note("splash_up_at_click", int(splash[0] in self.shown_windows()))
        self.find(pyatspi.ROLE_TOGGLE_BUTTON, "Advanced Mode")
        self.note("clicked_during_splash", "Settings")

    # --- the window on a small screen (--maximize) ------------------------------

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

    # --- the keyboard: Tab through the page shown ---------------------------

    KEYBOARD_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                      pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
                      pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER)

    def top_container(self):
        """The guide window's own container: the navigation, the information
        text and the calculator sit in it, a page's controls deeper down."""
        return self.find(pyatspi.ROLE_LABEL, "Profiling").parent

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

        def after(self, count):
            """The control that took the focus after the first count, once the
            bus has said so; else None."""
            context = GLib.MainContext.default()
            while context.iteration(False):
                pass
            return self.taken[-1] if len(self.taken) > count else None

    def keyboard_name(self, acc):
        """A control as the Tab facts name it: role, name and its box in the
        guide window's pixels."""
        x, y, _w, _h = self.geometry(self.window)
        b = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%s:%s@%d,%d,%d,%d" % (acc.getRoleName(), " ".join((acc.name or "").split()), b.x - x, b.y - y,
                                      b.width, b.height)

    def page_keyboard_controls(self, top):
        """The controls of the page shown a user operates from the keyboard:
        the sensitive ones of those roles on the page; of a radio group the
        selected button, of the lists those with items (GTK leaves an empty
        list's button insensitive)."""
        found = []

        def visit(acc, depth):
            if acc is None or not self.showing(acc):
                return
            role = acc.getRole()
            if depth >= 3 and role in self.KEYBOARD_ROLES:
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
            for _ in range(120):
                seen = len(watch.taken)
                self.keys("Tab")
                # In a list: an object without children counts as false.
                focus = self.until("the focus to move", lambda: (lambda f: [f] if f is not None else None)(
                    watch.after(seen)), self.args.step_timeout, interval=0.05)[0]
                if self.in_page_shown(focus, top):
                    if counting:
                        name = self.keyboard_name(focus)
                        inside.append(by_place.get(name.rsplit("@", 1)[1], name))
                elif not counting:
                    counting = True
                elif inside:
                    after = self.keyboard_name(focus)
                    break
        self.note("tab_page", "%s\t%s" % (what, "|".join(inside)))
        self.note("tab_controls", "%s\t%s" % (what, "|".join(controls)))
        self.note("tab_after", "%s\t%s" % (what, after))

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

    def calibrates(self):
        """Whether this walk calibrates: the short walks stop before."""
        short = (self.args.correction or self.args.remember or self.args.every_page or self.args.tool_pages
                 or self.args.targets or self.args.lightbox_save or self.args.close_during_run
                 or self.args.quit_unsaved or self.args.tavec or self.args.finetune_restart
                 or self.args.close_during_test)
        return not short and self.args.profile_page is None

    def run(self):
        step = "start"
        try:
            steps = [("start", self.launch), ("guide", self.wait_for_guide)]
            if self.args.maximize:
                steps.append(("maximize", self.maximize))
            if self.args.remember:
                steps += self.remember_steps()
            elif self.args.finetune_restart:
                steps += self.finetune_restart_steps()
            elif self.args.profile_page is not None:
                steps.append(("select profile", self.profile_page))
                if self.args.copy_profile:
                    steps.append(("select profile after a copy", self.profile_page_again))
            elif self.args.every_page:
                steps += [("start page", self.start_page), ("every page", self.every_page)]
            elif self.args.tool_pages:
                steps += [("start page", self.start_page), ("tool pages", self.tool_pages)]
            elif self.args.targets:
                steps += [("start page", self.start_page), ("targets", self.targets)]
            elif self.args.lightbox_save:
                steps += [("start page", self.start_page), ("lightbox save", self.lightbox_save)]
            elif self.args.close_during_run:
                steps += [("start page", self.start_page), ("close during the run", self.close_during_run)]
            elif self.args.close_during_test:
                steps += [("start page", self.start_page), ("close during the profile test", self.close_during_test)]
            elif self.args.tavec:
                steps += [("start page", self.start_page), ("certification, then Start", self.tavec_then_start)]
            elif self.args.quit_unsaved:
                steps += [("start page", self.start_page), ("settings", self.settings_page),
                          ("calibration", self.calibration_page),
                          ("quit with the calibration not saved", self.quit_unsaved)]
            else:
                steps.append(("start page", self.start_page))
            if self.calibrates():
                steps += [("settings", self.settings_page), ("calibration", self.calibration_page)]
                if self.args.adjust_white_point and self.args.stop_after is None and not self.args.break_display:
                    steps.append(("white point after the calibration", self.adjust_white_point))
                if self.args.finetune and self.args.stop_after is None and not self.args.break_display:
                    steps.append(("finetuning after the calibration", self.finetune))
                if self.args.finetune_profile and self.args.stop_after is None and not self.args.break_display:
                    steps.append(("shadows +30 after the calibration", self.shadows_plus_30))
                steps.append(("save profile", self.save_page))
                if self.args.stop_after is None and not self.args.break_display:
                    steps.append(("test profile", self.test_page))
                    if self.args.finetune_profile:
                        steps.append(("the calibration's own profile tested", self.calibration_own_tested))
                    if self.args.profile_checks:
                        steps += [("save again, declined", self.save_again_declined),
                                  ("a profile without a calibration", self.profile_without_calibration)]
            if self.args.reference_profile:
                steps.append(("reference profile", self.reference_profile))
            if not self.args.close_during_run and not self.args.quit_unsaved and not self.args.close_during_test:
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
    parser.add_argument("--finetune", action="store_true",
                        help="after the calibration, type +50 and then 0 into the Finetuning page's first field")
    parser.add_argument("--finetune-profile", action="store_true",
                        help="after the calibration, type 30 into the Finetuning page's Shadows field; after the "
                             "profile test, Reset it, save the calibration's own profile and test it too")
    parser.add_argument("--finetune-restart", choices=["first", "again"],
                        help="first: calibrate, type 30 into the Finetuning page's Shadows field and save; again "
                             "(a second start in the same home): note the Finetuning fields, type 30 again and "
                             "Reset, noting the card's table after each")
    parser.add_argument("--target-white", default="6500", help="the calibration's white point (K) from the list")
    parser.add_argument("--target-gamma", default="2.2", help="the calibration's gamma from the list")
    parser.add_argument("--target-luminance", default="100", help="the calibration's luminance in cd/m2")
    parser.add_argument("--card-file", help="the monitor simulation's controls file, whose card table is noted")
    parser.add_argument("--profile-page", metavar="NAME",
                        help="only visit Select Profile: note its list, activate NAME when listed, come back")
    parser.add_argument("--every-page", action="store_true",
                        help="visit every page, mode and the About window, then close")
    parser.add_argument("--targets", action="store_true",
                        help="without a calibration: type targets in Advanced Mode (a luminance and a black "
                             "beyond their ranges, one taken), choose Predefined 6500 and then Lab (D50), a "
                             "refused Custom (K); activate sRGB.icc on Select Profile and see the Settings again")
    parser.add_argument("--tab-order", action="store_true",
                        help="with --every-page: on every page and mode visited, press Tab from the navigation "
                             "through the page and note the controls the focus stops at")
    parser.add_argument("--tool-pages", action="store_true",
                        help="without a calibration: measure on Spot Color, edit, reset and take over the white on "
                             "Edit Whitepoint, measure ambient light on the Lightbox page, then close")
    parser.add_argument("--close-during-run", action="store_true",
                        help="start the calibration, close the window during the run and press Return at the "
                             "question, then close it again and answer Yes")
    parser.add_argument("--close-during-test", action="store_true",
                        help="start the profile test on the display's profile, close the window during the test "
                             "and press Return at the question, note whether the program stays and the test "
                             "runs to its end, then close it again")
    parser.add_argument("--quit-unsaved", action="store_true",
                        help="after the calibration, without saving, close the window and press Return at the "
                             "question, note whether the program, its window and Save Profile stay, then close "
                             "it again and answer Yes")
    parser.add_argument("--tavec", action="store_true",
                        help="without a calibration: choose the Factory method, run the T-AVEC certification on "
                             "Test Profile up to its verdict, click the navigation's Start, note the boxes and "
                             "the information line, then close")
    parser.add_argument("--lightbox-save", action="store_true",
                        help="without a calibration: on the Lightbox page press Save to Profile, then Restore "
                             "from Profile, and note what the page says after each, then close")
    parser.add_argument("--reference-profile", metavar="PATH",
                        help="before closing, open PATH in Settings' Reference Mode and note the white target "
                             "shown, or the box that refuses it")
    parser.add_argument("--copy-profile", metavar="FILE",
                        help="with --profile-page: copy FILE into the user's profile folder as Copied.icc, "
                             "visit Select Profile again and choose NAME there")
    parser.add_argument("--profile-checks", action="store_true",
                        help="after the profile test, save again under the same name and decline the "
                             "overwrite, then activate sRGB.icc and the walk's profile again")
    parser.add_argument("--maximize", action="store_true",
                        help="maximize the guide window once shown and note, on every page visited, "
                             "the controls outside what the window shows")
    parser.add_argument("--capture-alerts", action="store_true",
                        help="capture the guide window behind every box before answering it")
    parser.add_argument("--remember", choices=["first", "again"],
                        help="first: save a preset named --preset-name, leave a running calibration "
                             "(answering No, then Yes), choose Profiling and Advanced Mode; again (a "
                             "second start in the same home): note the method before and after Update, "
                             "the settings mode and the presets")
    parser.add_argument("--preset-name", default="Office/Night 6500")
    parser.add_argument("--during-splash", action="store_true",
                        help="while the splash is up, check it stands above the guide window and click "
                             "the guide window's Settings entry")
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
