/*
 * Builds two rows for the measuring pages, an indicator between its signs and a measurement pane
 * beside a column. OrvQualityRow creates its controls, while OrvPaneBeside only looks the pane up,
 * so the pane has to be a child of parent already.
 */
#include "OrvMeasureLayout.h"

#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "framework/ZtwxQualityIndicator.h"

namespace {

wxStaticText* Sign(wxWindow* parent, const char* text) {
  auto* sign = new wxStaticText(parent, 10002, text);
  sign->SetFont(wxFont(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
  return sign;
}

}  // namespace

wxSizer* OrvQualityRow(wxWindow* parent, int indicatorId) {
  auto* row = new wxFlexGridSizer(3, 0, 0);
  // The outer columns share spare width equally and their signs are aligned inwards, which keeps
  // both signs close to the centred indicator.
  row->AddGrowableCol(0);
  row->AddGrowableCol(2);
  row->Add(Sign(parent, "-"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new ZtwxQualityIndicator(parent, indicatorId, wxString(), wxString(), wxDefaultPosition,
                                    wxSize(150, 25), 0, "staticBitmap"),
           0, wxALIGN_CENTER | wxALL, 5);
  row->Add(Sign(parent, "+"), 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return row;
}

wxSizer* OrvPaneBeside(wxWindow* parent, int paneId, wxSizer* right) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // As the only item with a proportion, the pane takes all the spare width.
  if (wxWindow* pane = parent->FindWindow(paneId)) row->Add(pane, 1, wxEXPAND | wxALL, 5);
  row->Add(right, 0, wxEXPAND | wxALL, 5);
  return row;
}
