"""The Settings page beyond the calibration's targets: targets typed and
chosen in Advanced Mode (--targets) and a reference profile opened in
Reference Mode (--reference-profile)."""

import os

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class SettingsWalk(PageWalk):
    """The Settings page's walks."""

    def __init__(self, helpers, profiles):
        super().__init__(helpers)
        self.profiles = profiles

    def white_fields(self):
        """The Advanced Mode's white point fields after their radio buttons,
        as "radio=text" joined by "|", the checked radio marked with "*"."""
        shown = []
        for name in ("Custom (K)", "xy", "XYZ", "Lab (D50)"):
            radio = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, name)
            mark = "*" if radio.getState().contains(pyatspi.STATE_CHECKED) else ""
            shown.append("%s%s=%s" % (mark, name, self.controls.field_text(self.controls.field_beside(radio))))
        predefined = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)")
        if predefined.getState().contains(pyatspi.STATE_CHECKED):
            shown.insert(0, "*Predefined (K)")
        return "|".join(shown)

    def targets(self):
        """Advanced Mode: 2000, then 90 typed into the absolute luminance, 12
        into the black (each left with Tab); Predefined 6500 and then the
        "Lab (D50)" radio button; Custom (K) with 99999 (refused). Then Select
        Profile: sRGB.icc chosen and activated, and the Settings again. Notes
        what the fields and the information field show after each step."""
        self.controls.go_to("Settings")
        self.desktop.click(self.controls.mode_toggle("Advanced Mode"), "Advanced Mode")
        absolute = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        self.controls.checked_radio(absolute)
        luminance = self.bus.text_after(absolute)
        self.log.note("targets_luminance_2000", self.controls.type_and_tab(luminance, "2000", "the luminance field"))
        self.log.note("targets_info_2000", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        self.log.note("targets_luminance_90", self.controls.type_and_tab(luminance, "90", "the luminance field"))
        neutral = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m²)")
        self.controls.checked_radio(neutral)
        black = self.bus.text_after(neutral)
        self.log.note("targets_black_12", self.controls.type_and_tab(black, "12", "the black field"))
        self.log.note("targets_info_12", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        self.controls.checked_radio(self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Predefined (K)"))
        white = self.wait.until("the white point list",
                                lambda: next((c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_COMBO_BOX)
                                              if self.bus.find_all(c, pyatspi.ROLE_MENU_ITEM, "9500", False)), None),
                                self.args.step_timeout)
        self.controls.choose(white.name, "6500", "the white point list")
        self.controls.checked_radio(self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Lab (D50)"))
        self.log.note("targets_whites_lab", self.wait.settled(self.white_fields, self.args.step_timeout))
        custom = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (K)")
        self.controls.checked_radio(custom)
        self.controls.type_and_tab(self.controls.field_beside(custom), "99999", "the Custom (K) field")
        self.log.note("targets_whites_refused", self.wait.settled(self.white_fields, self.args.step_timeout))
        self.controls.go_to("Select Profile")
        combo, items = self.profiles.profile_list()
        if "sRGB.icc" not in items:
            raise WalkError("'sRGB.icc' is not in the profile list: %s" % "|".join(items))
        if combo.name != "sRGB.icc":
            self.controls.pick_from_list(combo, items, "sRGB.icc")
        self.log.note("targets_srgb_information", self.profiles.settled_information())
        self.profiles.activate_listed("sRGB.icc")
        self.controls.go_to("Settings")
        self.desktop.click(self.controls.mode_toggle("Advanced Mode"), "Advanced Mode")
        absolute = self.controls.find(pyatspi.ROLE_RADIO_BUTTON, "Absolute")
        self.log.note("targets_luminance_activated",
                      self.wait.settled(lambda: self.controls.field_text(self.bus.text_after(absolute)),
                                        self.args.step_timeout))

    def reference_profile(self, path=None):
        """Settings, Reference Mode, Open: the profile of path (by default
        that of --reference-profile) chosen through the file chooser. A
        profile the library takes shows its path on the page and its white as
        the white target, which is noted; a profile it refuses brings a box,
        which is noted."""
        path = path or self.args.reference_profile
        self.controls.go_to("Settings")
        self.desktop.click(self.controls.find(pyatspi.ROLE_TOGGLE_BUTTON, "Reference Mode"), "Reference Mode")
        self.desktop.click(self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Open"), "the reference profile's Open")
        # Every wait notes and answers the boxes that come up.
        before = len(self.boxes.alerts)
        self.chooser.open(path)
        name = os.path.basename(path)

        def taken():
            return [l for l in self.bus.find_all(self.program.frame, pyatspi.ROLE_LABEL) if l.name.endswith(name)]

        self.wait.until("the reference's path on the page or a box about it",
                        lambda: len(self.boxes.alerts) > before or taken(), self.args.step_timeout)
        if len(self.boxes.alerts) > before:
            self.log.note("reference_alert", self.boxes.alerts[-1][1])
            return
        caption = next(c for c in self.bus.find_all(self.program.frame, pyatspi.ROLE_LABEL, "White-Point")
                       if not self.bus.in_navigation(c))
        shown = caption.parent.getChildAtIndex(caption.getIndexInParent() + 1)
        self.log.note("reference_white", self.wait.settled(lambda: shown.name, self.args.step_timeout))
