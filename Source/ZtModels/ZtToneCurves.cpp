#include "ZtModels/ZtToneCurves.h"

#include <cmath>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

using Shape = ZtToneCurves::Shape;

// By code, from 0 down; the curves the targets page offers keep the order
// of its list (auto, L*, sRGB, HDTV). A name or suffix holds no character a
// file name or the pages could not: the suffix drops blanks, '*' and '/'.
constexpr ZtToneCurves::Curve kCurves[] = {
    {0, Shape::kLStar, "L*", "L", nullptr},
    {-1, Shape::kAutomaticGamma, "auto", "auto", "auto"},
    {-2, Shape::kLStar, "L*", "L", "lstar"},
    {-3, Shape::kInverseLStar, "L* inverse", "Linverse", nullptr},
    {-4, Shape::kSRGB, "sRGB", "sRGB", "srgb"},
    {-5, Shape::kInverseSRGB, "sRGB inverse", "sRGBinverse", nullptr},
    {-6, Shape::kCIECAM02Average, "CIECAM02 average", "CIECAM02average", nullptr},
    {-8, Shape::kCIECAM02Dim, "CIECAM02 dim", "CIECAM02dim", nullptr},
    {-10, Shape::kCIECAM02Dark, "CIECAM02 dark", "CIECAM02dark", nullptr},
    {-12, Shape::kDICOM, "DICOM", "DICOM", nullptr},
    {-14, Shape::kRec709, "HDTV", "HDTV", "hdtv"},
    {-16, Shape::kVideoGamma, "NTSC", "NTSC", nullptr},
    {-18, Shape::kVideoGamma, "PAL/SECAM", "PALSECAM", nullptr},
    {-20, Shape::kRec709, "Rec. 709", "REC709", nullptr},
    // The same curve as -2: older settings name L* so.
    {-22, Shape::kLStar, "L*", "L", nullptr},
};

// The shortest text with at least one decimal that reads back as the value.
std::string ShortestDecimals(double value) {
  for (int decimals = 1; decimals <= 17; ++decimals) {
    const std::string text = ZtFormat("%.*f", decimals, value);
    if (ZtParseDouble(text.c_str(), nullptr) == value) return text;
  }
  return ZtFormat("%.17g", value);
}

// The shortest text that reads back as the value; a whole number plainly.
std::string Shortest(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return ZtFormat("%.0f", value);
  for (int digits = 1; digits <= 17; ++digits) {
    const std::string text = ZtFormat("%.*g", digits, value);
    if (ZtParseDouble(text.c_str(), nullptr) == value) return text;
  }
  return ZtFormat("%.17g", value);
}

}  // namespace

std::span<const ZtToneCurves::Curve> ZtToneCurves::All() {
  return kCurves;
}

const ZtToneCurves::Curve* ZtToneCurves::Find(double parameter) {
  if (!(parameter <= 0)) return nullptr;
  // Compared as doubles: a parameter far below every code is no int.
  const double code = std::trunc(parameter - 0.5);
  for (const Curve& curve : kCurves) {
    if (curve.code == code) return &curve;
  }
  return nullptr;
}

const ZtToneCurves::Curve* ZtToneCurves::FindWord(const std::string& word) {
  for (const Curve& curve : kCurves) {
    if (curve.word && word == curve.word) return &curve;
  }
  return nullptr;
}

ZtToneCurves::Shape ZtToneCurves::ShapeOf(double parameter) {
  if (parameter > 0) return Shape::kGamma;
  const Curve* curve = Find(parameter);
  if (!curve) {
    const std::string why = std::isnan(parameter) ? std::string("the tone curve is not a number")
                                                  : "no tone curve has the code " + Name(parameter);
    ZT_THROW_MSG(ZtErr::ArgErr, why.c_str());
  }
  return curve->shape;
}

std::string ZtToneCurves::Name(double parameter) {
  if (std::isnan(parameter)) return "-";
  if (parameter > 0) return ShortestDecimals(parameter);
  if (const Curve* curve = Find(parameter)) return curve->name;
  return Shortest(parameter);
}

std::string ZtToneCurves::FileSuffix(double parameter) {
  if (std::isnan(parameter)) return "";
  if (parameter > 0) {
    std::string digits = Name(parameter);
    const size_t point = digits.find('.');
    if (point != std::string::npos) digits.erase(point, 1);
    return digits;
  }
  const Curve* curve = Find(parameter);
  return curve ? curve->suffix : "";
}

double ZtToneCurves::ParameterOf(long setting) {
  return setting > 0 ? setting / 1000.0 : static_cast<double>(setting);
}

long ZtToneCurves::SettingOfGamma(double gamma) {
  return std::lround(gamma * 1000);
}
