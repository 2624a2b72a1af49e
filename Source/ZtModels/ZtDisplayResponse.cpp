#include "ZtModels/ZtDisplayResponse.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorLinearization.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtRGBXYZTrafo.h"

namespace {

constexpr double kFullDrive = 255.0;
// Halvings of the drive search: 255 / 2^30 is far below a table's step.
constexpr int kDriveSearchSteps = 30;
// A reading is a sample of a channel when the channel gives at least this
// part of the reading's light above black (the sum of X, Y and Z): a
// channel's share of a reading of any colour follows from the primaries'
// matrix, and a smaller share would be lost in the measurement's noise. A
// gray through the table of a warm white (2000 K) still gives blue about
// a fifteenth of its light; a primary's ramp gives the other channels none.
constexpr double kLeastShare = 0.01;
// Drive values (0..255) up to this count as black. A warm white's table
// drives blue at a few hundredths of a step at its darkest grays: those
// readings are the only ones of blue's toe, and lights below kLeastLight
// are left out anyway.
constexpr double kBlackDrive = 0.05;
// Lights up to this part of the white's carry no usable logarithm.
constexpr double kLeastLight = 1e-6;
// A channel's light beyond this many whites' is no reading of the display
// the white was measured on (a white held back by a table leaves the full
// drive a few times brighter at most); its curve would run beyond numbers.
constexpr double kMostLight = 1e3;
// Drives this close (0..1, a quarter of a step of 8 bits) are one sample:
// the same level through a table reaches the display at drives that differ
// in their last digits, and two samples that close would make the curve's
// slope between them whatever their rounding is.
constexpr double kSameDrive = 1e-3;
// The exponents a display's curve is continued with beyond its samples.
constexpr double kLowestExponent = 1.0;
constexpr double kHighestExponent = 3.0;
// Primaries whose parallelepiped holds less than this part of the box of
// their lengths span no usable XYZ: the lights split off them would be
// noise scaled beyond any reading (real displays stand near 0.5; equal
// primaries at 0, and equal to a part in 10^9 at about 10^-9, which a plain
// inverse still takes).
constexpr double kLeastSpan = 1e-6;

// A measured colour as XYZ; an untyped one is taken as XYZ.
ZtVector AsXYZ(ZtVector v) {
  if (v.GetType() == 0) v.SetType(ZtSpace::XYZ);
  return ZtCIEConversion(ZtSpace::XYZ, v);
}

ZtVector NearestXYZ(const ZtMatrix& rgb, const ZtMatrix& xyz, const ZtVector& drive) {
  // Drives so far beyond 0..255 that their distance overflows leave no
  // reading nearest.
  const int nearest = FindNextColVector(rgb, drive, nullptr);
  if (nearest < 0)
    ZT_THROW_MSG(ZtErr::IllegalMeasurementData,
                 "the readings' drives lie too far beyond 0 to 255 to find black, white and the primaries");
  return AsXYZ(xyz.GetColVector(nearest));
}

ZtVector Minus(ZtVector a, const ZtVector& b) {
  a -= b;
  a.SetType(ZtSpace::XYZ);
  return a;
}

// Every value of every column a finite number, else the column named in
// words: NaN would pass every comparison and sort anywhere.
void CheckFinite(const ZtMatrix& m, const char* what) {
  for (int i = 0; i < m.Width(); ++i) {
    for (int k = 0; k < m.Height(); ++k) {
      if (!std::isfinite(m(k, i)))
        ZT_THROW_MSG(ZtErr::IllegalMeasurementData,
                     ZtFormat("the %s of reading %d is not a finite number", what, i + 1).c_str());
    }
  }
}

// The primaries' volume against the box of their lengths: 1 for
// orthogonal primaries, 0 for primaries in one plane.
double Span(const ZtMatrix& primaries) {
  double lengths = 1;
  for (int c = 0; c < 3; ++c) lengths *= primaries.GetColVector(c).Length();
  const double volume = std::fabs(primaries.Det());
  return lengths > 0 ? volume / lengths : 0.0;
}

void CheckSpan(const ZtMatrix& primaries) {
  if (!(Span(primaries) >= kLeastSpan))
    ZT_THROW_MSG(ZtErr::SingularMatrixErr, "the primaries measured do not span the colours of XYZ");
}

// A channel's samples: drives (0 to 1) and their lights.
struct Samples {
  std::vector<double> drive;
  std::vector<double> light;
};

// The samples at one drive (within kSameDrive of the group's lowest)
// averaged, drives and lights, in the order of their drives.
Samples Grouped(const Samples& samples) {
  const std::vector<double>& drive = samples.drive;
  std::vector<size_t> order(drive.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return drive[a] < drive[b]; });
  Samples grouped;
  std::vector<double> lowest;
  std::vector<int> count;
  for (size_t k : order) {
    if (!lowest.empty() && drive[k] - lowest.back() <= kSameDrive) {
      grouped.drive.back() += drive[k];
      grouped.light.back() += samples.light[k];
      ++count.back();
      continue;
    }
    lowest.push_back(drive[k]);
    grouped.drive.push_back(drive[k]);
    grouped.light.push_back(samples.light[k]);
    count.push_back(1);
  }
  for (size_t k = 0; k < count.size(); ++k) {
    grouped.drive[k] /= count[k];
    grouped.light[k] /= count[k];
  }
  return grouped;
}

