#include "support/ZtScreenPixels.h"

#include "framework/ZtwxToolkit.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zttest {

namespace screenpixels_detail {

// The display of the program's X server, opened on first use and kept for
// the program's life (one round trip per read instead of a process).
Display* ScreenConnection() {
  static Display* const display = XOpenDisplay(nullptr);
  return display;
}

// Everything this program's toolkit has drawn so far, on the screen: its own
// connection synchronised, so that a read on another connection cannot
// overtake it.
void SyncToolkitDisplay() {
  if (Display* toolkit = ZtwxToolkit::ToolkitDisplay()) XSync(toolkit, False);
}

// The 8-bit value of a channel of a pixel under the visual's mask.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255UL / top);
}

}  // namespace screenpixels_detail

ScreenPixels::ScreenPixels(const wxRect& rect) : mRect(rect) {
  using screenpixels_detail::Channel;
  Display* display = screenpixels_detail::ScreenConnection();
  if (!display || rect.width <= 0 || rect.height <= 0) return;
  screenpixels_detail::SyncToolkitDisplay();
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen;
  if (!XGetWindowAttributes(display, root, &screen) || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.width > screen.width || rect.y + rect.height > screen.height)
    return;
  XImage* image = XGetImage(display, root, rect.x, rect.y, static_cast<unsigned>(rect.width),
                            static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (!image) return;
  std::string rgb;
  rgb.reserve(static_cast<size_t>(rect.width) * rect.height * 3);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      rgb.push_back(static_cast<char>(Channel(pixel, image->red_mask)));
      rgb.push_back(static_cast<char>(Channel(pixel, image->green_mask)));
      rgb.push_back(static_cast<char>(Channel(pixel, image->blue_mask)));
    }
  }
  XDestroyImage(image);
  mRGB = std::move(rgb);
}

}  // namespace zttest
