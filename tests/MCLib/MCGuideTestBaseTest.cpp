// The validation pages: the measuring run on heartbeats, the targets and
// compared colour sets against lcms2, the profile validation page's colour
// sets, evaluation and report (golden call sequences, text and HTML files),
// and the OEM page's record in the profile.

#include "MCLib/MCGuideTestBase.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCGuideSettings.h"
#include "MCLib/ZtTestTools.h"
#include "MCProfilePagesRig.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDocWriters/ZtDocWriterRecorder.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtPDFWriter.h"
#include "ZtDocWriters/ZtTextWriter.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtPdfTools.h"
#include "support/ZtPixMapJpegTestKit.h"
#include "support/ZtTestKit.h"

namespace mcguidetestbase_test {

namespace fs = std::filesystem;

// The standard test colours: black, the grays 3, 5, 10, 17, 25, 50 and 75 %,
// white, then red, green, blue, cyan, magenta and yellow.
constexpr int kStandardColours = 15;
constexpr int kStandardWhite = 8;
constexpr int kStandardRed = 9;
using mcprofilepages_test::kColordSRGB;
using zttest::Bytes;

constexpr const char* kVirtualDevice = "Virtual Device";
constexpr const char* kFreeSRGB = "/usr/share/color/icc/sRGB.icc";

// A page that counts its evaluations (and notes the guide's page at that
// moment) and whose measurements a test can set.
template <class Page>
class Probe : public Page {
 public:
  Probe(MCGuide& guide, long id, bool evaluate) : Page(guide, id), mEvaluate(evaluate) {}
  void DoStatus() override {
    ++statuses;
    pageAtStatus = this->mGuide.GetCurrentPanel();
    if (mEvaluate) Page::DoStatus();
  }
  void SetMeasured(const ZtMatrix& xyz) { this->mMeasuredColors = xyz; }
  void SetColors(const ZtMatrix& rgb) {
    this->mTestColors = rgb;
    this->MCGuideTestBase::InitColors();
  }
  int statuses = 0;
  int pageAtStatus = -1;

 private:
  bool mEvaluate;
};

// A base page whose list the test sets; Start keeps it.
class ListPage : public MCGuideTestBase {
 public:
  ListPage(MCGuide& guide, long id, const ZtMatrix& colors) : MCGuideTestBase(guide, id), mColors(colors) {
    ListPage::InitColors();
  }
  void InitColors() override {
    mTestColors = mColors;
    MCGuideTestBase::InitColors();
  }
  void DoStatus() override {
    ++statuses;
    pageAtStatus = mGuide.GetCurrentPanel();
  }
  int statuses = 0;
  int pageAtStatus = -1;

 private:
  ZtMatrix mColors;
};

ZtMatrix Colors(std::initializer_list<std::array<double, 3>> rgb) {
  ZtMatrix m(3, static_cast<int>(rgb.size()), ZtSpace::RGB);
  int i = 0;
  for (const auto& c : rgb) m.SetColVector(i++, ZtVector(3, ZtSpace::RGB, c[0], c[1], c[2]));
  return m;
}

// lcms2's relative-colorimetric XYZ (Y = 100) of device RGB (0..255)
// through a profile.
class LcmsPrediction {
 public:
  explicit LcmsPrediction(const std::string& path) {
    mProfile = cmsOpenProfileFromFile(path.c_str(), "r");
    mXYZ = cmsCreateXYZProfile();
    mTransform = cmsCreateTransform(mProfile, TYPE_RGB_DBL, mXYZ, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                    cmsFLAGS_NOOPTIMIZE);
  }
  ~LcmsPrediction() {
    if (mTransform) cmsDeleteTransform(mTransform);
    if (mXYZ) cmsCloseProfile(mXYZ);
    if (mProfile) cmsCloseProfile(mProfile);
  }
  cmsCIEXYZ operator()(double r, double g, double b) const {
    const double rgb[3] = {r / 255, g / 255, b / 255};
    cmsCIEXYZ xyz;
    cmsDoTransform(mTransform, rgb, &xyz, 1);
    xyz.X *= 100;
    xyz.Y *= 100;
    xyz.Z *= 100;
    return xyz;
  }
  bool Valid() const { return mTransform != nullptr; }

 private:
  cmsHPROFILE mProfile = nullptr;
  cmsHPROFILE mXYZ = nullptr;
  cmsHTRANSFORM mTransform = nullptr;
};

cmsCIELab LabOf(const ZtVector& xyz) {
  const cmsCIEXYZ value = {xyz[0] / 100, xyz[1] / 100, xyz[2] / 100};
  cmsCIELab lab;
  cmsXYZ2Lab(cmsD50_XYZ(), &lab, &value);
  return lab;
}

class MCGuideTestBaseTest : public mcprofilepages_test::ProfilePagesRig {
 protected:
  MCGuideTestBaseTest() {
    zttest::GuideHost::UseDevice(kVirtualDevice);
    UseDisplayProfile(kFreeSRGB);
  }

  template <class Page, class... Args>
  Page& Show(int guideType, Args&&... args) {
    guide->SetGuideType(guideType);
    Page& page = Add(new Page(*guide, guide->GetRefID(), std::forward<Args>(args)...));
    page.Activate();
    mHost.ClearSent();
    return page;
  }
  void Beat(int count = 1) {
    for (int i = 0; i < count; ++i) zttest::GuideHost::Deliver(ZtHeartbeat, 0);
  }
  std::vector<long> DataOf(long cmd) const {
    std::vector<long> data;
    for (const Message& m : SentOf(cmd)) data.push_back(m.data);
    return data;
  }
  // The text of the last message of the command with that data.
  std::string Field(long cmd, long data) const {
    std::string text;
    bool found = false;
    for (const Message& m : SentOf(cmd)) {
      if (m.data == data) {
        text = m.text;
        found = true;
      }
    }
    EXPECT_TRUE(found) << cmd << " " << data;
    return text;
  }
  // A copy of the file with the information record (none when empty).
  std::string ProfileWithInfo(const std::string& source, const std::string& name, const ZtDataBase* info,
                              bool scramble = false) const {
    const std::string path = folder.Path(name);
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    if (info) {
      ZtICCProfileMntr profile;
      const ZtFileSpec file(zttest::Text(path));
      profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
      ZtSetProfileInfoDB(profile, *info, scramble);
      profile.WriteFile(file, 0, 0, true);
    }
    return path;
  }
  // An RGB display profile of version 2 with a white point and a
  // description, to be filled and saved by the caller.
  static cmsHPROFILE DisplayPlaceholder(cmsColorSpaceSignature pcs, const char* description) {
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigDisplayClass);
    cmsSetColorSpace(h, cmsSigRgbData);
    cmsSetPCS(h, pcs);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsMLU* desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(desc, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, desc);
    cmsMLUfree(desc);
    return h;
  }
  std::string Saved(cmsHPROFILE h, const std::string& name) const {
    const std::string path = folder.Path(name);
    cmsSaveProfileToFile(h, path.c_str());
    cmsCloseProfile(h);
    return path;
  }
  // A display profile with a device-to-PCS table only (Lab from RGB through
  // a two-point grid): no PCS-to-device transform.
  std::string ProfileWithoutInverse() const {
    cmsHPROFILE h = DisplayPlaceholder(cmsSigLabData, "forward only");
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    const cmsUInt16Number table[8 * 3] = {0,     32768, 32768, 0,     32768, 65535, 0,     65535,
                                          32768, 0,     65535, 65535, 65535, 32768, 32768, 65535,
                                          32768, 65535, 65535, 65535, 32768, 65535, 65535, 65535};
    cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 3, table));
    cmsWriteTag(h, cmsSigAToB0Tag, lut);
    cmsPipelineFree(lut);
    return Saved(h, "forward.icc");
  }
  // A display profile with a white point and a description only: no
  // device-to-PCS transform.
  std::string ProfileWithoutTransform() const {
    return Saved(DisplayPlaceholder(cmsSigXYZData, "bare"), "bare.icc");
  }
};

// --- The run ------------------------------------------------------------------------------

