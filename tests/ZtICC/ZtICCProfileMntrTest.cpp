// The display-profile writer: the tags it computes from a display model,
// checked against values worked out here (Bradford adaptation by lcms2) and
// read back by lcms2 from the files we write.

#include "ZtICC/ZtICCProfileMntr.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCGammaEntries.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtICCVersionRules.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtSyntheticDisplay.h"
#include "support/ZtTestKit.h"

namespace zticcprofilemntr_test {

using zticc_test::Entries;
using zticc_test::GammaPtr;
using zttest::SyntheticDisplay;
using XYZ = std::array<double, 3>;

// One s15Fixed16 step, and a little for the rounding of two conversions.
constexpr double kFixedTolerance = 2.5e-5;
const XYZ kD50 = {0.9642, 1.0, 0.8249};

XYZ Of(const ZtVector& v, double scale) {
  return {v[0] * scale, v[1] * scale, v[2] * scale};
}

XYZ Of(const cmsCIEXYZ& v) {
  return {v.X, v.Y, v.Z};
}

void ExpectNear(const XYZ& actual, const XYZ& expected, double tolerance, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " [" << k << "]";
}

double Det(const XYZ& a, const XYZ& b, const XYZ& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
         c[0] * (a[1] * b[2] - a[2] * b[1]);
}

// Scales the three colorants so that they add up to white (Cramer's rule).
void ScaleToWhite(XYZ& r, XYZ& g, XYZ& b, const XYZ& white) {
  const double det = Det(r, g, b);
  const double s[3] = {Det(white, g, b) / det, Det(r, white, b) / det, Det(r, g, white) / det};
  for (int k = 0; k < 3; ++k) {
    r[k] *= s[0];
    g[k] *= s[1];
    b[k] *= s[2];
  }
}

// Adaptation from white to D50 worked out here: Bradford by lcms2, "wrong
// von Kries" (X, Y and Z scaled apart) by hand.
XYZ Adapted(const XYZ& color, const XYZ& white, int adaptation) {
  if (adaptation == 0)
    return {color[0] * kD50[0] / white[0], color[1] / white[1], color[2] * kD50[2] / white[2]};
  const cmsCIEXYZ source = {white[0] / white[1], 1.0, white[2] / white[1]};
  const cmsCIEXYZ in = {color[0] / white[1], color[1] / white[1], color[2] / white[1]};
  cmsCIEXYZ out;
  EXPECT_TRUE(cmsAdaptToIlluminant(&out, &source, cmsD50_XYZ(), &in));
  return Of(out);
}

// An lcms2 handle that closes itself.
class PeerProfile {
 public:
  explicit PeerProfile(const std::string& path) : mHandle(cmsOpenProfileFromFile(path.c_str(), "r")) {}
  ~PeerProfile() {
    if (mHandle) cmsCloseProfile(mHandle);
  }
  PeerProfile(const PeerProfile&) = delete;
  PeerProfile& operator=(const PeerProfile&) = delete;

  bool IsOpen() const { return mHandle != nullptr; }
  cmsHPROFILE Handle() const { return mHandle; }
  XYZ ReadXYZ(cmsTagSignature signature) const {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(mHandle, signature));
    EXPECT_NE(xyz, nullptr) << std::hex << signature;
    return xyz ? Of(*xyz) : XYZ{};
  }
  // The 'chad' matrix applied to a colour.
  XYZ Chad(const XYZ& color) const {
    // lcms2 holds 'chad' as nine doubles, row by row.
    const auto* m = static_cast<const double*>(cmsReadTag(mHandle, cmsSigChromaticAdaptationTag));
    EXPECT_NE(m, nullptr);
    if (!m) return {};
    XYZ out{};
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) out[r] += m[3 * r + k] * color[k];
    }
    return out;
  }

 private:
  cmsHPROFILE mHandle;
};

using ProfilePtr = std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)>;

ProfilePtr NewProfile() {
  return ProfilePtr(new ZtICCProfileMntr(), [](ZtICCProfileMntr* p) { p->Delete(); });
}

XYZ TagXYZ(const ZtICCProfileMntr& profile, const char (&signature)[5]) {
  auto* tag = ZtCastTo<ZtICCXYZTag>(profile.GetTag(ZtICCSig(signature), true));
  EXPECT_NE(tag, nullptr) << signature;
  return tag ? Of(tag->GetColor(), 1.0) : XYZ{};
}

TEST(ZtICCProfileMntrTest, NewProfileIsAVersion2RGBDisplayProfileWithoutTags) {
  ProfilePtr profile = NewProfile();
  EXPECT_EQ(profile->GetDeviceClass(), ZtICCSig("mntr"));
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("RGB "));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("XYZ "));
  EXPECT_EQ(profile->Header()->version, 0x02400000u);  // 2.4: it writes 'chad'
  EXPECT_EQ(profile->GetTagCount(), 0);
}

