#include "ZtwxOrvGuideDlg.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCLostWork.h"
#include "OrvLayoutShared.h"
#include "ZtAppClasses/ZtAppColorCalcWindow.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtAppClasses/ZtReplaceQuestion.h"
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxDialogs.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxPlacement.h"
#include "framework/ZtwxToolkit.h"
#include "wxOrvFinetuningDialog.h"
#include "wxOrvMainGuide.h"
#include "wxZtOrvPanels.h"

namespace {

constexpr int kAboutItem = 5014;
constexpr int kQuitItem = 5006;
constexpr const char* kLogoFile = "../Resources/OrvVonrik.png";
const wxColour kBackground(240, 240, 240);

wxString WxText(const ZtString& text) {
  return ZtStringTowxString(text);
}

// A colour space as the library codes it: four letters, the first in the
// most significant byte.
constexpr long SpaceCode(const char (&letters)[5]) {
  return (static_cast<long>(letters[0]) << 24) | (static_cast<long>(letters[1]) << 16) |
         (static_cast<long>(letters[2]) << 8) | static_cast<long>(letters[3]);
}
constexpr long kKelvinCode = SpaceCode("kelv");
constexpr long kRGBCode = SpaceCode("RGB ");
constexpr long kXYZCode = SpaceCode("XYZ ");
constexpr long kYxyCode = SpaceCode("Yxy ");
constexpr int kCalculatorLength = 23;

// A calculator field, its colour space, what the information line says
// when the field's text names no colour of the space, and the widest value
// it shows.
struct CalculatorField {
  int id;
  long code;
  ZtwxOrvRangeNote::Text range;
  const char* widest;
};
// Three numbers as "%5.1f"; a colour temperature with its distance from
// the temperature's own white.
constexpr const char* kWidestCalculatorValue = "000.0 000.0 000.0";
constexpr const char* kWidestKelvinValue = "30000.00 (000.00 dE)";
constexpr CalculatorField kCalculator[] = {
    {10174,
     kKelvinCode,
     {"CalculatorKelvinRange", "K takes one colour temperature from 1000 to 30000 kelvin, such as 6500."},
     kWidestKelvinValue},
    {10176,
     kRGBCode,
     {"CalculatorRGBRange", "RGB takes three numbers from 0 to 255, such as 255 128 0."},
     kWidestCalculatorValue},
    {10178,
     kXYZCode,
     {"CalculatorXYZRange",
      "XYZ takes three numbers of a real colour: none below 0 and, but for black (0 0 0), a chromaticity "
      "inside the spectral locus, such as 95.05 100 108.9."},
     kWidestCalculatorValue},
    {10180,
     kYxyCode,
     {"CalculatorYxyRange",
      "Yxy takes a luminance Y of 0 or more and a chromaticity x y inside the spectral locus, such as "
      "100 0.3127 0.3290."},
     kWidestCalculatorValue},
};

// The opening messages of the library's pages (and of its spot-colour and
// gamut windows): the information text (none: unchanged), the navigation
// entry highlighted and the book page shown (no entry: no page).
struct PageMessage {
  long command;
  const char* text;
  const char* key;
  int highlight;
  unsigned page;
};
constexpr PageMessage kPageMessages[] = {
    {ZtColorDeltaMeasuring, nullptr, nullptr, 10168, ZtwxOrvGuideDlg::kSpotColorPage},
    {MCSettingsPanel, "Welcome Info", "315", 0, 0},
    {MCBrightnessPanel, "Brightness Info", "26", 10144, ZtwxOrvGuideDlg::kBrightnessPage},
    {MCContrastPanel, "Contrast Info", "25", 10144, ZtwxOrvGuideDlg::kContrastPage},
    {MCWhitePointPanel, "Whitepoint Info", "27", 10148, ZtwxOrvGuideDlg::kWhitepointPage},
    {MCCalibrationPanel, "Calibration Info", "28", 10150, ZtwxOrvGuideDlg::kCalibrationPage},
    {MCSaveProfilePanel, "Save Profile Info", "29", 10154, ZtwxOrvGuideDlg::kSavePage},
    {MCTestPanel, "Profile Test Info", "23", 10158, ZtwxOrvGuideDlg::kTestProfilePage},
    {MCGamutPanel, "Gamut Info", "63", 10160, ZtwxOrvGuideDlg::kGamutViewPage},
    {MCCurvesPanel, "Finetuning Info", "64", 10152, ZtwxOrvGuideDlg::kFinetuningPage},
    {MCMeasGammaPanel, "Gamma Info", "69", 10146, ZtwxOrvGuideDlg::kGammaPage},
    {MCSelectProfilePanel, "Select Profile Info", "Select Profile Info", 10162,
     ZtwxOrvGuideDlg::kSelectProfilePage},
    // The page follows the start mode (DDC Easy Mode or Easy Mode).
    {MCSettingsAdvanced, "Settings Info", "24", 10142, ZtwxOrvGuideDlg::kEasyModePage},
    {MCFinetunePanel, "Edit Whitepoint Info", "313", 10166, ZtwxOrvGuideDlg::kEditWhitepointPage},
    {MCLightBoxPanel, "LightBox Info", "LightBox Info", 10170, ZtwxOrvGuideDlg::kLightboxPage},
    {MC3DLUTPanel, "Colorspace Simulation Info", "Colorspace Simulation Info", 0, 0},
    {ZtGamutViewer, "Gamut Info", "63", 10160, ZtwxOrvGuideDlg::kGamutViewPage},
};

// Information messages that show nothing, and the instrument prompts that
// keep their box.
constexpr const char* kLightboxNotFound = "Lightbox not found!";
constexpr const char* kInstrumentPrompts[] = {
    "Please turn the TORVIK into emissive measurement position.",
    "Please set the TORVIK into calibration position.",
    "Please turn the colormunki into emissive measurement position.",
};

// One fixed text: a control by window id (or the group box of a layout's
// named sizer, or item of a choice), its language key and default wording.
struct TextEntry {
  int id;
  wxSizer** sizer;
  int item;
  const char* key;
  const char* text;
  int page;  // the book page to search (-1: the whole window)
};
constexpr TextEntry Text(int id, const char* key, const char* text) {
  return TextEntry{id, nullptr, -1, key, text, -1};
}
constexpr TextEntry Box(wxSizer** sizer, const char* key, const char* text) {
  return TextEntry{0, sizer, -1, key, text, -1};
}
constexpr TextEntry Item(int id, int item, const char* key, const char* text) {
  return TextEntry{id, nullptr, item, key, text, -1};
}
// A control whose id two pages share, on one page.
constexpr TextEntry PageText(int page, int id, const char* key, const char* text) {
  return TextEntry{id, nullptr, -1, key, text, page};
}

// In the order applied (the first window of an id wins, but for window 2,
// the "Start" button of the white point and the gamma page alike, which each
// page gets).
const TextEntry kTexts[] = {
    // Navigation labels.
    Text(10138, "dMainProfilingText", "Profiling"),
    Text(10139, "dMainToolsText", "Tools"),
    Text(10141, "6", "Start"),
    Text(10143, "18", "Settings"),
    Text(10145, "orvMainBrightnessContrastText", "Brightness / \nContrast"),
    Text(10147, "10", "Gamma"),
    Text(10149, "11", "White-Point"),
    Text(10151, "21", "Calibration"),
    Text(10153, "306", "Finetuning"),
    Text(10155, "22", "Save Profile"),
    Text(10157, "206", "Test Profile"),
    Text(10159, "61", "a*b*-Gamut"),
    Text(10161, "255", "Select Profile"),
    Text(10165, "orvMainWPEditText", "Edit Whitepoint"),
    Text(10167, "orvMainSpotColorText", "Spot Color /\nColor Differences"),
    Text(10169, "orvMainLightboxText", "Lightbox"),
    Text(10163, "orvMain3DLUTText", "Colorspace\nSimulation"),
    // Start page.
    Box(&orvStartupMethodSizer, "orvStartupMethodSizer", "Measurement method"),
    Text(10099, "orvStartupHardwareRadio", "USB Hardware calibration (Kestova displays)"),
    Text(10100, "orvStartupHardwareDDCRadio", "DDC/ci Hardware calibration (Kestova displays)"),
    Text(10101, "orvStartupFactoryRadio", "Factory calibration (Dorniva displays)"),
    Text(10102, "orvStartupSCforTFTRadio", "Software calibration on TFT displays"),
    Text(10103, "orvStartupSCforCRTRadio", "Software calibration on CRT displays"),
    Text(10104, "283", "Profiling"),
    Text(10105, "dUpdateCalibrationModeBtn", "Update"),
    Box(&orvStartupDeviceSizer, "orvStartupDeviceSizer", "Device selection"),
    Box(&dStartupCorrectionSizer, "dStartupCorrectionSizer", "Correction for Wide-Gamut-Displays"),
    // White point page.
    PageText(ZtwxOrvGuideDlg::kWhitepointPage, 2, "6", "Start"),
    Box(&orvWPRGBQualitySizer, "348", "White-Point Quality"),
    Box(&orvWPLuminanceQualitySizer, "340", "Luminance Quality"),
    Box(&orvWPLastResultSizer, "200", "Start"),
    // Gamma page.
    PageText(ZtwxOrvGuideDlg::kGammaPage, 2, "6", "Start"),
    Box(&orvGammaQualitySizer, "10", "Gamma"),
    Text(10011, "350", "Target value"),
    Text(10009, "349", "Actual value"),
    // Finetuning page.
    Text(10310, "orvFinetuningPoint1Label", "Shadows\n(20 %)"),
    Text(10311, "orvFinetuningPoint2Label", "Dark tones\n(40 %)"),
    Text(10312, "orvFinetuningPoint3Label", "Light tones\n(60 %)"),
    Text(10313, "orvFinetuningPoint4Label", "Highlights\n(80 %)"),
    Text(10314, "orvFinetuningPoint5Label", "White\n(100 %)"),
    Text(10020, "307", "Red"),
    Text(10021, "308", "Green"),
    Text(10022, "309", "Blue"),
    Text(10023, "201", "Reset"),
    // Calibration page.
    Text(10025, "10", "Gamma"),
    Text(10027, "11", "White-Point"),
    Text(10029, "71", "Luminance"),
    Text(10031, "277", "Blackpoint"),
    Text(10034, "6", "Start"),
    Box(&orvCalibrationInfoSizer, "341", "Information"),
    // Save profile page.
    Box(&orvSaveProfiletypeSizer, "orvSaveProfiletypeSizer", "Profile Type"),
    Text(10129, "202", "Matrix"),
    Text(10130, "203", "LUT"),
    Text(10131, "324", "Primaries"),
    Box(&orvSaveProfilenameSizer, "orvSaveProfilenameSizer", "Profile Name"),
    Box(&orvSaveChromaAdaptionSizer, "248", "Chromatic Adaptation"),
    Text(10134, "301", "Save"),
    // Test profile page.
    Text(10038, "301", "Save"),
    Text(10040, "6", "Start"),
    Box(&orvTestProfileCalibrationSizer, "205", "Calibration"),
    Box(&orvTestProfileSummarySizer, "206", "Profiletest"),
    // SWOP test page.
    Box(&dSWOPResultsTextCtrl, "dSWOPResultsTextCtrl", "Results"),
    Text(10053, "80", "Back"),
    Text(10052, "301", "Save"),
    Text(10055, "6", "Start"),
    // Advanced Mode settings page, first part.
    Text(10070, "57", "Predefined (K)"),
    Text(10072, "58", "Custom (K)"),
    Text(10074, "316", "xy"),
    Text(10078, "317", "Lab (D50)"),
    Text(10080, "77", "Maximum"),
    // Easy Mode settings page.
    Box(&orvSetupEMPresetSizer, "335", "Preset"),
    Text(10057, "359", "Delete"),
    Box(&orvSetupPreferenceSizer, "343", "Preferences"),
    Text(10058, "11", "White-Point (K)"),
    Text(10060, "10", "Gamma"),
    Text(10062, "orvSetupPresetLuminanceLabel", "Luminance (cd/m\xc2\xb2)"),
    Text(10064, "279", "Black Luminance (cd/m\xc2\xb2)"),
    // Advanced Mode settings page, second part.
    // Its own key: "58" is the white point's "Custom (K)".
    Text(10084, "AMBlackCustomLabel", "Custom (cd/m\xc2\xb2)"),
    Text(10083, "345", "Lowest Black"),
    Text(10088, "301", "Save"),
    Text(10081, "78", "Absolute"),
    Box(&orvSettingsAMGammaSizer, "10", "Gamma"),
    Box(&orvSettingsAMWPSizer, "11", "White-Point"),
    Box(&orvSettingsAMLuminanceSizer, "71", "Luminance"),
    Box(&orvSettingsAMBLSizer, "277", "Black-Point"),
    Box(&orvSettingsAMSavePresetSizer, "orvSettingsAMSavePresetSizer", "Save Preset"),
    // DDC Easy Mode settings page.
    Box(&orvSetupEM2PresetSizer, "335", "Preset"),
    Text(10215, "359", "Delete"),
    Box(&orvSettingsEM2CustomSizer, "orvSettingsEM2CustomSizer", "Individual Setup"),
    Text(10217, "11", "White-Point (K)"),
    Text(10219, "10", "Gamma"),
    Text(10221, "305", "Luminance (cd/m\xc2\xb2)"),
    Box(&orvSetupEM2PreferenceSizer, "343", "Preferences"),
    // Remote Mode settings page.
    Text(10090, "339", "Open"),
    Text(10091, "11", "White-Point Kelvin"),
    Text(10093, "10", "Gamma"),
    Text(10095, "305", "Luminance (cd/m\xc2\xb2)"),
    Text(10097, "279", "Black Luminance (cd/m\xc2\xb2)"),
    Box(&orvRemoteReferenceSizer, "347", "Reference Profile"),
    Box(&orvSetupRMPreferenceSizer, "343", "Preferences"),
    // Gamut view page: the rendering intents of the three profile slots.
    Text(10279, "dGamutProjectionChkBx", "Gamut Projection"),
    Item(10283, 0, "389", "Perceptual"),
    Item(10283, 1, "390", "Relative Colorimetric"),
    Item(10283, 2, "75", "Saturation"),
    Item(10283, 3, "391", "Absolute Colorimetric"),
    Item(10287, 0, "389", "Perceptual"),
    Item(10287, 1, "390", "Relative Colorimetric"),
    Item(10287, 2, "75", "Saturation"),
    Item(10287, 3, "391", "Absolute Colorimetric"),
    Item(10291, 0, "389", "Perceptual"),
    Item(10291, 1, "390", "Relative Colorimetric"),
    Item(10291, 2, "75", "Saturation"),
    Item(10291, 3, "391", "Absolute Colorimetric"),
    // Select profile page.
    Box(&orvSelectProfileSizer, "255", "Select Profile"),
    Box(&dSelectProfileInfoSizer, "dSelectProfileInfoSizer", "Profile Information"),
    Text(10122, "256", "Activate"),
    Text(10111, "dSelectProfileWPKelvinLabel", "Whitepoint"),
    Text(10113, "dSelectProfileGammaLabel", "Gamma"),
    Text(10115, "dSelectProfileLuminanceLabel", "Luminance"),
    Text(10117, "dSelectProfileBlackLuminance", "Black Luminance"),
    Text(10119, "dSelectProfileCreationDateLabel", "Creation Date"),
    // Edit white point page.
    Text(10188, "orvWPEditShowFloaterCheckBox", "Show as floating window"),
    Text(10204, "orvWPEditResetButton", "Reset"),
    Text(10212, "orvWPEditMeasureButton", "Measure"),
    Text(10211, "orvWPEditCalibrateButton", "Calibrate"),
    Text(10205, "dEditWPXYZText", "XYZ:"),
    // The value comes with its unit ("120 cd/m\xc2\xb2").
    Text(10207, "dLuminanceText", "Luminance:"),
    Text(10209, "dTemperatureText", "Temperature:"),
    Box(&orvWPEditLastResultSizer, "orvWPEditLastResultSizer", "Last Measurement"),
    // Spot colour page.
    Box(&orvSpotcolorCustomColorSizer, "orvSpotcolorCustomColorSizer", "Display Color"),
    Box(&OrvWhiteXYZSizer, "OrvWhiteXYZSizer", "White XYZ"),
    Box(&orvSpotcolorColorValuesSizer, "orvSpotcolorColorValuesSizer", "Color Values"),
    Box(&orvSpotcolorColorDeltaSizer, "orvSpotcolorColorDeltaSizer", "Color Difference"),
    Text(10244, "dColorDeltaMeasureWhiteBtn", "Measure"),
    Text(10245, "dColorDeltaReferenceLabel", "Reference"),
    Text(10246, "dColorDeltaMeasurementLabel", "Sample"),
    Text(10253, "dColorDeltaMeasureTargetBtn", "Measure"),
    Text(10254, "dColorDeltaMeasureSampleBtn", "Measure"),
    Text(10233, "dColorDeltaRedLabel", "R"),
    Text(10235, "dColorDeltaGreenLabel", "G"),
    Text(10237, "dColorDeltaBlueLabel", "B"),
    Text(10239, "dColorDeltaCustomRGBLabel", "RGB"),
    Text(10241, "dColorDeltaCustomLabLabel", "Lab"),
    Text(10247, "dColorDeltaXYZLabel", "XYZ"),
    Text(10250, "dColorDeltaLabLabel", "Lab"),
    // Light box page.
    Text(10259, "dLightboxTitle", "Lightbox Luminance and Whitepoint"),
    Box(&dLightboxMeasurementSizer, "200", "Last Measurement"),
    Text(10260, "dLightboxXYZLabel", "XYZ:"),
    Text(10262, "dLighboxXYZApplyBtn", "Apply"),
    Text(10263, "dLightboxIlluminanceLabel", "Illuminance:"),
    Text(10265, "dTemperatureText", "Temperature:"),
    Text(10267, "Emission", "Emission"),
    Text(10268, "Ambient", "Ambient"),
    Text(10269, "304", "Measure"),
    Box(&dLightBoxManualSizer, "dLightBoxManualSizer", "Manual Adjustment"),
    Text(10270, "orvWPEditShowFloaterCheckBox", "Show as floating window"),
    Text(10272, "dSaveToProfileBtn", "Save to Profile"),
    Text(10273, "dRestoreFromProfileBtn", "Restore from Profile"),
    // Colorspace simulation page.
    Text(10295, "d3DLUTApplyButton", "Activate Simulation Profile"),
    Box(&dCurrentMonitorProfileSizer, "dCurrentMonitorProfileSizer", "Current Monitor Profile"),
    Box(&d3DLUTProfileSizer, "d3DLUTProfileSizer", "Select Simulation Profile"),
};

// The text without the characters chars at either end.
ZtString Strip(const ZtString& text, const char* chars) {
  const std::string s(text.c_str(), static_cast<size_t>(text.length()));
  const size_t first = s.find_first_not_of(chars);
  if (first == std::string::npos) return ZtString();
  const size_t last = s.find_last_not_of(chars);
  const std::string kept = s.substr(first, last - first + 1);
  return ZtString(kept.data(), static_cast<long>(kept.size()), false);
}

// Stripped of line ends, tabs and blanks at both ends, then of every line
// feed left: the welcome text's comparable form.
ZtString Squeezed(const ZtString& text) {
  std::string s = Strip(text, "\n\r\t ").c_str();
  std::erase(s, '\n');
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

// The logo; a missing file gives an empty picture without an error.
wxBitmap Logo() {
  if (!wxFileExists(kLogoFile)) return wxBitmap();
  const wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(kLogoFile, wxBITMAP_TYPE_PNG) || !image.IsOk()) return wxBitmap();
  return wxBitmap(image);
}

// Freezes a window for a scope (a null window: nothing).
class ScopedFreeze {
 public:
  explicit ScopedFreeze(wxWindow* window) : mWindow(window) {
    if (mWindow) mWindow->Freeze();
  }
  ~ScopedFreeze() {
    if (mWindow && mWindow->IsFrozen()) mWindow->Thaw();
  }
  ScopedFreeze(const ScopedFreeze&) = delete;
  ScopedFreeze& operator=(const ScopedFreeze&) = delete;

