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
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "support/ZtGuideHost.h"
#include "support/ZtTestKit.h"

namespace mcguidepanels_test {

// Open and draw command of each page class (-1: not a measuring page; 0: a
// measuring page that shows no patches).
struct PageIds {
  // Matched against the page's GetTypeName(), and the key for Ids(), so each name may appear only
  // once.
  const char* name;
  // Not unique: MCEditCurvesDiagram and MCShowCurvesDiagram, for example, both open with
  // MCCurvesPanel. A page class can't be told from its open command alone.
  long open;
  long draw;
};
// A page class used in Sequences() needs a row here, otherwise the sequence test stops at its
// lookup.
const PageIds kPages[] = {
    {"MCGuideSettings", MCSettingsPanel, -1},
    {"MCGuideBrightness", MCBrightnessPanel, MCBrightnessColor},
    {"MCGuideContrast", MCContrastPanel, MCContrastColor},
    {"MCGuideWhitePoint", MCWhitePointPanel, MCWPColor},
    {"MCGuideHWCalWhitePoint", MCWhitePointPanel, MCWPColor},
    {"MCGuideIterCalibration", MCCalibrationPanel, MCAutoColor},
    {"MCGuideIterCalibrationSorn", MCCalibrationPanel, MCAutoColor},
    {"MCGuideCalibration", MCCalibrationPanel, MCAutoColor},
    {"MCGuideSensorCalibration", MCCalibrationPanel, MCAutoColor},
    {"MCGuideAutoSensorCalibration", MCCalibrationPanel, MCAutoColor},
    {"MCGuideSaveProfile", MCSaveProfilePanel, -1},
    {"MCGuideSaveRemoteProfile", MCSaveProfilePanel, -1},
    {"MCGuideTest", MCTestPanel, MCTestColor},
    {"MCGuideTestHalvik", MCTestPanel, MCTestColor},
    {"MCGuideTestSelvane", MCTestPanel, MCTestColor},
    {"MCGuideBrightnessPict", MCBrightnessPictPanel, -1},
    {"MCGuideContrastPict", MCContrastPictPanel, -1},
    {"MCGuideGammaManual", MCGammaManualPanel, -1},
    {"MCGamutPict", MCGamutPanel, -1},
    {"MCGamutCurvesPict", MCGamutPanel, -1},
    {"MCEditCurvesDiagram", MCCurvesPanel, -1},
    {"MCShowCurvesDiagram", MCCurvesPanel, -1},
    {"MCGuidePhosphors", MCPhosphorsPanel, -1},
    {"MCGuideMeasGamma", MCMeasGammaPanel, MCMeasGammaColor},
    {"MCGuideCMYSetup", MCCMYSetupPanel, MCCMYSetupColor},
    {"MCGuideTestFendral", MCTestFendralPanel, MCTestFendralColor},
    {"MCCalibrationInfoFendral", MCInfoFendralPanel, -1},
    {"MCGuideSelectProfile", MCSelectProfilePanel, -1},
    {"MCGuideRemoteSelectProfile", MCSelectProfilePanel, -1},
    {"MCFendralReminder", MCSelectProfilePanel, -1},
    {"MCGuideAmbientLight", MCAmbientLightPanel, 0},
    {"MCGuideCertification", MCCertificationPanel, MCCertificationColor},
    {"MCGuideInfo", MCInfoPanel, -1},
    {"MCGuideMeasPanel", MCMeasurePanel, MCMeasureColor},
    {"MCGuideSWOPMeasPanel", MCMeasurePanel, MCMeasureColor},
    {"MCGuideFineTune", MCFinetunePanel, MCFinetuneColor},
    {"MCGuideTavec", MCTavecPanel, -1},
    {"MCGuideLightBox", MCLightBoxPanel, 0},
    {"MCGuideDicom", MCDicomPanel, -1},
    {"MCGuide3DLUT", MC3DLUTPanel, -1},
    {"MCGuideMeasureCorrection", MCMeasureCorrectionPanel, MCMeasureCorrectionColor},
};

// Compares by content and returns a pointer into the static table, so the caller owns nothing. An
// unknown name gives null.
const PageIds* Ids(const std::string& name) {
  for (const PageIds& ids : kPages) {
    if (name == ids.name) return &ids;
  }
  return nullptr;
}

// Shared by the three colorimeter types that have the same pages. Their rows in Sequences() name
// the calibration page as index 6 and the curves page as index 7, so inserting or moving a page
// before those means changing all three rows.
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
  // The type handed to Init(). The guide may report another one afterwards, as MCGuideFendralNEC
  // does.
  int type;
  // In guide order: the position here is the index for GetPanel().
  std::vector<std::string> pages;
  // The page GetCalibrationPanel() must return. A sequence can hold a calibrating page and still
  // have -1: the sensor types contain MCGuideSensorCalibration or MCGuideAutoSensorCalibration,
  // but the guide records neither.
  int calibrationPage;  // index, -1 none
  // The page GetCurvesPanel() must return. MCGuideHvBasic has MCEditCurvesDiagram at index 8 and
  // still expects -1, and the MCShowCurvesDiagram of the Fendral types is not recorded either.
  int curvesPage;       // index, -1 none
};