// SetColors on the synthetic display, written as version 2 and 4 and read
// by lcms2: white, luminance, colorants, black and 'chad' carry the values
// worked out here.
TEST(ZtICCProfileMntrTest, SetColorsWritesTheAdaptedColorantsLcms2Reads) {
  zttest::TempFolder folder;
  const SyntheticDisplay display;
  const XYZ white = Of(display.Measure(WhiteRGB()), 1.0);
  const struct {
    int adaptation;
    bool whiteIsD50;
    bool version4;
  } cases[] = {
      {2, true, false}, {2, false, true}, {0, true, true}, {0, false, false}, {4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "adaptation " << c.adaptation << " whiteIsD50 " << c.whiteIsD50
                                    << " version 4 " << c.version4);
    ProfilePtr profile = NewProfile();
    if (c.version4) profile->Header()->version = 0x04200000;
    profile->SetColors(display, c.adaptation, c.whiteIsD50);
    const std::string path = folder.Path("display.icc");
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
    PeerProfile peer(path);
    ASSERT_TRUE(peer.IsOpen());

    const XYZ wtpt = c.whiteIsD50 ? kD50 : XYZ{white[0] / white[1], 1.0, white[2] / white[1]};
    ExpectNear(peer.ReadXYZ(cmsSigMediaWhitePointTag), wtpt, kFixedTolerance, "wtpt");
    const XYZ lumi = c.version4 ? XYZ{0, white[1], 0} : white;
    ExpectNear(peer.ReadXYZ(cmsSigLuminanceTag), lumi, 1e-3, "lumi");

    // Colorants adapted and scaled to add up to D50; the black adapted only.
    XYZ r = Adapted(Of(display.Measure(RedRGB()), 1.0), white, c.adaptation);
    XYZ g = Adapted(Of(display.Measure(GreenRGB()), 1.0), white, c.adaptation);
    XYZ b = Adapted(Of(display.Measure(BlueRGB()), 1.0), white, c.adaptation);
    const XYZ k = Adapted(Of(display.Measure(BlackRGB()), 1.0), white, c.adaptation);
    if (c.adaptation == 0 || c.adaptation == 2) {
      ScaleToWhite(r, g, b, kD50);
      ExpectNear(peer.ReadXYZ(cmsSigRedColorantTag), r, kFixedTolerance, "rXYZ");
      ExpectNear(peer.ReadXYZ(cmsSigGreenColorantTag), g, kFixedTolerance, "gXYZ");
      ExpectNear(peer.ReadXYZ(cmsSigBlueColorantTag), b, kFixedTolerance, "bXYZ");
      ExpectNear(peer.ReadXYZ(cmsSigMediaBlackPointTag), k, kFixedTolerance, "bkpt");
    }
    XYZ total{};
    for (cmsTagSignature s : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
      const XYZ colorant = peer.ReadXYZ(s);
      for (int i = 0; i < 3; ++i) total[i] += colorant[i];
    }
    ExpectNear(total, kD50, 3 * kFixedTolerance, "colorant sum");

    // 'chad' takes the display white to D50, by the adaptation the
    // colorants were adapted with (XYZ scaling for type 0: read back through
    // an identity the display's white would be D50); for Bradford it is
    // lcms2's Bradford matrix.
    const XYZ whiteAtY1 = {white[0] / white[1], 1.0, white[2] / white[1]};
    ExpectNear(peer.Chad(whiteAtY1), kD50, 1e-4, "chad white");
    if (c.adaptation == 0) {
      const XYZ probe = {0.3, 0.2, 0.6};
      ExpectNear(peer.Chad(probe), {0.3 * kD50[0] / whiteAtY1[0], 0.2, 0.6 * kD50[2] / whiteAtY1[2]}, 1e-4,
                 "chad probe");
    }
    if (c.adaptation == 2) {
      const XYZ probe = {0.3, 0.2, 0.6};
      ExpectNear(peer.Chad(probe), Adapted({30, 20, 60}, {whiteAtY1[0] * 100, 100, whiteAtY1[2] * 100}, 2),
                 1e-4, "chad probe");
    }
    // The tags' order is the writing order, lcms2's reading is by name.
    EXPECT_EQ(profile->GetTagCount(), 7);
  }
}

// A model of a white without luminance cannot be adapted: "ZtArgErr"
// before any tag is added; so is an unknown adaptation type.
TEST(ZtICCProfileMntrTest, WhiteWithoutLuminanceIsRefusedBeforeAnyTag) {
  class DarkDisplay : public ZtColorTrafo {
   public:
    explicit DarkDisplay(double whiteY) : ZtColorTrafo(ZtSpace::RGB, ZtSpace::XYZ), mWhiteY(whiteY) {}
    ZtVector RGB2XYZ(const ZtVector& rgb) const override {
      const double s = (rgb[0] + rgb[1] + rgb[2]) / 765.0;
      return ZtVector(3, ZtSpace::XYZ, 10.0 * s, mWhiteY * s, 10.0 * s);
    }

   private:
    double mWhiteY;
  };
  for (const double whiteY : {0.0, -5.0}) {
    ProfilePtr profile = NewProfile();
    EXPECT_ZT_ERROR(profile->SetColors(DarkDisplay(whiteY), 2, true), ZtErr::ArgErr) << whiteY;
    for (const int adaptation : {0, 2}) {
      EXPECT_ZT_ERROR(
          profile->AddChromaticAdaptationTag(ZtVector(3, ZtSpace::XYZ, 10.0, whiteY, 10.0), adaptation),
          ZtErr::ArgErr)
          << whiteY;
    }
    EXPECT_EQ(profile->GetTagCount(), 0);
  }
  ProfilePtr profile = NewProfile();
  const SyntheticDisplay display;
  for (const int adaptation : {-1, 6, 9}) {
    EXPECT_ZT_ERROR(profile->SetColors(display, adaptation, true), ZtErr::ArgErr) << adaptation;
    EXPECT_ZT_ERROR(profile->AddChromaticAdaptationTag(D50XYZ(), adaptation), ZtErr::ArgErr) << adaptation;
  }
  EXPECT_EQ(profile->GetTagCount(), 0);
}

TEST(ZtICCProfileMntrTest, SetWhiteScalesToY1OnlyWhenAskedAndPossible) {
  const struct {
    XYZ white;
    bool normalize;
    XYZ stored;
  } cases[] = {
      {{114.3, 120.0, 120.9}, true, {0.9525, 1.0, 1.0075}},
      {{114.3, 120.0, 120.9}, false, {1.143, 1.2, 1.209}},
      {{0.5, 0.0, 0.25}, true, {0.005, 0.0, 0.0025}},  // Y 0: not scaled
      {{96.42, 100.0, 82.49}, true, {0.9642, 1.0, 0.8249}},
  };
  for (const auto& c : cases) {
    ProfilePtr profile = NewProfile();
    profile->SetWhite(ZtVector(3, ZtSpace::XYZ, c.white[0], c.white[1], c.white[2]), c.normalize);
    ExpectNear(TagXYZ(*profile, "wtpt"), c.stored, kFixedTolerance, "wtpt");
  }
  // A colour of another type is converted first: Lab 100/0/0 is D50.
  ProfilePtr profile = NewProfile();
  profile->SetWhite(ZtVector(3, ZtSpace::Lab, 100.0, 0.0, 0.0), true);
  ExpectNear(TagXYZ(*profile, "wtpt"), kD50, kFixedTolerance, "Lab white");
}

// The TRC tags: a gamma above 0 is a one-entry 'curv'; 0 and below select
// a coded curve, written as 256 samples; lcms2 reads both as the curves.
TEST(ZtICCProfileMntrTest, SetGammaWritesGammasAndCodedCurves) {
  zttest::TempFolder folder;
  ProfilePtr profile = NewProfile();
  profile->SetGamma(ZtVector(3, 0, 2.2, 0.0, -4.0));
  const std::string path = folder.Path("gamma.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);

  const struct {
    icTagSignature tag;
    cmsTagSignature peerTag;
    int entries;
    double code;
  } cases[] = {
      {ZtICCSig("rTRC"), cmsSigRedTRCTag, 1, 2.2},
      {ZtICCSig("gTRC"), cmsSigGreenTRCTag, 256, 0.0},
      {ZtICCSig("bTRC"), cmsSigBlueTRCTag, 256, -4.0},
  };
  PeerProfile peer(path);
  ASSERT_TRUE(peer.IsOpen());
  for (const auto& c : cases) {
    auto* tag = ZtCastTo<ZtICCCurveTag>(profile->GetTag(c.tag, true));
    ASSERT_NE(tag, nullptr) << c.tag;
    ZtVector stored;
    tag->GetCurve(stored, 0.0, 1.0);
    EXPECT_EQ(stored.GetDim(), c.entries) << c.tag;
    ZtCurveLinearization expected;
    expected.SetCurve(c.code);
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(peer.Handle(), c.peerTag));
    ASSERT_NE(curve, nullptr) << c.tag;
    for (int i = 0; i <= 255; i += 15) {
      const double x = i / 255.0;
      // One 8.8 step of the gamma, or one 16-bit step of a sample.
      const double tolerance = c.entries == 1 ? 2e-3 : 2e-5;
      EXPECT_NEAR(cmsEvalToneCurveFloat(curve, static_cast<float>(x)), expected.Linearize(x), tolerance)
          << c.tag << " at " << i;
    }
  }
  EXPECT_ZT_ERROR(profile->SetGamma(ZtVector(2, 0, 2.2, 2.2)), ZtErr::ArgErr);
}

