#ifndef GUI_FRAMEWORK_ZTWXQUALITYINDICATOR_H
#define GUI_FRAMEWORK_ZTWXQUALITYINDICATOR_H

#include <wx/bitmap.h>
#include <wx/window.h>

// A gauge of two bitmaps: a marker (foreground) placed along a scale
// (background) in proportion to value / maximum, kept inside the scale.
class ZtwxQualityIndicator : public wxWindow {
 public:
  ZtwxQualityIndicator(wxWindow* parent, wxWindowID id, const wxString& foregroundFile,
                       const wxString& backgroundFile, const wxPoint& position = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0,
                       const wxString& name = "staticBitmap");
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control, unless it
  // was made reachable.
  bool AcceptsFocus() const override { return mReachable; }

  // Has Tab stop on the gauge, which then shows a focus frame, so that a
  // screen reader reads the name the program gives it (where its marker
  // stands and what that means).
  void SetReachable(bool reachable);

  // An empty name keeps the bitmap; a file that cannot be read leaves none.
  void setBackgroundBmpStr(const wxString& name);
  void setForegroundBmpStr(const wxString& name);
  void setBackgroundBmp(const wxBitmap& bitmap);
  void setForegroundBmp(const wxBitmap& bitmap);
  // The marker's top edge is y.
  void setPosition(int x, int y);
  // The value at the right end of the scale; a maximum of 0 or below is
  // ignored (the marker place divides by it).
  void setMaxValue(int maximum);
  // Repaints.
  void setValue(int value);

  // Where the marker's left edge goes for the current value.
  int MarkerX() const;

  void OnPaint(wxPaintEvent& event);
  void OnFocus(wxFocusEvent& event);

 private:
  static wxBitmap LoadBitmap(const wxString& name);

  int mX;
  int mY;
  wxBitmap mForeground;
  wxBitmap mBackground;
  int mValue = 0;
  int mMaximum = 100;
  bool mReachable = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
