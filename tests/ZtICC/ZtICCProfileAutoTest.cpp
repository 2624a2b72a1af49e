// Profiles made from transforms and charts: class, colour spaces and the
// sequence tag by the transform's types, table sizes, named colours; lcms2
// reads what is written.

#include "ZtICC/ZtICCProfileAuto.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "support/ZtTestKit.h"

namespace zticcprofileauto_test {

// Fills profiles from colour transforms or from pairs of colour sets, then checks the class,
// colour spaces, tags and table sizes that come out, and that refused input leaves the profile
// unchanged. Each test owns its profiles through this wrapper, whose destructor calls Delete in
// place of a plain delete, so a failed ASSERT that returns early still releases them. One test
// also saves its profile to a temporary folder and has lcms2 open it, read its tags and run
// colours through its table.
struct Profile {
  ZtICCProfileAuto* p = new ZtICCProfileAuto();
  ~Profile() { p->Delete(); }
  ZtICCProfileAuto* operator->() const { return p; }
};

// Walks the list by index instead of asking GetTag for one signature, so a second tag with the
// same signature shows up as a count of 2.
int CountTags(const ZtICCProfileAuto& profile, const char (&signature)[5]) {
  int n = 0;
  for (int i = 0; i < profile.GetTagCount(); ++i) {
    if (profile.GetIndexedTag(i)->GetSignature() == ZtICCSig(signature)) ++n;
  }
  return n;
}

ZtICCLutTag* Table(const ZtICCProfileAuto& profile) {
  return ZtCastTo<ZtICCLutTag>(profile.GetTag(ZtICCSig("A2B0"), true));
}

TEST(ZtICCProfileAutoTest, ClassAndSequenceFollowTheTypes) {
  ZtDefaultColorTrafo rgbToLab(ZtSpace::RGB, ZtSpace::Lab);
  ZtDefaultColorTrafo xyzToLab(ZtSpace::XYZ, ZtSpace::Lab);
  const struct {
    ZtTrafo* trafo;
    const char* deviceClass;
    int sequences;
  } cases[] = {{&rgbToLab, "link", 1}, {&xyzToLab, "abst", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deviceClass);
    Profile profile;
    profile->Fill(c.trafo, nullptr, nullptr, 9, 256, 256, nullptr);
    EXPECT_EQ(profile->GetDeviceClass(), zttest::Text(c.deviceClass).ToSig());
    EXPECT_EQ(profile->GetPCS(), ZtICCSig("Lab "));
    // The sequence tag goes with the device link alone: RGB to Lab gives one 'pseq', XYZ to Lab,
    // an abstract profile, gives none.
    EXPECT_EQ(CountTags(*profile.p, "pseq"), c.sequences);
    // A second fill replaces the table and keeps the one sequence tag.
    profile->Fill(*c.trafo, 9, 256, 256, nullptr);
    EXPECT_EQ(CountTags(*profile.p, "pseq"), c.sequences);
    EXPECT_EQ(CountTags(*profile.p, "A2B0"), 1);
  }
}

TEST(ZtICCProfileAutoTest, SmallCountsGiveTwoPointTablesAndNoTypesAnError) {
  Profile profile;
  ZtDefaultColorTrafo curves(ZtSpace::RGB, ZtSpace::RGB);
  // Only input curves: their types on both sides.
  profile->Fill(nullptr, &curves, nullptr, 0, 0, 0, nullptr);
  ZtICCLutTag* table = Table(*profile.p);
  ASSERT_NE(table, nullptr);
  // The three counts passed were 0, and each comes out as 2, the fewest points that can still span
  // a range.
  EXPECT_EQ(table->GetGridSize(), 2);
  EXPECT_EQ(table->GetInLutLen(), 2);
  EXPECT_EQ(table->GetOutLutLen(), 2);
  EXPECT_EQ(profile->GetDCS(), ZtICCSig("RGB "));
  EXPECT_EQ(profile->GetPCS(), ZtICCSig("RGB "));

  Profile untouched;
  // Copied by value, so that the comparisons at the end see a header field changed by a Fill that
  // failed halfway.
  const icHeader before = *untouched->Header();
  // Type 0 on both sides: a transform is present, but it names no colour space the header could
  // take.
  ZtDefaultColorTrafo untyped(0, 0);
  EXPECT_ZT_ERROR(untouched->Fill(nullptr, nullptr, nullptr, 9, 256, 256, nullptr), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(untouched->Fill(&untyped, nullptr, nullptr, 9, 256, 256, nullptr), ZtErr::ArgErr);
  // The split form has no lower bound: a grid of 1 is the table's error.
  ZtDefaultColorTrafo rgbToLab(ZtSpace::RGB, ZtSpace::Lab);
  EXPECT_ZT_ERROR(untouched->Fill(rgbToLab, 1, 256, 256, nullptr), ZtErr::ArgErr);
  EXPECT_EQ(untouched->GetTagCount(), 0);
  EXPECT_EQ(untouched->Header()->deviceClass, before.deviceClass);
  EXPECT_EQ(untouched->Header()->colorSpace, before.colorSpace);
}

// The split form written and read by lcms2: every tag opens and the table
// reproduces the transform at its nodes.
TEST(ZtICCProfileAutoTest, TableFromOneTransformReadsInLcms2) {
  zttest::TempFolder folder;
  ZtDefaultColorTrafo rgbToLab(ZtSpace::RGB, ZtSpace::Lab);
  Profile profile;
  profile->Fill(rgbToLab, 17, 256, 256, nullptr);
  profile->AddDescriptionTag(ZtString("RGB to Lab"), 0);
  const std::string path = folder.Path("auto.icc");
  profile->WriteFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kFormatKeep, 0, true);
  cmsHPROFILE peer = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  const cmsInt32Number count = cmsGetTagCount(peer);
  EXPECT_EQ(count, profile->GetTagCount());
  // cmsReadTag parses the tag's content and gives null when it cannot, so this catches a tag that
  // is listed in the table but malformed.
  for (cmsInt32Number i = 0; i < count; ++i) {
    const cmsTagSignature signature = cmsGetTagSignature(peer, i);
    EXPECT_NE(cmsReadTag(peer, signature), nullptr) << std::hex << signature;
  }
  EXPECT_TRUE(cmsIsTag(peer, cmsSigProfileSequenceDescTag));
  // A device link holds both ends of the conversion, so lcms2 takes no output profile here.
  cmsHTRANSFORM link = cmsCreateTransform(peer, TYPE_RGB_DBL, nullptr, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(link, nullptr);
  // With 17 grid points the samples sit on nodes: v = 0.25 asks for (0.25, 0.75, 0.5), which is 4,
  // 12 and 8 of the 16 steps.
  for (const double v : {0.0, 0.25, 0.5, 1.0}) {
    const double in[3] = {v, 1 - v, 0.5};
    cmsCIELab out;
    cmsDoTransform(link, in, &out, 1);
    // lcms2 takes RGB doubles from 0 to 1, while this transform takes 0 to 255, hence the factors.
    const ZtVector expected = rgbToLab.Transform(ZtVector(3, ZtSpace::RGB, v * 255, (1 - v) * 255, 127.5));
    EXPECT_NEAR(out.L, expected[0], 0.5) << v;
    EXPECT_NEAR(out.a, expected[1], 0.5) << v;
    EXPECT_NEAR(out.b, expected[2], 0.5) << v;
  }
  cmsDeleteTransform(link);
  cmsCloseProfile(peer);
}

TEST(ZtICCProfileAutoTest, NamedColourProfileFromTwoSets) {
  const struct {
    unsigned long device;
    unsigned long measured;
    const char* colourSpace;
    const char* pcs;
  } cases[] = {
      {ZtSpace::CMYK, ZtSpace::Lab, "CMYK", "Lab "},
      {ZtSpace::RGB, ZtSpace::XYZ, "RGB ", "XYZ "},
      {ZtSpace::RGB, ZtSpace::Luv, "RGB ", "Lab "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colourSpace);
    // The first size is the number of channels, 4 for CMYK, and the second the number of colours,
    // so both sets describe two colours.
    ZtMatrix device(ZtColorType::GetDim(c.device), 2, c.device), measured(3, 2, c.measured);
    measured.Value(0, 1) = 50;
    Profile profile;
    profile->SetColors(device, measured);
    EXPECT_EQ(profile->GetDeviceClass(), ZtICCSig("nmcl"));
    EXPECT_EQ(profile->GetDCS(), zttest::Text(c.colourSpace).ToSig());
    // A PCS is either XYZ or Lab, so colours measured in Luv come out under Lab.
    EXPECT_EQ(profile->GetPCS(), zttest::Text(c.pcs).ToSig());
    EXPECT_EQ(profile->GetTagCount(), 2);
    EXPECT_EQ(CountTags(*profile.p, "ncl2"), 1);
    EXPECT_EQ(CountTags(*profile.p, "wtpt"), 1);  // the class requires it
  }
}

// A chart of device values alone has nothing to name: refused in words,
// the profile left as it was.
TEST(ZtICCProfileAutoTest, NamedColoursNeedMeasuredColours) {
  ZtMatrix device(3, 2, ZtSpace::RGB);
  Profile profile;
  // The error is caught as an object because both its code and its exact wording are checked; the
  // empty matrix stands for the absent measurements.
  const ZtError refusal = zttest::ErrorOf([&] { profile->SetColors(device, ZtMatrix()); });
  EXPECT_EQ(refusal.GetErr(), ZtErr::Message);
  EXPECT_EQ(std::string(refusal.what()),
            "The chart holds no measured colours (XYZ or L*a*b*): a named-colour profile gives every colour its "
            "measured value, so it cannot be made from device values alone.");
  EXPECT_EQ(profile->GetTagCount(), 0);
}

}  // namespace zticcprofileauto_test
