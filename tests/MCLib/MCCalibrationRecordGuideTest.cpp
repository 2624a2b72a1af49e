// The record in the product's guide: what the user set is what is kept,
// shown, stored and in force, through settings visits, restarts, saved and
// activated profiles, finetuning and new calibrations.

#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCLightBoxLevel.h"
#include "MCLib/MCTargets.h"
#include "MCOrvaneRig.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"

namespace mccalibrationrecordguide_test {

namespace fs = std::filesystem;
using mcorvanerig::MostApart;
using mcorvanerig::OrvaneRig;

class MCCalibrationRecordGuideTest : public zttest::QuietTest {
 protected:
  // What the Advanced Mode page sends when it is shown, then the targets
  // the library sends it back.
  void ShowAdvancedMode() {
    rig.Send(MCSettingsSetRefProfile, 0);
    rig.ClearSent();
    rig.Send(MCSettingsSend);
  }
  std::string ShownBlack() const {
    const std::vector<std::string> texts = rig.TextsOf(MCSettingsBlackLuminance);
    return texts.empty() ? std::string("(none)") : texts.back();
  }
  std::vector<std::string> Fields() const { return rig.TextsOf(MCCurvesEditValue); }
  // Select Profile shown; the entry of the profile file name.
  long Entry(const std::string& name) {
    rig.ClearSent();
    rig.GoTo(MCSelectProfilePanel);
    for (const auto& m : rig.SentOf(MCSetProfile)) {
      if (m.text == name) return m.data;
    }
    return -1;
  }
  // Activate pressed on the profile saved under the name (its entry, or its
  // path where the list has none), the question (if one comes) answered
  // with answer; the questions asked, with what the line said last.
  struct Activation {
    std::vector<std::string> questions;
    std::string said;
  };
  // Save Profile under the name, its file kept for Activate.
  void SaveAs(const std::string& name) {
    rig.Save(name);
    saved[name] = rig.ProfilePath(name);
    ASSERT_FALSE(saved[name].empty()) << name;
  }
  Activation Activate(const std::string& name, long answer) {
    const std::string path = saved[name];
    const long entry = Entry(name + ".icc");
    Activation a;
    // The question comes in the user's language, for the GUI to ask as it is.
    rig.Host().Devices().Gui().onMessage = [&](const zttest::GuiMessage& m) {
      if (m.cmd != ZtQuestionDefaultNo) return;
      a.questions.push_back(m.text);
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, answer));
    };
    rig.ClearSent();
    rig.Send(MCSetProfile, entry, entry >= 0 ? name + ".icc" : path);
    rig.Host().Devices().Gui().onMessage = nullptr;
    const std::vector<std::string> said = rig.TextsOf(ZtInfoBox);
    a.said = said.empty() ? std::string("(nothing)") : said.back();
    return a;
  }
  // The name Save Profile proposes as its page is shown.
  std::string ProposedName() {
    rig.ClearSent();
    rig.GoTo(MCSaveProfilePanel);
    const std::vector<std::string> names = rig.TextsOf(MCProfileName);
    return names.empty() ? std::string("(none)") : names.back();
  }
  // A page chosen, a question (if one comes) answered with answer; the
  // questions asked.
  std::vector<std::string> GoingTo(long page, long answer) {
    std::vector<std::string> questions;
    rig.Host().Devices().Gui().onMessage = [&](const zttest::GuiMessage& m) {
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      questions.push_back(m.text);
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    rig.ClearSent();
    rig.GoTo(page);
    rig.Host().Devices().Gui().onMessage = nullptr;
    return questions;
  }
  std::string Display() const { return zttest::Bytes(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetName()); }

  OrvaneRig rig;
  std::map<std::string, std::string> saved;
};

// Item 1: Advanced Mode, black 2.5, the Calibration page and Settings again
// (which shows the Advanced Mode page): the black stays 2.5 in the field,
// in what the calibration aims at and in the stored settings, also after a
// restart; a black of 0.5 saved into a profile is 0.5 after a restart too.
TEST_F(MCCalibrationRecordGuideTest, ACustomBlackStaysThroughSettingsVisitsARestartAndASavedProfile) {
  ShowAdvancedMode();
  rig.Send(MCSettingsBlackLuminance, 0, "2.5");
  rig.GoTo(MCCalibrationPanel);
  rig.GoTo(MCSettingsPanel);
  ShowAdvancedMode();
  EXPECT_EQ(ShownBlack().substr(0, 3), "2.5");
  EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetBlackXYZ()[1], 2.5);
  rig.Restart();
  EXPECT_DOUBLE_EQ(rig.Stored().GetDouble("BlackLuminance", -7), 2.5);
  ShowAdvancedMode();
  EXPECT_EQ(ShownBlack().substr(0, 3), "2.5");

  rig.Send(MCSettingsBlackLuminance, 0, "0.5");
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  rig.Save("Black05");
  rig.Restart();
  ShowAdvancedMode();
  EXPECT_EQ(ShownBlack().substr(0, 3), "0.5");
  EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetBlackXYZ()[1], 0.5);
}

