#ifndef TESTS_SUPPORT_ZTSCREENPIXELS_H
#define TESTS_SUPPORT_ZTSCREENPIXELS_H

// The screen's pixels inside a rectangle (screen coordinates), read back
// from the X server's root window (XGetImage on a connection of its own, in
// ZtScreenPixels.cpp, so that no Xlib macro reaches the tests) once the
// server has carried out everything the program's toolkit drew so far: what
// the program's windows show there.

#include <wx/gdicmn.h>

#include <string>

namespace zttest {

class ScreenPixels {
 public:
  // Reads the rectangle; empty (not Ok) when there is no X display or the
  // rectangle lies outside the screen.
  explicit ScreenPixels(const wxRect& rect);
  bool Ok() const { return !mRGB.empty(); }
  // "r g b" of the pixel at x, y of the rectangle; "" outside.
  std::string At(int x, int y) const {
    if (!Ok() || x < 0 || y < 0 || x >= mRect.width || y >= mRect.height) return std::string();
    const size_t at = (static_cast<size_t>(y) * mRect.width + x) * 3;
    return std::to_string(static_cast<unsigned char>(mRGB[at])) + " " +
           std::to_string(static_cast<unsigned char>(mRGB[at + 1])) + " " +
           std::to_string(static_cast<unsigned char>(mRGB[at + 2]));
  }

 private:
  wxRect mRect;
  std::string mRGB;  // 8-bit red, green, blue, row by row
};

}  // namespace zttest

#endif
