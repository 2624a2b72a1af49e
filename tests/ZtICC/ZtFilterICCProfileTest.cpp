// The table filter: the walk offers every grid point, writes back only what
// the filter changes, passes through the tag's curves on request, leaves
// other tag kinds alone and reports progress sparingly.

#include "ZtICC/ZtFilterICCProfile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtObject.h"
#include "ZtCurves/ZtVectorLinearization.h"
#include "ZtICC/ZtICCLutFill.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtProgress.h"
#include "support/ZtTestKit.h"

namespace ztfiltericcprofile_test {

// A display profile whose 'A2B0' (RGB to Lab) has gamma input tables and a
// 9-point grid.
ZtICCProfile* LabTableProfile() {
  auto* profile = new ZtICCProfile();
  profile->Header()->deviceClass = ZtICCSig("mntr");
  profile->Header()->colorSpace = ZtICCSig("RGB ");
  profile->Header()->pcs = ZtICCSig("Lab ");
  ZtDefaultColorTrafo toLab(ZtSpace::RGB, ZtSpace::Lab);
  ZtSmartPtr<ZtICCLutTag> tag =
      ZtNewLut16Tag(ZtICCSig("A2B0"), 3, 3, 256, 256, 9, ZtSpace::RGB, ZtSpace::Lab);
  ZtVectorLinearization gamma;
  gamma.SetDim(3);
  for (int c = 0; c < 3; ++c) gamma.GetCurve(c).SetCurve(1.8);
  tag->FillInLut(&gamma, ZtSpace::RGB, ZtSpace::Lab);
  ZtFillLutGrid(*tag, {&toLab}, nullptr);
  profile->AddTag(tag);
  profile->AddCurveTag(ZtICCSig("rTRC"), ZtVector(1, 0, 2.2));
  return profile;
}

std::vector<unsigned short> Words(ZtICCProfile& profile) {
  auto* tag = ZtCastTo<ZtICCLutTag>(profile.GetTag(ZtICCSig("A2B0"), true));
  std::vector<unsigned short> words;
  for (int node = 0; node < 729; ++node) {
    unsigned short w[3];
    tag->GetLutWords(node, w);
    words.insert(words.end(), w, w + 3);
  }
  return words;
}

// Counts the points and answers as told, optionally setting L* to 50.
class CountingFilter : public ZtFilterICCProfile {
 public:
  CountingFilter(bool rewrite, bool setL) : mRewrite(rewrite), mSetL(setL) {}
  bool LutLutFilter(const ZtVector& input, ZtVector& output) override {
    ++calls;
    inputType = input.GetType();
    outputType = output.GetType();
    if (mSetL) output[0] = 50;
    return mRewrite;
  }
  int calls = 0;
  unsigned long inputType = 0, outputType = 0;

 private:
  bool mRewrite, mSetL;
};

TEST(ZtFilterICCProfileTest, FiltersThatChangeNothingLeaveTheTable) {
  for (const bool throughCurves : {false, true}) {
    SCOPED_TRACE(throughCurves);
    ZtICCProfile* profile = LabTableProfile();
    const std::vector<unsigned short> before = Words(*profile);
    ZtFilterICCProfile base;
    base.SetProfile(profile, true);
    base.FilterLutLut(ZtICCSig("A2B0"), throughCurves, nullptr);
    EXPECT_EQ(Words(*profile), before);
    // Written back as they were: the same, up to the encoding's rounding.
    CountingFilter same(true, false);
    same.SetProfile(profile, false);
    same.FilterLutLut(ZtICCSig("A2B0"), throughCurves, nullptr);
    EXPECT_EQ(same.calls, 729);
    EXPECT_EQ(same.inputType, ZtSpace::RGB);
    EXPECT_EQ(same.outputType, ZtSpace::Lab);
    const std::vector<unsigned short> after = Words(*profile);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1) << i;
  }
}

