"""The screen readers beside the walk, each a process of its own: one that
reads along as a reader does (screen_reader.py) and one that records what a
reader is told (told.py). The walk ends both with itself, if not before."""

import os
import signal
import subprocess
import sys
import time

from .bookkeeping import WalkError
from .guide_window import die_with_the_walk

# How long a step listens on for a second telling of what it was told once:
# a check that something does not happen.
QUIET_S = 2


def ended(process):
    """Kills the process if it still runs."""
    if process is not None and process.poll() is None:
        process.kill()
        process.wait()


class ReaderProcess:
    """A screen reader of its own process reading along."""

    def __init__(self, args, log, wait):
        self.args = args
        self.log = log
        self.wait = wait
        self.process = None
        self.file = os.path.join(args.out, "screen-reader.txt")

    def start(self):
        """A screen reader of its own process (screen_reader.py) reads the
        program's objects on each event, as a real one does, until
        stop(); the walk goes on once it listens."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "screen_reader.py")
        with open(os.path.join(self.args.out, "screen-reader-errors.txt"), "w", encoding="utf-8") as errors:
            self.process = subprocess.Popen([sys.executable, "-B", script, self.file],
                                            stdout=subprocess.DEVNULL, stderr=errors, preexec_fn=die_with_the_walk)
        self.wait.until("the screen reader listening", lambda: "listening" in self.said(),
                        self.args.step_timeout)

    def kill(self):
        """Ends a reader still running (the walk's end)."""
        ended(self.process)
        self.process = None

    def said(self):
        try:
            with open(self.file, encoding="utf-8") as f:
                return f.read()
        except OSError:
            return ""

    def stop(self):
        """Ends the screen reader and notes how many events it read
        ("screen_reader_events") and how many objects it met that the program
        had let go ("screen_reader_gone")."""
        # It may still be reading what it heard last: a loaded machine's
        # reader takes its time.
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=5 * self.args.step_timeout)
        self.process = None
        for line in self.said().splitlines():
            key, _, count = line.partition(" ")
            if key in ("events", "gone"):
                self.log.note("screen_reader_" + key, count)


class ToldRecorder:
    """What a screen reader is told, recorded by told.py."""

    def __init__(self, args, program, log, wait):
        self.args = args
        self.program = program
        self.log = log
        self.wait = wait
        self.process = None
        self.file = os.path.join(args.out, "told.txt")

    def start(self):
        """Starts the recorder, unless it listens already."""
        if self.process is not None and self.process.poll() is None:
            return
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "told.py")
        with open(os.path.join(self.args.out, "told-errors.txt"), "w", encoding="utf-8") as errors:
            self.process = subprocess.Popen([sys.executable, "-B", script, str(self.program.proc.pid), self.file],
                                            stdout=subprocess.DEVNULL, stderr=errors,
                                            preexec_fn=die_with_the_walk)
        self.wait.until("the screen reader's recorder listening", lambda: self.lines()[:1] == ["listening"],
                        self.args.step_timeout)

    def stop(self):
        if self.process is None:
            return
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=5 * self.args.step_timeout)
        self.process = None

    def kill(self):
        """Ends a recorder still running (the walk's end)."""
        ended(self.process)
        self.process = None

    def lines(self):
        try:
            with open(self.file, encoding="utf-8") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def since(self, mark, kinds):
        return [l for l in self.lines()[mark:] if l.split("\t")[0] in kinds]

    def review(self):
        """The recorder reads every object of the program, as a reader
        reviewing the window: it holds their states as shown now."""
        reviewed = self.lines().count("reviewed")
        self.process.send_signal(signal.SIGUSR1)
        self.wait.until("the recorder's review", lambda: self.lines().count("reviewed") > reviewed,
                        self.args.step_timeout)

    def flush(self):
        """The recorder writes the focus it holds back: the next focus line
        is the next control's."""
        flushed = self.lines().count("flushed")
        self.process.send_signal(signal.SIGUSR2)
        self.wait.until("the recorder's flush", lambda: self.lines().count("flushed") > flushed,
                        self.args.step_timeout)

    def focus_after(self, mark):
        """The first focus told after mark (a "focus" or a "caret" line)."""
        return self.wait.until("a focus told", lambda: next(iter(self.since(mark, ("focus", "caret"))), None),
                               self.args.step_timeout)

    def notifications(self, mark, what, holding=None):
        """The notifications told after mark, once one was (one holding the
        words holding, when given; none after a step's deadline): a reader's
        words of a result, listened to a while longer for a second
        telling."""
        def told():
            return [l for l in self.since(mark, ("notification",)) if holding is None or holding in l]

        try:
            self.wait.until("a notification of %s" % what, told, self.args.step_timeout)
        except WalkError:
            self.log.say("no notification of %s" % what)
        time.sleep(QUIET_S)
        return [l.split("\t", 2)[2] for l in self.since(mark, ("notification",))]
