#include "ZtAppClasses/ZtAppColorCalcWindow.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtModels/ZtTargetLimits.h"

namespace {

constexpr double kWhiteLuminance = 100.0;

ZtString Text(const std::string& text) {
  return ZtString(text.c_str());
}

// The numbers of a text, one per word; false when a word is no finite
// number.
bool ReadNumbers(const ZtString& text, std::vector<double>& values) {
  std::istringstream words(text.c_str());
  std::string word;
  while (words >> word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    values.push_back(value);
  }
  return true;
}

// X Y Z of a colour: none below 0, and black or a chromaticity inside the
// spectral locus.
bool IsXYZColour(double x, double y, double z) {
  if (x < 0 || y < 0 || z < 0) return false;
  const double sum = x + y + z;
  if (sum == 0) return true;
  return y > 0 && ZtTargetLimits::InsideSpectralLocus(x / sum, y / sum);
}

// Whether the values are a colour of space, for the spaces the GUI's
// calculator fields type; other spaces take any values.
bool InRange(unsigned long space, const std::vector<double>& v) {
  switch (space) {
    case ZtSpace::Kelvin:
      return v[0] >= ZtAppColorCalcWindow::kMinKelvin && v[0] <= ZtAppColorCalcWindow::kMaxKelvin;
    case ZtSpace::RGB:
      for (const double channel : v) {
        if (channel < 0 || channel > 255) return false;
      }
      return true;
    case ZtSpace::XYZ:
      return IsXYZColour(v[0], v[1], v[2]);
    case ZtSpace::Yxy:
      return v[0] >= 0 && ZtTargetLimits::InsideSpectralLocus(v[1], v[2]);
    default:
      return true;
  }
}

}  // namespace

ZtVector ZtAppColorCalcWindow::TypedColour(unsigned long space, const ZtString& text) {
  std::vector<double> values;
  if (!ReadNumbers(text, values)) return ZtVector();
  const int count = ZtColorType::GetDim(space);
  if (count < 1 || values.size() != static_cast<size_t>(count) || !InRange(space, values)) return ZtVector();
  return ZtVector(count, space, values.data());
}

ZtString ZtAppColorCalcWindow::RGBPrimariesText() {
  const ZtDefaultColorTrafo trafo(0, 0);
  const struct {
    const char* name;
    double rgb[3];
  } primaries[] = {{"red", {255, 0, 0}}, {"green", {0, 255, 0}}, {"blue", {0, 0, 255}}};
  std::string text;
  for (const auto& primary : primaries) {
    const ZtVector yxy = trafo.Convert(
        ZtSpace::Yxy, ZtVector(3, ZtSpace::RGB, primary.rgb[0], primary.rgb[1], primary.rgb[2]));
    text += ZtFormat("%s%s x %.3f y %.3f", text.empty() ? "" : ", ", primary.name, yxy[1], yxy[2]);
  }
  // Half of 255 is a quarter of the white's luminance: the gamma.
  const ZtVector half = trafo.Convert(ZtSpace::XYZ, ZtVector(3, ZtSpace::RGB, 127.5, 127.5, 127.5));
  const ZtVector white = trafo.Convert(ZtSpace::XYZ, ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0));
  text += ZtFormat(", white D50, gamma %.1f", std::log(half[1] / white[1]) / std::log(0.5));
  return Text(text);
}

const unsigned long ZtAppColorCalcWindow::kSpaces[kSpaceCount] = {
    ZtSpace::Kelvin, ZtSpace::XYZ,  ZtSpace::Yxy, ZtSpace::Yuv, ZtSpace::Lab, ZtSpace::LCh,
    ZtSpace::Luv,    ZtSpace::LChu, ZtSpace::RGB, ZtSpace::HLS, ZtSpace::HSV};

ZtAppColorCalcWindow::ZtAppColorCalcWindow() : ZtCommObject(0, true) {
  SetRefID(reinterpret_cast<long>(this));
}

ZtAppColorCalcWindow::ZtAppColorCalcWindow(long refID) : ZtCommObject(refID, true) {}

void ZtAppColorCalcWindow::SendUI(long cmd, long data, const ZtString& text) {
  CallUI(ZtMessage(cmd, GetRefID(), data, text));
}

