#!/usr/bin/python3
"""A screen reader's side of the accessibility bus, as a process of its own
beside the walk: it asks for the events a screen reader listens to and, on
each one, reads the event's object as a screen reader does (name, role,
states, attributes, its place among its parent's children and the parent's
states, relations and their targets, text, value, selection, place on the
screen, actions, and its children's names and states). It holds on to what
it read for a while, as a reader's caches do.

Usage: screen_reader.py <output file>. It writes "listening" once the bus
has its listener, and "events N" and "gone N" (objects read that the
program had already let go) when it ends, on SIGTERM.

Run with Debian's python3 (/usr/bin/python3, which has pyatspi)."""

import signal
import sys

import pyatspi
from gi.repository import GLib

EVENTS = ["object:state-changed", "object:children-changed", "object:active-descendant-changed",
          "object:selection-changed", "object:property-change", "object:text-changed", "object:text-caret-moved",
          "object:value-changed", "focus:", "window:"]
# The events on which the object's children are read too: a window or
# container that changed.
WITH_CHILDREN = ("object:children-changed", "focus:", "window:", "object:active-descendant-changed",
                 "object:selection-changed")
# How many objects read are held; the older half is let go past it.
HELD = 4000


class ScreenReader:
    def __init__(self, out):
        self.out = out
        self.events = 0
        self.gone = 0
        self.held = []

    def write(self, text):
        self.out.write(text + "\n")
        self.out.flush()

    def read_object(self, acc, children=True):
        if acc is None:
            return
        try:
            acc.name
            acc.description
            acc.getRole()
            states = acc.getState()
            states.getStates()
            if states.contains(pyatspi.STATE_DEFUNCT):
                self.gone += 1
            acc.getAttributes()
            acc.getIndexInParent()
            parent = acc.parent
            if parent is not None:
                parent.name
                parent.getState().getStates()
                parent.childCount
            for relation in acc.getRelationSet():
                for i in range(relation.getNTargets()):
                    target = relation.getTarget(i)
                    if target is not None:
                        target.name
                        target.getState().getStates()
            interfaces = pyatspi.listInterfaces(acc)
            if "Text" in interfaces:
                acc.queryText().getText(0, -1)
            if "Value" in interfaces:
                acc.queryValue().currentValue
            if "Selection" in interfaces:
                selection = acc.querySelection()
                for i in range(selection.nSelectedChildren):
                    chosen = selection.getSelectedChild(i)
                    if chosen is not None:
                        chosen.name
                        chosen.getState().getStates()
            if "Component" in interfaces:
                acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if "Action" in interfaces:
                action = acc.queryAction()
                for i in range(action.nActions):
                    action.getName(i)
            self.held.append(acc)
            if children:
                for i in range(min(acc.childCount, 50)):
                    self.read_object(acc.getChildAtIndex(i), children=False)
        except Exception:
            # An object that went while it was read: a reader passes it by.
            return

    def heard(self, event):
        self.events += 1
        self.read_object(event.source, children=event.type.startswith(WITH_CHILDREN))
        data = event.any_data
        if isinstance(data, pyatspi.Accessible):
            self.read_object(data, children=False)
        if len(self.held) > HELD:
            del self.held[:HELD // 2]

    def run(self):
        pyatspi.Registry.registerEventListener(self.heard, *EVENTS)

        def stop():
            self.write("events %d" % self.events)
            self.write("gone %d" % self.gone)
            pyatspi.Registry.stop()
            return GLib.SOURCE_REMOVE

        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop)
        self.write("listening")
        pyatspi.Registry.start()


def main():
    # A program busy with the events it sends answers late: up to 30 s.
    pyatspi.setTimeout(30000, 60000)
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        ScreenReader(out).run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
