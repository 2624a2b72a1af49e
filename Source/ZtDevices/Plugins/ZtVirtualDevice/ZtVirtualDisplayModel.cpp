/*
 * Models a display in numbers: it turns a patch's RGB into the absolute XYZ of the light the
 * display would give. Load finds the display's section by index, has LoadModel fill the fixed
 * traits from either an ICC profile or listed primaries, then has LoadControls fill the adjustable
 * state from the controls section of the same name. Emission only reads those fields, so it needs
 * a Load that returned; one that throws leaves whatever it had already set. Malformed numbers end
 * in a format error naming the key, while absent controls fall back to neutral values.
 */
#include "ZtVirtualDisplayModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtICC/ZtICCCurveTag.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtICC/ZtICCXYZTag.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtGamma.h"

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

constexpr int kMaxDisplays = 3;

// Every number of the text, which must hold nothing else; "ZtFormatErr"
// naming the key otherwise, or when the count is not one of those allowed.
std::vector<double> Numbers(const ZtString& text, const char* key, size_t count, size_t orCount = 0) {
  std::vector<double> values;
  const char* p = text.c_str();
  while (true) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    char* end = nullptr;
    const double x = ZtParseDouble(p, &end);
    // No progress means that something other than a number comes next: "2.2 abc" yields 2.2 and
    // then throws at the a. The check also keeps the loop from spinning on the spot.
    if (end == p || !std::isfinite(x)) ZT_THROW_DETAIL(ZtErr::FormatErr, key);
    values.push_back(x);
    p = end;
  }
  if (values.size() != count && (orCount == 0 || values.size() != orCount))
    ZT_THROW_DETAIL(ZtErr::FormatErr, key);
  return values;
}

std::vector<double> Required(const ZtDataBase& section, const char* key, size_t count, size_t orCount = 0) {
  if (!section.Exists(key)) ZT_THROW_DETAIL(ZtErr::FormatErr, key);
  return Numbers(section.GetString(key, ZtString()), key, count, orCount);
}

// Only an absent section or key gives the default; a key that exists but is malformed throws.
// Element 0 exists because Numbers returns exactly one value or throws.
double Optional(const ZtDataBase* section, const char* key, double def) {
  if (!section || !section->Exists(key)) return def;
  return Numbers(section->GetString(key, ZtString()), key, 1)[0];
}

// Linear interpolation in samples spread evenly over [0, 1].
double Interpolate(const std::vector<double>& samples, double x) {
  // Empty means identity, which is how a channel without a table passes through Emission
  // unchanged.
  if (samples.empty()) return x;
  if (samples.size() == 1) return samples[0];
  const double pos = std::clamp(x, 0.0, 1.0) * static_cast<double>(samples.size() - 1);
  // Keeps i + 1 in range at the top end. With 256 samples, x = 0.5 gives pos 127.5, halfway
  // between samples 127 and 128; x = 1 gives pos 255, capped to i = 254 with t = 1, which is the
  // last sample.
  const size_t i = std::min(static_cast<size_t>(pos), samples.size() - 2);
  const double t = pos - static_cast<double>(i);
  return samples[i] + t * (samples[i + 1] - samples[i]);
}

// Zero and negative bases give 0, as std::pow yields NaN for a negative base with a fractional
// exponent.
double PowerOf(double base, double gamma) {
  return base > 0.0 ? std::pow(base, gamma) : 0.0;
}

// Divides the transposed cofactors by the determinant. A determinant this near zero, as from three
// primaries on one line in x, y, is refused before the division.
Matrix3 Inverse(const Matrix3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (std::fabs(det) < 1e-12) ZT_THROW_DETAIL(ZtErr::FormatErr, "singular matrix");
  Matrix3 r{};
  r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
  r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
  r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
  r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
  r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
  r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
  r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
  r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
  r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
  return r;
}

Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    }
  }
  return r;
}

// XYZ (Y = 1) of the chromaticity x, y.
std::array<double, 3> FromXY(const std::vector<double>& xy, const char* key) {
  // y is the divisor, so 0 is refused. For x = 0.3127, y = 0.3290 the result is X = 0.9505, Y = 1,
  // Z = 0.3583 / 0.3290 = 1.089.
  if (xy[1] <= 0.0) ZT_THROW_DETAIL(ZtErr::FormatErr, key);
  return {xy[0] / xy[1], 1.0, (1.0 - xy[0] - xy[1]) / xy[1]};
}

// The sRGB tone curve as a parametric curve of type 3: (a x + b)^g from d
// on, c x below.
const std::vector<double> kSRGBToneCurve = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};

// "Gamma" names the sRGB tone curve instead of giving exponents.
bool IsSRGBToneCurve(const ZtDataBase& section) {
  return section.Exists("Gamma") && section.GetString("Gamma", ZtString()) == "sRGB";
}

