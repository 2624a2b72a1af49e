#include "framework/ZtwxValueText.h"

#include "framework/ZtwxToolkit.h"

ZtwxValueText::ZtwxValueText(wxWindow* parent, wxWindowID id, const wxString& text)
    : wxStaticText(parent, id, text) {
  ZtwxToolkit::MakeTextReachable(this);
}