TEST(ZtICCProfileMntrTest, SetGammaOfCurvesKeepsGammasAndSamplesTheRest) {
  ZtColorLinearization curves(ZtSpace::RGB);
  curves.GetCurve(0).SetCurve(1.8);
  curves.GetCurve(1).SetInterpolationCurve(ZtVector(5, 0, 0.0, 0.1, 0.3, 0.6, 1.0));
  ProfilePtr profile = NewProfile();
  profile->SetGamma(curves);
  const struct {
    icTagSignature tag;
    int entries;
  } cases[] = {{ZtICCSig("rTRC"), 1}, {ZtICCSig("gTRC"), 256}, {ZtICCSig("bTRC"), 256}};
  for (int c = 0; c < 3; ++c) {
    auto* tag = ZtCastTo<ZtICCCurveTag>(profile->GetTag(cases[c].tag, true));
    ASSERT_NE(tag, nullptr);
    ZtVector stored;
    tag->GetCurve(stored, 0.0, 1.0);
    ASSERT_EQ(stored.GetDim(), cases[c].entries) << cases[c].tag;
    if (cases[c].entries == 1) {
      EXPECT_NEAR(stored[0], 1.8, 1.0 / 256);
      continue;
    }
    for (int i = 0; i < 256; i += 17) {
      EXPECT_NEAR(stored[i], curves.GetCurve(c).Linearize(i / 255.0), 1e-5) << cases[c].tag << " " << i;
    }
  }
}

TEST(ZtICCProfileMntrTest, GammaTableTravelsThroughVcgt) {
  ProfilePtr profile = NewProfile();
  GammaPtr table(ZtGamma::New());
  EXPECT_ZT_ERROR(profile->GetGammaTable(*table), ZtErr::MissingICCTag);
  GammaPtr source(ZtGamma::New());
  source->Fill(ZtVector(3, ZtSpace::RGB, 1.0, 2.0, 3.0), ZtVector(3, ZtSpace::RGB, 250.0, 251.0, 252.0),
               ZtVector(3, 0, 0.8, 0.9, 1.1));
  profile->SetGammaTable(*source);
  profile->GetGammaTable(*table);
  EXPECT_EQ(Entries(*table), Entries(*source));
}

class ZtICCProfileMntrDisplayTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedDisplays mDisplays;
};

// The table loaded in a display's card goes into 'vcgt', and lcms2 reads
// the same curves from the file.
TEST_F(ZtICCProfileMntrDisplayTest, VcgtOfADisplaysCardIsWhatLcms2Reads) {
  GammaPtr loaded(ZtGamma::New());
  loaded->Fill(ZtVector(3, ZtSpace::RGB, 3.0, 0.0, 6.0), ZtVector(3, ZtSpace::RGB, 240.0, 255.0, 250.0),
               ZtVector(3, 0, 1.2, 1.0, 0.85));
  loaded->SetMonitorIndex(1);
  loaded->Set();
  ProfilePtr profile = NewProfile();
  profile->SetGammaTable(1);
  const std::string path = mDisplays.Home().Path("vcgt.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatVersion2, 0, true);
  PeerProfile peer(path);
  ASSERT_TRUE(peer.IsOpen());
  auto** curves = static_cast<cmsToneCurve**>(cmsReadTag(peer.Handle(), cmsSigVcgtTag));
  ASSERT_NE(curves, nullptr);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(cmsEvalToneCurve16(curves[c], static_cast<cmsUInt16Number>(i * 257)), loaded->GetValue(c, i))
          << c << " " << i;
    }
  }
}

// The MD5 of a profile file with flags, intent and ID zeroed, by python3's
// hashlib, in upper-case hexadecimal.
std::string PythonProfileID(const std::string& path) {
  const zttest::ToolResult result =
      zttest::RunTool({"python3", "-c",
                       "import hashlib, sys\n"
                       "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                       "b[44:48] = bytes(4); b[64:68] = bytes(4); b[84:100] = bytes(16)\n"
                       "print(hashlib.md5(b).hexdigest().upper())\n",
                       path},
                      "", 60);
  EXPECT_TRUE(result.started && result.exitCode == 0);
  return result.out.substr(0, 32);
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char b : bytes) {
    const char digits[] = "0123456789ABCDEF";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// A whole display profile as the calibration writes it: lcms2 lists every
// tag we wrote, 'vcgt' and 'Info' included, in both versions; the version 4
// file carries the ICC profile ID.
TEST(ZtICCProfileMntrTest, WholeDisplayProfileListsEveryTagAndCarriesTheID) {
  zttest::TempFolder folder;
  const SyntheticDisplay display;
  for (const uint32_t version : {0x02100000u, 0x04200000u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    ProfilePtr profile = NewProfile();
    profile->Header()->version = version;
    profile->AddDescriptionTag(ZtString("Synthetic display"), 0);
    profile->AddCopyrightTag(ZtString("No copyright"), 0);
    profile->SetColors(display, 2, true);
    profile->SetGamma(ZtVector(3, 0, 2.2, 2.2, 2.2));
    GammaPtr gamma(ZtGamma::New());
    gamma->Fill(ZtVector(3, ZtSpace::RGB, 2.0, 0.0, 4.0), ZtVector(3, ZtSpace::RGB, 250.0, 255.0, 245.0),
                ZtVector(3, 0, 1.1, 0.9, 1.0));
    profile->SetGammaTable(*gamma);
    profile->AddTextTag(ZtICCSig("Info"), ZtString("Gamma = 2.2\n"));
    const std::string path = folder.Path("whole.icc");
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);

    std::vector<uint32_t> ours;
    for (int i = 0; i < profile->GetTagCount(); ++i)
      ours.push_back(profile->GetIndexedTag(i)->GetSignature());
    PeerProfile peer(path);
    ASSERT_TRUE(peer.IsOpen());
    std::vector<uint32_t> theirs;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(peer.Handle()); ++i) {
      theirs.push_back(cmsGetTagSignature(peer.Handle(), static_cast<cmsUInt32Number>(i)));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(theirs, ours);
    // desc, cprt, lumi, rXYZ, gXYZ, bXYZ, bkpt, wtpt, chad, three TRCs, vcgt, Info.
    EXPECT_EQ(ours.size(), 14u);
    // The curves and the table lcms2 reads are ours.
    const auto* red = static_cast<const cmsToneCurve*>(cmsReadTag(peer.Handle(), cmsSigRedTRCTag));
    ASSERT_NE(red, nullptr);
    EXPECT_NEAR(cmsEvalToneCurveFloat(red, 0.5f), std::pow(0.5, 2.2), 2e-3);
    auto** table = static_cast<cmsToneCurve**>(cmsReadTag(peer.Handle(), cmsSigVcgtTag));
    ASSERT_NE(table, nullptr);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(cmsEvalToneCurve16(table[c], 128 * 257), gamma->GetValue(c, 128)) << c;
    }
    EXPECT_TRUE(cmsIsTag(peer.Handle(), static_cast<cmsTagSignature>(ZtICCSig("Info"))));

    const std::string id = zttest::ReadFile(path).substr(84, 16);
    if (version < 0x04000000) {
      EXPECT_EQ(id, std::string(16, '\0'));
    } else if (zttest::HaveTool("python3")) {
      EXPECT_NE(id, std::string(16, '\0'));
      EXPECT_EQ(Hex(id), PythonProfileID(path));
    }
  }
}

