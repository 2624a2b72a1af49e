// The guide window's own handling of the library's messages: page messages,
// the welcome text, information messages and the colour calculator.

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxBook.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtTestKit.h"

namespace ztwxorvguidedlgmessages_test {

using zttest::M;
using Sent = std::vector<std::string>;

constexpr long kRGB = ('R' << 24) | ('G' << 16) | ('B' << 8) | ' ';
constexpr long kXYZ = ('X' << 24) | ('Y' << 16) | ('Z' << 8) | ' ';
constexpr long kYxy = ('Y' << 24) | ('x' << 16) | ('y' << 8) | ' ';
constexpr long kKelvin = 1801809014;  // "kelv"
constexpr long kLab = ('L' << 24) | ('a' << 16) | ('b' << 8) | ' ';

Sent Laser(const char* value) {
  return {M(ZtMDDeviceCommand, 0, 0, std::string("SetLaser\n") + value),
          M(ZtMDDeviceCommand, 0, 0, std::string("SetSensorActive\n") + value)};
}

Sent Twice(const Sent& pair) {
  Sent both = pair;
  both.insert(both.end(), pair.begin(), pair.end());
  return both;
}

struct Guide : zttest::TestGuide {
  wxString Field(int id) const { return dynamic_cast<wxTextCtrl*>(window->FindWindow(id))->GetValue(); }
  void SetField(int id, const wxString& text) const {
    dynamic_cast<wxTextCtrl*>(window->FindWindow(id))->ChangeValue(text);
  }
  // The navigation labels shown in bold.
  std::vector<int> Highlighted() const {
    std::vector<int> bold;
    for (int label = 10141; label <= 10169; label += 2) {
      wxWindow* text = window->FindWindow(label);
      if (text && text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD) bold.push_back(label);
    }
    return bold;
  }
  // Leaves the start page (whose welcome text would replace the others).
  void AwayFromStart() {
    window->DoChangeSelection(ZtwxOrvGuideDlg::kAdvancedModePage, 0, 0, 0);
    library.Clear();
  }
};

struct PageCase {
  long command;
  const char* info;
  int label;  // the highlighted navigation label
  int page;
  const char* laser;
};

TEST(ZtwxOrvGuideDlgMessagesTest, APageMessageShowsItsTextHighlightAndPage) {
  ZT_REQUIRE_GUI();
  const PageCase cases[] = {
      {MCBrightnessPanel, "Brightness Info", 10145, 5, "0"},
      {MCContrastPanel, "Contrast Info", 10145, 6, "0"},
      {MCWhitePointPanel, "Whitepoint Info", 10149, 8, "0"},
      {MCCalibrationPanel, "Calibration Info", 10151, 9, "1"},
      {MCSaveProfilePanel, "Save Profile Info", 10155, 11, "0"},
      {MCTestPanel, "Profile Test Info", 10157, 12, "1"},
      {MCGamutPanel, "Gamut Info", 10159, 15, "0"},
      {MCCurvesPanel, "Finetuning Info", 10153, 10, "0"},
      {MCMeasGammaPanel, "Gamma Info", 10147, 7, "0"},
      {MCSelectProfilePanel, "Select Profile Info", 10161, 16, "0"},
      {MCFinetunePanel, "Edit Whitepoint Info", 10165, 18, "1"},
      {MCLightBoxPanel, "LightBox Info", 10169, 20, "0"},
  };
  Guide guide;
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.command);
    guide.AwayFromStart();
    guide.Deliver(c.command, 0);
    EXPECT_EQ(guide.window->CurrentPage(), c.page);
    EXPECT_EQ(guide.Field(10172), c.info);
    EXPECT_EQ(guide.Highlighted(), std::vector<int>{c.label});
  }
  // The same for the last one's messages, as the library saw them.
  guide.AwayFromStart();
  guide.library.Push(MCCalibrationPanel, 0, "", 42);
  guide.library.Run();
  // The Advanced Mode page left and the calibration page shown each tell
  // the library (10116).
  EXPECT_EQ(guide.Sent(), (Sent{M(ZtTestScriptRun, 0, 0), M(MCSettingsSend, 42, 0), M(MCSettingsSend, 42, 0),
                                Laser("1")[0], Laser("1")[1]}));
}

