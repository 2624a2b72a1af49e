/*
 * Builds the brightness page and the contrast page through one function, so that they differ only
 * in group title, indicator id and the globals that receive their sizers. The pane, the button,
 * the line and the toggles have the same ids on both pages, so a search by id should start from
 * the page itself and not from a window that holds both. Each page has to create its pane before
 * the call.
 */
#include "wxOrvBrightnessDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/tglbtn.h>

#include "OrvLayoutShared.h"
#include "OrvMeasureLayout.h"

namespace {

constexpr int kBorder = 5;

// The twins' layout; the group and the toggle row go into the handles.
wxSizer* AdjustLayout(wxWindow* parent, const char* title, int indicatorId, wxSizer** groupHandle,
                      wxSizer** navigationHandle, bool callFit, bool setSizer) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
  *groupHandle = group;
  group->Add(OrvQualityRow(parent, indicatorId), 0, wxEXPAND | wxALL, kBorder);
  group->Add(new wxButton(parent, 10183, "Start"), 0, wxALIGN_RIGHT | wxALL, kBorder);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // With proportion 0 the group keeps its own height at the top of the column, while the pane
  // beside it grows.
  column->Add(group, 0, wxEXPAND | wxALL, kBorder);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(OrvPaneBeside(parent, 10181, column), 1, wxEXPAND, 0);
  top->Add(new wxStaticLine(parent, 10041, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
           wxEXPAND | wxALL, kBorder);
  auto* toggles = new wxFlexGridSizer(2, 0, 0);
  // Both columns grow equally, so each toggle is centred in its half: a row 300 wide gives two
  // columns of 150, with 25 free on either side of a toggle 100 wide.
  toggles->AddGrowableCol(0);
  toggles->AddGrowableCol(1);
  toggles->Add(new wxToggleButton(parent, 10184, "Brightness", wxDefaultPosition, wxSize(100, -1)), 0,
               wxALIGN_CENTER | wxALL, kBorder);
  toggles->Add(new wxToggleButton(parent, 10185, "Contrast", wxDefaultPosition, wxSize(100, -1)), 0,
               wxALIGN_CENTER | wxALL, kBorder);
  *navigationHandle = toggles;
  top->Add(toggles, 0, wxEXPAND | wxALL, kBorder);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

}  // namespace

wxSizer* wxOrvBrightnessDialog(wxWindow* parent, bool callFit, bool setSizer) {
  // The addresses of the globals are passed, so both are filled in even when setSizer is false.
  return AdjustLayout(parent, "Brightness", 10182, &orvBrightnessQualitySizer,
                      &orvBrightnessQualityNavigationSizer, callFit, setSizer);
}

wxSizer* wxOrvContrastDialog(wxWindow* parent, bool callFit, bool setSizer) {
  return AdjustLayout(parent, "Contrast", 10186, &orvContrastQualitySizer, &orvContrastQualityNavigationSizer,
                      callFit, setSizer);
}