// --- Lookup tables -----------------------------------------------------------------------

// A monitor model of the synthetic display, built from a 5 x 5 x 5 grid of
// patches as the calibrator builds its own (with the correction stage).
template <class Display>
void BuildModel(ZtMonitorTrafo& model, const Display& display) {
  const int n = 5;
  ZtMatrix rgb(3, n * n * n, ZtSpace::RGB), xyz(3, n * n * n, ZtSpace::XYZ);
  for (int i = 0; i < n * n * n; ++i) {
    const ZtVector colour(3, ZtSpace::RGB, 255.0 * (i / (n * n)) / (n - 1), 255.0 * (i / n % n) / (n - 1),
                          255.0 * (i % n) / (n - 1));
    rgb.SetColVector(i, colour);
    xyz.SetColVector(i, display.Measure(colour));
  }
  model.Init();
  model.SetColors(rgb, xyz);
  model.CalcCurve(rgb, xyz);
  model.CalcCorrection(rgb, xyz);
}

ZtICCLutTag* LutTag(const ZtICCProfileMntr& profile, const char (&signature)[5]) {
  return ZtCastTo<ZtICCLutTag>(profile.GetTag(ZtICCSig(signature), true));
}

// The model's colour Bradford-adapted from its white to D50, as lcms2 Lab.
cmsCIELab ModelLab(const ZtMonitorTrafo& model, const ZtVector& rgb) {
  const ZtVector white = model.Convert(ZtSpace::XYZ, WhiteRGB());
  return zttest::LabAdaptedToD50(model.Convert(ZtSpace::XYZ, rgb), white);
}

// A LUT profile of the model as the calibration application fills it:
// colorants, tone curves and the four tables on 9 points, Bradford.
ProfilePtr LutProfile(ZtMonitorTrafo& model, uint32_t version) {
  ProfilePtr profile = NewProfile();
  profile->Header()->version = version;
  profile->SetColors(model, 2, true);
  profile->SetGamma(*model.GetCurveTrafo());
  profile->FillLUTTags(model, 9, 2);
  return profile;
}

