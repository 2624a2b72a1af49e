// The profile page: default names, where profiles go, the profile it writes
// (read back by lcms2), its information tag and the overwrite question.

#include "MCCalibratedGuide.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCRecordingLightBox.h"
#include "ZtAppClasses/ZtMessageCodes.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideMeasPanel.h"
#include "MCLib/MCProfileInForce.h"
#include "Platform/ZtAutostartEntry.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtJustDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSornSimulatorDevice.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtModuleMgr.h"
#include "support/ZtColordBus.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtGuideHost.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace mcguidesaveprofile_test {

namespace fs = std::filesystem;
using Msg = zttest::UIRecorder::Message;

// --- Default names ---------------------------------------------------------------------------------

struct NameCase {
  int guideType;
  int white;
  double tone;
  double brightness;  // used when luminance is 0
  double luminance;
  int profileType;
  const char* monitor;
  const char* expected;
};

TEST(MCGuideSaveProfileNameTest, DefaultNamesFromTheTargets) {
  ZtDate date;
  date.SetDate(2012, 5, 3, 9, 7, 5);
  const std::vector<NameCase> cases = {
      {MCGuideOrvane, 6500, 2.2, 0, 120, 0, "My_Display",
       "My_Display-2012-05-03T090705-6500K-22-120cd-trc.icc"},
      {MCGuideFendral, 6500, -4, 0.8, 0, 0, "", "03.05.12-6500K-sRGB-80%.icc"},
      {MCGuideFendral, 6449, 2.2, 0, 120, 0, "", "03.05.12-6400K-22-120cd.icc"},
      {MCGuideFendral, 6450, 2.2, 0, 120, 0, "", "03.05.12-6500K-22-120cd.icc"},
      {MCGuideFendral, 0, 1.8, 0, 80, 0, "", "03.05.12-native-18-80cd.icc"},
      {MCGuideFendral, -1, -2.05, 0, 100, 0, "", "03.05.12-custom-L-100cd.icc"},
      // Every curve the calibrator knows says so: -22 is the L* curve it
      // makes, the CIECAM02 and DICOM curves have names of their own.
      {MCGuideFendral, 5000, -3, 0, 100, 0, "", "03.05.12-5000K-Linverse-100cd.icc"},
      {MCGuideFendral, 5000, -22, 0, 100, 2, "", "03.05.12-5000K-L-100cd.icc"},
      {MCGuideFendral, 5000, 0, 0, 100, 2, "", "03.05.12-5000K-L-100cd.icc"},
      {MCGuideFendral, 5000, -6, 0, 100, 2, "", "03.05.12-5000K-CIECAM02average-100cd.icc"},
      {MCGuideFendral, 5000, -8, 0, 100, 2, "", "03.05.12-5000K-CIECAM02dim-100cd.icc"},
      {MCGuideFendral, 5000, -10, 0, 100, 2, "", "03.05.12-5000K-CIECAM02dark-100cd.icc"},
      {MCGuideFendral, 5000, -12, 0, 100, 2, "", "03.05.12-5000K-DICOM-100cd.icc"},
      {MCGuideFendral, 5000, -18, 0, 100, 2, "", "03.05.12-5000K-PALSECAM-100cd.icc"},
      {MCGuideFendral, 5000, -20, 0, 100, 2, "", "03.05.12-5000K-REC709-100cd.icc"},
      // A code no curve has: no part.
      {MCGuideFendral, 5000, -7, 0, 100, 2, "", "03.05.12-5000K-100cd.icc"},
      // A gamma by all its digits, as every page shows it: 2.35 is not 2.3.
      {MCGuideFendral, 5000, 2.35, 0, 100, 2, "", "03.05.12-5000K-235-100cd.icc"},
      {MCGuideFendral, 5000, 2.0, 0, 100, 2, "", "03.05.12-5000K-20-100cd.icc"},
      {MCGuideFendral, 5000, 2.009, 0, 100, 2, "", "03.05.12-5000K-2009-100cd.icc"},
      {MCGuideColorimeterLUT, 6500, 2.2, 0, 100, 1, "", "03.05.12-6500K-22-100cd-lut.icc"},
      {MCGuideOrvane, 6500, -14, 0, 100, 2, "", "2012-05-03T090705-6500K-HDTV-100cd-trc.icc"},
      // Luminances of fewer than three digits are not padded with blanks.
      {MCGuideOrvane, 5000, 2.4, 0, 80, 0, "", "2012-05-03T090705-5000K-24-80cd-trc.icc"},
      {MCGuideOrvane, 5000, 2.4, 0, 9.6, 0, "", "2012-05-03T090705-5000K-24-10cd-trc.icc"},
  };
  for (const NameCase& c : cases) {
    ZtMonitorCalibrationSettings settings;
    settings.SetWhiteMode(c.white);
    settings.SetCurveParam(c.tone);
    if (c.luminance > 0) {
      settings.SetLuminance(c.luminance);
    } else {
      settings.SetBrightness(c.brightness);
    }
    EXPECT_EQ(
        std::string(MCDefaultProfileName(settings, c.guideType, c.profileType, date, c.monitor).c_str()),
        c.expected);
  }
}

// --- A guide whose calibration page fills a fixed display profile -----------------------------------

// The calibration page's part of the profile: an sRGB-like display of 120
// cd/m², gamma 2.2 curves and a bent video-card table.
class FakeCalibration : public MCGuideCalibrationPanel {
 public:
  FakeCalibration(MCGuide& guide, long id, int mode) : MCGuideCalibrationPanel(guide, id), mMode(mode) {}
  int GetCalibrationMode() const override { return mMode; }
  void SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int type) override {
    adaptations.push_back(adaptation);
    types.push_back(type);
    const double lum = whiteLuminance;
    profile.SetWhite(ZtVector(3, ZtSpace::XYZ, 0.9642 * lum, lum, 0.8249 * lum), true);
    profile.SetLumiTag(ZtVector(3, ZtSpace::XYZ, 0.9642 * lum, lum, 0.8249 * lum));
    profile.SetColorants(ZtVector(3, ZtSpace::XYZ, 43.61, 22.25, 1.39),
                         ZtVector(3, ZtSpace::XYZ, 38.51, 71.69, 9.71),
                         ZtVector(3, ZtSpace::XYZ, 14.31, 6.06, 71.41));
    profile.SetGamma(ZtVector(3, 0, 2.2, 2.2, 2.2));
    ZtGamma* table = ZtGamma::New();
    table->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 0.0, 0.0), ZtVector(3, ZtSpace::RGB, 255.0, 240.0, 220.0),
                ZtVector(3, 0, 1.0, 1.0, 1.0));
    profile.SetGammaTable(*table);
    table->Delete();
  }
  ZtString GetDebugInfo() override { return "iterations 3"; }

  std::vector<int> adaptations;
  std::vector<int> types;
  double whiteLuminance = 120;

 private:
  int mMode;
};