// The expected result for each guide type, written out independently of the guide's own code. A
// type is only tested if it has a row here, and both indices must be adjusted by hand when its
// pages move.
std::vector<Sequence> Sequences() {
  return {
      {MCGuideStandard,
       {"MCGuideSettings", "MCGuidePhosphors", "MCGuideBrightnessPict", "MCGuideContrastPict",
        "MCGuideGammaManual", "MCGuideSaveProfile"},
       -1,
       -1},
      {MCGuideSensor,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideAutoSensorCalibration",
        "MCGuideSaveProfile"},
       -1,
       -1},
      {MCGuideAutoSensor,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideAutoSensorCalibration",
        "MCGuideSaveProfile"},
       -1,
       -1},
      {MCGuideColorimeter, kFourteen, 6, 7},
      {MCGuideColorimeterLUT, kFourteen, 6, 7},
      {MCGuideAuto, kFourteen, 6, 7},
      {MCGuideManualSensor,
       {"MCGuideSettings", "MCGuidePhosphors", "MCGuideBrightness", "MCGuideContrast",
        "MCGuideSensorCalibration", "MCGuideSaveProfile"},
       -1,
       -1},
      {MCGuideColorimeterCMY,
       {"MCGuideSettings", "MCGuideMeasGamma", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideCMYSetup", "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile",
        "MCGuideTest", "MCGamutPict"},
       6,
       7},
      {MCGuideVostra,
       {"MCGuideSettings", "MCGuideBrightnessPict", "MCGuideContrastPict", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile", "MCGamutPict"},
       4,
       5},
      {MCGuideManualSensorAdjusted,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideSensorCalibration",
        "MCGuideSaveProfile"},
       -1,
       -1},
      {MCGuideFendral,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCGuideSaveProfile", "MCShowCurvesDiagram", "MCGuideTest",
        "MCGamutCurvesPict", "MCGuideTestFendral", "MCCalibrationInfoFendral"},
       4,
       -1},
      {MCGuideMarqen,
       {"MCGuideSettings", "MCGuideMeasGamma", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile", "MCGuideTest", "MCGamutPict",
        "MCGuideCertification"},
       5,
       6},
      {MCGuideMarqenBundle,
       {"MCGuideSettings", "MCGuideWhitePoint", "MCGuideIterCalibration", "MCEditCurvesDiagram",
        "MCGuideSaveProfile", "MCGuideTest", "MCGamutPict", "MCGuideCertification"},
       2,
       3},
      {MCGuideFendralNEC,
       {"MCGuideSettings", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCGuideSaveProfile", "MCShowCurvesDiagram", "MCGuideTest",
        "MCGamutCurvesPict", "MCGuideTestFendral", "MCCalibrationInfoFendral", "MCGuideAmbientLight",
        "MCGuideSelectProfile", "MCGuideFineTune", "MCGuideTavec"},
       4,
       -1},
      {MCGuideHvInfo, {"MCGuideSettings", "MCGuideIterCalibration", "MCGuideInfo"}, 1, -1},
      {MCGuideHvBasic,
       {"MCGuideSettings", "MCGuideAmbientLight", "MCGuideLightBox", "MCGuideBrightness", "MCGuideContrast",
        "MCGuideWhitePoint", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCEditCurvesDiagram",
        "MCGuideTestHalvik", "MCGuideSelectProfile", "MCGuideInfo", "MCGuideMeasPanel",
        "MCGuideMeasureCorrection", "MCGuide3DLUT"},
       6,
       -1},
      {MCGuideHvPro,
       {"MCGuideSettings", "MCGuideAmbientLight", "MCGuideLightBox", "MCGuideBrightness", "MCGuideContrast",
        "MCGuideWhitePoint", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCEditCurvesDiagram",
        "MCGuideTestHalvik", "MCGuideSelectProfile", "MCGuideInfo", "MCGuideMeasPanel",
        "MCGuideMeasureCorrection", "MCGuide3DLUT"},
       6,
       -1},
      {MCGuideOrvane,
       {"MCGuideSettings", "MCGuideMeasGamma", "MCGuideBrightness", "MCGuideContrast", "MCGuideWhitePoint",
        "MCGuideIterCalibration", "MCEditCurvesDiagram", "MCGuideSaveProfile", "MCGuideSelectProfile",
        "MCGuideTest", "MCGamutPict", "MCGuideCertification", "MCGuideTavec", "MCGuideFineTune",
        "MCGuideLightBox", "MCGuide3DLUT"},
       5,
       6},
      {MCGuideMirtell,
       {"MCGuideInfo", "MCGuideSettings", "MCGuideIterCalibration", "MCGuideSaveProfile",
        "MCGuideSelectProfile", "MCGuideTestSelvane", "MCGuideAmbientLight", "MCGuideFineTune"},
       2,
       -1},
      {MCGuideDicomDisplay,
       {"MCGuideSettings", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCGuideTest", "MCGuideTavec",
        "MCGuideDicom", "MCGuideSelectProfile"},
       1,
       -1},
      {MCGuideXJReminder, {"MCFendralReminder", "MCGuideIterCalibration", "MCGuideInfo"}, 1, -1},
      {MCGuideTrqCalibrator,
       {"MCGuideSettings", "MCGuideIterCalibration", "MCGuideSaveProfile", "MCGuideSelectProfile",
        "MCGuideTest", "MCGuideInfo", "MCGuideSWOPMeasPanel"},
       1,
       -1},
      {MCGuideSorn,
       {"MCGuideSettings", "MCGuideIterCalibrationSorn", "MCEditCurvesDiagram", "MCGuideSaveProfile",
        "MCGuideSelectProfile", "MCGuideTest", "MCGamutPict", "MCGuideCertification"},
       1,
       2},
      {MCGuideTessmo,
       {"MCGuideSettings", "MCGuideHWCalWhitePoint", "MCGuideCalibration", "MCGuideSaveRemoteProfile",
        "MCGuideRemoteSelectProfile"},
       2,
       -1},
  };
}

