"""The Settings page beyond the calibration's targets: targets typed and
chosen in Advanced Mode (--targets) and a reference profile opened in
Reference Mode (--reference-profile)."""

import os

import pyatspi

from .bookkeeping import WalkError


class SettingsWalk:
    """The Settings page's walks."""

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
        neutral = self.find(pyatspi.ROLE_RADIO_BUTTON, "Custom (cd/m²)")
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

    def reference_profile(self, path=None):
        """Settings, Reference Mode, Open: the profile of path (by default
        that of --reference-profile) chosen through the file chooser. A
        profile the library takes shows its path on the page and its white as
        the white target, which is noted; a profile it refuses brings a box,
        which is noted."""
        path = path or self.args.reference_profile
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
