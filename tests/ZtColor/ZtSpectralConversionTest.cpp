/*
 * Spectra, tristimulus values, densities and colour temperatures are converted into one another
 * here and held against three kinds of reference: fixed table entries, colord's CIE tables read
 * from disk, and lcms2. A full spectrum is a vector of 36 samples in which index i stands for 380
 * + 10 * i nm, up to 730 nm. Observer tables are 3 x 36 matrices, so a matrix times a spectrum
 * gives raw tristimulus values. Emissions are scaled to a raw Y of 100, which many of the checks
 * rely on.
 */
#include "ZtColor/ZtSpectralConversion.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZtColor/ZtCIEBaseConversion.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "support/ZtTestKit.h"

namespace ztspectralconversion_test {

using namespace ZtSpace;
using S = ZtSpectralConversion;

void ExpectSpectraNear(const ZtVector& a, const ZtVector& b, double tol) {
  // A mismatch ends this helper before the loop, so no sample is read past the end; the calling
  // test itself goes on.
  ASSERT_EQ(a.GetDim(), b.GetDim());
  for (int i = 0; i < a.GetDim(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "sample " << i;
}

// The plain product with the Y row, without the scale factors that Emission2XYZ applies, so it
// shows how an emission itself was scaled.
double RawY(const ZtVector& s) {
  return Observer2Deg().GetRowVector(1) * s;
}

// --- Tables -------------------------------------------------------------------

TEST(ZtSpectralTablesTest, ObserversAreScaledAsDocumented) {
  const ZtMatrix& o2 = Observer2Deg();
  ASSERT_EQ(o2.Height(), 3);
  ASSERT_EQ(o2.Width(), 36);
  EXPECT_EQ(o2(0, 0), 0.011907955);
  EXPECT_EQ(o2(1, 18), 6.7938627);
  EXPECT_EQ(o2(2, 28), -2.5790078e-06);
  EXPECT_EQ(Observer10Deg()(2, 0), -0.00015660636);
  EXPECT_EQ(Observer10Deg()(0, 35), 0.013698304);
  for (int row = 0; row < 3; ++row) {
    // Nearly equal row sums mean that a flat spectrum gives nearly equal X, Y and Z. With 73 per
    // row, a flat emission needs about 100 / 73 = 1.37 per sample for a raw Y of 100. The older
    // tables are on another scale, so their raw results cannot be compared with these.
    EXPECT_NEAR(o2.GetRowVector(row).Sum(), 73.0, 0.1) << row;
    EXPECT_NEAR(Observer10Deg().GetRowVector(row).Sum(), 79.7, 0.1) << row;
    EXPECT_NEAR(Observer2DegOLD().GetRowVector(row).Sum(), 10.685, 0.002) << row;
    EXPECT_NEAR(Observer10DegOLD().GetRowVector(row).Sum(), 11.666, 0.005) << row;
  }
}

TEST(ZtSpectralTablesTest, TellingEntriesOfTheConeAndOlderTables) {
  struct Entry {
    const ZtMatrix& (*table)();
    int nm;
    double a, b, c;
  };
  const Entry entries[] = {
      {&StockmannSharpe2Deg, 380, 0.00042, 0.00037, 0.00955},
      {&StockmannSharpe2Deg, 440, 0.03989, 0.06431, 0.96928},
      {&StockmannSharpe2Deg, 540, 0.8767, 0.98912, 0.00536},
      {&StockmannSharpe2Deg, 570, 0.9967, 0.81013, 0.0003},
      {&StockmannSharpe2Deg, 730, 0.00066, 0.00004, 0},
      {&StockmannSharpe10Deg, 380, 0.00041, 0.00036, 0.00614},
      {&StockmannSharpe10Deg, 450, 0.07964, 0.1393, 0.97068},
      {&StockmannSharpe10Deg, 540, 0.88645, 0.99268, 0.00299},
      {&StockmannSharpe10Deg, 570, 0.99578, 0.77351, 0.00016},
      {&StockmannSharpe10Deg, 730, 0.00059, 0.00004, 0},
      {&Observer2DegOLD, 380, 0.0014284, 0.000041005, 0.006733998},
      {&Observer2DegOLD, 480, 0.0978325025, 0.139985, 0.82100005},
      {&Observer2DegOLD, 560, 0.594862525, 0.99215, 0.0040749995},
      {&Observer2DegOLD, 730, 0.001482270325, 0.000535275, 0},
      {&Observer10DegOLD, 380, 0.0002539025, 0.00002747825, 0.001120893},
      {&Observer10DegOLD, 560, 0.70508325, 0.9940425, 0.00027275},
      {&Observer10DegOLD, 730, 0.0010806675, 0.00042132525, 0},
  };
  for (const Entry& e : entries) {
    // 380 nm is column 0, 440 nm column 6 and 730 nm column 35.
    const int column = (e.nm - 380) / 10;
    const ZtMatrix& m = e.table();
    EXPECT_NEAR(m(0, column), e.a, 1e-12) << e.nm;
    EXPECT_NEAR(m(1, column), e.b, 1e-12) << e.nm;
    EXPECT_NEAR(m(2, column), e.c, 1e-12) << e.nm;
  }
}

TEST(ZtSpectralTablesTest, DaylightFactorsAndDensityWeights) {
  const ZtVector& T = DaylightT();
  ASSERT_EQ(T.GetDim(), 61);
  EXPECT_EQ(T[0], 4000);
  // Entries such as 5503 and 6504 sit among rounder temperatures, so an index cannot be computed
  // from the temperature and has to be looked up.
  EXPECT_EQ(T[16], 5503);
  EXPECT_EQ(T[27], 6504);
  EXPECT_EQ(T[38], 7504);
  EXPECT_EQ(T[48], 8500);
  EXPECT_EQ(T[60], 25000);
  struct Row {
    double t, m1, m2;
  };
  const Row rows[] = {{4000, -1.505, 2.827},  {4800, -1.14, 0.688},   {5000, -1.04, 0.367},
                      {6500, -0.296, -0.688}, {6504, -0.295, -0.689}, {25000, 2.907, 1.665}};
  for (const Row& r : rows) {
    // The search ends only at an exact match, so each t in rows must be an entry of the table.
    int i = 0;
    while (T[i] != r.t) ++i;
    EXPECT_NEAR(DaylightM1()[i], r.m1, 1e-12) << r.t;
    EXPECT_NEAR(DaylightM2()[i], r.m2, 1e-12) << r.t;
  }
  // Index 18 is 560 nm. There the basis is 100, 0, 0, so the factors M1 and M2 leave this sample
  // unchanged.
  EXPECT_EQ(DaylightS0()[18], 100);
  EXPECT_EQ(DaylightS1()[18], 0);
  EXPECT_EQ(DaylightS2()[18], 0);
  const ZtMatrix& weights = Density2CMYK();
  ASSERT_EQ(weights.Height(), 4);
  for (int row = 0; row < 4; ++row) {
    // With weights that sum to 1, a spectrum of constant density keeps that density in each of the
    // four channels.
    EXPECT_NEAR(weights.GetRowVector(row).Sum(), 1, 2e-4) << row;  // black: 1.0001 as published
    // The first four columns, 380 to 410 nm, carry no weight.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(weights(row, c), 0);
  }
  EXPECT_EQ(weights(0, 24), 0.34292142);
  EXPECT_EQ(weights(3, 35), 0.0001);
}

// colord's published CIE tables: its 5 nm functions give the older tables by
// the three-point rule, its daylight basis the 10 nm S0, S1, S2.
std::vector<std::vector<double>> ReadColordTable(const std::string& path, double& startNm) {
  // Returns one vector for each line between BEGIN_DATA and END_DATA. A file that cannot be opened
  // gives an empty result, and startNm keeps the caller's value unless the header line is found.
  std::ifstream in(path);
  std::string line;
  std::vector<std::vector<double>> sets;
  bool data = false;
  while (std::getline(in, line)) {
    // The keyword has 17 characters; std::stod skips the blanks after it.
    if (line.rfind("SPECTRAL_START_NM", 0) == 0) startNm = std::stod(line.substr(17));
    if (line == "BEGIN_DATA") {
      data = true;
    } else if (line == "END_DATA") {
      data = false;
    } else if (data) {
      std::istringstream values(line);
      sets.emplace_back();
      // Reading stops at the end of the line or at the first text that is not a number.
      for (double v; values >> v;) sets.back().push_back(v);
    }
  }
  return sets;
}

TEST(ZtSpectralTablesTest, OlderObserversFollowColordsCIETables) {
  struct Case {
    const char* file;
    const ZtMatrix& (*table)();
  };
  const Case cases[] = {{"/usr/share/colord/cmf/CIE1931-2deg-XYZ.cmf", &Observer2DegOLD},
                        {"/usr/share/colord/cmf/CIE1964-10deg-XYZ.cmf", &Observer10DegOLD}};
  for (const Case& c : cases) {
    double start = 0;
    const auto sets = ReadColordTable(c.file, start);
    ASSERT_EQ(sets.size(), 3u) << c.file;
    for (int row = 0; row < 3; ++row) {
      for (int i = 0; i < 36; ++i) {
        // Position in the 5 nm table: if it began at 360 nm, 380 nm would be at (380 - 360) / 5 =
        // 4.
        const int at = static_cast<int>((380 + 10 * i - start) / 5);
        // The weights are 1/4, 1/2 and 1/4, so the file must reach one step beyond both ends, to
        // 375 and 735 nm.
        const double expected = (sets[row][at - 1] + 2 * sets[row][at] + sets[row][at + 1]) / 4;
        EXPECT_NEAR(c.table()(row, i), expected, 1e-12) << c.file << " row " << row << " " << 380 + 10 * i;
      }
    }
  }
}

TEST(ZtSpectralTablesTest, DaylightBasisFollowsColordsTable) {
  double start = 0;
  const auto sets = ReadColordTable("/usr/share/colord/ref/CIE-1986-daylight-SPD.cmf", start);
  ASSERT_EQ(sets.size(), 3u);
  const ZtVector* basis[] = {&DaylightS0(), &DaylightS1(), &DaylightS2()};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 36; ++i)
      EXPECT_EQ((*basis[row])[i], sets[row][static_cast<int>((380 + 10 * i - start) / 5)]) << row << " " << i;
}

// --- Integration and light sources ------------------------------------------------

TEST(ZtSpectralConversionTest, D50ThroughTheStandardObserverGivesD50XYZ) {
  const ZtVector xyz = S::Emission2XYZ(D50Emission(), Observer2Deg());
  EXPECT_EQ(xyz.GetType(), XYZ);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], D50XYZ()[i], 1e-9);
  // The emission is already scaled for this observer: its raw Y is 100 without further factors.
  EXPECT_NEAR(RawY(D50Emission()), 100, 1e-9);
  EXPECT_NEAR(S::Emission2XYZ(EqualEmission(), Observer2Deg())[1], 100, 1e-9);
  // Remission of a perfect white under D50 is the white itself.
  const ZtVector white = S::Remission2XYZ(TotalRemission(), D50Emission(), Observer2Deg());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(white[i], D50XYZ()[i], 1e-9);
  // Integration is linear in the spectrum, so half the transmission halves Y from 100 to 50.
  const ZtVector half = S::Transmission2XYZ(EqualSpectrum(Transmission, 0.5), D50Emission(), Observer2Deg());
  EXPECT_NEAR(half[1], 50, 1e-9);
}

