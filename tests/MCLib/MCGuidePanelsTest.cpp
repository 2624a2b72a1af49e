// The page sequences of the guide types: class, open command and draw
// command of every page, and the pages the guide records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideCalibrationPanel.h"
#include "MCLib/MCGuideMeasPanelBase.h"
#include "MCLib/MCGuidePanel.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCGuideSensorCalibration.h"
#include "MCLib/MCShowCurvesDiagram.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcguidepanels_test {

// Open and draw command of each page class (-1: not a measuring page; 0: a
// measuring page that shows no patches).
struct PageIds {
  const char* name;
  long open;
  long draw;
};
const PageIds kPages[] = {
    {"MCGuideSettings", 10100, -1},
    {"MCGuideBrightness", 10120, 10123},
    {"MCGuideContrast", 10140, 10143},
    {"MCGuideWhitePoint", 10160, 10165},
    {"MCGuideHWCalWhitePoint", 10160, 10165},
    {"MCGuideIterCalibration", 10180, 10182},
    {"MCGuideCalibration", 10180, 10182},
    {"MCGuideSensorCalibration", 10180, 10182},
    {"MCGuideAutoSensorCalibration", 10180, 10182},
    {"MCGuideSaveProfile", 10200, -1},
    {"MCGuideSaveRemoteProfile", 10200, -1},
    {"MCGuideTest", 10220, 10222},
    {"MCGuideTestHalvik", 10220, 10222},
    {"MCGuideTestSelvane", 10220, 10222},
    {"MCGuideBrightnessPict", 10240, -1},
    {"MCGuideContrastPict", 10260, -1},
    {"MCGuideGammaManual", 10280, -1},
    {"MCGamutPict", 10300, -1},
    {"MCGamutCurvesPict", 10300, -1},
    {"MCEditCurvesDiagram", 10320, -1},
    {"MCShowCurvesDiagram", 10320, -1},
    {"MCGuidePhosphors", 10340, -1},
    {"MCGuideMeasGamma", 10360, 10363},
    {"MCGuideCMYSetup", 10380, 10383},
    {"MCGuideTestFendral", 10400, 10402},
    {"MCCalibrationInfoFendral", 10420, -1},
    {"MCGuideSelectProfile", 10440, -1},
    {"MCGuideRemoteSelectProfile", 10440, -1},
    {"MCFendralReminder", 10440, -1},
    {"MCGuideAmbientLight", 10450, 0},
    {"MCGuideCertification", 10480, 10483},
    {"MCGuideInfo", 10510, -1},
    {"MCGuideMeasPanel", 10530, 10533},
    {"MCGuideSWOPMeasPanel", 10530, 10533},
    {"MCGuideFineTune", 10540, 10541},
    {"MCGuideTavec", 10550, -1},
    {"MCGuideLightBox", 10560, 0},
    {"MCGuideDicom", 10580, -1},
    {"MCGuide3DLUT", 10610, -1},
    {"MCGuideMeasureCorrection", 10700, 10701},
};

const PageIds* Ids(const std::string& name) {
  for (const PageIds& ids : kPages) {
    if (name == ids.name) return &ids;
  }
  return nullptr;
}

const std::vector<std::string> kFourteen = {"MCGuideSettings",
                                            "MCGuideBrightness",
                                            "MCGuideAmbientLight",
                                            "MCGuideLightBox",
                                            "MCGuideContrast",
                                            "MCGuideWhitePoint",
                                            "MCGuideIterCalibration",
                                            "MCEditCurvesDiagram",
                                            "MCGuideSaveProfile",
                                            "MCGuideTest",
                                            "MCGamutPict",
                                            "MCGuideFineTune",
                                            "MCGuideSelectProfile",
                                            "MCGuide3DLUT"};

struct Sequence {
  int type;
  std::vector<std::string> pages;
  int calibrationPage;  // index, -1 none
  int curvesPage;       // index, -1 none
};

