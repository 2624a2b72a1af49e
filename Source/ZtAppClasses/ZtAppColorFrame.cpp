/*
 * Turns colours into the text a GUI pane paints and plots from. SetColors puts in the
 * replacements, has Colors2DataStr build the text and stores it with the patch count; UpdateUI
 * sends what is stored. The setters for channels, mode, transform and display only change how the
 * next text is built, so the colours must be set again before the pane shows the change.
 * SetStripSize resends the stored text unchanged.
 */
#include "ZtAppClasses/ZtAppColorFrame.h"

#include <vector>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCharts/ZtColorChannelTrafo.h"
#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtEvaluateTrafo.h"

namespace {

// From 10.6 on the frame always shows the main display's profile.
constexpr long kSingleProfileVersion = 0x105F;

// Pales device colours shown in place of unmeasured patches.
const char* const kPaleFormula = "x0=50+0.25*x0\nx1=0.25*x1\nx2=0.25*x2";

bool IsLabLike(unsigned long type) {
  return type == ZtSpace::Lab || type == ZtSpace::Lcs || type == ZtSpace::Luv || type == ZtSpace::Jab;
}

bool IsSpectral(unsigned long type) {
  return type == ZtSpace::Emission || type == ZtSpace::Remission || type == ZtSpace::Transmission;
}

}  // namespace

// Works in Lab: L* 0 becomes 50 and 100 becomes 75, a* 40 becomes 10.
ZtMatrix ZtPaleDeviceColors(const ZtMatrix& colors) {
  if (!ZtColorType::IsDeviceSpace(colors.GetType())) return colors;
  ZtMatrix pale = ZtColorConversionMatrix(ZtSpace::Lab, colors);
  ZtEvaluateTrafo formula{ZtString(kPaleFormula)};
  pale = formula.TransformMatrix(pale, nullptr);
  pale.SetType(ZtSpace::Lab);
  return pale;
}

ZtAppColorFrame::ZtAppColorFrame(long target, long command) : mTarget(target), mCommand(command) {
  mChannelTrafo.Set(new ZtColorChannelTrafo, true);
}

ZtAppColorFrame::~ZtAppColorFrame() = default;

void ZtAppColorFrame::SetCmd(long target, long command) {
  mTarget = target;
  mCommand = command;
}

// A negative strip size fixes the width, a positive one the height; the other side is the count
// divided by it, rounded up. Ten patches at size 4 give (10 + 4 - 1) / 4 = 3 columns; at -4
// GetHeight gives (-4 - 10 + 1) / -4 = 3 rows. SetStripSize keeps the divisor from being 0.
long ZtAppColorFrame::GetWidth() const {
  if (mStripSize < 0) return -mStripSize;
  return (mCount + mStripSize - 1) / mStripSize;
}

long ZtAppColorFrame::GetHeight() const {
  if (mStripSize < 0) return (mStripSize - mCount + 1) / mStripSize;
  return mStripSize;
}

void ZtAppColorFrame::SetDisplayChannels(int channel) {
  mChannelDisplay = channel >= 0;
  mChannelTrafo->ToggleChannelSelection(channel);
}

void ZtAppColorFrame::SetDisplayChannelMode(int mode) {
  if (mode < 0) mode = mChannelTrafo->GetChannelMode() == 0 ? 1 : 0;
  mChannelTrafo->SetChannelMode(mode);
}

void ZtAppColorFrame::SetTrafo(ZtTrafo* trafo, bool adopt) {
  mUserTrafo.Set(trafo, adopt);
}

bool ZtAppColorFrame::SetMonitor(int display) {
  // Forced before the comparison, so a request for another display does not load the same profile
  // again.
  if (ZtGetSystemVersion() > kSingleProfileVersion) display = 0;
  if (display == mDisplay) return false;
  mDisplay = display;
  mDisplayTrafo = ZtMonitorMgr::Instance()->GetMonitorTrafo(display, true);
  return true;
}

