// The targets page: its messages, what it pushes into the calibration
// settings, the panel updates, the settings keys, the display options, the
// presets and the filtering variant.

#include "MCLib/MCGuideSettings.h"
#include "ZtAppClasses/ZtMessageCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MCLib/MCGuideTestGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColors.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtDeviceHost.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace mcguidesettings_test {

using mcguide_test::TestGuide;
using Message = zttest::DeviceHost::Message;

// Drives the targets page with messages and checks the outcome in three places: the page's
// getters, the calibration settings of its guide, and the messages the device host recorded. Each
// test starts with a new guide and page, which the fixture builds and deletes. The usual course is
// to send the messages that prepare a state, clear the record, take the step under test and then
// look at what was sent. The parameterised fixtures add only a case to this one, while the options
// fixture further down loads controller doubles and also records the calls made to them.
class MCGuideSettingsTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mGuide = new TestGuide();
    mPage = new MCGuideSettings(*mGuide, mGuide->GetRefID());
  }
  // The page was constructed on a reference to the guide, so it has to go first.
  void TearDown() override {
    mPage->Delete();
    mGuide->Delete();
  }

  // Hands the message straight to the page's DoMessage, so its effects can be checked as soon as
  // the call returns. Numbers travel in data and data2, typed values such as a white definition or
  // a black luminance in text.
  void Send(long cmd, long data, const std::string& text = std::string(), long data2 = 0) {
    mPage->DoMessage(ZtMessage(cmd, mGuide->GetRefID(), data, zttest::Text(text), data2));
  }
  // Keeps the order of sending and drops the data, for tests where the sequence itself is the
  // expectation.
  std::vector<long> Commands() const {
    std::vector<long> commands;
    for (const Message& m : mHost.Sent()) commands.push_back(m.cmd);
    return commands;
  }
  ZtMonitorCalibrationSettings& Settings() { return mGuide->GetSettings(); }
  // The last message of the command; fails the test when there is none.
  Message Last(long cmd) const {
    const std::vector<Message> found = mHost.SentOf(cmd);
    // ADD_FAILURE records the failure without leaving the test, so an empty message is returned to
    // let the caller's comparison go on. Calling back() on an empty vector would be undefined.
    if (found.empty()) {
      ADD_FAILURE() << "no message " << cmd;
      return Message();
    }
    return found.back();
  }

  // Names no controller plugin, unlike the options fixture below. As members are destroyed after
  // TearDown, and in reverse order, the host outlives both the page and the guide.
  zttest::DeviceHost mHost{{}};
  zttest::SimulatedDisplays mDisplays;
  TestGuide* mGuide = nullptr;
  MCGuideSettings* mPage = nullptr;
};

TEST_F(MCGuideSettingsTest, PushesTheInitialTargets) {
  // No message came before, so what arrives in the settings are the page's own starting values.
  // The tone curve 1800 arrives as 1.8, and a brightness of 0.0 goes with an absolute luminance
  // target.
  mPage->DoCalibration();
  EXPECT_EQ(Settings().GetWhiteMode(), 5000);
  EXPECT_DOUBLE_EQ(Settings().GetCurveParam(), 1.8);
  EXPECT_DOUBLE_EQ(Settings().GetLuminance(), 120.0);
  EXPECT_DOUBLE_EQ(Settings().GetBrightness(), 0.0);
  EXPECT_DOUBLE_EQ(Settings().GetBlackXYZ()[1], 0.0);
}

// A positive mode is a colour temperature. Mode -1 takes x and y, -2 takes X, Y and Z, and -3
// takes L*, a* and b*. The definition size is the count of numbers the page keeps, and it is
// compared only for accepted cases.
struct WhiteCase {
  long mode;
  const char* text;
  bool accepted;
  int definitionSize;
};

class MCGuideSettingsWhiteTest : public MCGuideSettingsTest,
                                 public ::testing::WithParamInterface<WhiteCase> {};

TEST_P(MCGuideSettingsWhiteTest, TakesOnlyDefinitionsThatFitTheirMode) {
  const WhiteCase& c = GetParam();
  Send(MCSettingsKelvin, c.mode, c.text);
  // A refusal has to be complete: no message goes out and the starting white of 5000 stays. The
  // return skips the checks below, which hold only for an accepted white.
  if (!c.accepted) {
    EXPECT_TRUE(mHost.Sent().empty());
    EXPECT_EQ(mPage->GetWhiteMode(), 5000);
    return;
  }
  EXPECT_EQ(mPage->GetWhiteMode(), c.mode);
  EXPECT_EQ(mPage->GetWhiteDef().GetDim(), c.definitionSize);
  EXPECT_EQ(Settings().GetWhiteMode(), c.mode);
  // The black target is derived from the white's chromaticity, so a white that gives no usable
  // chromaticity, as mode 0 might, would show up here as NaN.
  EXPECT_FALSE(std::isnan(Settings().GetBlackXYZ()[1]));
  EXPECT_EQ(Commands().front(), MCSettingsSpecialOptions);  // the indicator, then "Custom"
  // A preset message with data -3 tells the panel whether the current preset may be deleted. It
  // closes the change to "Custom" that follows an edited target.
  EXPECT_EQ(Last(MCSettingsPreset).data, -3);
}

