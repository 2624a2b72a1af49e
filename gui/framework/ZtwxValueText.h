#ifndef GUI_FRAMEWORK_ZTWXVALUETEXT_H
#define GUI_FRAMEWORK_ZTWXVALUETEXT_H

#include <wx/stattext.h>
#include <wx/string.h>

// A value a page shows beside its caption (a target in force) that a
// keyboard user reaches with Tab: a static text that takes the keyboard,
// which the toolkit then makes the caption before it the label of, so that
// a screen reader says the caption and the value as Tab reaches it.
class ZtwxValueText : public wxStaticText {
 public:
  ZtwxValueText(wxWindow* parent, wxWindowID id, const wxString& text);

  bool AcceptsFocus() const override { return true; }

 private:
#ifdef __WXGTK__
  // It is labelled by its caption and labels nothing itself.
  bool GTKWidgetNeedsMnemonic() const override {
    return false;
  }
#endif
};

#endif
