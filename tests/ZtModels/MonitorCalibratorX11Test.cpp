// The calibrator's video-card tables on a real X server: Xorg with the dummy
// video driver (see tests/support/ZtXorgDummy.h). What reaches the server is
// read back straight through XRandR, and tables that another program loads
// are put there the same way, from CGATS files read with lcms2.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "support/ZtCrtcGamma.h"
#include "support/ZtTestKit.h"
#include "support/ZtXorgDummy.h"

namespace monitorcalibratorx11_test {

using Ramp = std::vector<unsigned short>;

// The RGB_R, RGB_G and RGB_B columns of a CGATS file (256 rows, 0 to 1) as
// one ramp of 16-bit entries, red then green then blue.
Ramp ReadRamp(const std::string& path) {
  Ramp ramp;
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.c_str());
  if (!it8) return ramp;
  const int rows = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
  for (const char* field : {"RGB_R", "RGB_G", "RGB_B"}) {
    for (int i = 0; i < rows; ++i) {
      ramp.push_back(static_cast<unsigned short>(
          std::lround(cmsIT8GetDataRowColDbl(it8, i, cmsIT8FindDataFormat(it8, field)) * 65535)));
    }
  }
  cmsIT8Free(it8);
  return ramp;
}

// A linearization with the ramp's channels as tables.
ZtColorLinearization CurvesOf(const Ramp& ramp) {
  ZtColorLinearization lin(ZtSpace::RGB);
  const int n = static_cast<int>(ramp.size() / 3);
  for (int c = 0; c < 3; ++c) {
    ZtVector table(n);
    for (int i = 0; i < n; ++i) table[i] = ramp[static_cast<size_t>(c * n + i)] / 65535.0;
    lin.GetCurve(c).SetInterpolationCurve(table);
  }
  return lin;
}

Ramp Identity(int size) {
  Ramp ramp;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < size; ++i)
      ramp.push_back(static_cast<unsigned short>(std::lround(i * 65535.0 / (size - 1))));
  }
  return ramp;
}

// Both outputs on, with identity ramps, before and after every test.
class MonitorCalibratorX11Test : public zttest::QuietTest {
 protected:
  MonitorCalibratorX11Test() {
    ZtGlobalData::SetBool("MonitorSimulation", false);
    ZtMonitorMgr::Instance()->Init();
    ResetOutputs();
  }
  ~MonitorCalibratorX11Test() override { ResetOutputs(); }

  static void ResetOutputs() {
    zttest::RunTool(
        {"xrandr", "--output", zttest::XorgDummy::kRightOutput, "--mode", "1280x1024", "--pos", "1920x0"}, "",
        30);
    for (const char* output : {zttest::XorgDummy::kLeftOutput, zttest::XorgDummy::kRightOutput}) {
      zttest::SetCrtcGamma(output, Identity(zttest::CrtcGammaSize(output)));
    }
  }

  zttest::XorgDummy::Use mDisplay;  // made first, ended last
  zttest::TempHome mHome;
};

}  // namespace monitorcalibratorx11_test

using monitorcalibratorx11_test::CurvesOf;
using monitorcalibratorx11_test::Identity;
using monitorcalibratorx11_test::MonitorCalibratorX11Test;
using monitorcalibratorx11_test::Ramp;
using monitorcalibratorx11_test::ReadRamp;

TEST_F(MonitorCalibratorX11Test, TheDummyOutputsHave256EntryRamps) {
  // The comparisons below are entry by entry.
  EXPECT_EQ(zttest::CrtcGammaSize(zttest::XorgDummy::kLeftOutput), 256);
  ASSERT_EQ(zttest::CrtcGammaSize(zttest::XorgDummy::kRightOutput), 256);
}

TEST_F(MonitorCalibratorX11Test, ApplyCalibrationLoadsTheCurvesIntoTheCrtc) {
  const Ramp odd = ReadRamp(zttest::Fixture("odd-ramp.cal"));
  ASSERT_EQ(odd.size(), 768u);
  ZtColorLinearization lin = CurvesOf(odd);
  MonitorCalibrator calibrator;
  calibrator.SetMonitorIndex(1);
  calibrator.ApplyCalibration(lin);

  const Ramp served = zttest::CrtcGammaOf(zttest::XorgDummy::kRightOutput);
  ASSERT_EQ(served.size(), odd.size());
  for (size_t k = 0; k < odd.size(); ++k) EXPECT_NEAR(served[k], odd[k], 1) << k;
  EXPECT_EQ(zttest::CrtcGammaOf(zttest::XorgDummy::kLeftOutput), Identity(256));

  // Read back by another calibrator: the curves to 16 bits.
  MonitorCalibrator reader;
  reader.SetMonitorIndex(1);
  ZtColorLinearization back;
  reader.GetCalibration(back);
  ASSERT_EQ(back.GetDim(), 3);
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      EXPECT_NEAR(back.GetCurve(c).Linearize(i / 255.0), lin.GetCurve(c).Linearize(i / 255.0), 1.0 / 65535)
          << c << " " << i;
    }
  }
}

// Tables that another program put into the video card, from CGATS files.
TEST_F(MonitorCalibratorX11Test, GetCalibrationReadsWhatAnotherProgramLoaded) {
  for (const char* file : {"linear-ramp.cal", "odd-ramp.cal"}) {
    const Ramp loaded = ReadRamp(zttest::Fixture(file));
    ASSERT_EQ(loaded.size(), 768u) << file;
    ASSERT_TRUE(zttest::SetCrtcGamma(zttest::XorgDummy::kRightOutput, loaded));
    MonitorCalibrator calibrator;
    calibrator.SetMonitorIndex(1);
    ZtColorLinearization lin;
    calibrator.GetCalibration(lin);
    ASSERT_EQ(lin.GetDim(), 3);
    for (int c = 0; c < 3; ++c) {
      const ZtVector table = lin.GetCurve(c).GetInterpolationCurve();
      ASSERT_EQ(table.GetDim(), 256);
      for (int i = 0; i < 256; ++i) {
        EXPECT_NEAR(table[i] * 65535, loaded[static_cast<size_t>(256 * c + i)], 1e-6)
            << file << " " << c << " " << i;
      }
    }
  }
}

TEST_F(MonitorCalibratorX11Test, LinearTableAndAnOutputWithoutCrtc) {
  ZtColorLinearization lin = CurvesOf(ReadRamp(zttest::Fixture("odd-ramp.cal")));
  MonitorCalibrator calibrator;
  calibrator.SetMonitorIndex(1);
  calibrator.ApplyCalibration(lin);
  calibrator.SetLinearGammaTable();
  EXPECT_EQ(zttest::CrtcGammaOf(zttest::XorgDummy::kRightOutput), Identity(256));

  // Switched off, the output has no CRTC and so no gamma table.
  ASSERT_EQ(
      zttest::RunTool({"xrandr", "--output", zttest::XorgDummy::kRightOutput, "--off"}, "", 30).exitCode, 0);
  calibrator.SetLinearGammaTable();
  EXPECT_ZT_ERROR(calibrator.ApplyCalibration(lin), ZtErr::VideocardHasNoGammaTable);
  EXPECT_ZT_ERROR(calibrator.GetCalibration(lin), ZtErr::VideocardHasNoGammaTable);
}
