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
    """The facts, the log and the waits."""

    def note(self, key, value, shown=False):
        self.facts.append((key, value))
        self.say("%s = %s" % (key, value), shown)

    def say(self, text, shown=False):
        """Into the log; with shown, also onto the walk's output."""
        stamp = "%8.0f ms  " % self.elapsed()
        self.log.write(stamp + text + "\n")
        self.log.flush()
        if shown:
            print(stamp + text, flush=True)

    def elapsed(self):
        return (time.monotonic() - self.start) * 1000.0 if self.start else 0.0

    def write_facts(self):
        with open(os.path.join(self.out, "walk.txt"), "w", encoding="utf-8") as f:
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

    def poll_quietly(self, what, check):
        """check() until it gives something true, leaving boxes to the caller."""
        return self.until(what, check, self.args.step_timeout, answer_boxes=False)