// FillLUTTags at 9 points: four lut16 tables of 9^3 nodes, B2A0 on B2A1's
// grid; lcms2 opens the file, its relative colorimetric path (A2B1) meets
// the model, and A2B1 then B2A1 comes back to the device colour.
TEST(ZtICCProfileMntrTest, FillLUTTagsWritesFourTablesLcms2Evaluates) {
  zttest::TempFolder folder;
  const SyntheticDisplay display;
  ZtMonitorTrafo model;
  BuildModel(model, display);
  ASSERT_NE(model.GetLinRGB2RGBTrafo(), nullptr);
  for (const uint32_t version : {0x02100000u, 0x04200000u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    ProfilePtr profile = LutProfile(model, version);
    for (const char* name : {"A2B1", "B2A1", "A2B0", "B2A0"}) {
      auto* tag = ZtCastTo<ZtICCLutTag>(profile->GetTag(zttest::Text(name).ToSig(), true));
      ASSERT_NE(tag, nullptr) << name;
      EXPECT_EQ(tag->GetType(), ZtICCSig("mft2")) << name;
      EXPECT_EQ(tag->GetGridSize(), 9) << name;
      EXPECT_EQ(tag->GetInDim(), 3) << name;
      EXPECT_EQ(tag->GetOutDim(), 3) << name;
    }
    EXPECT_EQ(LutTag(*profile, "B2A1")->GetInLutLen(), 4096);
    EXPECT_EQ(LutTag(*profile, "B2A0")->GetInLutLen(), 4096);
    EXPECT_EQ(LutTag(*profile, "A2B1")->GetInLutLen(), 256);
    // B2A0 shares B2A1's grid and output tables.
    ZtICCLutTag* b2a1 = LutTag(*profile, "B2A1");
    ZtICCLutTag* b2a0 = LutTag(*profile, "B2A0");
    for (const long node : {0L, 100L, 364L, 728L}) {
      const ZtVector a = b2a1->GetLutVector(node), b = b2a0->GetLutVector(node);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << node;
    }
    const std::string path = folder.Path("lut.icc");
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);

    PeerProfile peer(path);
    ASSERT_TRUE(peer.IsOpen());
    for (cmsTagSignature s : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigBToA0Tag, cmsSigBToA1Tag})
      EXPECT_NE(cmsReadTag(peer.Handle(), s), nullptr) << std::hex << s;
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHTRANSFORM toLab = cmsCreateTransform(peer.Handle(), TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    cmsHTRANSFORM back = cmsCreateTransform(lab, TYPE_Lab_DBL, peer.Handle(), TYPE_RGB_DBL,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(toLab, nullptr);
    ASSERT_NE(back, nullptr);
    double largest = 0, largestRGB = 0, largestZero = 0;
    for (const double r : {0.0, 40.0, 128.0, 200.0, 255.0}) {
      for (const double g : {0.0, 90.0, 255.0}) {
        for (const double b : {0.0, 60.0, 170.0, 255.0}) {
          const double in[3] = {r / 255, g / 255, b / 255};
          cmsCIELab predicted;
          cmsDoTransform(toLab, in, &predicted, 1);
          const cmsCIELab expected = ModelLab(model, ZtVector(3, ZtSpace::RGB, r, g, b));
          largest = std::max(largest, cmsCIE2000DeltaE(&predicted, &expected, 1, 1, 1));
          double out[3];
          cmsDoTransform(back, &predicted, out, 1);
          for (int k = 0; k < 3; ++k) {
            double& worst = in[k] == 0 ? largestZero : largestRGB;
            worst = std::max(worst, std::fabs(out[k] - in[k]) * 255);
          }
        }
      }
    }
    EXPECT_LT(largest, 0.5);
    // A 9-point grid over the correction's inverse: within 0.3 of 255. A
    // channel at 0 lands just below the display's black offset, between
    // input-table entries 3 and 4 of 4096, where the inverse curve rises
    // steeply from 0 to about 4.5: it comes back as 1 to 2.5.
    EXPECT_LT(largestRGB, 0.3);
    EXPECT_LT(largestZero, 3.0);
    cmsDeleteTransform(toLab);
    cmsDeleteTransform(back);
    cmsCloseProfile(lab);

    // Every tag reads in lcms2, and our reader gives the profile back
    // unchanged.
    for (cmsInt32Number i = 0; i < cmsGetTagCount(peer.Handle()); ++i) {
      const cmsTagSignature signature = cmsGetTagSignature(peer.Handle(), i);
      EXPECT_NE(cmsReadTag(peer.Handle(), signature), nullptr) << std::hex << signature;
    }
    ProfilePtr reread = NewProfile();
    reread->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
    EXPECT_TRUE(CompareProfiles(profile.get(), reread.get(), false));
  }
}

// Input tables of the tone curves reshaped for the grid: a fresh model's
// gamma 2.0 passes the nodes at k / 8 and between them runs linear in the
// curve's value; the grid and the model still agree through the table.
TEST(ZtICCProfileMntrTest, A2B1InputTablesAreTheCurvesReshapedForTheGrid) {
  ZtMonitorTrafo model;  // D50 primaries, zero black, gamma 2.0
  ProfilePtr profile = NewProfile();
  profile->FillA2B1Tag(model, 9, 2);
  ZtICCLutTag* tag = LutTag(*profile, "A2B1");
  ASSERT_NE(tag, nullptr);
  const ZtVector table = tag->GetInTable(0);
  ASSERT_EQ(table.GetDim(), 256);
  // Entry 144 is x = 144/255; it lies in cell [4/8, 5/8].
  const double x = 144.0 / 255, a = 0.5, b = 0.625;
  const double expected = a + (x * x - a * a) / (b * b - a * a) / 8;
  EXPECT_NEAR(table[144], expected, 2e-4);
  EXPECT_NEAR(table[0], 0.0, 1e-6);
  EXPECT_NEAR(table[255], 1.0, 1e-6);
  EXPECT_GT(std::fabs(table[144] - x), 2e-3);  // not the identity
  ZtTrafo* lut = profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
  ASSERT_NE(lut, nullptr);
  for (const double v : {0.0, 30.0, 128.0, 255.0}) {
    const ZtVector rgb(3, ZtSpace::RGB, v, 255 - v, v / 2);
    const ZtVector ours = ZtColorConversion(ZtSpace::XYZ, lut->Transform(rgb));
    const ZtVector theirs = model.Convert(ZtSpace::XYZ, rgb);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[k], theirs[k], 0.2) << v;
  }
  lut->Delete();
}

// B2A1's input tables: the inverted tone curves, with the black folded in
// as an offset (c + o) / (1 + o); a black of exactly 0 gives the plain
// inverse of the curves.
TEST(ZtICCProfileMntrTest, B2A1InputCurvesCarryTheBlackOffset) {
  for (const double blackY : {0.0, 0.5}) {
    SCOPED_TRACE(blackY);
    ZtMonitorTrafo model;
    model.SetCurve(2.2);
    model.SetBlack(ZtVector(3, ZtSpace::XYZ, 0.9642 * blackY, blackY, 0.8249 * blackY));
    ProfilePtr profile = NewProfile();
    profile->FillB2A1Tag(model, 9, 2);
    ZtICCLutTag* tag = LutTag(*profile, "B2A1");
    ASSERT_NE(tag, nullptr);
    const ZtVector table = tag->GetInTable(1);
    ASSERT_EQ(table.GetDim(), 4096);
    // A neutral black: the offset is the same on every channel, o = K / (W - K)
    // in luminance.
    const ZtVector white = model.Convert(ZtSpace::XYZ, WhiteRGB());
    const double o = blackY / (white[1] - blackY);
    for (const int entry : {410, 2048, 3686}) {
      const double y = entry / 4095.0;
      // The device value whose (c^2.2 + o) / (1 + o) is y.
      const double expected = std::pow(std::max(0.0, y * (1 + o) - o), 1 / 2.2);
      EXPECT_NEAR(table[entry], expected, 2e-3) << entry;
    }
    if (blackY == 0) {
      EXPECT_NEAR(table[2048], std::pow(2048 / 4095.0, 1 / 2.2), 1e-3);
    }
  }
}

// The perceptual tables of a version 4 profile map black onto the reference
// black through A2B0's output tables and back through B2A0's input tables;
// the version set after the fill changes nothing in them.
TEST(ZtICCProfileMntrTest, Version4BlackMappingOnlyWhenTheVersionIsSetFirst) {
  const SyntheticDisplay display;
  ZtMonitorTrafo model;
  BuildModel(model, display);
  ProfilePtr first = NewProfile();
  first->Header()->version = 0x04200000;
  first->FillLUTTags(model, 5, 2);
  ProfilePtr after = NewProfile();
  after->FillLUTTags(model, 5, 2);
  after->Header()->version = 0x04200000;
  const ZtVector mapped = LutTag(*first, "A2B0")->GetOutTable(1);
  const ZtVector plain = LutTag(*after, "A2B0")->GetOutTable(1);
  EXPECT_NEAR(plain[0], 0.0, 1e-6);
  EXPECT_NEAR(plain[255], 1.0, 1e-6);
  // Y' = K + Y (1 - K / 100) with the reference black's K = 0.34731 on
  // Y = 100, encoded as Y / 199.997.
  for (const int entry : {0, 128, 255}) {
    const double y = entry / 255.0 * 199.997;
    EXPECT_NEAR(mapped[entry], (0.34731 + y * (1 - 0.0034731)) / 199.997, 2e-5) << entry;
  }
  const ZtVector inMapped = LutTag(*first, "B2A0")->GetInTable(0);
  const ZtVector inPlain = LutTag(*after, "B2A0")->GetInTable(0);
  EXPECT_GT(std::fabs(inMapped[10] - inPlain[10]), 1e-3);
  // The v2 A2B0 maps the display's black to zero: its first node is black.
  const ZtVector blackNode = LutTag(*after, "A2B0")->GetLutVector(0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(blackNode[k], 0.0, 1e-4);
  const ZtVector relativeBlack = LutTag(*after, "A2B1")->GetLutVector(0);
  EXPECT_GT(relativeBlack[1], 1e-4);
}

// lcms2's perceptual rendering of an RGB colour (0..1) through a profile
// file, as XYZ on Y = 1, and of an XYZ colour back to RGB.
XYZ LcmsPerceptualXYZ(const std::string& path, const double (&rgb)[3]) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE pcs = cmsCreateXYZProfile();
  cmsCIEXYZ xyz{-1, -1, -1};
  cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, pcs, TYPE_XYZ_DBL, INTENT_PERCEPTUAL, 0);
  if (t) cmsDoTransform(t, rgb, &xyz, 1);
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(pcs);
  if (profile) cmsCloseProfile(profile);
  return Of(xyz);
}