std::vector<Sequence> Sequences() {
  return {
      {10000,
       {"MCGuideSettings", "MCGuidePhosphors", "MCGuideBrightnessPict", "MCGuideContrastPict",
        "MCGuideGammaManual", "MCGuideSaveProfile"},
       -1,
       -1},
      {10001,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideAutoSensorCalibration",
        "MCGuideSaveProfile"},
       -1,
       -1},
      {10004,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideAutoSensorCalibration",
        "MCGuideSaveProfile"},
       -1,
       -1},
      {10002, kFourteen, 6, 7},
      {10007, kFourteen, 6, 7},
      {10050, kFourteen, 6, 7},
      {10003,
       {"MCGuideSettings", "MCGuidePhosphors", "MCGuideBrightness", "MCGuideContrast",
        "MCGuideSensorCalibration", "MCGuideSaveProfile"},
       -1,
       -1},
      {10005,
       {"MCGuideSettings", "MCGuideMeasGamma", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideCMYSetup", "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile",
        "MCGuideTest", "MCGamutPict"},
       6,
       7},
      {10006,
       {"MCGuideSettings", "MCGuideBrightnessPict", "MCGuideContrastPict", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile", "MCGamutPict"},
       4,
       5},
      {10008,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideSensorCalibration",
        "MCGuideSaveProfile"},
       -1,
       -1},
      {10009,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCGuideSaveProfile", "MCShowCurvesDiagram", "MCGuideTest",
        "MCGamutCurvesPict", "MCGuideTestFendral", "MCCalibrationInfoFendral"},
       4,
       -1},
      {10011,
       {"MCGuideSettings", "MCGuideMeasGamma", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile", "MCGuideTest", "MCGamutPict",
        "MCGuideCertification"},
       5,
       6},
      {10012,
       {"MCGuideSettings", "MCGuideWhitePoint", "MCGuideIterCalibration", "MCEditCurvesDiagram",
        "MCGuideSaveProfile", "MCGuideTest", "MCGamutPict", "MCGuideCertification"},
       2,
       3},
      {10013,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCGuideSaveProfile", "MCShowCurvesDiagram", "MCGuideTest",
        "MCGamutCurvesPict", "MCGuideTestFendral", "MCCalibrationInfoFendral", "MCGuideAmbientLight",
        "MCGuideSelectProfile", "MCGuideFineTune", "MCGuideTavec"},
       4,
       -1},
      {10014, {"MCGuideSettings", "MCGuideIterCalibration", "MCGuideInfo"}, 1, -1},
      {10015,
       {"MCGuideSettings", "MCGuideAmbientLight", "MCGuideLightBox", "MCGuideBrightness", "MCGuideContrast",
        "MCGuideWhitePoint", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCEditCurvesDiagram",
        "MCGuideTestHalvik", "MCGuideSelectProfile", "MCGuideInfo", "MCGuideMeasPanel",
        "MCGuideMeasureCorrection", "MCGuide3DLUT"},
       6,
       -1},
      {10016,
       {"MCGuideSettings", "MCGuideAmbientLight", "MCGuideLightBox", "MCGuideBrightness", "MCGuideContrast",
        "MCGuideWhitePoint", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCEditCurvesDiagram",
        "MCGuideTestHalvik", "MCGuideSelectProfile", "MCGuideInfo", "MCGuideMeasPanel",
        "MCGuideMeasureCorrection", "MCGuide3DLUT"},
       6,
       -1},
      {10017,
       {"MCGuideSettings", "MCGuideMeasGamma", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile", "MCGuideSelectProfile",
        "MCGuideTest", "MCGamutPict", "MCGuideCertification", "MCGuideTavec", "MCGuideFineTune",
        "MCGuideLightBox", "MCGuide3DLUT"},
       5,
       6},
      {10018,
       {"MCGuideInfo", "MCGuideSettings", "MCGuideIterCalibration", "MCGuideSaveProfile",
        "MCGuideSelectProfile", "MCGuideTestSelvane", "MCGuideAmbientLight", "MCGuideFineTune"},
       2,
       -1},
      {10019,
       {"MCGuideSettings", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCGuideTest", "MCGuideTavec",
        "MCGuideDicom", "MCGuideSelectProfile"},
       1,
       -1},
      {10020, {"MCFendralReminder", "MCGuideIterCalibration", "MCGuideInfo"}, 1, -1},
      {10021,
       {"MCGuideSettings", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCGuideSelectProfile",
        "MCGuideTest", "MCGuideInfo", "MCGuideSWOPMeasPanel"},
       1,
       -1},
      {10022,
       {"MCGuideSettings", "MCGuideHWCalWhitePoint", "MCGuideCalibration", "MCGuideSaveRemoteProfile",
        "MCGuideRemoteSelectProfile"},
       2,
       -1},
  };
}

class MCGuidePanelsTest : public zttest::QuietTest {
 protected:
  MCGuide* NewGuide(int type) {
    auto* guide = new MCGuide();
    mGuides.push_back(guide);
    guide->Init(type, 0);
    return guide;
  }
  ~MCGuidePanelsTest() override {
    for (MCGuide* guide : mGuides) guide->Delete();
  }

  zttest::GuideHost mHost;
  std::vector<MCGuide*> mGuides;
};

