#include "ZtModels/ZtMeasureTrafo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "support/ZtFigures.h"
#include "support/ZtTestKit.h"

namespace ztmeasuretrafo_test {

constexpr const char* kColordCMF = "/usr/share/colord/cmf/CIE1931-2deg-XYZ.cmf";

// colord's 2-degree colour-matching functions at 380 to 730 nm in 10 nm
// steps: three rows of 36; empty when the file is missing or not as expected.
ZtMatrix ColordObserver() {
  std::ifstream in(kColordCMF);
  if (!in) return ZtMatrix();
  std::string line;
  double start = 0, end = 0;
  int bands = 0;
  std::vector<std::vector<double>> rows;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "SPECTRAL_START_NM") words >> start;
    if (key == "SPECTRAL_END_NM") words >> end;
    if (key == "SPECTRAL_BANDS") words >> bands;
    if (key == "BEGIN_DATA")
      data = true;
    else if (key == "END_DATA")
      data = false;
    else if (data) {
      std::vector<double> row;
      double v = 0;
      std::istringstream values(line);
      while (values >> v) row.push_back(v);
      rows.push_back(row);
    }
  }
  if (rows.size() != 3 || bands < 2) return ZtMatrix();
  const double step = (end - start) / (bands - 1);
  ZtMatrix observer(3, 36, 0);
  for (int r = 0; r < 3; ++r) {
    if (static_cast<int>(rows[r].size()) != bands) return ZtMatrix();
    for (int i = 0; i < 36; ++i) {
      const double index = (380 + 10 * i - start) / step;
      const int k = static_cast<int>(std::lround(index));
      if (std::fabs(index - k) > 1e-9 || k < 0 || k >= bands) return ZtMatrix();
      observer(r, i) = rows[r][k];
    }
  }
  return observer;
}

ZtVector Spectrum(double (*f)(double nm)) {
  ZtVector s(36, ZtSpace::Emission);
  for (int i = 0; i < 36; ++i) s[i] = f(380 + 10 * i);
  return s;
}

// colord's colour-matching functions as the meter's filter measure the
// colours the built-in observer gives. The built-in observer is a 10 nm
// weighting table on its own scale (about 6.83 times colord's point samples,
// the end bands holding the tails), so the two are compared relative to the
// equal-energy spectrum each of them measures.
TEST(ZtMeasureTrafoTest, ColordObserverAsFilterGivesTheBuiltInObserversXYZ) {
  const ZtMatrix colord = ColordObserver();
  if (colord.Width() == 0)
    ZT_SKIP_WITHOUT_TOOL() << "colord-data's " << kColordCMF << " is missing or unreadable";
  ZtMeasureTrafo meter;
  EXPECT_EQ(meter.GetSrcType(), ZtSpace::Emission);
  EXPECT_EQ(meter.GetDstType(0), ZtSpace::XYZ);
  meter.SetFilter(colord);
  const ZtVector equalEnergy = Spectrum([](double) { return 1.0; });
  const double oursScale = meter.Transform(equalEnergy)[1];
  const double builtInScale = ZtSpectralConversion::Emission2XYZ(equalEnergy, Observer2Deg())[1];
  const ZtVector spectra[] = {
      Spectrum([](double nm) { return std::exp(-(nm - 550) * (nm - 550) / 5000.0); }),
      Spectrum([](double nm) { return 0.2 + nm / 730; }),
      Spectrum([](double nm) { return 1.5 - nm / 730; }),
      ZtSpectralConversion::DaylightEmission(6500, Observer2Deg()),
      ZtSpectralConversion::DaylightEmission(5000, Observer2Deg()),
      ZtSpectralConversion::BlackBodyEmission(2856, Observer2Deg()),
  };
  double worst = 0;
  for (const ZtVector& s : spectra) {
    const ZtVector ours = meter.Transform(s);
    const ZtVector builtIn = ZtSpectralConversion::Emission2XYZ(s, Observer2Deg());
    EXPECT_EQ(ours.GetType(), ZtSpace::XYZ);
    const double reference = builtIn[1] / builtInScale;
    for (int i = 0; i < 3; ++i)
      worst = std::max(worst, std::fabs(ours[i] / oursScale - builtIn[i] / builtInScale) / reference);
  }
  // The table's rounding (four to five significant digits) would allow 1e-4;
  // sampling the functions at 10 nm points instead of weighting whole bands
  // (their ratio per band runs from 6.2 to 8.9, 12.9 in the last band)
  // leaves about 0.14 % on these smooth spectra.
  zttest::FigureBeyondReach("largest XYZ difference relative to Y, colord vs built-in", worst, 1e-4, 0.002);
}

}  // namespace ztmeasuretrafo_test