TEST(ZtFilterICCProfileTest, ChangedPointsAreWrittenBack) {
  ZtICCProfile* profile = LabTableProfile();
  CountingFilter flatten(true, true);
  flatten.SetProfile(profile, true);
  flatten.FilterLutLut(ZtICCSig("A2B0"), false, nullptr);
  auto* tag = ZtCastTo<ZtICCLutTag>(profile->GetTag(ZtICCSig("A2B0"), true));
  for (const long node : {0L, 364L, 728L}) EXPECT_NEAR(tag->GetLutVector(node)[0], 0.5, 1e-4) << node;
  // Answering false keeps a changed colour out of the table.
  CountingFilter unchanged(false, true);
  ZtICCProfile* other = LabTableProfile();
  unchanged.SetProfile(other, true);
  unchanged.FilterLutLut(ZtICCSig("A2B0"), true, nullptr);
  auto* otherTag = ZtCastTo<ZtICCLutTag>(other->GetTag(ZtICCSig("A2B0"), true));
  EXPECT_NEAR(otherTag->GetLutVector(728)[0], 1.0, 1e-4);
}

// A version 4 table (lcms2's Lab identity profile, 'mAB '), a curve tag, a
// missing tag and no profile: the filter is never called.
TEST(ZtFilterICCProfileTest, OtherTagKindsAreLeftAlone) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("lab4.icc");
  cmsHPROFILE lab4 = cmsCreateLab4Profile(nullptr);
  ASSERT_TRUE(cmsSaveProfileToFile(lab4, path.c_str()));
  cmsCloseProfile(lab4);
  auto* v4 = new ZtICCProfile();
  v4->ReadFile(ZtFileSpec(zttest::Text(path)), ZtICCProfileBasic::kReadAll);
  ASSERT_EQ(v4->GetTag(ZtICCSig("A2B0"), true)->GetType(), ZtICCSig("mAB "));
  CountingFilter filter(true, true);
  filter.FilterLutLut(ZtICCSig("A2B0"), false, nullptr);  // no profile yet
  filter.SetProfile(v4, true);
  filter.FilterLutLut(ZtICCSig("A2B0"), true, nullptr);
  filter.SetProfile(LabTableProfile(), true);
  filter.FilterLutLut(ZtICCSig("rTRC"), false, nullptr);
  filter.FilterLutLut(ZtICCSig("B2A0"), false, nullptr);
  EXPECT_EQ(filter.calls, 0);
}

TEST(ZtFilterICCProfileTest, AdoptedProfileKeepsItsCountAndGoesWithTheFilter) {
  const int32_t live = ZtObject::gCount.load();
  {
    ZtICCProfile* profile = LabTableProfile();
    const long count = profile->RefCount();
    ZtFilterICCProfile filter;
    filter.SetProfile(profile, true);
    EXPECT_EQ(profile->RefCount(), count);
    EXPECT_EQ(filter.GetProfile(), profile);
    ZtICCProfile* shared = LabTableProfile();
    filter.SetProfile(shared, false);
    EXPECT_EQ(shared->RefCount(), 2);
    shared->Delete();
  }
  EXPECT_EQ(ZtObject::gCount.load(), live);
}

class Recorder : public ZtProgress {
 public:
  void DoProgress(double fraction) override { values.push_back(fraction); }
  std::vector<double> values;
};

TEST(ZtFilterICCProfileTest, FastWalkReportsTheEnd) {
  Recorder progress;
  ZtFilterICCProfile filter;
  filter.SetProfile(LabTableProfile(), true);
  filter.FilterLutLut(ZtICCSig("A2B0"), true, &progress);
  ASSERT_FALSE(progress.values.empty());
  EXPECT_LE(progress.values.size(), 3u);
  EXPECT_EQ(progress.values.back(), 1.0);
}

class ZtFilterICCProfileErrors : public zttest::QuietTest {};

// Counts that do not fit the block are refused before the walk: 16 inputs
// on a 16-point grid would make 2^64 nodes, a count that overflows to 0.
TEST_F(ZtFilterICCProfileErrors, CountsPastTheBlockAreRefused) {
  CountingFilter filter(true, true);
  filter.SetProfile(LabTableProfile(), true);
  auto* tag = ZtCastTo<ZtICCLutTag>(filter.GetProfile()->GetTag(ZtICCSig("A2B0"), true));
  unsigned long length = 0;
  auto* data = static_cast<unsigned char*>(tag->GetData(length, static_cast<eEndian>(ZtGetEndian())));
  data[0] = 16;
  data[2] = 16;
  EXPECT_ZT_ERROR(filter.FilterLutLut(ZtICCSig("A2B0"), false, nullptr), ZtErr::InvalidICCTag);
  EXPECT_EQ(filter.calls, 0);
}

}  // namespace ztfiltericcprofile_test