// Text next to a temperature is ignored, so 6500 with "1 2 3" keeps 0 numbers. The count must fit
// exactly: three numbers are refused for -1 and two for -2. A Y of 0 or an L* of 0 is refused too,
// and -4 is no mode. The limits 2000 and 9500 themselves are accepted.
INSTANTIATE_TEST_SUITE_P(
    Definitions, MCGuideSettingsWhiteTest,
    ::testing::Values(WhiteCase{6500, "1 2 3", true, 0}, WhiteCase{0, "", true, 0},
                      WhiteCase{-1, "0.3127 0.3290 0.5", false, 0}, WhiteCase{-1, "0.3127 0.3290", true, 2},
                      WhiteCase{-2, "95.05 100 108.9", true, 3}, WhiteCase{-2, "95.05 0 108.9", false, 0},
                      WhiteCase{-2, "95.05 100", false, 0}, WhiteCase{-3, "50 0 0", true, 3},
                      WhiteCase{-3, "0 0 0", false, 0}, WhiteCase{-4, "1 2 3", false, 0},
                      // Targets the calibration cannot reach: temperatures beyond
                      // 2000 to 9500 K, whites outside the spectral locus, a lightness
                      // above 100.
                      WhiteCase{99999, "", false, 0}, WhiteCase{1999, "", false, 0},
                      WhiteCase{2000, "", true, 0}, WhiteCase{9500, "", true, 0},
                      WhiteCase{-1, "0.9 0.9", false, 0}, WhiteCase{-1, "-0.1 0.3", false, 0},
                      WhiteCase{-2, "1e9 1 1", false, 0}, WhiteCase{-3, "120 0 0", false, 0},
                      WhiteCase{-3, "100 0 -300", false, 0}));

// "Lab (D50)": L*a*b* relative to the D50 white; 100 0 0 is D50 itself.
TEST_F(MCGuideSettingsTest, ALabWhiteIsRelativeToD50) {
  Send(MCSettingsKelvin, -3, "100.00 0.00 0.00");
  const ZtVector white = Settings().GetWhiteXYZ();
  // Dividing by the sum gives the chromaticities x and y, so the comparison does not depend on the
  // luminance to which the white is scaled.
  const double sum = white[0] + white[1] + white[2];
  EXPECT_NEAR(white[0] / sum, 0.3457, 1e-4);
  EXPECT_NEAR(white[1] / sum, 0.3585, 1e-4);
}

// Luminance and black typed outside their ranges leave the page as it was
// and send nothing: 20 to 1000 cd/m2, a black of at most 10 cd/m2 (any
// negative value: the lowest black).
TEST_F(MCGuideSettingsTest, LuminanceAndBlackOutsideTheirRangesAreRefused) {
  for (long luminance : {100000L, 19L, 0L, -5L}) {
    Send(MCSettingsLuminance, luminance);
    EXPECT_DOUBLE_EQ(mPage->GetLuminance(), 120.0) << luminance;
  }
  // The black arrives as text, so fractions and words such as "inf" can reach the page. 10.5 lies
  // just above the limit of 10, and infinity must fail the same check.
  for (const char* black : {"50", "10.5", "inf"}) {
    Send(MCSettingsBlackLuminance, 0, black);
    EXPECT_DOUBLE_EQ(mPage->GetBlackLuminance(), 0.0) << black;
  }
  // Covers all seven refused messages above, four for luminance and three for black.
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_DOUBLE_EQ(Settings().GetBlackXYZ()[1], 0.0);
  // The limits belong to the ranges: 1000 and 10 are taken and pushed unchanged.
  Send(MCSettingsLuminance, 1000);
  EXPECT_DOUBLE_EQ(Settings().GetLuminance(), 1000.0);
  Send(MCSettingsBlackLuminance, 0, "10");
  EXPECT_DOUBLE_EQ(Settings().GetBlackXYZ()[1], 10.0);
  // A negative black is passed on as a negative Y. Clamping it to 0 would lose the request for the
  // lowest black.
  Send(MCSettingsBlackLuminance, 0, "-1");
  EXPECT_LT(Settings().GetBlackXYZ()[1], 0.0);
}

// Stored settings and presets were not typed here: their values beyond the
// ranges are clamped into them and shown so; a white definition outside
// the spectral locus leaves the white as it was.
TEST_F(MCGuideSettingsTest, LoadedTargetsAreClampedAndShownClamped) {
  // Moves the white away from its starting value, so that the 9500 expected below can come only
  // from clamping the stored 99999.
  Send(MCSettingsKelvin, 6500, "");
  ZtDataBase db;
  db.SetInt("Kelvin", 99999);
  db.SetDouble("Luminance", 100000);
  db.SetDouble("BlackLuminance", 50);
  // Loading pushes by itself: the settings are checked right after it, with no DoCalibration in
  // between.
  mPage->LoadSettings(db);
  EXPECT_EQ(Settings().GetWhiteMode(), 9500);
  EXPECT_DOUBLE_EQ(Settings().GetLuminance(), 1000.0);
  EXPECT_DOUBLE_EQ(Settings().GetBlackXYZ()[1], 10.0);
  // Drops what was sent so far, so that the values found below are those of the panel update.
  mHost.ClearSent();
  mPage->UpdateUI(false);
  EXPECT_EQ(Last(MCSettingsKelvin).data, 9500);
  EXPECT_EQ(Last(MCSettingsLuminance).data, 1000);
  EXPECT_EQ(Last(MCSettingsBlackLuminance).text, "10");

  ZtDataBase outside;
  outside.SetInt("Kelvin", -1);
  outside.SetString("WhiteDef", "0.9 0.9");
  // Mode and definition are taken or refused together. The stored mode -1 would be valid alone,
  // but with a definition that is refused the page keeps the 9500 from the load before.
  mPage->LoadSettings(outside);
  EXPECT_EQ(mPage->GetWhiteMode(), 9500);
  EXPECT_EQ(Settings().GetWhiteMode(), 9500);
}

