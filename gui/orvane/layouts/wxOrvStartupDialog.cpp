/*
 * Builds a start page of three stacked groups: the measurement method as one set of radio buttons
 * with an Update button, the device list, and a check box with a list for the wide-gamut
 * correction. Each helper makes its controls as children of parent, keeps the group's sizer in a
 * shared variable and returns it for the entry function to add. The finished sizer goes to
 * OrvFinishLayout with the caller's flags.
 */
#include "wxOrvStartupDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OrvLayoutShared.h"

namespace {

wxSizer* MethodGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxVERTICAL, parent, "Measurement method");
  orvStartupMethodSizer = group;
  const struct {
    int id;
    const char* text;
  } methods[] = {{10099, "USB Hardware calibration (Kestova displays)"},
                 {10100, "DDC/ci Hardware calibration (Kestova displays)"},
                 {10101, "Factory calibration (Dorniva displays)"},
                 {10102, "Software calibration on TFT displays"},
                 {10103, "Software calibration on CRT displays"},
                 {10104, "Profiling"}};
  for (const auto& method : methods) {
    // Only 10099 carries wxRB_GROUP, and the buttons made after it join its group. It must
    // therefore stay the first entry: one placed before it would fall outside the set.
    const long style = method.id == 10099 ? wxRB_GROUP : 0;
    group->Add(new wxRadioButton(parent, method.id, method.text, wxDefaultPosition, wxDefaultSize, style), 0,
               wxALIGN_LEFT | wxALL, 5);
  }
  group->Add(new wxButton(parent, 10105, "Update"), 0, wxALIGN_RIGHT | wxALL, 5);
  return group;
}

wxSizer* DeviceGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Device selection");
  orvStartupDeviceSizer = group;
  // The list is made without entries, so it offers nothing to choose until it is filled.
  group->Add(new wxChoice(parent, 10106, wxDefaultPosition, wxSize(220, -1)), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return group;
}

wxSizer* CorrectionGroup(wxWindow* parent) {
  auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Correction for Wide-Gamut-Displays");
  dStartupCorrectionSizer = group;
  group->Add(new wxCheckBox(parent, 10107, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  const wxString items[] = {"ChoiceItem"};
  // The 1 is the number of entries read from items and has to match the array's length.
  group->Add(new wxChoice(parent, 10108, wxDefaultPosition, wxSize(220, -1), 1, items), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return group;
}

}  // namespace

wxSizer* wxOrvStartupDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(MethodGroup(parent), 0, wxEXPAND | wxALL, 5);
  // wxTOP is left out because the group above already leaves 5 pixels below itself; the gaps
  // between all three groups stay equal.
  top->Add(DeviceGroup(parent), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  top->Add(CorrectionGroup(parent), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