TEST_F(MCGuideTestBaseTest, ARunMeasuresOneColourPerBeatAndEvaluatesOnTheBeatAfterTheLast) {
  const ZtMatrix colors = Colors({{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {10, 20, 30}});
  ListPage& page = Show<ListPage>(MCGuideColorimeter, colors);
  Send(MCTestStartStop);
  EXPECT_TRUE(page.IsMeasuring());
  EXPECT_EQ(TextsOf(MCTestStartStopName), std::vector<std::string>{"Stop"});
  EXPECT_EQ(Field(MCTestSetText, 0), "");
  EXPECT_EQ(Field(MCTestSetMoreText, 0), "");
  Beat(4);
  EXPECT_EQ(page.statuses, 0);
  EXPECT_EQ(DataOf(MCTestProgress), (std::vector<long>{0, 0, 250, 500, 750}));
  Beat();
  EXPECT_EQ(page.statuses, 1);
  EXPECT_FALSE(page.IsMeasuring());
  EXPECT_EQ(TextsOf(MCTestStartStopName), (std::vector<std::string>{"Stop", "Start"}));
  EXPECT_EQ(TextsOf(MCTestColor),
            (std::vector<std::string>{"0 0 0", "255 255 255", "255 0 0", "10 20 30", "255 255 255"}));
  // The Virtual Device plays display 0: sRGB at 120 cd/m²; white's Y is
  // the display's luminance, black's nothing.
  EXPECT_NEAR(page.GetMeasuredColors()(1, 1), 120.0, 1.0);
  EXPECT_NEAR(page.GetMeasuredColors()(1, 0), 0.0, 0.5);
  Beat(3);
  EXPECT_EQ(page.statuses, 1);
}

TEST_F(MCGuideTestBaseTest, EdgesOfTheRun) {
  // An empty list stops at the first beat and evaluates.
  {
    ListPage& page = Show<ListPage>(MCGuideColorimeter, ZtMatrix(3, 0, ZtSpace::RGB));
    Send(MCTestStartStop);
    Beat();
    EXPECT_EQ(page.statuses, 1);
    EXPECT_FALSE(page.IsMeasuring());
    EXPECT_TRUE(SentOf(MCTestColor).size() == 1u);  // white shown by Stop
    guide->DeletePanels();
  }
  // The button while running stops and shows white; again, a new run from
  // the first colour.
  {
    ListPage& page = Show<ListPage>(MCGuideColorimeter, Colors({{0, 0, 0}, {255, 0, 0}, {0, 255, 0}}));
    Send(MCTestStartStop);
    Beat(2);
    Send(MCTestStartStop);
    EXPECT_FALSE(page.IsMeasuring());
    EXPECT_EQ(TextsOf(MCTestColor).back(), "255 255 255");
    EXPECT_EQ(page.GetCurrentColor(), 2);
    Send(MCTestStartStop);
    EXPECT_EQ(page.GetCurrentColor(), 0);
    EXPECT_EQ(page.GetMeasuredColors()(1, 0), 0.0);
    Beat(4);
    EXPECT_EQ(page.statuses, 1);
    guide->DeletePanels();
  }
}

TEST_F(MCGuideTestBaseTest, AMeasurementErrorStopsTheRunWithoutEvaluation) {
  ListPage& page = Show<ListPage>(MCGuideColorimeter, Colors({{0, 0, 0}, {255, 255, 255}}));
  guide->CloseDevice();
  zttest::GuideHost::UseDevice("No Such Instrument");
  Send(MCTestStartStop);
  EXPECT_ZT_ERROR(Beat(), ZtErr::MeasDeviceNotFound);
  EXPECT_FALSE(page.IsMeasuring());
  EXPECT_EQ(TextsOf(MCTestStartStopName), (std::vector<std::string>{"Stop", "Start"}));
  Beat(3);
  EXPECT_EQ(page.statuses, 0);
}

TEST_F(MCGuideTestBaseTest, GuideType10009MovesToTheNextPageBeforeTheEvaluation) {
  ListPage& page = Show<ListPage>(MCGuideFendral, Colors({{255, 255, 255}}));
  guide->AppendPanel(new MCGuidePanel(*guide, guide->GetRefID(), MCInfoPanel, 0), true);
  Send(MCTestStartStop);
  Beat(2);
  EXPECT_EQ(page.statuses, 1);
  EXPECT_EQ(page.pageAtStatus, 1);
}

TEST_F(MCGuideTestBaseTest, TheProfileChoiceAndItsReset) {
  MCGuideTestBase& page = Show<MCGuideTestBase>(MCGuideColorimeter);
  EXPECT_EQ(Bytes(page.GetProfileToTest().GetFullName()), DisplayProfile());
  EXPECT_TRUE(page.UsesDisplayProfile());
  Send(MCTestProfile, 0, kColordSRGB);
  EXPECT_EQ(Bytes(page.GetProfileToTest().GetFullName()), kColordSRGB);
  EXPECT_FALSE(page.UsesDisplayProfile());
  Send(MCTestProfile, 0, "");
  EXPECT_EQ(Bytes(page.GetProfileToTest().GetFullName()), DisplayProfile());
  EXPECT_TRUE(page.UsesDisplayProfile());
}

// Guide type 10021: a Tq display gets VCP 252 = 0 when a run starts and 1
// when it stops; other displays nothing; a failing controller does not
// stop the run.
TEST_F(MCGuideTestBaseTest, TheTqHandshakeAroundARun) {
  auto edid = [](const std::string& vendor, uint16_t product) {
    zttest::EDIDBuilder builder;
    builder.vendor = vendor;
    builder.product = product;
    return builder.BuildHex();
  };
  struct Case {
    const char* name;
    std::string edid;
    bool fail;
    std::vector<std::string> vcp;
  };
  const Case cases[] = {
      {"Tq model",
       edid("TQX", 0x5623),
       false,
       {"SetVCPFeature fc 0 500 forced", "SetVCPFeature fc 1 500 forced"}},
      {"other model", edid("SAM", 0x026A), false, {}},
      {"failing Tq model",
       edid("TQX", 0x5711),
       true,
       {"SetVCPFeature fc 0 500 forced", "SetVCPFeature fc 1 500 forced"}},
  };
  for (const Case& c : cases) {
    mHost.Devices().Configure("ZtDDCDevice", "EDID", c.edid);
    mHost.Devices().Configure("ZtDDCDevice", "Fail SetVCPFeature", c.fail ? "42" : "");
    ListPage& page = Show<ListPage>(MCGuideTrqCalibrator, Colors({{255, 255, 255}}));
    const size_t seen = mHost.Devices().Events().size();
    Send(MCTestStartStop);
    Beat(2);
    EXPECT_EQ(page.statuses, 1) << c.name;
    std::vector<std::string> vcp;
    const std::vector<std::string>& events = mHost.Devices().Events();
    for (size_t k = seen; k < events.size(); ++k) {
      if (events[k].rfind("ZtDDCDevice:SetVCPFeature", 0) == 0) vcp.push_back(events[k].substr(12));
    }
    EXPECT_EQ(vcp, c.vcp) << c.name;
    guide->DeletePanels();
  }
}

// --- Targets ------------------------------------------------------------------------------

TEST_F(MCGuideTestBaseTest, TargetsComeFromTheGuideUnlessTheProfileRecordsThem) {
  MCGuideTestBase& page = Show<MCGuideTestBase>(MCGuideColorimeter);
  guide->GetSettings().SetCurveParam(2.2);
  guide->GetSettings().SetLuminance(100);
  double gamma = 0, kelvin = 0, luminance = 0, brightness = 0;
  ZtVector white;
  ZtDataBase info;
  page.GetReferenceValues(gamma, white, kelvin, luminance, brightness, info);
  EXPECT_DOUBLE_EQ(gamma, 2.2);
  EXPECT_DOUBLE_EQ(luminance, 100);
  EXPECT_EQ(std::fmod(kelvin, 100.0), 0.0);
  EXPECT_EQ(info.GetCount(), 0);

  struct Case {
    const char* whitepoint;
    double luminance;
    double kelvin;
    double whiteY;  // 0: the white at Y = 100
  };
  const Case cases[] = {
      {"6500 K", 0, 6500, 0}, {"5000 K", 160, 5000, 160}, {"95.0 100.0 108.9", 80, -1, 100}};
  for (const Case& c : cases) {
    ZtDataBase record;
    record.SetString("Whitepoint", c.whitepoint);
    record.SetDouble("Luminance", c.luminance);
    record.SetDouble("Gamma", 1.8);
    Send(MCTestProfile, 0, ProfileWithInfo(kFreeSRGB, "info.icc", &record));
    page.GetReferenceValues(gamma, white, kelvin, luminance, brightness, info);
    EXPECT_DOUBLE_EQ(gamma, 1.8) << c.whitepoint;
    EXPECT_DOUBLE_EQ(luminance, c.luminance) << c.whitepoint;
    if (c.kelvin > 0) {
      EXPECT_EQ(kelvin, c.kelvin);
      // The kelvin white by its definition (the CIE daylight locus).
      const ZtVector body = zttest::KelvinWhite(c.kelvin, c.whiteY > 0 ? c.whiteY : 100);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(white[k], body[k], 1e-9) << c.whitepoint;
    } else {
      EXPECT_NEAR(white[1], 100.0, 1e-12);
      EXPECT_NEAR(kelvin, 6500, 100);  // D65's white, not rounded
      EXPECT_NE(std::fmod(kelvin, 100.0), 0.0);
    }
  }
}

// A profile without a record tested against a native white: the target
// white is the one the profile describes (its media white, in cd/m² where
// 'lumi' says), not the D50 that stands in for it among the settings.
TEST_F(MCGuideTestBaseTest, ANativeWhiteWithoutARecordIsTheProfilesOwnWhite) {
  MCGuideTestBase& page = Show<MCGuideTestBase>(MCGuideColorimeter);
  ZtMonitorCalibrationSettings& settings = guide->GetSettings();
  settings.SetWhiteMode(0);
  settings.SetWhiteXYZ(D50XYZ());
  settings.SetBrightness(1.0);
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 9300);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  struct Case {
    const char* name;
    double version;
    double lumi;  // cd/m2 of a full 'lumi' tag; 0: none
  };
  const Case cases[] = {{"v4.icc", 4.3, 0}, {"v2.icc", 2.1, 0}, {"lumi.icc", 2.1, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsSetProfileVersion(h, c.version);
    cmsCIEXYZ media;
    cmsxyY2XYZ(&media, &white);
    // Version 2 keeps the media white itself; version 4 keeps D50 and the
    // adaptation to it.
    if (c.version < 4) cmsWriteTag(h, cmsSigMediaWhitePointTag, &media);
    if (c.lumi > 0) {
      const cmsCIEXYZ lumi = {white.x / white.y * c.lumi, c.lumi, (1 - white.x - white.y) / white.y * c.lumi};
      cmsWriteTag(h, cmsSigLuminanceTag, &lumi);
    }
    Send(MCTestProfile, 0, Saved(h, c.name));
    double g = 0, kelvin = 0, luminance = 0, brightness = 0;
    ZtVector target;
    ZtDataBase info;
    page.GetReferenceValues(g, target, kelvin, luminance, brightness, info);
    EXPECT_EQ(info.GetCount(), 0);
    std::printf("  %s: target white x %.4f y %.4f Y %.2f, %.0f K\n", c.name, target[0] / target.Sum(),
                target[1] / target.Sum(), target[1], kelvin);
    EXPECT_NEAR(target[0] / target.Sum(), white.x, 0.0005);
    EXPECT_NEAR(target[1] / target.Sum(), white.y, 0.0005);
    EXPECT_NEAR(kelvin, 9300, 100);
    EXPECT_NEAR(target[1], c.lumi > 0 ? c.lumi : 100.0, 0.01);
  }
}

// --- The compared colour sets against lcms2 ------------------------------------------------

// P is lcms2's prediction; with Bradford recorded, A is lcms2's Bradford
// adaptation of the measurements from the measured white to D50; M equals
// P for a profile whose black is the transform's.
TEST_F(MCGuideTestBaseTest, ComparedColourSetsEqualLcms2) {
  ZtDataBase record;
  record.SetInt("ChromaticAdaptation", 2);
  record.SetDouble("BlackLuminance", 0.4);
  const std::string path = ProfileWithInfo(kColordSRGB, "bradford.icc", &record);
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideFendral, false);
  Send(MCTestProfile, 0, path);
  Send(MCTestStartStop);
  Beat(22);  // the 21 colours of type 10009, then the evaluation
  ASSERT_EQ(page.statuses, 1);

  ZtMatrix P, M, A;
  int adaptation = -1;
  double black = 0;
  mHost.ClearSent();
  page.GetColors4deltaE(P, M, A, adaptation, black);
  EXPECT_EQ(adaptation, 2);
  EXPECT_DOUBLE_EQ(black, 0.4);
  EXPECT_EQ(TextsOf(MCTestProfileInfo), (std::vector<std::string>{"bradford.icc", path, ""}));

  LcmsPrediction lcms(path);
  ASSERT_TRUE(lcms.Valid());
  const ZtMatrix& rgb = page.GetTestColors();
  const ZtMatrix& measured = page.GetMeasuredColors();
  const int white = page.GetWhiteIndex();
  ASSERT_EQ(rgb(0, white), 255);
  const cmsCIEXYZ measuredWhite = {measured(0, white), measured(1, white), measured(2, white)};
  const cmsCIEXYZ d50 = {cmsD50_XYZ()->X * 100, cmsD50_XYZ()->Y * 100, cmsD50_XYZ()->Z * 100};
  for (int i = 0; i < rgb.Width(); ++i) {
    const cmsCIEXYZ p = lcms(rgb(0, i), rgb(1, i), rgb(2, i));
    EXPECT_NEAR(P(0, i), p.X, 1e-3) << i;
    EXPECT_NEAR(P(1, i), p.Y, 1e-3) << i;
    EXPECT_NEAR(P(2, i), p.Z, 1e-3) << i;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(M(k, i), P(k, i), 1e-6) << i;
    const cmsCIEXYZ m = {measured(0, i), measured(1, i), measured(2, i)};
    cmsCIEXYZ adapted;
    ASSERT_TRUE(cmsAdaptToIlluminant(&adapted, &measuredWhite, &d50, &m));
    EXPECT_NEAR(A(0, i), adapted.X, 1e-6) << i;
    EXPECT_NEAR(A(1, i), adapted.Y, 1e-6) << i;
    EXPECT_NEAR(A(2, i), adapted.Z, 1e-6) << i;
  }
}

