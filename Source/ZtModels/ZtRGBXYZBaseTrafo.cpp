/*
 * Models a display as a conversion between RGB and XYZ. The base stores the three primaries and
 * the black, derives the white from them, and passes all five colours to an inner transform
 * through Setup, which the setters for these colours reach at their end. The gamma and curve
 * models wrap a per-channel tone function around that conversion: applied before it towards XYZ,
 * undone after it towards RGB. Their fitting methods call the base conversion directly to get
 * linear RGB, so the primaries, white and black have to be in place before the tone is fitted.
 */
#include "ZtModels/ZtRGBXYZBaseTrafo.h"

#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtColor/ZtSpectralTables.h"
#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"

namespace {

constexpr double kMaxXYZ = 200.0;
constexpr double kMaxRGB = 255.0;

ZtVector Typed(ZtVector v, unsigned long type) {
  v.SetType(type);
  return v;
}

ZtVector Plus(ZtVector a, const ZtVector& b) {
  a += b;
  return a;
}

ZtVector Minus(ZtVector a, const ZtVector& b) {
  a -= b;
  return a;
}

// The primaries' part above black rescaled to add up to white - black, the
// black then added back: the model's white becomes white, its black stays.
void FitPrimaries(ZtVector& red, ZtVector& green, ZtVector& blue, const ZtVector& black,
                  const ZtVector& white) {
  ZtVector r = Minus(red, black), g = Minus(green, black), b = Minus(blue, black);
  // Afterwards the primaries add up to white + 2 x black, which is the sum GetXYZWhite expects
  // when it takes two blacks off.
  Scale2White(r, g, b, Typed(Minus(white, black), ZtSpace::XYZ));
  red = Typed(Plus(r, black), ZtSpace::XYZ);
  green = Typed(Plus(g, black), ZtSpace::XYZ);
  blue = Typed(Plus(b, black), ZtSpace::XYZ);
}

// The colour limited to 0..max, or the colour itself when there is no limit:
// only a limited colour is copied.
const ZtVector& Limited(const ZtVector& colour, bool limit, double max, ZtVector& copy) {
  // The returned reference points at colour or at copy, so both must outlive its use.
  if (!limit) return colour;
  copy = colour;
  copy.Limit(0.0, max);
  return copy;
}

}  // namespace

// No inner transform exists yet, so RGB2XYZ and XYZ2RGB throw until SetTrafo supplies one.
ZtRGBXYZBaseTrafo::ZtRGBXYZBaseTrafo(unsigned long srcType, unsigned long dstType)
    : ZtColorTrafo(srcType, dstType),
      mRed(ZtColorTrafo::RGB2XYZ(RedRGB())),
      mGreen(ZtColorTrafo::RGB2XYZ(GreenRGB())),
      mBlue(ZtColorTrafo::RGB2XYZ(BlueRGB())),
      mBlack(ZeroXYZ()) {}

ZtRGBXYZBaseTrafo::ZtRGBXYZBaseTrafo(const ZtRGBXYZBaseTrafo& other)
    : ZtColorTrafo(other),
      mRed(other.mRed),
      mGreen(other.mGreen),
      mBlue(other.mBlue),
      mBlack(other.mBlack),
      mClipRGB(other.mClipRGB),
      mClipXYZ(other.mClipXYZ) {
  // Setup writes into the inner transform, so each model needs its own; with a shared one, new
  // primaries here would change the other model too.
  if (other.mTrafo) mTrafo.Set(other.mTrafo->Copy(), true);
}

ZtRGBXYZBaseTrafo& ZtRGBXYZBaseTrafo::operator=(const ZtRGBXYZBaseTrafo& other) {
  if (this == &other) return *this;
  ZtColorTrafo::operator=(other);
  mTrafo.Set(other.mTrafo ? other.mTrafo->Copy() : nullptr, true);
  mRed = other.mRed;
  mGreen = other.mGreen;
  mBlue = other.mBlue;
  mBlack = other.mBlack;
  mClipRGB = other.mClipRGB;
  mClipXYZ = other.mClipXYZ;
  return *this;
}