// Owns the guides made through NewGuide() until the test ends, so several of them can be alive at
// once on the same host.
class MCGuidePanelsTest : public zttest::QuietTest {
 protected:
  MCGuide* NewGuide(int type) {
    auto* guide = new MCGuide();
    // Recorded before Init(), so that a guide whose Init() throws is still deleted by the
    // destructor.
    mGuides.push_back(guide);
    guide->Init(type, 0);
    return guide;
  }
  // The guides go in the destructor's body, which runs before the members are destroyed, so the
  // host still exists while they are being deleted.
  ~MCGuidePanelsTest() override {
    for (MCGuide* guide : mGuides) guide->Delete();
  }

  zttest::GuideHost mHost;
  std::vector<MCGuide*> mGuides;
};

TEST_F(MCGuidePanelsTest, EveryGuideTypeBuildsItsSequence) {
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.type);
    // Init() sends the enable messages counted below, and the guides of earlier rounds used the
    // same host. Without clearing here the count would include their messages.
    mHost.ClearSent();
    MCGuide* guide = NewGuide(s.type);
    // Fatal, because the loop uses the page index on s.pages as well and a longer guide would read
    // past its end.
    ASSERT_EQ(guide->GetPanelCount(), static_cast<int>(s.pages.size()));
    for (int i = 0; i < guide->GetPanelCount(); ++i) {
      MCGuidePanel* page = guide->GetPanel(i);
      const std::string name = page->GetTypeName();
      EXPECT_EQ(name, s.pages[static_cast<size_t>(i)]) << "page " << i;
      const PageIds* ids = Ids(name);
      // Fatal, because the row is dereferenced in the checks that follow.
      ASSERT_NE(ids, nullptr) << name;
      EXPECT_EQ(page->GetOpenCmd(), ids->open) << name;
      EXPECT_EQ(page->GetRefID(), guide->GetRefID());
      auto* measuring = ZtCastTo<MCGuideMeasPanelBase>(page);
      // The cast gives null for a page that does not measure, and -1 then matches the draw value
      // in the table. A measuring page entered with -1, or the reverse, fails here.
      EXPECT_EQ(measuring ? measuring->GetDrawCmd() : -1, ids->draw) << name;
      if (measuring) {
        // Measuring pages with patches use the device in mode 1, those without in mode 2:
        // MCGuideBrightness has a draw command and expects 1, MCGuideAmbientLight has 0 and
        // expects 2.
        EXPECT_EQ(measuring->GetDeviceUse(), ids->draw == 0 ? 2 : 1) << name;
      }
    }
    // Every page enabled with its open command.
    const std::vector<zttest::DeviceHost::Message> enabled = mHost.SentOf(MCEnablePanel);
    // One message per page and no more; the next loop relies on equal lengths to pair message i
    // with page i.
    ASSERT_EQ(enabled.size(), s.pages.size());
    // The messages must come in page order. The lookup goes by the expected name, so the names in
    // Sequences() need their rows in kPages.
    for (size_t i = 0; i < enabled.size(); ++i) EXPECT_EQ(enabled[i].data, Ids(s.pages[i])->open);
    // The recorded pages.
    EXPECT_EQ(static_cast<void*>(guide->GetCalibrationPanel()),
              s.calibrationPage < 0 ? nullptr : static_cast<void*>(guide->GetPanel(s.calibrationPage)));
    // Compared as plain addresses through void*, since the getter and GetPanel() need not return
    // the same pointer type. A type without a recorded page must give null.
    EXPECT_EQ(static_cast<void*>(guide->GetCurvesPanel()),
              s.curvesPage < 0 ? nullptr : static_cast<void*>(guide->GetPanel(s.curvesPage)));
    // The settings page comes first except in two types: MCGuideXJReminder has none, and
    // MCGuideMirtell starts with MCGuideInfo, which moves it to index 1.
    const int settings = s.type == MCGuideXJReminder ? -1 : (s.type == MCGuideMirtell ? 1 : 0);
    EXPECT_EQ(static_cast<void*>(guide->GetSettingsPanel()),
              settings < 0 ? nullptr : static_cast<void*>(guide->GetPanel(settings)));
    // MCGuideFendralNEC builds its own, longer sequence but reports MCGuideFendral afterwards, so
    // code that asks the guide for its type cannot tell the two apart.
    EXPECT_EQ(guide->GetGuideType(), s.type == MCGuideFendralNEC ? MCGuideFendral : s.type);
    // Init() alone activates the first page; the test never calls Activate().
    EXPECT_EQ(guide->GetPanel(0)->IsActive(), true);
  }
}