TEST(ZtSpectralConversionTest, DaylightBetween4000And25000Kelvin) {
  const ZtMatrix& o = Observer2Deg();
  // Outside the daylight range the black body formula takes over, with exactly equal samples.
  EXPECT_EQ(S::DaylightEmission(3999, o), S::BlackBodyEmission(3999, o));
  EXPECT_EQ(S::DaylightEmission(25001, o), S::BlackBodyEmission(25001, o));
  // At 4000 K: the basis with the table's factors.
  const ZtVector at4000 =
      S::ScaleEmission(DaylightS0() - 1.505 * DaylightS1() + 2.827 * DaylightS2(), o, 100);
  ExpectSpectraNear(S::DaylightEmission(4000, o), at4000, 1e-9);
  // 4000 K itself still counts as daylight; the switch lies below it.
  EXPECT_NE(S::DaylightEmission(4000, o), S::BlackBodyEmission(4000, o));
  const ZtVector at25000 =
      S::ScaleEmission(DaylightS0() + 2.907 * DaylightS1() + 1.665 * DaylightS2(), o, 100);
  ExpectSpectraNear(S::DaylightEmission(25000, o), at25000, 1e-9);
  // 6552 K lies halfway between the 6504 K and 6600 K entries.
  const double m1 = (-0.295 + DaylightM1()[28]) / 2;
  // Index 28 is the 6600 K entry, and (6552 - 6504) / (6600 - 6504) = 0.5, so linear interpolation
  // is the plain mean of both factors.
  const double m2 = (-0.689 + DaylightM2()[28]) / 2;
  const ZtVector at6552 = S::ScaleEmission(DaylightS0() + m1 * DaylightS1() + m2 * DaylightS2(), o, 100);
  ExpectSpectraNear(S::DaylightEmission(6552, o), at6552, 1e-9);
  EXPECT_EQ(S::DaylightEmission(5000, o).GetType(), Emission);
  EXPECT_NEAR(RawY(S::DaylightEmission(9000, o)), 100, 1e-9);
}