TEST_F(MCGuideSettingsTest, TheBlackTargetHasTheWhitesChromaticity) {
  Send(MCSettingsKelvin, -2, "95.05 100 108.9");
  Send(MCSettingsBlackLuminance, 0, "0.5");
  // The black is the white scaled to the black's Y: 0.5 / 100 is 0.005, so X is 95.05 * 0.005 =
  // 0.47525 and Z is 108.9 * 0.005 = 0.5445.
  const ZtVector black = Settings().GetBlackXYZ();
  EXPECT_NEAR(black[0], 0.4753, 1e-4);
  EXPECT_NEAR(black[1], 0.5, 1e-12);
  EXPECT_NEAR(black[2], 0.5445, 1e-4);
  Send(MCSettingsKelvin, -1, "0.3127 0.3290");
  const ZtVector xy = Settings().GetWhiteXYZ();
  EXPECT_NEAR(xy[0] / (xy[0] + xy[1] + xy[2]), 0.3127, 1e-9);
  // A new white changes the black's chromaticity, but its luminance stays at the typed 0.5.
  EXPECT_NEAR(Settings().GetBlackXYZ()[1], 0.5, 1e-12);
  mHost.ClearSent();
  Send(MCSettingsBlackLuminance, 0, "0.5");  // unchanged: nothing
  // Every ordered comparison with NaN is false, so a check for values above 10 alone would let it
  // through. The page must refuse it explicitly.
  Send(MCSettingsBlackLuminance, 0, "nan");
  EXPECT_TRUE(mHost.Sent().empty());
}

TEST_F(MCGuideSettingsTest, BrightnessAfterALuminanceTargetAlwaysPushes) {
  ZtDataBase db;
  // Stores the very brightness that is sent below, but with the luminance target in force.
  // Comparing only the values, 80 percent against 0.8, would find no change and push nothing,
  // although the kind of target changes.
  db.SetDouble("Brightness", 0.8);
  db.SetInt("RelativeBrightness", 0);
  mPage->LoadSettings(db);
  EXPECT_DOUBLE_EQ(Settings().GetLuminance(), 120.0);
  Send(MCSettingsBrightness, 80);
  EXPECT_TRUE(mPage->GetRelativeBrightness());
  EXPECT_DOUBLE_EQ(Settings().GetBrightness(), 0.8);
  // The two targets exclude each other: while the brightness is relative, the luminance is pushed
  // as 0.
  EXPECT_DOUBLE_EQ(Settings().GetLuminance(), 0.0);
  EXPECT_FALSE(mHost.Sent().empty());
  mHost.ClearSent();
  // The brightness target is in force by now, so the same value really is no change.
  Send(MCSettingsBrightness, 80);
  EXPECT_TRUE(mHost.Sent().empty());
  Send(MCSettingsLuminance, 150);
  EXPECT_DOUBLE_EQ(Settings().GetLuminance(), 150.0);
  EXPECT_FALSE(mPage->GetRelativeBrightness());
}

TEST_F(MCGuideSettingsTest, ToneCurvesReachTheCurveParameter) {
  // Codes below zero reach the curve parameter as they are, while positive values are thousandths
  // of a gamma: 2200 becomes 2.2.
  Send(MCSettingsGamma, -2);
  EXPECT_DOUBLE_EQ(Settings().GetCurveParam(), -2.0);
  Send(MCSettingsGamma, 2200);
  EXPECT_DOUBLE_EQ(Settings().GetCurveParam(), 2.2);
  mHost.ClearSent();
  Send(MCSettingsGamma, 2200);
  EXPECT_TRUE(mHost.Sent().empty());
}

struct IndicatorCase {
  int adaptation;
  int whiteMode;
  double black;
  long expected;
};

class MCGuideSettingsIndicatorTest : public MCGuideSettingsTest,
                                     public ::testing::WithParamInterface<IndicatorCase> {};

// The state is loaded from a database rather than typed, and the indicator is then asked for
// explicitly, so the last message of the command shows the loaded combination.
TEST_P(MCGuideSettingsIndicatorTest, ShowsSpecialAdaptationOrBlack) {
  ZtDataBase db;
  db.SetInt("ChromaticAdaptation", GetParam().adaptation);
  db.SetInt("Kelvin", GetParam().whiteMode);
  db.SetDouble("BlackLuminance", GetParam().black);
  mPage->LoadSettings(db);
  mPage->UpdateSpecialOptionsMssg();
  EXPECT_EQ(Last(MCSettingsSpecialOptions).data, GetParam().expected);
}

// A black of 0.05 still counts as ordinary, 0.06 does not. Adaptation 1 is special only with a
// white other than 5000, as the pair 5000 and 6500 shows, while adaptation 0 is not special at
// 6500 either.
INSTANTIATE_TEST_SUITE_P(Cases, MCGuideSettingsIndicatorTest,
                         ::testing::Values(IndicatorCase{2, 5000, 0.05, 0}, IndicatorCase{2, 5000, 0.06, 1},
                                           IndicatorCase{1, 5000, 0.0, 0}, IndicatorCase{1, 6500, 0.0, 1},
                                           IndicatorCase{0, 6500, 0.0, 0}));

TEST_F(MCGuideSettingsTest, UpdateUISendsTheWholeStateInOrder) {
  // Gives the page a free parameter and a speed, so that the update has both to send back.
  Send(MCSettingsParam, 0, "Key\tValue");
  Send(MCSettingsSpecialOptions, 2, "", 4);
  mHost.ClearSent();
  mPage->UpdateUI(true);
  // The sequence is compared as a whole: a message added to UpdateUI, dropped from it or moved
  // within it has to be reflected here.
  std::vector<long> expected = {MCSettingsGamma,          MCSettingsKelvin, MCSettingsLuminance,
                                MCSettingsBlackLuminance, MCSettingsGamut,  MCSetChromaticAdaptation,
                                MCSettingsSpecialOptions};
  // One enable message goes out for each of the modes 0 to 18, nineteen in all, in rising order.
  for (int mode = 0; mode <= 18; ++mode) expected.push_back(MCSettingsCalibrationModeEnable);
  // The guide has no calibration page: no 10112.
  for (long cmd : {10600L, 3L, 10601L, 10114L, 10115L, 10119L, 10111L}) expected.push_back(cmd);
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(mHost.SentOf(MCSettingsLuminance)[0].text, "120");
  EXPECT_EQ(mHost.SentOf(MCSettingsBlackLuminance)[0].text, "0");
  EXPECT_EQ(mHost.SentOf(MCSettingsParam)[0].text, "Key\tValue");
  // This command has two uses: data 0 or 1 is the indicator for special options, data 2 carries
  // the speed in data2.
  EXPECT_EQ(Last(MCSettingsSpecialOptions).data, 2);
  EXPECT_EQ(Last(MCSettingsSpecialOptions).data2, 4);
  EXPECT_EQ(Last(MCSettingsSetRefProfile).data2, -1);
  EXPECT_EQ(mHost.SentOf(MCSettingsCalibrationModeEnable)[2].text, "0");
  for (const Message& m : mHost.Sent()) EXPECT_EQ(m.target, mGuide->GetRefID());
}

