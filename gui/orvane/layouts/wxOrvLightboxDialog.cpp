/*
 * Builds the light-box page and the small floater that repeats its level slider. The page stacks a
 * measurement group over a manual adjustment group, each made by a helper that returns its sizer
 * for the caller to add. LevelSlider serves both layouts, and wxOrvFinishLayout ends both. Nothing
 * here connects events or fills in readings; the controls are reached later through their IDs.
 */
#include "wxOrvLightboxDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "wxOrvLayoutParts.h"

namespace {

// Page and floater each get a slider of their own under the same ID 10271, so a lookup by ID must
// start from the right window. Moving one does not move the other by itself.
wxSlider* LevelSlider(wxWindow* parent) {
  return new wxSlider(parent, 10271, 0, 0, 100, wxDefaultPosition, wxSize(300, -1),
                      wxSL_HORIZONTAL | wxSL_AUTOTICKS | wxSL_LABELS);
}

void AddLabel(wxFlexGridSizer* grid, wxWindow* parent, int id, const char* text) {
  grid->Add(new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
            wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

wxSizer* MeasurementGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Last Measurement");
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  AddLabel(grid, parent, 10260, "XYZ:");
  auto* xyz = new wxBoxSizer(wxHORIZONTAL);
  // The text starts empty, so the width of 150 keeps room for the three values and holds Apply in
  // place beside it.
  xyz->Add(new wxStaticText(parent, 10261, wxString(), wxDefaultPosition, wxSize(150, -1)), 0,
           wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto* apply = new wxButton(parent, 10262, "Apply");
  // Apply starts disabled, as there is no measurement to apply yet; other code has to enable it.
  apply->Enable(false);
  xyz->Add(apply, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  grid->Add(xyz, 0, wxEXPAND, 0);
  AddLabel(grid, parent, 10263, "Illuminance:");
  grid->Add(new wxStaticText(parent, 10264, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  AddLabel(grid, parent, 10265, "Temperature:");
  grid->Add(new wxStaticText(parent, 10266, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  group->Add(grid, 0, wxEXPAND, 0);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // wxRB_GROUP opens the pair and "Ambient" joins it by being created next. A radio button created
  // between them would become part of the same group.
  auto* emission = new wxRadioButton(parent, 10267, "Emission", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  emission->SetValue(true);
  row->Add(emission, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxRadioButton(parent, 10268, "Ambient"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The spacer takes the row's spare width, which keeps the two radio buttons left and pushes
  // Measure to the right edge.
  row->AddStretchSpacer(1);
  row->Add(new wxButton(parent, 10269, "Measure"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  group->Add(row, 0, wxEXPAND, 0);
  return group;
}

wxSizer* AdjustmentGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Manual Adjustment");
  group->Add(new wxCheckBox(parent, 10270, "Show as floating window", wxDefaultPosition, wxSize(250, -1)), 0,
             wxALL, 5);
  group->Add(LevelSlider(parent), 0, wxEXPAND | wxALL, 5);
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->Add(new wxButton(parent, 10272, "Save to Profile"), 0, wxALL, 5);
  grid->Add(new wxButton(parent, 10273, "Restore from Profile"), 0, wxALL, 5);
  group->Add(grid, 0, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvLightboxDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // No item in this column has a proportion, so on a taller page the contents keep their heights
  // and the spare space stays at the bottom.
  top->Add(new wxStaticText(parent, 10259, "Lightbox Luminance and Whitepoint", wxDefaultPosition,
                            wxDefaultSize, wxALIGN_CENTRE),
           0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  top->Add(20, 20, 0, 0, 0);
  top->Add(MeasurementGroup(parent), 0, wxEXPAND | wxALL, 5);
  top->Add(new wxStaticLine(parent, 10041, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
           wxEXPAND | wxALL, 5);
  top->Add(AdjustmentGroup(parent), 0, wxEXPAND | wxALL, 5);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvLightboxFloatingDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(LevelSlider(parent), 0, wxEXPAND | wxALL, 5);
  // The row's IDs are given by the caller, so that the shared helper can serve other floaters with
  // different numbers.
  top->Add(wxOrvFullscreenRow(parent, 10274, 10275, 10276), 0, wxEXPAND, 0);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}