TEST(ZtSpectralConversionTest, BlackBodies) {
  const ZtMatrix& o = Observer2Deg();
  // The named emission A is taken at 2850 K, not at the 2856 K of the chromaticity check further
  // down.
  EXPECT_EQ(AEmission(), S::BlackBodyEmission(2850, o));
  const ZtVector body = S::BlackBodyEmission(2850, o);
  EXPECT_NEAR(RawY(body), 100, 1e-9);
  // Planck's law: the ratio of two samples.
  const double c2 = 14387929.43;
  // Constant factors and the scaling to Y = 100 cancel in a ratio, so the bare formula is enough.
  // The constant c2 is in nanometre kelvin to match wavelengths in nm.
  auto planck = [&](double nm) { return 1 / (std::pow(nm, 5) * (std::exp(c2 / (2850 * nm)) - 1)); };
  EXPECT_NEAR(body[0] / body[35], planck(380) / planck(730), 1e-12);
  // At 10 K the exponent is about 1970 even at 730 nm, beyond what a double can hold after exp, so
  // each sample becomes 0. Scaling such a spectrum to Y = 100 would divide by zero; the result has
  // to be a full-length spectrum of zeros, as for 0 and negative temperatures.
  for (double t : {0.0, -5.0, 10.0}) {
    const ZtVector dark = S::BlackBodyEmission(t, o);
    EXPECT_EQ(dark.GetDim(), 36) << t;
    EXPECT_EQ(dark.GetType(), Emission);
    EXPECT_EQ(dark.Max(), 0) << t;
    EXPECT_EQ(dark.Min(), 0) << t;
  }
}

