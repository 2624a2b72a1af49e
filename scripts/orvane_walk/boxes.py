"""The boxes the program shows (noted and answered, or left to the walk that
expects them) and the file chooser."""

import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

from .bookkeeping import WalkError


class Boxes:
    """Alerts and questions."""

    def __init__(self, args, program, log, desktop, bus):
        self.args = args
        self.program = program
        self.log = log
        self.desktop = desktop
        self.bus = bus
        # The boxes seen: (title, words), in turn.
        self.alerts = []

    def watch_alerts(self):
        """Boxes the program shows: noted, and answered when the walk expects none."""
        if not self.program.proc or self.program.frame is None:
            return
        app = self.bus.application()
        if app is None:
            return
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is None or window.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                continue
            try:
                if not self.bus.showing(window):
                    continue
            except Exception:
                continue
            if window.name in ("Save Report", "Save", "Save File") or window.getRole() == pyatspi.ROLE_FILE_CHOOSER:
                continue
            # A text of several lines stays one fact: its lines joined as the labels are.
            texts = [l.name.replace("\n", " / ") for l in self.bus.find_all(window, pyatspi.ROLE_LABEL) if l.name]
            text = " / ".join(texts)
            self.alerts.append((window.name, text))
            self.log.note("alert", "%s: %s" % (window.name, text))
            if self.args.capture_alerts and self.program.window:
                self.capture_behind_alert()
            # Answered as a user does, with its default button.
            buttons = [b for b in self.bus.find_all(window, pyatspi.ROLE_PUSH_BUTTON) if b.name]
            if buttons:
                self.desktop.click(buttons[-1], "'%s' of the box" % buttons[-1].name)
            else:
                self.desktop.keys("Return")
            deadline = time.monotonic() + self.args.step_timeout
            while time.monotonic() < deadline:
                try:
                    if not self.bus.showing(window):
                        break
                except Exception:
                    break
                time.sleep(0.1)

    def capture_behind_alert(self):
        """The guide window as it shows behind a box, which must have painted,
        with the boxes over it (in the guide's pixels: x y width height, the
        area the capture cannot show)."""
        path = os.path.join(self.args.out, "alert-%d.png" % len(self.alerts))
        # Captured again until the window has painted behind the boxes (a
        # window not painted yet is black) or the step's time is up: the
        # last capture is the one noted, painted or not.
        deadline = time.monotonic() + self.args.step_timeout
        while True:
            gx, gy, _gw, _gh = self.desktop.geometry(self.program.window)
            boxes = []
            for wid in self.desktop.shown_windows():
                if wid == self.program.window:
                    continue
                x, y, w, h = self.desktop.geometry(wid)
                boxes.append((x - gx, y - gy, w, h))
            self.desktop.tool(["import", "-window", self.program.window, path], timeout=30)
            if self.black_per_thousand(path, boxes) < 20 or time.monotonic() >= deadline:
                break
            time.sleep(0.1)
        self.log.note("alert_shot", "%s\t%s" % (path, "\t".join("%d %d %d %d" % b for b in boxes)))

    def black_per_thousand(self, path, boxes):
        """The capture's pixels outside the boxes over it that are black, per
        thousand (1000 for a capture with no pixel outside them)."""
        # One byte a pixel: 0 for a black one, 255 for any other, 128 under
        # a box.
        drawn = []
        for x, y, w, h in boxes:
            drawn += ["-draw", "rectangle %d,%d %d,%d" % (x, y, x + w - 1, y + h - 1)]
        raw = subprocess.run(["convert", path, "-fill", "white", "+opaque", "black", "-fill", "gray(128)"] + drawn +
                             ["-depth", "8", "gray:-"], capture_output=True, timeout=30, check=True).stdout
        counted = len(raw) - raw.count(128)
        return 1000 if counted == 0 else raw.count(0) * 1000 // counted

    def box_named(self, title):
        """A box of the program on the screen with this title, or None; left
        for the caller to answer (until() would answer it)."""
        app = self.bus.application()
        for i in range(app.childCount if app else 0):
            window = app.getChildAtIndex(i)
            try:
                if window is not None and window.name == title and self.bus.showing(window) \
                        and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    return window
            except GLib.GError:
                continue
        return None

    def question_box(self):
        """The program's question box on the screen, or None. Not through
        until(), whose alert watch would answer it."""
        app = self.bus.application()
        for i in range(app.childCount if app else 0):
            try:
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) \
                        and self.bus.showing(window):
                    return window
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                continue  # a box that went away while it was looked at
        return None

    @staticmethod
    def active(box):
        try:
            return box.getState().contains(pyatspi.STATE_ACTIVE)
        except (LookupError, RuntimeError, AttributeError, GLib.GError):
            return False

    def words(self, box):
        """A box's labels, " / " between."""
        return " / ".join(l.name for l in self.bus.find_all(box, pyatspi.ROLE_LABEL) if l.name)

    def answer_question(self, button_name):
        deadline = time.monotonic() + self.args.step_timeout
        box = self.question_box()
        while box is None:
            if time.monotonic() > deadline:
                raise WalkError("timed out waiting for the question")
            time.sleep(0.1)
            box = self.question_box()
        # A box shown but not yet placed and given the keyboard by the window
        # manager (a loaded machine) can take a click where it first stood,
        # which then misses the button: the click waits until it is active.
        while not self.active(box):
            if time.monotonic() > deadline:
                raise WalkError("the question never had the keyboard")
            time.sleep(0.1)
        # Read before the answer: the box is gone after it.
        seen = "%s: %s" % (box.name, self.words(box))
        button = next(b for b in self.bus.find_all(box, pyatspi.ROLE_PUSH_BUTTON) if b.name == button_name)
        self.desktop.click(button, "'%s' of the question" % button_name)
        while self.question_box() is not None:
            if time.monotonic() > deadline:
                raise WalkError("the question stayed after '%s'" % button_name)
            time.sleep(0.1)
        return seen