TEST_F(MCGuideTestBaseTest, TheAdaptationKeysAndTheSearch) {
  struct Case {
    const char* name;
    const char* key;  // null: no record; "bad": a record that does not parse
    int value;
    bool scrambled;
  };
  const Case cases[] = {
      {"older key", "ChromaticAdaption", 3, false},
      {"newer key", "ChromaticAdaptation", 1, false},
      {"scrambled record", "ChromaticAdaptation", 4, true},
      {"no record", nullptr, 0, false},
  };
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideHvBasic, false);
  Send(MCTestStartStop);
  Beat(16);
  ASSERT_EQ(page.statuses, 1);
  for (const Case& c : cases) {
    ZtDataBase record;
    if (c.key) record.SetInt(c.key, c.value);
    Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "adapt.icc", c.key ? &record : nullptr, c.scrambled));
    ZtMatrix P, M, A;
    int adaptation = -1;
    double black = 0;
    page.GetColors4deltaE(P, M, A, adaptation, black);
    if (c.key) {
      EXPECT_EQ(adaptation, c.value) << c.name;
    } else {
      EXPECT_GE(adaptation, 0) << c.name;
      EXPECT_LE(adaptation, 4) << c.name;
    }
  }
  // A record that does not parse is ignored: the search as without one.
  ZtMatrix P, M, A;
  int searched = -1, ignored = -1;
  double black = 0;
  Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "plain.icc", nullptr));
  page.GetColors4deltaE(P, M, A, searched, black);
  const std::string broken = ProfileWithInfo(kColordSRGB, "broken.icc", nullptr);
  {
    ZtICCProfileMntr profile;
    const ZtFileSpec file(zttest::Text(broken));
    profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
    profile.AddTextTag(kZtInfoTagSignature, "Gamma = {{{ unbalanced");
    profile.WriteFile(file, 0, 0, true);
  }
  Send(MCTestProfile, 0, broken);
  page.GetColors4deltaE(P, M, A, ignored, black);
  EXPECT_EQ(ignored, searched);
  EXPECT_EQ(black, 0.0);
}

TEST_F(MCGuideTestBaseTest, ProfilesThatCannotBeComparedRaiseTheirErrors) {
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideColorimeter, false);
  Send(MCTestStartStop);
  Beat(16);
  ZtMatrix P, M, A;
  int adaptation = 0;
  double black = 0;
  Send(MCTestProfile, 0, ProfileWithoutTransform());
  EXPECT_ZT_ERROR(page.GetColors4deltaE(P, M, A, adaptation, black), ZtErr::InvalidICCTag);
  Send(MCTestProfile, 0, folder.Path("missing.icc"));
  EXPECT_ZT_ERROR(page.GetColors4deltaE(P, M, A, adaptation, black), ZtErr::FileNotOpen);
}

TEST_F(MCGuideTestBaseTest, AProfileWithoutTransformEndsTheEvaluationWithTheRunStopped) {
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideColorimeter, true);
  Send(MCTestProfile, 0, ProfileWithoutTransform());
  Send(MCTestStartStop);
  Beat(kStandardColours);
  EXPECT_ZT_ERROR(Beat(), ZtErr::InvalidICCTag);
  EXPECT_FALSE(page.IsMeasuring());
  EXPECT_TRUE(SentOf(MCTestData).empty());
}

// --- The profile validation page's colour sets -----------------------------------------------

TEST_F(MCGuideTestBaseTest, ColourSetsByGuideType) {
  struct Case {
    int type;
    int count;
    std::vector<std::pair<int, std::string>> longNames;
    std::vector<std::pair<int, std::string>> shortNames;
  };
  const Case cases[] = {
      {MCGuideColorimeter,
       15,
       {{0, "  0% black       "},
        {1, "  3% near black  "},
        {3, " 10% very dark   "},
        {9, "red              "}},
       {{2, "  5%    "}, {8, "100%    "}}},
      {MCGuideAuto, 18, {{6, " 37.5% gray        "}, {10, " 87.5% gray        "}}, {{6, " 37.5%    "}}},
      {MCGuideFendral, 21, {{15, "pastell-red      "}, {20, "pastell-yellow   "}}, {{14, "  Y     "}}},
      {MCGuideMirtell, 35, {{0, "  0% Gray"}, {10, "100% Gray"}, {11, "  0   0 127"}}, {{34, "34"}}},
      {MCGuideTrqCalibrator, 45, {{1, "  5% Gray"}, {20, "100% Gray"}, {21, "  0   0 127"}}, {{44, "44"}}},
  };
  for (const Case& c : cases) {
    MCGuideTest& page = Show<MCGuideTest>(c.type);
    EXPECT_EQ(page.GetTestColors().Width(), c.count) << c.type;
    EXPECT_EQ(page.GetMeasuredColors().Width(), c.count) << c.type;
    for (const auto& [index, name] : c.longNames) EXPECT_EQ(Bytes(page.GetLongName(index)), name) << c.type;
    for (const auto& [index, name] : c.shortNames) EXPECT_EQ(Bytes(page.GetShortName(index)), name) << c.type;
    EXPECT_EQ(page.GetTestColors()(0, page.GetWhiteIndex()), 255);
    EXPECT_EQ(page.GetTestColors()(0, page.GetBlackIndex()), 0);
    guide->DeletePanels();
  }
  // The cube colour (127.5, 0, 255) of type 10021 and the 10050 grays.
  MCGuideTest& trq = Show<MCGuideTest>(MCGuideTrqCalibrator);
  int cube = -1;
  for (int i = 21; i < 45; ++i) {
    if (trq.GetTestColors()(0, i) == 127.5 && trq.GetTestColors()(1, i) == 0 &&
        trq.GetTestColors()(2, i) == 255)
      cube = i;
  }
  ASSERT_GE(cube, 0);
  EXPECT_EQ(Bytes(trq.GetLongName(cube)), "127   0 255");
  guide->DeletePanels();
  // The shadows below 17 % are whole levels (8, 13 and 26), as the page
  // shows them.
  MCGuideTest& fine = Show<MCGuideTest>(MCGuideAuto);
  std::vector<double> grays;
  for (int i = 1; i < 11; ++i) grays.push_back(std::round(fine.GetTestColors()(0, i) / 255 * 1000) / 10);
  EXPECT_EQ(grays, (std::vector<double>{3.1, 5.1, 10.2, 17.7, 25.1, 37.5, 50.2, 62.5, 75.3, 87.5}));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(fine.GetTestColors()(0, i), std::round(fine.GetTestColors()(0, i)));
}

// --- The evaluation ---------------------------------------------------------------------------

// The measurements of a display that is exactly the profile (sRGB,
// lcms2's relative prediction at 120 / 100 of its size), with changes.
ZtMatrix DisplayOfTheProfile(const ZtMatrix& rgb, double scale = 1.2) {
  LcmsPrediction lcms(kColordSRGB);
  ZtMatrix xyz(3, rgb.Width(), ZtSpace::XYZ);
  for (int i = 0; i < rgb.Width(); ++i) {
    const cmsCIEXYZ p = lcms(rgb(0, i), rgb(1, i), rgb(2, i));
    xyz.SetColVector(i, ZtVector(3, ZtSpace::XYZ, p.X * scale, p.Y * scale, p.Z * scale));
  }
  return xyz;
}

class EvaluationTest : public MCGuideTestBaseTest {
 protected:
  Probe<MCGuideTest>& Evaluate(int type, const std::function<void(ZtMatrix&)>& change = nullptr) {
    Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(type, true);
    Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "display.icc", nullptr));
    ZtMatrix xyz = DisplayOfTheProfile(page.GetTestColors());
    if (change) change(xyz);
    page.SetMeasured(xyz);
    mHost.ClearSent();
    page.DoStatus();
    return page;
  }
};

TEST_F(EvaluationTest, ADisplayEqualToItsProfileGetsFullMarks) {
  guide->GetSettings().SetCurveParam(2.2);
  guide->GetSettings().SetLuminance(120);
  Evaluate(MCGuideColorimeter);
  EXPECT_EQ(Field(MCTestData, 0), " 0.0");
  EXPECT_EQ(Field(MCTestData, 2), "1.00");
  EXPECT_EQ(Field(MCTestData, 8), " 0.0");
  EXPECT_EQ(Field(MCTestData, 6), "1.00");
  // The measured primaries are sRGB's (adapted to D50 by the profile, so
  // the coverage is near but not at 100).
  const std::string coverage = Field(MCInfoFendralGamutCoverage, 0);
  const std::vector<double> numbers = zttest::NumbersIn(coverage);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_NEAR(numbers[0], 100, 15);
  EXPECT_EQ(DataOf(MCTestSetGraph).back(), -1);
  EXPECT_EQ(DataOf(MCTestSetGraph).size(), kStandardColours + 1u);
  EXPECT_EQ(SentOf(MCInfoFendralGamut)[0].text, SentOf(MCSetGamut)[0].text);
  EXPECT_NE(SentOf(MCSetGamut)[0].text.find(" Untitled"), std::string::npos);
  EXPECT_EQ(Field(MCTestSetMoreText, 3).substr(0, 8), "Gamma   ");
  EXPECT_NEAR(std::stod(Field(MCTestData, 7)), 0.9, 0.1);
}