// A white's definition is shown as the numbers it holds, none cut or
// rounded: what was typed, blanks and trailing zeros aside.
TEST_F(MCGuideSettingsTest, WhiteDefinitionsAreShownAsTheNumbersTheyHold) {
  // Five decimals, so that a shorter fixed format would cut or round the numbers and fail here.
  Send(MCSettingsKelvin, -1, "0.31271 0.32902");
  mHost.ClearSent();
  mPage->UpdateUI(false);
  EXPECT_EQ(Last(MCSettingsKelvin).text, "0.31271 0.32902");
  Send(MCSettingsKelvin, -2, " 95.050 100   108.9");
  mHost.ClearSent();
  // Brightness is sent in percent and held as a fraction: 55 has to survive the way to 0.55 and
  // back to the panel as 55.
  Send(MCSettingsBrightness, 55);
  mPage->UpdateUI(false);
  EXPECT_EQ(Last(MCSettingsKelvin).text, "95.05 100 108.9");
  EXPECT_EQ(Last(MCSettingsBrightness).data, 55);
  EXPECT_TRUE(mHost.SentOf(MCSettingsAddRefProfile).empty());
}

// The guide window asks for the first available mode (-3) whenever it opens:
// a plain guide keeps its mode, quietly; another mode is still refused.
TEST_F(MCGuideSettingsTest, TheWindowsFirstModeRequestKeepsThePlainGuidesMode) {
  mGuide->SetMode(2);
  EXPECT_NO_THROW(Send(MCSettingsSetCalibrationMode, MCGuide::kFirstAvailableMode));
  EXPECT_EQ(mGuide->GetCalibrationMode(), 2);
  EXPECT_TRUE(mHost.Sent().empty());
  EXPECT_ZT_ERROR(Send(MCSettingsSetCalibrationMode, 5), ZtErr::UndefProc);
}

TEST_F(MCGuideSettingsTest, TheRKBModesShowTheStabiliserOnAndLocked) {
  // Mode 14 runs through the RKB controller. The reminder is switched on before the record is
  // cleared, so the update has a value to show.
  mGuide->SetMode(14);
  Send(MCSettingsReminder, 1);
  mHost.ClearSent();
  mPage->UpdateUI(false);
  EXPECT_EQ(Last(MCSettingsSetCalibrationMode).data, 14);
  EXPECT_EQ(Last(MCSettingsStabilizer).data, 1);
  const std::vector<Message> enable = mHost.SentOf(ZtEnableControl);
  // An assertion, because the elements are indexed next. The order matters too: the stabiliser is
  // locked with "0" first, then the reminder is enabled with "1".
  ASSERT_EQ(enable.size(), 2u);
  EXPECT_EQ(enable[0].data, MCSettingsStabilizer);
  EXPECT_EQ(enable[0].text, "0");
  EXPECT_EQ(enable[1].data, MCSettingsReminder);
  EXPECT_EQ(enable[1].text, "1");
  EXPECT_EQ(Last(MCSettingsReminder).data, 1);
  mPage->DoCalibration();
  EXPECT_FALSE(Settings().GetHWLuminanceStabilizer());  // the stored flag, unchanged

  mGuide->SetMode(2);
  mHost.ClearSent();
  mPage->UpdateUI(false);
  EXPECT_EQ(Last(MCSettingsStabilizer).data, 0);
  // The reminder was set to 1 above, yet outside the RKB modes it is shown as off.
  EXPECT_EQ(Last(MCSettingsReminder).data, 0);
  Send(MCSettingsStabilizer, 1);
  EXPECT_TRUE(Settings().GetHWLuminanceStabilizer());
}

TEST_F(MCGuideSettingsTest, DisplayOptionsWithoutControllerAreNotSupported) {
  // One mode from each controller family and the software mode 2. With no plugin loaded, all four
  // have to give the same answers.
  for (int mode : {3, 10, 14, 2}) {
    mGuide->SetMode(mode);
    mHost.ClearSent();
    Send(MCSettingOSDLock, -1);
    Send(MCSettingOSDLock, 1);  // a setting answers nothing
    Send(MCSettingsUniformity, 0);
    Send(MCSettingsUniformity, 5);
    Send(MCSettingsReminder, 1);
    // Of the five messages only the two queries are answered: the lock with its value and an
    // enable message, the uniformity with its value alone.
    EXPECT_EQ(Commands(), (std::vector<long>{MCSettingOSDLock, ZtEnableControl, MCSettingsUniformity}))
        << mode;
    EXPECT_EQ(Last(ZtEnableControl).text, "0");
    EXPECT_EQ(Last(MCSettingsUniformity).data, 0);
  }
}

