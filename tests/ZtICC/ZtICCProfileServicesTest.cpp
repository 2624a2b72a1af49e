// The video-card gamma tag and the profile layer's services for the display
// services, on the monitor simulation (no X display): tables go to and come
// from the simulated video cards.

#include "ZtICC/ZtICCProfileServices.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCGammaEntries.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtSimulatedDisplays.h"
#include "support/ZtTestKit.h"

namespace zticcprofileservices_test {

using zticc_test::Be16;
using zticc_test::Be32;
using zticc_test::FileData;

const char kBluish[] = "/usr/share/color/icc/colord/Bluish.icc";
const char kSRGB[] = "/usr/share/color/icc/colord/sRGB.icc";

using zticc_test::Entries;
using zticc_test::GammaPtr;

GammaPtr CurvedGamma() {
  // The three channels get different parameters, so swapped channels or a plain identity table
  // cannot pass for this one in the comparisons.
  GammaPtr gamma(ZtGamma::New());
  gamma->Fill(ZtVector(3, ZtSpace::RGB, 0.0, 5.0, 10.0), ZtVector(3, ZtSpace::RGB, 255.0, 250.0, 240.0),
              ZtVector(3, 0, 1.0, 1.2, 0.8));
  return gamma;
}

// Two simulated displays in a private home, no X display.
class ZtICCProfileServicesTest : public zttest::QuietTest {
 protected:
  zttest::SimulatedDisplays mDisplays;
};

// The tag holds the table and nothing behind it: its declared size is its
// content.
TEST_F(ZtICCProfileServicesTest, NewGammaObjectGivesA1546ByteIdentityTable) {
  GammaPtr gamma(ZtGamma::New());
  ZtICCGammaTag tag(ZtICCSig("vcgt"));
  EXPECT_EQ(tag.GetType(), ZtICCSig("vcgt"));
  tag.SetGammaTable(*gamma);
  // The ten bytes ahead of the entries are the table type 0, three channels, 256 entries per
  // channel and two bytes per entry. With 3 * 256 * 2 = 1536 bytes of entries that makes 1546.
  std::string expected = Be32(0) + Be16(3) + Be16(256) + Be16(2);
  for (int c = 0; c < 3; ++c) {
    // Multiplying by 257 spreads the 8-bit index over the full 16-bit range: 0 stays 0, 128
    // becomes 32896 and 255 becomes 65535.
    for (int i = 0; i < 256; ++i) expected += Be16(static_cast<uint16_t>(i * 257));
  }
  ASSERT_EQ(expected.size(), 1546u);
  EXPECT_EQ(FileData(tag), expected);
  EXPECT_EQ(tag.GetSize(), 1556u);  // 8 + 1546, padded
}

TEST_F(ZtICCProfileServicesTest, TablesTravelThroughTheTagUnchanged) {
  GammaPtr source = CurvedGamma();
  ZtICCGammaTag tag(ZtICCSig("vcgt"));
  tag.SetGammaTable(*source);
  GammaPtr target(ZtGamma::New());
  tag.GetGammaTable(*target);
  EXPECT_EQ(Entries(*target), Entries(*source));

  // These contents stop after the channel count, before the entry count and the entries. Reading
  // them must fail with a format error and leave the target's earlier table untouched.
  ZtICCGammaTag* broken =
      zticc_test::ReadTag<ZtICCGammaTag>(ZtICCSig("vcgt"), Be32(0) + Be16(3), ZtICCSig("vcgt"));
  EXPECT_ZT_ERROR(broken->GetGammaTable(*target), ZtErr::FormatErr);
  EXPECT_EQ(Entries(*target), Entries(*source));
  broken->Delete();
}

TEST_F(ZtICCProfileServicesTest, TableOfADisplayIsReadFromItsVideoCard) {
  GammaPtr loaded = CurvedGamma();
  loaded->SetMonitorIndex(1);
  loaded->Set();
  ZtICCGammaTag tag(ZtICCSig("vcgt"));
  // Given a display index instead of a gamma object, SetGammaTable fetches the table from that
  // display's simulated card, here the one that loaded->Set() put there.
  tag.SetGammaTable(1);
  GammaPtr back(ZtGamma::New());
  tag.GetGammaTable(*back);
  EXPECT_EQ(Entries(*back), Entries(*loaded));
  tag.SetGammaTable(0);  // never loaded: the identity
  tag.GetGammaTable(*back);
  EXPECT_EQ(back->GetValue(1, 128), 128 * 257);
}

// colord's Bluish.icc carries a 'vcgt': through GetGammaTable it gives the
// curves lcms2 reads from it.
TEST_F(ZtICCProfileServicesTest, BluishVcgtGivesLcms2Curves) {
  if (!std::filesystem::exists(kBluish)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  ZtICCProfile* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(kBluish), ZtICCProfileBasic::kReadAll);
  // The tag is used without a reference of its own, so the table has to be copied into gamma
  // before the profile is deleted.
  ZtICCGammaTag* tag = ZtCastTo<ZtICCGammaTag>(profile->GetTag(ZtICCSig("vcgt"), true));
  ASSERT_NE(tag, nullptr);
  GammaPtr gamma(ZtGamma::New());
  tag->GetGammaTable(*gamma);
  profile->Delete();

  cmsHPROFILE peer = cmsOpenProfileFromFile(kBluish, "r");
  ASSERT_NE(peer, nullptr);
  // lcms2 returns an array of three curves that belongs to the open profile, so it may be used
  // only until cmsCloseProfile and is not freed here.
  auto** curves = static_cast<cmsToneCurve**>(cmsReadTag(peer, cmsSigVcgtTag));
  ASSERT_NE(curves, nullptr);
  ASSERT_EQ(gamma->ValueCount(), 256);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      // Index i * 257 falls exactly on a node of a 256-entry table, so no interpolation comes in
      // and the values can be compared for equality.
      ASSERT_EQ(gamma->GetValue(c, i), cmsEvalToneCurve16(curves[c], static_cast<cmsUInt16Number>(i * 257)))
          << c << " " << i;
    }
  }
  cmsCloseProfile(peer);
}