TEST_F(MCGuidePanelsTest, EveryGuideTypeBuildsItsSequence) {
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.type);
    mHost.ClearSent();
    MCGuide* guide = NewGuide(s.type);
    ASSERT_EQ(guide->GetPanelCount(), static_cast<int>(s.pages.size()));
    for (int i = 0; i < guide->GetPanelCount(); ++i) {
      MCGuidePanel* page = guide->GetPanel(i);
      const std::string name = page->GetTypeName();
      EXPECT_EQ(name, s.pages[static_cast<size_t>(i)]) << "page " << i;
      const PageIds* ids = Ids(name);
      ASSERT_NE(ids, nullptr) << name;
      EXPECT_EQ(page->GetOpenCmd(), ids->open) << name;
      EXPECT_EQ(page->GetRefID(), guide->GetRefID());
      auto* measuring = ZtCastTo<MCGuideMeasPanelBase>(page);
      EXPECT_EQ(measuring ? measuring->GetDrawCmd() : -1, ids->draw) << name;
      if (measuring) {
        EXPECT_EQ(measuring->GetDeviceUse(), ids->draw == 0 ? 2 : 1) << name;
      }
    }
    // Every page enabled with its open command.
    const std::vector<zttest::DeviceHost::Message> enabled = mHost.SentOf(10051);
    ASSERT_EQ(enabled.size(), s.pages.size());
    for (size_t i = 0; i < enabled.size(); ++i) EXPECT_EQ(enabled[i].data, Ids(s.pages[i])->open);
    // The recorded pages.
    EXPECT_EQ(static_cast<void*>(guide->GetCalibrationPanel()),
              s.calibrationPage < 0 ? nullptr : static_cast<void*>(guide->GetPanel(s.calibrationPage)));
    EXPECT_EQ(static_cast<void*>(guide->GetCurvesPanel()),
              s.curvesPage < 0 ? nullptr : static_cast<void*>(guide->GetPanel(s.curvesPage)));
    const int settings = s.type == 10020 ? -1 : (s.type == 10018 ? 1 : 0);
    EXPECT_EQ(static_cast<void*>(guide->GetSettingsPanel()),
              settings < 0 ? nullptr : static_cast<void*>(guide->GetPanel(settings)));
    EXPECT_EQ(guide->GetGuideType(), s.type == 10013 ? 10009 : s.type);
    EXPECT_EQ(guide->GetPanel(0)->IsActive(), true);
  }
}

TEST_F(MCGuidePanelsTest, PagesWithFlagsOfTheirType) {
  for (int type : {10002, 10007, 10050, 10000}) {
    MCGuide* guide = NewGuide(type);
    auto* save = ZtCastTo<MCGuideSaveProfile>(guide->GetPanel(guide->OpenCmd2PanelID(10200)));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetProfileType(), type == 10007 ? 1 : 0) << type;
  }
  for (int type : {10003, 10008}) {
    auto* sensor = ZtCastTo<MCGuideSensorCalibration>(NewGuide(type)->GetPanel(4 - (type == 10008)));
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->GetCurveAdjustment(), type == 10008 ? 1 : 0);
  }
}

TEST_F(MCGuidePanelsTest, AGuideTypeWithoutSequenceFailsAfterTheWindowWasAskedFor) {
  for (int type : {9999, 10010, 10023, 10049, 10051, 0, -1}) {
    mHost.ClearSent();
    auto* guide = new MCGuide();
    EXPECT_ZT_ERROR(guide->Init(type, 0), ZtErr::UndefProc) << type;
    EXPECT_EQ(mHost.SentOf(10050).size(), 1u) << type;
    EXPECT_EQ(guide->GetPanelCount(), 0);
    EXPECT_ZT_ERROR(guide->CreatePanels(type), ZtErr::UndefProc);
    guide->Delete();
  }
}

TEST_F(MCGuidePanelsTest, CurveEditsOfABarePageFailAndThePageSwallowsIt) {
  MCGuide* guide = NewGuide(10002);
  ASSERT_NE(guide->GetCurvesPanel(), nullptr);
  ZtColorLinearization curves(ZtSpace::RGB);
  EXPECT_ZT_ERROR(guide->GetCurvesPanel()->EditCalibration(curves), ZtErr::UndefProc);
  guide->GetCalibrator().SetValid(true);
  EXPECT_ZT_ERROR(guide->DoCalibration(), ZtErr::UndefProc);
  guide->GetPanel(0)->DoCalibration();  // swallowed
  // The calibration page answers its calibrator's mode; not running, it
  // does nothing on a heartbeat.
  EXPECT_GE(guide->GetCalibrationMode(), 0);
  guide->GetCalibrationPanel()->DoIdle();
  // Types 10015 and 10016 do not record their curves page: no edits.
  MCGuide* oem = NewGuide(10015);
  oem->GetCalibrator().SetValid(true);
  oem->DoCalibration();
}

}  // namespace mcguidepanels_test