class TestGuide : public MCGuide {
 public:
  explicit TestGuide(int mode, bool remote = false) : mMode(mode), mRemote(remote) {}
  void CreatePanels(int) override {
    calibration = new FakeCalibration(*this, GetRefID(), mMode);
    page = mRemote ? new MCGuideSaveRemoteProfile(*this, GetRefID(), 0)
                   : new MCGuideSaveProfile(*this, GetRefID(), 0);
    AppendPanel(calibration, true);
    AppendPanel(page, true);
    mCalibrationPanel = calibration;
  }
  FakeCalibration* calibration = nullptr;
  MCGuideSaveProfile* page = nullptr;

 private:
  int mMode;
  bool mRemote;
};

using mcrecordinglightbox::RecordingBox;

// Two simulated displays in a private home, the all-users profile folder
// in it too, no X display.
class MCGuideSaveProfileTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    env.Set("ZT_LOCAL_PROFILES_DIR", displays.Home().Path("local-icc"));
    fs::create_directories(displays.Home().Path("local-icc"));
    RecordingBox::calls.clear();
    RecordingBox::fails = false;
  }
  void TearDown() override {
    for (TestGuide* guide : guides) guide->Close();
    ZtModuleMgr::DeleteInstance();
  }

  TestGuide& Open(int guideType, int mode = 2, bool validCalibration = true, bool remote = false) {
    auto* guide = new TestGuide(mode, remote);
    guides.push_back(guide);
    guide->Init(guideType, 0);
    guide->GetCalibrator().SetValid(validCalibration);
    ZtMonitorCalibrationSettings& targets = guide->GetSettings();
    targets.SetWhiteMode(6500);
    targets.SetCurveParam(2.2);
    targets.SetLuminance(120);
    // As a run to these targets that has ended: its curves are in force.
    if (validCalibration) guide->TakeNewCalibration();
    ui.Clear();
    return *guide;
  }
  void Send(TestGuide& guide, long cmd, long data, const std::string& text = "") {
    ZtCommObject::ProcessObjectList(ZtMessage(cmd, guide.GetRefID(), data, text.c_str()));
  }
  std::string UserProfile(const std::string& name) const {
    return displays.Home().Path("home/data/icc/" + name);
  }
  void SetEDID() {
    zttest::EDIDBuilder builder;
    builder.texts[0] = " My Display ";
    const std::vector<uint8_t> block = builder.Build();
    unsigned char edid[256] = {};
    std::copy(block.begin(), block.end(), edid);
    ASSERT_TRUE(ZtMonitorMgr::Instance()->SetEDID(0, edid));
  }

  zttest::SimulatedDisplays displays;
  zttest::ScopedEnv env;
  zttest::UIRecorder ui;
  std::vector<TestGuide*> guides;
};

// --- A profile saved after a finetuning ----------------------------------------------------------

class MCGuideSaveProfileFinetunedTest : public zttest::QuietTest {
 protected:
  zttest::GuideHost host;
  zttest::TempFolder folder;
};

// A calibration, +30 at the shadows on the curves page, the profile saved
// (matrix/TRC, and with lookup tables): its 'vcgt' is the finetuned table,
// and lcms2 reads from it what the Virtual Device measures through that
// table, grays and colours alike.
TEST_F(MCGuideSaveProfileFinetunedTest, ItDescribesTheDisplayThroughTheFinetunedTable) {
  MCGuide* guide = mcguide_test::CalibratedGuide(host);
  ASSERT_NE(guide, nullptr);
  const long id = guide->GetRefID();
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCCurvesPanel);
  zttest::GuideHost::Deliver(MCCurvesEditValue, id, 0, "30");
  zttest::GuideHost::Deliver(MCGoToPanel, id, MCSaveProfilePanel);
  MCGuideMeasPanel* meter = new MCGuideMeasPanel(*guide, id);
  for (const int type : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "profile type " << type);
    zttest::GuideHost::Deliver(MCSetProfileType, id, type);
    const std::string path = folder.Path("Finetuned30-" + std::to_string(type) + ".icc");
    zttest::GuideHost::Deliver(MCProfileName, id, 0, path);
    zttest::GuideHost::Deliver(MCSaveProfile, id, 3);
    ASSERT_TRUE(fs::exists(path));
    const std::vector<unsigned short> card = zttest::VideoCardTable();

    zttest::LcmsProfileFile profile(path.c_str());
    ASSERT_NE(profile.Get(), nullptr);
    const zttest::LcmsRGBToXYZ toXYZ(profile.Get());
    ASSERT_TRUE(toXYZ.Ready());
    // The profile's table is the one in the card, the finetuned one.
    auto* vcgt = static_cast<const cmsToneCurve* const*>(cmsReadTag(profile.Get(), cmsSigVcgtTag));
    ASSERT_NE(vcgt, nullptr);
    for (int c = 0; c < 3; ++c) {
      for (const int i : {20, 43, 64, 128, 200}) {
        EXPECT_NEAR(cmsEvalToneCurve16(vcgt[c], static_cast<cmsUInt16Number>(i * 257)),
                    card[static_cast<size_t>(c * 256 + i)], 8)
            << "channel " << c << ", entry " << i;
      }
    }

    const ZtVector white = meter->MeasureXYZ(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
    struct Patch {
      double r, g, b;
    };
    // 17 %, 25 %, 40 %, 60 % and 80 % gray; dark and light colours.
    for (const Patch& p :
         {Patch{43, 43, 43}, Patch{64, 64, 64}, Patch{102, 102, 102}, Patch{153, 153, 153},
          Patch{204, 204, 204}, Patch{60, 30, 20}, Patch{40, 80, 120}, Patch{200, 150, 90}}) {
      const ZtVector rgb(3, ZtSpace::RGB, p.r, p.g, p.b);
      const ZtVector measured = meter->MeasureXYZ(rgb);
      const cmsCIELab seen = zttest::LabAdaptedToD50(measured, white);
      const cmsCIEXYZ predictedXYZ = toXYZ.Relative(rgb);
      cmsCIELab predicted;
      cmsXYZ2Lab(cmsD50_XYZ(), &predicted, &predictedXYZ);
      EXPECT_LT(cmsCIE2000DeltaE(&seen, &predicted, 1, 1, 1), 1.5)
          << "RGB " << p.r << " " << p.g << " " << p.b << ": measured L* " << seen.L << ", profile L* "
          << predicted.L;
    }
  }
  meter->Delete();
  guide->Close();
}