ZtRGBXYZBaseTrafo::~ZtRGBXYZBaseTrafo() = default;

// Type 0 asks for the other side of the model: RGB goes to XYZ and a CIE colour to RGB. For other
// colour types the 0 is passed on unchanged.
ZtVector ZtRGBXYZBaseTrafo::Convert(unsigned long type, const ZtVector& colour) const {
  if (type == 0) {
    if (colour.GetType() == ZtSpace::RGB)
      type = ZtSpace::XYZ;
    else if (ZtColorType::IsCIESpace(colour.GetType()))
      type = ZtSpace::RGB;
  }
  return ZtColorTrafo::Convert(type, colour);
}

ZtVector ZtRGBXYZBaseTrafo::RGB2XYZ(const ZtVector& rgb) const {
  if (!mTrafo) ZT_THROW(ZtErr::UndefProc);
  ZtVector copy;
  ZtVector xyz = mTrafo->RGB2XYZ(Limited(rgb, mClipRGB, kMaxRGB, copy));
  if (mClipXYZ) xyz.Limit(0.0, kMaxXYZ);
  xyz.SetType(ZtSpace::XYZ);
  return xyz;
}

ZtVector ZtRGBXYZBaseTrafo::XYZ2RGB(const ZtVector& xyz) const {
  if (!mTrafo) ZT_THROW(ZtErr::UndefProc);
  ZtVector copy;
  ZtVector rgb = mTrafo->XYZ2RGB(Limited(xyz, mClipXYZ, kMaxXYZ, copy));
  if (mClipRGB) rgb.Limit(0.0, kMaxRGB);
  rgb.SetType(ZtSpace::RGB);
  return rgb;
}

void ZtRGBXYZBaseTrafo::SetTrafo(ZtRGBXYZTrafo* trafo, bool adopt) {
  mTrafo.Set(trafo, adopt && trafo);
  Setup();
}

void ZtRGBXYZBaseTrafo::GetXYZColorants(ZtVector& red, ZtVector& green, ZtVector& blue) const {
  red = mRed;
  green = mGreen;
  blue = mBlue;
}

ZtVector ZtRGBXYZBaseTrafo::GetXYZBlack() const {
  return mBlack;
}

ZtVector ZtRGBXYZBaseTrafo::GetXYZWhite() const {
  // Each primary already contains the black, so the sum holds three blacks where the white has
  // one. With Y of 22, 72 and 9 and a black of 1, the white is 103 - 2 = 101.
  ZtVector white = mRed;
  white += mGreen;
  white += mBlue;
  ZtVector twoBlack = mBlack;
  twoBlack *= 2.0;
  white -= twoBlack;
  return Typed(white, ZtSpace::XYZ);
}

void ZtRGBXYZBaseTrafo::SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue) {
  ZtVector r = Convert(ZtSpace::XYZ, red), g = Convert(ZtSpace::XYZ, green), b = Convert(ZtSpace::XYZ, blue);
  mRed = r;
  mGreen = g;
  mBlue = b;
  Setup();
}

void ZtRGBXYZBaseTrafo::SetBlack(const ZtVector& black) {
  // The white depends on the black, so it is read before the change and held: for a white Y of 100
  // and a new black of 1, the parts above black are fitted to 99.
  const ZtVector white = GetXYZWhite();
  const ZtVector k = Typed(Convert(ZtSpace::XYZ, black), ZtSpace::XYZ);
  ZtVector r = mRed, g = mGreen, b = mBlue;
  FitPrimaries(r, g, b, k, white);
  mRed = r;
  mGreen = g;
  mBlue = b;
  mBlack = k;
  Setup();
}