// A gray the profile misses by more than dE 1 is said in words beside the
// figures, with the worst of them; a display as its profile, or one off in
// a colour only, gets no such words.
TEST_F(EvaluationTest, GraysTheProfileMissesAreSaidInWords) {
  guide->GetSettings().SetCurveParam(2.2);
  struct Case {
    const char* name;
    std::vector<double> rgb;  // the test colour measured darker; empty: none
    const char* words;        // nullptr: none
  };
  const Case cases[] = {
      {"as its profile", {}, nullptr},
      {"the 10 % gray 30 % dark",
       {25.5, 25.5, 25.5},
       "The profile misses 1 gray by more than dE 1.0, gray 10 % by "},
      {"red 30 % dark", {255, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideColorimeter, true);
    Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "display.icc", nullptr));
    const ZtMatrix& rgb = page.GetTestColors();
    ZtMatrix xyz = DisplayOfTheProfile(rgb);
    bool found = c.rgb.empty();
    for (int i = 0; i < rgb.Width(); ++i) {
      if (c.rgb.empty() || std::fabs(rgb(0, i) - c.rgb[0]) > 0.6 || std::fabs(rgb(1, i) - c.rgb[1]) > 0.6 ||
          std::fabs(rgb(2, i) - c.rgb[2]) > 0.6)
        continue;
      found = true;
      for (int k = 0; k < 3; ++k) xyz(k, i) *= 0.7;
    }
    ASSERT_TRUE(found) << c.name;
    page.SetMeasured(xyz);
    mHost.ClearSent();
    page.DoStatus();
    const std::string text = Field(MCTestSetMoreText, 1);
    if (c.words) {
      EXPECT_NE(text.find(c.words), std::string::npos) << c.name << "\n" << text;
      EXPECT_NE(text.find("it does not describe the display as it was measured."), std::string::npos)
          << c.name;
    } else {
      EXPECT_EQ(text.find("The profile misses"), std::string::npos) << c.name << "\n" << text;
    }
    guide->DeletePanels();
  }
}

// The run's result is said in one sentence on the information line (which
// screen readers are told as it appears): the profile tested, the tone,
// white and luminance the page shows, the differences, and whether the
// profile describes the display (a gray missed by more than dE 1 says
// which and by how much).
TEST_F(EvaluationTest, TheResultIsSaidInOneSentenceWithItsVerdict) {
  guide->GetSettings().SetCurveParam(2.2);
  guide->GetSettings().SetLuminance(120);
  const struct {
    const char* name;
    double darker;  // the 10 % gray measured this much darker
    const char* verdict;
  } cases[] = {
      {"as its profile", 1.0,
       "No gray differs by more than dE 1.0: it describes the display as it was measured."},
      {"the 10 % gray 30 % dark", 0.7, "It misses 1 gray by more than dE 1.0, gray 10 % by "},
  };
  for (const auto& c : cases) {
    Evaluate(MCGuideColorimeter, [&](ZtMatrix& xyz) {
      for (int k = 0; k < 3; ++k) xyz(k, 3) *= c.darker;
    });
    const std::vector<Message> said = SentOf(ZtInfoBox);
    ASSERT_EQ(said.size(), 1u) << c.name;
    EXPECT_EQ(said[0].data, 0) << c.name;
    const std::string& text = said[0].text;
    // The page's own figures: gamma, Kelvin and cd/m2 of its summary.
    double shown[3] = {0, 0, 0};
    ASSERT_EQ(std::sscanf(Field(MCTestSetMoreText, 0).c_str(), "Gamma %lf Kelvin %lf cd/m\xc2\xb2 %lf",
                          &shown[0], &shown[1], &shown[2]),
              3)
        << Field(MCTestSetMoreText, 0);
    std::ostringstream figures;
    figures << std::fixed << std::setprecision(1) << "The profile test of display.icc has ended: gamma "
            << shown[0] << std::setprecision(0) << ", white " << shown[1] << " K, " << shown[2]
            << " cd/m\xc2\xb2; ";
    EXPECT_EQ(text.rfind(figures.str(), 0), 0u) << c.name << "\n" << text;
    std::ostringstream differences;
    differences << std::fixed << std::setprecision(1) << "the profile differs from the display by dE "
                << std::stod(Field(MCTestData, 1)) << " on average and " << std::stod(Field(MCTestData, 0))
                << " at most (dE94 " << std::stod(Field(MCTestData, 9)) << " and "
                << std::stod(Field(MCTestData, 8)) << ").";
    EXPECT_NE(text.find(differences.str()), std::string::npos) << c.name << "\n" << text;
    EXPECT_NE(text.find(c.verdict), std::string::npos) << c.name << "\n" << text;
    if (c.darker < 1.0) {
      EXPECT_NE(text.find("it does not describe the display as it was measured."), std::string::npos) << text;
    }
    guide->DeletePanels();
  }
}

TEST_F(EvaluationTest, GamutQualityNeedsBothTransforms) {
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideColorimeter, true);
  page.SetMeasured(DisplayOfTheProfile(page.GetTestColors()));
  Send(MCTestProfile, 0, ProfileWithoutInverse());
  EXPECT_ZT_ERROR(page.DoStatus(), ZtErr::InvalidTrafo);
  // The results before the gamut quality were sent.
  EXPECT_FALSE(SentOf(MCTestData).empty());
  EXPECT_TRUE(SentOf(MCInfoFendralGamutCoverage).empty());
}

TEST_F(EvaluationTest, TargetTextsByCase) {
  struct Case {
    double gamma;
    double luminance;
    double brightness;
    const char* summaryStart;
    const char* luminanceLine;
  };
  // A tone curve that is no gamma is named: L* (0 or -2), sRGB (-4), HDTV
  // (-14); the display's gamma is measured all the same.
  const Case cases[] = {
      {0, 100, 1.0, "Gamma       L*\n", "         100         120\n"},
      {-4, 100, 1.0, "Gamma       sRGB\n", "         100         120\n"},
      {-14, 100, 1.0, "Gamma       HDTV\n", "         100         120\n"},
      {2.2, 0, 1.0, "Gamma       2.2\n", "         Max         120\n"},
      {2.2, 0, 0.8, "Gamma       2.2\n", "         80%         120\n"},
  };
  for (const Case& c : cases) {
    guide->GetSettings().SetCurveParam(c.gamma);
    // A brightness clears the luminance and a luminance the brightness.
    guide->GetSettings().SetBrightness(c.brightness);
    guide->GetSettings().SetLuminance(c.luminance);
    // A display of gamma 2.2 with a black: the sRGB display.
    Evaluate(MCGuideColorimeter);
    const std::string summary = Field(MCTestSetMoreText, 0);
    EXPECT_EQ(summary.substr(0, std::string(c.summaryStart).size()), c.summaryStart) << summary;
    const std::string targets = Field(MCTestSetMoreText, 3);
    EXPECT_NE(targets.find(std::string("cd/m\xc2\xb2   ") + c.luminanceLine), std::string::npos) << targets;
    const std::string tone = Field(MCTestSetText, 0);
    EXPECT_EQ(tone.find(" -\n100%"), std::string::npos) << tone;
    EXPECT_EQ(summary.find('-'), std::string::npos) << summary;
    if (c.gamma <= 0) {
      const std::string name =
          std::string(c.summaryStart).substr(12, std::string(c.summaryStart).size() - 13);
      EXPECT_NE(targets.find("Gamma   " + std::string(16 - name.size(), ' ') + name + "        2.2"),
                std::string::npos)
          << targets;
      EXPECT_EQ(Field(MCTestSetMoreText, 4).substr(0, 20), "Gamma            2.2")
          << Field(MCTestSetMoreText, 4);
    }
    guide->DeletePanels();
  }
}

TEST_F(EvaluationTest, WhiteAloneIsTheGrayBalance) {
  // Every gray below 1 % of white's luminance but white itself; white
  // with a cast.
  Probe<MCGuideTest>& page = Evaluate(MCGuideColorimeter, [](ZtMatrix& xyz) {
    for (int i = 0; i < kStandardWhite; ++i) xyz.SetColVector(i, ZtVector(3, ZtSpace::XYZ, 0.5, 0.5, 0.4));
  });
  const ZtVector white = page.GetMeasuredColors().GetColVector(page.GetWhiteIndex());
  EXPECT_GT(white[1], 100);
  EXPECT_EQ(Field(MCTestData, 5), "0.00");  // maxAB of one gray
  EXPECT_EQ(Field(MCTestData, 3), " 0.0");  // white is its own reference
  EXPECT_EQ(Field(MCTestData, 6), "1.00");
}

TEST_F(EvaluationTest, FiguresThatAreNotFiniteAreSentAsZero) {
  // A red reading that is no number has no chromaticity, nor a cyan one a
  // difference.
  Evaluate(MCGuideColorimeter, [](ZtMatrix& xyz) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    xyz.SetColVector(kStandardRed, ZtVector(3, ZtSpace::XYZ, nan, nan, nan));
    xyz.SetColVector(kStandardRed + 3, ZtVector(3, ZtSpace::XYZ, nan, nan, nan));
  });
  // The conversion gives an unreadable colour the white's chromaticity, so
  // the coverage stays a number.
  EXPECT_EQ(zttest::NumbersIn(Field(MCInfoFendralGamutCoverage, 0)).size(), 3u);
  const std::string graph = SentOf(MCTestSetGraph)[kStandardRed + 3].text;
  EXPECT_EQ(graph, "  C      0 0 255 255 0\n");
}

// --- The report -----------------------------------------------------------------------------

