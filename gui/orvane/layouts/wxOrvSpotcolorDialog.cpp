#include "wxOrvSpotcolorDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

#include "OrvLayoutShared.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxReading.h"
#include "wxOrvLayoutParts.h"

namespace {

// The widest values the fields show, as the library and the page write
// them: a 0 stands for any figure (or a minus sign), every other character
// for itself. Measured values are three numbers of up to four figures
// with one decimal, each followed by a blank; RGB three whole numbers; a
// difference ("%5.2fdE (76)") up to three figures with two decimals.
constexpr const char* kWidestMeasured = "0000.0 0000.0 0000.0 ";
constexpr const char* kWidestRGB = "000 000 000 ";

// The pattern in the window's own font with each 0 as wide as its widest
// figure or sign, so that any value of the pattern's form fits whatever
// the font.
wxSize WidestExtent(wxWindow* window, const wxString& pattern) {
  wxString widest = "0";
  for (const char* figure = "0123456789-"; *figure; ++figure) {
    if (window->GetTextExtent(wxString(*figure)).x > window->GetTextExtent(widest).x)
      widest = wxString(*figure);
  }
  wxString text = pattern;
  text.Replace("0", widest);
  return window->GetTextExtent(text);
}

// A text field as wide as its widest value: a longer value would run past
// its end. The field's frame is known only once its window exists on the
// screen: then it takes its width again.
void KeepRoomFor(wxTextCtrl* field, const wxString& pattern) {
  field->SetMinSize(wxSize(field->GetSizeFromTextSize(WidestExtent(field, pattern)).x, -1));
  field->Bind(wxEVT_CREATE, [field, pattern](wxWindowCreateEvent& event) {
    event.Skip();
    if (event.GetWindow() != field) return;
    field->SetMinSize(wxSize(field->GetSizeFromTextSize(WidestExtent(field, pattern)).x, -1));
    field->GetParent()->Layout();
  });
}

// A grid's columns of labels as wide as their widest values (a row of
// spacers, in the labels' font; an empty pattern reserves nothing): a value
// the library writes in later would otherwise run past the group and lose
// its last figures. The labels keep their own size, so a longer text still
// asks for more.
void KeepRoomFor(wxFlexGridSizer* grid, wxWindow* label, std::initializer_list<const char*> widest) {
  for (const char* pattern : widest)
    grid->Add(*pattern ? WidestExtent(label, pattern).x + 10 : 0, 0, 0, 0, 0);
}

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
  auto* rgb = new wxTextCtrl(parent, 10240, "255 255 255", wxDefaultPosition, wxSize(80, -1));
  KeepRoomFor(rgb, kWidestRGB);
  grid->Add(rgb, 0, wxEXPAND | wxALL, 5);
  grid->Add(new wxStaticText(parent, 10241, "Lab"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto* lab = new wxTextCtrl(parent, 10242, "100.0 0.0 0.0", wxDefaultPosition, wxSize(80, -1));
  KeepRoomFor(lab, kWidestMeasured);
  grid->Add(lab, 0, wxEXPAND | wxALL, 5);
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

wxSizer* WhiteGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "White XYZ");
  auto* white = new wxTextCtrl(parent, 10243, wxString(), wxDefaultPosition, wxSize(80, -1), wxTE_READONLY);
  KeepRoomFor(white, kWidestMeasured);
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
  // A value fills its column, which keeps room for the widest; the
  // keyboard reaches it, read with its column's and its row's captions.
  const auto value = [&](int id, const char* label, const char* caption) {
    auto* reading = new ZtwxReading(parent, id, label);
    reading->SetCaption(caption);
    grid->Add(reading, 0, wxEXPAND | wxALL, 5);
  };
  grid->Add(5, 5, 0, 0, 0);
  text(10245, "Reference");
  text(10246, "Sample");
  text(10247, "XYZ");
  // Before a measurement both slots hold white, Lab 100 0 0 below: its XYZ
  // is that of D50, the white Lab values are relative to until one is
  // measured, as the library writes it.
  value(10248, "96.4 100.0 82.5 ", "Reference XYZ");
  value(10249, "96.4 100.0 82.5 ", "Sample XYZ");
  text(10250, "Lab");
  value(10251, "100.0 0.0 0.0", "Reference Lab");
  value(10252, "100.0 0.0 0.0", "Sample Lab");
  grid->Add(20, 20, 0, 0, 0);
  grid->Add(new wxButton(parent, 10253, "Measure"), 0, wxALL, 5);
  grid->Add(new wxButton(parent, 10254, "Measure"), 0, wxALL, 5);
  KeepRoomFor(grid, parent->FindWindow(10248), {"", kWidestMeasured, kWidestMeasured});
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
  // Each difference says its formula itself; the keyboard reaches it.
  for (const auto& cell : cells)
    grid->Add(new ZtwxReading(parent, cell.id, cell.text), 0, wxEXPAND | wxALL, 5);
  // The library writes "%5.2fdE (76)"; the widest formula of each column.
  KeepRoomFor(grid, parent->FindWindow(10255), {"000.00dE (94)", "000.00dE (2000)"});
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
  // The book shows its page kPageTop pixels below its client area's top,
  // so the page's lowest kPageTop pixels lie beyond what it shows: the
  // patches keep clear of them, their frames whole.
  top->Add(left, 1, wxEXPAND | wxBOTTOM, ZtwxBook::kPageTop);
  // The display colour beside the white and the difference, the measured
  // values across below them, made in that reading order: with the values
  // as wide as their widest figures, the groups in two columns left the
  // patches no room on a laptop's screen.
  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  // The named groups' sizers, by which their titles are translated and the
  // controls inside named.
  orvSpotcolorCustomColorSizer = DisplayColorGroup(parent);
  OrvWhiteXYZSizer = WhiteGroup(parent);
  orvSpotcolorColorDeltaSizer = DifferenceGroup(parent);
  orvSpotcolorColorValuesSizer = ValuesGroup(parent);
  upper->Add(orvSpotcolorCustomColorSizer, 0, wxEXPAND | wxALL, 5);
  auto* beside = new wxBoxSizer(wxVERTICAL);
  beside->Add(OrvWhiteXYZSizer, 0, wxEXPAND | wxALL, 5);
  beside->Add(orvSpotcolorColorDeltaSizer, 0, wxEXPAND | wxALL, 5);
  upper->Add(beside, 1, wxEXPAND, 0);
  right->Add(upper, 0, wxEXPAND, 0);
  right->Add(orvSpotcolorColorValuesSizer, 0, wxEXPAND | wxALL, 5);
  right->Add(250, 1, 0, 0, 0);
  top->Add(right, 0, wxEXPAND, 0);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}
