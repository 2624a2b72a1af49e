/*
 * Holds the two steps that several page layouts have in common: handing a finished sizer tree to
 * its window, and building the full-screen row of a floater.
 */
#include "wxOrvLayoutParts.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

// Without setSizer, callFit has no effect and the caller keeps ownership of top; with it, the
// parent owns top and deletes any sizer it had before.
wxSizer* wxOrvFinishLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer) {
  if (setSizer) {
    parent->SetSizer(top);
    if (callFit) top->SetSizeHints(parent);
  }
  return top;
}

wxSizer* wxOrvFullscreenRow(wxWindow* parent, int checkId, int whiteId, int grayId) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxCheckBox(parent, checkId, "Show fullscreen"), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // wxRB_GROUP starts a new group and the next radio button created joins it, so "gray" must be
  // created directly after "white".
  auto* white = new wxRadioButton(parent, whiteId, "white", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  white->SetValue(true);
  row->Add(white, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxRadioButton(parent, grayId, "gray"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return row;
}