// A writer that counts as the PDF writer and records the calls in a
// recorder.
class PDFCallRecorder : public ZtPDFWriter {
 public:
  ZtDocWriterRecorder rec;
  void SetOption(const ZtString& n, const ZtString& v) override { rec.SetOption(n, v); }
  void SaveState() override { rec.SaveState(); }
  void RestoreState() override { rec.RestoreState(); }
  void Begin() override { rec.Begin(); }
  void End() override { rec.End(); }
  void Text(const ZtString& t) override { rec.Text(t); }
  void BeginTable(int c) override { rec.BeginTable(c); }
  void BeginTableCell() override { rec.BeginTableCell(); }
  void EndTableCell() override { rec.EndTableCell(); }
  void EndTable() override { rec.EndTable(); }
  void NewPage(int n) override { rec.NewPage(n); }
  void TableCell(const ZtString& t) override { rec.TableCell(t); }
  void ComplexTableCell(ZtDocWriterRecorder* r, bool release) override { rec.ComplexTableCell(r, release); }
  void Headline(const ZtString& t) override { rec.Headline(t); }
  void Section(const ZtString& t, bool l) override { rec.Section(t, l); }
  void BeginGraphic(double w, double h, double x, double y) override { rec.BeginGraphic(w, h, x, y); }
  void EndGraphic(int k) override { rec.EndGraphic(k); }
  void DrawRect(double x, double y, double w, double h) override { rec.DrawRect(x, y, w, h); }
  void FillRect(double x, double y, double w, double h) override { rec.FillRect(x, y, w, h); }
  void DrawText(const ZtString& t, double x, double y) override { rec.DrawText(t, x, y); }
  void Move(double x, double y) override { rec.Move(x, y); }
  void Line(double x, double y) override { rec.Line(x, y); }
  void ImageFile(const ZtFileSpec& f, double w, double h, double x, double y, const ZtString& o) override {
    rec.ImageFile(f, w, h, x, y, o);
  }
};

// The recorded calls, one "Command|a1|...|a6" line each; the date cell
// and the temporary folder are replaced by placeholders.
std::string Dump(ZtDocWriterRecorder& r, const std::string& folder) {
  std::string out;
  bool dateNext = false;
  for (long i = 0; i < r.GetCount(); ++i) {
    ZtString command;
    ZtString args[6];
    r.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
    std::string line = Bytes(command);
    for (const ZtString& a : args) line += "|" + Bytes(a);
    if (Bytes(command) == "Text" && dateNext) {
      line = "Text|<date>|||||";
      dateNext = false;
    }
    if (Bytes(command) == "Text" && Bytes(args[0]) == "Date: ") dateNext = true;
    for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder)) {
      line.replace(at, folder.size(), "<folder>");
    }
    const std::string resources = zttest::GuideHost::ShippedResources();
    for (size_t at = line.find(resources); at != std::string::npos; at = line.find(resources)) {
      line.replace(at, resources.size(), "<resources>");
    }
    out += line + "\n";
  }
  return out;
}

// A run of the display's profile tests the profile the display had at its
// start: a profile saved for the display since leaves the run's results
// and report with the profile it tested, by name; a profile chosen is the
// one compared from then on.
TEST_F(MCGuideTestBaseTest, ARunsResultsAndReportNameTheProfileItTested) {
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideColorimeter, false);
  const std::string tested = DisplayProfile();
  Send(MCTestStartStop);
  Beat(page.GetTestColors().Width() + 1);
  ASSERT_FALSE(page.IsMeasuring());
  // A profile saved since takes the display's place.
  const std::string other = folder.Path("display/other after test.icc");
  fs::copy_file(kColordSRGB, other);
  ZtMonitorMgr::SetIndexedMonitorProfile(ZtFileSpec(zttest::Text(other)), 0);
  EXPECT_EQ(Bytes(page.GetProfileToTest().GetFullName()), tested);
  EXPECT_TRUE(page.UsesDisplayProfile());
  ZtDocWriterRecorder writer;
  page.WriteReport(writer);
  const std::string dump = Dump(writer, folder.Root());
  EXPECT_NE(dump.find("<folder>/display/display.icc"), std::string::npos) << dump.substr(0, 600);
  EXPECT_EQ(dump.find("other after test"), std::string::npos) << dump.substr(0, 600);
  // A profile chosen, and then the display's own again: its profile now.
  Send(MCTestProfile, 0, kColordSRGB);
  EXPECT_EQ(Bytes(page.GetProfileToTest().GetFullName()), kColordSRGB);
  EXPECT_FALSE(page.UsesDisplayProfile());
  Send(MCTestProfile, 0, "");
  EXPECT_EQ(Bytes(page.GetProfileToTest().GetFullName()), other);
}

class ReportTest : public EvaluationTest {
 protected:
  // The page of the type over a display near its profile: every colour a
  // little bluer and darker, so that the differences are not zero.
  Probe<MCGuideTest>& Measured(int type) {
    guide->GetSettings().SetCurveParam(2.2);
    guide->GetSettings().SetLuminance(100);
    ZtDataBase info;
    info.SetString("Version", "Orvane");
    info.SetInt("VersionNumber", 0x01020301);
    info.SetInt("HWStatus", 1);
    info.SetDouble("BlackLuminance", 0.3);
    Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(type, false);
    Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "display.icc", &info));
    ZtMatrix xyz = DisplayOfTheProfile(page.GetTestColors(), 1.0);
    for (int i = 0; i < xyz.Width(); ++i) {
      xyz(2, i) = xyz(2, i) * 1.03 + 0.2;
      xyz(1, i) *= 0.98;
    }
    page.SetMeasured(xyz);
    return page;
  }
  void ExpectGolden(const std::string& dump, const std::string& name) {
    const std::string golden = zttest::ReadFile(zttest::Fixture(name));
    EXPECT_EQ(dump, golden) << name;
    if (dump != golden) zttest::WriteFile("/tmp/" + name + ".actual", dump);
  }
};

TEST_F(ReportTest, CallSequencesOfTheGuideTypeVariants) {
  struct Case {
    int type;
    bool pdf;
    const char* golden;
  };
  for (const Case& c : {Case{MCGuideFendral, true, "MCGuideTestReport10009.golden.txt"},
                        Case{MCGuideTrqCalibrator, true, "MCGuideTestReport10021.golden.txt"},
                        Case{MCGuideAuto, false, "MCGuideTestReport10050.golden.txt"}}) {
    Probe<MCGuideTest>& page = Measured(c.type);
    std::string dump;
    if (c.pdf) {
      PDFCallRecorder writer;
      page.WriteReport(writer);
      dump = Dump(writer.rec, folder.Root());
    } else {
      ZtDocWriterRecorder writer;
      page.WriteReport(writer);
      dump = Dump(writer, folder.Root());
    }
    ExpectGolden(dump, c.golden);
    guide->DeletePanels();
  }
}

TEST_F(ReportTest, ATextWriterGetsNoGraphicsAndTheWideColumns) {
  for (int type : {MCGuideFendral, MCGuideTrqCalibrator}) {
    Probe<MCGuideTest>& page = Measured(type);
    ZtDocWriterRecorder writer;
    page.WriteReport(writer);
    const std::string dump = Dump(writer, folder.Root());
    EXPECT_EQ(dump.find("BeginGraphic"), std::string::npos) << type;
    EXPECT_EQ(dump.find("Image|"), std::string::npos) << type;
    EXPECT_NE(dump.find("Option|CellWidths|200 80 80 80 80 80 80 80 80|"), std::string::npos) << type;
    EXPECT_NE(dump.find("Text|Orvane v1.2.3 b|"), std::string::npos) << type;
    guide->DeletePanels();
  }
}

TEST_F(ReportTest, AGrayNoBrighterThanBlackHasNoGammaAndCountsZero) {
  Probe<MCGuideTest>& page = Measured(MCGuideColorimeter);
  ZtMatrix xyz = page.GetMeasuredColors();
  xyz.SetColVector(5, xyz.GetColVector(0));  // the 25 % gray as dark as black
  page.SetMeasured(xyz);
  ZtDocWriterRecorder writer;
  page.WriteReport(writer);
  const std::string dump = Dump(writer, folder.Root());
  // The row "25% dark gray": name, temperature, chroma, then an empty
  // gamma cell.
  const size_t row = dump.find("Text|25% dark gray|");
  ASSERT_NE(row, std::string::npos);
  std::istringstream lines(dump.substr(row));
  std::vector<std::string> texts;
  for (std::string line; std::getline(lines, line) && texts.size() < 4;) {
    if (line.rfind("Text|", 0) == 0) texts.push_back(line);
  }
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[3], "Text||||||");
  EXPECT_NE(texts[2], "Text||||||");
  // Average gamma over the three grays from 20 % on (25, 50 and 75 %),
  // one of them 0.
  const size_t average = dump.find("Text|\nAverage Gamma = ");
  ASSERT_NE(average, std::string::npos);
  const double shown = std::stod(dump.substr(average + 22, 5));
  EXPECT_LT(shown, 1.6);
  EXPECT_GT(shown, 1.3);
}

// The texts of the cells after the first Text cell holding label, in the
// order written.
std::vector<std::string> CellsAfter(const std::string& dump, const std::string& label, size_t count) {
  std::vector<std::string> cells;
  const size_t at = dump.find("Text|" + label + "|||||\n");
  if (at == std::string::npos) return cells;
  std::istringstream lines(dump.substr(at));
  std::string line;
  std::getline(lines, line);
  while (cells.size() < count && std::getline(lines, line)) {
    if (line.rfind("Text|", 0) == 0) cells.push_back(line.substr(5, line.find('|', 5) - 5));
  }
  return cells;
}

// The gamma row's deviation is that of the two figures it shows: a target
// of 1.8 and the sRGB display's 2.23, shown as 2.2, deviate by +22 %
// (current minus target, with its sign). A tone curve that is no gamma is
// named, beside the measured gamma, with no deviation from a gamma it does
// not have.
TEST_F(ReportTest, TheGammaRowShowsTheTargetBesideTheMeasuredGamma) {
  const struct {
    double curve;
    std::vector<std::string> cells;
  } cases[] = {{1.8, {"1.8", "2.2", "+22 %"}},
               {-4, {"sRGB", "2.2", "-"}},
               {-14, {"HDTV", "2.2", "-"}},
               {-2, {"L*", "2.2", "-"}},
               // The target as every place shows it, not cut to one decimal:
               // 2.35 was "2.4", its deviation -8 %.
               {2.35, {"2.35", "2.2", "-6 %"}},
               {-6, {"CIECAM02 average", "2.2", "-"}}};
  for (const auto& c : cases) {
    guide->GetSettings().SetCurveParam(c.curve);
    Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideAuto, false);
    Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "display.icc", nullptr));
    page.SetMeasured(DisplayOfTheProfile(page.GetTestColors(), 1.0));
    ZtDocWriterRecorder writer;
    page.WriteReport(writer);
    EXPECT_EQ(CellsAfter(Dump(writer, folder.Root()), "Gamma", 3), c.cells) << c.curve;
    guide->DeletePanels();
  }
}