// The display section of the description at that index, and its name.
const ZtDataBase& FindSection(const ZtDataBase& description, int display, ZtString& name) {
  // An index out of range, an empty name and a name without a section all reach the one throw at
  // the end. The name also goes back to Load, which finds the controls by it.
  if (display >= 0 && display < kMaxDisplays) {
    name = description.GetString(ZtString(ZtFormat("Display%d", display).c_str()), ZtString());
    const ZtDataBase* section = name.isEmpty() ? nullptr : description.GetDB(name);
    if (section) return *section;
  }
  ZT_THROW(ZtErr::IOErr);
}

}  // namespace

void ZtVirtualToneCurve::SetGamma(double gamma) {
  mKind = kGamma;
  mGamma = gamma;
}

void ZtVirtualToneCurve::SetSamples(const std::vector<double>& samples) {
  // A single value is an exponent: {2.2} means x^2.2. Kept as a sample, it would make Interpolate
  // return 2.2 for every x.
  if (samples.size() == 1) return SetGamma(samples[0]);
  mKind = kSamples;
  mValues = samples;
}

void ZtVirtualToneCurve::SetParametric(int type, const std::vector<double>& params) {
  mKind = kParametric;
  mType = type;
  mValues = params;
  // Eval reads all seven parameters whatever the type, so shorter lists are filled up with zeros.
  mValues.resize(7, 0.0);
}

double ZtVirtualToneCurve::Eval(double x) const {
  x = std::clamp(x, 0.0, 1.0);
  if (mKind == kGamma) return PowerOf(x, mGamma);
  if (mKind == kSamples) return Interpolate(mValues, x);
  const double g = mValues[0], a = mValues[1], b = mValues[2], c = mValues[3], d = mValues[4], e = mValues[5],
               f = mValues[6];
  // Below its threshold a curve is flat (types 1 and 2) or linear (type 3 and the default, which
  // takes any other type number). With the sRGB parameters, x = 0.02 lies under 0.04045 and gives
  // 0.02 / 12.92 = 0.00155, while x = 0.5 gives (0.555 / 1.055)^2.4 = 0.214.
  switch (mType) {
    case 0:
      return PowerOf(x, g);
    case 1:
      return x >= -b / a ? PowerOf(a * x + b, g) : 0.0;
    case 2:
      return x >= -b / a ? PowerOf(a * x + b, g) + c : c;
    case 3:
      return x >= d ? PowerOf(a * x + b, g) : c * x;
    default:
      return x >= d ? PowerOf(a * x + b, g) + e : c * x + f;
  }
}

void ZtVirtualDisplayModel::Load(const ZtDataBase& description, const ZtDataBase& controls, int display) {
  ZtString name;
  const ZtDataBase& section = FindSection(description, display, name);
  // The model goes first, because LoadControls needs to know from it whether a controller board is
  // present. The controls section may be null, which leaves each control neutral.
  LoadModel(section);
  LoadControls(controls.GetDB(name));
}

void ZtVirtualDisplayModel::LoadModel(const ZtDataBase& section) {
  const double luminance = Required(section, "Luminance", 1)[0];
  if (luminance <= 0.0) ZT_THROW_DETAIL(ZtErr::FormatErr, "Luminance");
  if (section.Exists("Profile")) {
    LoadProfile(section.GetString("Profile", ZtString()));
  } else {
    LoadPrimaries(section);
  }
  // Primaries scaled so that the white (all channels full) has Y = luminance.
  const double whiteY = mPrimaries[1][0] + mPrimaries[1][1] + mPrimaries[1][2];
  if (whiteY <= 0.0) ZT_THROW_DETAIL(ZtErr::FormatErr, "white");
  for (auto& row : mPrimaries) {
    for (double& v : row) v *= luminance / whiteY;
  }
  // The black: a luminance with the white's chromaticity, or with a
  // chromaticity of its own, as many panels leak a tinted light.
  const double black = Optional(&section, "Black", 0.0);
  if (section.Exists("BlackPoint")) {
    const std::array<double, 3> tint = FromXY(Required(section, "BlackPoint", 2), "BlackPoint");
    for (int i = 0; i < 3; ++i) mBlack[i] = black * tint[i];
  } else {
    for (int i = 0; i < 3; ++i) {
      // Each row sum over the luminance is the white's X, Y or Z at Y = 1, which relies on the
      // scaling above. The Y row sums to the luminance itself, so a Black of 0.2 gives a black Y
      // of 0.2.
      mBlack[i] = black * (mPrimaries[i][0] + mPrimaries[i][1] + mPrimaries[i][2]) / luminance;
    }
  }
  mNoise = Optional(&section, "Noise", 0.0);
  if (mNoise < 0.0) ZT_THROW_DETAIL(ZtErr::FormatErr, "Noise");
  mSornBoard = false;
  if (section.Exists("Controller")) {
    if (section.GetString("Controller", ZtString()) != ZtString("Sorn"))
      ZT_THROW_DETAIL(ZtErr::FormatErr, "Controller");
    mSornBoard = true;
  }
  mNoiseSeed = static_cast<int>(Optional(&section, "NoiseSeed", 1.0));
}

