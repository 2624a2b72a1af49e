/*
 * Checks how the gamut shares of a display profile are scored and stored. A pair of transforms,
 * Lab to device and back, goes into VolumeRig, whose Run() executes the test; the shares are then
 * read from the manager by key, with -1 standing for "never stored". LabDisplay gives an ideal
 * round trip into which a test can put an exact error, so the expected score can be worked out by
 * hand. LcmsProfile puts real ICC profiles in its place, and LcmsISOShare scores the print inks a
 * second way for comparison. The lookup and reading of the print reference are also tested
 * directly, without a rig.
 */
#include "ZtEval/ZtDeviceTestGamutVolume.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtLcmsTrafo.h"
#include "support/ZtTestKit.h"
#include "support/ZtTestPaths.h"

namespace ztdevicetestgamutvolume_test {

const char* const kShares[] = {"sRGBGamutVolume", "AdobeRGBGamutVolume", "ECIRGBGamutVolume",
                               "ISOGamutVolume"};

// A manager with the profile's two transforms and the shipped resources.
struct VolumeRig {
  // The manager gets bare pointers, so the tests declare their transforms before the rig and these
  // outlive it. The resources folder has to be set before Run(), which looks up the print
  // reference there.
  VolumeRig(ZtTrafo* cie2dev, ZtTrafo* dev2cie) {
    env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
    mgr.SetCIE2DevTrafo(cie2dev);
    mgr.SetDev2CIETrafo(dev2cie);
  }
  // The test object is new for every call but the manager stays, so options set between two runs
  // take effect and values stored by an earlier run remain readable.
  void Run() {
    ZtDeviceTestGamutVolume test;
    test.Run(mgr, log, 0);
  }
  zttest::ScopedEnv env;
  ZtDeviceTestMgr mgr;
  zttest::ReportLog log;
};

ZtVector AsLab(const ZtVector& v) {
  ZtVector lab = ZtCIEConversion(ZtSpace::Lab, v);
  return lab;
}

// A "display" that shows every Lab colour as it is: the device values are
// the Lab values themselves, moved by distort on the way back.
struct LabDisplay {
  // Without distort the round trip is exact. With it, the distance between a colour and its return
  // is just what distort adds, whatever the colour.
  explicit LabDisplay(std::function<ZtVector(const ZtVector&)> distort = nullptr)
      : back([distort](const ZtVector& device) {
          ZtVector lab(3, ZtSpace::Lab, device[0], device[1], device[2]);
          return distort ? distort(lab) : lab;
        }) {}
  // Converting first lets callers hand in another CIE space than Lab; back relies on the three
  // device values being L, a and b in this order.
  zttest::FunctionTrafo there{[](const ZtVector& lab) { return AsLab(lab); }};
  zttest::FunctionTrafo back;
};

TEST(ZtDeviceTestGamutVolumeTest, ExactInversesReachEveryGamut) {
  LabDisplay display;
  VolumeRig rig(&display.there, &display.back);
  rig.Run();
  // The fallback of -1 lies outside the range of shares, so a key that was not stored fails here
  // and cannot pass as a low score.
  for (const char* key : kShares) EXPECT_DOUBLE_EQ(rig.mgr.GetValue(key, -1.0), 1.0) << key;
  EXPECT_TRUE(rig.log.calls.empty());  // no report section
}

TEST(ZtDeviceTestGamutVolumeTest, ACornerLostAtFullSaturationScores99) {
  // sRGB's red as the model gives it; only colours beyond 99.5 % of the way
  // from the gray centre to it come back 6 lighter.
  ZtStandardRGBTrafo srgb(ZtSpace::RGB, ZtSpace::XYZ, 3);
  const ZtVector red = AsLab(srgb.Transform(zttest::RGB(255, 0, 0)));
  // The gray centre lies halfway between black and L 100. With black at L 0 this is 50, and a*
  // grows evenly from 0 at the centre to red's value at the corner, which the threshold below
  // counts on.
  const double centreL = (AsLab(srgb.Transform(zttest::RGB(0, 0, 0)))[0] + 100) / 2;
  ASSERT_NEAR(centreL, 50, 1e-6);
  LabDisplay display([&](const ZtVector& lab) {
    ZtVector out = lab;
    // Step 100 towards red has the full a* and is moved by 6, above the tolerance of 5; step 99
    // has 0.99 of it, below 0.995, and returns unchanged. The b* condition spares magenta, whose
    // a* is also high but whose b* is negative.
    if (lab[1] > 0.995 * red[1] && lab[2] > 0.5 * red[2]) out[0] += 6;
    return out;
  });
  ZtDeviceTestGamutVolume test;
  // Six corners count up to 100 steps: five reach 100 and red stops at 99, giving 599 / 600.
  EXPECT_NEAR(test.CalcCubeVolume(&srgb, &display.there, &display.back, 5), (5 * 100 + 99) / 600.0, 1e-12);
  // A difference of exactly the tolerance still passes.
  LabDisplay atTolerance([](const ZtVector& lab) {
    ZtVector out = lab;
    out[0] += 5;
    return out;
  });
  EXPECT_EQ(test.CalcCubeVolume(&srgb, &atTolerance.there, &atTolerance.back, 5), 1.0);
}

TEST(ZtDeviceTestGamutVolumeTest, AProfileFailingAtTheCentreScoresZero) {
  LabDisplay display([](const ZtVector& lab) {
    ZtVector out = lab;
    // The error of 5.5 applies to the centre too, so no step towards any corner passes. The shares
    // are stored as 0, which differs from the -1 of a share not stored.
    out[0] += 5.5;
    return out;
  });
  VolumeRig rig(&display.there, &display.back);
  rig.Run();
  for (const char* key : kShares) EXPECT_EQ(rig.mgr.GetValue(key, -1.0), 0.0) << key;
}

TEST(ZtDeviceTestGamutVolumeTest, MissingTransformsAndReferences) {
  LabDisplay display;
  {
    VolumeRig rig(nullptr, &display.back);
    EXPECT_ZT_ERROR(rig.Run(), ZtErr::ArgErr);
    // The error comes before the first share is stored.
    EXPECT_EQ(rig.mgr.GetValue("sRGBGamutVolume", -1.0), -1.0);
  }
  ZtDeviceTestGamutVolume test;
  EXPECT_ZT_ERROR(test.CalcPrimaryVolume(nullptr, &display.there, &display.back, 5), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(test.CalcCubeVolume(&display.there, &display.there, nullptr, 5), ZtErr::ArgErr);

  // A missing print reference: error 12 with its path, the RGB shares kept.
  zttest::TempFolder temp;
  const std::string missing = temp.Path("NoSuchReference.txt");
  VolumeRig rig(&display.there, &display.back);
  rig.mgr.SetOption("ISOGamutReference", missing.c_str());
  const ZtError error = zttest::ErrorOf([&] { rig.Run(); });
  EXPECT_EQ(error.GetErr(), ZtErr::FileNotOpen);
  EXPECT_NE(std::string(error.what()).find("Could not open reference file! " + missing), std::string::npos)
      << error.what();
  // The RGB shares are stored before the print reference is opened, so its failure does not lose
  // them.
  for (const char* key : {"sRGBGamutVolume", "AdobeRGBGamutVolume", "ECIRGBGamutVolume"})
    EXPECT_EQ(rig.mgr.GetValue(key, -1.0), 1.0) << key;
  EXPECT_EQ(rig.mgr.GetValue("ISOGamutVolume", -1.0), -1.0);

  // A reference that is no CGATS text: the reader's error; one without CIE
  // values for its device values: a format error, not a model of nothing.
  const std::string junk = temp.WriteFile("Junk.txt", "this is not a chart\n");
  rig.mgr.SetOption("ISOGamutReference", junk.c_str());
  // Only some error is required here, as the exact code is the reader's own matter.
  EXPECT_NE(zttest::ErrorOf([&] { rig.Run(); }).GetErr(), 0u);
  const std::string deviceOnly = temp.WriteFile("DeviceOnly.txt",
                                                "CGATS.17\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y "
                                                "CMYK_K\nEND_DATA_FORMAT\nBEGIN_DATA\n0 0 0 0\n100 0 0 "
                                                "0\nEND_DATA\n");
  rig.mgr.SetOption("ISOGamutReference", deviceOnly.c_str());
  EXPECT_ZT_ERROR(rig.Run(), ZtErr::FormatErr);
}

TEST(ZtDeviceTestGamutVolumeTest, ReferenceNamesStayInTheResourcesFolder) {
  zttest::ScopedEnv env;
  env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
  // The folder is taken from ZtFileSpec and not from the variable, so that it has the library's
  // own spelling, including the separator that the file name is appended to below.
  const std::string resources = ZtFileSpec("x", kZtFolderResources).GetPath().c_str();
  EXPECT_EQ(std::string(ZtDeviceTestGamutVolume::FindReference("ISO-Reference.txt").GetFullName().c_str()),
            resources + "ISO-Reference.txt");
  // A relative name cannot leave the folder.
  EXPECT_EQ(std::string(ZtDeviceTestGamutVolume::FindReference("../secret.txt").GetPath().c_str()),
            resources);
  // An absolute name is the exception: it is used as given, which lets a user choose a reference
  // of their own.
  EXPECT_EQ(std::string(ZtDeviceTestGamutVolume::FindReference("/tmp/own.txt").GetFullName().c_str()),
            "/tmp/own.txt");
}

TEST(ZtDeviceTestGamutVolumeTest, ScrambledReferenceReadsLikeThePlainOne) {
  zttest::ScopedEnv env;
  env.Set("ZT_RESOURCES_DIR", zttest::ShippedResources());
  const ZtFileSpec plain = ZtDeviceTestGamutVolume::FindReference("ISO-Reference.txt");
  ZtString text(zttest::ReadFile(plain.GetFullName().c_str()).c_str());
  ZtEncryption::AutoEncrypt(text);
  zttest::TempFolder temp;
  const std::string scrambled = temp.WriteFile("Scrambled.txt", zttest::Bytes(text));
  // Makes sure the text really was changed; otherwise the second read would only repeat the plain
  // case.
  ASSERT_EQ(zttest::ReadFile(scrambled).find("BEGIN_DATA"), std::string::npos);

  ZtMatrix device, cie, device2, cie2;
  ZtDeviceTestGamutVolume::ReadReference(plain, 2, device, cie);
  ZtDeviceTestGamutVolume::ReadReference(ZtFileSpec(scrambled.c_str()), 2, device2, cie2);
  // Patches are columns and channels are rows, hence Value(r, i) below with the patch second.
  ASSERT_EQ(device.Width(), 216);
  ASSERT_EQ(cie.Width(), 216);
  EXPECT_EQ(device.GetType(), ZtSpace::CMYK);
  EXPECT_TRUE(ZtColorType::IsCIESpace(cie.GetType()));
  EXPECT_EQ(device2.Width(), 216);
  // Steps of 17 sample 13 patches, from 0 to 204.
  for (int i = 0; i < 216; i += 17)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(cie.Value(r, i), cie2.Value(r, i));
}

// --- lcms2 as the profile -------------------------------------------------------------

const std::string kColord = "/usr/share/color/icc/colord/";

// The profile's two transforms by lcms2: Lab to display RGB (clipped) and back.
struct LcmsProfile {
  explicit LcmsProfile(const std::string& name)
      : lab(cmsCreateLab4Profile(nullptr)), display(zttest::OpenLcmsProfile((kColord + name).c_str())) {}
  ~LcmsProfile() { cmsCloseProfile(lab); }
  // The transforms below are constructed even if the profile could not be opened, so ask this
  // before using them.
  bool Ready() const { return display != nullptr; }
  // The order of these four members matters: there and back are initialised from lab and display,
  // which must be declared first.
  cmsHPROFILE lab;
  zttest::LcmsProfilePtr display;
  zttest::LcmsTrafo there{lab, display.get(), INTENT_RELATIVE_COLORIMETRIC, true};
  zttest::LcmsTrafo back{display.get(), lab, INTENT_RELATIVE_COLORIMETRIC, false};
};

// The print reference's own ramps from paper white to full cyan, magenta and
// yellow, read straight from the shipped file: level -> Lab, per ink.
std::vector<std::map<double, cmsCIELab>> ReferenceRamps() {
  std::ifstream in(zttest::ShippedResources() + "/ISO-Reference.txt");
  std::vector<std::map<double, cmsCIELab>> ramps(3);
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (line == "BEGIN_DATA") {
      data = true;
      continue;
    }
    if (line == "END_DATA") break;
    // Skips the header, whose lines do not have the numeric columns read below.
    if (!data) continue;
    std::istringstream fields(line);
    double id, cmyk[4];
    cmsCIELab lab;
    fields >> id >> cmyk[0] >> cmyk[1] >> cmyk[2] >> cmyk[3] >> lab.L >> lab.a >> lab.b;
    for (int ink = 0; ink < 3; ++ink) {
      // A row belongs to an ink's ramp if black and the other two inks are 0. A row 40 0 0 0 goes
      // to cyan only, while paper white, 0 0 0 0, passes for all three and gives every ramp its
      // start at level 0.
      bool alone = cmyk[3] == 0;
      for (int other = 0; other < 3; ++other) alone = alone && (other == ink || cmyk[other] == 0);
      if (alone) ramps[static_cast<size_t>(ink)][cmyk[ink]] = lab;
    }
  }
  return ramps;
}

// The ISO share walked independently: along each ramp (linear between its
// levels) from full ink down, the first step whose Lab comes back from the
// display (16-bit RGB, relative colorimetric) within DeltaE-76 5.
double LcmsISOShare(cmsHPROFILE display) {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM there =
      cmsCreateTransform(lab, TYPE_Lab_DBL, display, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM back =
      cmsCreateTransform(display, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  int score = 0;
  for (const auto& ramp : ReferenceRamps()) {
    for (int f = 100; f >= 0; --f) {
      // Finds the levels around f: with 40 and 70 in the ramp, f = 55 gives lo = 40, hi = 70 and t
      // = 0.5. A ramp must reach level 100, because hi is dereferenced without a check for the
      // end.
      auto hi = ramp.lower_bound(f);
      auto lo = hi == ramp.begin() ? hi : std::prev(hi);
      // On an exact level both ends are the same entry, so t is 0 and the measured Lab is used
      // without interpolation.
      if (hi->first == f) lo = hi;
      const double t = hi == lo ? 0 : (f - lo->first) / (hi->first - lo->first);
      const cmsCIELab p{lo->second.L + t * (hi->second.L - lo->second.L),
                        lo->second.a + t * (hi->second.a - lo->second.a),
                        lo->second.b + t * (hi->second.b - lo->second.b)};
      // Unsigned 16-bit values cannot hold a colour outside the display's range, so such a colour
      // is clipped and comes back shifted; that shift is what the DeltaE below measures.
      cmsUInt16Number rgb[3];
      cmsCIELab q;
      cmsDoTransform(there, &p, rgb, 1);
      cmsDoTransform(back, rgb, &q, 1);
      if (cmsDeltaE(&p, &q) <= 5) {
        // The walk starts at full ink, so the first hit is the highest level reached. An ink
        // without a hit adds nothing.
        score += f;
        break;
      }
    }
  }
  cmsDeleteTransform(there);
  cmsDeleteTransform(back);
  cmsCloseProfile(lab);
  // Three inks of up to 100 each: 100, 90 and 80 would give 0.9.
  return score / 300.0;
}

TEST(ZtDeviceTestGamutVolumeTest, SharesOfColordProfilesAgainstLcms) {
  std::map<std::string, std::map<std::string, double>> shares;
  for (const char* name : {"sRGB.icc", "AdobeRGB1998.icc", "WideGamutRGB.icc"}) {
    SCOPED_TRACE(name);
    LcmsProfile profile(name);
    if (!profile.Ready()) ZT_SKIP_WITHOUT_TOOL() << "colord-data's " << name << " is not installed";
    VolumeRig rig(&profile.there, &profile.back);
    rig.Run();
    for (const char* key : kShares) shares[name][key] = rig.mgr.GetValue(key, -1.0);
    const double iso = shares[name]["ISOGamutVolume"];
    const double peer = LcmsISOShare(profile.display.get());
    std::printf("%s: sRGB %.3f, Adobe RGB %.3f, ECI RGB %.3f, ISO %.3f (lcms2 walk %.3f)\n", name,
                shares[name]["sRGBGamutVolume"], shares[name]["AdobeRGBGamutVolume"],
                shares[name]["ECIRGBGamutVolume"], iso, peer);
    // 0.03 allows the two walks to differ by nine of the 300 steps in total.
    EXPECT_NEAR(iso, peer, 0.03);
  }
  EXPECT_NEAR(shares["sRGB.icc"]["sRGBGamutVolume"], 1, 0.01);
  EXPECT_NEAR(shares["AdobeRGB1998.icc"]["AdobeRGBGamutVolume"], 1, 0.01);
  EXPECT_LT(shares["sRGB.icc"]["AdobeRGBGamutVolume"], 0.99);
  EXPECT_LT(shares["sRGB.icc"]["ISOGamutVolume"], shares["AdobeRGB1998.icc"]["ISOGamutVolume"]);
  // Equality is allowed here, since a wider gamut adds nothing once the ramps are already reached
  // as far as they go.
  EXPECT_LE(shares["AdobeRGB1998.icc"]["ISOGamutVolume"], shares["WideGamutRGB.icc"]["ISOGamutVolume"]);
}

}  // namespace ztdevicetestgamutvolume_test