TEST_F(MCGuideSettingsTest, SpeedParamsAndOtherMessages) {
  Send(MCSettingsSpecialOptions, 2, "", 3);
  EXPECT_EQ(Settings().GetSpeed(), 3);
  mHost.ClearSent();
  // Only data 2 carries a speed. With data 1 or 0 the 7 in data2 is ignored, and so is the unknown
  // command 12345.
  Send(MCSettingsSpecialOptions, 1, "", 7);
  Send(MCSettingsSpecialOptions, 0, "", 7);
  Send(12345, 1);
  EXPECT_EQ(Settings().GetSpeed(), 3);
  EXPECT_TRUE(mHost.Sent().empty());
  Send(MCSettingsParam, 0, "Plain");
  // The text is split at the first tab only, so the value keeps the second one. Text without a tab
  // still makes an entry, while an empty key makes none, which leaves two entries.
  Send(MCSettingsParam, 0, "Key\tone\ttwo");
  Send(MCSettingsParam, 0, "\tno key");
  EXPECT_EQ(zttest::Bytes(mPage->GetParams().GetString("Key", "")), "one\ttwo");
  EXPECT_EQ(mPage->GetParams().GetCount(), 2);
  Send(MCSetChromaticAdaptation, 0);
  EXPECT_EQ(mPage->GetChromaticAdaptation(), 0);
  Send(MCSettingsGamut, 3, "RGBWxy\t0.6400");
  // An empty text does not erase the gamut's definition: the one sent before is still in the
  // settings afterwards.
  Send(MCSettingsGamut, 3, "");
  ZtString gamut;
  EXPECT_EQ(Settings().GetEmulationGamut(gamut), 3);
  EXPECT_EQ(zttest::Bytes(gamut), "RGBWxy\t0.6400");
}

TEST_F(MCGuideSettingsTest, SettingsKeysRoundTrip) {
  Send(MCSettingsKelvin, -1, "0.3127 0.329");
  Send(MCSettingsGamma, 2200);
  Send(MCSettingsBrightness, 70);
  Send(MCSettingsBlackLuminance, 0, "0.3");
  Send(MCSetChromaticAdaptation, 3);
  Send(MCSettingsStabilizer, 1);
  Send(MCSettingsParam, 0, "A\t1");
  Send(MCSettingsSpecialOptions, 2, "", 2);
  ZtDataBase db;
  mPage->SaveSettings(db);
  // These names are the format of stored settings. Renaming one in the page would leave values
  // that users have already saved unread.
  for (const char* key :
       {"Kelvin", "WhiteDef", "Gamma", "Brightness", "Luminance", "BlackLuminance", "RelativeBrightness",
        "ChromaticAdaptation", "RefProfileName", "RefProfileEnabled", "LuminanceStabilizer",
        "CalibrationReminder", "OSDLock", "PresetIndex", "EmulationGamutMode", "EmulationGamut", "Speed"}) {
    EXPECT_TRUE(db.Exists(key)) << key;
  }
  ASSERT_NE(db.GetDB("Params"), nullptr);
  EXPECT_EQ(zttest::Bytes(db.GetDB("Params")->GetString("A", "")), "1");

  auto* other = new MCGuideSettings(*mGuide, mGuide->GetRefID());
  // The speed is kept in the guide's settings, which both pages share. It is reset here so that
  // the 2 found below must come from the load.
  Settings().SetSpeed(0);
  other->LoadSettings(db);
  EXPECT_EQ(other->GetWhiteMode(), -1);
  EXPECT_NEAR(other->GetWhiteDef()[1], 0.329, 1e-9);
  EXPECT_EQ(other->GetToneCurve(), 2200);
  // Brightness was the last of the two light targets to be set, so the saved flag makes the new
  // page relative as well.
  EXPECT_TRUE(other->GetRelativeBrightness());
  EXPECT_DOUBLE_EQ(other->GetBrightness(), 0.7);
  EXPECT_DOUBLE_EQ(other->GetBlackLuminance(), 0.3);
  EXPECT_EQ(other->GetChromaticAdaptation(), 3);
  EXPECT_TRUE(other->GetLuminanceStabilizer());
  EXPECT_EQ(Settings().GetSpeed(), 2);
  EXPECT_EQ(zttest::Bytes(other->GetParams().GetString("A", "")), "1");
  other->Delete();
}

TEST_F(MCGuideSettingsTest, LoadingReadsTheOlderAdaptationKeyAndWritesDefaults) {
  ZtDataBase db;
  // The older key lacks the "at" of "Adaptation". Loading takes its value and writes it back to
  // the same database under the current key.
  db.SetInt("ChromaticAdaption", 4);
  mPage->LoadSettings(db);
  EXPECT_EQ(mPage->GetChromaticAdaptation(), 4);
  EXPECT_EQ(db.GetInt("ChromaticAdaptation", -1), 4);
  // Keys that were absent are filled in with the page's values during the load, so reading a
  // database also changes it. The reminder and the preset index are left out of this.
  EXPECT_EQ(db.GetInt("Kelvin", -1), 5000);
  EXPECT_TRUE(db.Exists("Speed"));
  EXPECT_FALSE(db.Exists("CalibrationReminder"));
  EXPECT_FALSE(db.Exists("PresetIndex"));
  // With both keys present the current one wins, so an old leftover value cannot override it.
  ZtDataBase newer;
  newer.SetInt("ChromaticAdaption", 4);
  newer.SetInt("ChromaticAdaptation", 1);
  mPage->LoadSettings(newer);
  EXPECT_EQ(mPage->GetChromaticAdaptation(), 1);
}

// --- Presets ----------------------------------------------------------------------------------

