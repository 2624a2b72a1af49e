#include "MCLib/MCIterCalibrationFullHW.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MCLib/MCIterCalibrationSemiHW.h"
#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtEDIDBuilder.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtTestKit.h"

namespace mcitercalibrationfullhw_test {

using zttest::DeltaE2000;

std::string EDIDOf(const std::string& vendor, uint16_t product) {
  zttest::EDIDBuilder builder;
  builder.vendor = vendor;
  builder.product = product;
  const std::vector<uint8_t> bytes = builder.Build();
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return hex.c_str();
}

// A display of the model behind the DDC/CI simulator.
std::string SimulatedDisplay(const std::string& vendor, uint16_t product, const char* display) {
  return std::string(display) + "  DDCPort = 0\n  EDID = " + EDIDOf(vendor, product) + "\n";
}

std::string SimulatorKey(const char* key) {
  ZtMonitorSimulation simulation;
  simulation.SetPortInfo("DDCPort", 0);
  return simulation.GetString(key, "", -1).c_str();
}

std::vector<double> Table(const char* key) {
  std::istringstream values(SimulatorKey(key));
  std::vector<double> table;
  for (double v = 0; values >> v;) table.push_back(v);
  return table;
}

class MCIterCalibrationFullHWTest : public zttest::QuietTest {
 protected:
  MCIterCalibrationFullHWTest() {
    ZtGlobalData::SetString("DDCDeviceName", "ZtDDCSimulatorDevice");
    MCCalibrationBase::ClearCalibrationModeCache(7);
    ZtAppMCTools::ClearEDIDCaches();
  }
  ~MCIterCalibrationFullHWTest() override { ZtGlobalData::SetString("DDCDeviceName", "ZtDDCDevice"); }

  static MCIterCalibrationHWBase* NewOnSimulator(zttest::CalibrationRig& rig, ZtCalibrationModes mode) {
    MCHWControllers c;
    c.ddc = rig.Guide().GetDDCDevice(true);
    if (!c.ddc) return nullptr;
    MCCalibrationBase* calibrator = rig.NewCalibratorFor(mode, c);
    calibrator->SetGuideType(MCGuideOrvane);
    return dynamic_cast<MCIterCalibrationHWBase*>(calibrator);
  }

  // Every corrected gray level of a finished run, shown as it is, within
  // ΔE2000 1 of its target.
  static void ExpectGraysOnTarget(zttest::CalibrationRig& rig, MCIterCalibration& calibrator) {
    const ZtMatrix& targets = calibrator.GetGrayXYZ();
    const ZtVector white = targets.GetColVector(1);
    for (int i = 2; i < calibrator.GetGrayCount(); ++i) {
      const ZtVector nominal = calibrator.GetNominalGray().GetColVector(i);
      const ZtVector measured = rig.Page().MeasureXYZ(nominal);
      EXPECT_LT(DeltaE2000(measured, targets.GetColVector(i), white), 1.0) << "level " << nominal[0];
    }
  }
};

TEST_F(MCIterCalibrationFullHWTest, FullRunOnTheLCADisplayPutsTheGrayBalanceIntoItsTables) {
  zttest::CalibrationRig rig(SimulatedDisplay("LCA", 0x24C0, zttest::UnevenDisplay()), {ZT_DDC_DEVICE_PLUGIN});
  rig.Guide().GetSettings().SetSpeed(2);
  MCIterCalibrationHWBase* calibrator = NewOnSimulator(rig, kZtCalibrationFullHWDDC);
  ASSERT_NE(calibrator, nullptr);
  ASSERT_EQ(calibrator->GetCalibrationMode(), kZtCalibrationFullHWDDC);
  const int beats = rig.Run(*calibrator);
  ASSERT_EQ(calibrator->GetState(), -1) << beats;
  EXPECT_NE(calibrator->GetHWConnection(), 0);
  EXPECT_EQ(calibrator->GetProgress(), 1.0);
  // The display's tables hold the correction, the video card is linear.
  for (const char* key : {"RLUT", "GLUT", "BLUT"}) EXPECT_EQ(Table(key).size(), 256u) << key;
  ExpectGraysOnTarget(rig, *calibrator);
  ZtColorLinearization curves(ZtSpace::RGB);
  calibrator->CalcCalibration(curves);
  const ZtVector mid = curves.Linearize(ZtVector(3, ZtSpace::RGB, 128.0, 128.0, 128.0));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(mid[c], 128.0, 0.01);
  calibrator->Delete();
}

}  // namespace mcitercalibrationfullhw_test