// Item 2: typed values are taken as typed and shown, aimed at and stored as
// such; one rule refuses what lies outside the range, naming it, and "abc"
// is not a number; nothing refused changes the target in effect.
TEST_F(MCCalibrationRecordGuideTest, TypedTargetsAreKeptAsTypedOrRefusedWithTheirRange) {
  ShowAdvancedMode();
  rig.ClearSent();
  rig.Send(MCSettingsTyped, MCTargets::kLuminance, "20.5");
  ASSERT_FALSE(rig.SentOf(MCSettingsLuminance).empty());
  EXPECT_EQ(rig.SentOf(MCSettingsLuminance).back().text, "20.5");
  rig.Send(MCSettingsTyped, MCTargets::kBlackLuminance, "0.05");
  EXPECT_EQ(ShownBlack(), "0.05");
  EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetLuminance(), 20.5);
  EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetBlackXYZ()[1], 0.05);
  rig.GoTo(MCCalibrationPanel);
  rig.Restart();
  EXPECT_EQ(std::string(rig.Stored().GetString("Luminance", ZtString()).c_str()), "20.5");
  EXPECT_EQ(std::string(rig.Stored().GetString("BlackLuminance", ZtString()).c_str()), "0.05");
  ShowAdvancedMode();
  EXPECT_EQ(rig.SentOf(MCSettingsLuminance).back().text, "20.5");
  EXPECT_EQ(ShownBlack(), "0.05");

  const struct {
    long field;
    const char* typed;
    const char* words;
  } refused[] = {
      {MCTargets::kLuminance, "19", "from 20 to 1000 cd/m\xc2\xb2"},
      {MCTargets::kLuminance, "2000", "from 20 to 1000 cd/m\xc2\xb2"},
      {MCTargets::kLuminance, "-5", "from 20 to 1000 cd/m\xc2\xb2"},
      {MCTargets::kLuminance, "abc", "is not a number"},
      {MCTargets::kKelvin, "abc", "is not a number"},
      {MCTargets::kKelvin, "1000", "from 2000 to 9500"},
      {MCTargets::kBlackLuminance, "12", "from 0 to 10 cd/m\xc2\xb2"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    rig.ClearSent();
    rig.Send(MCSettingsTyped, c.field, c.typed);
    const auto refusals = rig.SentOf(MCSettingsRefused);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].text.find(c.words), std::string::npos) << refusals[0].text;
    EXPECT_EQ(refusals[0].text.substr(refusals[0].text.find('\t') + 1), c.typed);
    EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetLuminance(), 20.5);
    EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetBlackXYZ()[1], 0.05);
  }
}

// Item 3: calibrated, Shadows 30 and saved; after a restart the fields show
// the 30 the card holds, Reset loads the calibration's own table, and a
// quit without saving that goes back to the saved profile's table brings
// the 30 back with it: the fields show it, typing 30 again adds nothing and
// Reset returns to the calibration's table.
TEST_F(MCCalibrationRecordGuideTest, AfterARestartTheFieldsShowTheFinetuningTheCardHolds) {
  ASSERT_TRUE(rig.Calibrate(5000, 2400, 80));
  const std::vector<int> calibrated = rig.Card();
  ASSERT_EQ(calibrated.size(), 768u);
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "30");
  const std::vector<int> finetuned = rig.Card();
  ASSERT_GT(MostApart(finetuned, calibrated), 30 * 100);
  rig.Save("Finetuned30");
  ASSERT_FALSE(rig.ProfilePath("Finetuned30").empty());
  EXPECT_LE(MostApart(rig.Card(), finetuned), 4);
  rig.Restart();
  EXPECT_LE(MostApart(rig.Card(), finetuned), 4);
  rig.ClearSent();
  rig.GoTo(MCCurvesPanel);
  EXPECT_EQ(Fields(), (std::vector<std::string>{" 30", "  0", "  0", "  0", "  0"}));
  rig.Send(MCCurvesEditReset);
  EXPECT_LE(MostApart(rig.Card(), calibrated), 4);

  // Quit without saving the Reset: the display gets its profile's table.
  rig.Restart();
  EXPECT_LE(MostApart(rig.Card(), finetuned), 4);
  rig.ClearSent();
  rig.GoTo(MCCurvesPanel);
  EXPECT_EQ(Fields(), (std::vector<std::string>{" 30", "  0", "  0", "  0", "  0"}));
  rig.Send(MCCurvesEditValue, 0, "30");
  EXPECT_LE(MostApart(rig.Card(), finetuned), 4);
  rig.Send(MCCurvesEditReset);
  EXPECT_LE(MostApart(rig.Card(), calibrated), 4);
}

// Item 4: what quitting would lose is said whenever it changes: a finetuning
// or an Edit Whitepoint adjustment that no profile holds, a light level not
// saved; after a restart a
// finetuning of the profile's table can be saved, into a profile whose table
// is the card and whose record holds the finetuning.
TEST_F(MCCalibrationRecordGuideTest, WhatQuittingWouldLoseIsToldAndCanBeSaved) {
  using R = MCCalibrationRecord;
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  EXPECT_EQ(rig.LastWork(), R::kCalibration | R::kProfileToSave);
  rig.Save("Plain");
  EXPECT_EQ(rig.LastWork(), R::kProfileToSave);
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "30");
  EXPECT_EQ(rig.LastWork(), R::kFinetuning | R::kProfileToSave);
  rig.Send(MCCurvesEditValue, 0, "0");
  EXPECT_EQ(rig.LastWork(), R::kProfileToSave);
  rig.GoTo(MCFinetunePanel);
  rig.Send(MCFinetuneKelvinEdit, 720);
  EXPECT_EQ(rig.LastWork() & R::kWhiteAdjustment, R::kWhiteAdjustment);
  EXPECT_EQ(GoingTo(MCCurvesPanel, 1).size(), 1u);
  EXPECT_EQ(rig.LastWork() & R::kWhiteAdjustment, 0);
  // A light level the user set (no light box here) until Save to Profile
  // keeps it; a profile saved afterwards holds none of it.
  rig.GoTo(MCLightBoxPanel);
  rig.Send(MCLightBoxSetBrightness, 0, "0.37");
  EXPECT_EQ(rig.LastWork() & R::kLightBoxLevel, R::kLightBoxLevel);
  rig.Save("WithLightLevel");
  EXPECT_EQ(rig.LastWork() & R::kLightBoxLevel, R::kLightBoxLevel);
  rig.GoTo(MCLightBoxPanel);
  rig.Send(MCLightBoxSave, 1);
  EXPECT_EQ(rig.LastWork() & R::kLightBoxLevel, 0);

  rig.Restart();
  EXPECT_EQ(rig.LastWork(), 0);
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 1, "-20");
  EXPECT_EQ(rig.LastWork(), R::kFinetuning | R::kProfileToSave);
  const std::vector<int> finetuned = rig.Card();
  rig.Save("AfterRestart");
  EXPECT_EQ(rig.LastWork(), 0);
  const std::string path = rig.ProfilePath("AfterRestart");
  ASSERT_FALSE(path.empty());
  // lcms2 reads the saved table: the card's.
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
  ASSERT_NE(vcgt, nullptr);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; i += 17) {
      const double entry = cmsEvalToneCurveFloat(vcgt[c], static_cast<float>(i / 255.0)) * 65535.0;
      EXPECT_NEAR(entry, finetuned[static_cast<size_t>(c * 256 + i)], 4) << c << " " << i;
    }
  }
  // Its tone curves describe the display through that table: lcms2's gray
  // relative to its white is what the Virtual Device measures.
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM toXYZ =
      cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(toXYZ, nullptr);
  const auto predicted = [&](double level) {
    const double rgb[3] = {level / 255.0, level / 255.0, level / 255.0};
    cmsCIEXYZ out;
    cmsDoTransform(toXYZ, rgb, &out, 1);
    return out.Y;
  };
  const double white = rig.MeasureGray(255)[1];
  for (const double level : {30.0, 60.0, 90.0, 120.0, 200.0}) {
    const double measured = rig.MeasureGray(level)[1] / white;
    EXPECT_NEAR(predicted(level) / predicted(255), measured, 0.01 * measured + 0.002) << level;
  }
  cmsDeleteTransform(toXYZ);
  cmsCloseProfile(xyz);
  cmsCloseProfile(profile);
  // And it is the active profile: a restart shows the finetuning it holds.
  rig.Restart();
  rig.ClearSent();
  rig.GoTo(MCCurvesPanel);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"  0", "-20", "  0", "  0", "  0"}));
}

