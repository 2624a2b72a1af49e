/*
 * Builds the calibration page from the measurement pane and a column beside it. InformationGroup
 * creates the captions and target values and stores its sizer in the shared global;
 * wxOrvCalibrationDialog puts that group above the gauge and the button, then hands the column to
 * OrvPaneBeside, which finds the pane only if the page has made it already.
 */
#include "wxOrvCalibrationDialog.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "OrvLayoutShared.h"
#include "OrvMeasureLayout.h"
#include "framework/ZtwxValueText.h"

namespace {

constexpr int kBorder = 5;

wxSizer* InformationGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Information");
  orvCalibrationInfoSizer = group;
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  const struct {
    int id;
    const char* caption;
  } rows[] = {{10025, "Gamma"}, {10027, "Whitepoint"}, {10029, "Luminance"}, {10031, "Blackpoint"}};
  // Each value takes its caption's id plus one, 10025 giving 10026 and 10031 giving 10032, so the
  // captions have to stay two apart.
  for (const auto& row : rows) {
    grid->Add(new wxStaticText(parent, row.id, row.caption, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
              0, wxEXPAND | wxALL, kBorder);
    // The target's value, reached with Tab and read with its caption.
    grid->Add(new ZtwxValueText(parent, row.id + 1, "text", "0.3127 0.3290 (D65)"), 0, wxEXPAND | wxALL, kBorder);
  }
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvCalibrationDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The group takes the spare height, which keeps the gauge and the button at the bottom.
  column->Add(InformationGroup(parent), 1, wxEXPAND | wxALL, kBorder);
  auto* run = new wxBoxSizer(wxHORIZONTAL);
  // With a range of 1000, a value of 250 fills a quarter of the gauge.
  run->Add(new wxGauge(parent, 10033, 1000, wxDefaultPosition, wxSize(200, -1)), 1,
           wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  auto* start = new wxButton(parent, 10034, "Start");
  start->SetDefault();
  run->Add(start, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  column->Add(run, 0, wxEXPAND | wxALL, kBorder);
  return OrvFinishLayout(parent, OrvPaneBeside(parent, 10024, column), callFit, setSizer);
}
