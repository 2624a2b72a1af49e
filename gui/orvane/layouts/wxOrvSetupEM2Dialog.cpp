/*
 * Builds the controls of a settings page that offers two ways to set targets, a preset or
 * individually picked values, each group below its own radio button. The entry function makes the
 * groups from top to bottom, adds the target list it shares with the Easy Mode page, then the mode
 * toggles, and hands the sizer to OrvFinishLayout with both flags. The group sizers are also kept
 * in variables declared outside this code, so a further call replaces the pointers of the one
 * before.
 */
#include "wxOrvSetupEM2Dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <initializer_list>
#include <string>

#include "OrvLayoutShared.h"
#include "ZtModels/ZtToneCurves.h"
#include "wxOrvSetupEMDialog.h"

namespace {

wxChoice* List(wxWindow* parent, int id, int width, std::initializer_list<const char*> items) {
  wxArrayString strings;
  for (const char* item : items) strings.Add(item);
  return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1), strings);
}

wxSizer* PresetGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Preset");
  orvSetupEM2PresetSizer = group;
  group->Add(new wxChoice(parent, 10214, wxDefaultPosition, wxSize(220, -1)), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
  group->Add(new wxButton(parent, 10215, "Delete"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return group;
}

wxSizer* CustomGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Individual Setup");
  orvSettingsEM2CustomSizer = group;
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  // The grid fills row by row, so the caption must be added before its list to land in the first
  // column.
  const auto row = [&](int captionId, const char* caption, wxChoice* list) {
    grid->Add(new wxStaticText(parent, captionId, caption), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(list, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  };
  row(10217, "White Point", List(parent, 10218, 100, {"5000", "5500", "5800", "6000", "6500"}));
  // Gamma 1.8 and 2.2, L* and sRGB, by the names every place gives them.
  const std::string gammas[] = {ZtToneCurves::SettingName(1800), ZtToneCurves::SettingName(2200),
                                ZtToneCurves::SettingName(-2), ZtToneCurves::SettingName(-4)};
  // The c_str pointers stay valid because gammas lives until the function returns; List copies the
  // texts into its own wxArrayString.
  row(10219, "Gamma",
      List(parent, 10220, 150, {gammas[0].c_str(), gammas[1].c_str(), gammas[2].c_str(), gammas[3].c_str()}));
  row(10221, "Luminance",
      List(parent, 10222, 150,
           {"80", "85", "90", "95", "100", "110", "120", "130", "140", "150", "Maximum"}));
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvSetupEM2Dialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxRadioButton(parent, 10213, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
           wxLEFT | wxRIGHT | wxTOP, 5);
  top->Add(PresetGroup(parent), 0, wxEXPAND | wxALL, 5);
  // Without wxRB_GROUP this button joins the group begun by 10213, so choosing one clears the
  // other. It needs no wxTOP, since the group above already leaves 5 pixels.
  top->Add(new wxRadioButton(parent, 10216, wxString()), 0, wxLEFT | wxRIGHT, 5);
  top->Add(CustomGroup(parent), 0, wxEXPAND | wxALL, 5);
  orvSetupEM2PreferenceSizer = OrvPreferencesGroup(parent, {10223, 10224, 10225, 10226});
  top->Add(orvSetupEM2PreferenceSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  orvSetupEM2NavigationSizer = OrvAddModeToggles(parent, top);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