// Item 5: red and green unticked, Shadows 30 raises blue alone; red and green
// ticked again, 30 and then 0: no channel keeps a correction, and the fields
// read what is there.
TEST_F(MCCalibrationRecordGuideTest, ChannelTicksLeaveNoHiddenCorrection) {
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  const std::vector<int> calibrated = rig.Card();
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditChannel, 0, "0");
  rig.Send(MCCurvesEditChannel, 1, "0");
  rig.Send(MCCurvesEditValue, 0, "30");
  const std::vector<int> blue = rig.Card();
  for (size_t i = 0; i < 512; ++i) ASSERT_NEAR(blue[i], calibrated[i], 1) << i;
  EXPECT_GT(MostApart(blue, calibrated), 30 * 100);
  rig.Send(MCCurvesEditChannel, 0, "1");
  rig.Send(MCCurvesEditChannel, 1, "1");
  rig.ClearSent();
  rig.Send(MCCurvesEditValue, 0, "30");
  rig.Send(MCCurvesEditValue, 0, "0");
  EXPECT_LE(MostApart(rig.Card(), calibrated), 1);
  EXPECT_EQ(Fields().back(), "  0");
}

// Red unticked, Shadows 30 (green and blue raised), red ticked again: the
// Shadows field shows 30 for three channels of which red holds 0, so the
// line says what each channel holds there; while the ticked channels agree
// (and on unticking) nothing is said.
TEST_F(MCCalibrationRecordGuideTest, TickingAChannelBackSaysWhatEachChannelHolds) {
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditChannel, 0, "0");
  rig.ClearSent();
  rig.Send(MCCurvesEditValue, 0, "30");
  rig.Send(MCCurvesEditValue, 3, "-10");
  rig.Send(MCCurvesEditChannel, 1, "1");
  rig.Send(MCCurvesEditChannel, 2, "0");
  EXPECT_TRUE(rig.TextsOf(ZtInfoBox).empty());
  rig.Send(MCCurvesEditChannel, 2, "1");
  rig.ClearSent();
  rig.Send(MCCurvesEditChannel, 0, "1");
  EXPECT_EQ(Fields()[0], " 30");
  EXPECT_EQ(
      rig.TextsOf(ZtInfoBox),
      (std::vector<std::string>{
          "The ticked channels hold different values (Shadows: red 0, green 30, blue 30; Highlights: red 0, "
          "green -10, blue -10): the field shows the one furthest from 0, and a value typed there sets "
          "every ticked channel to it."}));
}

// Item 6: a new calibration replaces the finetuning (the card is the new
// calibration, the fields read 0) once the user said yes to the question,
// and a calibration that misses its targets says so with what it reached
// instead of "successful".
TEST_F(MCCalibrationRecordGuideTest, ANewCalibrationDropsTheFinetuningAndAMissedTargetIsSaid) {
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  const std::vector<int> calibrated = rig.Card();
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "30");
  long asked = 0;
  rig.Host().Devices().Gui().onMessage = [&asked](const zttest::GuiMessage& m) {
    if (m.cmd != ZtQuestionDefaultNo) return;
    ++asked;
    ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, 1));
  };
  ASSERT_TRUE(rig.Run());
  rig.Host().Devices().Gui().onMessage = nullptr;
  EXPECT_EQ(asked, 1);
  EXPECT_LE(MostApart(rig.Card(), calibrated), 4);
  rig.ClearSent();
  rig.GoTo(MCCurvesPanel);
  EXPECT_EQ(Fields(), std::vector<std::string>(5, "  0"));

  // 160 cd/m2 asked of a display of 120.
  rig.ClearSent();
  rig.Send(MCSettingsLuminance, 160);
  ASSERT_TRUE(rig.Run());
  for (const auto& m : rig.SentOf(ZtInfoBox)) EXPECT_NE(m.data, 204) << m.text;
  const auto said = rig.SentOf(ZtTranslationString);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].text.find("without reaching its targets"), std::string::npos) << said[0].text;
  EXPECT_NE(said[0].text.find("\t160.0"), std::string::npos) << said[0].text;
  const double reached = std::stod(said[0].text.substr(said[0].text.find('\t') + 1));
  EXPECT_NEAR(reached, 120, 3) << said[0].text;
}