XYZ LcmsPerceptualRGB(const std::string& path, const XYZ& xyz) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  cmsHPROFILE pcs = cmsCreateXYZProfile();
  const cmsCIEXYZ in{xyz[0], xyz[1], xyz[2]};
  double rgb[3] = {-1, -1, -1};
  cmsHTRANSFORM t = cmsCreateTransform(pcs, TYPE_XYZ_DBL, profile, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
  if (t) cmsDoTransform(t, &in, rgb, 1);
  if (t) cmsDeleteTransform(t);
  cmsCloseProfile(pcs);
  if (profile) cmsCloseProfile(profile);
  return {rgb[0], rgb[1], rgb[2]};
}

// A version 2 LUT profile read and saved again as version 4 (as Save
// Profile does when it rewrites the display's profile) holds its perceptual
// tables in the version 4 form: A2B0 takes black to the reference black
// (Y 0.0034731) and B2A0 takes it back, as in the
// profile made as version 4 from the start, which lcms2 reads alike; saved
// as version 2 again it takes black to zero once more. Before, the rewrite
// kept the version 2 black: lcms2 read 0 for RGB 0 where the version 4
// profile gives the reference black.
TEST(ZtICCProfileMntrTest, ARewriteBetweenVersionsMovesThePerceptualBlack) {
  zttest::TempFolder folder;
  const SyntheticDisplay display;
  ZtMonitorTrafo model;
  BuildModel(model, display);
  const std::string v2 = folder.Path("v2.icc"), native = folder.Path("native4.icc");
  const std::string rewritten = folder.Path("rewritten4.icc"), back = folder.Path("back2.icc");
  LutProfile(model, 0x02400000)->WriteFile(ZtFileSpec(zttest::Text(v2)), 2, 0, true);
  LutProfile(model, 0x04200000)->WriteFile(ZtFileSpec(zttest::Text(native)), 4, 0, true);
  ProfilePtr read = NewProfile();
  read->ReadFile(ZtFileSpec(zttest::Text(v2)), ZtICCProfileBasic::kReadAll);
  read->WriteFile(ZtFileSpec(zttest::Text(rewritten)), 4, 0, true);
  ProfilePtr again = NewProfile();
  again->ReadFile(ZtFileSpec(zttest::Text(rewritten)), ZtICCProfileBasic::kReadAll);
  again->WriteFile(ZtFileSpec(zttest::Text(back)), 2, 0, true);

  // The tables' own black: the reference black in version 4, zero in 2.
  const double referenceY = 0.0034731 / 1.99997;
  EXPECT_NEAR(LutTag(*read, "A2B0")->GetOutTable(1)[0], referenceY, 2e-5);
  const XYZ nativeBlack = LcmsPerceptualXYZ(native, {0, 0, 0});
  EXPECT_GT(nativeBlack[1], 0.002);
  ExpectNear(LcmsPerceptualXYZ(rewritten, {0, 0, 0}), nativeBlack, 1e-5, "rewritten version 4 black");
  ExpectNear(LcmsPerceptualXYZ(back, {0, 0, 0}), {0, 0, 0}, 1e-4, "version 2 again");
  ExpectNear(LcmsPerceptualXYZ(v2, {0, 0, 0}), {0, 0, 0}, 1e-4, "version 2");
  for (const auto& rgb : {std::array<double, 3>{0.1, 0.1, 0.1}, std::array<double, 3>{0.5, 0.2, 0.8},
                          std::array<double, 3>{1, 1, 1}, std::array<double, 3>{0.05, 0.3, 0.0}}) {
    const double c[3] = {rgb[0], rgb[1], rgb[2]};
    SCOPED_TRACE(testing::Message() << rgb[0] << " " << rgb[1] << " " << rgb[2]);
    ExpectNear(LcmsPerceptualXYZ(rewritten, c), LcmsPerceptualXYZ(native, c), 2e-4, "to XYZ");
    ExpectNear(LcmsPerceptualXYZ(back, c), LcmsPerceptualXYZ(v2, c), 2e-4, "to XYZ, version 2 again");
    const XYZ xyz = LcmsPerceptualXYZ(native, c);
    ExpectNear(LcmsPerceptualRGB(rewritten, xyz), LcmsPerceptualRGB(native, xyz), 2e-3, "to RGB");
  }
}

// The model applies its calibration first on the way to XYZ, so the tables
// towards the device end in its inverse: a calibration of gamma 2 gives
// square-root output tables.
TEST(ZtICCProfileMntrTest, DeviceTablesEndInTheInverseCalibration) {
  ZtMonitorTrafo model;
  model.SetCalibration(ZtVector(3, 0, 2.0, 2.0, 2.0));
  ProfilePtr profile = NewProfile();
  profile->FillLUTTags(model, 17, 2);
  profile->FillB2A0Tag(model, 17, 2);
  for (const char* name : {"B2A1", "B2A0"}) {
    auto* tag = ZtCastTo<ZtICCLutTag>(profile->GetTag(zttest::Text(name).ToSig(), true));
    const ZtVector table = tag->GetOutTable(1);
    EXPECT_NEAR(table[64], std::sqrt(64 / 255.0), 2e-3) << name;
  }
  // And back: the calibration sits in A2B1's grid (17 points here), in
  // B2A1's output tables.
  ZtTrafo* forward = profile->GetDCS2PCSTrafo(1, ZtICCProfile::kUnsampled);
  ZtTrafo* back = profile->GetPCS2DCSTrafo(1);
  const ZtVector rgb(3, ZtSpace::RGB, 128.0, 64.0, 200.0);
  const ZtVector again = ZtColorConversion(ZtSpace::RGB, back->Transform(forward->Transform(rgb)));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], rgb[k], 1.5) << k;
  forward->Delete();
  back->Delete();
}

