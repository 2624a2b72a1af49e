#!/usr/bin/python3
"""What a screen reader is told of the program, as a process of its own
beside the walk: the events a screen reader acts on, turned into what it
says, one line each (tab-separated), in the order they happened. The rules
are those of Orca 43 as the program's toolkit (GTK 3 with the AT-SPI 2.46
bridge) meets them:

  focus <role> <name> <states> <text or value>
      A control took the keyboard and a reader says its name (a radio
      button's after the words of its group, see radio_group): its states as
      a reader has them ("grayed" for one it has heard disabled, "checked"
      or "not checked"), then its text (a field's line) or its value, and
      after a value the control's description (a reader says it unless
      its labels or name hold it). A field of many lines is read by the
      line its caret is on; a label by its name alone.
  caret <role> <name> <states> <text>
      A field took the keyboard, but its text's caret moved between the two
      times the toolkit tells of the focus: a reader busy with the first
      skips it as repeated by the second, takes the caret's move for the
      focus, and says the text alone, never the name.
  line <role> <name> <text>
      The caret of the spin button that has the keyboard moved (a step
      rewrites its text): a reader that moved it by Up or Down reads the
      line the caret is on, beside the value the step tells.
  value <role> <name> <value>
      The value of the control that has the keyboard changed (a reader
      says the new value), or the toolkit told of a change that left it as
      it was, which a reader that has not said that value yet says too.
  inserted <role> <name> <text>
      Text was put into the field that has the keyboard (typed, or the
      program's): a reader says it, unless it echoes the keys typed. A
      reader passes by text put into a spin button or a slider: their
      values are told as values.
  notification <role> <text>
      An object with the role notification, alert or info bar inside a
      window was shown: a reader says its name, or the words of its labels.
  window <role> <title> <words>
      A window became the active one, said by its labels, then its title
      where they do not hold it (a window labelled by another window's text
      is said by that text); of an alert or a dialog a reader also reads
      the labels that label no control (a dialog's only when they hold three
      words or more).

A reader keeps what it heard of an object: its states are those the
program told (the bridge's cache, which the program's state events keep
current). SIGUSR1 has it read every object of the program, as a reader does
when the user reviews a window, so that it holds their states as shown
("reviewed" follows); SIGUSR2 has it write the focus it holds back at once
("flushed" follows), so that the next line is the next focus's.

Usage: told.py <program's process id> <output file>. It writes "listening"
first, and ends on SIGTERM.

Run with Debian's python3 (/usr/bin/python3, which has pyatspi)."""

import signal
import sys

import pyatspi
from gi.repository import GLib

FOCUS = "object:state-changed:focused"
VALUE = ("object:property-change:accessible-value", "object:value-changed")
INSERTED = "object:text-changed:insert"
CARET = ("object:text-caret-moved", "object:text-selection-changed")
SHOWING = "object:state-changed:showing"
VALUE_ROLES = (pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER)
SHOWN_ROLES = (pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT, pyatspi.ROLE_INFO_BAR)
# A focus is told once the toolkit's second telling of it had its chance
# (two idle turns of the program's later).
SETTLE_MS = 1000


def one_line(text):
    return " ".join((text or "").split())


def radio_group(acc):
    """The words a reader says of a radio button's group before its name:
    the text of the first object the button is labelled by, unless that is
    the button's own name; else the label or name of the nearest panel or
    filler around it that has one (none past a list). "" for no group and
    for any other control."""
    if acc.getRole() != pyatspi.ROLE_RADIO_BUTTON:
        return ""
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            target = relation.getTarget(0)
            name = one_line(target.name if target is not None else "")
            if name and name != one_line(acc.name):
                return name
            break
    parent = acc.parent
    while parent is not None and parent.getRole() != pyatspi.ROLE_APPLICATION:
        role = parent.getRole()
        if role == pyatspi.ROLE_LIST:
            break
        if role in (pyatspi.ROLE_PANEL, pyatspi.ROLE_FILLER):
            words = Told.said_name(parent)
            if words:
                return words
        parent = parent.parent
    return ""


