// The guide window's fixed texts: their defaults with empty string tables,
// the keys they leave in the tables, translations, and the shipped table.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MCLib/MCLostWork.h"
#include "OrvLayoutShared.h"
#include "Orvane/ZtOrvTestGuide.h"
#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtData/ZtDataBase.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "framework/ZtwxItem.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxorvguidedlgtexts_test {

// Every key of the guide window's texts table with its wording (the first
// default where a key has several; "200" as shipped).
const std::pair<const char*, const char*> kTextKeys[] = {
    {"dMainProfilingText", "Profiling"},
    {"dMainToolsText", "Tools"},
    {"6", "Start"},
    {"18", "Settings"},
    {"orvMainBrightnessContrastText", "Brightness / \nContrast"},
    {"10", "Gamma"},
    {"11", "White-Point"},
    {"21", "Calibration"},
    {"306", "Finetuning"},
    {"22", "Save Profile"},
    {"206", "Test Profile"},
    {"61", "a*b*-Gamut"},
    {"255", "Select Profile"},
    {"orvMainWPEditText", "Edit Whitepoint"},
    {"orvMainSpotColorText", "Spot Color /\nColor Differences"},
    {"orvMainLightboxText", "Lightbox"},
    {"orvMain3DLUTText", "Colorspace\nSimulation"},
    {"orvStartupMethodSizer", "Measurement method"},
    {"orvStartupHardwareRadio", "USB Hardware calibration (Kestova displays)"},
    {"orvStartupHardwareDDCRadio", "DDC/ci Hardware calibration (Kestova displays)"},
    {"orvStartupFactoryRadio", "Factory calibration (Dorniva displays)"},
    {"orvStartupSCforTFTRadio", "Software calibration on TFT displays"},
    {"orvStartupSCforCRTRadio", "Software calibration on CRT displays"},
    {"283", "Profiling"},
    {"dUpdateCalibrationModeBtn", "Update"},
    {"orvStartupDeviceSizer", "Device selection"},
    {"dStartupCorrectionSizer", "Correction for Wide-Gamut-Displays"},
    {"348", "White-Point Quality"},
    {"340", "Luminance Quality"},
    {"200", "Last Measurement"},
    {"350", "Target value"},
    {"349", "Actual value"},
    {"orvFinetuningPoint1Label", "Shadows\n(20 %)"},
    {"orvFinetuningPoint2Label", "Dark tones\n(40 %)"},
    {"orvFinetuningPoint3Label", "Light tones\n(60 %)"},
    {"orvFinetuningPoint4Label", "Highlights\n(80 %)"},
    {"orvFinetuningPoint5Label", "White\n(100 %)"},
    {"307", "Red"},
    {"308", "Green"},
    {"309", "Blue"},
    {"201", "Reset"},
    {"71", "Luminance"},
    {"277", "Blackpoint"},
    {"341", "Information"},
    {"orvSaveProfiletypeSizer", "Profile Type"},
    {"202", "Matrix"},
    {"203", "LUT"},
    {"324", "Primaries"},
    {"orvSaveProfilenameSizer", "Profile Name"},
    {"248", "Chromatic Adaptation"},
    {"301", "Save"},
    {"205", "Calibration"},
    {"dSWOPResultsTextCtrl", "Results"},
    {"80", "Back"},
    {"57", "Predefined (K)"},
    {"58", "Custom (K)"},
    {"AMBlackCustomLabel", "Custom (cd/m\xc2\xb2)"},
    {"316", "xy"},
    {"317", "Lab (D50)"},
    {"77", "Maximum"},
    {"335", "Preset"},
    {"359", "Delete"},
    {"343", "Preferences"},
    {"orvSetupPresetLuminanceLabel", "Luminance (cd/m\xc2\xb2)"},
    {"279", "Black Luminance (cd/m\xc2\xb2)"},
    {"345", "Lowest Black"},
    {"78", "Absolute"},
    {"orvSettingsAMSavePresetSizer", "Save Preset"},
    {"orvSettingsEM2CustomSizer", "Individual Setup"},
    {"305", "Luminance (cd/m\xc2\xb2)"},
    {"339", "Open"},
    {"347", "Reference Profile"},
    {"dGamutProjectionChkBx", "Gamut Projection"},
    {"389", "Perceptual"},
    {"390", "Relative Colorimetric"},
    {"75", "Saturation"},
    {"391", "Absolute Colorimetric"},
    {"dSelectProfileInfoSizer", "Profile Information"},
    {"256", "Activate"},
    {"dSelectProfileWPKelvinLabel", "Whitepoint"},
    {"dSelectProfileGammaLabel", "Gamma"},
    {"dSelectProfileLuminanceLabel", "Luminance"},
    {"dSelectProfileBlackLuminance", "Black Luminance"},
    {"dSelectProfileCreationDateLabel", "Creation Date"},
    {"orvWPEditShowFloaterCheckBox", "Show as floating window"},
    {"orvWPEditResetButton", "Reset"},
    {"orvWPEditMeasureButton", "Measure"},
    {"orvWPEditCalibrateButton", "Calibrate"},
    {"dEditWPXYZText", "XYZ:"},
    {"dLuminanceText", "Luminance:"},
    {"dTemperatureText", "Temperature:"},
    {"orvWPEditLastResultSizer", "Last Measurement"},
    {"orvSpotcolorCustomColorSizer", "Display Color"},
    {"OrvWhiteXYZSizer", "White XYZ"},
    {"orvSpotcolorColorValuesSizer", "Color Values"},
    {"orvSpotcolorColorDeltaSizer", "Color Difference"},
    {"dColorDeltaMeasureWhiteBtn", "Measure"},
    {"dColorDeltaReferenceLabel", "Reference"},
    {"dColorDeltaMeasurementLabel", "Sample"},
    {"dColorDeltaMeasureTargetBtn", "Measure"},
    {"dColorDeltaMeasureSampleBtn", "Measure"},
    {"dColorDeltaRedLabel", "R"},
    {"dColorDeltaGreenLabel", "G"},
    {"dColorDeltaBlueLabel", "B"},
    {"dColorDeltaCustomRGBLabel", "RGB"},
    {"dColorDeltaCustomLabLabel", "Lab"},
    {"dColorDeltaXYZLabel", "XYZ"},
    {"dColorDeltaLabLabel", "Lab"},
    {"dLightboxTitle", "Lightbox Luminance and Whitepoint"},
    {"dLightboxXYZLabel", "XYZ:"},
    {"dLighboxXYZApplyBtn", "Apply"},
    {"dLightboxIlluminanceLabel", "Illuminance:"},
    {"Emission", "Emission"},
    {"Ambient", "Ambient"},
    {"304", "Measure"},
    {"dLightBoxManualSizer", "Manual Adjustment"},
    {"dSaveToProfileBtn", "Save to Profile"},
    {"dRestoreFromProfileBtn", "Restore from Profile"},
    {"d3DLUTApplyButton", "Activate Simulation Profile"},
    {"dCurrentMonitorProfileSizer", "Current Monitor Profile"},
    {"d3DLUTProfileSizer", "Select Simulation Profile"},
};

