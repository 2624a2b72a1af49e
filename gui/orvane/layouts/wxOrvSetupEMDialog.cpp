/*
 * Builds a settings page of a preset chooser, a list of current targets and a check box, stacked
 * in one vertical sizer with the mode toggles. The target list comes from OrvPreferencesGroup,
 * which leaves storing the returned sizer to its caller, so another page can use it with value ids
 * of its own.
 */
#include "wxOrvSetupEMDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "OrvLayoutShared.h"
#include "framework/ZtwxValueText.h"

// Pairs valueIds with the captions by position: with {10059, 10061, 10063, 10065} the third id,
// 10063, stands beside "Luminance:". The caption ids are fixed, so pages built with this group
// share them and differ only in their value ids.
wxSizer* OrvPreferencesGroup(wxWindow* parent, const int (&valueIds)[4]) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Preferences");
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  const struct {
    int id;
    const char* text;
  } captions[] = {
      {10058, "Whitepoint Kelvin:"}, {10060, "Gamma:"}, {10062, "Luminance:"}, {10064, "Black Luminance:"}};
  for (int row = 0; row < 4; ++row) {
    grid->Add(new wxStaticText(parent, captions[row].id, captions[row].text), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The preference's value, reached with Tab and read with its caption.
    grid->Add(new ZtwxValueText(parent, valueIds[row], ".", "0.3127 0.3290 (D65)"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

wxSizer* wxOrvSetupEMDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* preset = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Preset");
  orvSetupEMPresetSizer = preset;
  preset->Add(new wxChoice(parent, 10056, wxDefaultPosition, wxSize(240, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  preset->Add(new wxButton(parent, 10057, "Delete"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(preset, 0, wxEXPAND | wxALL, 5);
  orvSetupPreferenceSizer = OrvPreferencesGroup(parent, {10059, 10061, 10063, 10065});
  // No wxTOP here: the preset group's border already gives 5 pixels, and a second one would make
  // the gap 10.
  top->Add(orvSetupPreferenceSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  auto* loader = new wxCheckBox(parent, 10299, "Load the calibration at every login");
  loader->SetValue(true);
  top->Add(loader, 0, wxALL, 5);
  orvSetupEMNavigationSizer = OrvAddModeToggles(parent, top);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