TEST(ZtwxOrvGuideDlgMessagesTest, PagesWithoutAPageShowOnlyTheirText) {
  ZT_REQUIRE_GUI();
  Guide guide;
  guide.AwayFromStart();
  guide.Deliver(MC3DLUTPanel, 0);
  EXPECT_EQ(guide.Field(10172), "Colorspace Simulation Info");
  EXPECT_EQ(guide.window->CurrentPage(), 3);
  // The start page's command while a settings page is shown (the library's
  // answer to the Setup entry): that page's own text, not the welcome.
  guide.Deliver(MCSettingsPanel, 0);
  EXPECT_EQ(guide.Field(10172), "Advanced Mode Setup");
  EXPECT_EQ(guide.window->CurrentPage(), 3);
  EXPECT_TRUE(guide.Sent().empty());
}

TEST(ZtwxOrvGuideDlgMessagesTest, SpotColorAndGamutWindowsSelectTheirPageTwice) {
  ZT_REQUIRE_GUI();
  const struct {
    long command;
    int page;
    const char* laser;
    int label;
  } cases[] = {{ZtColorDeltaMeasuring, 19, "1", 10167}, {ZtGamutViewer, 15, "0", 10159}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Guide guide;
    guide.library.Push(c.command, 77, "", 0);
    guide.library.Run();
    Sent expected{M(ZtTestScriptRun, 0, 0), Laser(c.laser)[0], Laser(c.laser)[1], Laser(c.laser)[0],
                  Laser(c.laser)[1]};
    // The Spot Color page adopts the colour-difference window's id and asks
    // it for its white base.
    if (c.command == ZtColorDeltaMeasuring) expected.push_back(M(ZtColorDeltaWhiteBase, 77, 0));
    EXPECT_EQ(guide.Sent(), expected);
    EXPECT_EQ(guide.window->CurrentPage(), c.page);
    EXPECT_EQ(guide.Highlighted(), std::vector<int>{c.label});
  }
}

TEST(ZtwxOrvGuideDlgMessagesTest, AdvancedSettingsShowTheSettingsPageThenPageThree) {
  ZT_REQUIRE_GUI();
  const struct {
    int startMode;
    unsigned shownPage;  // the settings page shown on the way
    int pressed;         // the toggle it pressed on showing
  } cases[] = {{0, 1, 10066}, {MCSettingsPanel, 2, 10067}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startMode);
    Guide guide;
    guide.window->mStartMode = c.startMode;
    guide.Deliver(MCSettingsAdvanced, 0, "", 0);
    EXPECT_EQ(guide.window->CurrentPage(), 3);
    // The Advanced Mode page, shown last, set its text.
    EXPECT_EQ(guide.Field(10172), "Advanced Mode Setup");
    EXPECT_EQ(guide.Highlighted(), std::vector<int>{10143});
    auto* toggle =
        dynamic_cast<wxToggleButton*>(guide.window->Book()->GetPage(c.shownPage)->FindWindow(c.pressed));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->GetValue());
    EXPECT_FALSE(toggle->IsEnabled());
  }
  Guide guide;
  guide.library.Push(MCSettingsAdvanced, 0, "", 0);
  guide.library.Run();
  Sent expected{M(ZtTestScriptRun, 0, 0)};
  for (const std::string& s : Laser("0")) expected.push_back(s);
  // The Advanced Mode page shown: the library leaves remote mode.
  expected.push_back(M(MCSettingsSetRefProfile, 42, 0));
  expected.push_back(M(MCSettingsSend, 42, 0));
  expected.push_back(M(MCSettingsSend, 42, 0));
  expected.push_back(M(MCGoToPanel, 42, MCSettingsSend));
  for (const std::string& s : Laser("0")) expected.push_back(s);
  EXPECT_EQ(guide.Sent(), expected);
}