// The direct B2A0 needs no B2A1: its own grid, the plain inverted curves
// (no black offset), the matrix of the adapted primaries.
TEST(ZtICCProfileMntrTest, DirectB2A0StandsOnItsOwn) {
  ZtMonitorTrafo model;
  model.SetCurve(2.2);
  model.SetBlack(ZtVector(3, ZtSpace::XYZ, 0.48, 0.5, 0.41));
  ProfilePtr profile = NewProfile();
  profile->FillB2A0Tag(model, 5, 2);
  ZtICCLutTag* tag = LutTag(*profile, "B2A0");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetGridSize(), 5);
  EXPECT_EQ(profile->GetTag(ZtICCSig("B2A1"), false), nullptr);
  EXPECT_NEAR(tag->GetInTable(0)[2048], std::pow(2048 / 4095.0, 1 / 2.2), 1e-3);
  // D50 (encoded) through the matrix is linear RGB 1.
  const ZtMatrix m = tag->GetMatrix();
  const ZtVector d50(3, 0, 96.42 / 199.997, 100 / 199.997, 82.49 / 199.997);
  const ZtVector rgb = m * d50;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], 1.0, 2e-3) << k;
}

TEST(ZtICCProfileMntrTest, FillLutSamplesAThreeChannelTransform) {
  const SyntheticDisplay display;
  ProfilePtr profile = NewProfile();
  profile->FillLut(const_cast<SyntheticDisplay&>(display), ZtICCSig("A2B2"), 256, 256, 5);
  ZtICCLutTag* tag = LutTag(*profile, "A2B2");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetGridSize(), 5);
  // Node (1, 2, 3) of 5 is RGB (63.75, 127.5, 191.25); XYZ encoded / 199.997.
  const long node = 1 * 25 + 2 * 5 + 3;
  const ZtVector xyz = display.Measure(ZtVector(3, ZtSpace::RGB, 63.75, 127.5, 191.25));
  const ZtVector stored = tag->GetLutVector(node);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(stored[k], xyz[k] / 199.997, 2e-5) << k;
  EXPECT_NEAR(tag->GetInTable(0)[100], 100 / 255.0, 1e-4);  // identity tables
}