void ZtVirtualDisplayModel::LoadPrimaries(const ZtDataBase& section) {
  static const char* const kPrimaryKeys[3] = {"RedPrimary", "GreenPrimary", "BluePrimary"};
  Matrix3 primaries{};
  for (int c = 0; c < 3; ++c) {
    const std::array<double, 3> xyz = FromXY(Required(section, kPrimaryKeys[c], 2), kPrimaryKeys[c]);
    for (int i = 0; i < 3; ++i) primaries[i][c] = xyz[i];
  }
  const std::array<double, 3> white = FromXY(Required(section, "WhitePoint", 2), "WhitePoint");
  // Scale each primary so that together they make the white.
  const Matrix3 inverse = Inverse(primaries);
  for (int c = 0; c < 3; ++c) {
    // Each primary enters with Y = 1, so s is its share of the white's luminance and the three
    // shares add up to 1. With the sRGB primaries and a D65 white they are about 0.2126, 0.7152
    // and 0.0722.
    const double s = inverse[c][0] * white[0] + inverse[c][1] * white[1] + inverse[c][2] * white[2];
    for (int i = 0; i < 3; ++i) mPrimaries[i][c] = primaries[i][c] * s;
  }
  // Tested before the numeric read, which would reject the word sRGB.
  if (IsSRGBToneCurve(section)) {
    for (auto& tone : mTone) tone.SetParametric(3, kSRGBToneCurve);
    return;
  }
  const std::vector<double> gamma = Required(section, "Gamma", 1, 3);
  for (int c = 0; c < 3; ++c) mTone[c].SetGamma(gamma[gamma.size() == 1 ? 0 : c]);
}

void ZtVirtualDisplayModel::LoadProfile(const ZtString& path) {
  static const uint32_t kColorants[3] = {ZtICCSig("rXYZ"), ZtICCSig("gXYZ"), ZtICCSig("bXYZ")};
  static const uint32_t kCurves[3] = {ZtICCSig("rTRC"), ZtICCSig("gTRC"), ZtICCSig("bTRC")};
  ZtICCProfileBasic profile;
  try {
    profile.ReadFile(ZtFileSpec(path), ZtICCProfileBasic::kReadAll);
    Matrix3 d50{};
    for (int c = 0; c < 3; ++c) {
      auto* colorant = ZtCastTo<ZtICCXYZTag>(profile.GetTag(kColorants[c], false));
      if (!colorant) ZT_THROW_DETAIL(ZtErr::MissingICCTag, "colorant");
      const ZtVector xyz = colorant->GetColor();
      for (int i = 0; i < 3; ++i) d50[i][c] = xyz[i];
      ZtICCTag* curve = profile.GetTag(kCurves[c], false);
      if (auto* table = ZtCastTo<ZtICCCurveTag>(curve)) {
        ZtVector samples;
        table->GetCurve(samples, 0.0, 1.0);
        std::vector<double> values;
        for (int i = 0; i < samples.GetDim(); ++i) values.push_back(samples[i]);
        mTone[c].SetSamples(values);
      } else if (auto* parametric = ZtCastTo<ZtICCParametricCurveTag>(curve)) {
        int type = 0;
        ZtVector params;
        parametric->GetParams(type, params);
        std::vector<double> values;
        for (int i = 0; i < params.GetDim(); ++i) values.push_back(params[i]);
        mTone[c].SetParametric(type, values);
      } else {
        ZT_THROW_DETAIL(ZtErr::MissingICCTag, "tone curve");
      }
    }
    // The colorants are adapted to D50: the 'chad' matrix undoes that.
    Matrix3 chad{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // A profile without this tag keeps the identity, so its colorants are used as they stand.
    if (auto* tag = ZtCastTo<ZtChromaticAdaptationTag>(profile.GetTag(ZtICCSig("chad"), false))) {
      const ZtMatrix m = tag->GetMatrix();
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) chad[i][j] = m(i, j);
      }
    }
    mPrimaries = Multiply(Inverse(chad), d50);
  } catch (const ZtError& error) {
    // A format error, such as the singular matrix from Inverse, already has the kind that is
    // wanted and passes through; other errors are turned into it below.
    if (error.GetErr() == ZtErr::FormatErr) throw;
    // The profile's own words, without the code that the log holds.
    ZtString detail = ZtString("Profile ") + path + ": " + error.GetErrName();
    if (*error.GetDetail()) detail += ZtString(": ") + error.GetDetail();
    ZT_THROW_DETAIL(ZtErr::FormatErr, detail.c_str());
  }
}

