#include "wxOrvFinetuningDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include <algorithm>

#include "OrvLayoutShared.h"
#include "framework/ZtwxCurvesPane.h"

namespace {

constexpr int kBorder = 5;
// Around the ladder and the diagram.
constexpr int kDiagramBorder = 10;

// What each point shifts: the input level it stands at along the tone axis
// (the curves' five points lie at 20, 40, 60, 80 and 100 per cent; black
// itself stays where the calibration put it).
const char* const kPointLabels[] = {"Shadows\n(20 %)", "Dark tones\n(40 %)", "Light tones\n(60 %)",
                                    "Highlights\n(80 %)", "White\n(100 %)"};

// The five spin controls, each under its label, spread evenly so that they
// stand under the five points of the diagram where the page is wide enough
// for one row; on a narrower page (a screen of 1024 pixels) the row wraps,
// so that the page needs no more width than two or three of them.
wxSizer* PointRow(wxWindow* parent) {
  auto* row = new wxWrapSizer(wxHORIZONTAL);
  for (int point = 0; point < 5; ++point) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, 10310 + point, kPointLabels[point], wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL),
                0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, kBorder);
    auto* spin = new wxSpinCtrl(parent, 10015 + point, "0", wxDefaultPosition, wxSize(50, -1),
                                wxSP_ARROW_KEYS, -100, 100, 0);
    // 50 pixels leave the toolkit's spin buttons no room for the value and
    // both arrows: the control is as wide as its widest value needs.
    spin->SetMinSize(wxSize(std::max(50, spin->GetSizeFromTextSize(spin->GetTextExtent("-100")).x), -1));
    column->Add(spin, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    // The columns share the line's width: one row spreads them evenly.
    row->Add(column, 1, wxEXPAND, 0);
  }
  return row;
}

// A point's column: its label over its spin control, with their borders.
int PointColumnWidth(wxWindow* page, int point) {
  wxWindow* label = page->FindWindow(10310 + point);
  wxWindow* spin = page->FindWindow(10015 + point);
  if (!label || !spin) return 0;
  return std::max(label->GetEffectiveMinSize().x, spin->GetEffectiveMinSize().x) + 2 * kBorder;
}

wxSizer* ChannelRow(wxWindow* parent) {
  auto* row = new wxFlexGridSizer(5, 0, 10);
  row->Add(20, 20, 0, 0, 0);
  const struct {
    int id;
    const char* text;
  } channels[] = {{10020, "Red"}, {10021, "Green"}, {10022, "Blue"}};
  for (const auto& channel : channels) {
    auto* box = new wxCheckBox(parent, channel.id, channel.text);
    box->SetValue(true);
    row->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  }
  auto* reset = new wxButton(parent, 10023, "Reset");
  reset->SetDefault();
  row->Add(reset, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  return row;
}

}  // namespace

int wxOrvFinetuningOneRowWidth(wxWindow* page) {
  wxWindow* ladder = page ? page->FindWindow(10013) : nullptr;
  if (!ladder || !page->GetSizer()) return 0;
  // The grid's first column (the ladder with its borders), the row of all
  // five columns beside it, and the page's border around the grid.
  int row = 0;
  for (int point = 0; point < 5; ++point) {
    const int width = PointColumnWidth(page, point);
    if (width == 0) return 0;
    row += width;
  }
  const int grid = ladder->GetEffectiveMinSize().x + 2 * kDiagramBorder + row + 2 * kBorder;
  return std::max(grid, page->GetSizer()->CalcMin().x);
}

wxSizer* wxOrvFinetuningDialog(wxWindow* parent, bool callFit, bool setSizer) {
  const wxColour grey(128, 128, 128);
  const wxColour white(255, 255, 255);
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableRow(0);
  // The diagram takes the room the page gives.
  grid->AddGrowableCol(1);
  grid->Add(new ZtwxGradientPane(parent, 10013, wxSize(25, 200), grey, 5, white), 0, wxEXPAND | wxALL,
            kDiagramBorder);
  grid->Add(new ZtwxFinetuneCurvesPane(parent, 10014, wxSize(200, 200), grey, 1, white), 1, wxEXPAND | wxALL,
            kDiagramBorder);
  grid->Add(10, 10, 0, 0, 0);
  grid->Add(PointRow(parent), 0, wxEXPAND, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, kBorder);
  top->Add(ChannelRow(parent), 0, wxALL, kBorder);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