// The failures of the fills: no tag is added.
TEST(ZtICCProfileMntrTest, LookupTableFillsRefuseWhatTheyCannotHold) {
  class FourToThree : public ZtTrafo {
   public:
    int GetSrcDim() const override { return 4; }
    int GetDstDim(int) const override { return 3; }
    ZtVector Transform(const ZtVector&) override { return ZtVector(3); }
  };
  class ThreeToFour : public ZtTrafo {
   public:
    int GetSrcDim() const override { return 3; }
    int GetDstDim(int) const override { return 4; }
    ZtVector Transform(const ZtVector&) override { return ZtVector(4); }
  };
  ProfilePtr profile = NewProfile();
  FourToThree fourToThree;
  ThreeToFour threeToFour;
  EXPECT_ZT_ERROR(profile->FillLut(fourToThree, ZtICCSig("A2B0"), 256, 256, 9), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(profile->FillLut(threeToFour, ZtICCSig("A2B0"), 256, 256, 9), ZtErr::DimMismatch);
  ZtMonitorTrafo model;
  EXPECT_ZT_ERROR(profile->B2A1ToB2A0Tag(model, 2), ZtErr::MissingICCTag);
  // A model white without luminance.
  model.SetColorants(ZtVector(3, ZtSpace::XYZ, 1.0, -1.0, 0.0), ZtVector(3, ZtSpace::XYZ, 0.0, -1.0, 1.0),
                     ZtVector(3, ZtSpace::XYZ, 1.0, -1.0, 1.0));
  EXPECT_ZT_ERROR(profile->FillA2B1Tag(model, 9, 2), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(profile->FillB2A1Tag(model, 9, 2), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(profile->FillA2B0Tag(model, 9, 2), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(profile->FillLUTTags(model, 9, 2), ZtErr::ArgErr);
  EXPECT_EQ(profile->GetTagCount(), 0);
  // A grid below 2 is the table's own "ZtArgErr".
  ZtMonitorTrafo fresh;
  EXPECT_ZT_ERROR(profile->FillA2B1Tag(fresh, 1, 2), ZtErr::ArgErr);
  EXPECT_EQ(profile->GetTagCount(), 0);
}

}  // namespace zticcprofilemntr_test

namespace zticcprofilemntr_test {

// A display with sRGB's primaries whose green a calibration holds back to
// 0.05 of its light and blue to 0.5, which leaves a magenta white (x 0.399,
// y 0.218): its green falls below an X of 0 (-0.03) once adapted to D50,
// which the 16-bit XYZ tables cannot hold.
struct MagentaDisplay {
  double gain[3] = {1.0, 0.05, 0.5};
  ZtVector Measure(const ZtVector& rgb) const {
    const double p[3][3] = {{41.24, 35.76, 18.05}, {21.26, 71.52, 7.22}, {1.93, 11.92, 95.05}};
    ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) xyz[r] += p[r][c] * gain[c] * std::pow(std::fmax(rgb[c], 0.0) / 255.0, 2.2);
    }
    return xyz;
  }
};

// lcms2's relative colorimetry of RGB 0..255 through a profile file, as XYZ
// on Y = 1 and as Lab.
struct PeerColour {
  cmsCIEXYZ xyz;
  cmsCIELab lab;
};

class PeerRelative {
 public:
  explicit PeerRelative(const std::string& path) : mProfile(path) {
    mXYZ = cmsCreateXYZProfile();
    if (mProfile.IsOpen())
      mTransform = cmsCreateTransform(mProfile.Handle(), TYPE_RGB_DBL, mXYZ, TYPE_XYZ_DBL,
                                      INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  }
  ~PeerRelative() {
    if (mTransform) cmsDeleteTransform(mTransform);
    cmsCloseProfile(mXYZ);
  }
  bool IsOpen() const { return mTransform != nullptr; }
  PeerColour Of(double r, double g, double b) const {
    const double in[3] = {r / 255, g / 255, b / 255};
    PeerColour c{};
    cmsDoTransform(mTransform, in, &c.xyz, 1);
    cmsXYZ2Lab(cmsD50_XYZ(), &c.lab, &c.xyz);
    return c;
  }

 private:
  PeerProfile mProfile;
  cmsHPROFILE mXYZ = nullptr;
  cmsHTRANSFORM mTransform = nullptr;
};

// Whether the 16-bit XYZ encoding (0 up to 1 + 32767/32768) holds a colour.
bool InXYZEncoding(const cmsCIEXYZ& xyz) {
  const double top = 1.0 + 32767.0 / 32768.0;
  return xyz.X >= 0 && xyz.Y >= 0 && xyz.Z >= 0 && xyz.X <= top && xyz.Y <= top && xyz.Z <= top;
}

// A version 4 profile of such a display gets float twins ('D2B0', 'D2B1')
// of its tables and becomes version 4.3, the first version that defines
// them; lcms2 takes them: its relative colorimetry meets the display's
// colours (Bradford-adapted here from the display's own definition) at
// green and everywhere else. The 16-bit tables beside them agree within
// ΔE2000 1 wherever the encoding holds the colour. A version 2 profile (the
// display profiles' own version) keeps to its version's types: no twins,
// and every reader takes its 16-bit tables, which meet the display within
// ΔE2000 1 wherever the encoding holds the colour; green, beyond it, is
// held at the encoding's edge. (Version 2.4 profiles carried the twins,
// which the ICC's validator refuses there, and 4.2 profiles too.)
TEST(ZtICCProfileMntrTest, TablesBeyondTheXYZEncodingGetFloatTwinsFromVersion43On) {
  zttest::TempFolder folder;
  const MagentaDisplay display;
  ZtMonitorTrafo model;
  BuildModel(model, display);
  const ZtVector white = display.Measure(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  for (const uint32_t version : {0x02400000u, 0x04200000u}) {
    SCOPED_TRACE(testing::Message() << std::hex << version);
    const bool v4 = version >= 0x04000000u;
    ProfilePtr profile = LutProfile(model, version);
    for (const char* name : {"D2B0", "D2B1"}) {
      const ZtICCTag* twin = profile->GetTag(zttest::Text(name).ToSig(), false);
      if (!v4) {
        EXPECT_EQ(twin, nullptr) << name;
        continue;
      }
      ASSERT_NE(twin, nullptr) << name;
      EXPECT_EQ(twin->GetType(), ZtICCSig("mpet")) << name;
    }
    EXPECT_EQ(profile->Header()->version, v4 ? 0x04300000u : 0x02400000u);
    const std::string path = folder.Path("magenta.icc");
    const int format = v4 ? ZtICCProfileBasic::kFormatVersion4 : ZtICCProfileBasic::kFormatVersion2;
    profile->WriteFile(ZtFileSpec(zttest::Text(path)), format, 0, true);
    EXPECT_EQ(zticc_test::Read32(zttest::ReadFile(path), 8), v4 ? 0x04300000u : 0x02400000u);

    // The 16-bit tables alone, as a reader without float tables takes them.
    const std::string tablesPath = folder.Path("tables.icc");
    ProfilePtr tables = LutProfile(model, version);
    tables->DeleteTag(ZtICCSig("D2B0"));
    tables->DeleteTag(ZtICCSig("D2B1"));
    tables->WriteFile(ZtFileSpec(zttest::Text(tablesPath)), format, 0, true);

    const PeerRelative peer(path), sixteen(tablesPath);
    ASSERT_TRUE(peer.IsOpen() && sixteen.IsOpen());
    double largest = 0, green = 0, tablesLargest = 0;
    int beyond = 0;
    for (const double r : {0.0, 64.0, 160.0, 255.0}) {
      for (const double g : {0.0, 90.0, 153.0, 200.0, 255.0}) {
        for (const double b : {0.0, 60.0, 255.0}) {
          const PeerColour predicted = peer.Of(r, g, b);
          const cmsCIELab expected =
              zttest::LabAdaptedToD50(display.Measure(ZtVector(3, ZtSpace::RGB, r, g, b)), white);
          cmsCIEXYZ expectedXYZ;
          cmsLab2XYZ(cmsD50_XYZ(), &expectedXYZ, &expected);
          const double e = cmsCIE2000DeltaE(&predicted.lab, &expected, 1, 1, 1);
          if (r == 0 && g == 255 && b == 0) green = e;
          if (!InXYZEncoding(expectedXYZ)) {
            ++beyond;
            if (!v4) continue;
          }
          largest = std::max(largest, e);
          if (v4 && InXYZEncoding(predicted.xyz)) {
            const PeerColour table = sixteen.Of(r, g, b);
            tablesLargest = std::max(tablesLargest, cmsCIE2000DeltaE(&table.lab, &predicted.lab, 1, 1, 1));
          }
        }
      }
    }
    std::printf(
        "  version %x: green dE2000 %.3f, largest %.3f where it counts (target 1), %d colours beyond "
        "the encoding\n",
        version, green, largest, beyond);
    EXPECT_GT(beyond, 0);
    EXPECT_LT(largest, 1.0);
    if (v4) {
      std::printf(
          "  16-bit tables against the float ones within the encoding: dE2000 largest %.3f (target 1)\n",
          tablesLargest);
      EXPECT_LT(tablesLargest, 1.0);
      EXPECT_LT(green, 1.0);
    }
    // Our reader keeps the twins byte for byte.
    ProfilePtr reread = NewProfile();
    reread->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
    EXPECT_TRUE(CompareProfiles(profile.get(), reread.get(), false));
    // Written as version 2, a profile with twins keeps its tables only.
    if (v4) {
      const std::string v2Path = folder.Path("as-v2.icc");
      profile->WriteFile(ZtFileSpec(zttest::Text(v2Path)), ZtICCProfileBasic::kFormatVersion2, 0, true);
      const std::string bytes = zttest::ReadFile(v2Path);
      EXPECT_EQ(zticc_test::VersionRuleProblems(bytes), "");
      EXPECT_EQ(profile->GetTag(ZtICCSig("D2B1"), false), nullptr);
      EXPECT_NE(profile->GetTag(ZtICCSig("A2B1"), false), nullptr);
    }
  }

  ProfilePtr profile = NewProfile();
  profile->Header()->version = 0x04200000;
  // The ordinary display: no twins, and none left from a fill before.
  const SyntheticDisplay ordinary;
  ZtMonitorTrafo plain;
  BuildModel(plain, ordinary);
  profile->FillLUTTags(model, 9, 2);
  ASSERT_NE(profile->GetTag(ZtICCSig("D2B1"), false), nullptr);
  profile->FillLUTTags(plain, 9, 2);
  EXPECT_EQ(profile->GetTag(ZtICCSig("D2B0"), false), nullptr);
  EXPECT_EQ(profile->GetTag(ZtICCSig("D2B1"), false), nullptr);
}

}  // namespace zticcprofilemntr_test