TEST_F(MCGuideSettingsTest, PresetsAreSavedLoadedAndListed) {
  // An empty name is refused before anything is stored, as the count of 0 shows.
  EXPECT_ZT_ERROR(mPage->SavePreset(ZtString()), ZtErr::ArgErr);
  EXPECT_EQ(mPage->GetPresets().GetCount(), 0);
  Send(MCSettingsKelvin, 6500, "");
  Send(MCSettingsGamma, 2400);
  mHost.ClearSent();
  // Data -2 saves the current targets under the name in the text and makes the page send its list
  // again.
  Send(MCSettingsPreset, -2, "Bright D65");
  EXPECT_EQ(mPage->GetPresets().GetCount(), 1);
  const std::vector<Message> list = mHost.SentOf(MCSettingsPreset);
  // The list starts with a message of data -1, followed by "Custom" and then the saved presets.
  // "Custom" holds index 0, so the first saved preset has index 1.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].data, -1);
  EXPECT_EQ(list[1].text, "Custom");
  EXPECT_EQ(list[2].data, 1);
  EXPECT_EQ(list[2].text, "Bright D65");

  // A new page reads the user's preset file.
  Send(MCSettingsGamma, 1800);
  // Moves the targets away from the saved ones, so that the values found after choosing the preset
  // can come only from the preset.
  Send(MCSettingsKelvin, 5000, "");
  auto* other = new MCGuideSettings(*mGuide, mGuide->GetRefID());
  ASSERT_EQ(other->GetPresets().GetCount(), 1);
  mHost.ClearSent();
  other->DoMessage(ZtMessage(MCSettingsPreset, mGuide->GetRefID(), 1, ZtString(), 0));
  EXPECT_EQ(other->GetWhiteMode(), 6500);
  EXPECT_EQ(other->GetToneCurve(), 2400);
  EXPECT_EQ(other->GetPresetIndex(), 1);
  EXPECT_EQ(Settings().GetWhiteMode(), 6500);  // pushed
  std::vector<Message> preset = mHost.SentOf(MCSettingsPreset);
  ASSERT_GE(preset.size(), 2u);
  // Choosing a preset first tells the panel that it may be deleted, with text "1", and selects it
  // last.
  EXPECT_EQ(preset[0].data, -3);
  EXPECT_EQ(preset[0].text, "1");
  EXPECT_EQ(preset.back().data, 1);
  // Editing a value marks Custom.
  mHost.ClearSent();
  other->DoMessage(ZtMessage(MCSettingsGamma, mGuide->GetRefID(), 2000, ZtString(), 0));
  EXPECT_EQ(other->GetPresetIndex(), 0);
  preset = mHost.SentOf(MCSettingsPreset);
  // Exactly two messages: the selection moves to index 0, then deleting is switched off with "0",
  // since "Custom" is no stored preset.
  ASSERT_EQ(preset.size(), 2u);
  EXPECT_EQ(preset[0].data, 0);
  EXPECT_EQ(preset[1].data, -3);
  EXPECT_EQ(preset[1].text, "0");
  other->Delete();
}

// A name with "/" is one preset under that name, listed as typed and read
// back by a new page from the user's preset file.
TEST_F(MCGuideSettingsTest, APresetNameWithASlashIsStoredAsTyped) {
  Send(MCSettingsKelvin, 6500, "");
  mHost.ClearSent();
  // A slash separates levels in a database path, as "Params/OrvMethod" does further down. Used as
  // a path, this name would become a preset "Office" with a nested entry.
  Send(MCSettingsPreset, -2, "Office/Night 6500");
  EXPECT_EQ(Last(MCSettingsPreset).text, "Office/Night 6500");
  Send(MCSettingsKelvin, 5000, "");
  auto* other = new MCGuideSettings(*mGuide, mGuide->GetRefID());
  ASSERT_EQ(other->GetPresets().GetCount(), 1);
  // GetName counts from 0, while the preset messages count from 1 because index 0 is "Custom".
  EXPECT_EQ(zttest::Bytes(other->GetPresets().GetName(0)), "Office/Night 6500");
  other->DoMessage(ZtMessage(MCSettingsPreset, mGuide->GetRefID(), 1, ZtString(), 0));
  EXPECT_EQ(other->GetWhiteMode(), 6500);
  other->Delete();
}

// A preset holds targets; the user's own choices kept as free parameters
// (the start page's method and correction, the settings mode) are no part
// of it and stay as they are when a preset is chosen.
TEST_F(MCGuideSettingsTest, ChoosingAPresetKeepsTheFreeParameters) {
  Send(MCSettingsParam, 0, "OrvMethod\tSoftwareTFT");
  Send(MCSettingsPreset, -2, "Mine");
  // Changed after the preset was saved. If the preset carried its parameters along, choosing it
  // would bring back "SoftwareTFT".
  Send(MCSettingsParam, 0, "OrvMethod\tProfiling");
  Send(MCSettingsParam, 0, "OrvSettingsMode\tAdvanced");
  Send(MCSettingsPreset, 1);
  EXPECT_EQ(mPage->GetPresetIndex(), 1);
  EXPECT_EQ(zttest::Bytes(mPage->GetParams().GetString("OrvMethod", "")), "Profiling");
  EXPECT_EQ(zttest::Bytes(mPage->GetParams().GetString("OrvSettingsMode", "")), "Advanced");
  ZtDataBase stored;
  mPage->SaveSettings(stored);
  EXPECT_EQ(zttest::Bytes(stored.GetString("Params/OrvMethod", "")), "Profiling");
}

TEST_F(MCGuideSettingsTest, ANegativePresetIndexLoadsNothing) {
  Send(MCSettingsGamma, 2200);
  mHost.ClearSent();
  mPage->DoPreset(-5);
  EXPECT_EQ(mPage->GetPresetIndex(), -5);
  EXPECT_EQ(mPage->GetToneCurve(), 2200);
  // The tone curve is the first message of a panel update, so finding it in front shows that the
  // update ran although no preset was loaded.
  EXPECT_EQ(Commands().front(), MCSettingsGamma);  // the panel refreshed
  EXPECT_EQ(Last(MCSettingsPreset).data, -5);
  EXPECT_EQ(Last(MCSettingsPreset).text, "");
  mPage->DoPreset(1);  // names no preset: "Custom"
  EXPECT_EQ(mPage->GetPresetIndex(), 0);
  EXPECT_EQ(mPage->GetToneCurve(), 2200);
}