TEST(ZtSpectralConversionTest, UltravioletCut) {
  const ZtMatrix& o = Observer2Deg();
  const ZtVector cut = S::DaylightEmissionUVCut(6500, o);
  EXPECT_EQ(cut[0], 0);
  // The cut spectrum is scaled to Y = 100 again after the cut, so even samples that pass in full
  // differ from the uncut ones by a common factor.
  EXPECT_NEAR(RawY(cut), 100, 1e-9);
  const ZtVector full = S::DaylightEmission(6500, o);
  // Dividing by sample 10 (480 nm) removes that common factor. What is left is the filter: 0.064
  // at 400 nm and, in the next check, 1 at 430 nm.
  EXPECT_NEAR(cut[2] / cut[10], 0.064 * full[2] / full[10], 1e-12);
  EXPECT_NEAR(cut[5] / cut[10], full[5] / full[10], 1e-12);
}

TEST(ZtSpectralConversionTest, CorrelatedColourTemperature) {
  const ZtMatrix& o = Observer2Deg();
  EXPECT_NEAR(S::XYZ2Temperature(S::Emission2XYZ(D65Emission(), o), o), 6500, 10);
  // A result of 0 means that no temperature could be given, here because X is 0 and in the next
  // check because 1500 K is too warm a light to be covered.
  EXPECT_EQ(S::XYZ2Temperature(ZtColor(XYZ, 0, 10, 10), o), 0);
  EXPECT_EQ(S::XYZ2Temperature(S::Emission2XYZ(S::BlackBodyEmission(1500, o), o), o), 0);
  // Black bodies are found within a few kelvin across the table.
  for (double t : {1800.0, 2500.0, 3100.0, 5000.0, 9000.0, 20000.0})
    EXPECT_NEAR(S::XYZ2Temperature(S::Emission2XYZ(S::BlackBodyEmission(t, o), o), o), t, t * 2e-3) << t;
  EXPECT_NEAR(S::XYZ2Temperature(S::Temperatur2XYZ(5000, o), o), 5000, 15);
}

