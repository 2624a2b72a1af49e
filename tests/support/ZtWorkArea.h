#ifndef TESTS_SUPPORT_ZTWORKAREA_H
#define TESTS_SUPPORT_ZTWORKAREA_H

// A smaller screen inside the test program's X screen, as the window
// manager sees it: a panel along the top and struts that reserve everything
// around a work area, so that the window manager keeps new windows inside
// the area and maximizes them to it (a laptop's screen with its panel on
// the larger screen of the test program's Xvfb). Xlib on a connection of
// its own (ZtWorkArea.cpp), so that no Xlib macro reaches the tests.

#include <string>

namespace zttest {

// A rectangle of the X screen.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenArea&) const = default;
  bool Contains(const ScreenArea& inner) const {
    return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width &&
           inner.y + inner.height <= y + height;
  }
  std::string Text() const {
    return std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(x) + ", " +
           std::to_string(y);
  }
};

class ScopedWorkArea {
 public:
  // Reserves the screen around the area: a desktop window fills the strip
  // above it (the panel) and its struts take the rest; waits until the
  // window manager reports the area as its work area.
  explicit ScopedWorkArea(const ScreenArea& area);
  // The panel goes; waits until the work area is the whole screen again.
  ~ScopedWorkArea();
  ScopedWorkArea(const ScopedWorkArea&) = delete;
  ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

  // Whether the window manager took the area as its work area.
  bool Ok() const { return mOk; }
  // The window manager's work area of the first desktop (_NET_WORKAREA of
  // the root window); empty when it reports none.
  static ScreenArea Current();

 private:
  unsigned long mPanel = 0;
  bool mOk = false;
};

}  // namespace zttest

#endif