ZtString ZtAppColorFrame::Colors2DataStr(const ZtMatrix& colors) {
  if (!ZtColorType::IsColorSpace(colors.GetType())) return ZtString();
  if (mDisplay < 0) SetMonitor(0);
  std::vector<float> numbers;
  numbers.reserve(static_cast<size_t>(colors.Width()) * 6);
  for (int c = 0; c < colors.Width(); ++c) {
    ZtVector v = colors.GetColVector(c);
    // The channel view changes both the painted and the plotted colour, so it comes before the two
    // part.
    if (mChannelDisplay && mChannelTrafo) v = mChannelTrafo->Transform(v);
    ZtVector d = v;
    if (mUserTrafo && (mUserTrafo->GetSrcType() == d.GetType() || mUserTrafo->GetSrcType() == 0))
      d = mUserTrafo->Transform(d);
    if (mDisplayTrafo && ZtColorType::IsCIESpace(d.GetType())) d = mDisplayTrafo->Transform(d);
    d = ZtColorConversion(ZtSpace::RGB, d);
    for (int i = 0; i < 3; ++i) numbers.push_back(static_cast<float>(d[i]));

    ZtVector plot = IsSpectral(v.GetType()) ? ZtColorConversion(ZtSpace::Lab, v) : v;
    if (IsLabLike(plot.GetType())) {
      // Plot order is a*, b*, L*, with -100 to 100 mapped to 0 to 1: Lab 50, 20, -40 gives 0.6,
      // 0.3, 0.5.
      numbers.push_back(static_cast<float>(plot[1] * 0.005 + 0.5));
      numbers.push_back(static_cast<float>(plot[2] * 0.005 + 0.5));
      numbers.push_back(static_cast<float>(plot[0] * 0.01));
    } else {
      // Only three components can serve as coordinates directly; other colours are plotted at
      // their display RGB.
      plot = ZtColorConversion(ZtSpace::NormSpace, v.GetDim() == 3 ? v : d);
      for (int i = 0; i < 3; ++i) numbers.push_back(static_cast<float>(plot[i]));
    }
  }
  // The GUI reads the floats in the processor's byte order.
  ZtString text;
  if (!numbers.empty()) text.Bin2Str(numbers.data(), static_cast<long>(numbers.size() * sizeof(float)));
  return text;
}

void ZtAppColorFrame::SetColors(const ZtMatrix& colors, long strip, const ZtMatrix& replacements) {
  if (replacements.Width() == 0) {
    mDataStr = Colors2DataStr(colors);
    mCount = colors.Width();
  } else {
    const ZtMatrix shown = ZtPaleDeviceColors(replacements);
    ZtMatrix copy = colors;
    for (int i = 0; i < copy.Width() && i < shown.Width(); ++i) {
      // The original decides: a converted copy no longer carries the mark.
      if (colors.Height() < 1 || colors(0, i) >= 0) continue;
      // The whole matrix has one type, so the first replaced patch converts all of them and later
      // ones find the types equal.
      if (copy.GetType() != shown.GetType()) copy = ZtColorConversionMatrix(shown.GetType(), copy);
      copy.SetColVector(i, shown.GetColVector(i));
    }
    mDataStr = Colors2DataStr(copy);
    mCount = copy.Width();
  }
  // Either branch sends exactly one message. The count is already stored, because size 0 makes
  // SetStripSize derive the strip from it.
  if (strip == mStripSize) {
    UpdateUI();
  } else {
    SetStripSize(strip);
  }
}

void ZtAppColorFrame::SetStripSize(long size) {
  if (mStripSize != 0 && mStripSize == size) return;
  if (size == 0) {
    size = ZtColorChart::GetStripSize(mCount);
    if (size == 0) size = 1;
  }
  mStripSize = size;
  UpdateUI();
}

void ZtAppColorFrame::UpdateUI() {
  ZtCommObject sender(0, false);
  sender.CallUI(ZtMessage(mCommand, mTarget, mStripSize, mDataStr, 0));
}
