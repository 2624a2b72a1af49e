/*
 * Checks a display's forward model and the light it gives as an observer measures it. Transform
 * divides each drive by 255, raises it to the gamma and uses the results as weights on the columns
 * of the matrix given to SetSpectra, which each test sets before it transforms. The sum takes the
 * matrix's own type, so an Emission result can go straight on to a ZtMeasureTrafo and come out as
 * XYZ. Save and Load carry the gamma alone.
 */
#include "ZtModels/ZtDisplayTrafo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtData/ZtDataBase.h"
#include "ZtModels/ZtMeasureTrafo.h"
#include "support/ZtTestKit.h"

namespace ztdisplaytrafo_test {

// Three emission spectra of 36 samples: bell curves around 610, 545 and
// 450 nm, one per column.
ZtMatrix PrimarySpectra() {
  const double peaks[3] = {610, 545, 450};
  ZtMatrix m(36, 3, ZtSpace::Emission);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 36; ++i) {
      // The samples run from 380 to 730 nm in steps of 10, so the peak at 545 falls between two of
      // them and the green column tops out at exp(-25 / 1250), about 0.98.
      const double nm = 380 + 10 * i;
      m(i, c) = std::exp(-(nm - peaks[c]) * (nm - peaks[c]) / (2 * 25.0 * 25.0));
    }
  return m;
}

// With unit columns the output is the weights themselves, and with no gamma set they stay linear:
// 51 / 255 = 0.2.
TEST(ZtDisplayTrafoTest, IdentitySpectraGiveTheNormalisedDeviceValues) {
  ZtDisplayTrafo display;
  ZtMatrix identity(3, 3, ZtSpace::Norm(3));
  identity.Unit();
  display.SetSpectra(identity);
  EXPECT_EQ(display.GetDstType(0), ZtSpace::Norm(3));
  const ZtVector out = display.Transform(ZtVector(3, ZtSpace::RGB, 51.0, 102.0, 255.0));
  EXPECT_EQ(out.GetType(), ZtSpace::Norm(3));
  const double expected[3] = {0.2, 0.4, 1.0};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
}

TEST(ZtDisplayTrafoTest, GammaWeightsTheChannelSpectrum) {
  ZtDisplayTrafo display;
  const ZtMatrix spectra = PrimarySpectra();
  display.SetSpectra(spectra);
  display.SetGamma(2.2);
  const ZtVector out = display.Transform(ZtVector(3, ZtSpace::RGB, 127.5, 0.0, 0.0));
  EXPECT_EQ(out.GetType(), ZtSpace::Emission);
  ASSERT_EQ(out.GetDim(), 36);
  const double weight = std::pow(0.5, 2.2);
  EXPECT_NEAR(weight, 0.2176, 5e-5);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(out[i], weight * spectra(i, 0), 1e-12) << i;
}

// The light of a display adds up: white is measured as the sum of the
// primaries.
TEST(ZtDisplayTrafoTest, WhiteMeasuresAsTheSumOfThePrimaries) {
  ZtDisplayTrafo display;
  display.SetSpectra(PrimarySpectra());
  display.SetGamma(2.2);
  ZtMeasureTrafo meter;
  meter.SetFilter(Observer2Deg());
  const ZtVector white = meter.Transform(display.Transform(ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0)));
  ZtVector sum(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int c = 0; c < 3; ++c) {
    // One channel lit at a time. The sum can equal white only while a drive of 0 adds no light,
    // since any black level would be counted three times here and once in white.
    ZtVector rgb(3, ZtSpace::RGB, 0.0, 0.0, 0.0);
    rgb[c] = 255;
    const ZtVector xyz = meter.Transform(display.Transform(rgb));
    for (int i = 0; i < 3; ++i) sum[i] += xyz[i];
  }
  EXPECT_EQ(white.GetType(), ZtSpace::XYZ);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], sum[i], 1e-9 * (1 + std::fabs(sum[i]))) << i;
}

TEST(ZtDisplayTrafoTest, SavingKeepsTheGammaAndNotTheSpectra) {
  ZtDisplayTrafo saved;
  saved.SetSpectra(PrimarySpectra());
  saved.SetGamma(2.2);
  ZtDataBase db;
  saved.Save(db);
  EXPECT_DOUBLE_EQ(db.GetDouble("Gamma", 0), 2.2);
  ZtDisplayTrafo loaded;
  loaded.Load(db);
  EXPECT_DOUBLE_EQ(loaded.GetGamma(), 2.2);
  // No columns after loading: a loaded display needs SetSpectra again before it can give a
  // spectrum.
  EXPECT_EQ(loaded.GetSpectra().Width(), 0);
  // A record without the key leaves the gamma as it was.
  ZtDataBase empty;
  loaded.Load(empty);
  EXPECT_DOUBLE_EQ(loaded.GetGamma(), 2.2);
  EXPECT_STREQ(loaded.GetTypeName(), "ZtDisplayTrafo");
  EXPECT_EQ(ZtCastTo<ZtDisplayTrafo>(&loaded), &loaded);
}

}  // namespace ztdisplaytrafo_test
