/*
 * Runs the nine-colour display test as a step counter driven by messages. The start/stop message
 * calls Start, which sets the step to 1 and switches the system's colour management off; from then
 * on a heartbeat measures one patch and stores its XYZ in the member that belongs to it. The
 * heartbeat after the ninth patch stops the test, may ask the guide for its next panel and sends
 * the figures. Step 0 means idle, and Stop must run to switch colour management back on.
 */
#include "MCLib/MCGuideTestFendral.h"

#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideMeasGamma.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtFormat.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

ZtVector Zero() {
  return ZtVector(3, ZtSpace::XYZ, 0.0, 0.0, 0.0);
}

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

}  // namespace

MCGuideTestFendral::MCGuideTestFendral(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mBlack(Zero()), mGray(Zero()), mWhite(Zero()) {}

void MCGuideTestFendral::DoMessage(const ZtMessage& message) {
  // The base class sees the message first, even while the panel is inactive; the test itself
  // reacts only when active.
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCTestFendralStartStop:
      if (mStep == 0) {
        Start();
      } else {
        Stop();
      }
      return;
    default:
      return;
  }
}

void MCGuideTestFendral::Start() {
  mStep = 1;
  SendRunButton(MCTestFendralStartStopName, true);
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(
      static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex()), false);
  MCGuideMeasPanelBase::Start();
}

void MCGuideTestFendral::Stop() {
  if (mStep == 0) return;
  // Cleared before the calls below, so that a heartbeat or a second Stop reaching the panel during
  // them returns at once.
  mStep = 0;
  DrawColor(ZtString("255 255 255"));
  SendRunButton(MCTestFendralStartStopName, false);
  MCGuideMeasPanelBase::Stop();
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(
      static_cast<int>(mGuide.GetCalibrator().GetMonitorIndex()), true);
}

void MCGuideTestFendral::DoIdle() {
  if (mStep == 0) return;
  SendToGUI(MCTestProgress, static_cast<long>(mStep) * 1000 / kColorCount, ZtString());
  struct Patch {
    ZtVector rgb;
    ZtVector* stored;
  };
  const Patch patches[kColorCount] = {
      {RGB(0, 0, 0), &mBlack},       {RGB(128, 128, 128), &mGray}, {RGB(255, 255, 255), &mWhite},
      {RGB(255, 0, 0), &mRed},       {RGB(0, 255, 0), &mGreen},    {RGB(0, 0, 255), &mBlue},
      {RGB(0, 255, 255), &mCyan},    {RGB(255, 0, 255), &mMagenta}, {RGB(255, 255, 0), &mYellow}};
  // Steps 1 to 9 take patches[0] to patches[8]; step 10 finds nothing left to measure and ends the
  // test.
  if (mStep <= kColorCount) {
    const Patch& patch = patches[mStep - 1];
    *patch.stored = MeasureXYZ(patch.rgb);
    ++mStep;
    return;
  }
  Stop();
  if (mGuide.GetGuideType() == MCGuideFendral) mGuide.DoMessage(ZtMessage(MCNextPanel, mGuide.GetRefID(), 0));
  DoStatus();
}

void MCGuideTestFendral::DoStatus() {
  // S(128, 128, 128) / S(255, 255, 255) is 128 / 255: the gamma page's
  // formula.
  const double gamma = MCGuideMeasGamma::GammaOf(mBlack, mGray, mWhite);
  const ZtVector temperature = ZtCIEConversion(ZtSpace::Kelvin, mWhite);
  std::string figures = "Gamma   " + ZtFormat("         %3.1f\n", gamma);
  figures += "Kelvin  " + ZtFormat("       %5.0f\n", temperature[0]);
  figures += "cd/m\xc2\xb2   " + ZtFormat("       %5.0f\n", mWhite[1]);
  SendToGUI(MCInfoFendralSetText, 0, ZtString(figures.c_str()));

  const ZtVector red = ZtColorConversion(ZtSpace::Yxy, mRed);
  const ZtVector green = ZtColorConversion(ZtSpace::Yxy, mGreen);
  const ZtVector blue = ZtColorConversion(ZtSpace::Yxy, mBlue);
  // Yxy holds Y first, so [1] and [2] are x and y; they are sent in thousandths, 0.640 as 640.
  const std::string gamut = ZtFormat("%4.0f %4.0f %4.0f %4.0f %4.0f %4.0f Untitled", 1000 * red[1], 1000 * red[2],
                                     1000 * green[1], 1000 * green[2], 1000 * blue[1], 1000 * blue[2]);
  SendToGUI(MCInfoFendralGamut, 0, ZtString(gamut.c_str()));
}