// The distance to the assumed target white is the measured white's: a
// display whose white is the 6500 K daylight white is at 0 from it, whatever
// the calibration's own target (5000 K here).
TEST_F(ReportTest, TheAssumedWhitesDistanceIsTheMeasuredWhites) {
  guide->GetSettings().SetWhiteMode(5000);
  Probe<MCGuideTest>& page = Show<Probe<MCGuideTest>>(MCGuideAuto, false);
  Send(MCTestProfile, 0, ProfileWithInfo(kColordSRGB, "display.icc", nullptr));
  ZtMatrix xyz = DisplayOfTheProfile(page.GetTestColors(), 1.0);
  const ZtVector daylight = zttest::KelvinWhite(6500, 100);
  xyz.SetColVector(page.GetWhiteIndex(), daylight);
  page.SetMeasured(xyz);
  ZtDocWriterRecorder writer;
  page.WriteReport(writer);
  const std::string dump = Dump(writer, folder.Root());
  EXPECT_EQ(CellsAfter(dump, "Assumed Target White Point", 1), std::vector<std::string>{" 6500 Kelvin"});
  EXPECT_EQ(CellsAfter(dump, "Distance to assumed Target White Point", 1),
            std::vector<std::string>{"  0.0 dE76"});
}

class ReportFileTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    const std::string script =
        "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\n'; } >> "
        "\"$ZT_LAUNCH_RECORD\"\n";
    folder.WriteFile("bin/xdg-open", script);
    chmod(folder.Path("bin/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    env.Set("PATH", folder.Path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    env.Set("ZT_LAUNCH_RECORD", folder.Path("launches"));
  }
  // The files opened so far, once the launcher (a process of its own) has
  // written its record.
  std::string Launches() const {
    zttest::PollUntil([&] { return fs::exists(folder.Path("launches")); });
    return zttest::ReadFile(folder.Path("launches"));
  }
  zttest::ScopedEnv env;
};

// No text of the PDF report's tables touches its cell's left or right
// border (poppler's word boxes against the frames qpdf shows): the gray
// balance's and the profile statistic's colour names stand clear of their
// cells' left border as the figures do.
TEST_F(ReportFileTest, NoTableTextTouchesItsCellsBorders) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  Measured(MCGuideColorimeter);
  const std::string path = folder.Path("report.pdf");
  Send(MCTestSaveReport, 0, path);
  const std::string pdf = zttest::ReadFile(path);
  ASSERT_FALSE(pdf.empty());
  const std::vector<zttest::PdfBox> words = zttest::PdfWords(pdf);
  ASSERT_TRUE(std::any_of(words.begin(), words.end(), [](const zttest::PdfBox& w) {
    return w.text == "black";
  })) << "the colour names are in the report";
  EXPECT_EQ(zttest::WordsTouchingFrames(pdf, 2.5), std::vector<std::string>{});
}

TEST_F(ReportFileTest, ReportFilesByTypeAreWrittenCheckedAndOpened) {
  Measured(MCGuideColorimeter);
  const std::string html = folder.Path("report.html");
  mHost.ClearSent();
  Send(MCTestSaveReport, 0, html);
  ASSERT_TRUE(fs::exists(html));
  // What was written and where, on the information line.
  ASSERT_FALSE(SentOf(ZtInfoBox).empty());
  EXPECT_EQ(SentOf(ZtInfoBox).back().text, "The profile test's report was saved as " + html + ".");
  EXPECT_NE(Launches().find(html), std::string::npos);
  const std::string text = zttest::ReadFile(html);
  EXPECT_NE(text.find("Monitor Calibration Report"), std::string::npos);
  EXPECT_NE(text.find("Profile Statistic:"), std::string::npos);
  if (zttest::HaveTool("tidy") || zttest::InCI()) {
    const zttest::ToolResult tidy = zttest::RunTool({"tidy", "-e", "-q", html});
    EXPECT_TRUE(tidy.started);
    EXPECT_LT(tidy.exitCode, 2) << tidy.out;
  }

  const std::string xml = folder.Path("report.xml");
  Send(MCTestSaveReport, 0, xml);
  ASSERT_TRUE(fs::exists(xml));
  const zttest::ToolResult lint = zttest::RunTool({"xmllint", "--noout", xml});
  EXPECT_TRUE(lint.started);
  EXPECT_EQ(lint.exitCode, 0) << lint.out;

  const std::string txt = folder.Path("report.txt");
  Send(MCTestSaveReport, 0, txt);
  ASSERT_TRUE(fs::exists(txt));
  EXPECT_NE(zttest::ReadFile(txt).find("Gray Balance:"), std::string::npos);

  const std::string unknown = folder.Path("report.xyz");
  mHost.ClearSent();
  EXPECT_ZT_ERROR(Send(MCTestSaveReport, 0, unknown), ZtErr::GeneralErr);
  EXPECT_FALSE(fs::exists(unknown));
  // Nothing written: nothing said to be.
  for (const Message& m : SentOf(ZtInfoBox)) EXPECT_EQ(m.text.find("report was saved"), std::string::npos);
}

// Test Profile's report saved to a file that exists (a report saved before)
// replaces it only after a yes to the one question, No the default: a No,
// or a box closed without an answer, keeps the earlier file byte for byte
// and says so; a yes writes the report.
TEST_F(ReportFileTest, AnExistingReportIsReplacedOnlyAfterAYes) {
  Measured(MCGuideColorimeter);
  const std::string path = folder.Path("report.txt");
  for (const long answer : {-1L, 0L, 1L}) {
    SCOPED_TRACE(answer);
    zttest::WriteFile(path, "earlier");
    std::vector<std::string> asked;
    mHost.Devices().Gui().onMessage = [&asked, answer](const zttest::GuiMessage& m) {
      if (m.cmd != ZtTranslationString || m.data != ZtQuestionDefaultNo) return;
      asked.push_back(m.text);
      if (answer >= 0) ZtCommObject::ProcessObjectList(ZtMessage(ZtAnswer, m.data2, answer));
    };
    mHost.ClearSent();
    Send(MCTestSaveReport, 0, path);
    mHost.Devices().Gui().onMessage = nullptr;
    EXPECT_EQ(asked, std::vector<std::string>{"This file already exists! Do you want to overwrite it?"});
    const std::string now = zttest::ReadFile(path);
    if (answer == 1) {
      EXPECT_NE(now.find("Gray Balance:"), std::string::npos);
    } else {
      EXPECT_EQ(now, "earlier");
      const auto said = mHost.SentOf(ZtInfoBox);
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back().text, "The report was not saved: " + path + " holds an earlier file.");
    }
  }
}

// The PDF report through the PDF writer itself, for the guide types with and
// without graphics: qpdf finds the file sound, pdfinfo reads its pages, and
// pdftotext holds every text the report wrote, in the report's order.
TEST_F(ReportFileTest, PdfReportsAreSoundAndHoldTheReportsTexts) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  // The graphics' background pictures are JPEG files.
  const zttest::ScopedJpegModule jpeg;
  struct Case {
    int type;
    const char* headline;
    bool graphics;
  };
  for (const Case& c : {Case{MCGuideFendral, "Monitor Calibration Report", true},
                        Case{MCGuideTrqCalibrator, "Trq Calibration Report", true},
                        Case{MCGuideColorimeter, "Monitor Calibration Report", false}}) {
    SCOPED_TRACE(c.type);
    Probe<MCGuideTest>& page = Measured(c.type);
    // The calls the PDF writer gets, texts and graphics labels in order.
    PDFCallRecorder recorder;
    page.WriteReport(recorder);
    std::vector<std::string> written;
    bool graphics = false;
    for (long i = 0; i < recorder.rec.GetCount(); ++i) {
      ZtString command, args[6];
      recorder.rec.GetLog(i, command, args[0], args[1], args[2], args[3], args[4], args[5]);
      graphics = graphics || Bytes(command) == "BeginGraphic";
      if (Bytes(command) != "Text" && Bytes(command) != "DrawText") continue;
      // The date cell: the file is written a moment later.
      if (!written.empty() && written.back() == "Date: " && Bytes(command) == "Text") {
        written.push_back("");
        continue;
      }
      written.push_back(Bytes(args[0]));
    }
    const std::string path = folder.Path("report" + std::to_string(c.type) + ".pdf");
    const ZtError error = zttest::ErrorOf([&] { Send(MCTestSaveReport, 0, path); });
    ASSERT_EQ(error.GetErr(), 0u) << error.what();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_NE(Launches().find(path), std::string::npos);
    const std::string pdf = zttest::ReadFile(path);

    const zttest::ToolResult check = zttest::QpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
    const zttest::ToolResult info = zttest::PdfInfo(pdf);
    ASSERT_EQ(info.exitCode, 0) << info.out;
    const size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    EXPECT_GE(std::stoi(info.out.substr(pages + 6)), 1);
    EXPECT_NE(zttest::PdfFonts(pdf).out.find(" Type 1 "), std::string::npos);

    // Every cell and line of text, blanks squeezed, in the written order.
    const zttest::ToolResult text = zttest::PdfToText(pdf);
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_NE(zttest::WithoutBlanks(text.out).find(zttest::WithoutBlanks(c.headline)), std::string::npos);
    EXPECT_GT(written.size(), 40u);
    EXPECT_EQ(zttest::MissingInOrder(text.out, written), std::vector<std::string>());
    EXPECT_EQ(graphics, c.graphics);
    guide->DeletePanels();
  }
}