void ZtRGBXYZBaseTrafo::Scale2White(const ZtVector& white) {
  const ZtVector sum = GetXYZWhite();
  const ZtVector w = Typed(ZtColorConversion(ZtSpace::XYZ, white), ZtSpace::XYZ);
  ZtVector k = mBlack;
  // The black follows the white's X + Y + Z, so halving that sum halves the black. A caller that
  // needs an exact black has to call SetBlack afterwards.
  k *= w.Sum() / sum.Sum();
  ZtVector r = mRed, g = mGreen, b = mBlue;
  FitPrimaries(r, g, b, k, w);
  mRed = r;
  mGreen = g;
  mBlue = b;
  mBlack = k;
  Setup();
}

void ZtRGBXYZBaseTrafo::Scale2White(double kelvin) {
  Scale2White(ZtSpectralConversion::KelvinWhite(kelvin));
}

void ZtRGBXYZBaseTrafo::SetWhiteRef(const ZtVector& white, int adaptation) {
  ZtWhiteXYZTrafo adapt(D50XYZ(), D50XYZ(), ZtWhiteXYZTrafo::kWrongVonKries);
  adapt.Init(GetXYZWhite(), white, static_cast<ZtWhiteXYZTrafo::AdaptationType>(adaptation));
  ZtVector r = adapt.Transform(mRed);
  ZtVector g = adapt.Transform(mGreen);
  ZtVector b = adapt.Transform(mBlue);
  ZtVector k = adapt.Transform(mBlack);
  mRed = r;
  mGreen = g;
  mBlue = b;
  mBlack = k;
  // Puts the adapted primaries exactly on the new white and runs Setup, which the assignments
  // above did not.
  Scale2White(white);
}

void ZtRGBXYZBaseTrafo::SetColors(ZtColorTrafo& trafo) {
  const ZtVector r = trafo.Convert(ZtSpace::XYZ, RedRGB());
  const ZtVector g = trafo.Convert(ZtSpace::XYZ, GreenRGB());
  const ZtVector b = trafo.Convert(ZtSpace::XYZ, BlueRGB());
  const ZtVector w = trafo.Convert(ZtSpace::XYZ, WhiteRGB());
  const ZtVector k = trafo.Convert(ZtSpace::XYZ, BlackRGB());
  SetColorants(r, g, b);
  SetBlack(k);
  Scale2White(w);
}

void ZtRGBXYZBaseTrafo::SetColors(const ZtMatrix& rgb, const ZtMatrix& xyz) {
  auto measured = [&](const ZtVector& device) {
    // The index found in rgb picks the column of xyz, so both must list the same patches in the
    // same order.
    ZtVector c = xyz.GetColVector(FindNextColVector(rgb, device, nullptr));
    if (c.GetType() == 0) c.SetType(ZtSpace::XYZ);
    return c;
  };
  const ZtVector r = measured(RedRGB());
  const ZtVector g = measured(GreenRGB());
  const ZtVector b = measured(BlueRGB());
  const ZtVector w = measured(WhiteRGB());
  const ZtVector k = measured(BlackRGB());
  SetColorants(r, g, b);
  SetBlack(k);
  Scale2White(w);
}

void ZtRGBXYZBaseTrafo::Setup() {
  if (!mTrafo) return;
  ZtMatrix rgb(3, 5, ZtSpace::RGB);
  ZtMatrix xyz(3, 5, ZtSpace::XYZ);
  const ZtVector devices[] = {BlackRGB(), RedRGB(), GreenRGB(), BlueRGB(), WhiteRGB()};
  const ZtVector colours[] = {mBlack, mRed, mGreen, mBlue, GetXYZWhite()};
  for (int i = 0; i < 5; ++i) {
    rgb.SetColVector(i, devices[i]);
    xyz.SetColVector(i, colours[i]);
  }
  mTrafo->Setup(rgb, xyz);
}

ZtRGBXYZMatrixTrafo::ZtRGBXYZMatrixTrafo(unsigned long srcType, unsigned long dstType)
    : ZtRGBXYZBaseTrafo(srcType, dstType) {
  // SetTrafo runs Setup too, so the inner transform has the default primaries as soon as the model
  // is constructed.
  SetTrafo(new ZtRGBXYZMatrixBPCTrafo, true);
}