void ZtAppColorCalcWindow::Init() {
  mColor = D50XYZ();
  CallUI(ZtMessage(ZtColorCalculator, 0, GetRefID()));
  SendUI(ZtColorCalculatorWhiteBase, 0, "D50");
  const ZtVector whites[] = {D50XYZ(), D65XYZ(), AXYZ(), ZtVector(3, ZtSpace::XYZ, 100.0, 100.0, 100.0)};
  const char* names[] = {" D50", " D65", " A", " Uniform"};
  for (int i = 0; i < 4; ++i) {
    SendUI(ZtColorCalculatorWhiteBase, i, whites[i].GetString("%7.2f ") + names[i]);
  }
  UpdateUI();
}

void ZtAppColorCalcWindow::SetColor(unsigned long type, const ZtString& text) {
  mInputType = type;
  mColor = TypedColour(type, text);
  UpdateUI();
}

void ZtAppColorCalcWindow::SetColor(const ZtVector& color) {
  mInputType = 0;
  mColor = color;
  UpdateUI();
}

ZtString ZtAppColorCalcWindow::SpaceText(unsigned long space) {
  // No colour: nothing to convert.
  if (mColor.GetDim() == 0) return ZtString();
  // A space that has no value for a colour (the colour temperature of a
  // saturated colour) shows none: an answer, not an error worth a log line.
  const ZtErrorLogPause expected;
  try {
    const ZtVector value = mColorTrafo.Convert(space, mColor);
    if (value.GetDim() < 1) return ZtString();
    if (space == ZtSpace::Yxy || space == ZtSpace::Yuv) {
      if (value.GetDim() < 3) return ZtString();
      return Text(ZtFormat("%7.2f %7.4f %7.4f", value[0], value[1], value[2]));
    }
    // A colour whose chromaticity no black body or daylight comes near (a
    // saturated red) has no colour temperature: the conversion's 0 is none.
    if (space == ZtSpace::Kelvin && !(value[0] > 0 && std::isfinite(value[0]))) return ZtString();
    ZtString text = value.GetString("%7.2f ");
    if (space == ZtSpace::Kelvin) {
      // How far the colour lies from the temperature's own white.
      text += Text(ZtFormat(" (%.2f dE)", ZtColorDifference(kZtDeltaab).Delta(value, mColor)));
    }
    return text;
  } catch (const ZtError&) {
    return ZtString();
  }
}

void ZtAppColorCalcWindow::UpdateUI() {
  for (const unsigned long space : kSpaces) {
    if (space == mInputType) continue;
    SendUI(ZtColorCalculatorStr, static_cast<long>(space), SpaceText(space));
  }
}

void ZtAppColorCalcWindow::SetWhite(const ZtString& text) {
  const char* choice = text.c_str();
  const ZtVector* spectrum = nullptr;
  if (std::strstr(choice, "D50")) {
    spectrum = &D50Emission();
  } else if (std::strstr(choice, "D65")) {
    spectrum = &D65Emission();
  } else if (std::strstr(choice, "A")) {
    spectrum = &AEmission();
  } else if (std::strstr(choice, "Uniform")) {
    spectrum = &EqualEmission();
  }
  if (spectrum) {
    mColorTrafo.SetWhiteBase(*spectrum, kWhiteLuminance);
    return;
  }
  ZtVector xyz;
  xyz.SetString(text);
  if (xyz.GetDim() == 3) {
    xyz.SetType(ZtSpace::XYZ);
    mColorTrafo.SetRefXYZ(xyz, true);
  } else {
    mColorTrafo.SetWhiteBase(D50Emission(), kWhiteLuminance);
  }
}

void ZtAppColorCalcWindow::Close() {
  SendUI(ZtClose, 0, ZtString());
  Delete();
}

void ZtAppColorCalcWindow::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtColorCalculatorStr:
      SetColor(static_cast<unsigned long>(message.GetData()), message.GetStr());
      return;
    case ZtColorCalculatorWhiteBase:
      SetWhite(message.GetStr());
      UpdateUI();
      return;
    case ZtClose:
      Close();
      return;
    default:
      ZtCommObject::DoMessage(message);
  }
}