// A target's colour temperature names CIE daylight of that temperature by
// its chromaticity on the daylight locus, as lcms2 computes it, on Y = 100
// (6500 K: x 0.3128, y 0.3292, where the daylight spectrum D65 gives
// x 0.3127, y 0.3290); below the locus's 4000 K a black body's light, on
// the Planckian locus (Planck's law through the 1931 observer: 2000 K at
// x 0.5267, y 0.4133; illuminant A, 2856 K, at x 0.4476, y 0.4074; 3000 K
// at x 0.4369, y 0.4041).
TEST(ZtSpectralConversionTest, AKelvinWhiteIsDaylightOnTheLocus) {
  // 4000 and 25000 are the ends of the daylight range. 7000 and 7001 lie on either side of the
  // point where the CIE formula for the locus changes its coefficients.
  for (double t : {4000.0, 5000.0, 5500.0, 6500.0, 6504.0, 7000.0, 7001.0, 9300.0, 25000.0}) {
    const ZtVector white = S::KelvinWhite(t);
    cmsCIExyY daylight;
    ASSERT_TRUE(cmsWhitePointFromTemp(&daylight, t));
    EXPECT_EQ(white.GetType(), XYZ);
    EXPECT_NEAR(white[1], 100, 1e-9) << t;
    // X and Y divided by the sum X + Y + Z are the chromaticity coordinates x and y.
    EXPECT_NEAR(white[0] / white.Sum(), daylight.x, 1e-9) << t;
    EXPECT_NEAR(white[1] / white.Sum(), daylight.y, 1e-9) << t;
  }
  const struct {
    double kelvin, x, y;
  } bodies[] = {{2000, 0.5267, 0.4133}, {2856, 0.4476, 0.4074}, {3000, 0.4369, 0.4041}};
  for (const auto& b : bodies) {
    const ZtVector body = S::KelvinWhite(b.kelvin);
    EXPECT_NEAR(body[1], 100, 1e-9) << b.kelvin;
    EXPECT_NEAR(body[0] / body.Sum(), b.x, 0.0007) << b.kelvin;
    EXPECT_NEAR(body[1] / body.Sum(), b.y, 0.0007) << b.kelvin;
  }
  // Zero kelvin gives black and not a division by zero.
  EXPECT_EQ(S::KelvinWhite(0).Sum(), 0);
}

TEST(ZtSpectralConversionTest, SpectrumFromXYZ) {
  const ZtMatrix& o = Observer2Deg();
  // Raw values, without the scale factors of Emission2XYZ, are what XYZ2Emission expects to match.
  const ZtVector raw = o * D50Emission();
  // The raw white of D50 brings back D50 itself, which is also the upper bound for the samples of
  // other colours.
  ExpectSpectraNear(S::XYZ2Emission(raw, o), D50Emission(), 1e-9);
  // D50XYZ carries the scale factors and so is not matched exactly.
  EXPECT_NE(S::XYZ2Emission(D50XYZ(), o), D50Emission());
  // A darker colour: the spectrum stays within 0 and D50 and matches the raw
  // tristimulus values closely.
  const ZtVector target = ZtColor(XYZ, 20, 25, 10);
  const ZtVector e = S::XYZ2Emission(target, o);
  EXPECT_EQ(e.GetType(), Emission);
  for (int i = 0; i < 36; ++i) {
    EXPECT_GE(e[i], 0);
    EXPECT_LE(e[i], D50Emission()[i] + 1e-12);
  }
  const ZtVector matched = o * e;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(matched[i], target[i], 0.01);
  // Another observer is taken on and the solver follows it.
  const ZtVector raw10 = Observer10Deg() * D50Emission();
  // Changing the observer and then returning to the first one shows that nothing computed for the
  // previous observer is used again.
  ExpectSpectraNear(S::XYZ2Emission(raw10, Observer10Deg()), D50Emission(), 1e-9);
  ExpectSpectraNear(S::XYZ2Emission(raw, o), D50Emission(), 1e-9);
}

