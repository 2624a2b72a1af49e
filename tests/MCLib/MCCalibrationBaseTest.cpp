#include "MCLib/MCCalibrationBase.h"

#include <gtest/gtest.h>

#include <string>

#include "MCLib/MCFuncCalibration.h"
#include "MCLib/MCIterCalibration.h"
#include "MCLib/MCProfilerOnlyCalibration.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"
#include "ZtSystem/ZtGamma.h"
#include "support/ZtTestKit.h"

namespace mccalibrationbase_test {

// A display whose video-card table is missing.
class NoTableCalibrator : public MonitorCalibrator {
 public:
  ZtGamma* GetGammaTable() override { return nullptr; }
};

class MCCalibrationBaseTest : public zttest::QuietTest {
 protected:
  MCCalibrationBase* Make(int mode, MonitorCalibrator& calibrator) {
    return NewCalibrator(static_cast<ZtCalibrationModes>(mode), mSettings, calibrator, mModel, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  ZtMonitorCalibrationSettings mSettings;
  MonitorCalibrator mCalibrator;
  ZtMonitorTrafo mModel;
};

TEST_F(MCCalibrationBaseTest, FactoryMakesTheSoftwareCalibrators) {
  struct Case {
    int mode;
    std::string type;
    ZtCalibrationModes withTable;
  };
  const Case cases[] = {{0, "MCProfilerOnlyCalibration", kZtCalibrationProfileOnly},
                        {1, "MCFuncCalibration", kZtCalibrationFunction},
                        {2, "MCIterCalibration", kZtCalibrationIterative}};
  NoTableCalibrator noTable;
  for (const Case& c : cases) {
    MCCalibrationBase* calibrator = Make(c.mode, mCalibrator);
    EXPECT_EQ(calibrator->GetTypeName(), c.type);
    EXPECT_EQ(calibrator->RefCount(), 1);
    EXPECT_EQ(calibrator->GetState(), 0);
    EXPECT_EQ(calibrator->GetTargetCalibrationMode(), c.mode);
    EXPECT_EQ(calibrator->GetCalibrationMode(), c.withTable);
    calibrator->Delete();

    // Without a table to load curves into only profiling is possible; the
    // mode the calibrator was made for stays.
    calibrator = Make(c.mode, noTable);
    EXPECT_EQ(calibrator->GetCalibrationMode(), kZtCalibrationProfileOnly) << c.type;
    EXPECT_EQ(calibrator->GetTargetCalibrationMode(), c.mode);
    calibrator->Delete();
  }
}

TEST_F(MCCalibrationBaseTest, ModesWithoutACalibratorHereAreUndefined) {
  for (int mode : {-1, 3, 9, 11, 12, 16, 18, 19})
    EXPECT_ZT_ERROR(Make(mode, mCalibrator), ZtErr::UndefProc) << mode;
}

TEST_F(MCCalibrationBaseTest, CacheMaskClearsItsCaches) {
  struct Case {
    long mask;
    bool sorn, edid, rkb;
  };
  const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                        {4, false, false, true},  {5, true, false, true},  {6, false, true, true},
                        {7, true, true, true},    {8, false, false, false}};
  for (const Case& c : cases) {
    MCCalibrationBase::CachedSornMode() = 3;
    for (int i = 0; i < MCCalibrationBase::kCachedDisplays; ++i) {
      MCCalibrationBase::CachedEDIDStates()[i] = 1;
      MCCalibrationBase::CachedRKBModes()[i] = 14;
    }
    MCCalibrationBase::ClearCalibrationModeCache(c.mask);
    EXPECT_EQ(MCCalibrationBase::CachedSornMode(), c.sorn ? -2 : 3) << c.mask;
    for (int i = 0; i < MCCalibrationBase::kCachedDisplays; ++i) {
      EXPECT_EQ(MCCalibrationBase::CachedEDIDStates()[i], c.edid ? 0 : 1) << c.mask;
      EXPECT_EQ(MCCalibrationBase::CachedRKBModes()[i], c.rkb ? -2 : 14) << c.mask;
    }
  }
  MCCalibrationBase::ClearCalibrationModeCache(7);
}

}  // namespace mccalibrationbase_test