TEST_F(ZtICCProfileServicesTest, DisplayServicesLoadAProfilesVcgtIntoTheVideoCard) {
  if (!std::filesystem::exists(kBluish)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  // The services are installed before they are fetched, so that the calls below reach the profile
  // layer.
  ZtInstallICCServices();
  ZtICCServices& services = ZtGetICCServices();
  std::vector<uint8_t> body;
  // A profile without a 'vcgt' tag is an ordinary case: the answer is false and no error is
  // raised.
  EXPECT_FALSE(services.ReadVideoCardTag(ZtFileSpec(kSRGB), body));
  ASSERT_TRUE(services.ReadVideoCardTag(ZtFileSpec(kBluish), body));

  ZtICCProfile* profile = new ZtICCProfile();
  profile->ReadFile(ZtFileSpec(kBluish), ZtICCProfileBasic::kReadAll);
  // The body handed to the display services has to match the tag's contents byte for byte, as the
  // profile layer itself reads them.
  const std::string tagBody = FileData(*profile->GetTag(ZtICCSig("vcgt"), true));
  profile->Delete();
  EXPECT_EQ(std::string(body.begin(), body.end()), tagBody);

  const ZtFileSpec bluish(kBluish);
  ZtSetIndexedICCVideoCardTag(&bluish, 1);
  // Reading display 1 back through a fresh gamma object shows what reached the card; the expected
  // table is decoded from the raw tag body.
  GammaPtr loaded(ZtGamma::New());
  loaded->SetMonitorIndex(1);
  loaded->Get();
  GammaPtr expected(ZtGamma::New());
  expected->SetData(body.data(), static_cast<long>(body.size()));
  EXPECT_EQ(Entries(*loaded), Entries(*expected));

  // A file that does not exist raises an error, unlike the profile without the tag above, which
  // only gives false.
  EXPECT_NE(zttest::ErrorCode([&] {
              services.ReadVideoCardTag(ZtFileSpec(zttest::Text(mDisplays.Home().Path("none.icc"))), body);
            }),
            0u);
}

// With the profile services installed, a simulated display with sRGB.icc
// gets working transforms both ways: white goes to D50 and back.
TEST_F(ZtICCProfileServicesTest, MonitorTrafoOfASimulatedDisplayWorks) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  ZtInstallICCServices();
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  // The display needs its profile before the transforms are requested. The second argument of
  // GetMonitorTrafo picks the direction: false gives RGB to XYZ, true gives XYZ to RGB.
  monitors->SetSystemProfile(0, ZtFileSpec(kSRGB));
  ZtTrafo* toXYZ = monitors->GetMonitorTrafo(0, false);
  ZtTrafo* toRGB = monitors->GetMonitorTrafo(0, true);
  ASSERT_NE(toXYZ, nullptr);
  ASSERT_NE(toRGB, nullptr);
  const ZtVector white = toXYZ->Transform(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  EXPECT_EQ(white.GetType(), ZtSpace::XYZ);
  // D50 on the scale where Y of white is 100.
  const double d50[3] = {96.42, 100.0, 82.49};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(white[k], d50[k], 0.02) << k;
  // The second check starts from a colour away from white and goes XYZ to RGB to XYZ, so an error
  // in either direction, or a mismatch between the two, shows up as a difference.
  const ZtVector back = toRGB->Transform(ZtVector(3, ZtSpace::XYZ, 20.0, 30.0, 25.0));
  const ZtVector again = toXYZ->Transform(back);
  EXPECT_NEAR(again[0], 20.0, 1e-3);
  EXPECT_NEAR(again[1], 30.0, 1e-3);
  EXPECT_NEAR(again[2], 25.0, 1e-3);
}

}  // namespace zticcprofileservices_test