TEST(ZtSpectralConversionTest, RelativeSpectra) {
  const ZtVector white = D65Emission();
  ZtVector emission = 0.25 * white;
  const ZtVector r = S::Emission2Remission(emission, white);
  EXPECT_EQ(r.GetType(), Remission);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(r[i], 0.25, 1e-12);
  EXPECT_EQ(S::Emission2Transmission(emission, white).GetType(), Transmission);
  ZtVector darkWhite = white;
  darkWhite[3] = 0;
  // Where the white has no light the ratio is undefined; the factor is taken as 1 there.
  EXPECT_EQ(S::Emission2Remission(emission, darkWhite)[3], 1.0);
  // A shorter emission fills the rest with 0.
  const ZtVector shortFactor = S::Emission2Remission(ZtVector(3, Emission, 1.0, 2.0, 3.0), white);
  EXPECT_EQ(shortFactor.GetDim(), 36);
  EXPECT_EQ(shortFactor[35], 0);
  // Multiplying by the same white undoes the division and gives the emission back.
  ExpectSpectraNear(S::Remission2Emission(r, white), emission, 1e-9);
  EXPECT_EQ(S::Transmission2Emission(r, white).GetType(), Emission);
}

TEST(ZtSpectralConversionTest, Densities) {
  ZtVector remission = EqualSpectrum(Remission, 0.1);
  remission[0] = 0;
  const ZtVector d = S::Remission2Density(remission, TotalRemission());
  EXPECT_EQ(d.GetType(), Density);
  // A remission of 0 would have an infinite density; 10 stands in for it. Other samples are the
  // negative decimal logarithm, so 0.1 gives 1.
  EXPECT_EQ(d[0], 10);
  EXPECT_NEAR(d[1], 1, 1e-12);
  const ZtVector back = S::Density2Remission(d, TotalRemission());
  EXPECT_EQ(back.GetType(), Remission);
  EXPECT_EQ(back[0], 0);
  EXPECT_NEAR(back[1], 0.1, 1e-12);
  // A reference of another length is not applied.
  EXPECT_NEAR(S::Remission2Density(remission, ZtVector(3, Remission, 0.5, 0.5, 0.5))[1], 1, 1e-12);
  // The remission is taken relative to the reference: 0.1 / 0.5 = 0.2, a density of about 0.699.
  EXPECT_NEAR(S::Remission2Density(remission, EqualSpectrum(Remission, 0.5))[1], -std::log10(0.2), 1e-12);
  // Weighted means of the spectral densities.
  const ZtVector cmyk = S::Density2DensityCMYK(EqualSpectrum(Density, 1.5));
  EXPECT_EQ(cmyk.GetType(), DENS);
  ASSERT_EQ(cmyk.GetDim(), 4);
  // The tolerance leaves room for the black weights, which sum to 1.0001 and give 1.50015.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cmyk[i], 1.5, 2e-4);
}

TEST(ZtSpectralConversionTest, NamedSpectra) {
  EXPECT_EQ(ZeroEmission().Max(), 0);
  EXPECT_EQ(ZeroEmission().GetType(), Emission);
  EXPECT_EQ(TotalTransmission().GetType(), Transmission);
  EXPECT_EQ(TotalTransmission().Min(), 1);
  EXPECT_EQ(EqualEmission().Max(), EqualEmission().Min());
  // The type is only a label on the vector, so even one that does not name a spectrum is accepted.
  const ZtVector s = EqualSpectrum(Kelvin, 7);
  EXPECT_EQ(s.GetDim(), 36);
  EXPECT_EQ(s.GetType(), Kelvin);
  EXPECT_EQ(s[20], 7);
}

class ZtSpectralConversionErrorTest : public zttest::QuietTest {};