TEST_F(MCGuidePanelsTest, PagesWithFlagsOfTheirType) {
  for (int type : {MCGuideColorimeter, MCGuideColorimeterLUT, MCGuideAuto, MCGuideStandard}) {
    MCGuide* guide = NewGuide(type);
    // Looked up by open command because the position differs: the save page is at index 8 in the
    // colorimeter sequences and at index 5 in MCGuideStandard.
    auto* save = ZtCastTo<MCGuideSaveProfile>(guide->GetPanel(guide->OpenCmd2PanelID(MCSaveProfilePanel)));
    ASSERT_NE(save, nullptr);
    // The flag is the only thing that sets this page apart between types with the same sequence:
    // MCGuideColorimeterLUT expects 1, the other three 0.
    EXPECT_EQ(save->GetProfileType(), type == MCGuideColorimeterLUT ? 1 : 0) << type;
  }
  for (int type : {MCGuideManualSensor, MCGuideManualSensorAdjusted}) {
    // The comparison counts as 0 or 1. MCGuideManualSensor has MCGuidePhosphors as an extra page,
    // which puts the sensor page at index 4; for MCGuideManualSensorAdjusted it is 4 - 1 = 3.
    auto* sensor = ZtCastTo<MCGuideSensorCalibration>(
        NewGuide(type)->GetPanel(4 - (type == MCGuideManualSensorAdjusted)));
    ASSERT_NE(sensor, nullptr);
    // Both types use the same page class, and this flag is how the page knows which of them it
    // serves.
    EXPECT_EQ(sensor->GetCurveAdjustment(), type == MCGuideManualSensorAdjusted ? 1 : 0);
  }
}

