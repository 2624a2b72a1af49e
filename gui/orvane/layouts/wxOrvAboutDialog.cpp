/*
 * Arranges the About window and the splash window around a picture. The window has to create that
 * picture before the call, because both functions look it up by id and leave it out when it is not
 * found.
 */
#include "wxOrvAboutDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "OrvLayoutShared.h"

wxSizer* wxOrvAboutDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* pictureBox = new wxBoxSizer(wxVERTICAL);
  if (wxWindow* picture = parent->FindWindow(10123)) pictureBox->Add(picture, 1, wxEXPAND | wxALL, 5);
  // Added even when it is empty, so the column stays at the right edge without the picture.
  top->Add(pictureBox, 1, wxEXPAND, 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(parent, 10124, "Orvane", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
              wxALIGN_RIGHT | wxALL, 5);
  column->Add(new wxStaticLine(parent, 10041, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
              wxEXPAND, 0);
  // Pushes Close to the bottom, which works because the column is expanded to the full height
  // below.
  column->AddStretchSpacer(1);
  column->Add(new wxButton(parent, 10128, "Close"), 0, wxEXPAND | wxALL, 5);
  top->Add(column, 0, wxEXPAND | wxALL, 5);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}

wxSizer* wxOrvSplashDialog(wxWindow* parent, bool callFit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  if (wxWindow* picture = parent->FindWindow(10000)) top->Add(picture, 0, wxALIGN_CENTER_HORIZONTAL, 0);
  return OrvFinishLayout(parent, top, callFit, setSizer);
}
