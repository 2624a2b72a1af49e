#ifndef GUI_FRAMEWORK_ZTWXVALUETEXT_H
#define GUI_FRAMEWORK_ZTWXVALUETEXT_H

#include <wx/string.h>
#include <wx/textctrl.h>

// A value a page shows beside its caption (a target in force) that a
// keyboard user reaches with Tab: a read-only field without a frame, which
// the toolkit makes the caption before it the label of, so that a screen
// reader says the caption, then the value, as Tab reaches it. Its label is
// its text, as a static text's, and a text set into it is no user input:
// it sends no text event to the page.
class ZtwxValueText : public wxTextCtrl {
 public:
  // Wide enough for widest without growing the page for a shorter value.
  ZtwxValueText(wxWindow* parent, wxWindowID id, const wxString& text, const wxString& widest);

  void SetLabel(const wxString& label) override { ChangeValue(label); }
  wxString GetLabel() const override { return GetValue(); }
};

#endif
