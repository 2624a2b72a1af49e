"""Save Profile's names and types as a user tries them (--save-checks): names
that make no file are refused with what is wrong, Return in the name saves,
and the profile types each write their own profile."""

import os

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class SavingWalk(PageWalk):
    """The Save Profile page's refusals and profile types."""

    def __init__(self, helpers, calibration):
        super().__init__(helpers)
        self.calibration = calibration

    def saved_files(self):
        """The files of the user's profile folder, hidden ones too."""
        folder = self.files.user_profile_folder()
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def type_name_and_return(self, name):
        """The name typed into the profile name field (or the field emptied),
        then Return, as a user saves from the keyboard."""
        field, _save = self.calibration.save_controls()
        self.desktop.click(field, "the profile name field")
        self.desktop.keys("ctrl+a")
        if name:
            self.desktop.type_text(name)
        else:
            self.desktop.keys("BackSpace")
        self.wait.until("the name in the field", lambda: field.queryText().getText(0, -1) == name,
                        self.args.step_timeout)
        self.desktop.keys("Return")

    def refused_name(self, fact, name):
        """A name that makes no file: the alert's words, its width against the
        screen's, the line after OK and whether a file appeared."""
        before = self.saved_files()
        self.type_name_and_return(name)
        # The toolkit names an alert box for a reader by its kind: "Warning".
        box = self.wait.poll_quietly("the alert about the name %s" % fact, lambda: self.boxes.box_named("Warning"))
        words = " / ".join(l.name.replace("\n", " ") for l in self.bus.find_all(box, pyatspi.ROLE_LABEL) if l.name)
        self.log.note("save_refused_" + fact, words)
        alerts = [w for w in self.desktop.shown_windows() if w != self.program.window]
        if alerts:
            _x, _y, width, _h = self.desktop.geometry(alerts[-1])
            screen = self.desktop.tool(["xdotool", "getdisplaygeometry"]).split()
            self.log.note("save_refused_%s_width" % fact, "%d %s" % (width, screen[0] if screen else "0"))
        ok = [b for b in self.bus.find_all(box, pyatspi.ROLE_PUSH_BUTTON) if b.name]
        if ok:
            self.desktop.click(ok[-1], "'%s' of the alert" % ok[-1].name)
        else:
            self.desktop.keys("Return")
        self.wait.poll_quietly("the alert closed", lambda: self.boxes.box_named("Warning") is None)
        self.log.note("save_refused_%s_status" % fact, self.controls.settled_info_words())
        self.log.note("save_refused_%s_new_files" % fact,
                      "|".join(f for f in self.saved_files() if f not in before))

    def saved_as_type(self, radio_name, name):
        """The profile type chosen, a name typed and Return: the file written."""
        radio = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, radio_name)
        self.desktop.click(radio, "the type '%s'" % radio_name)
        self.wait.until("the type '%s' chosen" % radio_name,
                        lambda: radio.getState().contains(pyatspi.STATE_CHECKED), self.args.step_timeout)
        self.type_name_and_return(name)
        path = os.path.join(self.files.user_profile_folder(), name + ".icc")
        self.wait.until("%s written" % path, lambda: os.path.isfile(path), self.args.step_timeout)
        self.log.note("saved_type", "%s\t%s" % (radio_name, path))

    def save_checks(self):
        """On Save Profile after the calibration: a name too long, an empty
        one and one with a folder in it are refused; a Primaries and a Matrix
        profile are saved with Return; away and back, the page still shows
        the type chosen last."""
        self.controls.go_to("Save Profile")
        self.refused_name("too_long", "x" * 300)
        self.refused_name("empty", "")
        self.refused_name("folder", "../escape")
        self.saved_as_type("Primaries", "Walk Primaries")
        self.saved_as_type("Matrix", "Walk Matrix")
        self.log.note("save_status_after_types", self.controls.settled_info_words())
        self.controls.go_to("Test Profile")
        self.controls.go_to("Save Profile")
        frame = self.program.frame
        chosen = self.wait.settled(lambda: [r.name for r in self.bus.find_all(frame, pyatspi.ROLE_RADIO_BUTTON)
                                            if r.name in ("Matrix", "LUT", "Primaries")
                                            and r.getState().contains(pyatspi.STATE_CHECKED)],
                                   self.args.step_timeout)
        if not chosen:
            raise WalkError("no profile type shown as chosen")
        self.log.note("save_type_shown", chosen[0])