 private:
  wxWindow* mWindow;
};

// One level of busy cursor for a scope, shown only when none is.
class BusyWhileIdle {
 public:
  BusyWhileIdle() {
    if (!wxIsBusy()) wxBeginBusyCursor();
  }
  ~BusyWhileIdle() {
    if (wxIsBusy()) wxEndBusyCursor();
  }
  BusyWhileIdle(const BusyWhileIdle&) = delete;
  BusyWhileIdle& operator=(const BusyWhileIdle&) = delete;
};

}  // namespace

wxBEGIN_EVENT_TABLE(ZtwxOrvGuideDlg, ZtwxFrame) EVT_MENU(kAboutItem, ZtwxOrvGuideDlg::OnAbout)
    EVT_MENU_RANGE(1, 11999, ZtwxOrvGuideDlg::OnMenuEvent) EVT_BUTTON(wxID_ANY, ZtwxOrvGuideDlg::OnButton)
        EVT_TEXT(wxID_ANY, ZtwxOrvGuideDlg::OnTextInput) EVT_MOVE(ZtwxOrvGuideDlg::OnMove)
            EVT_CLOSE(ZtwxOrvGuideDlg::OnClose) wxEND_EVENT_TABLE()

                ZtwxOrvGuideDlg::ZtwxOrvGuideDlg(wxWindow* parent, long refId)
    : ZtwxFrame(refId, parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN, "frame") {
  mDisplayIndex = wxWindowToMonitorID(this);
  UpdateWindowTitle();
  new wxStaticBitmap(this, 10171, Logo());
  wxSizer* top = wxOrvMainGuide(this, false, false);
  ZtwxItem info(this, 10172);
  if (wxWindow* text = info.GetWindow()) {
    text->SetBackgroundColour(kBackground);
    // A text longer than the line can grow shows its scroll bar.
    ZtwxToolkit::ShowScrollBarWhenNeeded(text);
  }
  // The line's height follows its text and its width.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    FitInformationLineLater();
  });
  // The page the program starts on is told by its instruction once the
  // window is first active: a screen reader says the window and the control
  // with the keyboard as it becomes active, and would pass by a text told
  // before.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    event.Skip();
    if (!event.GetActive() || mStartInstructionTold || !IsShown()) return;
    mStartInstructionTold = true;
    SayPageInstructionLater();
  });
  SetBackgroundColour(kBackground);
  // The window's text colour is white, but nothing of its own is drawn in
  // it. On GTK a window's text colour becomes a style colour that every
  // label, group box and radio button below inherits, white on the light
  // background: the colour is only recorded, neither styled nor passed on.
  RecordForegroundColour(wxColour(255, 255, 255));
  mBook = dynamic_cast<ZtwxBook*>(FindWindow(10156));
  if (mBook && mBook->GetPageCount() > 0) mBook->DeletePage(0);

  auto* help = new wxMenu();
  help->Append(kAboutItem, WxText(ZtLanguage::TextAddingKey("55", "About")));
  help->AppendSeparator();
  help->Append(ZtSaveSupportData,
               WxText(ZtLanguage::TextAddingKey("Save support data", "Save support data")));
  // GTK has no application menu: the quit item joins the Help menu.
  help->Append(kQuitItem, WxText(ZtLanguage::TextAddingKey("Quit", "Quit")));
  auto* bar = new wxMenuBar();
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  mReady = true;
  ZtWindowMovedMessageToApp(this, GetRefID());
  mNavigation = new ZtwxNavigation(this);
  if (mBook && mNavigation) CreatePanels();
  Highlight(10140);
  for (const CalculatorField& field : kCalculator) {
    if (wxWindow* window = FindWindow(field.id)) SetMonospacedFont(window, 9);
  }
  WidenCalculatorFields();
  DoTranslation();
  NameNavigationButtons();
  if (top) {
    SetSizer(top, true);
    top->SetSizeHints(this);
  }
  UpdateCalibrationModes();
  CallApp(ZtMessage(ZtColorCalculator, 0, GetRefID(), ZtString(), 0));
  // Every page's radio buttons exist: a reader asking for their groups is
  // answered without the toolkit's assertions.
  ZtwxGroupRadioButtonsForReaders(this);
  // A reader says each control's own words, not the label before it, and
  // each list's entry.
  ZtwxToolkit::KeepLabelsToWordlessControlsAndNameLists(this);
  ZtwxNameWordlessControls(this);
}

