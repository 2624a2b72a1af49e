#include "framework/ZtwxValueText.h"

#include <wx/event.h>

ZtwxValueText::ZtwxValueText(wxWindow* parent, wxWindowID id, const wxString& text, const wxString& widest)
    : wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE) {
  SetBackgroundColour(parent->GetBackgroundColour());
  SetInitialSize(GetSizeFromTextSize(GetTextExtent(widest)));
  // What the program writes into it stops here: the page's text handler
  // takes text events for the user's input.
  Bind(wxEVT_TEXT, [](wxCommandEvent&) {});
}