TEST_F(MCGuideSaveProfileTest, ProfileSpecOfEachLocation) {
  TestGuide& guide = Open(MCGuideFendral);
  MCGuideSaveProfile& page = *guide.page;
  Send(guide, MCProfileName, 0, "  My Profile ");
  EXPECT_EQ(std::string(page.GetProfileSpec(0).GetFullName().c_str()),
            displays.Home().Path("local-icc/My Profile.icc"));
  EXPECT_EQ(std::string(page.GetProfileSpec(1).GetFullName().c_str()),
            displays.Home().Path("local-icc/My Profile.icc"));
  EXPECT_EQ(std::string(page.GetProfileSpec(2).GetFullName().c_str()), UserProfile("My Profile.icc"));
  // Location 3 is a full path chosen by the user.
  Send(guide, MCProfileName, 0, displays.Home().Path("chosen/p.icc"));
  fs::create_directories(displays.Home().Path("chosen"));
  EXPECT_EQ(std::string(page.GetProfileSpec(3).GetFullName().c_str()), displays.Home().Path("chosen/p.icc"));

  EXPECT_ZT_ERROR(page.GetProfileSpec(-1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(page.GetProfileSpec(4), ZtErr::ArgErr);
  Send(guide, MCProfileName, 0, displays.Home().Path("missing-folder/p.icc"));
  EXPECT_ZT_ERROR(page.GetProfileSpec(3), ZtErr::FileAccessErr);
  // Through the message, the error keeps its code under the page's name.
  const ZtError error = zttest::ErrorOf([&] { Send(guide, MCSaveProfile, 3); });
  EXPECT_EQ(error.GetErr(), static_cast<unsigned long>(ZtErr::FileAccessErr));
  EXPECT_STREQ(error.GetErrName(), "Save profile failed!");
  EXPECT_EQ(std::string(error.GetConcernedFile()), displays.Home().Path("missing-folder/p.icc"));
  EXPECT_ZT_ERROR(Send(guide, MCSaveProfile, 7), ZtErr::ArgErr);
  EXPECT_FALSE(fs::exists(displays.Home().Path("missing-folder")));
}

// A name typed for a profile folder that would make no visible file of its
// own there (empty, a folder in it, a character a file name cannot hold,
// hidden, longer than a file name may be) is refused, through the message
// too, with what is wrong with it, and nothing is written; the longest name
// that fits is taken.
TEST_F(MCGuideSaveProfileTest, ANameThatMakesNoVisibleFileOfItsOwnIsRefusedAndSaysWhy) {
  TestGuide& guide = Open(MCGuideColorimeter);
  MCGuideSaveProfile& page = *guide.page;
  const std::string umlauts = [] {
    std::string s;
    for (int i = 0; i < 126; ++i) s += "\xc3\xa4";  // 252 bytes
    return s;
  }();
  const std::string cyrillic = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "\xd0\x9c";  // 600 bytes
    return s;
  }();
  const struct {
    std::string name;
    const char* says;
  } refused[] = {
      {"", "has no name"},
      {"   ", "has no name"},
      {"../escape", "holds \"/\""},
      {"office/left", "holds \"/\""},
      {"a\\b", "holds \"\\\""},
      {"Office: night", "holds \":\""},
      {"a|b", "holds \"|\""},
      {"tab\there", "tab or a line break"},
      {"bell\x07", "the control character U+0007"},
      {"del\x7f", "the control character U+007F"},
      // C1 controls, the Unicode line breaks and the direction controls
      // break a name's line or reorder it as well as C0 ones do.
      {"Mon\xc2\x85itor", "the control character U+0085"},
      {"csi\xc2\x9b", "the control character U+009B"},
      {"c1\xc2\x80", "the control character U+0080"},
      {"c1\xc2\x9f", "the control character U+009F"},
      {"line\xe2\x80\xa8two", "the line separator U+2028"},
      {"para\xe2\x80\xa9two", "the paragraph separator U+2029"},
      {"evil\xe2\x80\xae"
       "cod.exe",
       "the text direction control U+202E"},
      {"iso\xe2\x81\xa7late", "the text direction control U+2067"},
      // Bytes that are no UTF-8 text: colord takes no such name.
      {"Caf\xe9", "the byte 0xE9 (at byte 4), which is no UTF-8 text"},
      {"over\xc0\xaflong", "the byte 0xC0 (at byte 5)"},
      {"surrogate\xed\xa0\x80", "the byte 0xED (at byte 10)"},
      {"cut\xe6\x98", "the byte 0xE6 (at byte 4)"},
      {".hidden", "begins with a dot"},
      {std::string(300, 'x'),
       "too long: its file name would have 304 bytes, and a file name holds at most 255. Shorten the name by "
       "49 characters or more."},
      {std::string(252, 'x'),
       "would have 256 bytes, and a file name holds at most 255. Shorten the name by "
       "1 character or more."},
      {umlauts,
       "would have 256 bytes, and a file name holds at most 255. Shorten the name by 1 character or "
       "more."},
      // Characters of two, three and four bytes are counted as characters.
      {cyrillic,
       "would have 604 bytes, and a file name holds at most 255. Shorten the name by 175 characters "
       "or more."},
      {std::string(250, 'x') + "\xe6\x98\xbe\xe7\xa4\xba",
       "would have 260 bytes, and a file name holds at most 255. Shorten the name by 2 characters or more."},
      {std::string(251, 'x') + "\xf0\x9f\x96\xa5.icc",
       "would have 259 bytes, and a file name holds at most 255. Shorten the name by 1 character or more."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name.substr(0, 20));
    ZtLastError() = ZtError();
    Send(guide, MCProfileName, 0, r.name);
    for (long location : {0L, 1L, 2L}) {
      const ZtError spec = zttest::ErrorOf([&] { page.GetProfileSpec(location); });
      EXPECT_EQ(spec.GetErr(), static_cast<unsigned long>(ZtErr::Message));
      EXPECT_NE(std::string(spec.GetErrName()).find(r.says), std::string::npos) << spec.GetErrName();
    }
    ui.Clear();
    const ZtError save = zttest::ErrorOf([&] { Send(guide, MCSaveProfile, 2); });
    EXPECT_EQ(save.GetErr(), static_cast<unsigned long>(ZtErr::Message));
    EXPECT_NE(std::string(save.GetErrName()).find(r.says), std::string::npos) << save.GetErrName();
    EXPECT_TRUE(ui.SentOf(ZtInfoBox).empty());
    EXPECT_TRUE(ui.SentOf(MCSavedFullProfileName).empty());
    // The user's mistake is not logged as the program's error.
    EXPECT_EQ(ZtLastErrorCopy().GetErr(), 0u) << ZtLastErrorCopy().GetErrName();
  }
  EXPECT_TRUE(!fs::exists(UserProfile("")) || fs::is_empty(UserProfile("")));
  // The longest name whose file name fits is saved.
  const std::string longest(251, 'y');
  Send(guide, MCProfileName, 0, longest);
  const ZtError none = zttest::ErrorOf([&] { Send(guide, MCSaveProfile, 2); });
  EXPECT_EQ(none.GetErr(), 0u) << none.what() << " " << none.GetErrName() << " " << none.GetConcernedFile();
  EXPECT_TRUE(fs::exists(UserProfile(longest + ".icc")));
}

struct ProfileRead {
  bool opened = false;
  double version = 0;
  cmsCIEXYZ white{};
  cmsCIEXYZ red{};
  double gamma = 0;
  bool vcgt = false;
  double vcgtGreenTop = 0;
  std::string info;
  std::string description;
  std::string copyright;
};

std::string TextTag(cmsHPROFILE profile, cmsTagSignature signature) {
  const cmsUInt32Number size = cmsReadRawTag(profile, signature, nullptr, 0);
  if (size <= 8) return std::string();
  std::string raw(size, '\0');
  cmsReadRawTag(profile, signature, raw.data(), size);
  raw = raw.substr(8);
  return raw.substr(0, raw.find('\0'));
}

std::string MLU(cmsHPROFILE profile, cmsInfoType type) {
  char text[256] = {};
  cmsGetProfileInfoASCII(profile, type, "en", "US", text, sizeof text);
  return text;
}

ProfileRead ReadWithLcms(const std::string& path) {
  ProfileRead r;
  cmsHPROFILE p = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!p) return r;
  r.opened = true;
  r.version = cmsGetProfileVersion(p);
  if (auto* w = static_cast<cmsCIEXYZ*>(cmsReadTag(p, cmsSigMediaWhitePointTag))) r.white = *w;
  if (auto* c = static_cast<cmsCIEXYZ*>(cmsReadTag(p, cmsSigRedColorantTag))) r.red = *c;
  if (auto* trc = static_cast<cmsToneCurve*>(cmsReadTag(p, cmsSigRedTRCTag)))
    r.gamma = cmsEstimateGamma(trc, 0.01);
  if (auto* vcgt = static_cast<cmsToneCurve**>(cmsReadTag(p, cmsSigVcgtTag))) {
    r.vcgt = true;
    r.vcgtGreenTop = cmsEvalToneCurveFloat(vcgt[1], 1.0f);
  }
  r.info = TextTag(p, static_cast<cmsTagSignature>(0x496E666F));  // 'Info'
  r.description = MLU(p, cmsInfoDescription);
  r.copyright = MLU(p, cmsInfoCopyright);
  cmsCloseProfile(p);
  return r;
}

