/*
 * Builds a settings page from a reference label with its Open button and four target rows whose
 * values start empty. The entry function places both groups between two stretching spacers, then
 * adds the mode toggles and finishes the sizer. The helpers keep their group sizers in shared
 * variables as well as returning them.
 */
#include "wxOrvSetupRMDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "OrvLayoutShared.h"

namespace {

constexpr int kBorder = 5;

wxSizer* ReferenceGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Reference Profile");
  orvRemoteReferenceSizer = group;
  // wxST_NO_AUTORESIZE stops the label from resizing itself to each new text; its width comes from
  // the sizer, which gives it the row's spare width.
  group->Add(
      new wxStaticText(parent, 10089, wxString(), wxDefaultPosition, wxSize(240, -1), wxST_NO_AUTORESIZE), 1,
      wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  group->Add(new wxButton(parent, 10090, "Open"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  return group;
}

wxSizer* PreferenceGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Preferences");
  orvSetupRMPreferenceSizer = group;
  auto* grid = new wxFlexGridSizer(2, 0, 2);
  grid->AddGrowableCol(1);
  const struct {
    int id;
    const char* caption;
  } rows[] = {
      {10091, "White Point Kelvin"}, {10093, "Gamma"}, {10095, "Luminance"}, {10097, "Black Luminance"}};
  for (const auto& row : rows) {
    grid->Add(new wxStaticText(parent, row.id, row.caption), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    // A value's id is its caption's plus one, 10091 giving 10092, so the caption ids must stay at
    // least two apart.
    grid->Add(new wxStaticText(parent, row.id + 1, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  }
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvSetupRMDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(20, 20, 1, wxEXPAND, 0);
  top->Add(ReferenceGroup(parent), 0, wxEXPAND | wxALL, kBorder);
  top->Add(PreferenceGroup(parent), 0, wxEXPAND | wxALL, kBorder);
  // Having the same proportion as the spacer above, it keeps the two groups centred between them.
  top->Add(20, 20, 1, wxEXPAND, 0);
  orvSetupRMNavigationSizer = OrvAddModeToggles(parent, top);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
