#ifndef MCLIB_MCPROFILEINFORCE_H
#define MCLIB_MCPROFILEINFORCE_H

// What keeps a display's new profile in force beyond this program. When a
// page makes a profile the display's profile, the display manager records
// it, puts it into the X atom and tells colord, whose default the desktops'
// colour daemons load; here the login loader's autostart entry goes in
// place, which loads the profile again at every login where no colour
// daemon does. The user turns the loader off on the Settings page; the
// choice is kept in the application's preferences, for every display.

#include "ZtCore/ZtString.h"

// The key of the login loader's setting (the Settings page's key and the
// application's preference): "0" keeps no autostart entry.
inline constexpr const char* kMCLoginLoaderKey = "OrvLoginLoader";

// After the display got a new profile: the loader's entry put in place when
// the loader is on, and what is not in force beyond this session (colord not
// told, the entry not written), in words for the page's information line;
// empty when all is. The entry's failure is also logged.
ZtString MCKeepProfileInForce(long display);

// Whether the login loader is on (the default).
bool MCLoginLoaderOn();
// Turns the login loader on, its entry written, or off, its entry removed.
void MCSetLoginLoader(bool on);

#endif