TEST_F(MCGuideSettingsTest, AReadOnlyPresetIsKept) {
  mPage->SavePreset(ZtString("Mine"));
  // Selecting a name that does not exist yet and setting options under it adds a second preset,
  // here with the flag that protects it.
  mPage->GetPresets().SetSelection(ZtString("Locked"));
  mPage->GetPresets().SetOption("Kelvin", "6500");
  mPage->GetPresets().SetOption("ReadOnly", "1");
  mHost.ClearSent();
  mPage->DoPreset(2);
  EXPECT_EQ(mHost.SentOf(MCSettingsPreset)[0].text, "0");  // delete not allowed
  // Data -3 sent to the page asks it to delete the preset whose index is in the text. For the
  // protected one the page raises an error and both presets stay.
  const ZtError error = zttest::ErrorOf([&] { Send(MCSettingsPreset, -3, "2"); });
  EXPECT_EQ(error.GetErr(), 18u);
  EXPECT_EQ(mPage->GetPresets().GetCount(), 2);
  // Removes "Mine", which is not protected. An index beyond the list is an error and not silently
  // ignored.
  mPage->DeletePreset(1);
  EXPECT_EQ(mPage->GetPresets().GetCount(), 1);
  EXPECT_ZT_ERROR(mPage->DeletePreset(5), ZtErr::IndexError);
}

TEST_F(MCGuideSettingsTest, TheFilteringVariantReportsInsteadOfSending) {
  auto* filter = new MCGuideSettingsFilterUICalls(*mGuide, mGuide->GetRefID());
  const double before = Settings().GetCurveParam();
  mHost.ClearSent();
  filter->DoMessage(ZtMessage(MCSettingsGamma, mGuide->GetRefID(), 2200, ZtString(), 0));
  filter->UpdateUI(false);
  for (const Message& m : mHost.Sent()) EXPECT_EQ(m.cmd, MCSelectProfileSettings);
  const std::vector<Message> sent = mHost.SentOf(MCSelectProfileSettings);
  ASSERT_GT(sent.size(), 3u);
  bool toneCurve = false;
  // The variant wraps each message: the original command travels as data and its value as text,
  // with a blank after it. Hence "2200 " and not "2200".
  for (const Message& m : sent) toneCurve = toneCurve || (m.data == MCSettingsGamma && m.text == "2200 ");
  EXPECT_TRUE(toneCurve);
  // Shown only: the guide's targets and what a calibration aims at stay.
  EXPECT_DOUBLE_EQ(Settings().GetCurveParam(), before);
  EXPECT_EQ(mGuide->GetRecord().Targets().toneCurve, 1800);
  EXPECT_EQ(filter->GetToneCurve(), 2200);
  filter->Delete();
}

// --- Display options through the recording controller doubles -----------------------------------

class MCGuideSettingsOptionsTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    mGuide = new TestGuide();
    mPage = new MCGuideSettings(*mGuide, mGuide->GetRefID());
  }
  void TearDown() override {
    mPage->Delete();
    mGuide->Delete();
  }
  void Send(long cmd, long data) {
    mPage->DoMessage(ZtMessage(cmd, mGuide->GetRefID(), data, ZtString(), 0));
  }
  void Configure(const std::string& device, const std::string& key, const std::string& value) {
    mHost.Configure(device, key, value);
  }
  // The controllers' calls since the last look ("<device>:<call>"),
  // "Create" left out; the GUI's messages since then too.
  std::vector<std::string> Calls() {
    // Returns only events recorded after the previous call and moves the mark to the end, so each
    // call consumes what it reports.
    std::vector<std::string> calls;
    const std::vector<std::string>& events = mHost.Events();
    for (size_t i = mSeen; i < events.size(); ++i) {
      if (events[i].find(":Create") == std::string::npos) calls.push_back(events[i]);
    }
    mSeen = events.size();
    return calls;
  }
  // Marks the calls as read and clears the messages, so that the next check sees only what the
  // following step causes.
  void Seen() {
    Calls();
    mHost.ClearSent();
  }
  // The GUI's answer to a lock query: the value and the enable text.
  std::pair<long, std::string> LockAnswer() const {
    const std::vector<Message> value = mHost.SentOf(MCSettingOSDLock);
    const std::vector<Message> enable = mHost.SentOf(ZtEnableControl);
    // A proper answer is one value message and one enable message that names the lock. Anything
    // else gives a pair that matches no expected answer, so the comparison fails without indexing
    // an empty vector.
    if (value.size() != 1 || enable.size() != 1 || enable[0].data != MCSettingOSDLock) return {-100, "none"};
    return {value[0].data, enable[0].text};
  }

  zttest::DeviceHost mHost{{std::string(zttest::PluginDir()) + "/ZtTestControllersPlugin.so"}};
  zttest::SimulatedDisplays mDisplays;
  TestGuide* mGuide = nullptr;
  MCGuideSettings* mPage = nullptr;
  // Index of the first event that Calls has not returned yet.
  size_t mSeen = 0;
};

