/*
 * Builds the controls of the white point page and of its floating window, giving both the same
 * slider group and Reset button through shared helpers. The helpers create child windows on the
 * given parent and hand back sizers, which the two public functions nest and pass to
 * wxOrvFinishLayout together with callFit and setSizer. No events are bound here, and the controls
 * are told apart by their numeric ids. The page has to create pane 10187 before its layout runs.
 */
#include "wxOrvWPEditDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

// Does not own the sizer, which belongs to the sizer tree it is added to. The page's layout
// assigns it on each run; the floating layout makes its own group and leaves this pointer alone.
wxStaticBoxSizer* dWPEditFloaterPanel = nullptr;

#include "framework/ZtwxReading.h"
#include "wxOrvLayoutParts.h"

namespace {

// The ids and starting labels for one slider. range is one-sided: 10 makes a slider from -10 to 10
// that starts at 0.
struct SliderRow {
  int heading;
  const char* headingText;
  int minus;
  const char* minusText;
  int slider;
  int range;
  int plus;
  const char* plusText;
  int value;
  const char* valueText;
};

const SliderRow kRows[] = {
    {10189, "Kelvin", 10190, "-", 10191, 100, 10192, "+", 10193, "0"},
    {10194, "Luminance", 10195, "-", 10196, 10, 10197, "+", 10198, ""},
    {10199, "Color Tone", 10200, "M", 10201, 10, 10202, "G", 10203, ""},
};

// The three slider rows in a group of their own.
wxStaticBoxSizer* SliderGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, wxString());
  auto* grid = new wxFlexGridSizer(4, 0, 0);
  grid->AddGrowableCol(1);
  for (const SliderRow& row : kRows) {
    // Each entry fills two grid rows of four cells: spacer, heading, spacer, spacer, then minus,
    // slider, plus, value. The spacers keep the heading above its slider in the growable column 1;
    // dropping one would shift all later cells.
    grid->Add(10, 5, 0, 0, 0);
    grid->Add(new wxStaticText(parent, row.heading, row.headingText), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(5, 5, 0, 0, 0);
    grid->Add(20, 10, 0, 0, 0);
    grid->Add(new wxStaticText(parent, row.minus, row.minusText), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxSlider(parent, row.slider, 0, -row.range, row.range, wxDefaultPosition, wxDefaultSize,
                           wxSL_HORIZONTAL | wxSL_AUTOTICKS),
              0, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(parent, row.plus, row.plusText), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The width of 40 reserves room for the value, as two of the three rows start with an empty
    // text.
    grid->Add(new wxStaticText(parent, row.value, row.valueText, wxDefaultPosition, wxSize(40, -1)), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  group->Add(grid, 0, wxEXPAND, 0);
  return group;
}

wxButton* ResetButton(wxWindow* parent) {
  return new wxButton(parent, 10204, "Reset");
}

wxSizer* MeasurementGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Last Measurement");
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  const struct {
    int label;
    const char* text;
    int value;
    // -1 leaves the control its default width.
    int width;
  } rows[] = {
      {10205, "XYZ:", 10206, 120}, {10207, "Luminance:", 10208, -1}, {10209, "Temperature:", 10210, -1}};
  for (const auto& row : rows) {
    grid->Add(new wxStaticText(parent, row.label, row.text, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT),
              0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // A reading the keyboard reaches, read with its row's caption.
    auto* value = new ZtwxReading(parent, row.value, wxString(), wxDefaultPosition, wxSize(row.width, -1));
    value->SetCaption(row.text);
    grid->Add(value, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  group->Add(grid, 0, wxEXPAND, 0);
  return group;
}

}  // namespace

wxSizer* wxOrvWPEditDialog(wxWindow* parent, bool callFit, bool setSizer) {
  // Two columns: the measured white's pane (stretching) beside the
  // controls, at least 250 wide. In the row of "Last Measurement" the left
  // column holds the note why the luminance falls (its text is the page's,
  // set with a translation key and wrapped there), set against the group
  // and level with its middle row, the measured luminance it explains.
  auto* top = new wxFlexGridSizer(2, 0, 0);
  top->AddGrowableCol(0, 1);
  top->AddGrowableRow(0, 1);
  if (wxWindow* pane = parent->FindWindow(10187)) {
    top->Add(pane, 1, wxEXPAND | wxALL, 5);
  } else {
    // Holds the left cell when the pane is missing. Without it the controls would slide into the
    // left column and each later cell would move up one place.
    top->Add(1, 1, 1, wxEXPAND, 0);
  }
  auto* controls = new wxBoxSizer(wxVERTICAL);
  controls->Add(250, 1, 0, 0, 0);
  controls->Add(new wxCheckBox(parent, 10188, "Show floating window"), 0, wxALL, 5);
  dWPEditFloaterPanel = SliderGroup(parent);
  controls->Add(dWPEditFloaterPanel, 0, wxEXPAND | wxALL, 5);
  controls->Add(ResetButton(parent), 0, wxALIGN_RIGHT | wxALL, 5);
  top->Add(controls, 0, wxEXPAND, 0);
  top->Add(new wxStaticText(parent, 10286, wxString(), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
           wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(MeasurementGroup(parent), 0, wxEXPAND | wxALL, 5);
  // Fills the left cell of the third row, so that the buttons land in the right column.
  top->Add(1, 1, 0, 0, 0);
  auto* buttons = new wxFlexGridSizer(2, 0, 0);
  buttons->Add(new wxButton(parent, 10211, "Calibrate"), 0, wxALL, 5);
  auto* measure = new wxButton(parent, 10212, "Measure");
  measure->SetDefault();
  buttons->Add(measure, 0, wxALL, 5);
  top->Add(buttons, 0, wxALIGN_RIGHT, 0);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvWPEditFloatingDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // These controls have the same ids as the page's, so a search by id has to start from the window
  // whose copy is meant.
  top->Add(SliderGroup(parent), 0, wxEXPAND, 0);
  top->Add(ResetButton(parent), 0, wxALIGN_RIGHT | wxALL, 5);
  top->Add(wxOrvFullscreenRow(parent, 10227, 10228, 10229), 0, wxEXPAND, 0);
  return wxOrvFinishLayout(parent, top, callFit, setSizer);
}