std::vector<std::string> Keys(const ZtDataBase& db) {
  std::vector<std::string> keys;
  for (int i = 0; i < db.GetCount(); ++i) keys.push_back(db.GetIndexedName(i).c_str());
  return keys;
}

TEST_F(MCGuideSaveProfileTest, SavesInstallsAndAnnouncesTheProfile) {
  env.Set("ZT_PROFILE_LOADER", ZT_PROFILE_LOADER);
  SetEDID();
  TestGuide& guide = Open(MCGuideColorimeter);
  Send(guide, 20, 3, "3.1.0");
  Send(guide, MCProfileName, 0, "Office display");
  Send(guide, MCSetChromaticAdaptation, 3, "");
  Send(guide, MCSaveProfileCopyright, 0, "");
  Send(guide, MCSaveProfileTextTag, static_cast<long>(ZtSig("targ")), "target text");
  Send(guide, MCSaveProfileFormat, 2);
  Send(guide, MCSaveProfile, 2);

  const std::string path = UserProfile("Office display.icc");
  ASSERT_TRUE(fs::exists(path));
  // Without colord, the information line says so after the saved message.
  const std::string notTold =
      "The profile is in use now, but the desktop's colour manager was not told: colord is not running (there is "
      "no system bus: ";
  // One text, so that the line (and a screen reader) says it whole: saved,
  // the file, and why the desktop was not told.
  const std::string saved = "ICC-Profile saved successfully! Saved as " + path + ". ";
  const std::vector<Msg> expected = {{ZtInfoBox, guide.GetRefID(), 0, saved + notTold, 0},
                                     {MCSavedFullProfileName, guide.GetRefID(), 0, path, 0},
                                     {MCProfileName, guide.GetRefID(), 0, "Office display", 0}};
  std::vector<Msg> announced;
  for (Msg m : ui.Sent()) {
    if (m.cmd == ZtInfoBox && m.text.rfind(saved + notTold, 0) == 0) m.text = saved + notTold;
    if (m.cmd == ZtInfoBox || m.cmd == MCSavedFullProfileName || m.cmd == MCProfileName)
      announced.push_back(m);
  }
  EXPECT_EQ(announced, expected);
  // The login loader will load it at the next login.
  EXPECT_NE(zttest::ReadFile(ZtAutostartEntry::Path()).find(std::string("\nExec=") + ZT_PROFILE_LOADER + "\n"),
            std::string::npos);
  // The display's record names the file.
  EXPECT_EQ(std::string(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetNativeFullName().c_str()), path);
  EXPECT_EQ(guide.calibration->adaptations, std::vector<int>{3});
  EXPECT_EQ(guide.calibration->types, std::vector<int>{0});

  // lcms2 reads what the calibration page and the page put in.
  const ProfileRead read = ReadWithLcms(path);
  ASSERT_TRUE(read.opened);
  EXPECT_NEAR(read.version, 2.4, 1e-9);
  EXPECT_NEAR(read.white.Y, 1.0, 1e-3);
  EXPECT_NEAR(read.red.X, 0.4361, 1e-3);
  EXPECT_NEAR(read.gamma, 2.2, 0.01);
  EXPECT_TRUE(read.vcgt);
  EXPECT_NEAR(read.vcgtGreenTop, 240.0 / 255.0, 2e-3);
  EXPECT_EQ(read.description, "Office display");
  EXPECT_EQ(read.copyright, MCGuideSaveProfile::kDefaultCopyright);

  // Our reader: 'Info' keys in their order, the EDID's 'mmod', the extra tags.
  ZtICCProfileMntr ours;
  ours.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
  bool scrambled = true;
  const ZtDataBase info = ZtGetProfileInfoDB(ours, &scrambled);
  EXPECT_FALSE(scrambled);
  EXPECT_EQ(Keys(info),
            (std::vector<std::string>{"Version", "VersionNumber", "BuildNr", "MonitorID", "CalibrationMode",
                                      "CalibrationSpeed", "Brightness", "Luminance", "Gamma", "Whitepoint",
                                      "ChromaticAdaptation", "BlackLuminance", "MeasureInfo"}));
  EXPECT_EQ(std::string(info.GetString("Whitepoint", "").c_str()), "6500 K");
  EXPECT_EQ(info.GetDouble("Luminance", -1), 120);
  EXPECT_EQ(info.GetDouble("Brightness", -1), 0);
  EXPECT_EQ(info.GetInt("CalibrationMode", -1), 2);
  EXPECT_EQ(info.GetInt("ChromaticAdaptation", -1), 3);
  EXPECT_EQ(std::string(info.GetString("MeasureInfo", "").c_str()).rfind("Device = ", 0), 0u);
  ZtICCTag* mmod = ours.GetTag(static_cast<icTagSignature>(ZtSig("mmod")), false);
  ASSERT_NE(mmod, nullptr);
  unsigned long length = 0;
  const auto* data = static_cast<const unsigned char*>(mmod->GetData(length, kBigEndian));
  ASSERT_EQ(length, 32u);
  const std::vector<uint8_t> edid = zttest::EDIDBuilder().Build();
  EXPECT_EQ(data[2] * 256 + data[3], edid[8] * 256 + edid[9]);
  EXPECT_EQ(data[6] * 256 + data[7], edid[10] + edid[11] * 256);
  for (unsigned long i = 8; i < 32; ++i) EXPECT_EQ(data[i], 0) << i;
  EXPECT_EQ(ours.Header()->manufacturer, static_cast<icSignature>(edid[9] * 256 + edid[8]));
  EXPECT_EQ(ours.Header()->creator, static_cast<icSignature>(ZtSig("Vrtq")));
  EXPECT_NE(ours.GetTag(static_cast<icTagSignature>(ZtSig("targ")), false), nullptr);
  EXPECT_NE(ours.GetTag(static_cast<icTagSignature>(ZtSig("debg")), false), nullptr);
}