TEST_F(MCGuideSettingsOptionsTest, OSDLockThroughEachControllerFamily) {
  struct Case {
    const char* what;
    int mode;
    std::vector<std::pair<std::string, std::string>> config;  // "<device>:<key>", value
    long value;
    std::vector<std::string> calls;
    long lock;              // the page's lock afterwards
    std::string supported;  // the query's answer; "" for a setting (no answer)
  };
  const std::string nec = "ZtNECDevice:", ddc = "ZtDDCDevice:", rkb = "ZtRKBDevice:";
  // A NEC set reads the control first and writes only if a maximum is reported. A query keeps the
  // value read even when the lock is unsupported, hence 1 with "0". The RKB query calls no device.
  // After a failed open or read the call list ends there, and a query still answers, with 0 and
  // "0".
  const std::vector<Case> cases = {
      {"NEC query", 3, {{"ZtNECDevice:Control 0 fb", "1"}, {"ZtNECDevice:Maximum 0 fb", "1"}}, -1,
       {nec + "Open 0 0", nec + "GetControl 0 fb"}, 1, "1"},
      {"NEC without the lock", 6, {{"ZtNECDevice:Control 0 fb", "1"}}, -1,
       {nec + "Open 0 0", nec + "GetControl 0 fb"}, 1, "0"},
      {"NEC set", 3, {{"ZtNECDevice:Maximum 0 fb", "1"}}, 2,
       {nec + "Open 0 0", nec + "GetControl 0 fb", nec + "SetControl 0 fb 1 0"}, 2, ""},
      {"NEC set without the lock", 3, {}, 1, {nec + "Open 0 0", nec + "GetControl 0 fb"}, 0, ""},
      {"NEC not opened", 3, {{"ZtNECDevice:Open", "-1"}}, -1, {nec + "Open 0 0"}, 0, "0"},
      {"NEC failing", 3, {{"ZtNECDevice:Fail GetControl", "2"}}, -1, {nec + "Open 0 0", nec + "GetControl 0 fb"},
       0, "0"},
      {"RKB set", 14, {}, 1, {rkb + "ReadWrite SetOSDLock 1"}, 1, ""},
      {"RKB query", 15, {}, -1, {}, 0, "1"},
      {"DDC query", 10, {{"ZtDDCDevice:Answer GetOSDLock", "0"}}, -1,
       {ddc + "ConnectMonitor 0 0", ddc + "ReadWrite GetOSDLock"}, 0, "1"},
      {"DDC query without the lock", 13, {{"ZtDDCDevice:Answer GetOSDLock", "-1"}}, -1,
       {ddc + "ConnectMonitor 0 0", ddc + "ReadWrite GetOSDLock"}, 0, "0"},
      {"DDC set", 13, {}, 1, {ddc + "ConnectMonitor 0 0", ddc + "ReadWrite SetOSDLock 1"}, 1, ""},
      {"DDC failing", 10, {{"ZtDDCDevice:Fail ReadWrite GetOSDLock", "foreign"}}, -1,
       {ddc + "ConnectMonitor 0 0", ddc + "ReadWrite GetOSDLock"}, 0, "0"},
      {"software mode", 2, {}, -1, {}, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the answers and failures set up by the case before, which would otherwise carry over
    // into this one.
    mHost.ClearConfig();
    for (const auto& [key, value] : c.config) {
      // Splits at the first colon into device and key. The key keeps its blanks, as in "Control 0
      // fb".
      const size_t colon = key.find(':');
      Configure(key.substr(0, colon), key.substr(colon + 1), value);
    }
    // The lock starts from 0 in every case.
    mGuide->SetMode(2);
    Send(MCSettingOSDLock, -1);
    mGuide->SetMode(c.mode);
    // Comes after the reset and the change of mode, so that neither adds to the calls and messages
    // of the case.
    Seen();
    Send(MCSettingOSDLock, c.value);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(mPage->GetOSDLock(), c.lock);
    if (c.supported.empty()) {
      EXPECT_TRUE(mHost.Sent().empty());
    } else {
      EXPECT_EQ(LockAnswer(), std::make_pair(c.lock, c.supported));
    }
  }
}

TEST_F(MCGuideSettingsOptionsTest, UniformityCorrectionThroughTheNECController) {
  const std::string nec = "ZtNECDevice:";
  mGuide->SetMode(3);
  // Sets the value with which the double answers this call, so the 3 in the page's reply must have
  // come from the controller.
  Configure("ZtNECDevice", "Answer GetUniformityCorrection", "3");
  Seen();
  Send(MCSettingsUniformity, 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{nec + "Open 0 0", nec + "ReadWrite GetUniformityCorrection"}));
  ASSERT_EQ(mHost.SentOf(MCSettingsUniformity).size(), 1u);
  EXPECT_EQ(mHost.SentOf(MCSettingsUniformity)[0].data, 3);
  // A setting sends the value and reads it back, answering nothing.
  Seen();
  Send(MCSettingsUniformity, 5);
  EXPECT_EQ(Calls(), (std::vector<std::string>{nec + "Open 0 0", nec + "ReadWrite SetUniformityCorrection 5",
                                               nec + "ReadWrite GetUniformityCorrection"}));
  EXPECT_TRUE(mHost.Sent().empty());
  // A failing controller: the query still answers, with 0.
  Configure("ZtNECDevice", "Fail ReadWrite GetUniformityCorrection", "2");
  Seen();
  Send(MCSettingsUniformity, 0);
  // at() throws when no answer was sent, which fails the test instead of reading beyond an empty
  // vector.
  EXPECT_EQ(mHost.SentOf(MCSettingsUniformity).at(0).data, 0);
  // Other modes ask no controller.
  mGuide->SetMode(10);
  Seen();
  Send(MCSettingsUniformity, 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(mHost.SentOf(MCSettingsUniformity).at(0).data, 0);
}

TEST_F(MCGuideSettingsOptionsTest, CalibrationAlertThroughTheRKBController) {
  const std::string rkb = "ZtRKBDevice:";
  struct Case {
    int mode;
    const char* open;
    long on;
    std::vector<std::string> calls;
  };
  // Switching on sends 100 and switching off sends 0. If the device does not open, no alert is
  // sent, and a mode outside the RKB family makes no call.
  const std::vector<Case> cases = {
      {14, "0", 1, {rkb + "Open 0", rkb + "ReadWrite SetCalibrationAlert 100"}},
      {15, "0", 0, {rkb + "Open 0", rkb + "ReadWrite SetCalibrationAlert 0"}},
      {14, "-1", 1, {rkb + "Open 0"}},
      {10, "0", 1, {}},
  };
  for (const Case& c : cases) {
    mGuide->SetMode(c.mode);
    // Set anew in each case, so the failing open of the third case does not remain for the fourth.
    Configure("ZtRKBDevice", "Open", c.open);
    Seen();
    Send(MCSettingsReminder, c.on);
    EXPECT_EQ(Calls(), c.calls) << c.mode << " " << c.open;
    // The page keeps the user's choice whether or not a device took it, so an unopened controller
    // or another mode does not undo it.
    EXPECT_EQ(mPage->GetCalibrationReminder(), c.on != 0);
  }
}

}  // namespace mcguidesettings_test