ZtwxOrvGuideDlg::~ZtwxOrvGuideDlg() {
  delete mNavigation;
}

void ZtwxOrvGuideDlg::CreatePanels() {
  const long id = GetRefID();
  const auto entry = [](int trigger, int label) {
    return ZtwxNavigationTriggers{trigger, label, -1, nullptr};
  };
  AddPanel(new wxZtOrvStartDialog(mBook, id), "Startup", entry(10140, 10141));
  AddPanel(new wxZtOrvSetupEMDialog(mBook, id), "Easy Mode Settings", entry(10142, 10143));
  AddPanel(new wxZtOrvSetupEM2Dialog(mBook, id), "DDC Easy Mode Settings");
  AddPanel(new wxZtOrvSetupAMDialog(mBook, id), "Advanced Mode Settings");
  AddPanel(new wxZtOrvSetupRMDialog(mBook, id), "Reference Mode Settings");
  AddPanel(new wxZtOrvBrightnessDialog(mBook, id), "Brightness/Contrast", entry(10144, 10145));
  AddPanel(new wxZtOrvContrastDialog(mBook, id), "Contrast");
  AddPanel(new wxZtOrvGammaDialog(mBook, id), "Gamma", entry(10146, 10147));
  AddPanel(new wxZtOrvWhitepointDialog(mBook, id), "Whitepoint", entry(10148, 10149));
  AddPanel(new wxZtOrvCalibrationDialog(mBook, id), "Calibration", entry(10150, 10151));
  AddPanel(new wxZtOrvFinetuningDialog(mBook, id), "Finetuning", entry(10152, 10153));
  AddPanel(new wxZtOrvSaveDialog(mBook, id), "Save Profile", entry(10154, 10155));
  AddPanel(new wxZtOrvTestProfileDialog(mBook, id), "Test Profile", entry(10158, 10157));
  AddPanel(new wxZtOrvTestTAVECDialog(mBook, id), "Test TAVEC");
  AddPanel(new wxZtOrvTestSWOPDialog(mBook, id), "Test SWOP");
  AddPanel(new wxZtGamutPanel(mBook, id), "Gamut View", entry(10160, 10159));
  AddPanel(new wxZtOrvSelectProfileDialog(mBook, id), "Select Profile", entry(10162, 10161));
  AddPanel(new wxZtOrvGamutDialog(mBook, id), "Gamut Projection");
  AddPanel(new wxZtOrvWPEditDialog(mBook, id), "Edit Whitepoint", entry(10166, 10165));
  AddPanel(new wxZtOrvColorDeltaDlg(mBook, id), "Spot Color", entry(10168, 10167));
  AddPanel(new wxZtOrvLightboxDlg(mBook, id), "Lightbox", entry(10170, 10169));
  AddPanel(new wxZtOrv3DLUTPanel(mBook, id), "Colorspace Simulation", entry(10164, 10163));
}

int ZtwxOrvGuideDlg::AddPanel(wxZtOrvPanel* panel, const ZtString& pageText) {
  if (!panel || !mBook) return -1;
  panel->SetGuide(this);
  mBook->AddPage(panel, WxText(pageText), false);
  mBook->ChangeSelection(0);
  return 0;
}

int ZtwxOrvGuideDlg::AddPanel(wxZtOrvPanel* panel, const ZtString& pageText,
                              ZtwxNavigationTriggers triggers) {
  if (AddPanel(panel, pageText) != 0) return -1;
  triggers.panel = panel;
  if (mNavigation) mNavigation->NewTrigger(triggers);
  return 0;
}