// The k-th lowest drive paired with the k-th lowest light, so that the
// curve rises however the readings scatter.
void PairRising(Samples& samples) {
  std::sort(samples.light.begin(), samples.light.end());
}

// Monotone Hermite slopes (Fritsch and Butland) at points of rising x (two
// at least): the curve between the points neither overshoots nor turns
// back.
std::vector<double> MonotoneSlopes(const std::vector<double>& x, const std::vector<double>& y) {
  const size_t n = x.size();
  std::vector<double> secant(n - 1);
  for (size_t k = 0; k + 1 < n; ++k) secant[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
  std::vector<double> slope(n);
  slope[0] = secant[0];
  slope[n - 1] = secant[n - 2];
  for (size_t k = 1; k + 1 < n; ++k) {
    const double a = secant[k - 1], b = secant[k];
    if (a * b <= 0) continue;
    const double h0 = x[k] - x[k - 1], h1 = x[k + 1] - x[k];
    const double w0 = 2 * h1 + h0, w1 = h1 + 2 * h0;
    slope[k] = (w0 + w1) / (w0 / a + w1 / b);
  }
  return slope;
}

}  // namespace

void ZtDisplayResponse::Fit(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  if (rgb.Height() != 3 || xyz.Height() != 3 || rgb.Width() != xyz.Width() || rgb.Width() == 0)
    ZT_THROW(ZtErr::DimMismatch);
  CheckFinite(rgb, "drive");
  CheckFinite(xyz, "colour");
  const ZtVector black = NearestXYZ(rgb, xyz, BlackRGB());
  const ZtVector white = NearestXYZ(rgb, xyz, WhiteRGB());
  ZtVector red = Minus(NearestXYZ(rgb, xyz, RedRGB()), black);
  ZtVector green = Minus(NearestXYZ(rgb, xyz, GreenRGB()), black);
  ZtVector blue = Minus(NearestXYZ(rgb, xyz, BlueRGB()), black);
  ZtMatrix primaries(3, 3);
  primaries.SetColVector(0, red);
  primaries.SetColVector(1, green);
  primaries.SetColVector(2, blue);
  CheckSpan(primaries);
  Scale2White(red, green, blue, Minus(white, black));
  primaries.SetColVector(0, red);
  primaries.SetColVector(1, green);
  primaries.SetColVector(2, blue);
  // A white the primaries reach only with a scale of 0 (or one beyond
  // numbers) leaves them spanning nothing again.
  CheckSpan(primaries);
  const ZtMatrix toLight = !primaries;

  // Each primary's light as the sum of its X, Y and Z: what a channel's
  // light adds to a reading's.
  double weight[3];
  for (int c = 0; c < 3; ++c)
    weight[c] = std::fabs(primaries(0, c)) + std::fabs(primaries(1, c)) + std::fabs(primaries(2, c));
  Samples samples[3];
  for (int i = 0; i < rgb.Width(); ++i) {
    ZtVector d = rgb.GetColVector(i);
    d.Limit(0.0, kFullDrive);
    if (d.Max() <= kBlackDrive) continue;
    ZtVector above = Minus(AsXYZ(xyz.GetColVector(i)), black);
    above.SetType(0);
    const ZtVector lights = toLight * above;
    double total = 0;
    for (int c = 0; c < 3; ++c) total += std::max(lights[c], 0.0) * weight[c];
    for (int c = 0; c < 3; ++c) {
      if (lights[c] > kMostLight)
        ZT_THROW_MSG(
            ZtErr::IllegalMeasurementData,
            ZtFormat("reading %d is more than %g times as bright as the white", i + 1, kMostLight).c_str());
      if (!(lights[c] > kLeastLight) || d[c] <= kBlackDrive || lights[c] * weight[c] < kLeastShare * total)
        continue;
      samples[c].drive.push_back(d[c] / kFullDrive);
      samples[c].light.push_back(lights[c]);
    }
  }
  Channel channels[3];
  for (int c = 0; c < 3; ++c) {
    Samples curve = Grouped(samples[c]);
    // A curve through the white's drive alone would be a guess.
    if (curve.drive.size() < 2)
      ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "a channel shows light at one drive only");
    PairRising(curve);
    channels[c] = Joined(curve.drive, curve.light);
  }
  // Everything that can fail is done: now the response changes.
  for (int c = 0; c < 3; ++c) mChannels[c] = std::move(channels[c]);
  mBlack = black;
  mPrimaries = primaries;
}

ZtDisplayResponse::Channel ZtDisplayResponse::Joined(const std::vector<double>& drive,
                                                     const std::vector<double>& light) {
  Channel channel;
  for (size_t k = 0; k < drive.size(); ++k) {
    channel.logDrive.push_back(std::log(drive[k]));
    channel.logLight.push_back(std::log(light[k]));
  }
  channel.slope = MonotoneSlopes(channel.logDrive, channel.logLight);
  return channel;
}