// The information record keeps the targets as they were taken, every
// digit (six decimals made a typed black of 0.0000004 the display's own
// black, 0), in plain decimals any reader of the record takes; values
// measured instead of targets (profiling only: the white's luminance, a
// native white) go in at the precision a user types them, as they are
// shown when the profile is opened.
TEST_F(MCGuideSaveProfileTest, TheRecordKeepsTheTargetsAsTaken) {
  TestGuide& guide = Open(MCGuideColorimeter);
  ZtMonitorCalibrationSettings& targets = guide.GetSettings();
  targets.SetLuminance(20.123456789);
  targets.SetCurveParam(2.35);
  targets.SetWhiteMode(-2);
  targets.SetWhiteXYZ(ZtVector(3, ZtSpace::XYZ, 95.0456789, 100.0, 108.8912345));
  targets.SetBlackXYZ(ZtVector(3, ZtSpace::XYZ, 0.00000038, 0.0000004, 0.00000043));
  // A run to these targets: the record holds the calibration's.
  guide.TakeNewCalibration();
  ZtICCProfileMntr profile;
  guide.page->MakeProfile(profile);
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  const struct {
    const char* key;
    const char* text;
  } kept[] = {{"Luminance", "20.123456789"},
              {"Gamma", "2.35"},
              {"BlackLuminance", "0.0000004"},
              {"Whitepoint", "95.0456789 100 108.8912345"}};
  for (const auto& k : kept) EXPECT_EQ(zttest::Bytes(info.GetString(k.key, ZtString())), k.text) << k.key;
  EXPECT_EQ(info.GetDouble("BlackLuminance", -1), 0.0000004);

  // Profiling only: the measured white's luminance, to the hundredth.
  TestGuide& profiled = Open(MCGuideColorimeter, 0);
  ZtICCProfileMntr measured;
  profiled.page->MakeProfile(measured);
  const ZtVector white =
      profiled.GetMonitorTrafo().Convert(ZtSpace::XYZ, ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  const std::string luminance =
      zttest::Bytes(ZtGetProfileInfoDB(measured, nullptr).GetString("Luminance", ZtString()));
  EXPECT_NEAR(std::stod(luminance), white[1], 0.005) << luminance;
  const size_t point = luminance.find('.');
  EXPECT_TRUE(point == std::string::npos || luminance.size() - point - 1 <= 2) << luminance;
}

// The installed profile's calibration goes into the card, whatever table a
// page left there before the save; in remote mode nothing is installed and
// the card stays as it is.
TEST_F(MCGuideSaveProfileTest, TheInstalledProfilesTableIsLoadedIntoTheCard) {
  for (const int mode : {2, 16}) {
    SCOPED_TRACE(mode);
    TestGuide& guide = Open(MCGuideColorimeter, mode);
    zttest::LoadVideoCardTable(0, -1);  // linear
    Send(guide, MCProfileName, 0, "loaded-" + std::to_string(mode));
    Send(guide, MCSaveProfile, 2);
    ASSERT_TRUE(fs::exists(UserProfile("loaded-" + std::to_string(mode) + ".icc")));
    const std::vector<unsigned short> card = zttest::VideoCardTable();
    ASSERT_EQ(card.size(), 768u);
    // The calibration page's table: 255, 240 and 220 at the top.
    EXPECT_EQ(card[255], 65535);
    EXPECT_NEAR(card[256 + 255], mode == 16 ? 65535 : 240 * 257, 2);
    EXPECT_NEAR(card[512 + 255], mode == 16 ? 65535 : 220 * 257, 2);
  }
}

// Version 2 display profiles are 2.4 whatever the format asks of version 2
// (the GUI saves with 0, the headless driver with 2): the version that
// knows 'chad'.
TEST_F(MCGuideSaveProfileTest, TheFormatChoosesTheVersion) {
  const std::vector<std::pair<int, double>> cases = {{0, 2.4}, {1, 2.4}, {2, 2.4},
                                                     {3, 2.4}, {4, 4.2}, {5, 4.2}};
  TestGuide& guide = Open(MCGuideColorimeter);
  for (const auto& [format, version] : cases) {
    SCOPED_TRACE(format);
    const std::string name = "format" + std::to_string(format);
    Send(guide, MCProfileName, 0, name);
    Send(guide, MCSaveProfileFormat, format);
    Send(guide, MCSaveProfile, 2);
    const ProfileRead read = ReadWithLcms(UserProfile(name + ".icc"));
    ASSERT_TRUE(read.opened);
    EXPECT_NEAR(read.version, version, 1e-9);
    EXPECT_NEAR(read.gamma, 2.2, 0.01);
    EXPECT_TRUE(read.vcgt);
    EXPECT_FALSE(read.info.empty());
  }
}

TEST_F(MCGuideSaveProfileTest, WithoutEDIDOrInRemoteModeThereIsNoMmod) {
  TestGuide& guide = Open(MCGuideColorimeter);
  Send(guide, MCProfileName, 0, "plain");
  Send(guide, MCSaveProfile, 2);
  ZtICCProfileMntr read;
  read.ReadFile(ZtFileSpec(UserProfile("plain.icc").c_str()), ZtICCProfileBasic::kReadAll);
  EXPECT_EQ(read.GetTag(static_cast<icTagSignature>(ZtSig("mmod")), false), nullptr);

  // Remote: written, not installed, no display identification.
  SetEDID();
  const ZtFileSpec before = ZtMonitorMgr::GetIndexedMonitorProfile(0);
  TestGuide& remote = Open(MCGuideColorimeter, 16, false);
  Send(remote, MCProfileName, 0, "remote");
  Send(remote, MCSaveProfile, 2);
  ZtICCProfileMntr written;
  written.ReadFile(ZtFileSpec(UserProfile("remote.icc").c_str()), ZtICCProfileBasic::kReadAll);
  EXPECT_EQ(written.GetTag(static_cast<icTagSignature>(ZtSig("mmod")), false), nullptr);
  EXPECT_EQ(ZtMonitorMgr::GetIndexedMonitorProfile(0).GetNativeFullName(), before.GetNativeFullName());
}

// Guide type 10017 asks before it overwrites, with No the default answer:
// only a yes overwrites.
TEST_F(MCGuideSaveProfileTest, OverwritingNeedsAYes) {
  struct Case {
    long answer;  // -1: the dialog closed without an answer
    bool overwritten;
  };
  const std::vector<Case> cases = {{-1, false}, {0, false}, {1, true}};
  TestGuide& guide = Open(MCGuideOrvane);
  const std::string path = UserProfile("kept.icc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    zttest::WriteFile(path, "old");
    ui.onMessage = [&](const Msg& m) {
      if (m.cmd == ZtTranslationString && m.data == ZtQuestionDefaultNo && c.answer >= 0) {
        ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, c.answer));
      }
    };
    Send(guide, MCProfileName, 0, "kept");
    Send(guide, MCSaveProfile, 2);
    ui.onMessage = nullptr;
    ASSERT_EQ(ui.SentOf(ZtTranslationString).size(), 1u);
    EXPECT_EQ(ui.SentOf(ZtTranslationString)[0].text,
              "This file already exists! Do you want to overwrite it?");
    EXPECT_EQ(ui.SentOf(ZtTranslationString)[0].data, ZtQuestionDefaultNo);
    EXPECT_EQ(zttest::ReadFile(path) != "old", c.overwritten);
    EXPECT_EQ(ui.SentOf(MCSavedFullProfileName).size(), c.overwritten ? 1u : 0u);
    ui.Clear();
  }
}

