/*
 * Builds the controls of the two gamut pages and arranges them in nested sizers. The view page
 * places a graph pane that its caller has already created, while the projection page creates its
 * own pane. Both hand the finished tree to wxOrvFinishLayout, which decides from the caller's
 * flags whether the parent takes it over. The control IDs are fixed, so a page finds its controls
 * again by number.
 */
#include "wxOrvGamutPanels.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/tglbtn.h>

#include "OrvPictures.h"
#include "framework/ZtwxGamutPane.h"
#include "wxOrvLayoutParts.h"

namespace {

wxSizer* SlotGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, wxString());
  auto* grid = new wxFlexGridSizer(4, 5, 0);
  grid->AddGrowableCol(2);
  // The order matches the ICC rendering intent numbers, 0 for perceptual to 3 for absolute, so a
  // selection index is also the intent's number. The count 4 passed to the wxChoice must follow
  // this array.
  const wxString intents[] = {"Perceptual", "Relative Colorimetric", "Saturation", "Absolute Colorimetric"};
  for (int slot = 0; slot < 3; ++slot) {
    // Four consecutive IDs serve one slot: slot 2 starts at 10288, so its check box, colour
    // button, profile and intent are 10288 to 10291.
    const int first = 10280 + 4 * slot;
    grid->Add(new wxCheckBox(parent, first, wxString()), 0, wxALIGN_CENTER, 0);
    grid->Add(new wxBitmapButton(parent, first + 1, Orv3IconBitmaps(20), wxDefaultPosition, wxDefaultSize,
                                 wxBU_AUTODRAW | wxBU_EXACTFIT),
              0, wxALIGN_CENTER | wxLEFT, 5);
    auto* profiles = new wxChoice(parent, first + 2, wxDefaultPosition, wxSize(150, -1));
    profiles->Append("ChoiceItem");
    grid->Add(profiles, 0, wxEXPAND | wxALL, 5);
    grid->Add(new wxChoice(parent, first + 3, wxDefaultPosition, wxDefaultSize, 4, intents), 0,
              wxEXPAND | wxALL, 5);
  }
  group->Add(grid, 0, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvGamutViewDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // Alignments a sizer ignores in its own direction, or that expanding
  // overrides, are left out: the toolkit rejects them.
  top->Add(column, 1, wxEXPAND, 5);

  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  column->Add(upper, 1, wxEXPAND | wxALL, 5);
  column->Add(SlotGroup(parent), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

  // The pane must be a child of parent before this call; if it is not found, the row holds just
  // the side column. wxSHAPED keeps the pane's proportions as it grows.
  if (wxWindow* pane = parent->FindWindow(10277)) upper->Add(pane, 1, wxSHAPED | wxALIGN_CENTER, 5);
  auto* side = new wxBoxSizer(wxVERTICAL);
  upper->Add(side, 0, wxEXPAND, 5);
  // The spacers and the slider column share the height 1 : 5 : 1, so the slider gets about five
  // sevenths and stays centred.
  side->Add(5, 5, 1, wxALIGN_CENTER | wxALL, 5);
  auto* sliderColumn = new wxBoxSizer(wxVERTICAL);
  side->Add(sliderColumn, 5, wxALIGN_CENTER_HORIZONTAL, 5);
  side->Add(5, 5, 1, wxALIGN_CENTER | wxALL, 5);
  sliderColumn->Add(new wxSlider(parent, 10278, 0, 0, 100, wxDefaultPosition, wxSize(-1, 150),
                                 wxSL_VERTICAL | wxSL_AUTOTICKS | wxSL_LABELS),
                    1, wxEXPAND | wxALL, 5);
  sliderColumn->Add(new wxCheckBox(parent, 10279, "Projection"), 0, wxALIGN_CENTER | wxALL, 5);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvGamutProjectionDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 1, wxEXPAND, 0);
  row->Add(20, 20, 0, 0, 0);
  row->Add(new ZtwxGamutPane(parent, 10135), 5, wxSHAPED | wxALIGN_CENTER | wxALL, 5);
  row->Add(20, 20, 0, 0, 0);
  auto* buttons = new wxFlexGridSizer(2, 0, 0);
  buttons->Add(new wxToggleButton(parent, 10136, "View", wxDefaultPosition, wxSize(80, -1)), 0, wxALL, 5);
  buttons->Add(new wxToggleButton(parent, 10137, "Projection", wxDefaultPosition, wxSize(80, -1)), 0, wxALL,
               5);
  top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}
