#include "wxOrvMainGuide.h"

#include <wx/bmpbuttn.h>
#include <wx/font.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "OrvLayoutShared.h"
#include "OrvPictures.h"
#include "framework/ZtwxBook.h"

namespace {

struct Entry {
  int button;
  int label;
  const char* text;
  unsigned long icon;
};

// The "Profiling" column: button, then text.
const Entry kProfiling[] = {
    {10140, 10141, "Start", 0},
    {10142, 10143, "Setup", 1},
    {10144, 10145, "Brightness / \nContrast", 3},
    {10146, 10147, "Gamma", 2},
    {10148, 10149, "Whitepoint", 4},
    {10150, 10151, "Calibration", 5},
    {10152, 10153, "Finetuning", 6},
    {10154, 10155, "Save Profile", 7},
};

// The "Tools" column: text, then button.
const Entry kTools[] = {
    {10158, 10157, "Test Profile", 8},     {10160, 10159, "xy-Gamut", 9},
    {10162, 10161, "Select Profile", 10},  {10164, 10163, "Colorspace\nSimulation", 9},
    {10166, 10165, "Edit Whitepoint", 11}, {10168, 10167, "Spot Color /\nColor Differences", 12},
    {10170, 10169, "Lightbox", 16},
};

wxStaticText* Heading(wxWindow* parent, int id, const char* text) {
  auto* heading = new wxStaticText(parent, id, text);
  heading->SetFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
  return heading;
}

wxBitmapButton* NavigationButton(wxWindow* parent, const Entry& entry) {
  return new wxBitmapButton(parent, entry.button, Orv3IconBitmaps(entry.icon), wxDefaultPosition,
                            wxDefaultSize, wxBU_AUTODRAW);
}

wxSizer* ProfilingColumn(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, wxString());
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  for (const Entry& entry : kProfiling) {
    const int border = entry.button == 10154 ? wxLEFT | wxRIGHT : wxLEFT | wxRIGHT | wxBOTTOM;
    grid->Add(NavigationButton(parent, entry), 0, wxALIGN_CENTER_VERTICAL | border, 5);
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    const wxSize size = entry.label == 10141 ? wxSize(125, -1) : wxDefaultSize;
    box->Add(new wxStaticText(parent, entry.label, entry.text, wxDefaultPosition, size), 1,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(box, 0, wxEXPAND, 0);
  }
  group->Add(grid, 1, wxEXPAND, 0);
  return group;
}

wxSizer* ToolsColumn(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, wxString());
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(0);
  for (const Entry& entry : kTools) {
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    const wxSize size = entry.label == 10157 ? wxSize(125, -1) : wxDefaultSize;
    box->Add(new wxStaticText(parent, entry.label, entry.text, wxDefaultPosition, size, wxALIGN_RIGHT), 1,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(box, 0, wxEXPAND, 0);
    grid->Add(NavigationButton(parent, entry), 0,
              wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  }
  // The grid fills the group, so its right-aligned items sit at the right edge.
  group->Add(grid, 1, 0, 0);
  return group;
}

wxSizer* BookColumn(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, wxString());
  auto* book = new ZtwxBook(parent, 10156, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
  auto* placeholder =
      new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  wxOrvDummyDialog(placeholder, false, true);
  book->AddPage(placeholder, "Seite", false);
  group->Add(book, 1, wxEXPAND, 5);
  return group;
}

wxSizer* LogoBox(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, wxString());
  group->Add(10, 10, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  if (wxWindow* logo = parent->FindWindow(10171)) group->Add(logo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  group->Add(10, 10, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return group;
}

wxSizer* InformationBox(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, wxString());
  auto* text = new wxTextCtrl(parent, 10172, wxString(), wxDefaultPosition, wxSize(-1, 40),
                              wxTE_MULTILINE | wxTE_READONLY | wxNO_BORDER);
  group->Add(text, 1, wxEXPAND | wxALL, 5);
  return group;
}

// The colour calculator in two rows of two: colour temperature and RGB, XYZ
// and Yxy. In one column of four rows it set the height of the window's
// bottom row, which left a laptop's screen too little for the pages.
wxSizer* Calculator(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, wxString());
  auto* box = new wxBoxSizer(wxHORIZONTAL);
  auto* grid = new wxFlexGridSizer(4, 5, 0);
  grid->AddGrowableCol(1);
  grid->AddGrowableCol(3);
  const wxFont fieldFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  const struct {
    int label;
    const char* text;
    int field;
    int width;
  } rows[] = {{10173, "K", 10174, 80},
              // Not the display's RGB: the calculator's own, of gamma 2.0
              // over fixed primaries, which the label names.
              {10175, "RGB (\xce\xb3 2.0)", 10176, -1},
              {10177, "XYZ", 10178, 80},
              {10179, "Yxy", 10180, 80}};
  for (const auto& row : rows) {
    grid->Add(new wxStaticText(parent, row.label, wxString::FromUTF8(row.text)), 0,
              wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxLEFT | wxTOP | wxBOTTOM, 5);
    auto* field = new wxTextCtrl(parent, row.field, wxString(), wxDefaultPosition, wxSize(row.width, -1));
    field->SetFont(fieldFont);
    // Expanding fields fill their cell; no alignment applies.
    grid->Add(field, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  }
  box->Add(grid, 1, wxALIGN_CENTER_VERTICAL, 0);
  group->Add(box, 1, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvMainGuide(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxGridBagSizer(0, 0);
  // Row 0: the two headings around a spacer.
  top->Add(Heading(parent, 10138, "Profiling"), wxGBPosition(0, 0), wxDefaultSpan,
           wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
  top->Add(550, 5, wxGBPosition(0, 1), wxDefaultSpan, wxALIGN_CENTER, 5);
  top->Add(Heading(parent, 10139, "Tools"), wxGBPosition(0, 2), wxDefaultSpan,
           wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxTOP, 5);
  // Row 1: the navigation columns around the book.
  top->Add(ProfilingColumn(parent), wxGBPosition(1, 0), wxDefaultSpan, wxEXPAND | wxLEFT | wxRIGHT, 5);
  top->Add(BookColumn(parent), wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND, 5);
  top->Add(ToolsColumn(parent), wxGBPosition(1, 2), wxDefaultSpan, wxEXPAND | wxLEFT | wxRIGHT, 5);
  // Row 2: the logo, then the information text and the calculator under
  // the book and the Tools column together: the calculator's two rows of two
  // are wider than the Tools column, which keeps its width.
  top->Add(LogoBox(parent), wxGBPosition(2, 0), wxDefaultSpan, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(InformationBox(parent), 1, wxEXPAND | wxBOTTOM, 5);
  bottom->Add(Calculator(parent), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  top->Add(bottom, wxGBPosition(2, 1), wxGBSpan(1, 2), wxEXPAND, 0);
  top->AddGrowableCol(1);
  top->AddGrowableRow(1);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvDummyDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(200, 200, 0, wxALL, 5);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