// Targets typed after a calibration are the next calibration's: Save
// Profile proposes a name after the calibration the profile holds (6500 K,
// 2.2, 80 cd/m2), not after the luminance (50), white and gamma typed since, and
// the saved profile's record says the same; the typed targets stay the
// user's, and the next calibration is named after them.
TEST_F(MCCalibrationRecordGuideTest, AProfileIsNamedAndRecordedByTheCalibrationItHolds) {
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 80));
  ShowAdvancedMode();
  rig.Send(MCSettingsTyped, MCTargets::kLuminance, "50");
  rig.Send(MCSettingsKelvin, 5000);
  rig.Send(MCSettingsGamma, 2400);
  const std::string name = ProposedName();
  EXPECT_NE(name.find("-6500K-22-80cd-trc.icc"), std::string::npos) << name;
  rig.Save("Held");
  const std::string path = rig.ProfilePath("Held");
  ASSERT_FALSE(path.empty());
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  EXPECT_DOUBLE_EQ(info.GetDouble("Luminance", 0), 80);
  EXPECT_DOUBLE_EQ(info.GetDouble("Gamma", 0), 2.2);
  EXPECT_EQ(zttest::Bytes(info.GetString("Whitepoint", ZtString())), "6500 K");
  EXPECT_DOUBLE_EQ(rig.Guide().GetSettings().GetLuminance(), 50);
  EXPECT_EQ(rig.Guide().GetSettings().GetWhiteMode(), 5000);
  ASSERT_TRUE(rig.Run());
  const std::string next = ProposedName();
  EXPECT_NE(next.find("-5000K-24-50cd-trc.icc"), std::string::npos) << next;
}

// With no new calibration Save Profile updates the active profile: it
// proposes a name after the targets that profile records (6500 K, 2.2,
// 100 cd/m2), not after the targets typed since (5000 K, 1.8, 80), and the
// saved profile records the same; a profile that records none is proposed
// under its own name.
TEST_F(MCCalibrationRecordGuideTest, AnUpdatedProfileIsNamedByTheTargetsItHolds) {
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("Held");
  rig.Restart();
  ShowAdvancedMode();
  rig.Send(MCSettingsTyped, MCTargets::kLuminance, "80");
  rig.Send(MCSettingsKelvin, 5000);
  rig.Send(MCSettingsGamma, 1800);
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "10");
  const std::string name = ProposedName();
  EXPECT_NE(name.find("-6500K-22-100cd-trc.icc"), std::string::npos) << name;
  SaveAs("Updated");
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(zttest::Text(saved["Updated"])), ZtICCProfileBasic::kReadAll);
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  EXPECT_DOUBLE_EQ(info.GetDouble("Luminance", 0), 100);
  EXPECT_DOUBLE_EQ(info.GetDouble("Gamma", 0), 2.2);
  EXPECT_EQ(zttest::Bytes(info.GetString("Whitepoint", ZtString())), "6500 K");

  if (!fs::exists(zttest::kSRGBProfile))
    ZT_SKIP_WITHOUT_TOOL() << zttest::kSRGBProfile << " (icc-profiles-free)";
  const std::string plain = rig.Host().Home().Path("Plain-sRGB.icc");
  fs::copy_file(zttest::kSRGBProfile, plain, fs::copy_options::overwrite_existing);
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(plain)), 0);
  rig.Restart();
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "10");
  // Another program's profile: a name of its own, after it and the date.
  const std::string own = ProposedName();
  EXPECT_EQ(own.rfind("Plain-sRGB-", 0), 0u) << own;
  EXPECT_EQ(own.substr(own.size() - 4), ".icc") << own;
}

// The profile's header as lcms2 reads it: creator, creation date and
// copyright.
struct Header {
  std::string creator;
  int year = 0, month = 0, day = 0;
  std::string copyright;
};
Header HeaderOf(const std::string& path) {
  Header h;
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return h;
  const cmsUInt32Number creator = cmsGetHeaderCreator(profile);
  for (int shift = 24; shift >= 0; shift -= 8) h.creator += static_cast<char>((creator >> shift) & 0xFF);
  struct tm made = {};
  if (cmsGetHeaderCreationDateTime(profile, &made)) {
    h.year = made.tm_year + 1900;
    h.month = made.tm_mon + 1;
    h.day = made.tm_mday;
  }
  char text[512] = {};
  cmsGetProfileInfoASCII(profile, cmsInfoCopyright, "en", "US", text, sizeof text);
  h.copyright = text;
  cmsCloseProfile(profile);
  return h;
}

// A finetuning of a profile the system owns (sRGB.icc of the system's
// profile folder, made by another program): Save Profile proposes a name of
// its own, the copy carries this program's header (creator, the date of the
// save, copyright), and Select Profile still lists the system's profile,
// also beside a copy the user named sRGB.icc.
TEST_F(MCCalibrationRecordGuideTest, AFinetunedSystemProfileIsSavedAsAProfileOfItsOwn) {
  if (!fs::exists(zttest::kSRGBProfile))
    ZT_SKIP_WITHOUT_TOOL() << zttest::kSRGBProfile << " (icc-profiles-free)";
  const zttest::ScopedDateSource date([] { return ZtDate(2026, 12, 18, 6, 30, 0); });
  // The profile folders of this test's home, not those an earlier test
  // found.
  ZtProfileList::ProfileFolders().Clear();
  ZtProfileListMgr::Instance()->SetDirty(true);
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(zttest::kSRGBProfile)), 0);
  rig.Restart();
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 1, "5");
  const std::string name = ProposedName();
  EXPECT_NE(name, "sRGB.icc");
  EXPECT_EQ(name.rfind("sRGB-", 0), 0u) << name;
  // Saved under the name proposed, as the page's field holds it.
  rig.Send(MCProfileName, 0, name);
  rig.Send(MCSaveProfile, 0);
  const std::string path = rig.ProfilePath(name.substr(0, name.size() - 4));
  ASSERT_FALSE(path.empty()) << name;
  const Header h = HeaderOf(path);
  EXPECT_EQ(h.creator, "Vrtq");
  EXPECT_EQ(h.year * 10000 + h.month * 100 + h.day, 20261218);
  EXPECT_EQ(h.copyright, MCGuideSaveProfile::kDefaultCopyright);
  EXPECT_EQ(Display(), fs::path(path).filename().string());

  // The user names a copy after the system's profile: both are listed.
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 1, "10");
  rig.Save("sRGB");
  const std::string copy = rig.ProfilePath("sRGB.icc");
  ASSERT_FALSE(copy.empty());
  rig.ClearSent();
  rig.GoTo(MCSelectProfilePanel);
  std::vector<std::string> files;
  for (const auto& m : rig.SentOf(MCSelectProfileFile)) files.push_back(m.text);
  const auto listed = [&](const std::string& file) { return std::count(files.begin(), files.end(), file); };
  std::string all;
  for (const std::string& f : files) all += "\n  " + f;
  EXPECT_EQ(listed(zttest::kSRGBProfile), 1) << "the system's sRGB.icc is hidden:" << all;
  EXPECT_EQ(listed(copy), 1);
  EXPECT_EQ(listed(path), 1) << all;
  // The two of one name are told apart in the list by their folders.
  std::vector<std::string> shown;
  for (const auto& m : rig.SentOf(MCSetProfile)) {
    if (m.data >= 0) shown.push_back(m.text);
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "sRGB.icc"), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(),
                       "sRGB.icc (" + fs::path(zttest::kSRGBProfile).parent_path().string() + ")"),
            1);
}