TEST(ZtwxOrvGuideDlgMessagesTest, InformationMessagesGoToTheInformationText) {
  ZT_REQUIRE_GUI();
  const struct {
    long data;
    const char* text;
    const char* shown;  // the information text afterwards
  } cases[] = {
      {0, "Measuring white", "Measuring white"},
      {-1, "A key of its own", "A key of its own"},
      {4711, "Text under key 4711", "Text under key 4711"},
      {0, "Lightbox not found!", "before"},
      {3, "LIGHTBOX NOT FOUND!", "before"},
      {86, "Searching", "before"},
      {87, "Please place the sensor", "before"},
      {88, "Anything", "before"},
      {85, "Eighty-five", "Eighty-five"},
  };
  Guide guide;
  guide.AwayFromStart();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    guide.SetField(10172, "before");
    // A message box would block here: the window shows none.
    guide.Deliver(ZtInfoBox, c.data, c.text);
    EXPECT_EQ(guide.Field(10172), c.shown);
    EXPECT_TRUE(guide.Sent().empty());
  }
}

TEST(ZtwxOrvGuideDlgMessagesTest, AnInstrumentPromptKeepsItsBoxThenSwitchesTheLaserOn) {
  ZT_REQUIRE_GUI();
  Guide guide;
  guide.AwayFromStart();
  guide.SetField(10172, "before");
  {
    zttest::DialogAnswer answer("^Information$", {"Return"});
    guide.library.Push(ZtInfoBox, 87, "please set the TORVIK into calibration position.", 42);
    guide.library.Run();
    EXPECT_TRUE(answer.Wait());
  }
  EXPECT_EQ(guide.Sent(), (Sent{M(ZtTestScriptRun, 0, 0), Laser("1")[0], Laser("1")[1]}));
  EXPECT_EQ(guide.Field(10172), "before");
}

TEST(ZtwxOrvGuideDlgMessagesTest, TheStartPageKeepsTheWelcomeTextAfterAnyMessage) {
  ZT_REQUIRE_GUI();
  const struct {
    long command;
    const char* before;
    const char* after;
  } cases[] = {
      {MCSetMonitorInfo, "Something else", "Welcome Info"},
      {4711, "Something else", "Welcome Info"},
      {MCSavedFullProfileName, "  WELCOME INFO\n", "  WELCOME INFO\n"},  // the same, blanks and case aside
  };
  Guide guide;
  guide.window->DoChangeSelection(0, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    guide.SetField(10172, c.before);
    guide.Deliver(c.command, 0, "");
    EXPECT_EQ(guide.Field(10172), c.after);
  }
  // An information message's own text shows, until the next message.
  guide.Deliver(ZtInfoBox, 0, "Measuring");
  EXPECT_EQ(guide.Field(10172), "Measuring");
  EXPECT_EQ(guide.window->mSavedProfilePath, "");
  guide.Deliver(MCSavedFullProfileName, 0, "/tmp/p.icc");
  EXPECT_EQ(guide.window->mSavedProfilePath, "/tmp/p.icc");
  EXPECT_EQ(guide.Field(10172), "Welcome Info");
}

struct ValueCase {
  long command;
  long data;
  const char* text;
  int field;  // 0: no field changes
  const char* shown;
};