bool ZtwxOrvGuideDlg::Switch2Panel(long command) {
  mCurrentPanelCommand = command;
  mPageKept = false;
  CallApp(ZtMessage(MCGoToPanel, GetRefID(), command, ZtString(), 0));
  return !mPageKept;
}

void ZtwxOrvGuideDlg::DoChangeSelection(unsigned page, long command, long target, int raise) {
  // The next page has its own information text.
  mRefusalShown = false;
  if (mBook) {
    if (raise != 0) Show();
    if (page < mBook->GetPageCount()) {
      if (static_cast<int>(page) != mCurrentPage && mFittedWhenShown) SayPageInstructionLater();
      wxWindow* focus = wxWindow::FindFocus();
      mBook->ChangeSelection(page);
      mCurrentPage = static_cast<int>(page);
      KeepFocusOnThePageShown(focus);
    }
    mBook->Refresh(true);
    mBook->Update();
    if (target != 0 && command != 0) CallApp(ZtMessage(command, target, 0, ZtString(), 0));
    if (command != 0) Switch2Panel(command);
  }
  SetLaser(page);
  KeepRoomForControls();
  Layout();
}

// A control on the page left keeps no focus the keyboard can use (the
// Easy Mode page's "Advanced Mode" pressed with Space or clicked hides
// itself): the focus goes to the same control on the page shown where the
// user can use it there, else to the page's first control that takes it.
// The toolkit is told directly: its own move into a page not laid out yet
// lands nowhere, and the toolkit's wrapper chooses controls that cannot
// take the focus (an empty choice) while it counts the move as done.
void ZtwxOrvGuideDlg::KeepFocusOnThePageShown(wxWindow* focus) {
  if (!focus || !mBook->IsDescendant(focus) || focus->IsShownOnScreen()) return;
  wxWindow* shown = mBook->GetCurrentPage();
  if (!shown) return;
  wxWindow* same = shown->FindWindow(focus->GetId());
  if (same && same->IsShownOnScreen() && same->IsEnabled() && same->CanAcceptFocus() &&
      ZtwxToolkit::FocusControl(same))
    return;
  ZtwxToolkit::FocusControl(shown);
}

bool ZtwxOrvGuideDlg::SetLaser(unsigned page) {
  const bool on = page == kCalibrationPage || page == kTestProfilePage || page == kTestTAVECPage ||
                  page == kTestSWOPPage || page == kEditWhitepointPage || page == kSpotColorPage;
  const char* value = on ? "1" : "0";
  CallApp(ZtMessage(ZtMDDeviceCommand, 0, 0, ZtString("SetLaser\n") + value, 0));
  CallApp(ZtMessage(ZtMDDeviceCommand, 0, 0, ZtString("SetSensorActive\n") + value, 0));
  return on;
}