// A profile this program saved in the profiles folder is updated under its
// own name: the file the save writes is that profile's.
TEST_F(MCCalibrationRecordGuideTest, AFinetunedProfileOfOursIsProposedUnderItsOwnName) {
  if (!fs::exists(zttest::kSRGBProfile))
    ZT_SKIP_WITHOUT_TOOL() << zttest::kSRGBProfile << " (icc-profiles-free)";
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(zttest::kSRGBProfile)), 0);
  rig.Restart();
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 1, "5");
  rig.Save("Mine");
  ASSERT_FALSE(rig.ProfilePath("Mine").empty());
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 1, "10");
  EXPECT_EQ(ProposedName(), "Mine.icc");
}

// The white's form survives a restart: 6500 typed into Custom (K) comes
// back typed (the white's second data 1), 6500 chosen from the list comes
// back chosen, an x y white as x y.
TEST_F(MCCalibrationRecordGuideTest, TheWhitesFormSurvivesARestart) {
  const auto shownWhite = [&] {
    rig.Restart();
    ShowAdvancedMode();
    const auto sent = rig.SentOf(MCSettingsKelvin);
    return sent.empty() ? zttest::GuiMessage() : sent.back();
  };
  ShowAdvancedMode();
  rig.Send(MCSettingsTyped, MCTargets::kKelvin, "6500");
  zttest::GuiMessage white = shownWhite();
  EXPECT_EQ(white.data, 6500);
  EXPECT_EQ(white.data2, 1) << "Custom (K) came back as Predefined (K)";
  rig.Send(MCSettingsKelvin, 6500);
  white = shownWhite();
  EXPECT_EQ(white.data, 6500);
  EXPECT_EQ(white.data2, 0);
  rig.Send(MCSettingsTyped, MCTargets::kWhiteXY, "0.3127 0.329");
  white = shownWhite();
  EXPECT_EQ(white.data, -1);
  EXPECT_EQ(white.text, "0.3127 0.329");
}

// Custom (K) clicked over the white in effect (6500 chosen from the list)
// is that white's form, kept through a restart without typing; over a white
// given as x y it changes nothing, and Predefined (K) chosen again is the
// list's form again.
TEST_F(MCCalibrationRecordGuideTest, CustomKClickedIsTheWhitesFormAfterARestart) {
  const auto shownWhite = [&] {
    rig.Restart();
    ShowAdvancedMode();
    const auto sent = rig.SentOf(MCSettingsKelvin);
    return sent.empty() ? zttest::GuiMessage() : sent.back();
  };
  ShowAdvancedMode();
  rig.Send(MCSettingsKelvin, 6500);
  rig.Send(MCSettingsKelvin, 6500, "", MCTargets::kTypedKelvinForm);
  zttest::GuiMessage white = shownWhite();
  EXPECT_EQ(white.data, 6500);
  EXPECT_EQ(white.data2, MCTargets::kTypedKelvinForm) << "Custom (K) came back as Predefined (K)";
  EXPECT_EQ(rig.Stored().GetInt("KelvinTyped", 0), 1);
  rig.Send(MCSettingsKelvin, 6500);
  white = shownWhite();
  EXPECT_EQ(white.data2, 0);
  rig.Send(MCSettingsTyped, MCTargets::kWhiteXY, "0.3127 0.329");
  rig.Send(MCSettingsKelvin, 6504, "", MCTargets::kTypedKelvinForm);
  white = shownWhite();
  EXPECT_EQ(white.data, -1);
  EXPECT_EQ(white.text, "0.3127 0.329");
}

