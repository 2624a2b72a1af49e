"""Save Profile's names and types as a user tries them (--save-checks): names
that make no file are refused with what is wrong, Return in the name saves,
and the profile types each write their own profile."""

import os

import pyatspi

from .bookkeeping import WalkError


class SavingWalk:
    """The Save Profile page's refusals and profile types."""

    def saved_files(self):
        """The files of the user's profile folder, hidden ones too."""
        folder = self.user_profile_folder()
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def type_name_and_return(self, name):
        """The name typed into the profile name field (or the field emptied),
        then Return, as a user saves from the keyboard."""
        field, _save = self.save_controls()
        self.click(field, "the profile name field")
        self.keys("ctrl+a")
        if name:
            self.type_text(name)
        else:
            self.keys("BackSpace")
        self.until("the name in the field", lambda: field.queryText().getText(0, -1) == name,
                   self.args.step_timeout)
        self.keys("Return")

    def refused_name(self, fact, name):
        """A name that makes no file: the alert's words, its width against the
        screen's, the line after OK and whether a file appeared."""
        before = self.saved_files()
        self.type_name_and_return(name)
        # The toolkit names an alert box for a reader by its kind: "Warning".
        box = self.poll_quietly("the alert about the name %s" % fact, lambda: self.box_named("Warning"))
        words = " / ".join(l.name.replace("\n", " ") for l in self.find_all(box, pyatspi.ROLE_LABEL) if l.name)
        self.note("save_refused_" + fact, words)
        alerts = [w for w in self.shown_windows() if w != self.window]
        if alerts:
            _x, _y, width, _h = self.geometry(alerts[-1])
            screen = self.tool(["xdotool", "getdisplaygeometry"]).split()
            self.note("save_refused_%s_width" % fact, "%d %s" % (width, screen[0] if screen else "0"))
        ok = [b for b in self.find_all(box, pyatspi.ROLE_PUSH_BUTTON) if b.name]
        if ok:
            self.click(ok[-1], "'%s' of the alert" % ok[-1].name)
        else:
            self.keys("Return")
        self.poll_quietly("the alert closed", lambda: self.box_named("Warning") is None)
        self.note("save_refused_%s_status" % fact, " ".join(self.settled(self.info_text,
                                                                         self.args.step_timeout).split()))
        self.note("save_refused_%s_new_files" % fact,
                  "|".join(f for f in self.saved_files() if f not in before))

    def saved_as_type(self, radio_name, name):
        """The profile type chosen, a name typed and Return: the file written."""
        radio = self.find(pyatspi.ROLE_RADIO_BUTTON, radio_name)
        self.click(radio, "the type '%s'" % radio_name)
        self.until("the type '%s' chosen" % radio_name,
                   lambda: radio.getState().contains(pyatspi.STATE_CHECKED), self.args.step_timeout)
        self.type_name_and_return(name)
        path = os.path.join(self.user_profile_folder(), name + ".icc")
        self.until("%s written" % path, lambda: os.path.isfile(path), self.args.step_timeout)
        self.note("saved_type", "%s\t%s" % (radio_name, path))

    def save_checks(self):
        """On Save Profile after the calibration: a name too long, an empty
        one and one with a folder in it are refused; a Primaries and a Matrix
        profile are saved with Return; away and back, the page still shows
        the type chosen last."""
        self.go_to("Save Profile")
        self.refused_name("too_long", "x" * 300)
        self.refused_name("empty", "")
        self.refused_name("folder", "../escape")
        self.saved_as_type("Primaries", "Walk Primaries")
        self.saved_as_type("Matrix", "Walk Matrix")
        self.note("save_status_after_types", " ".join(self.settled(self.info_text,
                                                                   self.args.step_timeout).split()))
        self.go_to("Test Profile")
        self.go_to("Save Profile")
        chosen = self.settled(lambda: [r.name for r in self.find_all(self.frame, pyatspi.ROLE_RADIO_BUTTON)
                                       if r.name in ("Matrix", "LUT", "Primaries")
                                       and r.getState().contains(pyatspi.STATE_CHECKED)],
                              self.args.step_timeout)
        if not chosen:
            raise WalkError("no profile type shown as chosen")
        self.note("save_type_shown", chosen[0])
