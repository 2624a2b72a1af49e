"""Select Profile: its list and activation (--profile-page, with
--copy-profile a profile copied in while the program runs), a profile whose
file is removed while the program runs (--removed-profile), saving again
under the same name and a profile without a calibration (--profile-checks),
activating over what no profile holds and over typed targets
(--activate-checks)."""

import os
import shutil
import time

import pyatspi

from .bookkeeping import WalkError
from .helpers import PageWalk


class ProfileList(PageWalk):
    """Select Profile's list, read and worked: what the other walks ask of it."""

    def profile_list(self):
        """The Select Profile page's list: the items of its profile choice."""
        act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        combos = [c for c in self.bus.find_all(act.parent, pyatspi.ROLE_COMBO_BOX)]
        if not combos:
            return None, []
        combo = combos[0]
        return combo, [m.name for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM, None, False)]

    def settled_profile_list(self):
        """The page fills its list as it is shown: the list once it holds
        profiles and stays put."""
        self.wait.until("the profile list", lambda: self.profile_list()[1], self.args.step_timeout)
        return self.wait.settled(lambda: self.profile_list()[1], self.args.step_timeout)

    def activate_listed(self, name):
        """Select Profile: chooses the profile by name and activates it; waits
        until the display's record names it."""
        act = self.chosen_to_activate(name)
        self.desktop.click(act, "Activate")
        self.wait.until("the display's record naming %s" % name,
                        lambda: ("/" + name) in self.files.displays_record() and self.bus.sensitive(act),
                        self.args.step_timeout)

    def chosen_to_activate(self, name):
        """The profile chosen by name in the list; Activate once enabled."""
        combo, items = self.profile_list()
        if name not in items:
            raise WalkError("'%s' is not in the profile list: %s" % (name, "|".join(items)))
        if combo.name != name:
            self.controls.pick_from_list(combo, items, name)
        act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        self.wait.until("Activate enabled", lambda: self.bus.sensitive(act), self.args.step_timeout)
        return act

    def settled_information(self):
        """The page's information once it stays put."""
        return self.wait.settled(self.profile_information, self.args.step_timeout)

    def profile_information(self):
        """The Select Profile page's information: the labels after its group
        box, in order (values, creation date and the note), "|" between."""
        box = self.controls.find(pyatspi.ROLE_PANEL, "Profile Information")
        parent = box.parent
        texts = []
        for i in range(box.getIndexInParent() + 1, parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_LABEL:
                texts.append(" ".join(child.name.split()))
        return "|".join(texts)

    def filled_profile_list(self):
        """The profile list and its entries once it holds the copied ones."""
        combo, items = self.profile_list()
        return (combo, items) if len(items) > 2 else None

    def list_open(self, combo):
        return any(self.bus.showing(m) for m in self.bus.find_all(combo, pyatspi.ROLE_MENU_ITEM, None, False))


class SelectProfileWalk(PageWalk):
    """The Select Profile page's walks."""

    def __init__(self, helpers, calibration, record, settings, profiles):
        super().__init__(helpers)
        self.calibration = calibration
        self.record = record
        self.settings = settings
        self.profiles = profiles

    def profile_page(self):
        """Select Profile: the list, the chosen profile activated, the list again."""
        name = self.args.profile_page
        self.controls.go_to("Select Profile")
        self.profiles.settled_profile_list()
        combo, items = self.profiles.profile_list()
        self.log.note("profile_list", "|".join(items))
        if name and name in items:
            if combo.name != name:
                self.controls.choose(combo.name, name, "the profile list")
            act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
            # A profile that cannot be used is not offered for activation:
            # Activate's state once the page has taken the choice.
            enabled = self.wait.settled(lambda: self.bus.sensitive(act), self.args.step_timeout)
            self.log.note("activate_enabled", 1 if enabled else 0)
            if enabled:
                self.desktop.click(act, "Activate")
                time.sleep(2)
                self.boxes.watch_alerts()
                self.log.note("activated", name)
        # Away and back, as a user comes back to the page.
        self.controls.go_to("Test Profile")
        self.controls.go_to("Select Profile")
        self.profiles.settled_profile_list()
        self.boxes.watch_alerts()
        combo, items = self.profiles.profile_list()
        self.log.note("profile_list_again", "|".join(items))

    def save_again_declined(self):
        """Save Profile again under the same name: the program asks before it
        overwrites; Return answers with the box's default button. Notes the
        question, its default, the status line before and after and the
        profile file's md5 before and after."""
        path = self.files.profile_path()
        self.log.note("resave_md5_before", self.files.file_md5(path))
        self.controls.go_to("Save Profile")
        field, save = self.calibration.save_controls()
        self.wait.settled(lambda: field.queryText().getText(0, -1), self.args.step_timeout)
        self.desktop.click(field, "the profile name field")
        self.desktop.put_text(field, self.args.profile_name)
        self.wait.until("the name in the field", lambda: field.queryText().getText(0, -1) == self.args.profile_name,
                        self.args.step_timeout)
        status = self.wait.settled(self.controls.info_text, self.args.step_timeout)
        self.log.note("resave_status_before", status)
        self.desktop.click(save, "Save")
        box = self.wait.poll_quietly("the overwrite question", lambda: self.boxes.box_named("Question"))
        self.log.note("resave_question", self.boxes.words(box))
        self.wait.poll_quietly("the question to have the keyboard", lambda: self.boxes.active(box))
        default = self.wait.poll_quietly("the question's focused button",
                                         lambda: next((b.name for b in self.bus.find_all(box, pyatspi.ROLE_PUSH_BUTTON)
                                                       if b.getState().contains(pyatspi.STATE_FOCUSED)), None))
        self.log.note("resave_default_button", default)
        self.desktop.keys("Return")
        self.wait.poll_quietly("the question to close", lambda: self.boxes.box_named("Question") is None)
        self.log.note("resave_status_after", self.wait.settled(self.controls.info_text, self.args.step_timeout))
        self.log.note("resave_md5_after", self.files.file_md5(path))

    def activate_and_answer(self, name, answer, key):
        """Select Profile: name chosen and Activate clicked; the question
        about what would be lost answered with answer (None: none may come,
        a box that comes is noted as an alert). Notes the question (key +
        "_question"), whether the display's record names the profile after it
        (key + "_activated") and the information line once settled (key +
        "_info")."""
        self.controls.go_to("Select Profile")
        act = self.profiles.chosen_to_activate(name)
        before = self.controls.info_text()
        alerts = len(self.boxes.alerts)
        self.desktop.click(act, "Activate")
        if answer is not None:
            self.log.note(key + "_question", self.boxes.answer_question(answer))
        else:
            self.wait.until("the activation's line",
                            lambda: ("/" + name) in self.files.displays_record() and self.bus.sensitive(act)
                            and self.controls.info_text() != before, self.args.step_timeout)
            self.log.note(key + "_alerts", len(self.boxes.alerts) - alerts)
        self.wait.until("Activate enabled again", lambda: self.bus.sensitive(act), self.args.step_timeout)
        self.log.note(key + "_activated", int(("/" + name) in self.files.displays_record()))
        self.log.note(key + "_info", self.controls.settled_info_words())

    def activate_checks(self):
        """After a calibration that no profile holds yet, 50 cd/m2 typed:
        the name Save Profile proposes; sRGB.icc activated and the question
        answered No (the card noted before and after); the calibration saved;
        sRGB.icc activated with nothing to lose; Save Profile's line; 50 cd/m2
        typed again and the saved profile activated, the Calibration page's
        luminance after it."""
        absolute = self.record.advanced_mode()
        self.controls.checked_radio(absolute)
        self.controls.type_and_tab(self.bus.text_after(absolute), "50", "the luminance field")
        self.controls.go_to("Save Profile")
        field, _save = self.calibration.save_controls()
        self.log.note("activate_proposed_name",
                      self.wait.settled(lambda: field.queryText().getText(0, -1), self.args.step_timeout))
        calibrated = self.files.card_table()
        self.activate_and_answer("sRGB.icc", "No", "activate_unsaved")
        self.log.note("activate_unsaved_card_kept", int(self.files.card_table() == calibrated))
        self.calibration.save_as(self.args.profile_name)
        self.activate_and_answer("sRGB.icc", None, "activate_plain")
        self.controls.go_to("Save Profile")
        self.log.note("activate_save_info", self.controls.settled_info_words())
        absolute = self.record.advanced_mode()
        self.controls.checked_radio(absolute)
        self.controls.type_and_tab(self.bus.text_after(absolute), "50", "the luminance field")
        self.activate_and_answer(self.args.profile_name + ".icc", None, "activate_own")
        self.controls.go_to("Calibration")
        self.log.note("activate_own_luminance", self.record.shown_value("Luminance"))

    def profile_without_calibration(self):
        """Select Profile: sRGB.icc (no 'vcgt') activated after the
        calibration, then the walk's own profile again. Notes the card's
        table and the display's profile after each."""
        self.log.note("plain_card_before", self.files.card_table())
        self.controls.go_to("Select Profile")
        self.profiles.activate_listed("sRGB.icc")
        self.log.note("plain_card", self.files.card_table())
        self.log.note("plain_record", self.files.displays_record())
        self.log.note("plain_root_profile_md5", self.files.root_profile_md5())
        self.profiles.activate_listed(self.args.profile_name + ".icc")
        self.log.note("plain_card_after_own", self.files.card_table())
        self.log.note("plain_record_after_own", self.files.displays_record())
        # Each activation made the profile's targets the guide's: the walk's
        # own targets again, which the program stores when it ends.
        self.calibration.settings_page()

    def profile_page_again(self):
        """A profile copied into the user's profile folder while the program
        runs, the page visited again and its list noted; then the profile of
        --profile-page chosen and the page's information noted."""
        copied = os.path.join(self.files.user_profile_folder(), "Copied.icc")
        shutil.copyfile(self.args.copy_profile, copied)
        self.log.note("copied_profile", copied)
        self.controls.go_to("Test Profile")
        self.controls.go_to("Select Profile")
        listed = self.wait.settled(lambda: "|".join(self.profiles.profile_list()[1]), self.args.step_timeout)
        self.log.note("profile_list_after_copy", listed)
        name = self.args.profile_page
        combo, items = self.profiles.profile_list()
        if name and name in items:
            if combo.name != name:
                self.controls.pick_from_list(combo, items, name)
            self.log.note("chosen_information", self.profiles.settled_information())

    def removed_profile(self):
        """Select Profile: the profile of --removed-profile chosen and the
        page's information noted; its file removed from the user's profile
        folder while the program runs (as a user deletes it in a file
        manager); another profile chosen and then it again: the information,
        whether Activate is offered (clicked when it is, and the boxes noted)
        and the display's record."""
        name = self.args.removed_profile
        self.controls.go_to("Select Profile")
        combo, items = self.wait.until("'%s' in the profile list" % name,
                                       lambda: (lambda c, i: (c, i) if name in i else None)(
                                           *self.profiles.profile_list()),
                                       self.args.step_timeout)
        self.controls.pick_from_list(combo, items, name)
        self.log.note("removed_profile_before", self.profiles.settled_information())
        os.remove(os.path.join(self.files.user_profile_folder(), name))
        other = next(item for item in items if item != name)
        self.controls.pick_from_list(combo, items, other)
        self.profiles.settled_information()
        self.controls.pick_from_list(combo, items, name)
        self.log.note("removed_profile_after", self.profiles.settled_information())
        act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        enabled = self.bus.sensitive(act)
        self.log.note("removed_profile_activate_enabled", 1 if enabled else 0)
        alerts = len(self.boxes.alerts)
        if enabled:
            self.desktop.click(act, "Activate")
            time.sleep(2)
            self.boxes.watch_alerts()
        self.log.note("removed_profile_boxes", len(self.boxes.alerts) - alerts)
        self.log.note("removed_profile_record", self.files.displays_record())

    def copy_profiles_in(self):
        """The profiles of --screen-reader-list copied into the user's profile
        folder before the program starts: a list of many entries."""
        folder = self.args.screen_reader_list
        names = sorted(n for n in os.listdir(folder) if n.endswith(".icc"))
        if len(names) < 3:
            raise WalkError("%s holds fewer than three profiles" % folder)
        os.makedirs(self.files.user_profile_folder(), exist_ok=True)
        for name in names:
            shutil.copyfile(os.path.join(folder, name), os.path.join(self.files.user_profile_folder(), name))
        self.log.note("profiles_copied", len(names))

    def profile_list_with_screen_reader(self):
        """A screen reader reads along while the user opens a reference profile
        through the file chooser and then works Select Profile's list: in the
        open list with the arrow keys, End, Home and the page keys; on the
        closed list with the arrow keys, End and Home; opened and closed with
        Escape; entries clicked; Activate; away and back. Notes the entries
        shown after each step ("worked_list", "|" between) and what the
        reader read."""
        self.screen_reader.start()
        folder = self.args.screen_reader_list
        first = sorted(n for n in os.listdir(folder) if n.endswith(".icc"))[0]
        self.settings.reference_profile(os.path.join(folder, first))
        self.controls.go_to("Select Profile")
        combo, items = self.wait.until("the profile list", self.profiles.filled_profile_list, self.args.step_timeout)
        shown = []

        def settled_entry():
            entry = self.wait.settled(lambda: combo.name, self.args.step_timeout)
            shown.append(entry)
            return entry

        # The open list by keys; Return takes the entry.
        self.desktop.click(combo, "the profile list")
        self.wait.until("the profile list open", lambda: self.profiles.list_open(combo), self.args.step_timeout)
        for key in ("Down", "Down", "Up", "End", "Home", "Page_Down", "Page_Up", "Down", "Return"):
            self.desktop.keys(key)
        self.wait.until("the profile list closed", lambda: not self.profiles.list_open(combo), self.args.step_timeout)
        settled_entry()
        # The closed list by keys: each key shows another entry.
        for key in ("Down", "Down", "Up", "End", "Home"):
            self.desktop.keys(key)
            settled_entry()
        # Opened and left with Escape.
        self.desktop.click(combo, "the profile list")
        self.wait.until("the profile list open", lambda: self.profiles.list_open(combo), self.args.step_timeout)
        self.desktop.keys("Escape")
        self.wait.until("the profile list closed", lambda: not self.profiles.list_open(combo), self.args.step_timeout)
        # Entries near the first clicked (the open list puts the shown one at
        # the list's place: the last ones are below the screen), then the
        # first activated.
        for item in (items[2], items[1], items[0]):
            self.controls.choose(combo.name, item, "the profile list")
            settled_entry()
        before = self.controls.info_text()
        act = self.controls.find(pyatspi.ROLE_PUSH_BUTTON, "Activate")
        self.wait.until("Activate enabled", lambda: self.bus.sensitive(act), self.args.step_timeout)
        self.desktop.click(act, "Activate")
        self.controls.settled_info(before)
        # Away and back: the list is filled again.
        self.controls.go_to("Test Profile")
        self.controls.go_to("Select Profile")
        combo, _ = self.wait.until("the profile list again", self.profiles.filled_profile_list, self.args.step_timeout)
        settled_entry()
        self.log.note("worked_list", "|".join(shown))
        self.screen_reader.stop()
