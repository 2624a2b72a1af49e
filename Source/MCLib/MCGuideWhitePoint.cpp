/*
 * Measures the display's white again and again, rates it against the target white and reports the
 * result to the page. Heartbeats drive both classes: DoMessage passes each one to DoIdle, which
 * takes at most one of the readings shown here per beat. Start has to prime mQuality with target
 * and reference colours before a white is rated, and a nonzero mState marks a run in progress. The
 * software class leaves the adjustment to the user and judges a history of readings, while the
 * hardware class feeds each reading back to the board.
 */
#include "MCLib/MCGuideWhitePoint.h"

#include <algorithm>
#include <cmath>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtSornDevice.h"

namespace {

constexpr double kTolerance = 0.05;
constexpr long kFineId = 210;
constexpr const char* kFine = "The white point setting is fine. Please continue with the next step.";
constexpr long kAdjustId = 27;

// The bounds themselves lie outside: 0.049 passes, 0.05 does not. Infinite values and NaN fail
// too.
bool Inside(double value) {
  return std::isfinite(value) && value > -kTolerance && value < kTolerance;
}

bool AllInside(const ZtVector& values) {
  for (int i = 0; i < values.GetDim(); ++i) {
    if (!Inside(values[i])) return false;
  }
  return true;
}

// The component of largest magnitude with its sign; not a number when one
// component is not finite.
double Dominant(const ZtVector& q) {
  // The vector needs at least one component. For (-0.08, 0.03, 0.02) the result is -0.08; when
  // both extremes are equally large the positive one wins.
  double lowest = q[0];
  double highest = q[0];
  for (int i = 0; i < q.GetDim(); ++i) {
    if (!std::isfinite(q[i])) return NAN;
    lowest = std::min(lowest, q[i]);
    highest = std::max(highest, q[i]);
  }
  return std::fabs(lowest) > std::fabs(highest) ? lowest : highest;
}

// How far the white's luminance lies from the target luminance: 0.1 per
// cd/m², within ±1; 0 without a target luminance.
double LuminanceDeviation(const ZtVector& white, double target) {
  // Written as a negation so that a target that is not a number counts as missing as well.
  if (!(target > 0.0)) return 0.0;
  // With a target of 120, a white of 124 gives 0.4 and one of 135 is held at 1. The tolerance of
  // 0.05 thus stands for half a cd/m².
  return std::clamp((white[1] - target) * 0.1, -1.0, 1.0);
}

// What the page says once the white is fine: the luminance marker, which
// does not hold the page, is spoken of when it stands off the middle, so that
// the words and the marker agree.
ZtString FineText(double luminance, double target, double deviation) {
  if (Inside(deviation)) return ZtString(kFine);
  if (deviation > 0) {
    return ZtString(
        ZtFormat("The white point setting is fine. The luminance is %.0f cd/m2, above the target of "
                 "%.0f cd/m2: the calibration lowers it. Please continue with the next step.",
                 luminance, target)
            .c_str());
  }
  return ZtString(
      ZtFormat("The white point setting is fine, but the luminance is %.0f cd/m2, below the target "
               "of %.0f cd/m2, which the calibration cannot raise: turn the display's contrast up "
               "until the luminance marker stands in the middle, and measure again.",
               luminance, target)
          .c_str());
}

ZtString WhiteInfo(const ZtVector& white) {
  const double kelvin = ZtColorConversion(ZtSpace::Kelvin, white)[0];
  return ZtString(ZtFormat("Temperature %5.0fK\nLuminance   %5.0f cd/m\xc2\xb2\n", kelvin, white[1]).c_str());
}

ZtVector NominalXYZ(const ZtVector& rgb) {
  return ZtColorConversion(ZtSpace::XYZ, rgb);
}

}  // namespace

// --- Software page ------------------------------------------------------------------------------

MCGuideWhitePoint::MCGuideWhitePoint(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand),
      mRed(RedRGB()),
      mGreen(GreenRGB()),
      mBlue(BlueRGB()),
      mGray(GrayRGB()),
      mHistory(kHistory) {}

void MCGuideWhitePoint::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  // Asked after the base has handled the message, so a change of activity made there counts at
  // once.
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCWPStartStop:
      ToggleRunning();
      return;
    case MCWPTestMode:
      mTestFlags = static_cast<int>(message.GetData());
      return;
    default:
      return;
  }
}

void MCGuideWhitePoint::Activate() {
  MCGuideMeasPanelBase::Activate();
  SendToGUI(MCWPTestMode, mTestFlags, ZtString());
}

