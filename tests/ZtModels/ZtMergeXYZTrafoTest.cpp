/*
 * Exercises the blend of two XYZ renderings through its public interface. Lab colours go in, and
 * the XYZ result is compared with the plain conversion of the same Lab times a known factor. The
 * members are reference counted, so the adopt flag of the constructor decides who must release the
 * creation reference. One case hands in a member whose count already reads 0.
 */
#include "ZtModels/ZtMergeXYZTrafo.h"

#include <gtest/gtest.h>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtModels/ZtWhiteYTrafo.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmergexyztrafo_test {

using zttest::VectorNear;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// Halves every colour.
ZtWhiteYTrafo* Halving() {
  auto* t = new ZtWhiteYTrafo;
  // The white ratios 45/90, 50/100 and 40/80 are all 0.5, so X, Y and Z shrink by the same factor.
  t->Init(XYZ(90, 100, 80), XYZ(45, 50, 40));
  return t;
}

TEST(ZtMergeXYZTrafoTest, MixesTheTwoResultsByTheWeight) {
  const ZtVector lab(3, ZtSpace::Lab, 60, 10, -10);
  const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, lab);
  struct Case {
    bool first, second;
    double weight, scale;  // the result is xyz times scale
  };
  // The weight is the second member's share: 0.25 gives 0.75 * 0.5 + 0.25 * 1 = 0.625. With one
  // member null the other counts in full and the weight has no effect.
  const Case cases[] = {
      {true, true, 0, 0.5},  {true, true, 1, 1.0},    {true, true, 0.25, 0.625},
      {false, true, 0.3, 1}, {true, false, 0.3, 0.5},
  };
  for (const Case& c : cases) {
    // The flag true hands over the creation references, so the test deletes nothing here.
    ZtMergeXYZTrafo merged(c.first ? Halving() : nullptr, c.second ? new ZtDummyXYZTrafo : nullptr, true,
                           c.weight);
    ZtVector expected = xyz;
    expected *= c.scale;
    const ZtVector out = merged.Transform(lab);
    EXPECT_TRUE(VectorNear(out, expected, 1e-12)) << c.first << c.second << " " << c.weight;
    EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  }
  ZtMergeXYZTrafo empty(nullptr, nullptr, false, 0.5);
  const ZtVector out = empty.Transform(lab);
  EXPECT_EQ(out.GetType(), ZtSpace::Lab);
  EXPECT_TRUE(VectorNear(out, lab, 0));
}

TEST(ZtMergeXYZTrafoTest, PointsGoToBothRenderingsAndReferencesFollowTheAdoptFlag) {
  ZtWhiteYTrafo* first = Halving();
  auto* second = new ZtDummyXYZTrafo;
  {
    ZtMergeXYZTrafo merged(first, second, false, 0.5);
    // Without adoption the merged rendering holds a reference of its own beside the creator's. It
    // drops that one at the end of the block, and the creator's is left for the Delete calls
    // below.
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(second->RefCount(), 2);
    merged.Init(XYZ(1, 1, 1), XYZ(80, 90, 70), XYZ(0.5, 0.5, 0.5), XYZ(40, 45, 35));
    for (ZtXYZTrafoBase* member :
         {static_cast<ZtXYZTrafoBase*>(first), static_cast<ZtXYZTrafoBase*>(second)}) {
      EXPECT_TRUE(VectorNear(member->GetSrcBlack(), XYZ(1, 1, 1), 0));
      EXPECT_TRUE(VectorNear(member->GetDstWhite(), XYZ(40, 45, 35), 0));
    }
    EXPECT_TRUE(VectorNear(merged.GetDstWhite(), D50XYZ(), 0)) << "its own points stay";
  }
  EXPECT_EQ(first->RefCount(), 1);
  EXPECT_EQ(second->RefCount(), 1);
  first->Delete();
  second->Delete();
}

TEST(ZtMergeXYZTrafoTest, AMemberAlreadyDestroyedIsLoggedNotThrown) {
  // A rendering whose count reads 0 although the merged rendering still holds
  // it: released once too often elsewhere.
  class Released : public ZtDummyXYZTrafo {
   public:
    long RefCount() const override { return 0; }
    void Delete() override { ++deletes; }
    int deletes = 0;
  };
  // A stack object must not be freed through its count, so the override of Delete merely counts
  // the calls.
  Released released;
  zttest::DebugCapture log;
  { ZtMergeXYZTrafo merged(nullptr, &released, false, 0.5); }
  EXPECT_EQ(released.deletes, 0);
  EXPECT_NE(log.Text().find("ZtPtrInvalid"), std::string::npos) << log.Text();
}

}  // namespace ztmergexyztrafo_test
