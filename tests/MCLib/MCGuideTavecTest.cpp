#include "MCLib/MCGuideTavec.h"

#include <gtest/gtest.h>

#include "MCLib/MCGuidePageRig.h"
#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"
#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"
#include "ZtAppClasses/ZtCommObject.h"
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

class MCGuideTavecTest : public PageRig {
 protected:
  MCGuideTavec& Make() {
    host.ClearSent();
    auto* page = new MCGuideTavec(*guide, guide->GetRefID());
    guide->AppendPanel(page, true);
    return *page;
  }
  size_t Inits() const { return host.SentOf(ZtMntrDeviceConnected).size(); }
};

TEST_F(MCGuideTavecTest, ThePageHasNoWindowUntilItIsEntered) {
  MCGuideTavec& page = Make();
  EXPECT_EQ(page.GetWindow(), nullptr);
  EXPECT_TRUE(host.SentOf(MCTavecPanel).empty());
  EXPECT_EQ(Inits(), 0u);
}

TEST_F(MCGuideTavecTest, EnteringOpensThePageAndAWindowThatHearsThePagesMessages) {
  guide->GetCalibrator().SetMonitorIndex(1);
  MCGuideTavec& page = Make();
  page.Activate();
  EXPECT_TRUE(page.IsActive());
  EXPECT_EQ(DataOf(MCTavecPanel), std::vector<long>{0});
  ZtAppDisplayEval4MCGuideWindow* window = page.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetRefID(), guide->GetRefID());
  EXPECT_TRUE(window->IsRegistered());
  EXPECT_EQ(Inits(), 1u);
  EXPECT_EQ(page.GetDisplayIndex(), 1);
  EXPECT_EQ(window->GetMonitorIndex(), 1);
  // A message to the page's id reaches the window: the stricter mode.
  Send(ZtMntrTestMethod, 1);
  EXPECT_EQ(window->GetCertMode(), 1u);
}

TEST_F(MCGuideTavecTest, ActivatingAgainWhileShownKeepsTheWindow) {
  MCGuideTavec& page = Make();
  page.Activate();
  ZtAppDisplayEval4MCGuideWindow* window = page.GetWindow();
  page.Activate();
  EXPECT_EQ(page.GetWindow(), window);
  EXPECT_EQ(Inits(), 1u) << "the existing window is not initialised again";
  EXPECT_EQ(DataOf(MCTavecPanel), (std::vector<long>{0, 0}));
}

// Leaving keeps the window with its readings (a test's, the uniformity's)
// and what Save can write: the next visit shows them, the GUI told again
// that Save can write them. A run still going when the page is left stops.
// Only a turn to another display gives a new window, initialised for it.
TEST_F(MCGuideTavecTest, LeavingKeepsTheReadingsAndWhatSaveCanWrite) {
  zttest::GuideHost::UseDevice(mcguide_test::kVirtualDevice);
  MCGuideTavec& page = Make();
  page.Activate();
  ZtAppDisplayEval4MCGuideWindow* window = page.GetWindow();
  ASSERT_NE(window, nullptr);
  Send(ZtMntrTestAnalyze);
  for (int beats = 0; window->GetPhase() != 0 && beats < 20000; ++beats) Beat();
  ASSERT_EQ(window->GetPhase(), 0);
  ASSERT_TRUE(window->CanSave()) << "the test did not end with results";
  const ZtMatrix uniformity(3, 27, 0.5);
  window->SetUniformityColors(uniformity);
  page.DeActivate();
  EXPECT_FALSE(page.IsActive());
  EXPECT_EQ(page.GetWindow(), window);
  EXPECT_TRUE(ZtCommObject::IsRegistered(window));
  host.ClearSent();
  page.Activate();
  EXPECT_EQ(page.GetWindow(), window);
  EXPECT_EQ(Inits(), 0u) << "the kept window is not initialised again";
  EXPECT_EQ(window->GetUniformityColors().Width(), 27);
  EXPECT_TRUE(window->CanSave());
  EXPECT_EQ(TextsOf(ZtEnableControl), std::vector<std::string>{"1"}) << "Save is on again";
  window->SetPhase(1, 3);
  page.DeActivate();
  EXPECT_EQ(window->GetPhase(), 0) << "a run still going stops when the page is left";

  guide->GetCalibrator().SetMonitorIndex(1);
  host.ClearSent();
  page.Activate();
  ASSERT_NE(page.GetWindow(), nullptr);
  // The new window may stand at the old one's address: what shows it is new
  // is its initialisation.
  EXPECT_EQ(Inits(), 1u) << "a new window, initialised for the other display";
  EXPECT_TRUE(page.GetWindow()->IsRegistered());
  EXPECT_EQ(page.GetWindow()->GetMonitorIndex(), 1);
  EXPECT_EQ(page.GetWindow()->GetUniformityColors().Width(), 0);
  // Leaving twice is harmless.
  page.DeActivate();
  page.DeActivate();
  EXPECT_NE(page.GetWindow(), nullptr);
}

// A guide torn down while the page is shown takes the window with it.
TEST_F(MCGuideTavecTest, TheWindowGoesWithAPageDestroyedWhileShown) {
  MCGuideTavec& page = Make();
  page.Activate();
  ZtAppDisplayEval4MCGuideWindow* window = page.GetWindow();
  guide->DeletePanels();
  EXPECT_FALSE(ZtCommObject::IsRegistered(window));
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
