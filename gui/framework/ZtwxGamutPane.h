#ifndef GUI_FRAMEWORK_ZTWXGAMUTPANE_H
#define GUI_FRAMEWORK_ZTWXGAMUTPANE_H

#include <wx/image.h>
#include <wx/window.h>

#include "ZtMath/ZtVector.h"

class ZtString;

// One closed gamut outline in the a*b* plane (-128 to 128 across the whole
// window) over a background picture.
class ZtwxGamutPane : public wxWindow {
 public:
  ZtwxGamutPane(wxWindow* parent, wxWindowID id);
  // A picture: the keyboard passes it by (Tab goes on to the next
  // control) and a click does not take the focus from a control.
  bool AcceptsFocus() const override { return false; }

  // "a1 b1 a2 b2 …", each clamped to -128..128; repaints at once.
  void SetGamutAB(const ZtString& text);
  // A file that cannot be read leaves no picture.
  void LoadBackgroundImage(const wxString& path);

  void OnPaint(wxPaintEvent& event);

  const ZtVector& Outline() const { return mOutline; }
  bool HasBackground() const { return mBackground.IsOk(); }

 private:
  ZtVector mOutline;
  wxImage mBackground;

  wxDECLARE_EVENT_TABLE();
};

#endif
