"""What the walk notes (walk.txt, walk-log.txt) and how it waits: every wait
has a time limit, and a wait answers the boxes the program shows meanwhile
unless told not to. The log holds every line the walk says; its output only
the steps and how the walk ended, so that a terminal shows what the walk did
and the log the rest."""

import os
import time

from gi.repository import GLib


class WalkError(Exception):
    pass


class Bookkeeping:
    """The facts noted and the log (walk-log.txt), its times from the
    program's start."""

    def __init__(self, args, program):
        self.args = args
        self.program = program
        self.facts = []
        self.file = open(os.path.join(args.out, "walk-log.txt"), "w", encoding="utf-8")

    def note(self, key, value, shown=False):
        self.facts.append((key, value))
        self.say("%s = %s" % (key, value), shown)

    def say(self, text, shown=False):
        """Into the log; with shown, also onto the walk's output."""
        stamp = "%8.0f ms  " % self.elapsed()
        self.file.write(stamp + text + "\n")
        self.file.flush()
        if shown:
            print(stamp + text, flush=True)

    def elapsed(self):
        return (time.monotonic() - self.program.start) * 1000.0 if self.program.start else 0.0

    def close(self):
        self.file.close()

    def write_facts(self):
        with open(os.path.join(self.args.out, "walk.txt"), "w", encoding="utf-8") as f:
            for key, value in self.facts:
                f.write("%s = %s\n" % (key, value))


class Waits:
    """Waits with a time limit, answering the program's boxes meanwhile."""

    def __init__(self, args, program, boxes):
        self.args = args
        self.program = program
        self.boxes = boxes

    def until(self, what, check, timeout, interval=0.1, answer_boxes=True):
        """check() until it returns something true, at most timeout seconds;
        boxes the program shows meanwhile are answered unless told not to."""
        deadline = time.monotonic() + timeout
        while True:
            if answer_boxes:
                self.boxes.watch_alerts()
            try:
                value = check()
            except (LookupError, RuntimeError, AttributeError, GLib.GError):
                # A control that went away, or an answer that came late.
                value = None
            if value:
                return value
            if self.program.proc and self.program.proc.poll() is not None:
                raise WalkError("the program ended (status %d) while waiting for %s"
                                % (self.program.proc.returncode, what))
            if time.monotonic() > deadline:
                raise WalkError("timed out after %g s waiting for %s" % (timeout, what))
            time.sleep(interval)

    def settled(self, read, timeout, interval=0.2):
        """What read() gives once it gives the same three times in a row (at
        most timeout seconds; then its latest value)."""
        deadline = time.monotonic() + timeout
        seen = []
        while True:
            self.boxes.watch_alerts()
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

    def poll_quietly(self, what, check):
        """check() until it gives something true, leaving boxes to the caller."""
        return self.until(what, check, self.args.step_timeout, answer_boxes=False)
