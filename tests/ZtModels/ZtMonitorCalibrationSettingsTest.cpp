/*
 * Pins down the rules of the calibration settings record: its defaults, the limits of its targets,
 * and how it derives a white. Brightness and luminance are rival targets, so setting one clears
 * the other. The white mode selects the source of the white: a positive value is a colour
 * temperature in kelvin, 0 stands for D50 or the measured white, and -1 for the stored XYZ white.
 * Colours are converted to XYZ on the way in, and copies of the record share no state with the
 * original.
 */
#include "ZtModels/ZtMonitorCalibrationSettings.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "support/ZtDisplayTestKit.h"
#include "support/ZtMathTestKit.h"
#include "support/ZtTestKit.h"

namespace ztmonitorcalibrationsettings_test {

using zttest::VectorNear;
using ZtMonitorCalibrationSettingsTest = zttest::QuietTest;

ZtVector XYZ(double x, double y, double z) {
  return ZtVector(3, ZtSpace::XYZ, x, y, z);
}

// A colour temperature's white by its definition (the CIE daylight locus).
ZtVector Daylight(double kelvin) {
  // The second argument is the luminance Y, so the daylight whites compared here stand at Y = 100
  // unless a test scales them.
  return zttest::KelvinWhite(kelvin, 100);
}

TEST_F(ZtMonitorCalibrationSettingsTest, Defaults) {
  ZtMonitorCalibrationSettings s;
  EXPECT_TRUE(VectorNear(s.GetBlackXYZ(), ZeroXYZ(), 0));
  EXPECT_EQ(s.GetCurveParam(), 2.0);
  EXPECT_EQ(s.GetBrightness(), 1.0);
  EXPECT_EQ(s.GetLuminance(), 0.0);
  EXPECT_EQ(s.GetWhiteMode(), 5000);
  EXPECT_EQ(s.GetSpeed(), 0);
  EXPECT_FALSE(s.GetHWCalibrated());
  EXPECT_EQ(s.GetHWBrightness(), 1.0);
  EXPECT_TRUE(VectorNear(s.GetHWWhiteRGB(), WhiteRGB(), 0));
  EXPECT_TRUE(s.GetHWLuminanceStabilizer());
  EXPECT_EQ(s.GetHWMoreSettings().GetCount(), 0);
  EXPECT_EQ(s.GetInfo().GetCount(), 0);
  // Starts non-empty, so the comparison below shows that the getter overwrites the text even when
  // no emulation is set.
  ZtString text("x");
  EXPECT_EQ(s.GetEmulationGamut(text), 0);
  EXPECT_TRUE(text == "");
  ZtColorLinearization hw;
  s.GetHWCalibration(hw);
  EXPECT_EQ(hw.GetSrcType(), ZtSpace::RGB);
  ASSERT_EQ(hw.GetDim(), 3);
  EXPECT_TRUE(hw.isUnit(1e-9));
  // A fresh record's white: 5000 K daylight at the conversion's Y = 100.
  EXPECT_TRUE(VectorNear(s.GetWhiteXYZ(), Daylight(5000), 1e-9));
  EXPECT_NEAR(s.GetWhiteXYZ()[1], 100.0, 1e-9);
}

TEST_F(ZtMonitorCalibrationSettingsTest, BrightnessAndLuminanceTargets) {
  struct Case {
    const char* name;
    double brightness;  // set first (0: not set)
    double luminance;   // set second (0: not set)
    double wantBrightness, wantLuminance;
  };
  // Brightness is held to 0.1..1, and a negative one leaves the default. A luminance above 0 is
  // raised to at least 10 and sets brightness to 0, while a negative one changes neither target.
  const Case cases[] = {
      {"low brightness clamped", 0.05, 0, 0.1, 0},
      {"high brightness clamped", 1.5, 0, 1.0, 0},
      {"brightness kept", 0.5, 0, 0.5, 0},
      {"zero brightness ignored", 0, 0, 1.0, 0},
      {"negative brightness ignored", -1, 0, 1.0, 0},
      {"low luminance raised, brightness cleared", 0.5, 5, 0, 10},
      {"luminance kept, brightness cleared", 0.5, 120, 0, 120},
      {"zero luminance keeps brightness", 0.5, 0, 0.5, 0},
      {"negative luminance keeps brightness", 0.5, -3, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record per case, since each setter can clear what the other one stored.
    ZtMonitorCalibrationSettings s;
    if (c.brightness != 0) s.SetBrightness(c.brightness);
    if (c.luminance != 0) s.SetLuminance(c.luminance);
    EXPECT_EQ(s.GetBrightness(), c.wantBrightness);
    EXPECT_EQ(s.GetLuminance(), c.wantLuminance);
  }
  // A brightness after a luminance clears the luminance.
  ZtMonitorCalibrationSettings s;
  // The reverse order of the table: the later call wins, so luminance falls back to 0 and 0.7 is
  // kept.
  s.SetLuminance(80);
  s.SetBrightness(0.7);
  EXPECT_EQ(s.GetLuminance(), 0.0);
  EXPECT_EQ(s.GetBrightness(), 0.7);
}

TEST_F(ZtMonitorCalibrationSettingsTest, WhiteByMode) {
  ZtMonitorCalibrationSettings s;
  s.SetLuminance(120);
  // A luminance of 120 scales the Y = 100 daylight white by 1.2.
  EXPECT_TRUE(VectorNear(s.GetWhiteXYZ(), Daylight(5000) * 1.2, 1e-9));
  s.SetWhiteMode(0);
  // The luminance of 120 is still set, yet D50 comes back unscaled, and so does the stored white
  // further down.
  EXPECT_TRUE(VectorNear(s.GetWhiteXYZ(), D50XYZ(), 0));
  s.SetWhiteMode(-1);
  s.SetWhiteXYZ(XYZ(90, 95, 100));
  EXPECT_TRUE(VectorNear(s.GetWhiteXYZ(), XYZ(90, 95, 100), 1e-12));
  EXPECT_EQ(s.GetWhiteXYZ().GetType(), ZtSpace::XYZ);
}

TEST_F(ZtMonitorCalibrationSettingsTest, AdjustWhiteToAMeasuredWhite) {
  const ZtVector measured = XYZ(95, 100, 108);
  struct Case {
    int mode;
    ZtVector expected;
  };
  ZtVector explicitWhite = XYZ(48, 50, 41);
  // The measured white has Y = 100. Daylight is brought to that Y, mode 0 returns the measurement
  // itself, and the stored white with Y = 50 is doubled.
  const Case cases[] = {{6500, Daylight(6500)}, {0, measured}, {-1, explicitWhite * 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ZtMonitorCalibrationSettings s;
    s.SetWhiteXYZ(explicitWhite);
    s.SetWhiteMode(c.mode);
    EXPECT_TRUE(VectorNear(s.AdjustWhiteXYZ(measured), c.expected, 1e-9));
  }
  // At another luminance the daylight white is scaled to it.
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(6500);
  EXPECT_NEAR(s.AdjustWhiteXYZ(XYZ(110, 120, 130))[1], 120.0, 1e-9);
}

TEST_F(ZtMonitorCalibrationSettingsTest, DaylightWhiteAgreesWithLcms) {
  // The two compute daylight differently (spectral tables against the CIE
  // chromaticity formula): a few thousandths in x and y.
  for (int kelvin : {5000, 6500}) {
    SCOPED_TRACE(kelvin);
    ZtMonitorCalibrationSettings s;
    s.SetWhiteMode(kelvin);
    const ZtVector w = s.GetWhiteXYZ();
    cmsCIExyY lcms;
    ASSERT_TRUE(cmsWhitePointFromTemp(&lcms, kelvin));
    // The quotient by the sum X + Y + Z turns the white into the chromaticity that lcms2 reports,
    // which removes the luminance from the comparison.
    EXPECT_NEAR(w[0] / w.Sum(), lcms.x, 0.002);
    EXPECT_NEAR(w[1] / w.Sum(), lcms.y, 0.002);
  }
}

TEST_F(ZtMonitorCalibrationSettingsTest, WhiteOfZeroLuminanceIsAnArgumentError) {
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(-1);
  // Y = 0 leaves nothing to scale a stored white by, so both ways of asking for it must throw; the
  // setter itself accepts the colour.
  s.SetWhiteXYZ(XYZ(10, 0, 10));
  EXPECT_ZT_ERROR(s.GetWhiteXYZ(), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(s.AdjustWhiteXYZ(XYZ(95, 100, 108)), ZtErr::ArgErr);
  s.SetWhiteMode(6500);
  // The measured white scales a daylight white of Y 100: Y 0 is a black.
  EXPECT_TRUE(VectorNear(s.AdjustWhiteXYZ(XYZ(0, 0, 0)), ZeroXYZ(), 1e-12));
}

TEST_F(ZtMonitorCalibrationSettingsTest, WhiteAndBlackAreStoredAsXYZ) {
  ZtMonitorCalibrationSettings s;
  s.SetWhiteMode(-1);
  // Lab (100, 0, 0) is the reference white itself, hence D50 in XYZ.
  s.SetWhiteXYZ(ZtVector(3, ZtSpace::Lab, 100, 0, 0));
  EXPECT_TRUE(VectorNear(s.GetWhiteXYZ(), D50XYZ(), 1e-6));
  // In Yxy the luminance comes first, so 0.5 must reappear as the Y of the stored black.
  s.SetBlackXYZ(ZtVector(3, ZtSpace::Yxy, 0.5, 0.3457, 0.3585));
  EXPECT_EQ(s.GetBlackXYZ().GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(s.GetBlackXYZ()[1], 0.5, 1e-9);

  // A colour that does not convert leaves the stored value.
  const ZtVector black = s.GetBlackXYZ();
  EXPECT_ZT_ERROR(s.SetBlackXYZ(ZtVector(3, ZtSig("abcd"), 1, 2, 3)), ZtErr::WrongDataType);
  EXPECT_TRUE(VectorNear(s.GetBlackXYZ(), black, 0));
  EXPECT_ZT_ERROR(s.SetWhiteXYZ(ZtVector(3, ZtSig("abcd"), 1, 2, 3)), ZtErr::WrongDataType);
  EXPECT_TRUE(VectorNear(s.GetWhiteXYZ(), D50XYZ(), 1e-6));
}

TEST_F(ZtMonitorCalibrationSettingsTest, HardwareSettingsAndEmulationAreCopiedByValue) {
  ZtMonitorCalibrationSettings s;
  ZtColorLinearization hw(ZtSpace::RGB);
  hw.SetDim(3);
  hw.GetCurve(2).SetCurve(2.2);
  s.SetHWCalibration(hw);
  // Changed after the hand-over: if the record kept a link to this object, the check below would
  // read 0.5 instead of 0.5^2.2, about 0.218.
  hw.GetCurve(2).SetCurve(1.0);
  s.SetEmulationGamut(3, "sRGB");
  s.GetInfo().SetString("Key", "Value");
  s.SetHWWhiteRGB(ZtVector(3, ZtSpace::RGB, 250, 245, 255));

  ZtMonitorCalibrationSettings copy = s;
  // GetInfo gives access to the record's own entries, so this edit reaches the original. The copy
  // made one line earlier must still read "Value".
  s.GetInfo().SetString("Key", "Changed");
  ZtColorLinearization out;
  copy.GetHWCalibration(out);
  EXPECT_NEAR(out.GetCurve(2).Linearize(0.5), std::pow(0.5, 2.2), 1e-12);
  ZtString text;
  EXPECT_EQ(copy.GetEmulationGamut(text), 3);
  EXPECT_TRUE(text == "sRGB");
  EXPECT_TRUE(copy.GetInfo().GetString("Key", "") == "Value");
  EXPECT_TRUE(VectorNear(copy.GetHWWhiteRGB(), ZtVector(3, ZtSpace::RGB, 250, 245, 255), 0));
}

}  // namespace ztmonitorcalibrationsettings_test