void MCGuideWhitePoint::Start() {
  // The card's table is unloaded before the first reading, so the white is judged without a
  // calibration in between.
  mGuide.UnloadCardTable();
  mState = 1;
  mQuality.Init();
  mQuality.TargetXYZ(mGuide.GetCalibrator().CalcTargetWhite(mGuide.GetMonitorTrafo(), mGuide.GetSettings()));
  mCount = 0;
  // -1 lies outside the tolerance, so the page cannot settle before all twelve slots hold real
  // readings.
  mHistory.Fill(-1.0);
  mSettled = false;
  SendRunButton(MCWPStartStopName, true);
  SendToGUI(ZtInfoBox, kAdjustId, ZtString());
  MCGuideMeasPanelBase::Start();
  MeasureStartWhite();
}

void MCGuideWhitePoint::Stop() {
  // The base is stopped only if EndRun reports that a run was ended, which makes a repeated Stop
  // harmless to it.
  if (EndRun(mState, MCWPStartStopName)) MCGuideMeasPanelBase::Stop();
}

ZtVector MCGuideWhitePoint::ReferenceXYZ(const ZtVector& rgb) {
  return (mTestFlags & kNominalReference) ? NominalXYZ(rgb) : MeasureXYZ(rgb);
}

// States 1 to 4 collect the references once per run. After that the page circles between 5 and 6
// with the light gray, or stays in 6 without it, until it is stopped.
void MCGuideWhitePoint::DoIdle() {
  const bool withGray = (mTestFlags & kWithGray) != 0;
  switch (mState) {
    case 1:
      mRed = ReferenceXYZ(RedRGB());
      mState = 2;
      return;
    case 2:
      mGreen = ReferenceXYZ(GreenRGB());
      mState = 3;
      return;
    case 3:
      mBlue = ReferenceXYZ(BlueRGB());
      mState = 4;
      return;
    case 4:
      mGray = ReferenceXYZ(GrayRGB());
      // The rating needs all four references together, so they are handed over once the gray, the
      // last of them, is known.
      mQuality.SetReferenceData(mRed, mGreen, mBlue, mGray);
      mState = 5;
      return;
    case 5:
      // Without the gray flag this beat takes no reading and just moves on to the white.
      if (withGray) mQuality.Gray95Measurement(MeasureXYZ(ZtString("242 242 242")));
      mState = 6;
      return;
    case 6: {
      const ZtVector white = MeasureXYZ(WhiteRGB());
      mQuality.WhiteMeasurement(white);
      const ZtVector q = mQuality.GetQuality(withGray);
      mCount += 1;
      // Set before Evaluate, which may call Stop: set afterwards, it would overwrite the stopped
      // state and the run would go on.
      mState = withGray ? 5 : 6;
      Evaluate(white, q);
      return;
    }
    default:
      return;
  }
}

void MCGuideWhitePoint::Evaluate(const ZtVector& white, const ZtVector& q) {
  // The indicators move smoothly: each is the mean of this and the previous
  // reading, also across a restart.
  ZtVector shown = q;
  if (mPreviousQuality.GetDim() == q.GetDim()) shown = (mPreviousQuality + q) * 0.5;
  // The raw reading is kept, not the mean, so an old value fades after one step. Readings of 0.20
  // and then 0.10 show 0.15, sent as 15.
  mPreviousQuality = q;
  static const long kChannels[3] = {MCWPRedQuality, MCWPGreenQuality, MCWPBlueQuality};
  for (int i = 0; i < 3; ++i) SendToGUI(kChannels[i], MessageValue(shown[i] * 100.0), ZtString());
  const double d = LuminanceDeviation(white, mGuide.GetSettings().GetLuminance());
  SendToGUI(MCWPLuminanceQuality, MessageValue(d * 100.0), ZtString());
  SendToGUI(MCWPSetInfo, 0, WhiteInfo(white));
  // The history is a ring of twelve raw ratings, not the smoothed ones. A single reading outside
  // the tolerance keeps the page unsettled until its slot is overwritten twelve readings later.
  mHistory[mCount % kHistory] = Dominant(q);
  mSettled = AllInside(mHistory);
  if (mSettled) {
    // For this guide type the run goes on after settling, so the indicators stay live.
    if (mGuide.GetGuideType() != MCGuideFendral) Stop();
    // The fixed sentence goes by its language key; one with figures as it is.
    SendToGUI(ZtInfoBox, Inside(d) ? kFineId : 0, FineText(white[1], mGuide.GetSettings().GetLuminance(), d));
  } else {
    SendToGUI(ZtInfoBox, kAdjustId, ZtString());
  }
}

// --- Hardware page ------------------------------------------------------------------------------

MCGuideHWCalWhitePoint::MCGuideHWCalWhitePoint(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand),
      mDrive{{0.5, 0.0, 1.0, 0.1}, {0.5, 0.0, 1.0, 0.1}, {0.5, 0.0, 1.0, 0.1}} {}

void MCGuideHWCalWhitePoint::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCWPStartStop:
      ToggleRunning();
      return;
    default:
      return;
  }
}