TEST_F(MCGuideSaveProfileTest, NoCalibrationUpdatesTheCurrentProfile) {
  const char kSRGB[] = "/usr/share/color/icc/colord/sRGB.icc";
  if (!fs::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  ZtMonitorMgr::Instance()->SetSystemProfile(0, ZtFileSpec(kSRGB));
  TestGuide& guide = Open(MCGuideColorimeter, 2, false);
  Send(guide, MCProfileName, 0, "updated");
  Send(guide, MCSaveProfile, 2);
  EXPECT_TRUE(guide.calibration->types.empty());  // nothing built
  const ProfileRead read = ReadWithLcms(UserProfile("updated.icc"));
  ASSERT_TRUE(read.opened);
  EXPECT_EQ(read.description, "updated");
  EXPECT_TRUE(read.vcgt);
  EXPECT_EQ(ui.SentOf(MCSavedFullProfileName).size(), 1u);
  // The name field names the file saved, as after a new profile's save.
  ASSERT_EQ(ui.SentOf(MCProfileName).size(), 1u);
  EXPECT_EQ(ui.SentOf(MCProfileName)[0].text, "updated");
}

TEST_F(MCGuideSaveProfileTest, MissingCalibrationPageIsUndefProc) {
  TestGuide& guide = Open(MCGuideColorimeter);
  ZtICCProfileMntr profile;
  guide.page->MakeProfile(profile);  // with the page: fine
  guide.DeletePanels();
  auto* page = new MCGuideSaveProfile(guide, guide.GetRefID());
  guide.AppendPanel(page, true);
  EXPECT_ZT_ERROR(page->MakeProfile(profile), ZtErr::UndefProc);
}

// Guide type 10017 sets the light box beside the display to the profile's
// white, and the profile keeps the level the box took; a box that does not
// answer took none, and the profile holds none.
TEST_F(MCGuideSaveProfileTest, LightBoxFollowsTheWhiteLuminance) {
  RecordingBox::Register("ZtJustDevice");
  struct Case {
    double luminance;
    double brightness;
  };
  const std::vector<Case> cases = {{120, 120.0 / 650 - 0.1}, {30, 0.02}, {800, 1.0}};
  TestGuide& guide = Open(MCGuideOrvane);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.luminance);
    RecordingBox::calls.clear();
    guide.calibration->whiteLuminance = c.luminance;
    ZtICCProfileMntr profile;
    guide.page->MakeProfile(profile);
    const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
    EXPECT_NEAR(info.GetDouble("LightBoxBrightness", -1), c.brightness, 1e-4);
    ASSERT_EQ(RecordingBox::calls.size(), 7u);
    EXPECT_EQ(RecordingBox::calls[3],
              "SetBrightness " + std::to_string(c.brightness) + " " + std::to_string(c.brightness));
    EXPECT_EQ(RecordingBox::calls[4], "SetMode 0");
  }
  EXPECT_NEAR(120.0 / 650 - 0.1, 0.0846, 1e-4);

  RecordingBox::fails = true;
  RecordingBox::calls.clear();
  ZtICCProfileMntr profile;
  guide.page->MakeProfile(profile);
  // Released through its own Delete, which closes its stream.
  EXPECT_EQ(RecordingBox::calls, (std::vector<std::string>{"OpenStream", "CheckConnection", "Delete"}));
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  EXPECT_FALSE(info.Exists("LightBoxBrightness")) << info.WriteToString().c_str();
  EXPECT_TRUE(info.Exists("MeasureInfo"));
}

// The light box is optional: without one the step is skipped, leaves no
// error in the log and no light-box level in the profile.
TEST_F(MCGuideSaveProfileTest, WithoutALightBoxTheProfileIsMadeWithoutAnErrorInTheLog) {
  ZtGlobalData::SetString("JustDeviceName", "ZtNoLightBoxHere");
  TestGuide& guide = Open(MCGuideOrvane);
  guide.calibration->whiteLuminance = 120;
  ZtICCProfileMntr profile;
  {
    const zttest::ScopedDebugLevel level(0);
    const zttest::DebugCapture log;
    guide.page->MakeProfile(profile);
    EXPECT_EQ(log.Text().find("Error"), std::string::npos) << log.Text();
  }
  ZtGlobalData::SetString("JustDeviceName", "ZtJustDevice");
  const ZtDataBase info = ZtGetProfileInfoDB(profile, nullptr);
  EXPECT_FALSE(info.Exists("LightBoxBrightness")) << info.WriteToString().c_str();
  EXPECT_DOUBLE_EQ(info.GetDouble("Luminance", 0), guide.GetSettings().GetLuminance());
}

// The light box's simulator from its plug-in, behind a probe that reads the
// card after the brightness is set: the step dims display 0's card and
// leaves the calibration in it as it found it.
std::vector<unsigned short> gDimmedCard;

class ProbeBox final : public ZtJustDevice {
 public:
  ProbeBox()
      : mInner(static_cast<ZtJustDevice*>(ZtModuleMgr::Instance()->CreateObj("ZtJustSimulatorDevice"))) {}
  void Delete() override {
    mInner->Delete();
    delete this;
  }
  long GetAPIVersion() override { return mInner->GetAPIVersion(); }
  void OpenStream() override { mInner->OpenStream(); }
  void CloseStream() override { mInner->CloseStream(); }
  void CheckConnection() override { mInner->CheckConnection(); }
  void Test() override { mInner->Test(); }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    mInner->ReadWrite(key, in, out, size);
  }
  void SetBrightness(double first, double second) override {
    mInner->SetBrightness(first, second);
    gDimmedCard = zttest::VideoCardTable();
  }
  void GetBrightness(double* first, double* second) override { mInner->GetBrightness(first, second); }
  void SetMode(int mode) override { mInner->SetMode(mode); }
  void GetOperationHours(int* first, int* second) override { mInner->GetOperationHours(first, second); }

 private:
  ZtJustDevice* mInner;
};