class Told:
    def __init__(self, pid, out):
        self.pid = pid
        self.out = out
        # The focus not told yet: [object, line, caret moved, told again].
        self.pending = None
        self.last_told = None
        self.timer = 0
        self.held = []

    def write(self, *fields):
        self.out.write("\t".join(one_line(f) for f in fields) + "\n")
        self.out.flush()

    def ours(self, acc):
        try:
            return acc.get_process_id() == self.pid
        except Exception:
            return False

    @staticmethod
    def said_name(acc):
        """A control's words as a reader says them: the labels it is
        labelled by, then its name where the labels do not hold it."""
        labels = []
        for relation in acc.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target is not None and target != acc and target.name:
                    labels.append(one_line(target.name))
        name = one_line(acc.name)
        if name and not set(name.split()) <= set(" ".join(labels).split()):
            labels.append(name)
        return " ".join(labels)

    @staticmethod
    def focus_name(acc):
        """What a reader says of a control that takes the keyboard before
        its states: a radio button's group first (where its labels do not
        begin with it), then its labels and name."""
        said = Told.said_name(acc)
        group = radio_group(acc)
        if group and not (said + " ").startswith(group + " "):
            said = (group + " " + said).strip()
        return said

    @staticmethod
    def states(acc):
        said = []
        states = acc.getState()
        if not states.contains(pyatspi.STATE_SENSITIVE):
            said.append("grayed")
        if acc.getRole() in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON):
            said.append("checked" if states.contains(pyatspi.STATE_CHECKED) else "not checked")
        return " ".join(said)

    @staticmethod
    def content(acc):
        interfaces = pyatspi.listInterfaces(acc)
        if "Value" in interfaces:
            value = "%g" % acc.queryValue().currentValue
            description = one_line(acc.description)
            if description and description.lower() not in Told.said_name(acc).lower():
                return value + " " + description
            return value
        # A label is said by its name alone; a field of many lines by the
        # line its caret is on.
        if "Text" in interfaces and acc.getRole() not in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LABEL):
            text = acc.queryText()
            if acc.getState().contains(pyatspi.STATE_MULTI_LINE):
                return text.getTextAtOffset(max(text.caretOffset, 0), pyatspi.TEXT_BOUNDARY_LINE_START)[0]
            return text.getText(0, -1)
        return ""

    def flush_focus(self):
        if self.timer:
            GLib.source_remove(self.timer)
            self.timer = 0
        if self.pending is None:
            return
        acc, line, moved, again = self.pending
        self.pending = None
        self.last_told = acc
        if moved and again:
            self.write("caret", line[0], line[1], line[2], line[3])
        else:
            self.write("focus", *line)

    def on_settled(self):
        self.timer = 0
        self.flush_focus()
        return GLib.SOURCE_REMOVE

    @staticmethod
    def reader_object(acc):
        """A drop-down list's button stands for its list, as a reader says it."""
        parent = acc.parent
        for _ in range(2):
            if parent is None:
                break
            if parent.getRole() == pyatspi.ROLE_COMBO_BOX:
                return parent
            parent = parent.parent
        return acc

    def focused(self, acc):
        acc = self.reader_object(acc)
        if self.pending is not None and self.pending[0] == acc:
            if self.pending[2]:
                self.pending[3] = True
            return
        # The toolkit's second telling of a focus already written (a loaded
        # program tells it late): no new focus.
        if self.pending is None and acc == self.last_told:
            return
        self.flush_focus()
        line = [acc.getRoleName(), self.focus_name(acc), self.states(acc), self.content(acc)]
        self.pending = [acc, line, False, False]
        self.timer = GLib.timeout_add(SETTLE_MS, self.on_settled)

    def value_changed(self, acc):
        """A value change of the control with the keyboard, said by a reader
        after the focus it belongs to."""
        focused = self.pending[0] if self.pending is not None else self.last_told
        if acc != focused or "Value" not in pyatspi.listInterfaces(acc):
            return
        self.flush_focus()
        self.write("value", acc.getRoleName(), self.focus_name(acc), "%g" % acc.queryValue().currentValue)

    def inserted(self, acc, text):
        """Text put into the field with the keyboard (its focus may not be
        written yet: a reader says both)."""
        focused = self.pending[0] if self.pending is not None else self.last_told
        if acc == focused and acc.getRole() not in VALUE_ROLES:
            self.write("inserted", acc.getRoleName(), self.said_name(acc), text)

    def caret(self, acc, moved):
        if self.pending is not None and self.pending[0] == acc:
            self.pending[2] = True
        elif moved and self.pending is None and acc == self.last_told and acc.getRole() == pyatspi.ROLE_SPIN_BUTTON:
            self.write("line", acc.getRoleName(), self.focus_name(acc), acc.queryText().getText(0, -1))

    def shown(self, acc):
        """A notification shown, told by its words. A reader that meets the
        object first as it is shown can hold no words of it yet (the
        bridge's properties of a new object come after the event): it asks
        the program for them, as a reader does for what it holds nothing of."""
        parent = acc.parent
        if parent is None or parent.getRole() == pyatspi.ROLE_APPLICATION:
            return
        if not acc.name:
            acc.clearCache()
        text = acc.name or " ".join(l.name for l in self.labels(acc, 1))
        self.write("notification", acc.getRoleName(), text)

    def labels(self, root, least_words):
        """The showing labels below root that label no control."""
        found = []

        def visit(acc):
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                if child.getRole() == pyatspi.ROLE_LABEL:
                    if not child.getRelationSet() and len((child.name or "").split()) >= least_words:
                        found.append(child)
                else:
                    visit(child)

        visit(root)
        return found

    def activated(self, acc):
        role = acc.getRole()
        words = ""
        if role in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
            least = 3 if role == pyatspi.ROLE_DIALOG else 1
            words = " ".join(l.name for l in self.labels(acc, least))
        self.write("window", acc.getRoleName(), self.said_name(acc), words)

    def heard(self, event):
        try:
            acc = event.source
            if acc is None or not self.ours(acc):
                return
            if event.type.startswith(FOCUS):
                if event.detail1:
                    self.focused(acc)
            elif event.type.startswith(INSERTED):
                self.inserted(self.reader_object(acc), event.any_data if isinstance(event.any_data, str) else "")
            elif event.type.startswith(VALUE):
                self.value_changed(self.reader_object(acc))
            elif event.type.startswith(CARET):
                self.caret(self.reader_object(acc), event.type.startswith(CARET[0]))
            elif event.type.startswith(SHOWING):
                if event.detail1 and acc.getRole() in SHOWN_ROLES:
                    self.shown(acc)
            elif event.type.startswith("window:activate"):
                self.activated(acc)
        except Exception:
            # An object that went while it was read: a reader passes it by.
            return

    def review(self):
        """Every object of the program read, as a reader reviewing it does."""

        def visit(acc, depth):
            if acc is None or depth > 40:
                return
            try:
                acc.name
                acc.getState().getStates()
                self.held.append(acc)
                for i in range(acc.childCount):
                    visit(acc.getChildAtIndex(i), depth + 1)
            except Exception:
                return

        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and self.ours(app):
                visit(app, 0)
        self.write("reviewed")
        return GLib.SOURCE_CONTINUE

    def run(self):
        pyatspi.Registry.registerEventListener(self.heard, FOCUS, SHOWING, "window:activate", *CARET, *VALUE, INSERTED)
        # The states and names a reader keeps follow the program's events.
        pyatspi.Registry.registerEventListener(lambda e: None, "object:state-changed", "object:property-change")

        def stop():
            self.flush_focus()
            pyatspi.Registry.stop()
            return GLib.SOURCE_REMOVE

        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR1, self.review)

        def flushed():
            self.flush_focus()
            self.write("flushed")
            return GLib.SOURCE_CONTINUE

        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR2, flushed)
        self.write("listening")
        pyatspi.Registry.start()


def main():
    # A program busy with the events it sends answers late: up to 30 s.
    pyatspi.setTimeout(30000, 60000)
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        Told(int(sys.argv[1]), out).run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