TEST_F(MCGuidePanelsTest, AGuideTypeWithoutSequenceFailsAfterTheWindowWasAskedFor) {
  // None of these has a sequence; zero and a negative number are included so that they fail the
  // same way as an unknown positive type.
  for (long type : {9999L, 10023L, 10049L, 10051L, 0L, -1L}) {
    mHost.ClearSent();
    // Created without NewGuide() because Init() is expected to throw; each round deletes its own
    // guide at the end.
    auto* guide = new MCGuide();
    EXPECT_ZT_ERROR(guide->Init(type, 0), ZtErr::UndefProc) << type;
    // Exactly one window request in spite of the error, which fixes the order inside Init(): the
    // window is asked for first, the pages are built after it.
    EXPECT_EQ(mHost.SentOf(MCCreateGuideWindow).size(), 1u) << type;
    // A failed Init() must not leave part of a sequence behind.
    EXPECT_EQ(guide->GetPanelCount(), 0);
    // Called directly, CreatePanels() gives the same error, so the failure does not depend on the
    // window request before it.
    EXPECT_ZT_ERROR(guide->CreatePanels(type), ZtErr::UndefProc);
    guide->Delete();
  }
}

TEST_F(MCGuidePanelsTest, TheRecordedCurvesPageTakesPartInTheGuidesCalibration) {
  MCGuide* guide = NewGuide(MCGuideColorimeter);
  // Fatal, as the calls below go through this pointer.
  ASSERT_NE(guide->GetCurvesPanel(), nullptr);
  ZtColorLinearization curves(ZtSpace::RGB);
  // Freshly made curves, with nothing measured, must be accepted without an error.
  EXPECT_NO_THROW(guide->GetCurvesPanel()->EditCalibration(curves));
  // No calibration has run in this test, so the calibrator is marked valid by hand before the
  // guide is asked to calibrate.
  guide->GetCalibrator().SetValid(true);
  EXPECT_NO_THROW(guide->DoCalibration());
  // The calibration page answers its calibrator's mode; not running, it
  // does nothing on a heartbeat.
  EXPECT_GE(guide->GetCalibrationMode(), 0);
  // Called directly and without starting a run first; the check is simply that the call returns
  // without an exception.
  guide->GetCalibrationPanel()->DoIdle();
  // Types 10015 and 10016 do not record their curves page: no edits.
  MCGuide* oem = NewGuide(MCGuideHvBasic);
  oem->GetCalibrator().SetValid(true);
  // The sequence of this type does contain MCEditCurvesDiagram, but GetCurvesPanel() is null, so
  // DoCalibration() has to get through without a curves page. An exception here would fail the
  // test.
  oem->DoCalibration();
}

}  // namespace mcguidepanels_test