TEST(ZtwxOrvGuideDlgMessagesTest, TheCalculatorShowsTheLibrarysValuesWithoutEcho) {
  ZT_REQUIRE_GUI();
  const ValueCase cases[] = {
      {ZtColorCalculatorStr, kRGB, "255 128 0", 10176, "255.0 128.0   0.0"},
      {ZtColorCalculatorStr, kXYZ, "95.047 100 108.883", 10178, " 95.0 100.0 108.9"},
      {ZtColorCalculatorStr, kYxy, "100 0.3127 0.329", 10180, "100.0 0.313 0.329"},
      // A colour temperature with the colour's distance from its white.
      {ZtColorCalculatorStr, kKelvin, "6064.40 (110.49 dE)", 10174, "6064.40 (110.49 dE)"},
      {ZtColorCalculatorStr, kKelvin, "6503.61 (0.02 dE)", 10174, "6503.61 (0.02 dE)"},
      {ZtColorCalculatorStr, kRGB, "255", 10176, "255.0   0.0   0.0"},  // missing words read as 0
      // No value of the space for the colour: none, not the zeros of black.
      {ZtColorCalculatorStr, kXYZ, "", 10178, ""},
      {ZtColorCalculatorStr, kKelvin, " ", 10174, ""},
      {ZtColorCalculatorStr, kLab, "50 10 10", 0, ""},
      {MCMeasuredValues, 0, "255 128 0", 10176, "  255   128     0"},
      {MCMeasuredValues, 1, "95.047 100 108.883", 10178, " 95.0 100.0 108.9"},
      {MCMeasuredValues, 4, "100 0.3127 0.329", 10180, "100.0 0.313 0.329"},
      {MCMeasuredValues, 5, "  6504 ", 10174, " 6504"},
      {MCMeasuredValues, 2, "1 2 3", 0, ""},
      {MCMeasuredValues, 3, "1 2 3", 0, ""},
  };
  const int fields[] = {10174, 10176, 10178, 10180};
  Guide guide;
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.text);
    for (int field : fields) guide.SetField(field, "x");
    guide.Deliver(c.command, c.data, c.text);
    for (int field : fields) EXPECT_EQ(guide.Field(field), field == c.field ? c.shown : "x") << field;
    EXPECT_TRUE(guide.Sent().empty());
    // While measuring, the calculator keeps its values.
    guide.window->mMeasuring = true;
    for (int field : fields) guide.SetField(field, "x");
    guide.Deliver(c.command, c.data, c.text);
    for (int field : fields) EXPECT_EQ(guide.Field(field), "x") << field;
    guide.window->mMeasuring = false;
  }
}

// A colour typed into a calculator field goes to the library as typed; a
// text that names no colour of the field's space goes nowhere, the other
// fields show no colour either (not the last one, which the text no longer
// names), and the information line names the field's range until a colour
// is typed, which gives the line back what it said.
TEST(ZtwxOrvGuideDlgMessagesTest, AColourTypedIntoTheCalculatorGoesToTheLibraryAndNoneIsRefused) {
  ZT_REQUIRE_GUI();
  const struct {
    int field;
    long code;
    const char* colour;
    std::vector<const char*> refused;
    const char* range;
  } cases[] = {
      {10174, kKelvin, "6500", {"10 20 30", "abc", "500", "40000"}, "from 1000 to 30000"},
      {10176, kRGB, "10 20 30", {"300 0 0", "1 2", "-1 0 0", "a b c"}, "from 0 to 255"},
      {10178, kXYZ, "10 20 30", {"1 2", "abc", "-1 2 3", "1 2 3 4", "0 10 0"}, "spectral locus"},
      {10180,
       kYxy,
       "100 0.3127 0.329",
       {"100 0.9 0.9", "100 0.1 0.1", "-5 0.3 0.3", "1 2"},
       "spectral locus"},
  };
  Guide guide;
  guide.AwayFromStart();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto* field = dynamic_cast<wxTextCtrl*>(guide.window->FindWindow(c.field));
    guide.SetField(10172, "Before");
    for (const char* refused : c.refused) {
      SCOPED_TRACE(refused);
      for (int other : {10174, 10176, 10178, 10180}) guide.SetField(other, "x");
      guide.library.Clear();
      field->SetValue(refused);
      EXPECT_TRUE(guide.Sent().empty());
      EXPECT_NE(guide.Field(10172).find(c.range), wxString::npos) << guide.Field(10172);
      for (int other : {10174, 10176, 10178, 10180})
        EXPECT_EQ(guide.Field(other), other == c.field ? wxString(refused) : wxString()) << other;
    }
    guide.library.Clear();
    field->SetValue(c.colour);
    EXPECT_EQ(guide.Sent(), (Sent{M(ZtColorCalculatorStr, 42, c.code, c.colour)}));
    EXPECT_EQ(guide.Field(10172), "Before");
  }
  guide.library.Clear();
  dynamic_cast<wxTextCtrl*>(guide.window->FindWindow(10172))->SetValue("not the calculator");
  EXPECT_TRUE(guide.Sent().empty());
}

