#ifndef PLATFORM_ZTAUTOSTARTENTRY_H
#define PLATFORM_ZTAUTOSTARTENTRY_H

// The login loader's entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, the freedesktop Desktop Application Autostart
// convention), which desktops and session starters run at every login: the
// loader, a program installed beside this one (bin/OrvaneProfileLoader in
// the program's tree), loads each display's recorded profile into its video
// card and its X atom again, which nothing else does on a desktop without a
// colour daemon.

#include <string>

class ZtAutostartEntry {
 public:
  // The entry's file name in the autostart folder.
  static constexpr const char* kFileName = "orvane-profile-loader.desktop";

  // Where the entry goes.
  static std::string Path();
  // The loader installed with this program; ZT_PROFILE_LOADER names another
  // (tests). Empty when it is not there.
  static std::string LoaderPath();

  // Writes the entry that runs the loader (the one installed with this
  // program when none is given); empty when it is in place, otherwise why
  // not, in words. A path that is not valid UTF-8 or holds a control
  // character gets no entry: desktops would refuse it or run another file.
  static std::string Install(const std::string& loader = std::string());
  // Removes the entry; false when one is left.
  static bool Remove();

  // A program path as one argument of a desktop entry's Exec key: quoted
  // where it holds a reserved character, and escaped as the key's string
  // value.
  static std::string ExecArgument(const std::string& argument);
};

#endif
