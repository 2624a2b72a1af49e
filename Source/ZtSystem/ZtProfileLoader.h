#ifndef ZTSYSTEM_ZTPROFILELOADER_H
#define ZTSYSTEM_ZTPROFILELOADER_H

// What the login loader does (the program OrvaneProfileLoader, which the
// user's autostart entry runs at every login): the X server starts with
// linear video-card tables and no profile atoms, so each display's profile
// is put in force again. For every display of the X session that has a
// recorded profile, the profile's 'vcgt' table goes into the display's CRTC
// (a linear table for a profile without one) and the profile's bytes into
// its X atom (_ICC_PROFILE, _ICC_PROFILE_n for display n). Where colord
// names another default for the display, that one is loaded: the desktop's
// colour daemon loads colord's default, and the loader must not undo it. A
// display without a recorded profile keeps what it has, and so does one
// whose recorded file is missing or whose profile is damaged, its 'vcgt'
// table included (all 0 or falling: ZtGamma::CalibrationDefect); its line
// names the file and says what is wrong.

#include <string>
#include <vector>

class ZtProfileLoader {
 public:
  // Loads every display's profile; one line per display saying what was
  // done ("DP-1: ..."), or one line saying why nothing could be.
  static std::vector<std::string> LoadAll();
};

#endif
