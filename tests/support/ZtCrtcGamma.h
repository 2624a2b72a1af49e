#ifndef TESTS_SUPPORT_ZTCRTCGAMMA_H
#define TESTS_SUPPORT_ZTCRTCGAMMA_H

// The gamma ramp of an output's CRTC, read and written straight through Xlib
// and XRandR (not through the system's own layer), on the display that
// DISPLAY names. A ramp is the red, green and blue entries one after the
// other.

#include <string>
#include <vector>

// Xlib last: its macros (None, Bool, Status …) clash with names of ours, so
// they are removed again right after.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Always
#undef Success

namespace zttest {

// Calls use(display, crtc) for the named output's CRTC; false when there is
// no display, no such output or no CRTC.
template <class Use>
bool WithCrtcOf(const std::string& output, Use use) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool found = false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  for (int i = 0; resources && i < resources->noutput && !found; ++i) {
    XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
    if (info && info->crtc && output == info->name) {
      found = true;
      use(display, info->crtc);
    }
    if (info) XRRFreeOutputInfo(info);
  }
  if (resources) XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return found;
}

// Empty when the output has no CRTC.
inline std::vector<unsigned short> CrtcGammaOf(const std::string& output) {
  std::vector<unsigned short> table;
  WithCrtcOf(output, [&](Display* display, RRCrtc crtc) {
    if (XRRCrtcGamma* gamma = XRRGetCrtcGamma(display, crtc)) {
      table.insert(table.end(), gamma->red, gamma->red + gamma->size);
      table.insert(table.end(), gamma->green, gamma->green + gamma->size);
      table.insert(table.end(), gamma->blue, gamma->blue + gamma->size);
      XRRFreeGamma(gamma);
    }
  });
  return table;
}

// The number of entries a channel of the output's ramp has; 0 without a CRTC.
inline int CrtcGammaSize(const std::string& output) {
  int size = 0;
  WithCrtcOf(output, [&](Display* display, RRCrtc crtc) { size = XRRGetCrtcGammaSize(display, crtc); });
  return size;
}

// Loads a ramp of 3 x CrtcGammaSize entries; false when it cannot.
inline bool SetCrtcGamma(const std::string& output, const std::vector<unsigned short>& table) {
  bool done = false;
  WithCrtcOf(output, [&](Display* display, RRCrtc crtc) {
    const int size = XRRGetCrtcGammaSize(display, crtc);
    if (size <= 0 || table.size() != static_cast<size_t>(3 * size)) return;
    XRRCrtcGamma* gamma = XRRAllocGamma(size);
    for (int i = 0; i < size; ++i) {
      gamma->red[i] = table[static_cast<size_t>(i)];
      gamma->green[i] = table[static_cast<size_t>(size + i)];
      gamma->blue[i] = table[static_cast<size_t>(2 * size + i)];
    }
    XRRSetCrtcGamma(display, crtc, gamma);
    XRRFreeGamma(gamma);
    XSync(display, 0);
    done = true;
  });
  return done;
}

}  // namespace zttest

#endif