void ZtVirtualDisplayModel::LoadControls(const ZtDataBase* section) {
  static const char* const kGainKeys[3] = {"RedGain", "GreenGain", "BlueGain"};
  static const char* const kLUTKeys[3] = {"RLUT", "GLUT", "BLUT"};
  // A controller board's gains and contrast leave the signal as it is at
  // their middle.
  const double neutral = mSornBoard ? 0.5 : 1.0;
  // Each control is set or cleared on every call, so nothing of an earlier Load survives when a
  // key has gone.
  for (int c = 0; c < 3; ++c) {
    mGain[c] = Optional(section, kGainKeys[c], neutral);
    mLUT[c].clear();
    mCard[c].clear();
    if (section && section->Exists(kLUTKeys[c])) {
      mLUT[c] = Numbers(section->GetString(kLUTKeys[c], ZtString()), kLUTKeys[c], 256);
    }
  }
  mBrightness = Optional(section, "Brightness", 1.0);
  mContrast = Optional(section, "Contrast", neutral);
  mMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (section && section->Exists("Matrix")) {
    const std::vector<double> m = Numbers(section->GetString("Matrix", ZtString()), "Matrix", 9);
    std::copy(m.begin(), m.end(), mMatrix.begin());
  }
  if (section && section->Exists("VideoCardGamma"))
    LoadVideoCardTable(section->GetString("VideoCardGamma", ZtString()));
}

void ZtVirtualDisplayModel::LoadVideoCardTable(const ZtString& hex) {
  const char* text = hex.c_str();
  for (const char* p = text; *p; ++p) {
    if (!std::isxdigit(static_cast<unsigned char>(*p)) && !std::isspace(static_cast<unsigned char>(*p))) {
      ZT_THROW_DETAIL(ZtErr::FormatErr, "VideoCardGamma");
    }
  }
  if (hex.BinSize() <= 0) return;
  std::vector<unsigned char> bytes(static_cast<size_t>(hex.BinSize()));
  hex.Str2Bin(bytes.data(), nullptr);
  // The gamma object is released by hand, so the failure path must delete it before it throws.
  ZtGamma* gamma = ZtGamma::New();
  try {
    gamma->SetData(bytes.data(), static_cast<long>(bytes.size()));
  } catch (const ZtError&) {
    gamma->Delete();
    ZT_THROW_DETAIL(ZtErr::FormatErr, "VideoCardGamma");
  }
  const int n = gamma->ValueCount();
  for (int c = 0; c < 3; ++c) {
    mCard[c].resize(static_cast<size_t>(n));
    // Brings 16-bit entries to 0..1: 65535 becomes 1.0 and 32768 about 0.5.
    for (int i = 0; i < n; ++i) mCard[c][static_cast<size_t>(i)] = gamma->GetValue(c, i) / 65535.0;
  }
  gamma->Delete();
}

ZtVector ZtVirtualDisplayModel::Emission(const ZtVector& rgb) const {
  std::array<double, 3> linear{};
  for (int c = 0; c < 3; ++c) {
    double v = std::clamp(rgb[c] / 255.0, 0.0, 1.0);
    v = Interpolate(mCard[c], v);
    v = Interpolate(mLUT[c], v);
    if (mSornBoard) {
      // The board scales the signal its tables give by 2 x gain and
      // 2 x contrast before the panel responds.
      linear[c] = mTone[c].Eval(std::min(1.0, v * 4.0 * mGain[c] * mContrast));
    } else {
      // Without a board the gain acts on light, after the tone curve: 0.5 halves the channel's
      // output. On a board it acts on the signal: gain 0.75 and contrast 0.5 give a factor of 1.5,
      // so 0.8 becomes 1.2 and is capped at 1.
      linear[c] = mTone[c].Eval(v) * mGain[c];
    }
  }
  std::array<double, 3> mixed{};
  for (int i = 0; i < 3; ++i) {
    // Row i holds the weights of red, green and blue in output i. Nothing is clamped from here on,
    // so negative entries can give negative sums.
    for (int j = 0; j < 3; ++j) mixed[i] += mMatrix[static_cast<size_t>(3 * i + j)] * linear[j];
  }
  ZtVector xyz(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
  for (int i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) sum += mPrimaries[i][j] * mixed[j];
    if (mSornBoard) {
      // The backlight at brightness b gives (1 + b) / 2 of its full light.
      xyz[i] = (1.0 + mBrightness) / 2.0 * (sum + mBlack[i]);
    } else {
      // Contrast scales only the picture, brightness the black as well. With brightness 0.5,
      // contrast 0.8, sum 100 and black 0.2 the result is 0.5 x 80.2 = 40.1.
      xyz[i] = mBrightness * (mContrast * sum + mBlack[i]);
    }
  }
  return xyz;
}
