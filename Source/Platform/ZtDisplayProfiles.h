#ifndef PLATFORM_ZTDISPLAYPROFILES_H
#define PLATFORM_ZTDISPLAYPROFILES_H

// Which ICC profile belongs to which display. Our assignments are kept in
// "ZtDisplayProfiles.txt" in the preferences folder, keyed by the display
// (EDID vendor, product and serial, else the output name); the assigned
// profile's bytes also go into the X root window's _ICC_PROFILE atom
// (display 0) or _ICC_PROFILE_n (display n), where other programs look.

#include <string>
#include <vector>

#include "ZtCore/ZtString.h"

// The record key of a display: "VVVV-PPPP-serial" from a valid EDID, else
// the output name.
ZtString ZtDisplayProfileKey(const unsigned char* edid, const ZtString& output);

// Our record's profile for the display when its file exists; empty
// otherwise.
ZtString ZtRecordedDisplayProfile(const ZtString& key);
// The file our record names for the display, whether or not it is still
// there; empty when none is recorded.
ZtString ZtDisplayProfileRecord(const ZtString& key);

// The display's profile path: our record when its file exists; else a
// whole profile another program put into the display's atom (the
// profile-folder file with those bytes, else a copy written to the user's
// profile folder); else the system's sRGB.icc. Empty when there is none of
// these.
ZtString ZtFindDisplayProfile(int index, const ZtString& key);

// Records the profile file for the display and puts its bytes into the
// display's atom (when there is an X display): the bytes given (the file as
// it was read once and checked), else the file's as they are now. 0 or a
// system error number; EINVAL, with nothing recorded or installed, for
// bytes that hold no whole profile.
int ZtAssignDisplayProfile(int index, const ZtString& key, const ZtString& path,
                           const std::vector<unsigned char>* bytes = nullptr);

// What keeps bytes from being a whole ICC profile (the header's size is the
// byte count, the 'acsp' signature, the tag table and every tag inside the
// bytes); empty when nothing does.
std::string ZtDisplayProfileDefect(const std::vector<unsigned char>& bytes);
// The same for a file's bytes; a file that cannot be read says so.
std::string ZtDisplayProfileFileDefect(const ZtString& path);

// The atom that carries display n's profile.
ZtString ZtDisplayProfileAtom(int index);

#endif