// The pages' own keys and the entries the program's other pages use.
const std::pair<const char*, const char*> kOtherKeys[] = {
    // The pages' help texts (the information field): wording of our choice.
    {"315", nullptr},
    {"26", nullptr},
    {"25", nullptr},
    {"27", nullptr},
    {"28", nullptr},
    {"29", nullptr},
    {"23", nullptr},
    {"63", nullptr},
    {"64", nullptr},
    {"69", nullptr},
    {"Select Profile Info", nullptr},
    {"24", nullptr},
    {"313", nullptr},
    {"LightBox Info", nullptr},
    {"Colorspace Simulation Info", nullptr},
    {"SpotColorInfo", "Spot colors"},
    // What the calculator says of a typed text that names no colour.
    {"CalculatorKelvinRange", "K takes one colour temperature from 1000 to 30000 kelvin, such as 6500."},
    {"CalculatorRGBRange", "RGB takes three numbers from 0 to 255, such as 255 128 0."},
    {"CalculatorXYZRange",
     "XYZ takes three numbers of a real colour: none below 0 and, but for black (0 0 0), a chromaticity "
     "inside the spectral locus, such as 95.05 100 108.9."},
    {"CalculatorYxyRange",
     "Yxy takes a luminance Y of 0 or more and a chromaticity x y inside the spectral locus, such as 100 "
     "0.3127 0.3290."},
    {"SpotColorRGBRange", "RGB takes three whole numbers from 0 to 255, such as 255 128 0."},
    {"SpotColorLabRange",
     "Lab takes three numbers relative to D50: L* from 0 to 100 and a* b* of a real colour (inside the "
     "spectral "
     "locus), such as 50 20 -30."},
    {"55", "About"},
    {"Save support data", "Save support data"},
    {"Quit", "Quit"},
    {"362", "Question"},
    {"QuitRunningCalibrationStr",
     "The calibration is still running. Quitting stops it and its measurements are lost. Do you really want "
     "to "
     "quit the program?"},
    {"QuitRunningTestStr",
     "The profile test is still running. Quitting stops it and its measurements are lost. Do you really want "
     "to "
     "quit the program?"},
    {"SDFileDlgText", "Select a file"},
    {"SDFileDlgFilename", "SupportData"},
    {"SDFileDlgWildcard", "Text Files(*.txt)|*.txt"},
    {"QuestionStr", "Question"},
    {"PresetDeleteStr", "Do you really want to delete this preset"},
    {"PresetNameEmptyStr", "The new preset name is empty!"},
    {"PresetNameDoubleStr", "A preset with this name exists already and can not be overwritten!"},
    {"ErrorStr", "Error"},
    {"Device not connected!", "Device not connected!"},
    {"336", "Easy Mode"},
    {"orvSetupEM2Button", "Easy Mode 2"},
    {"337", "Advanced Mode"},
    {"338", "Reference Mode"},
    {"EMInfo", "Easy Mode Setup"},
    {"EM2Info", "DDC Easy Mode Setup"},
    // Test TAVEC's help text.
    {"TAVECTestInfo",
     "Measures the test colours of the TAVEC certification on the display and judges it; Uniformity measures "
     "the white, a gray and a dark gray at nine places of the screen."},
    // What Update and Save support data say when done.
    {"MethodsUpdatedStr",
     "The measurement methods and instruments were looked for again: the list shows those the display and "
     "the instruments connected now allow."},
    {"SupportDataSavedStr", "The support data was saved to %1."},
    {"SupportDataKeptStr", "The support data was not saved: %1 holds an earlier file."},
    // A save that wrote no file.
    {"ProfileNotSaved", "The profile was not saved."},
    // Why Save Profile is off.
    {"NoProfileToSave",
     "Nothing to save: the display has not changed since its profile was saved or activated. A new profile "
     "is "
     "made by calibrating the display."},
    // The accessible names of the gamut view's slot controls.
    {"GamutSlotCheckName", "Show gamut"},
    {"GamutSlotColourName", "Outline colour of gamut"},
    {"GamutLightnessName", "Lightness (L*)"},
    {"GamutSlotProfileName", "Profile of gamut"},
    {"GamutSlotIntentName", "Rendering intent of gamut"},
    // Our own lists and the program's name and version for the window
    // title: wording of our choice.
    {"AppName", "Orvane"},
    {"AppVersion", "3"},
    {"Wide Gamut Optimizations", nullptr},
    {"Wide Gamut EDID Name Mask", nullptr},
    {"326", nullptr},
    {"352", nullptr},
    // The light box's level label in emission mode (a luminance).
    {"dLightboxLuminanceLabel", "Luminance:"},
    // The library's status for an instrument without an ambient-light mode.
    {"267", "Ambient light measurement is not supported by this device!"},
};