// What the user accepted on the targets page is in the preferences file at
// once, not only at quit: a crash after typing luminance 80 and black 0.2,
// or after clicking Custom (K), keeps them.
TEST_F(MCCalibrationRecordGuideTest, AcceptedTargetsAreInThePreferencesFileAtOnce) {
  const auto onDisk = [&] {
    ZtDataBase file;
    const ZtFileSpec spec = ZtApplication::Instance()->PreferencesFile();
    if (fs::exists(zttest::Bytes(spec.GetFullName()))) file.ReadFromFile(spec);
    const unsigned long id = ZtMonitorMgr::Instance()->GetMonitorID(0);
    const ZtDataBase* display = file.GetDB(("MCMonitor" + std::to_string(id)).c_str());
    return display ? *display : ZtDataBase();
  };
  ShowAdvancedMode();
  rig.Send(MCSettingsTyped, MCTargets::kLuminance, "80");
  rig.Send(MCSettingsTyped, MCTargets::kBlackLuminance, "0.2");
  ZtDataBase stored = onDisk();
  EXPECT_DOUBLE_EQ(stored.GetDouble("Luminance", 0), 80);
  EXPECT_DOUBLE_EQ(stored.GetDouble("BlackLuminance", 0), 0.2);
  rig.Send(MCSettingsKelvin, 5500);
  rig.Send(MCSettingsKelvin, 5500, "", MCTargets::kTypedKelvinForm);
  rig.Send(MCSettingsGamma, 2400);
  stored = onDisk();
  EXPECT_EQ(stored.GetInt("Kelvin", 0), 5500);
  EXPECT_EQ(stored.GetInt("KelvinTyped", 0), 1);
  EXPECT_EQ(stored.GetInt("Gamma", 0), 2400);
  // A refused value leaves the stored one.
  rig.Send(MCSettingsTyped, MCTargets::kLuminance, "5");
  EXPECT_DOUBLE_EQ(onDisk().GetDouble("Luminance", 0), 80);
  // A preset chosen: its targets.
  rig.Send(MCSettingsPreset, -2, "Kept 80");
  rig.Send(MCSettingsTyped, MCTargets::kLuminance, "100");
  EXPECT_DOUBLE_EQ(onDisk().GetDouble("Luminance", 0), 100);
  long preset = -1;
  for (const auto& m : rig.SentOf(MCSettingsPreset)) {
    if (m.text == "Kept 80") preset = m.data;
  }
  ASSERT_GT(preset, 0);
  rig.Send(MCSettingsPreset, preset);
  EXPECT_DOUBLE_EQ(onDisk().GetDouble("Luminance", 0), 80);
}

// Select Profile's Activate replaces the table in force: a calibration or a
// finetuning that no profile holds is asked about first, as quitting asks
// (No the default); No keeps the card, the display's profile and the
// targets and says that nothing was activated, Yes activates. Nothing to
// lose, nothing asked.
TEST_F(MCCalibrationRecordGuideTest, ActivateAsksBeforeItReplacesWhatNoProfileHolds) {
  using R = MCCalibrationRecord;
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("Saved");
  const std::vector<int> saved = rig.Card();
  ASSERT_TRUE(rig.Calibrate(5000, 1800, 80));
  const std::vector<int> unsaved = rig.Card();
  ASSERT_GT(MostApart(saved, unsaved), 1000);

  const Activation kept = Activate("Saved", 0);
  ASSERT_EQ(kept.questions.size(), 1u);
  EXPECT_EQ(kept.questions[0],
            "The calibration is not saved in a profile: activating a profile replaces it (Save Profile keeps "
            "it). Do you really want to activate Saved.icc?");
  EXPECT_EQ(kept.said, "Nothing was activated: the display keeps what is in force.");
  EXPECT_EQ(rig.Card(), unsaved);
  EXPECT_EQ(rig.LastWork() & R::kCalibration, R::kCalibration);
  EXPECT_EQ(rig.Guide().GetSettings().GetWhiteMode(), 5000);

  const Activation taken = Activate("Saved", 1);
  EXPECT_EQ(taken.questions.size(), 1u);
  EXPECT_LE(MostApart(rig.Card(), saved), 4);
  EXPECT_EQ(rig.LastWork(), 0);
  EXPECT_EQ(rig.Guide().GetSettings().GetWhiteMode(), 6500);

  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "30");
  const Activation finetuned = Activate("Saved", 1);
  ASSERT_EQ(finetuned.questions.size(), 1u);
  EXPECT_EQ(finetuned.questions[0].rfind("The finetuning is not saved in a profile", 0), 0u)
      << finetuned.questions[0];
  EXPECT_LE(MostApart(rig.Card(), saved), 4);

  EXPECT_TRUE(Activate("Saved", 0).questions.empty());
  EXPECT_EQ(Display(), "Saved.icc");
}

// A light level set and not saved is lost only to a profile that holds a
// level of its own: activating one asks about it, another one does not.
TEST_F(MCCalibrationRecordGuideTest, ALightLevelIsAskedAboutOnlyForAProfileThatHoldsOne) {
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("Plain");
  ZtICCProfile withLevel;
  withLevel.ReadFile(ZtFileSpec(zttest::Text(saved["Plain"])), ZtICCProfileBasic::kReadAll);
  MCLightBoxLevel(0.6).WriteInto(withLevel);
  saved["Lit"] = fs::path(saved["Plain"]).replace_filename("Lit.icc").string();
  withLevel.WriteFile(ZtFileSpec(zttest::Text(saved["Lit"])), 0, 0, true);
  rig.GoTo(MCLightBoxPanel);
  rig.Send(MCLightBoxSetBrightness, 0, "0.37");
  ASSERT_EQ(rig.LastWork() & MCCalibrationRecord::kLightBoxLevel, MCCalibrationRecord::kLightBoxLevel);
  EXPECT_TRUE(Activate("Plain", 0).questions.empty());
  const Activation lit = Activate("Lit", 0);
  ASSERT_EQ(lit.questions.size(), 1u);
  EXPECT_EQ(lit.questions[0],
            "The light-box level is not saved in a profile: this profile sets the light box to the level it "
            "holds (Save to Profile keeps yours). Do you really want to activate Lit.icc?");
  EXPECT_EQ(Display(), "Plain.icc");
}