void ZtwxOrvGuideDlg::UpdateUI() {
  if (wxWindow* info = FindWindow(10172)) {
    if (mUpdateDepth > 0 && info->IsFrozen()) info->Thaw();
    info->Update();
    if (mUpdateDepth > 0) info->Freeze();
  }
  UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

void ZtwxOrvGuideDlg::WidenCalculatorFields() {
  // The information text shows four lines whole: the longest help texts
  // take four beside the calculator of a 1024-pixel screen.
  if (auto* info = dynamic_cast<wxTextCtrl*>(FindWindow(10172)))
    info->SetMinSize(wxSize(-1, LeastInformationHeight()));
  for (const CalculatorField& field : kCalculator) {
    auto* value = dynamic_cast<wxTextCtrl*>(FindWindow(field.id));
    if (!value) continue;
    value->SetMinSize(wxDefaultSize);
    const int width = value->GetSizeFromTextSize(value->GetTextExtent(field.widest)).x;
    // The toolkit's own height: the field's best height grows with the
    // room it was last given, so that it would differ after the show.
    value->SetMinSize(wxSize(width, ZtwxNaturalSize(value).y));
  }
}

int ZtwxOrvGuideDlg::LeastInformationHeight() {
  constexpr int kInformationLines = 4;
  auto* info = dynamic_cast<wxTextCtrl*>(FindWindow(10172));
  return info ? info->GetSizeFromTextSize(-1, kInformationLines * info->GetCharHeight()).y : 0;
}

void ZtwxOrvGuideDlg::FitInformationLineLater() {
  if (mFitInformationQueued) return;
  mFitInformationQueued = true;
  CallAfter([this] {
    mFitInformationQueued = false;
    FitInformationLine();
  });
}

// The information line is as high as its text needs at its width, four
// lines at least, as far as the window has room: the book's beyond what
// its pages need, and the work area's below the window, into which the
// window grows. A text longer still shows the line's scroll bar.
void ZtwxOrvGuideDlg::FitInformationLine() {
  auto* info = dynamic_cast<wxTextCtrl*>(FindWindow(10172));
  wxSizer* sizer = GetSizer();
  if (!info || !sizer || !mFittedWhenShown || info->GetSize().x <= 0) return;
  const int least = LeastInformationHeight();
  const int text = ZtwxToolkit::WrappedTextHeight(info, info->GetValue(), info->GetClientSize().x);
  int wanted = std::max(least, info->GetSizeFromTextSize(-1, std::max(text, 0)).y);
  if (wanted > info->GetSize().y) {
    const int bookRoom = GetClientSize().y - sizer->CalcMin().y;
    const int displayIndex = wxDisplay::GetFromWindow(this);
    const int screenRoom = displayIndex == wxNOT_FOUND
                               ? 0
                               : wxDisplay(static_cast<unsigned>(displayIndex)).GetClientArea().GetBottom() +
                                     1 - ZtwxScreenRect(this).GetBottom() - 1 - mFrame.bottom;
    wanted = std::min(wanted, info->GetSize().y + std::max(0, bookRoom) + std::max(0, screenRoom));
  }
  wanted = std::max(wanted, least);
  if (wanted == info->GetMinSize().y) return;
  info->SetMinSize(wxSize(-1, wanted));
  Layout();
  KeepRoomForControls();
}

// The window's minimum from what its controls need as they will be shown:
// called once their styles and fonts apply (see PlaceForFirstShow), the
// sizes they reported before are measured again.
void ZtwxOrvGuideDlg::FitMinimumToShownControls() {
  WidenCalculatorFields();
  if (mNavigation) mNavigation->KeepRoomForHighlight();
  std::vector<wxWindow*> windows{this};
  for (size_t i = 0; i < windows.size(); ++i) {
    windows[i]->InvalidateBestSize();
    for (wxWindow* child : windows[i]->GetChildren()) {
      if (!child->IsTopLevel()) windows.push_back(child);
    }
  }
  if (wxSizer* sizer = GetSizer()) {
    SetMinSize(wxDefaultSize);
    sizer->SetSizeHints(this);
  }
}

// What the library wrote into a page since the window took its minimum (a
// profile's long name, a measured value) can need more room: the minimum
// grows to what the controls need, and the window with it, so that no
// control is cut off; it never shrinks, so the window does not jump.
void ZtwxOrvGuideDlg::KeepRoomForControls() {
  wxSizer* sizer = GetSizer();
  if (!sizer || !mFittedWhenShown) return;
  const wxSize needed = sizer->ComputeFittingWindowSize(this);
  const wxSize least = GetMinSize();
  if (needed.x <= least.x && needed.y <= least.y) return;
  const wxSize grown(std::max(needed.x, least.x), std::max(needed.y, least.y));
  SetMinSize(grown);
  const wxSize size = GetSize();
  if (size.x < grown.x || size.y < grown.y) SetSize(std::max(size.x, grown.x), std::max(size.y, grown.y));
}

void ZtwxOrvGuideDlg::EnableCalculator(bool enable) {
  for (const CalculatorField& field : kCalculator) ZtwxItem(this, field.id).Enable(enable);
}

void ZtwxOrvGuideDlg::SetMeasuring(bool measuring) {
  const bool ended = mMeasuring && !measuring;
  if (measuring && !mMeasuring) mRunWhite = RunWhite{};
  mMeasuring = measuring;
  EnableCalculator(!measuring);
  if (ended) ShowRunWhite();
}

namespace {

// The measured values' kinds (10500): the patch's RGB, XYZ, Yxy and colour
// temperature.
constexpr long kPatchKind = 0;
constexpr long kWhiteKinds[] = {kPatchKind, 1, 4, 5};

bool NamesWhite(const ZtString& rgb) {
  for (int i = 0; i < 3; ++i) {
    if (rgb.ReadWord(i).atof() != 255.0) return false;
  }
  return true;
}

}  // namespace

// A run's values go to no field while it measures; of those of its white
// patch the last are kept, so that the calculator shows the display's white
// as the run left it once the run ends.
void ZtwxOrvGuideDlg::KeepRunWhite(long kind, const ZtString& text) {
  if (kind == kPatchKind) mRunWhite.measuring = NamesWhite(text);
  if (!mRunWhite.measuring || kind < 0 || kind >= RunWhite::kKinds) return;
  mRunWhite.lines[kind] = text;
  if (kind != kPatchKind) mRunWhite.measured = true;
}

void ZtwxOrvGuideDlg::ShowRunWhite() {
  if (!mRunWhite.measured) return;
  for (const long kind : kWhiteKinds) {
    if (!Strip(mRunWhite.lines[kind], " ").isEmpty()) MeasuredValue(kind, mRunWhite.lines[kind]);
  }
  mRunWhite = RunWhite{};
}

void ZtwxOrvGuideDlg::UpdateCalibrationModes() {
  const BusyWhileIdle busy;
  CallApp(ZtMessage(MCUpdateCalibrationModes, 0, 7, ZtString(), 0));
  CallApp(ZtMessage(MCSettingsSetCalibrationMode, 0, -3, ZtString(), 0));
}

void ZtwxOrvGuideDlg::RecordForegroundColour(const wxColour& colour) {
  wxWindowBase::SetForegroundColour(colour);
  m_inheritFgCol = false;
}

void ZtwxOrvGuideDlg::UpdateWindowTitle() {
  ZtString title =
      ZtLanguage::TextAddingKey("AppName", "") + ZtString(" ") + ZtLanguage::TextAddingKey("AppVersion", "");
  if (!mDisplayName.isEmpty()) title += ZtString(" - ") + mDisplayName;
  if (!mDisplaySerial.isEmpty()) title += ZtString(" <") + mDisplaySerial + ZtString(">");
  SetTitle(WxText(title));
}

void ZtwxOrvGuideDlg::MoveToMonitor(int display) {
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return;
  ZtRect d;
  monitors->GetRect(display, d);
  const wxRect w = ZtwxScreenRect(this);
  // The frame's left side, taken as its right one too.
  const int frameLeft = (w.width - GetClientSize().x) / 2;
  Move(CentredLeft(d, w.width, frameLeft), (d.Top() + d.Bottom() - w.height) / 2);
  mCentreWhenShown = IsShown() ? -1 : display;
}

// The left edge of a window width wide (frameLeft of it the window
// manager's frame on the left) that centres the calibration page's
// measuring area on the display, or the window itself without that area.
int ZtwxOrvGuideDlg::CentredLeft(const ZtRect& d, int width, int frameLeft) {
  wxWindow* area = FindWindow(10024);
  if (!area) return (d.Left() + d.Right() - width) / 2;
  wxRect r = ZtwxScreenRect(area);
  if (r.width <= 0) r.width = 250;
  // The area's place in the window from two screen positions of the
  // window system's (the area's and the client area's), never against
  // this window's own place, which already holds a move the window
  // manager has not carried out yet. A window not shown yet has no screen
  // positions: both come from where it was put, as its area's does.
  const wxPoint client = IsShown() ? ClientToScreen(wxPoint(0, 0)) : GetPosition() + GetClientAreaOrigin();
  return (d.Left() + d.Right() - r.width) / 2 - frameLeft - (r.x - client.x);
}

bool ZtwxOrvGuideDlg::Show(bool show) {
  if (show && !IsShown() && !mFittedWhenShown) PlaceForFirstShow();
  return ZtwxFrame::Show(show);
}

// The window is placed once, before it is first mapped, with the size it is
// shown with: realized hidden with the theme's styles and the fonts set on
// its controls applied (the toolkit applies them only when it first shows
// a window: a heading measures 54 pixels wide before and 59 after), its
// minimum fitted to them, and the window manager's frame asked for; centred with all that on the display
// MoveToMonitor chose, and kept on it. Nothing follows its size after the show: a later size change (a page's
// text that needs more room, the user's) leaves the window where it is.
void ZtwxOrvGuideDlg::PlaceForFirstShow() {
  ZtwxRealizeHidden(this);
  mFittedWhenShown = true;
  FitMinimumToShownControls();
  const int display = mCentreWhenShown;
  mCentreWhenShown = -1;
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return;
  mFrame = ZtwxFrameBeforeShow(this);
  WidenForOneRowOfPoints(display);
  LayOutMeasuringAreaPage();
  Place(display);
  FitInformationLineLater();
}

// The window's least width lets the finetuning page wrap its five points
// into more rows (a screen of 1024 pixels); where the display has room it
// opens wide enough for them to stand in one row under the diagram.
void ZtwxOrvGuideDlg::WidenForOneRowOfPoints(int display) {
  if (!mBook || mBook->GetPageCount() <= kFinetuningPage) return;
  Layout();
  const int missing = wxOrvFinetuningOneRowWidth(mBook->GetPage(kFinetuningPage)) - mBook->GetClientSize().x;
  if (missing <= 0) return;
  const int area = ZtwxAreaSize(this).x;
  const int room = WorkAreaOf(display).width - mFrame.left - mFrame.right;
  const int width = std::min(area + missing, room);
  if (width <= area) return;
  SetSize(GetSize().x + width - area, GetSize().y);
  Layout();
}

// Centred on the display with the window's own size and the frame asked for
// before the show, and kept on the display; the measuring area's place from
// the window's layout (positions within the window, none read back from the
// screen).
void ZtwxOrvGuideDlg::Place(int display) {
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return;
  const wxSize outer = ZtwxAreaSize(this) + wxSize(mFrame.left + mFrame.right, mFrame.top + mFrame.bottom);
  ZtRect d;
  monitors->GetRect(display, d);
  int left = (d.Left() + d.Right() - outer.x) / 2;
  if (wxWindow* area = FindWindow(10024)) {
    int x = 0;
    for (wxWindow* w = area; w && w != this; w = w->GetParent()) x += w->GetPosition().x;
    const int width = area->GetSize().x > 0 ? area->GetSize().x : 250;
    left = (d.Left() + d.Right() - width) / 2 - mFrame.left - x;
  }
  Move(KeptOnDisplay(display, wxRect(wxPoint(left, (d.Top() + d.Bottom() - outer.y) / 2), outer)));
}

// The measuring area's page keeps the size it was made with until the book
// shows it, and with it an area of no width (CentredLeft would count 250):
// it is given the size and place the book gives the page it shows.
void ZtwxOrvGuideDlg::LayOutMeasuringAreaPage() {
  wxWindow* page = FindWindow(10024);
  while (page && page->GetParent() && page->GetParent() != mBook) page = page->GetParent();
  if (!page || !mBook || page->GetParent() != mBook || page->IsShown()) return;
  const wxSize client = mBook->GetClientSize();
  page->SetSize(0, ZtwxBook::kPageTop, client.x, client.y);
  page->Layout();
}

// The display's rectangle without the desktop's panels on it (the
// toolkit's work area of the display); empty for no display.
wxRect ZtwxOrvGuideDlg::WorkAreaOf(int display) {
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return wxRect();
  ZtRect d;
  monitors->GetRect(display, d);
  wxRect area(d.Left(), d.Top(), d.Width(), d.Height());
  const int shownOn = wxDisplay::GetFromPoint(wxPoint(area.x + area.width / 2, area.y + area.height / 2));
  if (shownOn != wxNOT_FOUND) {
    const wxRect free = area.Intersect(wxDisplay(static_cast<unsigned>(shownOn)).GetClientArea());
    if (!free.IsEmpty()) area = free;
  }
  return area;
}

// Centring the measuring area can push a wide window past the edge of a
// narrow display: the window is kept on the display itself, and off the
// desktop's panels there (the toolkit's work area of the display), so that a
// laptop's panel hides none of it. The top-left corner of the window (with
// its frame) at place.
wxPoint ZtwxOrvGuideDlg::KeptOnDisplay(int display, const wxRect& place) {
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return place.GetTopLeft();
  const wxRect area = WorkAreaOf(display);
  return wxPoint(std::max(area.GetLeft(), std::min(place.x, area.GetRight() + 1 - place.width)),
                 std::max(area.GetTop(), std::min(place.y, area.GetBottom() + 1 - place.height)));
}

void ZtwxOrvGuideDlg::DoTranslation() {
  for (const TextEntry& entry : kTexts) {
    ZtwxItem item;
    if (entry.sizer) {
      item.Init(*entry.sizer);
    } else if (entry.page >= 0) {
      wxWindow* page = mBook && static_cast<size_t>(entry.page) < mBook->GetPageCount()
                           ? mBook->GetPage(static_cast<size_t>(entry.page))
                           : nullptr;
      item.Init(page, entry.id);
    } else {
      item.Init(this, entry.id);
    }
    if (entry.item >= 0) {
      item.SetIndexedText(entry.item, entry.text, ZtString(entry.key));
    } else {
      item.SetText(entry.text, ZtString(entry.key));
    }
  }
  // The spin controls bear their labels' new texts as names.
  if (mBook && kFinetuningPage < mBook->GetPageCount()) {
    if (auto* finetuning = dynamic_cast<wxZtOrvFinetuningDialog*>(mBook->GetPage(kFinetuningPage)))
      finetuning->NamePoints();
  }
  NameUnlabelledControls();
  DescribeCalculatorRGB();
}

// The calculator's RGB is its own, not the display's (255 0 0 is not the
// display's red): its label and field say which, as their tooltip and as
// the description a screen reader reads with them.
void ZtwxOrvGuideDlg::DescribeCalculatorRGB() {
  const ZtString text =
      ZtLanguage::TextAddingKey("CalculatorRGBNote", "Not the display's RGB: the calculator's own, %1.")
          .replace("%1", ZtAppColorCalcWindow::RGBPrimariesText());
  for (const int id : {10175, 10176}) {
    wxWindow* window = FindWindow(id);
    if (!window) continue;
    window->SetToolTip(WxText(text));
    ZtwxToolkit::SetAccessibleDescription(window, WxText(text));
  }
}

namespace {

// A control whose words stand beside it, not on it: the label (or the
// group box of a layout's named sizer) whose words a screen reader says for
// it, and a radio button's words after them.
struct NamedControl {
  int id;
  int label;
  wxSizer** group;
  int radio;
};
const NamedControl kNamedControls[] = {
    // The colour calculator.
    {10174, 10173, nullptr, 0},
    {10176, 10175, nullptr, 0},
    {10178, 10177, nullptr, 0},
    {10180, 10179, nullptr, 0},
    // Advanced Mode's white, luminance and black fields, after their groups
    // and radios.
    {10073, 0, &orvSettingsAMWPSizer, 10072},
    {10075, 0, &orvSettingsAMWPSizer, 10074},
    {10077, 0, &orvSettingsAMWPSizer, 10076},
    {10079, 0, &orvSettingsAMWPSizer, 10078},
    {10082, 0, &orvSettingsAMLuminanceSizer, 10081},
    {10085, 0, &orvSettingsAMBLSizer, 10084},
    // The Start page's wide-gamut correction, a check box without words.
    {10107, 0, &dStartupCorrectionSizer, 0},
    // Edit Whitepoint's sliders, after their rows' captions (not the marks
    // at their ends).
    {10191, 10189, nullptr, 0},
    {10196, 10194, nullptr, 0},
    {10201, 10199, nullptr, 0},
    // Easy Mode 2's radios before the preset and the individual setup.
    {10213, 0, &orvSetupEM2PresetSizer, 0},
    {10216, 0, &orvSettingsEM2CustomSizer, 0},
    // Spot Color's sliders.
    {10234, 10233, nullptr, 0},
    {10236, 10235, nullptr, 0},
    {10238, 10237, nullptr, 0},
};

// Spot Color's three Measure buttons: the white's, the reference's and the
// sample's.
const NamedControl kContextNamedButtons[] = {
    {10244, 0, &OrvWhiteXYZSizer, 0},
    {10253, 10245, nullptr, 0},
    {10254, 10246, nullptr, 0},
};

}  // namespace

void ZtwxOrvGuideDlg::NameUnlabelledControls() {
  for (const NamedControl& named : kNamedControls) {
    wxWindow* control = FindWindow(named.id);
    if (!control) continue;
    wxString name;
    if (named.label != 0) {
      if (wxWindow* label = FindWindow(named.label)) name = label->GetLabel();
    } else if (named.group && *named.group) {
      name = ZtStringTowxString(ZtwxItem(*named.group).GetText());
    }
    if (named.radio != 0) {
      if (wxWindow* radio = FindWindow(named.radio)) name += " " + radio->GetLabel();
    }
    name = wxControl::RemoveMnemonics(name);
    name.Replace("\n", " ");
    ZtwxSetAccessibleName(control, name.Strip(wxString::both));
  }
  // Buttons of one page that bear the same words but do different things
  // are named by them and by what they act on (the caption above or the
  // group around them): "Measure Reference", "Measure Sample".
  for (const NamedControl& named : kContextNamedButtons) {
    wxWindow* button = FindWindow(named.id);
    if (!button) continue;
    wxString context;
    if (named.label != 0) {
      if (wxWindow* label = FindWindow(named.label)) context = label->GetLabel();
    } else if (named.group && *named.group) {
      context = ZtStringTowxString(ZtwxItem(*named.group).GetText());
    }
    wxString name = wxControl::RemoveMnemonics(button->GetLabel() + " " + context);
    name.Replace("\n", " ");
    ZtwxSetAccessibleName(button, name.Strip(wxString::both));
  }
  // The information line, in a box without a title, says what the program
  // did: a reader names it as the Calibration page's box of the same role.
  if (wxWindow* information = FindWindow(10172))
    ZtwxSetAccessibleName(information, ZtStringTowxString(ZtLanguage::TextAddingKey("341", "Information")));
}

void ZtwxOrvGuideDlg::DoMessage(const ZtMessage& message) {
  if (message.GetData2() == MCGuidePanel::kShownAgain && IsPageCommand(message.GetCmd())) mPageKept = true;
  ShowLibraryPage(message.GetCmd());
  KeepWelcomeText();
  switch (message.GetCmd()) {
    case ZtInfoBox:
      InformationMessage(message);
      break;
    case ZtColorCalculatorStr:
      if (!mMeasuring) CalculatorValue(message.GetData(), message.GetStr());
      break;
    case ZtColorDeltaMeasuring:
      mSpotColorId = message.GetData();
      DoChangeSelection(kSpotColorPage, 0, 0, 0);
      break;
    case MCSetMonitorInfo:
      break;
    case MCSavedFullProfileName:
      mSavedProfilePath = message.GetStr();
      break;
    case MCUnsavedWork:
      mUnsavedWork = message.GetData();
      break;
    case MCSettingsRefused:
      TargetRefused(message);
      break;
    case MCSettingsParam:
      StoredSetting(message.GetStr());
      ZtwxFrame::DoMessage(message);
      break;
    case MCSettingsAdvanced:
      DoChangeSelection(kAdvancedModePage, MCSettingsSend, GetRefID(), 0);
      break;
    case MCMeasuredValues:
      if (mMeasuring) {
        KeepRunWhite(message.GetData(), message.GetStr());
      } else {
        MeasuredValue(message.GetData(), message.GetStr());
      }
      break;
    case ZtGamutViewer:
      mGamutViewId = message.GetData();
      DoChangeSelection(kGamutViewPage, 0, 0, 0);
      break;
    default:
      ZtwxFrame::DoMessage(message);
      break;
  }
  KeepRoomForControls();
}

bool ZtwxOrvGuideDlg::IsPageCommand(long command) {
  for (const PageMessage& entry : kPageMessages) {
    if (entry.command == command && entry.highlight != 0) return true;
  }
  return false;
}

void ZtwxOrvGuideDlg::ShowLibraryPage(long command) {
  for (const PageMessage& entry : kPageMessages) {
    if (entry.command != command) continue;
    if (entry.text && !ShowSettingsText(command)) SetInformationText(entry.text, entry.key);
    if (entry.highlight == 0) return;
    Highlight(entry.highlight);
    unsigned page = entry.page;
    if (command == MCSettingsAdvanced)
      page = mStartMode == MCSettingsPanel ? kDDCEasyModePage : kEasyModePage;
    DoChangeSelection(page, 0, 0, 0);
    return;
  }
}

bool ZtwxOrvGuideDlg::ShowSettingsText(long command) {
  // The Setup entry shows a settings page and asks the library for its page
  // with the start page's command, whose answer names the welcome text: a
  // settings page shown gets the text of its mode instead.
  struct ModeText {
    unsigned page;
    const char* text;
    const char* key;
  };
  static constexpr ModeText kModeTexts[] = {{kEasyModePage, "Easy Mode Setup", "EMInfo"},
                                            {kDDCEasyModePage, "DDC Easy Mode Setup", "EM2Info"},
                                            {kAdvancedModePage, "Advanced Mode Setup", "AMInfo"},
                                            {kRemoteModePage, "Reference Mode Setup", "RMInfo"}};
  if (command != MCSettingsPanel || !mBook) return false;
  for (const ModeText& mode : kModeTexts) {
    if (mBook->GetSelection() != static_cast<int>(mode.page)) continue;
    SetInformationText(mode.text, mode.key);
    return true;
  }
  return false;
}

void ZtwxOrvGuideDlg::KeepWelcomeText() {
  if (!mBook || mBook->GetSelection() != static_cast<int>(kStartPage)) return;
  ZtwxItem info(this, 10172);
  const ZtString welcome = Squeezed(ZtLanguage::TextAddingKey("315", "Welcome Info"));
  if (Squeezed(info.GetText()).cmpIgnoreCase(welcome) != 0) info.SetText(welcome, 0);
}

void ZtwxOrvGuideDlg::InformationMessage(const ZtMessage& message) {
  const ZtString text = message.GetStr();
  if (text.cmpIgnoreCase(kLightboxNotFound) == 0) return;
  for (const char* prompt : kInstrumentPrompts) {
    if (text.cmpIgnoreCase(prompt) != 0) continue;
    ZtwxFrame::DoMessage(message);
    CallApp(ZtMessage(ZtMDDeviceCommand, 0, 0, "SetLaser\n1", 0));
    CallApp(ZtMessage(ZtMDDeviceCommand, 0, 0, "SetSensorActive\n1", 0));
    return;
  }
  const long data = message.GetData();
  if (data >= 86 && data <= 88) return;
  ZtwxItem line(this, 10172);
  const ZtString before = line.GetText();
  line.SetText(text, static_cast<int>(data));
  UpdateUI();
  // What the library says is told to screen readers too as it appears (a
  // status sent again while the line shows it is not told again), but for
  // a page's own help, which a page sends as it opens.
  if (!IsPageHelp(data) && !(line.GetText() == before)) SayInformation();
}

bool ZtwxOrvGuideDlg::IsPageHelp(long key) {
  if (key == 0) return false;
  const ZtString number = ZtString().ltoa(key);
  for (const PageMessage& entry : kPageMessages) {
    if (entry.key && number == entry.key) return true;
  }
  return false;
}

void ZtwxOrvGuideDlg::SayInformation() {
  ZtwxAnnouncer::Say(this, WxText(ZtwxItem(this, 10172).GetText()));
}

void ZtwxOrvGuideDlg::CalculatorValue(long code, const ZtString& text) {
  const auto word = [&](int index) { return text.ReadWord(index).atof(); };
  // The library has no value of this space for the colour: none is shown
  // rather than zeros, which would name black.
  const bool none = Strip(text, " ").isEmpty();
  int field = 0;
  ZtString shown;
  if (none) {
    for (const CalculatorField& f : kCalculator) {
      if (f.code == code) field = f.id;
    }
    if (field == 0) return;
  } else if (code == kKelvinCode) {
    // The temperature with how far the colour lies from its white: a green
    // of 6064 K is no white of 6064 K.
    field = 10174;
    shown = Strip(text, " ");
  } else if (code == kRGBCode || code == kXYZCode) {
    field = code == kRGBCode ? 10176 : 10178;
    shown = ZtFormat("%5.1f %5.1f %5.1f", word(0), word(1), word(2)).c_str();
  } else if (code == kYxyCode) {
    field = 10180;
    shown = ZtFormat("%5.1f %5.3f %5.3f", word(0), word(1), word(2)).c_str();
  } else {
    return;
  }
  auto* value = dynamic_cast<wxTextCtrl*>(FindWindow(field));
  if (!value) return;
  value->SetMaxLength(kCalculatorLength);
  // No text event: the answer must not go back to the library.
  value->ChangeValue(WxText(shown));
}

void ZtwxOrvGuideDlg::MeasuredValue(long kind, const ZtString& text) {
  const auto real = [&](int index) { return text.ReadWord(index).atof(); };
  const auto whole = [&](int index) { return text.ReadWord(index).atol(); };
  switch (kind) {
    case 0:
      ZtwxItem(this, 10176).SetText(ZtFormat("%5ld %5ld %5ld", whole(0), whole(1), whole(2)).c_str(), 0);
      break;
    case 1:
      ZtwxItem(this, 10178).SetText(ZtFormat("%5.1f %5.1f %5.1f", real(0), real(1), real(2)).c_str(), 0);
      break;
    case 4:
      ZtwxItem(this, 10180).SetText(ZtFormat("%5.1f %5.3f %5.3f", real(0), real(1), real(2)).c_str(), 0);
      break;
    case 5:
      ZtwxItem(this, 10174).SetText(ZtFormat("%5ld", Strip(text, " ").atol()).c_str(), 0);
      break;
    default:
      break;
  }
}

void ZtwxOrvGuideDlg::SetInformationText(const ZtString& text, const ZtString& key) {
  ZtwxItem(this, 10172).SetText(text, key);
}

// A page change tells screen readers of every control hidden and shown,
// renamed, enabled or disabled at once (a hundred and more on the Start and
// Settings pages), and a reader with so many events queued passes by a
// notification shown among them: the instruction is told when the reader
// has had time for them.
constexpr int kPageInstructionDelayMs = 400;

void ZtwxOrvGuideDlg::SayPageInstructionLater() {
  // The line as the page's messages left it: its help, or what the library
  // said since (the Calibration page's instrument), told once with what
  // else the page change's step said.
  ZtwxAnnouncer::SayLater(this, kPageInstructionDelayMs,
                          [this] { return WxText(ZtwxItem(this, 10172).GetText()); });
}

void ZtwxOrvGuideDlg::NameNavigationButtons() {
  if (mNavigation)
    mNavigation->NameTriggers(WxText(ZtLanguage::TextAddingKey("NavigationButtonName", "%1 page")));
}

void ZtwxOrvGuideDlg::Highlight(int triggerId) {
  if (mNavigation) mNavigation->SetText(triggerId);
}

// --- The settings mode -------------------------------------------------------------------------

namespace {

constexpr const char* kSettingsModeSetting = "OrvSettingsMode";

// The two Easy Mode pages are one choice: which of them shows follows the
// method.
struct SettingsMode {
  unsigned page;
  const char* name;
};
constexpr SettingsMode kSettingsModes[] = {{ZtwxOrvGuideDlg::kEasyModePage, "Easy"},
                                           {ZtwxOrvGuideDlg::kDDCEasyModePage, "Easy"},
                                           {ZtwxOrvGuideDlg::kAdvancedModePage, "Advanced"},
                                           {ZtwxOrvGuideDlg::kRemoteModePage, "Reference"}};

}  // namespace

void ZtwxOrvGuideDlg::ChooseSettingsMode(unsigned page) {
  for (const SettingsMode& mode : kSettingsModes) {
    if (mode.page != page) continue;
    mSettingsMode = page;
    CallApp(ZtMessage(MCSettingsParam, GetRefID(), 0, ZtString(kSettingsModeSetting) + "\t" + mode.name, 0));
    return;
  }
}

unsigned ZtwxOrvGuideDlg::SettingsPage() const {
  if (mSettingsMode == kAdvancedModePage || mSettingsMode == kRemoteModePage) return mSettingsMode;
  return mStartMode == MCSettingsPanel ? kDDCEasyModePage : kEasyModePage;
}

void ZtwxOrvGuideDlg::StoredSetting(const ZtString& text) {
  const long tab = text.find('\t', 0);
  if (tab < 0 || !(text.substr(0, tab) == kSettingsModeSetting)) return;
  const ZtString name = text.substr(tab + 1, -1);
  for (const SettingsMode& mode : kSettingsModes) {
    if (name == mode.name) {
      mSettingsMode = mode.page;
      return;
    }
  }
}

// --- Navigation, menus, moves and closing ------------------------------------------------------

bool ZtwxOrvGuideDlg::IsNavigationEntry(int id) {
  return (id >= 10140 && id <= 10154 && id % 2 == 0) || (id >= 10158 && id <= 10170 && id % 2 == 0);
}

bool ZtwxOrvGuideDlg::MayLeaveRunningCalibration() {
  if (!mMeasuring || mCurrentPage != static_cast<int>(kCalibrationPage)) return true;
  int answer = wxID_NO;
  {
    // The run takes no step while the box covers the patch.
    std::optional<ZtwxApp::HeartbeatPause> pause;
    if (ZtwxApp* app = ZtwxApp::Instance()) pause.emplace(app->Heartbeat());
    answer = ZtwxMessageDialog(this, MCLostWork::Question(0, MCLostWork::kStoppingCalibration),
                               ZtLanguage::TextAddingKey("362", "Question"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                               wxDefaultPosition);
  }
  if (answer != wxID_YES) return false;
  // Stopped here, for every entry alike (the gamut view and the spot colour
  // windows leave the library's page running); only while it still runs, as
  // the button would start a new run.
  if (mMeasuring) CallApp(ZtMessage(MCAutoStartStop, GetRefID(), 0, ZtString(), 0));
  return true;
}

void ZtwxOrvGuideDlg::TakeTypedTarget() {
  auto* advanced = mBook ? dynamic_cast<wxZtOrvSetupAMDialog*>(mBook->GetPage(kAdvancedModePage)) : nullptr;
  if (!advanced || !advanced->IsShown()) return;
  mLeavingWithTypedTarget = true;
  advanced->SendTypedTarget();
  mLeavingWithTypedTarget = false;
}

void ZtwxOrvGuideDlg::TargetRefused(const ZtMessage& message) {
  const std::vector<ZtString> parts = ZtwxSplitFields(message.GetStr(), ZtString("\t"));
  if (parts.empty()) return;
  ZtArray<ZtString> typed;
  for (size_t i = 1; i < parts.size(); ++i) typed.Insert(typed.GetCount(), parts[i]);
  mLastRefusal = ZtwxFillPlaceholders(ZtLanguage::Instance()->GetString(parts[0], parts[0], true), typed);
  ++mRefusals;
  if (mLeavingWithTypedTarget) {
    ShowLastRefusalInBox();
    return;
  }
  ZtwxItem info(this, 10172);
  if (!mRefusalShown) mInfoBeforeRefusal = info.GetText();
  mRefusalShown = true;
  info.SetText(mLastRefusal, 0);
  SayInformation();
}

void ZtwxOrvGuideDlg::ShowLastRefusalInBox() {
  if (mLastRefusal.isEmpty()) return;
  // The box is what a reader says of it: the line's telling of the same
  // words, not told yet, is taken back.
  ZtwxAnnouncer::Withdraw(this, WxText(ZtwxItem(this, 10172).GetText()));
  ZtwxAnnouncer::Withdraw(this, WxText(mLastRefusal));
  if (ZtwxApp* app = ZtwxApp::Instance()) {
    app->ShowMessageBox(this, mLastRefusal, ZtString(), ZtAlertBox, wxDefaultPosition, false);
  } else {
    ZtwxMessageDialog(this, mLastRefusal, ZtLanguage::TextAddingKey("ErrorStr", "Error"),
                      wxOK | wxICON_WARNING, wxDefaultPosition);
  }
}

void ZtwxOrvGuideDlg::TypedTargetTaken() {
  if (!mRefusalShown) return;
  mRefusalShown = false;
  ZtwxItem(this, 10172).SetText(mInfoBeforeRefusal, 0);
}

void ZtwxOrvGuideDlg::OnButton(wxCommandEvent& event) {
  const int id = event.GetId();
  // Asked before the window freezes: the question must paint.
  if (IsNavigationEntry(id) && !MayLeaveRunningCalibration()) return;
  // A target still in its field is taken or refused before the page goes;
  // a refusal's box must paint too.
  if (IsNavigationEntry(id)) TakeTypedTarget();
  wxWindow* clicked = FindWindow(id);
  ++mUpdateDepth;
  {
    const ScopedFreeze clickedFrozen(clicked);
    const ScopedFreeze guideFrozen(this);
    const wxBusyCursor busy;
    switch (id) {
      case 10140:
        SetInformationText("Welcome Info", "315");
        Highlight(10140);
        DoChangeSelection(kStartPage, MCSettingsPanel, 0, 0);
        // A page the library kept (a No to leaving it) is not asked for
        // again.
        if (!mPageKept) Switch2Panel(MCSettingsPanel);
        break;
      case 10142:
        if (!Switch2Panel(MCSettingsPanel)) break;
        Highlight(10142);
        DoChangeSelection(SettingsPage(), MCSettingsPanel, 0, 0);
        break;
      case 10144:
        SetInformationText("Contrast Info", "25");
        Switch2Panel(MCBrightnessPanel);
        break;
      case 10146:
        SetInformationText("Gamma Info", "69");
        Switch2Panel(MCMeasGammaPanel);
        break;
      case 10148:
        Switch2Panel(MCWhitePointPanel);
        break;
      case 10150:
        Switch2Panel(MCCalibrationPanel);
        break;
      case 10152:
        Switch2Panel(MCCurvesPanel);
        break;
      case 10154:
        Switch2Panel(MCSaveProfilePanel);
        break;
      case 10158:
        Switch2Panel(MCTestPanel);
        break;
      case 10160:
        SetInformationText("Gamut Info", "63");
        ShowGamutView();
        break;
      case 10162:
        Switch2Panel(MCSelectProfilePanel);
        break;
      case 10164:
        Highlight(10164);
        DoChangeSelection(kColorspaceSimulationPage, 0, 0, 0);
        Switch2Panel(MC3DLUTPanel);
        break;
      case 10166:
        Switch2Panel(MCFinetunePanel);
        break;
      case 10168:
        SetInformationText("Spot colors", "SpotColorInfo");
        ShowSpotColor();
        break;
      case 10170:
        Switch2Panel(MCLightBoxPanel);
        break;
      case 10171:
        CallUI(ZtMessage(ZtAboutWindow, 0, 0, ZtString(), 0));
        break;
      default:
        break;
    }
  }
  --mUpdateDepth;
}

void ZtwxOrvGuideDlg::ShowGamutView() {
  if (mGamutViewId != 0) {
    DoMessage(ZtMessage(ZtGamutViewer, 0, mGamutViewId, ZtString(), 0));
  } else {
    CallApp(ZtMessage(ZtGamutViewer, 0, 0, ZtString(), 0));
  }
}

void ZtwxOrvGuideDlg::ShowSpotColor() {
  if (mSpotColorId != 0) {
    DoMessage(ZtMessage(ZtColorDeltaMeasuring, 0, mSpotColorId, ZtString(), 0));
  } else {
    CallApp(ZtMessage(ZtColorDeltaMeasuring, 0, 0, ZtString(), 0));
  }
  CallApp(ZtMessage(ZtNamedDeviceCommand, mSpotColorId, 0, "InitOpenDevice", 0));
  CallApp(ZtMessage(ZtNamedDeviceCommand, mSpotColorId, 2, "SetDeviceMode", 0));
}

void ZtwxOrvGuideDlg::OnAbout(wxCommandEvent&) {
  CallUI(ZtMessage(ZtAboutWindow, 0, 0, ZtString(), 0));
}

void ZtwxOrvGuideDlg::OnMenuEvent(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ZtSaveSupportData:
      SaveSupportData();
      break;
    case kQuitItem:
      if (MayQuit()) CallApp(ZtMessage(ZtQuit, 0, 0, ZtString(), 0));
      break;
    default:
      CallApp(ZtMessage(event.GetId(), GetRefID(), 0, ZtString(), 0));
      break;
  }
}

void ZtwxOrvGuideDlg::SaveSupportData() {
  const ZtString request = ZtLanguage::TextAddingKey("SDFileDlgText", "Select a file") + ZtString("\t") +
                           ZtLanguage::TextAddingKey("SDFileDlgFilename", "SupportData") + ZtString("\t") +
                           ZtLanguage::TextAddingKey("SDFileDlgWildcard", "Text Files(*.txt)|*.txt");
  wxFileDialog& dialog = ZtwxFileChooser(true, request, this);
  if (dialog.ShowModal() != wxID_OK) return;
  const ZtString path = ZtwxFilePath2ZtString(dialog.GetPath());
  // Earlier support data is replaced only after a yes to the program's one
  // question (the chooser does not ask beside it).
  const bool mayReplace = ZtReplaceQuestion::MayReplace(ZtFileSpec(path), [this](const ZtString& question) {
    ZtwxApp* app = ZtwxApp::Instance();
    return app && app->ShowMessageBox(this, question, question, ZtQuestionDefaultNo, wxDefaultPosition, true);
  });
  if (!mayReplace) {
    const ZtString kept = ZtLanguage::TextAddingKey(
        "SupportDataKeptStr", "The support data was not saved: %1 holds an earlier file.");
    ZtwxItem(this, 10172).SetText(kept.replace("%1", path), 0);
    SayInformation();
    return;
  }
  long failed = 0;
  {
    const BusyWhileIdle busy;
    failed = CallApp(ZtMessage(ZtSaveSupportData, 0, 0, path, 0));
  }
  // Done: the line says where it went (a failure the library showed).
  if (failed == 0) {
    const ZtString done =
        ZtLanguage::TextAddingKey("SupportDataSavedStr", "The support data was saved to %1.");
    ZtwxItem(this, 10172).SetText(done.replace("%1", path), 0);
    SayInformation();
  }
}

void ZtwxOrvGuideDlg::OnTextInput(wxCommandEvent& event) {
  if (event.GetId() == 10172) {
    FitInformationLineLater();
    return;
  }
  // A value the library's message writes is no user input.
  if (IsProcessing()) return;
  for (const CalculatorField& field : kCalculator) {
    if (field.id != event.GetId()) continue;
    const ZtString text = ZtwxItem(this, field.id).GetText();
    // What names no colour is not converted: the line names the range, and
    // the other fields show no colour either, rather than the last one.
    if (ZtAppColorCalcWindow::TypedColour(static_cast<unsigned long>(field.code), text).GetDim() == 0) {
      mCalculatorNote.Refuse(this, field.range);
      for (const CalculatorField& other : kCalculator) {
        auto* value = dynamic_cast<wxTextCtrl*>(FindWindow(other.id));
        if (value && other.id != field.id) value->ChangeValue(wxString());
      }
      return;
    }
    mCalculatorNote.Taken(this);
    CallApp(ZtMessage(ZtColorCalculatorStr, GetRefID(), field.code, text, 0));
    return;
  }
  event.Skip();
}

void ZtwxOrvGuideDlg::OnMove(wxMoveEvent& event) {
  const BusyWhileIdle busy;
  const ScopedFreeze frozen(this);
  if (mReady) ZtWindowMovedMessageToApp(this, 0);
  ZtwxFrame::OnMove(event);
  const int display = wxWindowToMonitorID(this);
  if (display != mDisplayIndex) {
    UpdateCalibrationModes();
    mDisplayIndex = display;
    Layout();
  }
}

bool ZtwxOrvGuideDlg::AskBeforeQuitting(const char* key, const char* text) {
  return AskBeforeQuitting(ZtLanguage::TextAddingKey(key, text));
}

bool ZtwxOrvGuideDlg::AskBeforeQuitting(const ZtString& question) {
  // The framework's question with No the default, so that Return or a
  // hasty click keeps what is not saved; a run takes no step while the box
  // covers its patch.
  if (ZtwxApp* app = ZtwxApp::Instance())
    return app->ShowMessageBox(nullptr, question, ZtString(), ZtQuestionDefaultNo, wxDefaultPosition, false);
  return ZtwxMessageDialog(nullptr, question, ZtLanguage::TextAddingKey("362", "Question"),
                           wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, wxDefaultPosition) == wxID_YES;
}

bool ZtwxOrvGuideDlg::CanSaveProfile() const {
  return (mUnsavedWork & MCCalibrationRecord::kProfileToSave) != 0;
}

ZtString ZtwxOrvGuideDlg::LostAtQuit() const {
  return MCLostWork::Question(mUnsavedWork, MCLostWork::kQuitting);
}

bool ZtwxOrvGuideDlg::MayQuit() {
  TakeTypedTarget();
  if (mMeasuring) {
    const bool calibrating = mCurrentPage == static_cast<int>(kCalibrationPage);
    const bool quit =
        calibrating
            ? AskBeforeQuitting("QuitRunningCalibrationStr",
                                "The calibration is still running. Quitting stops it and its measurements "
                                "are lost. Do you really want to quit the program?")
            : AskBeforeQuitting("QuitRunningTestStr",
                                "The profile test is still running. Quitting stops it and its measurements "
                                "are lost. Do you really want to quit the program?");
    if (!quit) return false;
  }
  const ZtString lost = LostAtQuit();
  if (lost.isEmpty()) return true;
  return AskBeforeQuitting(lost);
}

void ZtwxOrvGuideDlg::OnClose(wxCloseEvent& event) {
  if (event.CanVeto()) event.Veto();
  if (!MayQuit()) return;
  CallUI(ZtMessage(ZtQuit, 0, 0, ZtString(), 0));
}
