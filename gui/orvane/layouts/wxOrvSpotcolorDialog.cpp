#include "wxOrvSpotcolorDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "wxOrvLayoutParts.h"

namespace {

void Place(wxSizer* sizer, wxWindow* parent, int id, int proportion, int flags) {
  if (wxWindow* window = parent->FindWindow(id)) sizer->Add(window, proportion, flags, 5);
}

wxSizer* DisplayColorGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Display Color");
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  const struct {
    int label;
    int slider;
    const char* text;
  } rows[] = {{10233, 10234, "R"}, {10235, 10236, "G"}, {10237, 10238, "B"}};
  for (const auto& row : rows) {
    grid->Add(new wxStaticText(parent, row.label, row.text, wxDefaultPosition, wxSize(25, -1), wxALIGN_RIGHT),
              0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxSlider(parent, row.slider, 255, 0, 255, wxDefaultPosition, wxSize(100, -1),
                           wxSL_HORIZONTAL | wxSL_AUTOTICKS),
              0, wxEXPAND | wxALL, 5);
  }
  grid->Add(new wxStaticText(parent, 10239, "RGB"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  grid->Add(new wxTextCtrl(parent, 10240, "255 255 255", wxDefaultPosition, wxSize(80, -1)), 0,
            wxEXPAND | wxALL, 5);
  grid->Add(new wxStaticText(parent, 10241, "Lab"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  grid->Add(new wxTextCtrl(parent, 10242, "100.0 0.0 0.0", wxDefaultPosition, wxSize(80, -1)), 0,
            wxEXPAND | wxALL, 5);
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

wxSizer* WhiteGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "White XYZ");
  auto* white = new wxTextCtrl(parent, 10243, wxString(), wxDefaultPosition, wxSize(80, -1), wxTE_READONLY);
  // Wide enough for a measured white of three figures each, as the library
  // writes it ("%.1f"): a narrower field cut its blue.
  white->SetMinSize(
      wxSize(std::max(80, white->GetSizeFromTextSize(white->GetTextExtent("000.0 000.0 000.0")).x), -1));
  group->Add(white, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  group->Add(new wxButton(parent, 10244, "Measure"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return group;
}

wxSizer* ValuesGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Color Values");
  auto* grid = new wxFlexGridSizer(3, 0, 0);
  for (int column = 0; column < 3; ++column) grid->AddGrowableCol(column);
  const auto text = [&](int id, const char* label) {
    grid->Add(new wxStaticText(parent, id, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  };
  grid->Add(5, 5, 0, 0, 0);
  text(10245, "Reference");
  text(10246, "Sample");
  text(10247, "XYZ");
  text(10248, "0.0 100.0 0.0");
  text(10249, "0.0 100.0 0.0");
  text(10250, "Lab");
  text(10251, "100.0 0.0 0.0");
  text(10252, "100.0 0.0 0.0");
  grid->Add(20, 20, 0, 0, 0);
  grid->Add(new wxButton(parent, 10253, "Measure"), 0, wxALL, 5);
  grid->Add(new wxButton(parent, 10254, "Measure"), 0, wxALL, 5);
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

wxSizer* DifferenceGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Color Difference");
  auto* grid = new wxFlexGridSizer(2, 0, 10);
  grid->AddGrowableCol(0);
  grid->AddGrowableCol(1);
  const struct {
    int id;
    const char* text;
  } cells[] = {
      {10255, "0.0 dE (76)"}, {10256, "0.0 dE (2000)"}, {10257, "0.0 dE (94)"}, {10258, "0.0 dE (Raw)"}};
  for (const auto& cell : cells) grid->Add(new wxStaticText(parent, cell.id, cell.text), 0, wxALL, 5);
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvSpotcolorDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  Place(left, parent, 10230, 2, wxEXPAND | wxALL);
  auto* panes = new wxFlexGridSizer(2, 0, 0);
  panes->AddGrowableCol(0);
  panes->AddGrowableCol(1);
  Place(panes, parent, 10231, 0, wxEXPAND | wxALL);
  Place(panes, parent, 10232, 0, wxEXPAND | wxALL);
  left->Add(panes, 0, wxEXPAND, 0);
  top->Add(left, 1, wxEXPAND, 0);
  // The four groups in two columns, the display colour and the white beside
  // the measured values and their difference: in one column they made the
  // page taller than a laptop's screen leaves the guide window's book.
  auto* right = new wxFlexGridSizer(2, 0, 0);
  right->Add(DisplayColorGroup(parent), 0, wxEXPAND | wxALL, 5);
  right->Add(ValuesGroup(parent), 0, wxEXPAND | wxALL, 5);
  right->Add(WhiteGroup(parent), 0, wxEXPAND | wxALL, 5);
  right->Add(DifferenceGroup(parent), 0, wxEXPAND | wxALL, 5);
  right->Add(250, 1, 0, 0, 0);
  top->Add(right, 0, wxEXPAND, 0);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}
