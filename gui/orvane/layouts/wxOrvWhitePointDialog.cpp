/*
 * Arranges the white point page: the measurement pane beside a column of quality groups and the
 * last result, with Start beneath both. The sizers of the three groups are also stored in shared
 * orvWP pointers, which after a call refer to the groups just built.
 */
#include "wxOrvWhitePointDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <initializer_list>

#include "OrvLayoutShared.h"
#include "OrvMeasureLayout.h"
#include "framework/ZtwxToolkit.h"

namespace {

constexpr int kBorder = 5;

wxSizer* QualityGroup(wxWindow* parent, const char* title, std::initializer_list<int> indicators) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
  for (int id : indicators) group->Add(OrvQualityRow(parent, id), 0, wxEXPAND | wxBOTTOM, kBorder);
  return group;
}

wxSizer* LastResultGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Last result");
  // Stored here because this helper builds one group; QualityGroup serves two, so its caller
  // stores the results.
  orvWPLastResultSizer = group;
  auto* result =
      new wxTextCtrl(parent, 10007, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
  // Read whole, every line, as the keyboard comes to it.
  ZtwxToolkit::ReadWholeWhenReached(result);
  group->Add(result, 1, wxEXPAND | wxALL, kBorder);
  return group;
}

}  // namespace

wxSizer* wxOrvWhitePointDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  // An empty item 250 wide sets the least width of the column.
  column->Add(250, 5, 0, 0, 0);
  orvWPRGBQualitySizer = QualityGroup(parent, "RGB-Quality", {10003, 10004, 10005});
  column->Add(orvWPRGBQualitySizer, 0, wxEXPAND | wxALL, kBorder);
  orvWPLuminanceQualitySizer = QualityGroup(parent, "Luminance-Quality", {10006});
  column->Add(orvWPLuminanceQualitySizer, 0, wxEXPAND | wxALL, kBorder);
  // The proportion of 1 gives this group the column's spare height.
  column->Add(LastResultGroup(parent), 1, wxEXPAND | wxALL, kBorder);
  column->Add(250, 10, 0, 0, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(OrvPaneBeside(parent, 10001, column), 1, wxEXPAND, 0);
  top->Add(new wxButton(parent, 2, "Start"), 0, wxALIGN_RIGHT | wxALL, kBorder);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
