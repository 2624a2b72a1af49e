#ifndef GUI_FRAMEWORK_ZTWXCURVESPANE_H
#define GUI_FRAMEWORK_ZTWXCURVESPANE_H

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/window.h>

#include "ZtMath/ZtVector.h"

class ZtString;

// The red, green and blue tone curves over an 8 x 8 raster. The drawing
// keeps to the window's size rounded down to multiples of 8.
class ZtwxFinetuneCurvesPane : public wxWindow {
 public:
  ZtwxFinetuneCurvesPane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& lineColour,
                         int lineWidth, const wxColour& fillColour);
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  // Curve 0 red, 1 green, 2 blue: values 0..1 at even steps; other indexes
  // are ignored. The caller repaints.
  void SetCurve(int index, const ZtString& text);

  void OnPaint(wxPaintEvent& event);

 private:
  ZtVector mCurves[3];

  wxDECLARE_EVENT_TABLE();
};

// A ladder of 22 grey squares, black at the bottom, along the right edge.
class ZtwxGradientPane : public wxWindow {
 public:
  ZtwxGradientPane(wxWindow* parent, wxWindowID id, const wxSize& size, const wxColour& lineColour,
                   int lineWidth, const wxColour& fillColour);
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  void OnPaint(wxPaintEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

// One image scaled to a display size at an offset; without a valid image
// the toolkit paints.
class ZtwxImagePane : public wxWindow {
 public:
  ZtwxImagePane(wxWindow* parent, wxWindowID id);
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  void SetImage(const wxImage& image, int x, int y, int width, int height);

  void OnPaint(wxPaintEvent& event);

 private:
  wxImage mImage;
  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;

  wxDECLARE_EVENT_TABLE();
};

#endif