std::string Str(const ZtString& text) {
  return std::string(text.c_str(), static_cast<size_t>(text.length()));
}

// The key's text in the tables; "<none>" without one.
std::string Lookup(const char* key) {
  return Str(ZtLanguage::Instance()->GetString(key, "<none>", false));
}

std::string Label(wxWindow* window, int id) {
  return Str(ZtwxItem(window, id).GetText());
}

TEST(ZtwxOrvGuideDlgTextsTest, WithEmptyTablesEveryControlShowsTheTablesDefault) {
  ZT_REQUIRE_GUI();
  zttest::ScopedStringTables empty;
  zttest::TestGuide guide;
  wxWindow* w = guide.window;
  const std::pair<int, const char*> cases[] = {
      // Where the table's default differs from the layout's text.
      {10143, "Settings"},
      {10149, "White-Point"},
      {10159, "a*b*-Gamut"},
      {10138, "Profiling"},
      {10145, "Brightness / \nContrast"},
      {10163, "Colorspace\nSimulation"},
      {10099, "USB Hardware calibration (Kestova displays)"},
      {10104, "Profiling"},
      {10105, "Update"},
      {10057, "Delete"},
      {10215, "Delete"},
      {10221, "Luminance (cd/m\xc2\xb2)"},
      {10062, "Luminance (cd/m\xc2\xb2)"},
      // Key "11" holds the navigation's wording from its first use on.
      {10217, "White-Point"},
      {10058, "White-Point"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(Label(w, id), text) << id;
  const std::pair<wxSizer*, const char*> boxes[] = {
      {orvStartupMethodSizer, "Measurement method"},
      {orvStartupDeviceSizer, "Device selection"},
      {dStartupCorrectionSizer, "Correction for Wide-Gamut-Displays"},
      {orvSetupEMPresetSizer, "Preset"},
      {orvSetupPreferenceSizer, "Preferences"},
      {orvSetupEM2PresetSizer, "Preset"},
      {orvSettingsEM2CustomSizer, "Individual Setup"},
      {orvSetupEM2PreferenceSizer, "Preferences"},
  };
  for (const auto& [sizer, text] : boxes) {
    ASSERT_NE(sizer, nullptr) << text;
    EXPECT_EQ(Str(ZtwxItem(sizer).GetText()), text);
  }
}

TEST(ZtwxOrvGuideDlgTextsTest, AfterwardsTheTablesHoldEveryKeyOfTheTexts) {
  ZT_REQUIRE_GUI();
  zttest::ScopedStringTables empty;
  for (const auto& [key, text] : kTextKeys) ASSERT_EQ(Lookup(key), "<none>") << key;
  zttest::TestGuide guide;
  std::vector<std::string> missing;
  for (const auto& [key, text] : kTextKeys) {
    if (Lookup(key) == "<none>") missing.push_back(key);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing, the first " << missing.front();
}

TEST(ZtwxOrvGuideDlgTextsTest, TranslationsReplaceTheDefaultsAndOneKeyServesBothBoxes) {
  ZT_REQUIRE_GUI();
  zttest::ScopedStringTables tables(
      zttest::TableEntry("200", "Last reading") + zttest::TableEntry("18", "Targets") +
      zttest::TableEntry("orvStartupDeviceSizer", "Instrument") + zttest::TableEntry("6", "Go"));
  zttest::TestGuide guide;
  EXPECT_EQ(Label(guide.window, 10143), "Targets");
  EXPECT_EQ(Label(guide.window, 10141), "Go");
  EXPECT_EQ(Str(ZtwxItem(orvStartupDeviceSizer).GetText()), "Instrument");
  // The white point and light box pages' boxes, both under key "200".
  auto* whiteBox = new wxStaticBoxSizer(wxVERTICAL, guide.window, "white");
  auto* lightBox = new wxStaticBoxSizer(wxVERTICAL, guide.window, "light");
  orvWPLastResultSizer = whiteBox;
  dLightboxMeasurementSizer = lightBox;
  // Window 2, the "Start" button of the white point and the gamma pages.
  wxWindow* whiteStart = guide.window->Book()->GetPage(ZtwxOrvGuideDlg::kWhitepointPage)->FindWindow(2);
  wxWindow* gammaStart = guide.window->Book()->GetPage(ZtwxOrvGuideDlg::kGammaPage)->FindWindow(2);
  whiteStart->SetLabel("x");
  gammaStart->SetLabel("y");
  guide.window->DoTranslation();
  EXPECT_EQ(whiteStart->GetLabel(), "Go");
  EXPECT_EQ(gammaStart->GetLabel(), "Go");
  orvWPLastResultSizer = nullptr;
  dLightboxMeasurementSizer = nullptr;
  EXPECT_EQ(whiteBox->GetStaticBox()->GetLabel(), "Last reading");
  EXPECT_EQ(lightBox->GetStaticBox()->GetLabel(), "Last reading");
  delete whiteBox;
  delete lightBox;
}

// With the shipped table the black's custom value is not labelled as the
// white point's colour temperature: each radio button names its own unit.
TEST(ZtwxOrvGuideDlgTextsTest, TheBlacksCustomValueNamesItsUnit) {
  ZT_REQUIRE_GUI();
  zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  zttest::TestGuide guide;
  EXPECT_EQ(Label(guide.window, 10072), "Custom (K)");
  EXPECT_EQ(Label(guide.window, 10084), "Custom (cd/m\xc2\xb2)");
}

TEST(ZtwxOrvGuideDlgTextsTest, TheShippedTableParsesAndHoldsTheSameKeys) {
  ZT_REQUIRE_GUI();
  const std::string shipped = zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt");
  ASSERT_FALSE(shipped.empty());
  zttest::ScopedStringTables tables(shipped);
  std::set<std::string> expected;
  for (const auto& [key, text] : kTextKeys) {
    expected.insert(key);
    // Line ends as the toolkit shows them, no carriage returns.
    EXPECT_EQ(Lookup(key), text) << key;
  }
  for (const auto& [key, text] : kOtherKeys) {
    expected.insert(key);
    if (text) {
      EXPECT_EQ(Lookup(key), text) << key;
    }
  }
  expected.insert("77");
  // What quitting, activating, a new calibration, leaving Edit Whitepoint
  // or stopping a running calibration would lose, as the lost-work
  // sentences say it.
  for (const MCLostWork::Occasion occasion :
       {MCLostWork::kQuitting, MCLostWork::kActivating, MCLostWork::kCalibrating, MCLostWork::kLeavingWhiteEdit,
        MCLostWork::kStoppingCalibration}) {
    MCLostWork::ForEachSentence(occasion, [&](const MCLostWork::Sentence& sentence) {
      expected.insert(sentence.key);
      EXPECT_EQ(Lookup(sentence.key), sentence.english) << sentence.key;
    });
  }
  // The words of the library's error alerts (ZtErrorAlertTest checks their texts).
  for (unsigned long code = 0; code < 100; ++code) expected.insert(Str(ZtErrorAlert::SentenceKey(code)));
  expected.insert(ZtErrorAlert::kFileKey);
  ZtDataBase* db = ZtLanguage::Instance()->CustomTable().DB();
  std::set<std::string> keys;
  for (int i = 0; i < db->GetCount(); ++i) keys.insert(Str(db->GetIndexedName(i)));
  EXPECT_EQ(keys, expected);
  // Our lists: one wildcard pattern for each correction.
  ZtArray<ZtString> corrections;
  ZtArray<ZtString> patterns;
  ZtLanguage::Instance()->GetString("Wide Gamut Optimizations", "", false).Split(corrections, ',');
  ZtLanguage::Instance()->GetString("Wide Gamut EDID Name Mask", "", false).Split(patterns, ',');
  EXPECT_GT(corrections.GetCount(), 1);
  EXPECT_EQ(corrections.GetCount(), patterns.GetCount());
  // Two integer conversions in the patch counter.
  EXPECT_EQ(Lookup("326"), "Patch %d of %d");
}

// Controls without words of their own bear the words beside them as the
// name a screen reader says: the calculator's fields, Advanced Mode's
// luminance and black fields (their group and radio button), the Start
// page's wide-gamut check box (its group) and Spot Color's sliders.
TEST(ZtwxOrvGuideDlgTextsTest, ControlsWithoutWordsBearTheWordsBesideThem) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  zttest::TestGuide guide;
  const std::pair<int, const char*> cases[] = {
      {10174, "K"},
      {10176, "RGB (\xce\xb3 2.0)"},
      {10178, "XYZ"},
      {10180, "Yxy"},
      {10073, "White-Point Custom (K)"},
      {10075, "White-Point xy"},
      {10077, "White-Point XYZ"},
      {10079, "White-Point Lab (D50)"},
      {10082, "Luminance Absolute"},
      {10085, "Blackpoint Custom (cd/m\xc2\xb2)"},
      {10107, "Correction for Wide-Gamut-Displays"},
      {10234, "R"},
      {10236, "G"},
      {10238, "B"},
  };
  for (const auto& [id, name] : cases)
    EXPECT_EQ(zttest::AccessibleName(guide.window->FindWindow(id)), name) << id;
}

}  // namespace ztwxorvguidedlgtexts_test
