/*
 * Runs the iterative calibrator to its end on two displays, then measures the gray levels again
 * and holds each reading against the calibrator's own target by CIEDE2000.
 */
#include "ZtAppClasses/MCIterCalibration.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtCalibrationRig.h"
#include "support/ZtTestKit.h"

namespace mcitercalibration_test {

// Both colours become Lab relative to the same white, so all three XYZ values must share one
// scale; the trailing ones leave lightness, chroma and hue unweighted.
double DeltaE2000(const ZtVector& a, const ZtVector& b, const ZtVector& white) {
  const cmsCIEXYZ w{white[0], white[1], white[2]};
  const cmsCIEXYZ p{a[0], a[1], a[2]}, q{b[0], b[1], b[2]};
  cmsCIELab la, lb;
  cmsXYZ2Lab(&w, &la, &p);
  cmsXYZ2Lab(&w, &lb, &q);
  return cmsCIE2000DeltaE(&la, &lb, 1, 1, 1);
}

class MCIterCalibrationTest : public zttest::QuietTest {};

TEST_F(MCIterCalibrationTest, RunEndsCalibratedOnBothDisplays) {
  for (const char* display : {zttest::PlainDisplay(), zttest::UnevenDisplay()}) {
    zttest::CalibrationRig rig(display);
    rig.Guide().GetSettings().SetSpeed(2);
    MCIterCalibration* calibrator =
        dynamic_cast<MCIterCalibration*>(rig.NewCalibratorFor(kZtCalibrationIterative));
    ASSERT_NE(calibrator, nullptr);
    const int beats = rig.Run(*calibrator);
    EXPECT_EQ(calibrator->GetState(), -1) << beats;
    EXPECT_EQ(calibrator->GetProgress(), 1.0);
    std::printf("readings %d beats %d\n", rig.Readings(), beats);
    const ZtMatrix& targets = calibrator->GetGrayXYZ();
    // Column 1 of the targets serves as the Lab white, so columns 0 and 1 are not compared: a
    // count of 10 checks columns 2 to 9.
    const ZtVector white = targets.GetColVector(1);
    for (int i = 2; i < calibrator->GetGrayCount(); ++i) {
      const ZtVector measured = rig.Page().MeasureXYZ(calibrator->GetNominalGray().GetColVector(i));
      EXPECT_LT(DeltaE2000(measured, targets.GetColVector(i), white), 1.0)
          << "level " << calibrator->GetNominalGray()(0, i);
    }
    // Deleted while this pass's rig still exists.
    calibrator->Delete();
  }
}

}  // namespace mcitercalibration_test