// The PDF report says which white its distance is measured against, by the
// assumed temperature and that white's chromaticity (CIE daylight, as lcms2
// computes it), and in which colour difference; its average gamma has one
// blank after the sign; its black, which gives no light, shows no colour
// temperature; and after a calibration in Reference Mode it names the
// reference profile the targets came from.
TEST_F(ReportFileTest, ThePdfReportNamesItsWhitesAndDifferenceAndPrintsNoFigureWithoutMeaning) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  Measured(MCGuideColorimeter);
  // Reference Mode: the targets page takes its targets from a profile.
  MCGuideSettings* targets = new MCGuideSettings(*guide, guide->GetRefID());
  guide->SetSettingsPanel(targets);
  targets->DoMessage(ZtMessage(MCSettingsSetRefProfile, guide->GetRefID(), 1, ZtString(kColordSRGB), 0));
  ASSERT_TRUE(targets->GetRefProfileEnabled());
  const std::string path = folder.Path("report.pdf");
  const ZtError error = zttest::ErrorOf([&] { Send(MCTestSaveReport, 0, path); });
  guide->SetSettingsPanel(nullptr);
  targets->Delete();
  ASSERT_EQ(error.GetErr(), 0u) << error.what();
  const std::string text = zttest::PdfToText(zttest::ReadFile(path)).out;
  std::istringstream lines(text);
  std::string kelvinLine, chromaticityLine, distanceLine, gammaLine, blackLine, referenceLine;
  for (std::string line; std::getline(lines, line);) {
    const std::string shown = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
    if (shown.rfind("Assumed Target White Point (x y)", 0) == 0) {
      chromaticityLine = shown;
    } else if (shown.rfind("Assumed Target White Point", 0) == 0) {
      kelvinLine = shown;
    }
    if (shown.rfind("Distance to assumed Target White Point", 0) == 0) distanceLine = shown;
    if (shown.rfind("Average Gamma", 0) == 0) gammaLine = shown;
    if (shown.rfind("0% black", 0) == 0 && blackLine.empty()) blackLine = shown;
    if (shown.rfind("Reference Profile:", 0) == 0) referenceLine = shown;
  }
  double kelvin = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(kelvinLine.c_str(), "Assumed Target White Point %lf Kelvin", &kelvin), 1) << text;
  ASSERT_EQ(std::sscanf(chromaticityLine.c_str(), "Assumed Target White Point (x y) %lf %lf", &x, &y), 2)
      << text;
  // The kelvin white: CIE daylight of the temperature on the daylight
  // locus, as lcms2 computes it, to the four decimals shown.
  cmsCIExyY daylight;
  ASSERT_TRUE(cmsWhitePointFromTemp(&daylight, kelvin));
  EXPECT_NEAR(x, daylight.x, 0.00005) << kelvin << " K";
  EXPECT_NEAR(y, daylight.y, 0.00005) << kelvin << " K";
  EXPECT_NE(distanceLine.find("dE76"), std::string::npos) << distanceLine;
  // "Average Gamma = 2.17": one blank between the sign and the figure.
  ASSERT_GT(gammaLine.size(), 16u) << text;
  EXPECT_EQ(gammaLine.substr(0, 16), "Average Gamma = ");
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(gammaLine[16]))) << gammaLine;
  // The black's row: its name and its chroma, no colour temperature.
  std::istringstream black(blackLine.substr(8));
  std::vector<std::string> figures;
  for (std::string word; black >> word;) figures.push_back(word);
  EXPECT_EQ(figures.size(), 1u) << blackLine;
  EXPECT_EQ(referenceLine.find(kColordSRGB), referenceLine.size() - std::string(kColordSRGB).size())
      << referenceLine << "\n"
      << text;
}

// The colour names of the PDF report stand on their own colour: white text
// on the dark cells, black on the light ones. The fill colour in force when
// qpdf's uncompressed page content shows a name is the one it is painted in.
TEST_F(ReportFileTest, PdfColourNamesAreWhiteOnDarkCells) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  Probe<MCGuideTest>& page = Measured(MCGuideColorimeter);
  ZtPDFWriter writer;
  page.WriteReport(writer);
  const std::string content =
      zttest::QpdfRewrite(Bytes(writer.GetText()), {"--qdf", "--object-streams=disable"});
  ASSERT_FALSE(content.empty());
  const struct {
    const char* name;
    const char* fill;
  } cases[] = {{"(0% black)Tj", "1 1 1 rg"},
               {"(17% heavy dark)Tj", "1 1 1 rg"},
               {"(25% dark gray)Tj", "1 1 1 rg"},
               {"(50% gray)Tj", "0 0 0 rg"},
               {"(100% white)Tj", "0 0 0 rg"}};
  for (const auto& c : cases) {
    // In the gray balance's table and in the profile statistic's.
    int seen = 0;
    for (size_t at = content.find(c.name); at != std::string::npos; at = content.find(c.name, at + 1)) {
      ++seen;
      // The last fill colour set outside a saved graphic state (the cells'
      // backgrounds are painted inside one).
      std::string fill;
      for (size_t end = content.rfind('\n', at); end != std::string::npos && end > 0 && fill.empty();
           end = content.rfind('\n', end - 1)) {
        const size_t start = content.rfind('\n', end - 1);
        const std::string line = content.substr(start + 1, end - start - 1);
        if (line.size() > 3 && line.compare(line.size() - 3, 3, " rg") == 0 && line.rfind("q ", 0) != 0) {
          std::istringstream words(line);
          std::vector<std::string> all;
          for (std::string word; words >> word;) all.push_back(word);
          fill = all[all.size() - 4] + " " + all[all.size() - 3] + " " + all[all.size() - 2] + " rg";
        }
      }
      EXPECT_EQ(fill, c.fill) << c.name;
    }
    EXPECT_EQ(seen, 2) << c.name;
  }
  guide->DeletePanels();
}

// A table's last row, its spacer and its two summary rows stand on one page:
// the summary is not carried over alone. Where the breaks fall follows the
// guide type's sections, so each type runs; the profile statistic ends in
// "Maximum", type 10021's gray balance in "Max".
TEST_F(ReportTest, PdfTablesKeepTheirLastRowWithTheSummary) {
  if (!zttest::HavePdfTools()) ZT_SKIP_WITHOUT_TOOL() << "qpdf and poppler-utils are not installed";
  const zttest::ScopedJpegModule jpeg;
  // The text of the page that holds the summary row last after section,
  // up to that row.
  const auto pageUpTo = [](const std::string& text, const std::string& section, const std::string& last) {
    const size_t row = text.find(last, text.find(section));
    if (row == std::string::npos) return std::string();
    const size_t feed = text.rfind('\f', row);
    const size_t start = feed == std::string::npos ? 0 : feed + 1;
    return text.substr(start, row - start);
  };
  for (int type : {MCGuideFendral, MCGuideTrqCalibrator, MCGuideColorimeter, MCGuideAuto}) {
    SCOPED_TRACE(type);
    Probe<MCGuideTest>& page = Measured(type);
    ZtPDFWriter writer;
    page.WriteReport(writer);
    const std::string text = zttest::PdfToText(Bytes(writer.GetText())).out;
    const int n = page.GetTestColors().Width();
    struct Table {
      const char* section;
      const char* last;
      int lastRow;
    };
    std::vector<Table> tables = {{"Profile Statistic:", "Maximum", n - 1}};
    if (type == MCGuideTrqCalibrator)
      tables.push_back({"Gray Balance:", "Max", std::min(page.GetWhiteIndex(), n - 1)});
    for (const Table& t : tables) {
      const std::string onPage = pageUpTo(text, t.section, t.last);
      const size_t average = onPage.rfind("Average");
      ASSERT_NE(average, std::string::npos) << t.section << "\n" << text;
      const std::string lastName = Bytes(page.GetLongName(t.lastRow).strip(" "));
      EXPECT_NE(onPage.rfind(lastName, average), std::string::npos) << t.section << " " << lastName << " on\n"
                                                                    << onPage;
    }
    guide->DeletePanels();
  }
}

// --- The OEM validation page ------------------------------------------------------------------

class HalvikTest : public MCGuideTestBaseTest {
 protected:
  static constexpr unsigned long kInf2 = 0x496E6632;

  // A complete run of the page on the guide.
  void Run(MCGuideTestBase& page) {
    Send(MCTestStartStop);
    Beat(page.GetTestColors().Width() + 1);
  }
  static ZtDataBase RecordOf(const std::string& path) {
    ZtICCProfileMntr profile;
    profile.ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
    ZtDataBase record;
    const ZtString text = profile.GetText(kInf2);
    if (!text.isEmpty()) record.ReadFromString(text);
    return record;
  }
};

TEST_F(HalvikTest, TheColoursComeFromTheShippedFileOnly) {
  // A file of that name in the working folder does not replace it.
  folder.WriteFile(
      "work/TestRGB.txt",
      "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n"
      "NUMBER_OF_SETS 1\nBEGIN_DATA\n1 1 2 3\nEND_DATA\n");
  const fs::path saved = fs::current_path();
  ASSERT_EQ(chdir(folder.Path("work").c_str()), 0);
  MCGuideTestHalvik& page = Show<MCGuideTestHalvik>(MCGuideHvBasic);
  EXPECT_EQ(chdir(saved.c_str()), 0);
  ASSERT_EQ(page.GetTestColors().Width(), 14);
  EXPECT_EQ(page.GetTestColors().GetType(), ZtSpace::RGB);
  EXPECT_EQ(page.GetTestColors()(0, 11), 191);
  EXPECT_EQ(page.GetMeasuredColors().Width(), 14);
}

TEST_F(HalvikTest, ARunIsRecordedInTheProfileAndShown) {
  const std::string path = ProfileWithInfo(kColordSRGB, "oem.icc", nullptr);
  MCGuideTestHalvik& page = Show<MCGuideTestHalvik>(MCGuideHvBasic);
  Send(MCTestProfile, 0, path);
  Run(page);
  const ZtDataBase record = RecordOf(path);
  EXPECT_EQ(record.GetInt("ValNumber", 0), 1);
  const ZtDataBase* runs = record.GetDB("ValData");
  ASSERT_NE(runs, nullptr);
  ASSERT_EQ(runs->GetCount(), 1);
  const std::string data = Bytes(runs->GetIndexedValue(0));
  EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 14);
  EXPECT_EQ(data.substr(0, 18), "  0.0   0.0   0.0 ");
  EXPECT_EQ(Field(MCTestSetMoreText, 6), data);

  const std::vector<Message> shown = SentOf(MCInfoProfileTag);
  ASSERT_EQ(shown.size(), 2u);  // after the counter and after the data
  for (const Message& m : shown) {
    EXPECT_EQ(m.data, static_cast<long>(kInf2));
    EXPECT_EQ(m.data2, 1);
  }
  EXPECT_NE(shown.back().text.find("ValData"), std::string::npos);
  EXPECT_EQ(TextsOf(MCTestProfile), std::vector<std::string>{path});

  // Field 8: average, maximum and deviation of the differences in field 7.
  std::vector<double> e = zttest::NumbersIn(Field(MCTestSetMoreText, 7));
  ASSERT_EQ(e.size(), 14u);
  double sum = 0;
  for (double v : e) sum += v;
  const std::vector<double> figures = zttest::NumbersIn(Field(MCTestSetMoreText, 8));
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_NEAR(figures[0], sum / 14, 0.01);
  EXPECT_NEAR(figures[1], *std::max_element(e.begin(), e.end()), 0.005);
  EXPECT_EQ(Field(MCTestSetMoreText, 0).substr(0, 10), "Kelvin    ");
  EXPECT_EQ(zttest::NumbersIn(Field(MCTestSetMoreText, 5)).size(), 2u);
}