// Gamma model.

ZtRGBXYZGammaTrafo::ZtRGBXYZGammaTrafo(unsigned long srcType, unsigned long dstType)
    : ZtRGBXYZMatrixTrafo(srcType, dstType), mGamma(3, 0, 2.0, 2.0, 2.0), mOffset(3, 0, 0.0, 0.0, 0.0) {}

double ZtRGBXYZGammaTrafo::GammaFunc(double x, double e) {
  // An exponent that is zero, negative or not a number leaves x as it is. Negative x keeps its
  // sign, so the reciprocal exponent undoes the function: -0.5 with exponent 2 gives -0.25, and
  // exponent 0.5 brings that back to -0.5.
  if (!(e > 0.0) || e == 1.0) return x;
  if (e == 2.0) return x * std::fabs(x);
  if (x < 0.0) return -std::pow(-x, e);
  return std::pow(x, e);
}

double ZtRGBXYZGammaTrafo::ChannelLight(int c, double drive) const {
  const double g = mGamma[c], o = mOffset[c];
  const double a = GammaFunc(o, g), b = GammaFunc(1.0 + o, g);
  // Subtracting a and dividing by b - a pins drive 0 to 0 and drive 255 to 1 whatever the offset.
  // With gamma 2 and offset 0.1, drive 127.5 gives (0.36 - 0.01) / 1.2, about 0.29.
  return (GammaFunc(drive / 255.0 + o, g) - a) / (b - a);
}

double ZtRGBXYZGammaTrafo::ChannelDrive(int c, double light) const {
  const double g = mGamma[c], o = mOffset[c];
  const double a = GammaFunc(o, g), b = GammaFunc(1.0 + o, g);
  return 255.0 * (GammaFunc(a + light * (b - a), 1.0 / g) - o);
}

ZtVector ZtRGBXYZGammaTrafo::RGB2XYZ(const ZtVector& rgb) const {
  ZtVector linear = Typed(rgb, ZtSpace::RGB);
  for (int c = 0; c < 3; ++c) linear[c] = 255.0 * ChannelLight(c, rgb[c]);
  // With clipping on, the limit of 255 applies to these linear values, not to the incoming drive.
  return ZtRGBXYZBaseTrafo::RGB2XYZ(linear);
}

ZtVector ZtRGBXYZGammaTrafo::XYZ2RGB(const ZtVector& xyz) const {
  ZtVector rgb = ZtRGBXYZBaseTrafo::XYZ2RGB(xyz);
  for (int c = 0; c < 3; ++c) rgb[c] = ChannelDrive(c, rgb[c] / 255.0);
  return rgb;
}

void ZtRGBXYZGammaTrafo::SetGammaByGray50(const ZtVector& gray) {
  const ZtVector linear = ZtRGBXYZBaseTrafo::XYZ2RGB(Convert(ZtSpace::XYZ, gray));
  ZtVector gamma(3, 0);
  // Solves 0.5^gamma = linear / 255: a linear value of 63.75 is 0.25 and gives gamma 2. The value
  // must lie strictly between 0 and 255 for a positive, finite gamma.
  for (int c = 0; c < 3; ++c) gamma[c] = std::log(linear[c] / 255.0) / std::log(0.5);
  mGamma = gamma;
}

void ZtRGBXYZGammaTrafo::SetGamma(double gamma) {
  mGamma = ZtVector(3, 0, gamma, gamma, gamma);
}

void ZtRGBXYZGammaTrafo::SetRGBOffset(ZtVector offset) {
  // Kept as a fraction of full drive, the unit in which ChannelLight adds it: 25.5 becomes 0.1.
  offset /= 255.0;
  offset.SetType(0);
  mOffset = offset;
}

