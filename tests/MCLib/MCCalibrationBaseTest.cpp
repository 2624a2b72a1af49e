/*
 * Checks which calibrator NewCalibrator builds for each mode number and what that object reports
 * about itself. The tests together go through modes 0 to 18, plus a few numbers outside that
 * range. Each made object is compared by type name or cast, and by two modes: the target mode,
 * which stays as requested, and the calibration mode, which can fall back to profiling when the
 * display has no gamma table. Objects made here are ended with Delete(). The last test is
 * separate: it works on static caches of MCCalibrationBase, which outlive a single test.
 */
#include "MCLib/MCCalibrationBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "MCLib/MCFuncCalibration.h"
#include "MCLib/MCIterCalibration.h"
#include "MCLib/MCIterCalibrationHWSupport.h"
#include "MCLib/MCLumiCalibration.h"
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
  // Takes an int so that tests can also ask for numbers that are no valid mode. All seven device
  // controllers are null, which suits the modes whose tests need none. The caller ends the result
  // with Delete(), while the calibrator argument must still exist.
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
  // Mode 0 expects profiling with and without a table, so only modes 1 and 2 show the fallback:
  // mode 2 reports iterative on mCalibrator and profile-only on noTable, with target mode 2 both
  // times.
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

TEST_F(MCCalibrationBaseTest, ModesOutsideTheTableAreUndefined) {
  // -1 and 19 sit directly outside the modes 0 to 18 used by the other tests, so an off-by-one in
  // the range check shows up here.
  for (int mode : {-1, 19, 100}) EXPECT_ZT_ERROR(Make(mode, mCalibrator), ZtErr::UndefProc) << mode;
}

// Distinct stand-ins for the guide's seven controllers: the factory only
// hands them on, and nothing here calls them.
template <class T>
T* Token(uintptr_t n) {
  // The factor 16 gives distinct, aligned, non-null addresses: 1 becomes 0x10 and 7 becomes 0x70.
  // No object lives there, so the pointers may be compared but never dereferenced. An n of 0 would
  // be null and look like a controller that was not kept.
  return reinterpret_cast<T*>(n * 16);
}

TEST_F(MCCalibrationBaseTest, EachHardwareModeKeepsOnlyItsOwnController) {
  struct Case {
    int mode;
    const char* type;
    const char* controller;
  };
  const Case cases[] = {
      {3, "MCIterCalibrationFullHW", "nec"},      {4, "MCIterCalibrationFullHW", "sorn"},
      {5, "MCIterCalibrationFullHW", "eizo"},     {6, "MCIterCalibrationSemiHW", "nec"},
      {7, "MCIterCalibrationSemiHW", "sorn"},     {8, "MCIterCalibrationSemiHW", "eizo"},
      {9, "MCIterCalibrationSemiHW", "apple"},    {10, "MCIterCalibrationFullHW", "ddc"},
      {13, "MCIterCalibrationSemiHW", "ddc"},     {14, "MCIterCalibrationFullHW", "rkb"},
      {15, "MCIterCalibrationSemiHW", "rkb"},     {17, "MCIterCalibrationFullHW", "generic"},
      {18, "MCIterCalibrationSemiHW", "generic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The number given to each Token must match the one in the comparisons below, since it is the
    // controller's identity.
    MCCalibrationBase* made = NewCalibrator(
        static_cast<ZtCalibrationModes>(c.mode), mSettings, mCalibrator, mModel, Token<ZtSornDevice>(1),
        Token<ZtNECDevice>(2), Token<ZtEizoDevice>(3), Token<ZtAppleMonitorDevice>(4), Token<ZtDDCDevice>(5),
        Token<ZtRKBDevice>(6), Token<ZtGenericMonitorDevice>(7));
    // A std::string on one side makes this a comparison of text, not of pointers.
    EXPECT_EQ(made->GetTypeName(), std::string(c.type));
    EXPECT_EQ(made->RefCount(), 1);
    EXPECT_EQ(made->GetTargetCalibrationMode(), c.mode);
    auto* hw = dynamic_cast<MCIterCalibrationHWSupport*>(made);
    // Stops the test before hw is dereferenced if the object has no hardware support.
    ASSERT_NE(hw, nullptr);
    const MCHWControllers& kept = hw->GetControllers();
    const std::string name = c.controller;
    // For mode 9 the name is "apple", so kept.apple must be 0x40 and the other six pointers null,
    // although all seven were passed in.
    EXPECT_EQ(kept.sorn, name == "sorn" ? Token<ZtSornDevice>(1) : nullptr);
    EXPECT_EQ(kept.nec, name == "nec" ? Token<ZtNECDevice>(2) : nullptr);
    EXPECT_EQ(kept.eizo, name == "eizo" ? Token<ZtEizoDevice>(3) : nullptr);
    EXPECT_EQ(kept.apple, name == "apple" ? Token<ZtAppleMonitorDevice>(4) : nullptr);
    EXPECT_EQ(kept.ddc, name == "ddc" ? Token<ZtDDCDevice>(5) : nullptr);
    EXPECT_EQ(kept.rkb, name == "rkb" ? Token<ZtRKBDevice>(6) : nullptr);
    EXPECT_EQ(kept.generic, name == "generic" ? Token<ZtGenericMonitorDevice>(7) : nullptr);
    made->Delete();
  }
}

TEST_F(MCCalibrationBaseTest, LuminanceAndRemoteModes) {
  NoTableCalibrator noTable;
  for (int mode : {11, 12}) {
    MCCalibrationBase* made = Make(mode, mCalibrator);
    auto* lumi = dynamic_cast<MCLumiCalibration*>(made);
    ASSERT_NE(lumi, nullptr);
    // Both modes give the same class; the linear flag is what tells 12 from 11.
    EXPECT_EQ(lumi->IsLinear(), mode == 12);
    EXPECT_EQ(made->GetCalibrationMode(), mode);
    made->Delete();
    made = Make(mode, noTable);
    EXPECT_EQ(made->GetCalibrationMode(), kZtCalibrationProfileOnly);
    EXPECT_EQ(made->GetTargetCalibrationMode(), mode);
    made->Delete();
  }
  // The remote display is not this computer's: its video card does not
  // matter.
  for (MonitorCalibrator* calibrator :
       {static_cast<MonitorCalibrator*>(&mCalibrator), static_cast<MonitorCalibrator*>(&noTable)}) {
    MCCalibrationBase* made = Make(16, *calibrator);
    EXPECT_EQ(made->GetTypeName(), std::string("MCRemoteCalibration"));
    EXPECT_EQ(made->GetCalibrationMode(), kZtCalibrationRemote);
    made->Delete();
  }
}

TEST_F(MCCalibrationBaseTest, CacheMaskClearsItsCaches) {
  struct Case {
    // Bit 1 selects the sorn cache, 2 the EDID states and 4 the RKB modes. Mask 5 therefore clears
    // sorn and RKB and leaves EDID alone, while 8 matches none of them.
    long mask;
    bool sorn, edid, rkb;
  };
  const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
                        {4, false, false, true},  {5, true, false, true},  {6, false, true, true},
                        {7, true, true, true},    {8, false, false, false}};
  for (const Case& c : cases) {
    // The caches are filled again for every mask, with values that differ from the cleared ones
    // (-2, 0 and -2), so a cleared entry can be told from an untouched one.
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
  // The caches are static, so the made-up values left by mask 8 would otherwise reach later tests
  // in the same process.
  MCCalibrationBase::ClearCalibrationModeCache(7);
}

}  // namespace mccalibrationbase_test
