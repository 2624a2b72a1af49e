#include "ZtAppClasses/ZtAppColorCalcWindow.h"

#include <cstring>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtColor/ZtSpectralConversion.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"

namespace {

constexpr double kWhiteLuminance = 100.0;

ZtString Text(const std::string& text) {
  return ZtString(text.c_str());
}

}  // namespace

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
  ZtVector color;
  color.SetString(text);
  color.SetType(type);
  mColor = color;
  UpdateUI();
}

void ZtAppColorCalcWindow::SetColor(const ZtVector& color) {
  mInputType = 0;
  mColor = color;
  UpdateUI();
}

ZtString ZtAppColorCalcWindow::SpaceText(unsigned long space) {
  try {
    const ZtVector value = mColorTrafo.Convert(space, mColor);
    if (value.GetDim() < 1) return ZtString();
    if (space == ZtSpace::Yxy || space == ZtSpace::Yuv) {
      if (value.GetDim() < 3) return ZtString();
      return Text(ZtFormat("%7.2f %7.4f %7.4f", value[0], value[1], value[2]));
    }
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