TEST_F(MCGuideSaveProfileTest, LightBoxSimulatorLeavesTheCardAsItFoundIt) {
  const std::string plugins = displays.Home().Path("PlugIns");
  fs::create_directories(plugins);
  fs::copy_file(ZT_JUST_DEVICE_PLUGIN, plugins + "/" + fs::path(ZT_JUST_DEVICE_PLUGIN).filename().string());
  ZtModuleMgr::Instance()->LoadLibraries(ZtFileSpec(ZtString((plugins + "/").c_str())), 1);
  ZtModuleMgr::Instance()->Register([](long) -> void* { return static_cast<ZtJustDevice*>(new ProbeBox()); },
                                    [](void* box) { static_cast<ZtJustDevice*>(box)->Delete(); },
                                    "ZtJustProbe", "ZtMonitorDevice");
  gDimmedCard.clear();

  for (const char* name : {"ZtJustSimulatorDevice", "ZtJustProbe"}) {
    SCOPED_TRACE(name);
    ZtGlobalData::SetString("JustDeviceName", name);
    TestGuide& guide = Open(MCGuideOrvane);
    zttest::LoadCalibrationCurves();
    const std::vector<unsigned short> calibration = zttest::VideoCardTable();
    guide.calibration->whiteLuminance = 120;
    ZtICCProfileMntr profile;
    guide.page->MakeProfile(profile);
    EXPECT_EQ(zttest::VideoCardTable(), calibration);
  }
  ZtGlobalData::SetString("JustDeviceName", "ZtJustDevice");
  // While the step ran, white stood at the box's brightness in every channel.
  const double brightness = 120.0 / 650 - 0.1;
  ASSERT_EQ(gDimmedCard.size(), 3u * 256);
  const size_t n = gDimmedCard.size() / 3;
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(gDimmedCard[c * n + n - 1], brightness * 65535, 1.0) << c;
}

// In guide type 10017 the display's EDID name leads the default name,
// blanks around it stripped and inner ones made underscores; 10204 sends it.
TEST_F(MCGuideSaveProfileTest, OrvaneNamesStartWithTheDisplaysName) {
  SetEDID();
  TestGuide& guide = Open(MCGuideOrvane);
  Send(guide, MCSetProfileType, 0);
  ASSERT_EQ(ui.SentOf(MCProfileName).size(), 1u);
  const std::string name = ui.SentOf(MCProfileName)[0].text;
  EXPECT_EQ(name.rfind("My_Display-", 0), 0u) << name;
  EXPECT_NE(name.find("-6500K-22-120cd-trc.icc"), std::string::npos) << name;
  EXPECT_EQ(name.find(':'), std::string::npos) << name;
  EXPECT_EQ(std::string(guide.page->GetProfileName().c_str()), name);
}

TEST_F(MCGuideSaveProfileTest, SettingsAndActivation) {
  TestGuide& guide = Open(MCGuideColorimeter);
  ZtDataBase db;
  db.SetInt("ChromaticAdaption", 4);
  db.SetInt("ProfileFormat", 5);
  guide.page->LoadSettings(db);
  EXPECT_EQ(guide.page->GetChromaticAdaptation(), 4);
  EXPECT_EQ(guide.page->GetProfileFormat(), 5);
  EXPECT_EQ(db.GetInt("ChromaticAdaptation", -1), 4);  // written back under the new key
  EXPECT_FALSE(db.Exists("ProfileFormatX"));
  EXPECT_EQ(ui.SentOf(MCSaveProfileFormat).back().data, 5);

  ui.Clear();
  guide.GetSettings().SetWhiteMode(5000);
  guide.page->Activate();
  std::vector<long> commands;
  for (const Msg& m : ui.Sent()) commands.push_back(m.cmd);
  EXPECT_EQ(commands, (std::vector<long>{MCSaveProfilePanel, MCSetProfileType, MCSetChromaticAdaptation,
                                         MCProfileName, MCSaveProfileFormat, ZtEnableControl}));
  EXPECT_EQ(ui.Sent().back().data, MCSetChromaticAdaptation);
  EXPECT_EQ(ui.Sent().back().text, "0");  // no adaptation choice for a 5000 K white
}

// --- Remote variant: the controller board's settings ----------------------------------------------

// The board simulator whose stream does not open.
class DeadBoard : public ZtSornSimulatorDevice {
 public:
  void OpenStream() override { ZT_THROW(ZtErr::MonitorNotFound); }
};

struct ScopedBoardName {
  explicit ScopedBoardName(const char* board) { ZtGlobalData::SetString("SornDeviceName", board); }
  ~ScopedBoardName() { ZtGlobalData::SetString("SornDeviceName", "ZtSornDevice"); }
};