TEST_F(HalvikTest, TwoRunsInOneSecondCountTwiceAndKeepTheLaterData) {
  const std::string path = ProfileWithInfo(kColordSRGB, "twice.icc", nullptr);
  MCGuideTestHalvik& page = Show<MCGuideTestHalvik>(MCGuideHvBasic);
  Send(MCTestProfile, 0, path);
  // Retried when the two runs straddle a second.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fs::copy_file(kColordSRGB, path, fs::copy_options::overwrite_existing);
    const ZtString before = ZtSystem::GetDate().GetISOString();
    Run(page);
    Run(page);
    if (ZtSystem::GetDate().GetISOString() != before) continue;
    const ZtDataBase record = RecordOf(path);
    EXPECT_EQ(record.GetInt("ValNumber", 0), 2);
    ASSERT_NE(record.GetDB("ValData"), nullptr);
    EXPECT_EQ(record.GetDB("ValData")->GetCount(), 1);
    return;
  }
  FAIL() << "no two runs within one second";
}

TEST_F(HalvikTest, TheDisplaysProfileIsShownWithSecondData0) {
  MCGuideTestHalvik& page = Show<MCGuideTestHalvik>(MCGuideHvPro);
  Run(page);
  EXPECT_EQ(RecordOf(DisplayProfile()).GetInt("ValNumber", 0), 1);
  ASSERT_FALSE(SentOf(MCInfoProfileTag).empty());
  for (const Message& m : SentOf(MCInfoProfileTag)) EXPECT_EQ(m.data2, 0);
}

TEST_F(HalvikTest, FailuresBeforeAnyResult) {
  // No colour file: an empty list, the evaluation's index error, nothing
  // recorded.
  {
    zttest::ScopedEnv resources("ZT_RESOURCES_DIR", folder.Path("none"));
    const std::string path = ProfileWithInfo(kColordSRGB, "empty.icc", nullptr);
    MCGuideTestHalvik& page = Show<MCGuideTestHalvik>(MCGuideHvBasic);
    EXPECT_EQ(page.GetTestColors().Width(), 0);
    Send(MCTestProfile, 0, path);
    Send(MCTestStartStop);
    EXPECT_ZT_ERROR(Beat(), ZtErr::IndexError);
    EXPECT_FALSE(page.IsMeasuring());
    EXPECT_EQ(RecordOf(path).GetCount(), 0);
    EXPECT_TRUE(SentOf(MCTestSetMoreText).size() == 1u);  // emptied by Start
    guide->DeletePanels();
  }
  // A profile that cannot be read: its error before any result; the data
  // alone ignores it.
  MCGuideTestHalvik& page = Show<MCGuideTestHalvik>(MCGuideHvBasic);
  Send(MCTestProfile, 0, folder.Path("missing.icc"));
  Send(MCTestStartStop);
  Beat(14);
  mHost.ClearSent();
  EXPECT_ZT_ERROR(Beat(), ZtErr::FileNotOpen);
  EXPECT_TRUE(SentOf(MCTestSetMoreText).empty());
  EXPECT_TRUE(SentOf(MCInfoProfileTag).empty());
  EXPECT_NO_THROW(page.SetValidationData("1 2 3\n"));
  EXPECT_FALSE(fs::exists(folder.Path("missing.icc")));
}

TEST_F(EvaluationTest, PrimariesOnTheSRGBReferenceTriangleCoverItFully) {
  // Measured red, green and blue at the reference triangle's corners.
  Evaluate(MCGuideColorimeter, [](ZtMatrix& xyz) {
    const double corners[3][2] = {{0.63827, 0.34091}, {0.31598, 0.60315}, {0.16323, 0.08688}};
    for (int c = 0; c < 3; ++c) {
      const double x = corners[c][0], y = corners[c][1], Y = 30;
      xyz.SetColVector(kStandardRed + c, ZtVector(3, ZtSpace::XYZ, x * Y / y, Y, (1 - x - y) * Y / y));
    }
  });
  const std::vector<double> coverage = zttest::NumbersIn(Field(MCInfoFendralGamutCoverage, 0));
  ASSERT_EQ(coverage.size(), 3u);
  EXPECT_EQ(coverage[0], 100);
  EXPECT_EQ(Field(MCSetGamut, 0), " 638  341  316  603  163   87 Untitled");
}

// The difference columns are lcms2's ΔE76, ΔE94 and ΔE2000 of the adapted
// measurement (reference) against the model prediction.
TEST_F(EvaluationTest, DifferencesEqualLcms2s) {
  Probe<MCGuideTest>& page = Evaluate(MCGuideColorimeter, [](ZtMatrix& xyz) {
    for (int i = 0; i < xyz.Width(); ++i) {
      xyz(0, i) *= 0.97;
      xyz(2, i) = xyz(2, i) * 1.05 + 0.3;
    }
  });
  ZtMatrix P, M, A;
  int adaptation = 0;
  double black = 0;
  page.GetColors4deltaE(P, M, A, adaptation, black);
  std::istringstream lines(Field(MCTestSetMoreText, 1));
  std::string line;
  std::getline(lines, line);  // the heading
  for (int i = 0; i < page.GetTestColors().Width(); ++i) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::vector<double> shown = zttest::NumbersIn(line.substr(8));
    ASSERT_EQ(shown.size(), 2u) << line;
    const cmsCIELab a = LabOf(A.GetColVector(i)), m = LabOf(M.GetColVector(i));
    EXPECT_NEAR(shown[0], cmsDeltaE(&a, &m), 0.051) << line;
    EXPECT_NEAR(shown[1], cmsCIE94DeltaE(&a, &m), 0.051) << line;
  }
  // ΔE2000 in the report of guide type 10021.
  guide->DeletePanels();
  Probe<MCGuideTest>& trq = Evaluate(MCGuideTrqCalibrator, [](ZtMatrix& xyz) {
    for (int i = 0; i < xyz.Width(); ++i) xyz(2, i) = xyz(2, i) * 1.05 + 0.3;
  });
  trq.GetColors4deltaE(P, M, A, adaptation, black);
  ZtDocWriterRecorder writer;
  trq.WriteReport(writer);
  const std::string dump = Dump(writer, folder.Root());
  // The row of the 50 % gray (index 10): name, L, a, b, dE, dE2000.
  const size_t row = dump.find("Text|50% Gray|", dump.find("Profile Statistic:"));
  ASSERT_NE(row, std::string::npos);
  std::istringstream cells(dump.substr(row));
  std::vector<double> numbers;
  for (std::string cell; std::getline(cells, cell) && numbers.size() < 5;) {
    if (cell.rfind("Text|", 0) == 0 && cell != "Text|50% Gray|||||")
      numbers.push_back(std::stod(cell.substr(5)));
  }
  ASSERT_EQ(numbers.size(), 5u);
  const cmsCIELab a = LabOf(A.GetColVector(10)), m = LabOf(M.GetColVector(10));
  EXPECT_NEAR(numbers[3], cmsDeltaE(&a, &m), 0.051);
  EXPECT_NEAR(numbers[4], cmsCIE2000DeltaE(&a, &m, 1, 1, 1), 0.051);
  EXPECT_GT(numbers[4], 0.1);
}

// The process-wide result list starts empty and keeps records with their
// values and errors.
TEST(ZtTestToolsResults, StartEmptyAndKeepValuesAndErrors) {
  EXPECT_EQ(ZtTestTools::gResults.GetCount(), 0);
  ZtTestResult result;
  result.SetString("Name", "white");
  result.mError = ZtError(static_cast<unsigned long>(ZtErr::IndexError), "ZtIndexError", __FILE__, __LINE__);
  ZtTestTools::gResults.AddBack(result);
  ASSERT_EQ(ZtTestTools::gResults.GetCount(), 1);
  EXPECT_EQ(Bytes(ZtTestTools::gResults[0].GetString("Name", "")), "white");
  EXPECT_EQ(ZtTestTools::gResults[0].mError.GetErr(), static_cast<unsigned long>(ZtErr::IndexError));
  ZtTestTools::gResults.Clear();
}

TEST(MCGuideTestQualities, LimitsAndVersionTexts) {
  EXPECT_EQ(MCGuideTest::ProfileQuality(0, 0), 1.0);
  EXPECT_EQ(MCGuideTest::ProfileQuality(30, 0), 0.0);
  EXPECT_EQ(MCGuideTest::ProfileQuality(45, 9), 0.0);
  EXPECT_NEAR(MCGuideTest::ProfileQuality(5, 0.3), 1 - 0.5 / 3, 1e-12);
  EXPECT_EQ(MCGuideTest::GrayQuality(0, 0), 1.0);
  EXPECT_EQ(MCGuideTest::GrayQuality(6, 0), 0.0);
  EXPECT_EQ(MCGuideTest::GamutQuality(0), 1.0);
  EXPECT_EQ(MCGuideTest::GamutQuality(12), 0.0);
  EXPECT_EQ(Bytes(MCGuideTest::VersionText("Orv", 0x01020301)), "Orv v1.2.3 b");
  EXPECT_EQ(Bytes(MCGuideTest::VersionText("Orv", 0x01020302)), "Orv v1.2.3 a");
  EXPECT_EQ(Bytes(MCGuideTest::VersionText("Orv", 0x01020303)), "Orv v1.2.3 d");
  EXPECT_EQ(Bytes(MCGuideTest::VersionText("Orv", 0x01020300)), "Orv v1.2.3");
}

}  // namespace mcguidetestbase_test
