/*
 * Builds the gamma page from nested sizers: a group of readings in a column beside the measurement
 * pane, over a foot row with the start button. The group's sizer is also stored in
 * orvGammaQualitySizer, so each call replaces the one stored before. The finished tree goes to
 * OrvFinishLayout with the caller's two flags.
 */
#include "wxOrvGammaDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "OrvLayoutShared.h"
#include "OrvMeasureLayout.h"

namespace {

constexpr int kBorder = 5;

wxSizer* GammaGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Gamma");
  orvGammaQualitySizer = group;
  group->Add(OrvQualityRow(parent, 10006), 0, wxEXPAND | wxALL, kBorder);
  auto* values = new wxFlexGridSizer(2, 0, 0);
  values->AddGrowableCol(1);
  const struct {
    int id;
    const char* caption;
    const char* value;
  } rows[] = {{10009, "actual value", "-.-"}, {10011, "target value", " ."}};
  // A value takes the ID after its caption's, so 10009 pairs with 10010 and 10011 with 10012; a
  // new row needs both numbers free.
  for (const auto& row : rows) {
    values->Add(
        new wxStaticText(parent, row.id, row.caption, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
        wxEXPAND | wxALL, 10);
    values->Add(new wxStaticText(parent, row.id + 1, row.value), 0, wxEXPAND | wxALL, 10);
  }
  group->Add(values, 0, wxEXPAND | wxALL, kBorder);
  return group;
}

}  // namespace

wxSizer* wxOrvGammaDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The equal spacers share the spare height, which centres the group, and their 250 sets the
  // column's least width.
  column->Add(250, 20, 1, wxEXPAND, 0);
  column->Add(GammaGroup(parent), 0, wxEXPAND | wxALL, kBorder);
  column->Add(250, 20, 1, wxEXPAND, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(OrvPaneBeside(parent, 10008, column), 1, wxEXPAND, 0);
  auto* foot = new wxFlexGridSizer(2, 0, 0);
  foot->AddGrowableCol(0);
  foot->Add(20, 20, 1, wxEXPAND, 0);
  foot->Add(new wxButton(parent, 2, "Start"), 0, wxALIGN_RIGHT | wxALL, kBorder);
  top->Add(foot, 0, wxEXPAND | wxALL, kBorder);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