ZtVector ZtRGBXYZGammaTrafo::GetRGBOffset() const {
  ZtVector offset = mOffset;
  offset *= 255.0;
  return offset;
}

// Curve model.

ZtRGBXYZCurveTrafo::ZtRGBXYZCurveTrafo(unsigned long srcType, unsigned long dstType)
    : ZtRGBXYZMatrixTrafo(srcType, dstType), mCurves(ZtSpace::RGB) {
  for (int c = 0; c < 3; ++c) mCurves.GetCurve(c).SetCurve(2.0);
}

ZtVector ZtRGBXYZCurveTrafo::RGB2XYZ(const ZtVector& rgb) const {
  // Only a colour of another type is copied to be read as RGB.
  if (rgb.GetType() == ZtSpace::RGB) return ZtRGBXYZBaseTrafo::RGB2XYZ(mCurves.Linearize(rgb));
  return ZtRGBXYZBaseTrafo::RGB2XYZ(mCurves.Linearize(Typed(rgb, ZtSpace::RGB)));
}

ZtVector ZtRGBXYZCurveTrafo::XYZ2RGB(const ZtVector& xyz) const {
  return Typed(mCurves.DeLinearize(ZtRGBXYZBaseTrafo::XYZ2RGB(xyz)), ZtSpace::RGB);
}

void ZtRGBXYZCurveTrafo::SetGammaByGray50(const ZtVector& gray) {
  const ZtVector linear = ZtRGBXYZBaseTrafo::XYZ2RGB(Convert(ZtSpace::XYZ, gray));
  for (int c = 0; c < 3; ++c) mCurves.GetCurve(c).CalcGamma(linear[c] / 255.0);
}

void ZtRGBXYZCurveTrafo::SetGamma(double value) {
  for (int c = 0; c < 3; ++c) mCurves.GetCurve(c).CalcGamma(value);
}

void ZtRGBXYZCurveTrafo::CalcCurves(ZtMatrix& rgb, ZtMatrix& xyz) {
  const int n = xyz.Width();
  ZtMatrix linear(3, n);
  // The base conversion skips the curves and gives the linear RGB that the current primaries need
  // for each patch. Later changes to the primaries do not refit the curves.
  for (int i = 0; i < n; ++i)
    linear.SetColVector(i, ZtRGBXYZBaseTrafo::XYZ2RGB(Convert(ZtSpace::XYZ, xyz.GetColVector(i))));
  for (int c = 0; c < 3; ++c) {
    ZtVector device(n, 0), target(n, 0);
    for (int i = 0; i < n; ++i) {
      device[i] = rgb(c, i) / 255.0;
      target[i] = linear(c, i) / 255.0;
    }
    mCurves.GetCurve(c).CalcGammaCurve(device, target, 256);
  }
}

void ZtRGBXYZCurveTrafo::SetCurve(ZtCurveLinearization& curve) {
  for (int c = 0; c < 3; ++c) mCurves.GetCurve(c).SetInterpolationCurve(curve.GetInterpolationCurve());
}

void ZtRGBXYZCurveTrafo::SetLinearization(ZtColorLinearization& linearization) {
  // Checked before the first curve is replaced, so a rejected linearization changes nothing.
  if (linearization.GetSrcType() != ZtSpace::RGB || linearization.GetDim() != 3)
    ZT_THROW_MSG(ZtErr::ArgErr, "the linearization needs colour type RGB and three channels");
  for (int c = 0; c < 3; ++c)
    mCurves.GetCurve(c).SetInterpolationCurve(linearization.GetCurve(c).GetInterpolationCurve());
}

ZtColorLinearization* ZtRGBXYZCurveTrafo::GetLinearization() const {
  // The new object belongs to the caller.
  auto* copy = new ZtColorLinearization(ZtSpace::RGB);
  for (int c = 0; c < 3; ++c)
    copy->GetCurve(c).SetInterpolationCurve(mCurves.GetCurve(c).GetInterpolationCurve());
  return copy;
}