TEST_F(ZtSpectralConversionErrorTest, WrongLengthsAreReported) {
  const ZtMatrix& o = Observer2Deg();
  // One sample short of the 36 columns of the observer, so the product is not defined.
  const ZtVector short35(35, Emission);
  EXPECT_ZT_ERROR(S::Emission2XYZ(short35, o), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(S::Remission2XYZ(EqualSpectrum(Remission, 1), short35, o), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(S::Remission2Emission(EqualSpectrum(Remission, 1), short35), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(S::Transmission2Emission(short35, D50Emission()), ZtErr::DimMismatch);
  EXPECT_ZT_ERROR(S::ScaleEmission(short35, o, 100), ZtErr::DimMismatch);
  ZtVector long37(37, Emission);
  long37.Fill(1);
  // A shorter emission is filled up with 0, but one longer than 36 samples, or a white that is too
  // short, is an index error.
  EXPECT_ZT_ERROR(S::Emission2Remission(long37, long37), ZtErr::IndexError);
  EXPECT_ZT_ERROR(S::Emission2Remission(D50Emission(), ZtVector(3, Emission, 1.0, 1.0, 1.0)),
                  ZtErr::IndexError);
  // The remission must have all 36 samples, although a reference of another length is merely left
  // out.
  EXPECT_ZT_ERROR(S::Remission2Density(ZtVector(3, Remission, 0.5, 0.5, 0.5), TotalRemission()),
                  ZtErr::IndexError);
}

TEST(ZtSpectralConversionTest, ArgumentsAreLeftAlone) {
  const ZtVector white = D65Emission();
  const ZtVector copy = white;
  ZtVector remission = EqualSpectrum(Remission, 0.3);
  const ZtVector remissionCopy = remission;
  S::Remission2XYZ(remission, white, Observer2Deg());
  // The same object serves as both arguments here and in the next call, so writing into either one
  // would show up below.
  S::Remission2Density(remission, remission);
  S::Emission2Remission(white, white);
  EXPECT_EQ(white, copy);
  EXPECT_EQ(remission, remissionCopy);
}

// --- Against lcms2 -----------------------------------------------------------------

TEST(ZtSpectralConversionTest, TemperatureAgreesWithLcms) {
  const ZtMatrix& o = Observer2Deg();
  // Steps of 50 K up to 5000 K and of 500 K above, since chromaticity changes faster with
  // temperature at the warm end.
  for (double t = 2000; t <= 25000; t += t < 5000 ? 50 : 500) {
    const ZtVector xyz = S::Emission2XYZ(S::BlackBodyEmission(t, o), o);
    const ZtVector yxy = ZtCIEBaseConversion::XYZ2Yxy(xyz);
    // XYZ2Yxy puts Y first, so x and y are elements 1 and 2.
    const cmsCIExyY white = {yxy[1], yxy[2], 1.0};
    double lcms = 0;
    ASSERT_TRUE(cmsTempFromWhitePoint(&lcms, &white)) << t;
    const double ours = S::XYZ2Temperature(xyz, o);
    // 325 MK^-1 is 1000000 / 325, about 3077 K; the band covers the stretches of the table on both
    // sides of that entry.
    if (t >= 2800 && t <= 3500) {
      // lcms2's table has 0.24702 for u at 325 MK^-1 where Robertson's has
      // 0.24792: there lcms2 is up to 23 K off. Our result stays on the
      // black body.
      EXPECT_NEAR(ours, lcms, 25) << t;
      EXPECT_NEAR(ours, t, 2) << t;
    } else {
      // Away from that entry both results agree to within rounding.
      EXPECT_NEAR(ours, lcms, lcms * 1e-9) << t;
    }
  }
}

TEST(ZtSpectralConversionTest, DaylightChromaticityAgreesWithLcms) {
  // Our daylight comes from the basis at 10 nm with factors rounded to three
  // decimals and the 2 degree table: its chromaticity is within 0.0015 of the
  // CIE daylight locus that lcms2 computes.
  const ZtMatrix& o = Observer2Deg();
  for (double t = 4000; t <= 25000; t += 250) {
    cmsCIExyY locus;
    ASSERT_TRUE(cmsWhitePointFromTemp(&locus, t));
    // The spectrum goes through the same observer that scaled it, and only the chromaticity is
    // compared, so its brightness does not matter.
    const ZtVector yxy = ZtCIEBaseConversion::XYZ2Yxy(S::Emission2XYZ(S::DaylightEmission(t, o), o));
    EXPECT_NEAR(yxy[1], locus.x, 0.0015) << t;
    EXPECT_NEAR(yxy[2], locus.y, 0.0015) << t;
  }
}

// --- Against a finer integration of colord's CIE tables -------------------------

// XYZ of a remission spectrum (36 samples, 380 to 730 nm) integrated at 5 nm
// over colord's CIE illuminant and observer tables, the remission taken
// linearly between its 10 nm samples; the perfect white has Y = 100.
ZtVector FineRemission2XYZ(const ZtVector& remission, const std::string& illuminantFile,
                           const std::string& observerFile) {
  double lightStart = 0, observerStart = 0;
  const auto light = ReadColordTable(illuminantFile, lightStart);
  const auto observer = ReadColordTable(observerFile, observerStart);
  double xyz[3] = {0, 0, 0};
  double white = 0;
  for (int nm = 380; nm <= 730; nm += 5) {
    const int i = (nm - 380) / 10;
    // Multiples of 10 nm are samples and the steps between them are means: 385 nm takes samples 0
    // and 1, 725 nm samples 34 and 35. 730 nm is a sample itself, so i + 1 does not pass the end.
    const double r = nm % 10 == 0 ? remission[i] : (remission[i] + remission[i + 1]) / 2;
    const double e = light[0][static_cast<size_t>((nm - lightStart) / 5)];
    const size_t at = static_cast<size_t>((nm - observerStart) / 5);
    for (int c = 0; c < 3; ++c) xyz[c] += r * e * observer[c][at];
    // The same sum for a remission of 1. Dividing by it cancels the step width and the scale of
    // both tables.
    white += e * observer[1][at];
  }
  ZtVector result(3, XYZ);
  for (int c = 0; c < 3; ++c) result[c] = 100 * xyz[c] / white;
  return result;
}

TEST(ZtSpectralConversionTest, RemissionAgreesWithAFinerIntegrationOfCIETables) {
  // Smooth remission spectra of random shape between 0.02 and 0.98.
  std::mt19937 random(19);
  // The generator has a fixed seed, so a sample number in a failure message names the same
  // spectrum when the test is run again with the same library.
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<ZtVector> remissions = {TotalRemission(), EqualSpectrum(Remission, 0.5)};
  for (int n = 0; n < 40; ++n) {
    // With a and b in 0 to 1, the sum a + b * (0 to 1) is at most 1 + b, so dividing by 1 + b
    // keeps the shape in 0 to 1 and the remission in 0.02 to 0.98. For a = b = 1 the peak is 2 / 2
    // = 1, which gives 0.98. The period runs from 100 to 400 nm.
    const double a = unit(random), b = unit(random), phase = unit(random) * 6.28,
                 period = 100 + 300 * unit(random);
    ZtVector r(36, Remission);
    for (int i = 0; i < 36; ++i)
      r[i] = 0.02 + 0.96 * (a + b * (0.5 + 0.5 * std::sin(phase + (380 + 10 * i) / period * 6.28))) / (1 + b);
    remissions.push_back(r);
  }
  struct Case {
    const char* illuminant;
    const char* observer;
    const ZtVector& emission;
    const ZtMatrix& table;
  };
  const std::string colord = "/usr/share/colord/";
  const Case cases[] = {
      {"illuminant/CIE-D50.sp", "cmf/CIE1931-2deg-XYZ.cmf", D50Emission(), Observer2Deg()},
      {"illuminant/CIE-D65.sp", "cmf/CIE1931-2deg-XYZ.cmf", D65Emission(), Observer2Deg()},
      {"illuminant/CIE-D50.sp", "cmf/CIE1964-10deg-XYZ.cmf", D50Emission(), Observer10Deg()},
      {"illuminant/CIE-D65.sp", "cmf/CIE1964-10deg-XYZ.cmf", D65Emission(), Observer10Deg()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.illuminant) + " " + c.observer);
    // The finer integration gives the perfect white Y = 100 for its own observer. Ours is brought
    // to the same footing by its own white, so that only the integration is compared and not the
    // scaling.
    const double yWhite = S::Remission2XYZ(TotalRemission(), c.emission, c.table)[1];
    for (size_t n = 0; n < remissions.size(); ++n) {
      const ZtVector ours = S::Remission2XYZ(remissions[n], c.emission, c.table) * (100 / yWhite);
      const ZtVector fine = FineRemission2XYZ(remissions[n], colord + c.illuminant, colord + c.observer);
      // 10 nm sums of the weighted tables against 5 nm sums of the CIE tables
      // over a remission interpolated between its samples: within 0.2 of 100
      // (at most 0.13 seen, in Z, on the steepest spectra).
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(ours[i], fine[i], 0.2) << "sample " << n << " channel " << i;
    }
  }
}

}  // namespace ztspectralconversion_test
