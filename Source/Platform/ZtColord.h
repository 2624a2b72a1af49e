#ifndef PLATFORM_ZTCOLORD_H
#define PLATFORM_ZTCOLORD_H

// colord, the desktop's colour manager (org.freedesktop.ColorManager on the
// system bus): it keeps the profiles of each display device and names the
// device's default profile, which the colour daemons of GNOME and KDE load
// into the video card and the X atom whenever a display appears, changes
// mode or a session starts, and which colour-managed programs ask for. A
// profile that colord does not know as the default would be undone by those
// daemons, so a display's new profile is made its default there too.
//
// Calls go through GIO's D-Bus client on one connection for the process:
// colord drops a device made by a program ("temp" scope) when the program's
// connection closes, so a device made here (where no desktop made one)
// lives as long as the program, while a profile registered here stays until
// colord restarts, and colord's own record of the device's profiles stays
// for the next session, when the desktop makes the device again.

#include <cstdint>
#include <string>
#include <vector>

// A display as colord knows it.
struct ZtColordDisplay {
  std::string id;      // the device id the desktops give it
  std::string output;  // the XRandR output name; empty for a simulated display
  std::string vendor;
  std::string model;
  std::string serial;
};

class ZtColord {
 public:
  // The display's device as GNOME names it: "xrandr-<vendor>-<model>-<serial>"
  // from a valid EDID (the vendor's name from hwdata's PNP list, else its
  // three-letter code; the name descriptor, else the product code as
  // "0x%04x"; the serial descriptor, else the serial number as "0x%08x"),
  // "xrandr-<output>" without one, and "xrandr-<fallback>" for a display
  // that has neither (a simulated one).
  static ZtColordDisplay Display(const std::vector<uint8_t>& edid, const std::string& output,
                                 const std::string& fallback);

  // Makes the profile file the display's default profile at colord, on the
  // device the desktop made (found by its id, else by its XRandR output) or,
  // where none did, on one made for as long as this program runs; a profile
  // colord does not know yet is registered from the file under the id the
  // desktops give it. Empty when done; otherwise why not, in words
  // ("colord is not running", "colord refused: ...").
  static std::string MakeDefault(const ZtColordDisplay& display, const std::string& profile);

  // The file of the display's default profile at colord; empty when colord
  // does not run, has no device for the display or names no file.
  static std::string DefaultProfile(const ZtColordDisplay& display);

  // The id colord and the desktops give a profile: "icc-" and the embedded
  // profile ID in hexadecimal, or the MD5 sum of the bytes when the profile
  // has none.
  static std::string ProfileId(const std::vector<unsigned char>& bytes);
};

#endif
