/*
 * Builds the pages for saving, testing and selecting a profile and for choosing a simulation
 * profile. Small helpers make the repeated pieces: fixed-width buttons, result fields, titled
 * groups, the right-hand action button and the common foot of the test pages. Several group sizers
 * are also stored in shared pointers; a later call for the same page replaces them, and they are
 * valid just as long as the sizer tree they belong to. The test pages need pane 10035 to be a
 * child of parent before they are laid out. Every layout ends in OrvFinishLayout.
 */
#include "wxOrvProfilePanels.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "OrvLayoutShared.h"
#include "OrvPictures.h"
#include "framework/ZtwxToolkit.h"

namespace {

// A row with the button aligned right and bottom.
void AddRightButton(wxSizer* top, wxButton* button) {
  // The row has proportion 1 in top. In the layouts that call this the other items have proportion
  // 0, so the row takes all the spare height and the button sits in the page's lower right corner.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer(1);
  row->Add(button, 0, wxALIGN_BOTTOM | wxALL, 5);
  top->Add(row, 1, wxEXPAND | wxALL, 5);
}

// The common width of 100 lines up buttons with different captions. Pass enabled as false for an
// action that has nothing to work on until other code enables it.
wxButton* Button(wxWindow* parent, int id, const char* text, bool enabled = true) {
  auto* button = new wxButton(parent, id, text, wxDefaultPosition, wxSize(100, -1));
  button->Enable(enabled);
  return button;
}

// The gauge beside the start button, the line and the three test toggles.
void AddTestFoot(wxWindow* parent, wxSizer* top, int gaugeId, int gaugeWidth, int range, int startId) {
  // The gauge has proportion 1, so gaugeWidth is its least width and it fills the row up to the
  // start button. The range is the gauge's full value: progress must be reported in steps of 13 on
  // the profile test page but of 1000 on the other two.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxGauge(parent, gaugeId, range, wxDefaultPosition, wxSize(gaugeWidth, -1)), 1,
           wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto* start = Button(parent, startId, "Start");
  // As the default button, Start is also pressed by Return from controls that do not use that key
  // themselves.
  start->SetDefault();
  row->Add(start, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(row, 0, wxEXPAND | wxALL, 5);
  top->Add(new wxStaticLine(parent, 10041, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
           wxEXPAND | wxALL, 5);
  // The toggles are independent controls: pressing one does not release the others, so the page
  // has to keep their states in step. Their IDs are the same on the three test pages, so look them
  // up from the page itself.
  auto* toggles = new wxFlexGridSizer(3, 0, 0);
  const struct {
    int id;
    const char* text;
  } items[] = {{10042, "Profiletest"}, {10043, "T-AVEC"}, {10044, "SWOP"}};
  for (int column = 0; column < 3; ++column) {
    // All three columns grow alike, which spreads the toggles evenly over the width while each
    // stays centred in its column.
    toggles->AddGrowableCol(column);
    toggles->Add(
        new wxToggleButton(parent, items[column].id, items[column].text, wxDefaultPosition, wxSize(120, -1)),
        0, wxALIGN_CENTER | wxALL, 5);
  }
  top->Add(toggles, 0, wxEXPAND | wxALL, 5);
}

// A height of -1 leaves the height to the toolkit. The field is read-only for the user, but code
// can still set its text, and the fixed-pitch font keeps columns of figures aligned.
wxTextCtrl* ResultText(wxWindow* parent, int id, const char* text, int height) {
  auto* field = new wxTextCtrl(parent, id, text, wxDefaultPosition, wxSize(250, height),
                               wxTE_MULTILINE | wxTE_READONLY);
  field->SetFont(wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  // A result is read whole, every line, as the keyboard comes to it.
  ZtwxToolkit::ReadWholeWhenReached(field);
  return field;
}

wxStaticBoxSizer* Group(wxWindow* parent, int orient, const char* title) {
  return new wxStaticBoxSizer(orient, parent, title);
}

}  // namespace

wxSizer* wxOrvSaveDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(20, 5, 0, wxALL, 5);
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  auto* type = Group(parent, wxVERTICAL, "Profile Type");
  // Kept in a shared pointer so that code outside this function can reach the group, which has no
  // ID of its own here.
  orvSaveProfiletypeSizer = type;
  auto* radios = new wxFlexGridSizer(3, 0, 0);
  radios->Add(
      new wxRadioButton(parent, 10129, "Matrix-Profile", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
      wxALL, 5);
  radios->Add(new wxRadioButton(parent, 10130, "LUT-Profile"), 0, wxALL, 5);
  radios->Add(new wxRadioButton(parent, 10131, "Primaries-Profile"), 0, wxALL, 5);
  type->Add(radios, 0, wxALL, 5);
  grid->Add(type, 0, wxEXPAND | wxALL, 5);
  auto* adaptation = Group(parent, wxVERTICAL, "Chromatic Adaptation");
  orvSaveChromaAdaptionSizer = adaptation;
  // The count 5 in the next statement must follow this list. The order sets the selection index,
  // from 0 for "none" to 4 for "CAT02", so a new item belongs at the end unless the code that
  // reads the index changes too.
  const wxString items[] = {"none", "von Kries", "Bradford", "LMS", "CAT02"};
  adaptation->Add(new wxChoice(parent, 10132, wxDefaultPosition, wxSize(120, -1), 5, items), 0, wxALL, 5);
  grid->Add(adaptation, 0, wxEXPAND | wxALL, 5);
  top->Add(grid, 0, wxEXPAND | wxALL, 5);
  auto* name = Group(parent, wxVERTICAL, "Profilename");
  orvSaveProfilenameSizer = name;
  // Return in the name saves, as the Save button does.
  name->Add(new wxTextCtrl(parent, 10133, wxString(), wxDefaultPosition, wxSize(300, -1), wxTE_PROCESS_ENTER),
            0, wxEXPAND | wxALL, 5);
  top->Add(name, 0, wxEXPAND | wxALL, 5);
  top->Add(20, 5, 0, wxALL, 5);
  auto* save = new wxButton(parent, 10134, "Save");
  // This covers Return pressed elsewhere on the page. The name field has wxTE_PROCESS_ENTER, so it
  // sends its own wxEVT_TEXT_ENTER, which needs a handler.
  save->SetDefault();
  AddRightButton(top, save);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvTestProfileDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  // The pane must already exist under parent. It has the row's only proportion, so it takes all
  // the extra width while the results column keeps its own.
  upper->Add(parent->FindWindow(10035), 1, wxEXPAND | wxALL, 5);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* calibration = Group(parent, wxVERTICAL, "Calibration Results");
  orvTestProfileCalibrationSizer = calibration;
  calibration->Add(ResultText(parent, 10036, "", 60), 1, wxEXPAND | wxALL, 5);
  // The two groups share the column's height 2 : 3. Of 500 pixels the calibration gets 200 and the
  // profile results 300, borders included, as long as both fit their least heights.
  column->Add(calibration, 2, wxEXPAND | wxALL, 5);
  auto* summary = Group(parent, wxVERTICAL, "Profile Results");
  orvTestProfileSummarySizer = summary;
  summary->Add(ResultText(parent, 10037, " ", -1), 1, wxEXPAND | wxALL, 5);
  column->Add(summary, 3, wxEXPAND | wxALL, 5);
  upper->Add(column, 0, wxEXPAND | wxALL, 5);
  top->Add(upper, 1, wxEXPAND | wxALL, 5);
  top->Add(Button(parent, 10038, "Save", false), 0, wxALIGN_RIGHT | wxALL, 5);
  // The gauge's range of 13 differs from the 1000 of the other test pages, so progress values
  // cannot be shared between them.
  AddTestFoot(parent, top, 10039, 100, 13, 10040);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvTestTAVECDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  upper->Add(parent->FindWindow(10035), 1, wxEXPAND | wxALL, 5);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticBitmap(parent, 10045, Orv3IconBitmaps(14)), 0, wxALIGN_CENTER | wxALL, 5);
  column->Add(new wxStaticBitmap(parent, 10046, Orv3IconBitmaps(15)), 0, wxALIGN_CENTER | wxALL, 15);
  // The spacer gives the column a least width of 270, so that a short verdict does not make it
  // narrower and shift the pane beside it.
  column->Add(270, 20, 0, wxALL, 5);
  auto* verdict = new wxStaticText(parent, 10047, "Not tested yet", wxDefaultPosition, wxSize(-1, 30));
  verdict->SetFont(wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
  column->Add(verdict, 0, wxALIGN_CENTER | wxALL, 5);
  upper->Add(column, 0, wxEXPAND | wxALL, 5);
  top->Add(upper, 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxFlexGridSizer(2, 0, 0);
  // The first column takes the spare width and its button is aligned right in it, so both buttons
  // end up side by side at the right edge.
  buttons->AddGrowableCol(0);
  buttons->Add(Button(parent, 10048, "Uniformity"), 0, wxALIGN_RIGHT | wxALL, 5);
  buttons->Add(Button(parent, 10038, "Save", false), 0, wxALIGN_RIGHT | wxALL, 5);
  top->Add(buttons, 0, wxEXPAND | wxALL, 5);
  AddTestFoot(parent, top, 10049, 150, 1000, 10050);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvTestSWOPDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  upper->Add(parent->FindWindow(10035), 1, wxEXPAND | wxALL, 5);
  auto* results = Group(parent, wxVERTICAL, "Results");
  // In spite of its name, the pointer holds the sizer of the "Results" group; the text field
  // itself is control 10051.
  dSWOPResultsTextCtrl = results;
  results->Add(ResultText(parent, 10051, "", -1), 1, wxEXPAND | wxALL, 5);
  upper->Add(results, 0, wxEXPAND | wxALL, 5);
  top->Add(upper, 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxFlexGridSizer(2, 0, 0);
  buttons->AddGrowableCol(0);
  // Save has the ID 10052 here, not 10038 as on the other two test pages, and starts enabled,
  // while Back starts disabled.
  buttons->Add(Button(parent, 10052, "Save"), 0, wxALIGN_RIGHT | wxALL, 5);
  buttons->Add(Button(parent, 10053, "Back", false), 0, wxALIGN_RIGHT | wxALL, 5);
  top->Add(buttons, 0, wxEXPAND | wxALL, 5);
  AddTestFoot(parent, top, 10054, 150, 1000, 10055);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvSelectProfileDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(20, 5, 0, wxALL, 5);
  auto* select = Group(parent, wxVERTICAL, "Select Profile");
  orvSelectProfileSizer = select;
  // The choice is created empty and has to be filled by other code; the width of 300 leaves room
  // for profile names.
  select->Add(new wxChoice(parent, 10109, wxDefaultPosition, wxSize(300, -1)), 0, wxALL, 5);
  select->Add(new wxGauge(parent, 10110, 1000, wxDefaultPosition, wxSize(100, -1)), 0, wxALL, 5);
  top->Add(select, 0, wxEXPAND | wxALL, 5);
  auto* info = Group(parent, wxVERTICAL, "Profile Information");
  dSelectProfileInfoSizer = info;
  auto* grid = new wxFlexGridSizer(2, 0, 5);
  const char* labels[] = {"Whitepoint Kelvin", "Gamma", "Luminance", "Black Luminance", "Creation Date"};
  for (int row = 0; row < 5; ++row) {
    // Captions take the odd IDs and values the even ones that follow: row 0 has 10111 and 10112,
    // row 4 has 10119 and 10120. A sixth row would collide with the note 10121 and the button
    // 10122.
    grid->Add(new wxStaticText(parent, 10111 + 2 * row, labels[row]), 0, wxALL, 5);
    grid->Add(new wxStaticText(parent, 10112 + 2 * row, "."), 0, wxALL, 5);
  }
  info->Add(grid, 0, wxALL, 5);
  // The note starts empty. It is centred inside its own width, so it needs wxEXPAND below to be
  // centred in the group.
  auto* note = new wxStaticText(parent, 10121, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL);
  note->SetForegroundColour(wxColour(255, 0, 0));
  info->Add(note, 0, wxEXPAND | wxALL, 5);
  top->Add(info, 0, wxEXPAND | wxALL, 5);
  top->Add(20, 5, 0, wxALL, 5);
  auto* activate = new wxButton(parent, 10122, "Activate");
  activate->SetDefault();
  AddRightButton(top, activate);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrv3DLUTDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(20, 5, 0, wxALL, 5);
  auto* current = Group(parent, wxVERTICAL, "Current Monitor Profile");
  dCurrentMonitorProfileSizer = current;
  current->Add(new wxStaticText(parent, 10292, wxString()), 0, wxEXPAND | wxALL, 5);
  top->Add(current, 0, wxEXPAND | wxALL, 5);
  auto* simulation = Group(parent, wxVERTICAL, "Select Simulation Profile");
  d3DLUTProfileSizer = simulation;
  // Like the choice on the select page, this list starts empty; the gauge under it counts to 1000.
  simulation->Add(new wxChoice(parent, 10293, wxDefaultPosition, wxSize(400, -1)), 0, wxALL, 5);
  simulation->Add(new wxGauge(parent, 10294, 1000), 0, wxEXPAND | wxALL, 5);
  top->Add(simulation, 0, wxEXPAND | wxALL, 5);
  top->Add(20, 5, 0, wxALL, 5);
  // This button is made directly, not through Button, as its long caption needs more than the
  // common width of 100.
  auto* activate = new wxButton(parent, 10295, "Activate Simulation Profile");
  activate->SetDefault();
  AddRightButton(top, activate);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