TEST_F(MCGuideSaveProfileTest, TheRemoteProfileCarriesTheBoardsCurvesAndALinearTable) {
  const std::string plugins = displays.Home().Path("BoardPlugIns");
  fs::create_directories(plugins);
  fs::copy_file(ZT_SORN_DEVICE_PLUGIN, plugins + "/" + fs::path(ZT_SORN_DEVICE_PLUGIN).filename().string());
  ZtModuleMgr::Instance()->LoadLibraries(ZtFileSpec(ZtString((plugins + "/").c_str())), 1);
  ZtModuleMgr::Instance()->Register([](long) -> void* { return static_cast<ZtSornDevice*>(new DeadBoard()); },
                                    [](void* board) { static_cast<ZtSornDevice*>(board)->Delete(); },
                                    "ZtDeadBoard", "ZtMonitorDevice");
  const double gains[3] = {0.5, 0.4, 0.25};
  const double cardTops[3] = {1.0, 240.0 / 255.0, 220.0 / 255.0};  // the calibration page's table
  struct Case {
    const char* board;  // ZtNoBoard: none registered under the name
    bool boardKeys;
  };
  const std::vector<Case> cases = {
      {"ZtSornSimulatorDevice", true}, {"ZtNoBoard", false}, {"ZtDeadBoard", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    ScopedBoardName name(c.board);
    TestGuide& guide = Open(10022, 2, true, true);
    if (ZtSornDevice* board = guide.GetSornDevice(true); board && c.boardKeys) {
      board->SetBrightness(0.7);
      board->SetRedGain(gains[0]);
      board->SetGreenGain(gains[1]);
      board->SetBlueGain(gains[2]);
    }
    const std::string file = std::string("remote-") + c.board;
    Send(guide, MCProfileName, 0, file);
    Send(guide, MCSaveProfile, 2);
    const std::string path = UserProfile(file + ".icc");
    ASSERT_TRUE(fs::exists(path));

    // lcms2: a linear table with the board, the page's own without; the
    // board's keys in 'Info'.
    const ProfileRead read = ReadWithLcms(path);
    ASSERT_TRUE(read.opened);
    EXPECT_TRUE(read.vcgt);
    EXPECT_NEAR(read.vcgtGreenTop, c.boardKeys ? 1.0 : cardTops[1], 2e-3);
    EXPECT_EQ(read.info.find("HWStatus") != std::string::npos, c.boardKeys) << read.info;

    ZtICCProfileMntr ours;
    ours.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
    const ZtDataBase info = ZtGetProfileInfoDB(ours, nullptr);
    EXPECT_TRUE(info.Exists("MeasureInfo"));  // the base keys stay either way
    EXPECT_EQ(info.Exists("HWLinearization"), c.boardKeys);
    if (!c.boardKeys) continue;
    EXPECT_EQ(info.GetInt("HWStatus", 0), 1);
    EXPECT_NEAR(info.GetDouble("HWBrigthness", -1), 0.7, 1e-6);
    EXPECT_EQ(std::string(info.GetString("HWBacklightRGB", "").c_str()), "255 255 255");
    EXPECT_FALSE(info.GetBoolean("HWLuminanceStabilizer", true));
    // Each channel: the page's table times twice the board's gain.
    ZtColorLinearization curves(ZtSpace::RGB);
    curves.SetString(info.GetString("HWLinearization", ""));
    const ZtVector top = curves.Transform(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
    const ZtVector mid = curves.Transform(ZtVector(3, ZtSpace::RGB, 128.0, 128.0, 128.0));
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(top[ch], 255.0 * cardTops[ch] * 2 * gains[ch], 0.5) << ch;
      EXPECT_NEAR(mid[ch], 128.0 * cardTops[ch] * 2 * gains[ch], 0.5) << ch;
    }
  }
}

// --- The profile in force beyond the program ---------------------------------------------------

// A name in any script is the saved profile's file name and its name in
// every reader: colord takes it, titles it so and makes it display 0's
// default; lcms2 opens it.
TEST_F(MCGuideSaveProfileTest, NamesInAnyScriptAreColordsTitleAndDefault) {
  env.Set("ZT_PROFILE_LOADER", ZT_PROFILE_LOADER);
  ZT_REQUIRE_COLORD();
  TestGuide& guide = Open(MCGuideOrvane);
  for (const std::string name :
       {"Café – Bildschirm ≥ 2 €", "Монитор 显示器",
        "Écran très large à gauche – Bildschirm links, kalibriert für Druckvorstufe (ΔE ≤ 1) 显示器"}) {
    SCOPED_TRACE(name);
    Send(guide, MCProfileName, 0, name);
    Send(guide, MCSaveProfile, 2);
    const std::string path = UserProfile(name + ".icc");
    ASSERT_TRUE(fs::exists(path));
    ZtICCProfileMntr ours;
    ours.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
    EXPECT_EQ(zttest::Bytes(ours.GetName()), name);
    EXPECT_EQ(ours.Header()->version, 0x02400000u);
    // lcms2 reads the ASCII part of a version 2 description (the 7-bit
    // fallback), never a byte beyond it.
    cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char ascii[256] = {};
    EXPECT_GT(cmsGetProfileInfoASCII(peer, cmsInfoDescription, "en", "US", ascii, sizeof ascii), 0u);
    for (const char* c = ascii; *c; ++c) EXPECT_LT(static_cast<unsigned char>(*c), 0x80) << ascii;
    cmsCloseProfile(peer);
    const std::string device = zttest::ColordBus::DeviceOf(0);
    EXPECT_EQ(zttest::ColordBus::DefaultFile(device), path) << zttest::ColordBus::Log();
    const zttest::ToolResult shown = zttest::RunTool({"colormgr", "device-get-default-profile", device}, "", 30);
    EXPECT_NE(shown.out.find("Title:"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(name), std::string::npos) << shown.out;
    const std::vector<Msg> info = ui.SentOf(ZtInfoBox);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back().text, "ICC-Profile saved successfully! Saved as " + path + ".");
  }
}

// The saved profile is display 0's default at colord (as colormgr reads it),
// the login loader's entry names the installed loader and nothing is said
// beyond the saved message.
TEST_F(MCGuideSaveProfileTest, TheSavedProfileIsColordsDefaultAndLoadedAtLogin) {
  env.Set("ZT_PROFILE_LOADER", ZT_PROFILE_LOADER);
  ZT_REQUIRE_COLORD();
  TestGuide& guide = Open(MCGuideOrvane);
  Send(guide, MCProfileName, 0, "Colord display");
  Send(guide, MCSaveProfile, 2);
  const std::string path = UserProfile("Colord display.icc");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(zttest::ColordBus::DefaultFile(zttest::ColordBus::DeviceOf(0)), path) << zttest::ColordBus::Log();
  EXPECT_NE(zttest::ReadFile(ZtAutostartEntry::Path()).find(std::string("\nExec=") + ZT_PROFILE_LOADER + "\n"),
            std::string::npos);
  const std::vector<Msg> info = ui.SentOf(ZtInfoBox);
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back().text, "ICC-Profile saved successfully! Saved as " + path + ".");
  // Saved again under another name: the default moves.
  Send(guide, MCProfileName, 0, "Colord display 2");
  Send(guide, MCSaveProfile, 2);
  EXPECT_EQ(zttest::ColordBus::DefaultFile(zttest::ColordBus::DeviceOf(0)), UserProfile("Colord display 2.icc"));
}

// colord stopped: the profile is saved and in use all the same, and the
// information line and the log say, once, why colord was not told.
TEST_F(MCGuideSaveProfileTest, WithoutColordSavingWorksAndSaysWhy) {
  env.Set("ZT_PROFILE_LOADER", ZT_PROFILE_LOADER);
  ZT_REQUIRE_COLORD();
  TestGuide& guide = Open(MCGuideOrvane);
  zttest::ColordBus::StopColord();
  Send(guide, MCProfileName, 0, "Unheard display");
  std::string logged;
  {
    const zttest::ScopedDebugLevel level(0);
    const zttest::DebugCapture log;
    Send(guide, MCSaveProfile, 2);
    logged = log.Text();
  }
  ASSERT_EQ(zttest::ColordBus::Restart(), "");
  const std::string path = UserProfile("Unheard display.icc");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(zttest::ColordBus::DefaultFile(zttest::ColordBus::DeviceOf(0)), "");
  EXPECT_EQ(zttest::Bytes(ZtMonitorMgr::Instance()->GetRecordedProfile(0)), path);
  const std::vector<Msg> info = ui.SentOf(ZtInfoBox);
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back().text, "ICC-Profile saved successfully! Saved as " + path +
                                  ". The profile is in use now, but the desktop's colour manager was not told: "
                                  "colord is not running.");
  EXPECT_EQ(info.back().data, 0);
  const size_t said = logged.find("colord is not running");
  EXPECT_NE(said, std::string::npos) << logged;
  EXPECT_EQ(logged.find("colord is not running", said + 1), std::string::npos) << logged;
  EXPECT_NE(logged.find(path), std::string::npos) << logged;
}

// The user turned the login loader off: no entry is written, and saving
// says nothing of it; turned on again, the entry is back.
TEST_F(MCGuideSaveProfileTest, NoLoginEntryWhenTheLoaderIsOff) {
  env.Set("ZT_PROFILE_LOADER", ZT_PROFILE_LOADER);
  // The choice is kept in the application's preferences.
  struct Application {
    Application() { new ZtApplication(); }
    ~Application() { ZtApplication::DeleteInstance(); }
  } application;
  TestGuide& guide = Open(MCGuideOrvane);
  MCSetLoginLoader(false);
  Send(guide, MCProfileName, 0, "Quiet display");
  Send(guide, MCSaveProfile, 2);
  EXPECT_TRUE(fs::exists(UserProfile("Quiet display.icc")));
  EXPECT_FALSE(fs::exists(ZtAutostartEntry::Path()));
  const std::vector<Msg> info = ui.SentOf(ZtInfoBox);
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back().text.find("login"), std::string::npos) << info.back().text;
  MCSetLoginLoader(true);
  EXPECT_TRUE(fs::exists(ZtAutostartEntry::Path()));
  EXPECT_EQ(ZtApplication::Instance()->GetPreferences()->GetInt(kMCLoginLoaderKey, -1), 1);
}

}  // namespace mcguidesaveprofile_test
