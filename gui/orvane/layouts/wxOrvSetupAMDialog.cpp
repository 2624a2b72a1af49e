#include "wxOrvSetupAMDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include "OrvLayoutShared.h"
#include "ZtModels/ZtToneCurves.h"
#include "framework/ZtwxToolkit.h"

namespace {

constexpr int kBorder = 5;

wxChoice* List(wxWindow* parent, int id, int width, const char* const* items, int count) {
  wxArrayString strings;
  for (int i = 0; i < count; ++i) strings.Add(items[i]);
  return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1), strings);
}

wxTextCtrl* Field(wxWindow* parent, int id, const char* text, int width) {
  return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxSize(width, -1));
}

wxRadioButton* Radio(wxWindow* parent, int id, const char* text, bool first = false) {
  return new wxRadioButton(parent, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
}

wxSizer* WhitePointGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "White Point");
  orvSettingsAMWPSizer = group;
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  static const char* const kKelvin[] = {"5000", "5500", "5800", "6000", "6500", "7000",
                                        "7500", "8000", "8500", "9000", "9500"};
  // The chromaticity, XYZ and Lab fields take the width of their column:
  // at their own width of 100 pixels three values did not fit.
  const auto row = [&](wxRadioButton* radio, wxWindow* value, bool stretch) {
    grid->Add(radio, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    grid->Add(value, 0,
              (stretch ? static_cast<int>(wxEXPAND) : static_cast<int>(wxALIGN_CENTER_VERTICAL)) | wxALL,
              kBorder);
  };
  // Each radio button is made before its value (as two arguments of one
  // call their order is free): the order made is the order Tab takes.
  wxRadioButton* radio = Radio(parent, 10070, "Predefined (K)", true);
  row(radio, List(parent, 10071, 100, kKelvin, 11), false);
  radio = Radio(parent, 10072, "Custom (K)");
  row(radio, Field(parent, 10073, "5000", 100), false);
  radio = Radio(parent, 10074, "XY");
  row(radio, Field(parent, 10075, "0.3457 0.3585", 100), true);
  radio = Radio(parent, 10076, "XYZ");
  row(radio, Field(parent, 10077, "96.42 100.00 82.49", 100), true);
  // Every value field starts with D50; the L*a*b* are relative to the D50
  // white, as the library reads them.
  radio = Radio(parent, 10078, "Lab (D50)");
  row(radio, Field(parent, 10079, "100.00 0.00 0.00", 100), true);
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

// A group of a first radio button above a row of a second one (selected)
// and its field.
wxSizer* TwoChoiceGroup(wxWindow* parent, const char* title, int firstId, const char* first, int secondId,
                        const char* second, int fieldId) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
  group->Add(Radio(parent, firstId, first, true), 0, wxALL, kBorder);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  wxRadioButton* selected = Radio(parent, secondId, second);
  selected->SetValue(true);
  row->Add(selected, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  row->Add(Field(parent, fieldId, "", 60), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  group->Add(row, 0, 0, 0);
  return group;
}

wxSizer* GammaGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Gamma");
  orvSettingsAMGammaSizer = group;
  // The gammas the page offers, then the curves it offers, each by the name
  // every place gives it.
  wxArrayString names;
  for (long gamma = ZtToneCurves::kLowestOfferedGamma; gamma <= ZtToneCurves::kHighestOfferedGamma;
       gamma += ZtToneCurves::kOfferedGammaStep)
    names.Add(ZtToneCurves::SettingName(gamma));
  for (const ZtToneCurves::Curve& curve : ZtToneCurves::All())
    if (curve.word) names.Add(curve.name);
  auto* curves = new wxChoice(parent, 10086, wxDefaultPosition, wxSize(80, -1), names);
  // Three to a row, the 21 entries open in seven rows: one to a row they
  // opened taller than a screen of 768 pixels.
  ZtwxToolkit::SetListColumns(curves, 3);
  group->Add(curves, 0, wxALL, kBorder);
  return group;
}

wxSizer* SavePresetGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Save Preset");
  orvSettingsAMSavePresetSizer = group;
  group->Add(Field(parent, 10087, "", 80), 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  group->Add(new wxButton(parent, 10088, "Save"), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  return group;
}

}  // namespace

wxSizer* wxOrvSetupAMDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(WhitePointGroup(parent), 0, wxEXPAND | wxALL, kBorder);
  // Luminance, black and gamma side by side: with gamma on a row of its own
  // the page was taller than a laptop's screen leaves the guide's book.
  auto* grid = new wxFlexGridSizer(3, 0, 0);
  grid->AddGrowableCol(0);
  grid->AddGrowableCol(1);
  grid->AddGrowableCol(2);
  orvSettingsAMLuminanceSizer =
      TwoChoiceGroup(parent, "Luminance", 10080, "Maximum", 10081, "Absolute (cd/m2)", 10082);
  orvSettingsAMBLSizer =
      TwoChoiceGroup(parent, "Black-Luminance", 10083, "Lowest Black", 10084, "Most neutral", 10085);
  grid->Add(orvSettingsAMLuminanceSizer, 0, wxEXPAND | wxALL, kBorder);
  grid->Add(orvSettingsAMBLSizer, 0, wxEXPAND | wxALL, kBorder);
  grid->Add(GammaGroup(parent), 0, wxEXPAND | wxALL, kBorder);
  top->Add(grid, 0, wxEXPAND, 0);
  top->Add(new wxStaticLine(parent, 10041, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
           wxEXPAND | wxALL, kBorder);
  top->Add(SavePresetGroup(parent), 0, wxEXPAND | wxALL, kBorder);
  orvSetupAMNavigationSizer = OrvAddModeToggles(parent, top);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
