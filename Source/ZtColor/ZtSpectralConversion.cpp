/*
 * Turns spectra into XYZ and back, builds the spectra of light sources, and relates emissions to
 * remission, transmission and density. Integration multiplies an observer matrix by a spectrum and
 * applies one fixed set of D50 factors; the remission, transmission and temperature variants all
 * end in Emission2XYZ. The way back is an iterative solver that works on raw tristimulus values,
 * without those factors. The D50 factors, the shared solver and the named spectra are
 * function-local statics, built when first needed and depending on each other in one direction
 * only.
 */
#include "ZtColor/ZtSpectralConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"

namespace {

using namespace ZtSpace;

constexpr int kSamples = 36;

// Robertson's isotemperature lines in the CIE 1960 UCS: (u, v, slope) for the
// reciprocal temperatures of kMired (in reciprocal megakelvin).
struct IsotemperatureLine {
  double mired;
  double u;
  double v;
  double t;
};

const IsotemperatureLine kRobertson[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

// The reciprocal temperature of a line in 1/K; the first is the smallest
// positive double instead of 0, so that its reciprocal stays finite.
double ReciprocalTemperature(int i) {
  return i == 0 ? std::numeric_limits<double>::min() : kRobertson[i].mired * 1e-6;
}

ZtVector Spectrum(unsigned long type) {
  return EqualSpectrum(type, 0);
}

// Where Kim et al.'s cubic spline of the Planckian locus begins (kelvin).
constexpr double kPlanckianSplineFrom = 1667;

// The chromaticity of a black body's light by Kim et al.'s cubic spline of
// the Planckian locus (1667 K to 25000 K, within about 0.0006 of Planck's
// law through the 1931 observer).
void PlanckianChromaticity(double t, double& x, double& y) {
  const double t2 = t * t, t3 = t2 * t;
  // One polynomial for x is enough, because KelvinWhite leaves this function for the daylight
  // locus at 4000 K, where the spline would change its coefficients for x.
  x = -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910;
  y = t <= 2222 ? -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683
                : -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867;
}

// D50XYZ over the raw D50 tristimulus values: makes D50 daylight through the
// 2 degree observer give D50XYZ.
const ZtVector& ScaleXYZ() {
  // D50Emission must not be built through Emission2XYZ: that would enter this initialisation again
  // while it is still running. It goes through ScaleEmission, which uses raw values only.
  static const ZtVector scale = DivElems(D50XYZ(), Observer2Deg() * D50Emission());
  return scale;
}

ZtXYZ2Emission& SharedXYZ2Emission() {
  static ZtXYZ2Emission solver(Observer2Deg(), D50Emission());
  return solver;
}

ZtVector FactorToEmission(const ZtVector& factor, const ZtVector& white) {
  ZtVector e = MulElems(factor, white);
  e.SetType(Emission);
  return e;
}

ZtVector EmissionToFactor(const ZtVector& emission, const ZtVector& white, unsigned long type) {
  ZtVector factor = Spectrum(type);
  // Where the white has no light the quotient is undefined and 1 is taken; multiplying by the same
  // white later gives 0 there again.
  for (int i = 0; i < emission.GetDim(); ++i) factor[i] = white[i] != 0 ? emission[i] / white[i] : 1.0;
  return factor;
}

}  // namespace

// --- Integration --------------------------------------------------------------

ZtVector ZtSpectralConversion::Emission2XYZ(const ZtVector& emission, const ZtMatrix& observer) {
  ZtVector xyz = MulElems(observer * emission, ScaleXYZ());
  xyz.SetType(XYZ);
  return xyz;
}

ZtVector ZtSpectralConversion::Remission2XYZ(const ZtVector& remission, const ZtVector& illuminant,
                                             const ZtMatrix& observer) {
  return Emission2XYZ(MulElems(remission, illuminant), observer);
}

ZtVector ZtSpectralConversion::Transmission2XYZ(const ZtVector& transmission, const ZtVector& illuminant,
                                                const ZtMatrix& observer) {
  return Emission2XYZ(MulElems(transmission, illuminant), observer);
}

ZtVector ZtSpectralConversion::Temperatur2XYZ(double temperature, const ZtMatrix& observer) {
  return Emission2XYZ(DaylightEmission(temperature, observer), observer);
}

ZtVector ZtSpectralConversion::KelvinWhite(double kelvin) {
  double x = 0, y = 0;
  if (kelvin >= DaylightT()[0]) {
    DaylightChromaticity(kelvin, x, y);
  } else if (kelvin >= kPlanckianSplineFrom) {
    PlanckianChromaticity(kelvin, x, y);
  } else {
    ZtVector body = Emission2XYZ(BlackBodyEmission(kelvin, Observer2Deg()), Observer2Deg());
    // BlackBodyEmission sets the raw Y to 100, but Emission2XYZ then applies the D50 factors, so Y
    // is set once more here. A body without light keeps its zeros instead of dividing by 0.
    if (body[1] > 0) body *= 100 / body[1];
    return body;
  }
  // XYZ follows from the chromaticity with Y fixed at 100: x 0.3128 and y 0.3292 give X = 95.0 and
  // Z = 108.7.
  return ZtVector(3, XYZ, x / y * 100, 100.0, (1 - x - y) / y * 100);
}

double ZtSpectralConversion::XYZ2Temperature(const ZtVector& xyz, const ZtMatrix& /*observer*/) {
  const double X = xyz[0], Y = xyz[1], Z = xyz[2];
  // Colours with a zero, tiny or negative component have no usable chromaticity and report no
  // temperature.
  if (std::min(X, std::min(Y, Z)) < 1e-20) return 0;
  const double d = X + 15 * Y + 3 * Z;
  // CIE 1960 coordinates, the plane the isotemperature lines are given in: X = Y = Z = 100 gives u
  // = 0.2105 and v = 0.3158.
  const double u = 4 * X / d;
  const double v = 6 * Y / d;
  // Offset in v from line i at the colour's u. Its sign tells the side of the line, so a change of
  // sign between neighbours means that the colour lies between them.
  auto distance = [&](int i) { return (v - kRobertson[i].v) - kRobertson[i].t * (u - kRobertson[i].u); };
  double previous = distance(0);
  for (int i = 1; i < 31; ++i) {
    const double current = distance(i);
    if ((current < 0) != (previous < 0)) {
      // Dividing by sqrt(1 + t^2) turns the offset in v into the perpendicular distance. The sign
      // is unaffected, so this waits until the two lines are found.
      const double dPrevious = previous / std::sqrt(1 + kRobertson[i - 1].t * kRobertson[i - 1].t);
      const double dCurrent = current / std::sqrt(1 + kRobertson[i].t * kRobertson[i].t);
      const double r0 = ReciprocalTemperature(i - 1);
      const double r1 = ReciprocalTemperature(i);
      // Interpolates in reciprocal temperature, in proportion to the two distances. A colour
      // midway between the lines of 150 and 175 mired gets 162.5 mired, which is 6154 K.
      return 1 / (r0 + (r1 - r0) * dPrevious / (dPrevious - dCurrent));
    }
    previous = current;
  }
  return 0;
}

ZtVector ZtSpectralConversion::XYZ2Emission(const ZtVector& xyz, const ZtMatrix& observer) {
  ZtXYZ2Emission& solver = SharedXYZ2Emission();
  // The pseudo-inverse is computed again only when the observer differs from that of the previous
  // call; the solver keeps the new one afterwards.
  if (solver.GetObserver() != observer) solver.SetObserver(observer);
  return solver.XYZ2Emission(xyz);
}

// --- Light sources ------------------------------------------------------------

ZtVector ZtSpectralConversion::ScaleEmission(const ZtVector& spectrum, const ZtMatrix& observer, double Y) {
  // Row 1 of the observer is Y. The spectrum must have a nonzero Y, as the result is divided by
  // it: a raw Y of 50 with a target of 100 doubles every sample.
  const double y = observer.GetRowVector(1) * spectrum;
  return spectrum * (Y / y);
}

ZtVector ZtSpectralConversion::BlackBodyEmission(double temperature, const ZtMatrix& observer) {
  ZtVector s = Spectrum(Emission);
  if (temperature <= 0) return s;
  for (int i = 0; i < kSamples; ++i) {
    const double lambda = 380 + 10 * i;
    // Planck's law over the wavelength in nanometres, without its leading constant, which the
    // scaling below would cancel anyway.
    s[i] = 1 / (std::pow(lambda, 5) * (std::exp(14387929.43 / (temperature * lambda)) - 1));
  }
  // Below about 36 K the radiance at 560 nm underflows to 0, and scaling it
  // to 100 would fill the spectrum with NaN: such a body gives no light.
  if (s[18] <= 0) return Spectrum(Emission);
  // Sample 18 is 560 nm (380 + 10 * 18). Bringing it to 100 first lifts the very small raw values
  // before ScaleEmission sets Y.
  s *= 100 / s[18];
  return ScaleEmission(s, observer, 100);
}

ZtVector ZtSpectralConversion::DaylightEmission(double temperature, const ZtMatrix& observer) {
  const ZtVector& T = DaylightT();
  if (temperature < T[0] || temperature > T[T.GetDim() - 1]) return BlackBodyEmission(temperature, observer);
  // One fractional table position serves both factor tables, so M1 and M2 must keep the same
  // length and order as the temperatures.
  const double p = T.InterpolateIndex(temperature);
  const double m1 = DaylightM1().InterpolateValue(p);
  const double m2 = DaylightM2().InterpolateValue(p);
  ZtVector s = DaylightS0() + m1 * DaylightS1() + m2 * DaylightS2();
  s.SetType(Emission);
  return ScaleEmission(s, observer, 100);
}

ZtVector ZtSpectralConversion::DaylightEmissionUVCut(double temperature, const ZtMatrix& observer) {
  // The factors are the cubes of 0, 0.2, 0.4, 0.6 and 0.8, a ramp that leaves 430 nm and beyond
  // untouched.
  static const double kCut[5] = {0, 0.008, 0.064, 0.216, 0.512};
  ZtVector s = DaylightEmission(temperature, observer);
  for (int i = 0; i < 5; ++i) s[i] *= kCut[i];
  // The cut takes away some Y, so the spectrum is scaled to 100 again.
  return ScaleEmission(s, observer, 100);
}

// --- Relative spectra ---------------------------------------------------------

ZtVector ZtSpectralConversion::Emission2Remission(const ZtVector& emission, const ZtVector& white) {
  return EmissionToFactor(emission, white, Remission);
}

ZtVector ZtSpectralConversion::Emission2Transmission(const ZtVector& emission, const ZtVector& white) {
  return EmissionToFactor(emission, white, Transmission);
}

ZtVector ZtSpectralConversion::Remission2Emission(const ZtVector& remission, const ZtVector& white) {
  return FactorToEmission(remission, white);
}

ZtVector ZtSpectralConversion::Transmission2Emission(const ZtVector& transmission, const ZtVector& white) {
  return FactorToEmission(transmission, white);
}

ZtVector ZtSpectralConversion::Remission2Density(const ZtVector& remission, const ZtVector& reference) {
  // A reference of another length, such as an empty one, is ignored, and the density is then
  // absolute rather than relative to it.
  ZtVector d = remission.GetDim() == reference.GetDim() ? DivElems(remission, reference) : remission;
  // Density ends at 10, the value at 1e-10, which also keeps zero and negative samples away from
  // the logarithm. A sample of 0.1 gives 1.
  for (int i = 0; i < kSamples; ++i) d[i] = d[i] < 1e-10 ? 10.0 : -std::log10(d[i]);
  d.SetType(Density);
  return d;
}

ZtVector ZtSpectralConversion::Density2Remission(const ZtVector& density, const ZtVector& reference) {
  ZtVector r = density;
  // Densities from 10 up become exactly 0, so a sample of 0 survives the way to density and back.
  for (int i = 0; i < r.GetDim(); ++i) r[i] = r[i] >= 10 ? 0.0 : std::pow(10.0, -r[i]);
  if (r.GetDim() == reference.GetDim()) r = MulElems(r, reference);
  r.SetType(Remission);
  return r;
}

ZtVector ZtSpectralConversion::Density2DensityCMYK(const ZtVector& density) {
  ZtVector d = Density2CMYK() * density;
  d.SetType(DENS);
  return d;
}

// --- Spectrum from XYZ --------------------------------------------------------

ZtXYZ2Emission::ZtXYZ2Emission(const ZtMatrix& observer, const ZtVector& reference)
    : mObserver(observer), mPseudoInverse(observer.PseudoInv(1e-6)), mReference(reference) {}

void ZtXYZ2Emission::SetObserver(const ZtMatrix& observer) {
  // The inverse is computed before either member changes, so a failure here leaves observer and
  // inverse matching each other.
  ZtMatrix inverse = observer.PseudoInv(1e-6);
  mObserver = observer;
  mPseudoInverse = inverse;
}

ZtVector ZtXYZ2Emission::Clamp(const ZtVector& e) const {
  ZtVector k = e;
  k.Limit(ZtVector(kSamples, 0, 0.0), mReference);
  return k;
}

ZtVector ZtXYZ2Emission::XYZ2Emission(const ZtVector& xyz) const {
  const double rawSum = (mObserver * mReference).Sum();
  // Starts from the reference scaled so that its raw X + Y + Z equals that of the colour; the
  // passes then only have to correct the balance between the three.
  ZtVector e = mReference * ((xyz[0] + xyz[1] + xyz[2]) / rawSum);
  double best = 1e6;
  int stall = 0;
  for (int pass = 0; pass < 200; ++pass) {
    // The error is measured on the clamped spectrum, but the correction goes into the unclamped
    // one. Samples held at a bound thus keep accumulating, and the others take over what the bound
    // cuts off.
    const ZtVector error = xyz - mObserver * Clamp(e);
    const double q = error * error;
    if (q <= 0) break;
    e += mPseudoInverse * error;
    // Checked after the correction, so that the last small error is still applied.
    if (q < 1e-6) break;
    if (q < best) {
      best = q;
      // Three passes in a row without a smaller error end the search, as happens for colours that
      // no spectrum within the bounds can reach. The result is then an approximation.
      stall = 0;
    } else if (++stall > 2) {
      break;
    }
  }
  // The working spectrum may lie outside the bounds, so it is clamped once more for the caller.
  ZtVector result = Clamp(e);
  result.SetType(Emission);
  return result;
}

// --- Named spectra ------------------------------------------------------------

const ZtVector& D50Emission() {
  static const ZtVector s = ZtSpectralConversion::DaylightEmission(5000, Observer2Deg());
  return s;
}

const ZtVector& D65Emission() {
  static const ZtVector s = ZtSpectralConversion::DaylightEmission(6500, Observer2Deg());
  return s;
}

const ZtVector& AEmission() {
  // 2850 K lies below the daylight table, so DaylightEmission answers with a black body.
  static const ZtVector s = ZtSpectralConversion::DaylightEmission(2850, Observer2Deg());
  return s;
}

const ZtVector& EqualEmission() {
  // Scaled to Y = 100 like the other light sources, whereas the total remission and transmission
  // are factors and stay at 1.
  static const ZtVector s =
      ZtSpectralConversion::ScaleEmission(EqualSpectrum(Emission, 1), Observer2Deg(), 100);
  return s;
}

const ZtVector& ZeroEmission() {
  // Left unscaled, since ScaleEmission would divide by a Y of 0.
  static const ZtVector s = EqualSpectrum(Emission, 0);
  return s;
}

const ZtVector& TotalRemission() {
  static const ZtVector s = EqualSpectrum(Remission, 1);
  return s;
}

const ZtVector& TotalTransmission() {
  static const ZtVector s = EqualSpectrum(Transmission, 1);
  return s;
}

ZtVector EqualSpectrum(unsigned long type, double value) {
  ZtVector s(kSamples, type);
  s.Fill(value);
  return s;
}