class FileChooser:
    """The file chooser: a path typed into it and sent."""

    def __init__(self, args, log, desktop, bus, wait):
        self.args = args
        self.log = log
        self.desktop = desktop
        self.bus = bus
        self.wait = wait

    def type_path(self, path, location_key=None):
        """The file chooser's name field given the full path, which is sent;
        location_key first opens an open chooser's location field."""
        app = self.bus.application()

        def chooser():
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getRole() in (pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG) \
                        and self.bus.showing(window):
                    return window
            return None

        dialog = self.wait.until("the file chooser", chooser, self.args.step_timeout)
        self.log.say("file chooser '%s'" % dialog.name)
        if location_key:
            self.desktop.keys(location_key)
        # The chooser's location field takes a full path, typed once the
        # chooser has the keyboard's focus, and sent once the field holds it.
        field = self.wait.until("the file chooser's focused name field",
                                lambda: next((t for t in self.bus.find_all(dialog, pyatspi.ROLE_TEXT)
                                              if t.getState().contains(pyatspi.STATE_FOCUSED)), None),
                                self.args.step_timeout)
        self.desktop.keys("ctrl+a")
        self.desktop.type_text(path)
        self.wait.until("the path in the file chooser's name field",
                        lambda: field.queryText().getText(0, -1) == path, self.args.step_timeout)
        self.desktop.keys("Return")
        return dialog

    def open(self, path):
        """The path typed into an open chooser's location field and sent."""
        dialog = self.type_path(path, "ctrl+l")

        def closed():
            try:
                return not self.bus.showing(dialog)
            except Exception:
                return True

        # Return may only take the location field's completion (a path in a
        # folder the chooser has not listed yet): then the chooser's own Open
        # sends the path, once it is enabled.
        try:
            self.wait.until("the file chooser to close on Return", closed, 3)
            return
        except WalkError:
            pass
        buttons = self.bus.find_all
        accept = self.wait.until("the file chooser's Open enabled",
                                 lambda: closed() or next((b for b in buttons(dialog, pyatspi.ROLE_PUSH_BUTTON, "Open")
                                                           if self.bus.sensitive(b)), None), self.args.step_timeout)
        if accept is not True:
            self.desktop.click(accept, "the file chooser's Open")
        self.wait.until("the file chooser to close", closed, self.args.step_timeout)

    def save(self, path):
        self.type_path(path)
        self.wait.until("the report %s" % path, lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                        self.args.step_timeout)
        self.log.note("report", path)
