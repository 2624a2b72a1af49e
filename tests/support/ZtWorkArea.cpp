#include "support/ZtWorkArea.h"

// Before Xlib, whose macros (None, Bool) the test kit's headers would meet.
#include "support/ZtTestKit.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zttest {

namespace workarea_detail {

// The display of the program's X server, opened on first use and kept for
// the program's life: the panel lives as long as its connection.
Display* Connection() {
  static Display* const display = XOpenDisplay(nullptr);
  return display;
}

ScreenArea Screen(Display* display) {
  return ScreenArea{0, 0, DisplayWidth(display, DefaultScreen(display)),
                    DisplayHeight(display, DefaultScreen(display))};
}

// Polls the window manager's work area until it is the one wanted or the
// kit's generous deadline has passed.
bool WaitForWorkArea(const ScreenArea& wanted) {
  return PollUntil([&] { return ScopedWorkArea::Current() == wanted; });
}

}  // namespace workarea_detail

ScreenArea ScopedWorkArea::Current() {
  Display* display = workarea_detail::Connection();
  if (!display) return ScreenArea{};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
  ScreenArea area;
  if (XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32 && count >= 4) {
    // Format 32 comes as longs, whatever their size.
    const long* values = reinterpret_cast<const long*>(data);
    area = ScreenArea{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                      static_cast<int>(values[3])};
  }
  if (data) XFree(data);
  return area;
}

ScopedWorkArea::ScopedWorkArea(const ScreenArea& area) {
  Display* display = workarea_detail::Connection();
  if (!display) return;
  const ScreenArea screen = workarea_detail::Screen(display);
  const Window root = DefaultRootWindow(display);
  const Window panel = XCreateSimpleWindow(display, root, 0, 0, static_cast<unsigned>(screen.width),
                                           static_cast<unsigned>(area.y > 0 ? area.y : 1), 0, 0, 0x303030);
  mPanel = panel;
  // A desktop window: the window manager keeps it where it asks to be and
  // below every other window, and takes its struts. (Openbox moves a dock
  // window into its own dock, across the middle of the screen, where the
  // panel covered the windows under test.)
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
  // Left, right, top and bottom, then where along the screen's edges each
  // strut lies: all of each edge.
  const long right = screen.width - (area.x + area.width);
  const long bottom = screen.height - (area.y + area.height);
  const long struts[12] = {
      area.x,           right, area.y,          bottom, 0, screen.height - 1, 0, screen.height - 1, 0,
      screen.width - 1, 0,     screen.width - 1};
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(struts), 12);
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(struts), 4);
  XMapWindow(display, panel);
  XFlush(display);
  mOk = workarea_detail::WaitForWorkArea(area);
}

ScopedWorkArea::~ScopedWorkArea() {
  Display* display = workarea_detail::Connection();
  if (!display || mPanel == 0) return;
  XDestroyWindow(display, mPanel);
  XFlush(display);
  workarea_detail::WaitForWorkArea(workarea_detail::Screen(display));
}

}  // namespace zttest