double ZtDisplayResponse::Evaluate(const Channel& channel, double drive) {
  if (!(drive > 0)) return 0;
  const std::vector<double>& u = channel.logDrive;
  const std::vector<double>& v = channel.logLight;
  const size_t n = u.size();
  const double x = std::log(drive);
  // Beyond the samples (two at least) the curve goes on as the power law of
  // the nearest two, within what displays do.
  const auto continued = [&](size_t k, size_t other) {
    const double exponent =
        std::clamp((v[other] - v[k]) / (u[other] - u[k]), kLowestExponent, kHighestExponent);
    return std::exp(v[k] + exponent * (x - u[k]));
  };
  if (x <= u[0]) return continued(0, 1);
  if (x >= u[n - 1]) return continued(n - 1, n - 2);
  const size_t k = static_cast<size_t>(std::upper_bound(u.begin(), u.end(), x) - u.begin()) - 1;
  const double h = u[k + 1] - u[k];
  const double t = (x - u[k]) / h;
  const double t2 = t * t, t3 = t2 * t;
  const double value = (2 * t3 - 3 * t2 + 1) * v[k] + (t3 - 2 * t2 + t) * h * channel.slope[k] +
                       (-2 * t3 + 3 * t2) * v[k + 1] + (t3 - t2) * h * channel.slope[k + 1];
  return std::exp(value);
}

double ZtDisplayResponse::Light(int channel, double drive) const {
  if (channel < 0 || channel > 2) ZT_THROW(ZtErr::IndexError);
  if (mChannels[channel].logDrive.empty()) ZT_THROW(ZtErr::UndefProc);
  return Evaluate(mChannels[channel], drive / kFullDrive);
}

ZtVector ZtDisplayResponse::XYZ(const ZtVector& drive) const {
  if (mPrimaries.Width() != 3) ZT_THROW(ZtErr::UndefProc);
  ZtVector lights(3, 0);
  for (int c = 0; c < 3; ++c) lights[c] = Light(c, std::clamp(drive[c], 0.0, kFullDrive));
  const ZtVector lit = mPrimaries * lights;
  return ZtVector(3, ZtSpace::XYZ, mBlack[0] + lit[0], mBlack[1] + lit[1], mBlack[2] + lit[2]);
}

ZtVector ZtDisplayResponse::Lights(const ZtVector& xyz) const {
  if (mPrimaries.Width() != 3) ZT_THROW(ZtErr::UndefProc);
  // Cramer's rule: the primaries span XYZ (Fit checked it).
  const ZtMatrix& m = mPrimaries;
  const auto det = [&](int skip, const double* column) {
    double a[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) a[r][c] = c == skip ? column[r] : m(r, c);
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double above[3] = {xyz[0] - mBlack[0], xyz[1] - mBlack[1], xyz[2] - mBlack[2]};
  const double whole = det(-1, above);
  ZtVector lights(3, 0);
  for (int c = 0; c < 3; ++c) lights[c] = det(c, above) / whole;
  return lights;
}

double ZtDisplayResponse::Drive(int channel, double light) const {
  // The light rises with the drive: halving the interval to well below a
  // card table's step.
  double low = 0, high = kFullDrive;
  if (!(light > Light(channel, low))) return low;
  if (!(light < Light(channel, high))) return high;
  for (int i = 0; i < kDriveSearchSteps; ++i) {
    const double middle = 0.5 * (low + high);
    (Light(channel, middle) < light ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

ZtVector ZtDisplayResponse::NearestShown(const ZtVector& xyz) const {
  ZtVector lights = Lights(xyz);
  for (int c = 0; c < 3; ++c) lights[c] = std::clamp(lights[c], 0.0, Light(c, kFullDrive));
  const ZtVector lit = mPrimaries * lights;
  return ZtVector(3, ZtSpace::XYZ, mBlack[0] + lit[0], mBlack[1] + lit[1], mBlack[2] + lit[2]);
}

void ZtDisplayResponse::Through(const ZtColorLinearization* table, int samples,
                                ZtColorLinearization& curves) const {
  if (samples < 2) ZT_THROW(ZtErr::ArgErr);
  curves.SetType(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) {
    const auto light = [&](double level) {
      const double drive = table ? table->GetCurve(c).Linearize(level) : level;
      return Light(c, kFullDrive * std::clamp(drive, 0.0, 1.0));
    };
    const double low = light(0.0), high = light(1.0);
    if (!(high > low))
      ZT_THROW_MSG(ZtErr::IllegalMeasurementData, "the table's white is not above its black");
    ZtVector curve(samples, 0);
    for (int i = 0; i < samples; ++i) {
      const double level = static_cast<double>(i) / (samples - 1);
      curve[i] = std::clamp((light(level) - low) / (high - low), 0.0, 1.0);
    }
    curves.GetCurve(c).SetInterpolationCurve(curve);
  }
}