ZtSornDevice* MCGuideHWCalWhitePoint::Board() {
  // The result can be null, so both users of the board check it.
  return mGuide.GetSornDevice(false);
}

void MCGuideHWCalWhitePoint::Start() {
  mQuality.Init();
  mQuality.TargetXYZ(mGuide.GetCalibrator().CalcTargetWhite(mGuide.GetMonitorTrafo(), mGuide.GetSettings()));
  // All references are nominal here, so no beats are spent on measuring primaries.
  mQuality.SetReferenceData(NominalXYZ(RedRGB()), NominalXYZ(GreenRGB()), NominalXYZ(BlueRGB()),
                            NominalXYZ(GrayRGB()));
  mCount = 0;
  mSettled = false;
  // The state must be nonzero before InitHW, because a failing board makes InitHW call Stop, which
  // acts only on a run in progress.
  mState = 1;
  InitHW();
  SendRunButton(MCWPStartStopName, true);
  SendToGUI(ZtInfoBox, kAdjustId, ZtString());
  MCGuideMeasPanelBase::Start();
}

void MCGuideHWCalWhitePoint::Stop() {
  if (EndRun(mState, MCWPStartStopName)) MCGuideMeasPanelBase::Stop();
}

void MCGuideHWCalWhitePoint::InitHW() {
  ZtSornDevice* board = Board();
  if (!board) return;
  double brightness = 0.0;
  double gains[3] = {0.0, 0.0, 0.0};
  try {
    board->OpenStream();
    board->SetCalibrationMode();
    brightness = board->GetBrightness();
    gains[0] = board->GetRedGain();
    gains[1] = board->GetGreenGain();
    gains[2] = board->GetBlueGain();
  } catch (...) {
    // The run is ended before the error leaves, so the page does not remain in a measuring state.
    // Whatever the board threw is replaced by one error.
    Stop();
    ZT_THROW(ZtErr::MonitorNotFound);
  }
  for (int c = 0; c < 3; ++c) {
    mDrive[c].SetTolerance(0.25);
    // The drive joins gain and backlight in one number: a brightness of 0.6 and a gain of 0.5 give
    // 0.8. HWOptimize splits it again by the inverse rule.
    mDrive[c].Init((1.0 + brightness) * gains[c], 0.1, 1.0, 0.1);
  }
}

void MCGuideHWCalWhitePoint::DoIdle() {
  if (mState == 0) return;
  ZtVector white = MeasureXYZ(WhiteRGB());
  mQuality.WhiteMeasurement(white);
  const ZtVector q = mQuality.GetQuality(false);
  mCount += 1;
  static const long kChannels[3] = {MCWPRedQuality, MCWPGreenQuality, MCWPBlueQuality};
  for (int i = 0; i < 3; ++i) SendToGUI(kChannels[i], MessageValue(q[i] * 100.0), ZtString());
  const double d = LuminanceDeviation(white, mGuide.GetSettings().GetLuminance());
  SendToGUI(MCWPLuminanceQuality, MessageValue(d * 100.0), ZtString());
  // The board takes its step before the reading is judged, so it moves once more even on the beat
  // that settles.
  HWOptimize(white);
  SendToGUI(MCWPSetInfo, 0, WhiteInfo(white));
  // One reading is enough here, unlike on the software page, but the luminance has to be inside
  // the tolerance too.
  mSettled = AllInside(q) && Inside(d);
  if (mSettled) {
    Stop();
    SendToGUI(ZtInfoBox, kFineId, ZtString(kFine));
  } else {
    SendToGUI(ZtInfoBox, kAdjustId, ZtString());
  }
}

void MCGuideHWCalWhitePoint::HWOptimize(ZtVector& whiteXYZ) {
  ZtSornDevice* board = Board();
  if (!board) return;
  const ZtVector target = mGuide.GetCalibrator().GetTargetWhite(whiteXYZ, mGuide.GetSettings());
  const ZtVector t = ZtColorConversion(ZtSpace::RGB, target);
  const ZtVector m = ZtColorConversion(ZtSpace::RGB, whiteXYZ);
  double drive[3];
  // The difference is in RGB units and positive where the channel is too dark.
  for (int c = 0; c < 3; ++c) drive[c] = mDrive[c].NextVal(t[c] - m[c]);
  const double v = std::max({drive[0], drive[1], drive[2]});
  // The strongest channel sets the backlight. At 0.8 the brightness is 0.6 and that channel's gain
  // 0.5; up to 0.5 the backlight stays at 0 and each gain equals its drive.
  const double brightness = std::max(2.0 * v - 1.0, 0.0);
  board->SetBrightness(brightness);
  board->SetRedGain(drive[0] / (1.0 + brightness));
  board->SetGreenGain(drive[1] / (1.0 + brightness));
  board->SetBlueGain(drive[2] / (1.0 + brightness));
}
