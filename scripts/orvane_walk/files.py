"""What a walk reads beside the program: the simulated video card's table,
the saved profiles, the display's profile record and the root window's
profile; and the simulated display broken on purpose."""

import hashlib
import os


class Files:
    """The card, the profiles and the records a walk checks."""

    def __init__(self, args, log, desktop, wait):
        self.args = args
        self.log = log
        self.desktop = desktop
        self.wait = wait

    def card_table(self):
        """The simulated card's table as the controls file holds it (hex)."""
        if not self.args.card_file or not os.path.exists(self.args.card_file):
            return ""
        with open(self.args.card_file) as f:
            for line in f:
                if line.strip().startswith("VideoCardGamma"):
                    return line.split("=", 1)[1].strip()
        return ""

    def card_once_changed(self, before, what):
        """The card's table once it differs from before and stays put."""
        self.wait.until(what, lambda: self.card_table() != before, self.args.step_timeout)
        return self.wait.settled(self.card_table, self.args.step_timeout)

    def break_display(self, path):
        """A negative noise in the simulated display's model: the instrument's
        next reading fails."""
        with open(path) as f:
            text = f.read()
        end = text.rindex("}")
        # Written beside it and renamed over it: the device reads the file
        # during the run and must never see it half written.
        with open(path + ".new", "w") as f:
            f.write(text[:end] + "  Noise = -1\n" + text[end:])
        os.replace(path + ".new", path)
        self.log.say("the simulated display's model broken in " + path)

    @staticmethod
    def user_profile_folder():
        data = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
        return os.path.join(data, "icc")

    def profile_path(self):
        """The walk's saved profile in the user's profile folder."""
        return os.path.join(self.user_profile_folder(), self.args.profile_name + ".icc")

    @staticmethod
    def file_md5(path):
        with open(path, "rb") as f:
            return hashlib.md5(f.read()).hexdigest()

    def displays_record(self):
        """Our record of the displays' profiles (ZtDisplayProfiles.txt)."""
        config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
        try:
            with open(os.path.join(config, "ZtDisplayProfiles.txt")) as f:
                return f.read().strip()
        except OSError:
            return ""

    def root_profile_md5(self):
        """The md5 of the root window's _ICC_PROFILE bytes, empty without one."""
        text = self.desktop.tool(["xprop", "-root", "-notype", "_ICC_PROFILE"])
        if " = " not in text:
            return ""
        return hashlib.md5(bytes(int(v) for v in text.split(" = ", 1)[1].split(","))).hexdigest()
