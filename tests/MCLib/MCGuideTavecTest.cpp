#include "MCLib/MCGuideTavec.h"

#include <gtest/gtest.h>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtDeviceTestKit.h"
#include "support/ZtTestKit.h"

namespace mcguidetavec_test {

using mcguide_test::PageRig;

class MCGuideDicomTest : public PageRig {
 protected:
  // The page made by hand, so that what its construction sends is seen.
  MCGuideDicom& Make() {
    host.ClearSent();
    auto* page = new MCGuideDicom(*guide, guide->GetRefID());
    guide->AppendPanel(page, true);
    return *page;
  }
  size_t Inits() const { return host.SentOf(ZtMntrDeviceConnected).size(); }
};

TEST_F(MCGuideDicomTest, ConstructionOpensThePageAndInitialisesItsWindowUnderThePagesId) {
  MCGuideDicom& page = Make();
  EXPECT_EQ(DataOf(MCDicomPanel), std::vector<long>{0});
  ASSERT_NE(page.GetWindow(), nullptr);
  EXPECT_EQ(page.GetWindow()->GetRefID(), guide->GetRefID());
  EXPECT_TRUE(page.GetWindow()->IsRegistered());
  EXPECT_EQ(Inits(), 1u);
}

TEST_F(MCGuideDicomTest, TheWindowIsKeptAcrossVisitsAndFollowsTheGuidesDisplay) {
  MCGuideDicom& page = Make();
  ZtAppDicomMntrTestWindow* window = page.GetWindow();
  page.Activate();
  page.Activate();
  EXPECT_EQ(page.GetWindow(), window);
  EXPECT_EQ(Inits(), 3u) << "initialised again on every activation";
  page.DeActivate();
  EXPECT_FALSE(page.IsActive());
  EXPECT_EQ(page.GetWindow(), window);
  guide->GetCalibrator().SetMonitorIndex(1);
  page.Activate();
  EXPECT_TRUE(page.IsActive());
  EXPECT_EQ(page.GetWindow(), window);
  EXPECT_EQ(page.GetDisplayIndex(), 1);
  EXPECT_EQ(window->GetMonitorIndex(), 1);
}

struct VersionCase {
  int version;
  const char* text;
};

class ReportVersionTest : public MCGuideDicomTest, public ::testing::WithParamInterface<VersionCase> {};

// The version is the one the evaluation windows read at their Init.
TEST_P(ReportVersionTest, TheRuleVersionNamesItsText) {
  zttest::ScopedTAVEC tavec(GetParam().version);
  Make();
  EXPECT_EQ(std::string(ReportVersionStr().c_str()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Versions, ReportVersionTest,
                         ::testing::Values(VersionCase{1, "v1.2.2"}, VersionCase{2, "v1.3.1"},
                                           VersionCase{3, "v2.0.0"}, VersionCase{0, "undefined TAVEC version"},
                                           VersionCase{4, "undefined TAVEC version"}));

}  // namespace mcguidetavec_test