// Activate makes the targets the profile holds the user's, by one rule for
// the profile in use and for any other, and the line says what changed: the
// profile in use (saved after Settings was last shown), another one, and
// the first again.
TEST_F(MCCalibrationRecordGuideTest, ActivateTakesTheProfilesTargetsAndSaysWhatChanged) {
  ShowAdvancedMode();
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("Other");
  rig.Send(MCSettingsTyped, MCTargets::kBlackLuminance, "0.5");
  ASSERT_TRUE(rig.Calibrate(5000, 2400, 80));
  SaveAs("Base");
  const auto typeTargets = [&] {
    rig.Send(MCSettingsTyped, MCTargets::kLuminance, "50");
    rig.Send(MCSettingsTyped, MCTargets::kBlackLuminance, "2.5");
    rig.Send(MCSettingsGamma, 1800);
    rig.Send(MCSettingsKelvin, 6500);
  };
  const std::string now = "The display's profile is now Base.icc, with its calibration in the video card.";
  const std::string changes =
      "The targets are now the profile's: gamma 2.4 (was 1.8), white 5000 K (was 6500 K), luminance 80 "
      "cd/m\xc2\xb2 "
      "(was 50 cd/m\xc2\xb2), black 0.5 cd/m\xc2\xb2 (was 2.5 cd/m\xc2\xb2).";
  const auto expectBase = [&](const Activation& a) {
    EXPECT_TRUE(a.questions.empty());
    EXPECT_EQ(a.said.rfind(now, 0), 0u) << a.said;
    EXPECT_GE(a.said.size(), changes.size());
    EXPECT_EQ(a.said.substr(a.said.size() - std::min(a.said.size(), changes.size())), changes) << a.said;
    const ZtMonitorCalibrationSettings& s = rig.Guide().GetSettings();
    EXPECT_EQ(s.GetWhiteMode(), 5000);
    EXPECT_DOUBLE_EQ(s.GetCurveParam(), 2.4);
    EXPECT_DOUBLE_EQ(s.GetLuminance(), 80);
    EXPECT_NEAR(s.GetBlackXYZ()[1], 0.5, 1e-9);
  };
  typeTargets();
  expectBase(Activate("Base", 1));
  Activate("Other", 1);
  typeTargets();
  expectBase(Activate("Base", 1));
  // The profile in use again, with nothing typed: nothing changed, nothing
  // said of the targets.
  const Activation again = Activate("Base", 1);
  EXPECT_EQ(again.said.find("targets"), std::string::npos) << again.said;
}

// Save Profile asks before it replaces any file, whatever the profile
// holds: a finetuning of the active profile (after a restart) saved under that profile's own
// name or under another saved profile's asks "This file already exists!"
// (No the default); No leaves the file as it was, Yes replaces it.
TEST_F(MCCalibrationRecordGuideTest, SavingOverAnExistingProfileAsksFirst) {
  ASSERT_TRUE(rig.Calibrate(5000, 1800, 80));
  SaveAs("P2");
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("P1");
  // P1 active as the next start finds it: the finetuning is one of P1's.
  rig.Restart();
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "10");
  const auto saveAnswering = [&](const std::string& name, long answer) {
    std::vector<std::string> questions;
    rig.Host().Devices().Gui().onMessage = [&](const zttest::GuiMessage& m) {
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      questions.push_back(m.text);
      ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    rig.Save(name);
    rig.Host().Devices().Gui().onMessage = nullptr;
    return questions;
  };
  for (const std::string name : {"P1", "P2"}) {
    SCOPED_TRACE(name);
    const std::string before = zttest::ReadFile(saved[name]);
    const std::vector<std::string> asked = saveAnswering(name, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "This file already exists! Do you want to overwrite it?");
    EXPECT_EQ(zttest::ReadFile(saved[name]), before);
    EXPECT_NE(rig.LastWork() & MCCalibrationRecord::kFinetuning, 0);
  }
  const std::string before = zttest::ReadFile(saved["P2"]);
  EXPECT_EQ(saveAnswering("P2", 1).size(), 1u);
  EXPECT_NE(zttest::ReadFile(saved["P2"]), before);
  EXPECT_EQ(rig.LastWork() & MCCalibrationRecord::kFinetuning, 0);
  EXPECT_EQ(Display(), "P2.icc");
}

// Quitting gives the display its active profile's calibration, whatever
// was finetuned since: a profile without a table (colord's sRGB) a linear
// card, a calibration's profile its table. The next start shows what is in
// force: every field 0, nothing to lose, Reset changes nothing.
TEST_F(MCCalibrationRecordGuideTest, AfterQuittingTheCardIsTheActiveProfilesCalibration) {
  if (!fs::exists(zttest::kSRGBProfile))
    ZT_SKIP_WITHOUT_TOOL() << zttest::kSRGBProfile << " (icc-profiles-free)";
  const std::string plain = rig.Host().Home().Path("plain-sRGB.icc");
  fs::copy_file(zttest::kSRGBProfile, plain, fs::copy_options::overwrite_existing);
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(plain)), 0);
  zttest::LoadVideoCardTable(0, -1);
  rig.Restart();
  const std::vector<int> linear = rig.Card();
  ASSERT_EQ(linear.size(), 768u);
  for (size_t i = 0; i < linear.size(); ++i) ASSERT_NEAR(linear[i], static_cast<int>(i % 256) * 257, 1) << i;

  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("P1");
  const std::vector<int> p1 = rig.Card();
  const struct {
    const char* active;
    const std::vector<int>& card;
  } cases[] = {{"plain-sRGB.icc", linear}, {"P1.icc", p1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.active);
    const std::string path = std::string(c.active) == "P1.icc" ? saved["P1"] : plain;
    ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(path)), 0);
    rig.Restart();
    ASSERT_LE(MostApart(rig.Card(), c.card), 4);
    rig.GoTo(MCCurvesPanel);
    rig.Send(MCCurvesEditValue, 0, "50");
    ASSERT_GT(MostApart(rig.Card(), c.card), 5000);
    rig.Restart();
    EXPECT_LE(MostApart(rig.Card(), c.card), 4);
    EXPECT_EQ(rig.LastWork(), 0);
    rig.ClearSent();
    rig.GoTo(MCCurvesPanel);
    EXPECT_EQ(Fields(), std::vector<std::string>(5, "  0"));
    rig.Send(MCCurvesEditReset);
    EXPECT_LE(MostApart(rig.Card(), c.card), 4);
  }
}

