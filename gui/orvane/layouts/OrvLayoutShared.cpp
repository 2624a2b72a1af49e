/*
 * Defines the global group sizers and two helpers for building layouts, one for the foot of the
 * settings pages and one for the last step of a layout. The globals are plain pointers that own
 * nothing: a group's sizer belongs to the sizer it is added to, and a layout that is built again
 * overwrites its global with the newer group. Code that uses one has to allow for null, the value
 * before the layout has run.
 */
#include "OrvLayoutShared.h"

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/tglbtn.h>

wxSizer* orvStartupMethodSizer = nullptr;
wxSizer* orvStartupDeviceSizer = nullptr;
wxSizer* dStartupCorrectionSizer = nullptr;
wxSizer* orvSetupEMPresetSizer = nullptr;
wxSizer* orvSetupPreferenceSizer = nullptr;
wxSizer* orvSetupEMNavigationSizer = nullptr;
wxSizer* orvSetupEM2PresetSizer = nullptr;
wxSizer* orvSettingsEM2CustomSizer = nullptr;
wxSizer* orvSetupEM2PreferenceSizer = nullptr;
wxSizer* orvSetupEM2NavigationSizer = nullptr;
wxSizer* orvSettingsAMGammaSizer = nullptr;
wxSizer* orvSettingsAMWPSizer = nullptr;
wxSizer* orvSettingsAMLuminanceSizer = nullptr;
wxSizer* orvSettingsAMBLSizer = nullptr;
wxSizer* orvSettingsAMSavePresetSizer = nullptr;
wxSizer* orvRemoteReferenceSizer = nullptr;
wxSizer* orvSetupRMPreferenceSizer = nullptr;
wxSizer* orvSetupAMNavigationSizer = nullptr;
wxSizer* orvSetupRMNavigationSizer = nullptr;
wxSizer* orvWPRGBQualitySizer = nullptr;
wxSizer* orvWPLuminanceQualitySizer = nullptr;
wxSizer* orvWPLastResultSizer = nullptr;
wxSizer* orvGammaQualitySizer = nullptr;
wxSizer* orvCalibrationInfoSizer = nullptr;
wxSizer* orvBrightnessQualitySizer = nullptr;
wxSizer* orvBrightnessQualityNavigationSizer = nullptr;
wxSizer* orvContrastQualitySizer = nullptr;
wxSizer* orvContrastQualityNavigationSizer = nullptr;
wxSizer* orvSaveProfiletypeSizer = nullptr;
wxSizer* orvSaveProfilenameSizer = nullptr;
wxSizer* orvSaveChromaAdaptionSizer = nullptr;
wxSizer* orvTestProfileCalibrationSizer = nullptr;
wxSizer* orvTestProfileSummarySizer = nullptr;
wxSizer* dSWOPResultsTextCtrl = nullptr;
wxSizer* orvSelectProfileSizer = nullptr;
wxSizer* dSelectProfileInfoSizer = nullptr;
wxSizer* orvWPEditLastResultSizer = nullptr;
wxSizer* orvSpotcolorCustomColorSizer = nullptr;
wxSizer* OrvWhiteXYZSizer = nullptr;
wxSizer* orvSpotcolorColorValuesSizer = nullptr;
wxSizer* orvSpotcolorColorDeltaSizer = nullptr;
wxSizer* dLightboxMeasurementSizer = nullptr;
wxSizer* dLightBoxManualSizer = nullptr;
wxSizer* dCurrentMonitorProfileSizer = nullptr;
wxSizer* d3DLUTProfileSizer = nullptr;

// callFit counts only together with setSizer. When setSizer is false the parent is not touched,
// and the caller has to place the returned sizer or delete it.
wxSizer* OrvFinishLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer) {
  if (setSizer) {
    // The parent owns the sizer from here on, and a sizer it had before is deleted.
    parent->SetSizer(top);
    // Fits the parent to the smallest size the sizer needs and makes that its minimum, so the
    // sizer has to be complete by now.
    if (callFit) top->SetSizeHints(parent);
  }
  return top;
}

wxSizer* OrvAddModeToggles(wxWindow* parent, wxSizer* top) {
  // In a vertical top sizer this takes up spare height and so pushes the line and the toggles to
  // the bottom.
  top->AddStretchSpacer(1);
  // The width of 20 is only a minimum, as wxEXPAND stretches the line across the page.
  top->Add(new wxStaticLine(parent, 10041, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
           wxEXPAND | wxLEFT | wxRIGHT, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const struct {
    int id;
    const char* text;
  } toggles[] = {
      {10066, "Easy Mode 1"}, {10067, "Easy Mode 2"}, {10068, "Advanced Mode"}, {10069, "Reference Mode"}};
  // Toggle buttons do not release one another as radio buttons do; keeping a single mode pressed
  // is not done here.
  for (const auto& toggle : toggles) {
    row->Add(new wxToggleButton(parent, toggle.id, toggle.text), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  // The row already belongs to top, so a caller may use it but must not delete it or add it
  // elsewhere.
  return row;
}
