#ifndef GUI_ORVANE_LAYOUTS_ORVLAYOUTSHARED_H
#define GUI_ORVANE_LAYOUTS_ORVLAYOUTSHARED_H

class wxSizer;
class wxWindow;

// What the generated layouts share: the end of every layout function and
// the named group sizers. A layout stores the sizer of each named group box
// in its global when it builds the box (null until then), so that the guide
// window's texts and the pages reach the box titles; the names are also the
// boxes' language keys where the texts table says so.

// With setSizer the sizer becomes the parent's (and with callFit its size
// hints apply); answers the sizer either way.
wxSizer* OrvFinishLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer);

// The foot of the settings pages, added to their top sizer: a stretching
// space, the line 10041 and the four mode toggles, 10066 "Easy Mode 1" to
// 10069 "Reference Mode", in a row, whose sizer is answered.
wxSizer* OrvAddModeToggles(wxWindow* parent, wxSizer* top);

// Start page.
extern wxSizer* orvStartupMethodSizer;
extern wxSizer* orvStartupDeviceSizer;
extern wxSizer* dStartupCorrectionSizer;
// Easy Mode and DDC Easy Mode settings pages.
extern wxSizer* orvSetupEMPresetSizer;
extern wxSizer* orvSetupPreferenceSizer;
extern wxSizer* orvSetupEMNavigationSizer;
extern wxSizer* orvSetupEM2PresetSizer;
extern wxSizer* orvSettingsEM2CustomSizer;
extern wxSizer* orvSetupEM2PreferenceSizer;
extern wxSizer* orvSetupEM2NavigationSizer;
// Advanced and Remote Mode settings pages.
extern wxSizer* orvSettingsAMGammaSizer;
extern wxSizer* orvSettingsAMWPSizer;
extern wxSizer* orvSettingsAMLuminanceSizer;
extern wxSizer* orvSettingsAMBLSizer;
extern wxSizer* orvSettingsAMSavePresetSizer;
extern wxSizer* orvRemoteReferenceSizer;
extern wxSizer* orvSetupRMPreferenceSizer;
extern wxSizer* orvSetupAMNavigationSizer;
extern wxSizer* orvSetupRMNavigationSizer;
// Measuring pages.
extern wxSizer* orvWPRGBQualitySizer;
extern wxSizer* orvWPLuminanceQualitySizer;
extern wxSizer* orvWPLastResultSizer;
extern wxSizer* orvGammaQualitySizer;
extern wxSizer* orvCalibrationInfoSizer;
extern wxSizer* orvBrightnessQualitySizer;
extern wxSizer* orvBrightnessQualityNavigationSizer;
extern wxSizer* orvContrastQualitySizer;
extern wxSizer* orvContrastQualityNavigationSizer;
// Save and test pages.
extern wxSizer* orvSaveProfiletypeSizer;
extern wxSizer* orvSaveProfilenameSizer;
extern wxSizer* orvSaveChromaAdaptionSizer;
extern wxSizer* orvTestProfileCalibrationSizer;
extern wxSizer* orvTestProfileSummarySizer;
extern wxSizer* dSWOPResultsTextCtrl;
// Tool pages.
extern wxSizer* orvSelectProfileSizer;
extern wxSizer* dSelectProfileInfoSizer;
extern wxSizer* orvWPEditLastResultSizer;
extern wxSizer* orvSpotcolorCustomColorSizer;
extern wxSizer* OrvWhiteXYZSizer;
extern wxSizer* orvSpotcolorColorValuesSizer;
extern wxSizer* orvSpotcolorColorDeltaSizer;
extern wxSizer* dLightboxMeasurementSizer;
extern wxSizer* dLightBoxManualSizer;
extern wxSizer* dCurrentMonitorProfileSizer;
extern wxSizer* d3DLUTProfileSizer;

#endif