// An Edit Whitepoint adjustment is not taken back without a word: leaving
// the page (or choosing it again) asks as quitting asks, No the default; No
// keeps the page, its adjustment in the card, and shows the page again;
// Yes leaves it and the card returns to the calibration. Without an
// adjustment nothing is asked.
TEST_F(MCCalibrationRecordGuideTest, LeavingEditWhitepointWithAnAdjustmentAsksFirst) {
  using R = MCCalibrationRecord;
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  const std::vector<int> calibrated = rig.Card();
  rig.GoTo(MCFinetunePanel);
  rig.Send(MCFinetuneKelvinEdit, 720);
  const std::vector<int> adjusted = rig.Card();
  ASSERT_GT(MostApart(adjusted, calibrated), 100);
  for (const long page : {MCCurvesPanel, MCFinetunePanel}) {
    SCOPED_TRACE(page);
    const std::vector<std::string> asked = GoingTo(page, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "The Edit Whitepoint correction is not taken over: leaving the page takes it back (Calibrate "
              "takes its white as the target). Do you really want to leave Edit Whitepoint?");
    EXPECT_EQ(rig.Card(), adjusted);
    EXPECT_EQ(rig.LastWork() & R::kWhiteAdjustment, R::kWhiteAdjustment);
    ASSERT_EQ(rig.SentOf(MCFinetunePanel).size(), 1u);
    EXPECT_EQ(rig.SentOf(MCFinetunePanel)[0].data2, MCGuidePanel::kShownAgain);
    EXPECT_TRUE(rig.SentOf(MCCurvesPanel).empty());
  }
  EXPECT_EQ(GoingTo(MCSaveProfilePanel, 1).size(), 1u);
  EXPECT_LE(MostApart(rig.Card(), calibrated), 4);
  EXPECT_EQ(rig.LastWork() & R::kWhiteAdjustment, 0);
  EXPECT_EQ(rig.SentOf(MCSaveProfilePanel).size(), 1u);
  rig.GoTo(MCFinetunePanel);
  EXPECT_TRUE(GoingTo(MCCurvesPanel, 0).empty());
}

// A new calibration over a finetuning that no profile holds (P1 active,
// Shadows 10) asks first, as quitting and activating ask, No the default: No
// starts nothing and keeps the finetuning in the card, in the record and in
// the fields, and says so; yes calibrates anew. Without a finetuning, and
// for a finetuning saved into the active profile, nothing is asked.
TEST_F(MCCalibrationRecordGuideTest, ANewCalibrationOverAFinetuningAsksFirst) {
  using R = MCCalibrationRecord;
  std::vector<std::string> questions;
  long answer = 0;
  rig.Host().Devices().Gui().onMessage = [&](const zttest::GuiMessage& m) {
    if (m.cmd != ZtQuestionDefaultNo) return;
    questions.push_back(m.text);
    ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data, answer));
  };
  ASSERT_TRUE(rig.Calibrate(6500, 2200, 100));
  SaveAs("P1");
  EXPECT_TRUE(questions.empty());
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "10");
  const std::vector<int> finetuned = rig.Card();
  rig.GoTo(MCCalibrationPanel);
  rig.ClearSent();
  rig.Send(MCAutoStartStop);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(
      questions[0],
      "The finetuning is not saved in a profile: a new calibration replaces it (Save Profile keeps it). Do "
      "you really want to start a new calibration?");
  EXPECT_TRUE(rig.SentOf(MCAutoStartStopName).empty());
  EXPECT_EQ(rig.TextsOf(ZtInfoBox),
            (std::vector<std::string>{"Nothing was calibrated: the display keeps its finetuning."}));
  for (int beat = 0; beat < 5; ++beat) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  EXPECT_EQ(rig.Card(), finetuned);
  EXPECT_EQ(rig.LastWork() & R::kFinetuning, R::kFinetuning);
  rig.ClearSent();
  rig.GoTo(MCCurvesPanel);
  EXPECT_EQ(Fields(), (std::vector<std::string>{" 10", "  0", "  0", "  0", "  0"}));

  answer = 1;
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_GT(MostApart(rig.Card(), finetuned), 100);
  EXPECT_EQ(rig.LastWork() & R::kFinetuning, 0);
  // A finetuning saved into the profile is lost by nothing.
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "10");
  SaveAs("P2");
  ASSERT_TRUE(rig.Run());
  EXPECT_EQ(questions.size(), 2u);
  rig.Host().Devices().Gui().onMessage = nullptr;
}

// Shadows +30 after a 5000 K calibration on the GUI run's D65 display
// keeps the grays at the target white's chromaticity: lcms2's colour
// temperature of the 17 % and 25 % grays, measured by the Virtual Device,
// stays within 50 K of 5000 K (the same drive offset on every channel moved
// them to some 5560 K and 5340 K, towards the display's own white).
TEST(MCCalibrationRecordFinetuningTest, ShadowsKeepTheGraysChromaticityOnAWhiteNotTheDisplaysOwn) {
  if (!std::filesystem::exists("/usr/share/color/icc/colord/sRGB.icc"))
    ZT_SKIP_WITHOUT_TOOL() << "colord's sRGB.icc (colord-data)";
  const zttest::ScopedDebugLevel quiet(-1);
  OrvaneRig rig(mcorvanerig::SRGBDisplay());
  ASSERT_TRUE(rig.Calibrate(5000, 2400, 80));
  const double levels[] = {43, 64};  // 17 % and 25 % gray
  double before[2];
  for (int i = 0; i < 2; ++i) before[i] = zttest::LcmsKelvin(rig.MeasureGray(levels[i]));
  rig.GoTo(MCCurvesPanel);
  rig.Send(MCCurvesEditValue, 0, "30");
  for (int i = 0; i < 2; ++i) {
    const ZtVector after = rig.MeasureGray(levels[i]);
    const double kelvin = zttest::LcmsKelvin(after);
    std::printf("gray %.0f %%: %.0f K before, %.0f K after Shadows +30\n", levels[i] / 2.55, before[i],
                kelvin);
    EXPECT_NEAR(kelvin, 5000, 50) << levels[i];
  }
}

}  // namespace mccalibrationrecordguide_test