// The calculator's RGB is its own (gamma 2.0 over fixed primaries), not the
// display's: its label says so, and a screen reader reads it as the field's
// name. The colour temperature's field holds its widest value with the
// distance note whole.
TEST(ZtwxOrvGuideDlgMessagesTest, TheCalculatorNamesItsRGBAndShowsTheTemperaturesNoteWhole) {
  ZT_REQUIRE_GUI();
  Guide guide;
  ASSERT_TRUE(zttest::ShowSettled(guide.window));
  EXPECT_EQ(std::string(guide.window->FindWindow(10175)->GetLabel().utf8_str()), "RGB (\xce\xb3 2.0)");
  EXPECT_EQ(zttest::AccessibleName(guide.window->FindWindow(10176)), "RGB (\xce\xb3 2.0)");
  auto* kelvin = dynamic_cast<wxTextCtrl*>(guide.window->FindWindow(10174));
  ASSERT_NE(kelvin, nullptr);
  EXPECT_GE(kelvin->GetSize().x,
            kelvin->GetSizeFromTextSize(kelvin->GetTextExtent("30000.00 (000.00 dE)")).x);
}

// While a calibration or a profile test runs, its measured values go to no
// field; when it ends, the calculator shows the white it measured last (not
// the values it had before, nor those of the last patch).
TEST(ZtwxOrvGuideDlgMessagesTest, WhenARunEndsTheCalculatorShowsTheWhiteItMeasuredLast) {
  ZT_REQUIRE_GUI();
  Guide guide;
  const int fields[] = {10174, 10176, 10178, 10180};
  for (int field : fields) guide.SetField(field, "x");
  guide.window->SetMeasuring(true);
  const auto patch = [&](const char* rgb, const char* xyz, const char* yxy, const char* kelvin) {
    guide.Deliver(MCMeasuredValues, 0, rgb);
    guide.Deliver(MCMeasuredValues, 1, xyz);
    guide.Deliver(MCMeasuredValues, 2, "");
    guide.Deliver(MCMeasuredValues, 3, "");
    guide.Deliver(MCMeasuredValues, 4, yxy);
    guide.Deliver(MCMeasuredValues, 5, kelvin);
  };
  patch("255.0 255.0 255.0 ", "100.00 105.00 110.00 ", "105.00 0.3174 0.3333", " 6200");
  patch("255.0 255.0 255.0 ", "95.05 100.00 108.90 ", "100.00 0.3127 0.3290", " 6504");
  patch("128.0 0.0 0.0 ", "10.00 5.00 1.00 ", "5.00 0.6250 0.3125", " 1000");
  for (int field : fields) EXPECT_EQ(guide.Field(field), "x") << field;
  EXPECT_FALSE(guide.window->FindWindow(10178)->IsEnabled());
  guide.window->SetMeasuring(false);
  EXPECT_TRUE(guide.window->FindWindow(10178)->IsEnabled());
  EXPECT_EQ(guide.Field(10176), "  255   255   255");
  EXPECT_EQ(guide.Field(10178), " 95.0 100.0 108.9");
  EXPECT_EQ(guide.Field(10180), "100.0 0.313 0.329");
  EXPECT_EQ(guide.Field(10174), " 6504");

  // A run that measured no white leaves the calculator as it was.
  for (int field : fields) guide.SetField(field, "x");
  guide.window->SetMeasuring(true);
  patch("0.0 0.0 0.0 ", "0.10 0.10 0.10 ", "0.10 0.3333 0.3333", " 5455");
  guide.window->SetMeasuring(false);
  for (int field : fields) EXPECT_EQ(guide.Field(field), "x") << field;
}

// The library clears the information line on the Calibration page (status
// 254, " ") once the profile is set: with the shipped texts it shows
// nothing, not another page's help that a key of the same number held.
TEST(ZtwxOrvGuideDlgMessagesTest, TheLibrarysBlankStatusClearsTheLine) {
  ZT_REQUIRE_GUI();
  const std::string shipped = zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt");
  ASSERT_FALSE(shipped.empty());
  zttest::ScopedStringTables tables(shipped);
  Guide guide;
  guide.AwayFromStart();
  guide.SetField(10172, "before");
  guide.Deliver(ZtInfoBox, 254, " ");
  EXPECT_EQ(guide.Field(10172), " ");
}

}  // namespace ztwxorvguidedlgmessages_test
