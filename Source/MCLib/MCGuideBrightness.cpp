/*
 * Two measuring pages run as small state machines: each heartbeat takes one reading, hands it to
 * the quality model and moves to the next state. Ratings go into a ring indexed by the running
 * count, and once two exist Evaluate sends the newest to the GUI and checks the whole ring for
 * settling. Start must reset model, count and ring together, since Evaluate relies on all three
 * belonging to the same run. The two picture pages take no readings and only swap the video-card
 * table while shown.
 */
#include "MCLib/MCGuideBrightness.h"

#include <cmath>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColors.h"

namespace {

constexpr double kTolerance = 0.2;

// Every value of the history lies strictly inside the tolerance; a value
// that is not a number never does.
bool Settled(const ZtVector& history) {
  for (int i = 0; i < history.GetDim(); ++i) {
    if (!std::isfinite(history[i]) || history[i] <= -kTolerance || history[i] >= kTolerance) return false;
  }
  return true;
}

// The fill of -1 lies outside ±0.2, so a fresh history cannot settle until every slot holds a real
// rating: four for brightness, two for contrast.
ZtVector History(int size) {
  ZtVector history(size);
  history.Fill(-1.0);
  return history;
}

}  // namespace

// --- Brightness ---------------------------------------------------------------------------------

MCGuideBrightness::MCGuideBrightness(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mHistory(kHistory) {}

// The base sees every message first, and activity is checked afterwards, so the check uses
// whatever state the base left.
void MCGuideBrightness::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCBrightnessStartStop:
      ToggleRunning();
      return;
    default:
      return;
  }
}

void MCGuideBrightness::Activate() {
  MCGuideMeasPanelBase::Activate();
  SendToGUI(MCBrightnessColor, 0, ZtString("0 0 0"));
}

// The table is unloaded before any patch is measured, because the ratings must describe the
// display's own response.
void MCGuideBrightness::Start() {
  mGuide.UnloadCardTable();
  mState = 1;
  mQuality.Init();
  mCount = 0;
  mHistory = History(kHistory);
  mSettled = false;
  SendRunButton(MCBrightnessStartStopName, true);
  SendToGUI(ZtInfoBox, 26, ZtString());
  MCGuideMeasPanelBase::Start();
}

void MCGuideBrightness::Stop() {
  if (EndRun(mState, MCBrightnessStartStopName)) MCGuideMeasPanelBase::Stop();
}

void MCGuideBrightness::DoIdle() {
  // Each state measures first: a failed reading throws before the state
  // moves on.
  switch (mState) {
    case 1:
      mQuality.WhiteMeasurement(MeasureXYZ(WhiteRGB()));
      mState = 2;
      break;
    case 2:
      mQuality.Gray25Measurement(MeasureXYZ(WhiteRGB() * 0.25));
      mState = 3;
      break;
    case 3:
      mQuality.BlackMeasurement(MeasureXYZ(BlackRGB()));
      mCount += 1;
      // The count is raised before it is used, so the first rating lands in slot 1 and the fourth
      // in slot 0; Evaluate finds the newest with the same index.
      mHistory[mCount % kHistory] = mQuality.GetQuality();
      mState = 4;
      break;
    case 4:
      // The patch is asked of the model on each pass instead of being fixed here, after the black
      // reading has gone in.
      mQuality.DarkGrayMeasurement(MeasureXYZ(mQuality.GetDarkGrayRGB()));
      mCount += 1;
      mHistory[mCount % kHistory] = mQuality.GetQuality();
      mState = 3;
      break;
    default:
      return;
  }
  // White and 25 % gray add no rating. The first black gives one, the following dark gray the
  // second, so evaluation starts on the fourth heartbeat and the run can settle on the sixth at
  // the earliest.
  if (mCount >= 2 && (mState == 3 || mState == 4)) Evaluate();
}

void MCGuideBrightness::Evaluate() {
  const double q = mHistory[mCount % kHistory];
  SendToGUI(MCBrightnessQuality, MessageValue(q * 100.0), ZtString());
  mSettled = Settled(mHistory);
  // A rating of -0.256 is sent as -25 and called too dark. Exactly 0.2 gets no advice here, yet
  // does not settle either, because Settled excludes the limits.
  if (q < -kTolerance) {
    SendToGUI(
        ZtInfoBox, 240,
        ZtString("Too dark, increase the brightness to get accurately shaded colors in the black area."));
  } else if (q > kTolerance) {
    SendToGUI(ZtInfoBox, 241,
              ZtString("Too bright, decrease the brightness to avoid a greyish black point."));
  } else if (!std::isfinite(q)) {
    // No rating: no advice either.
  } else if (mGuide.GetGuideType() == MCGuideFendral) {
    // For this guide type the run goes on even when settled, until it is stopped from elsewhere.
    SendToGUI(ZtInfoBox, 242,
              ZtString("The brigthness setting is not critical. Choose a setting to your convenience."));
  } else if (mSettled) {
    // Stopping comes first, so the closing text follows anything the stop itself sends.
    Stop();
    SendToGUI(ZtInfoBox, 3, ZtString("The Brightness setting is fine. Please continue with the next step."));
  }
}

// --- Contrast -----------------------------------------------------------------------------------

MCGuideContrast::MCGuideContrast(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mHistory(kHistory) {}

void MCGuideContrast::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCContrastStartStop:
      ToggleRunning();
      return;
    default:
      return;
  }
}

void MCGuideContrast::Start() {
  mGuide.UnloadCardTable();
  mState = 1;
  mQuality.Init();
  mCount = 0;
  mHistory = History(kHistory);
  mSettled = false;
  SendRunButton(MCContrastStartStopName, true);
  SendToGUI(ZtInfoBox, 25, ZtString());
  MCGuideMeasPanelBase::Start();
  // State 1 still takes the white that the rating uses; this reading is not passed to mQuality
  // here.
  MeasureStartWhite();
}

void MCGuideContrast::Stop() {
  if (EndRun(mState, MCContrastStartStopName)) MCGuideMeasPanelBase::Stop();
}

void MCGuideContrast::DoIdle() {
  switch (mState) {
    case 1:
      mQuality.WhiteMeasurement(MeasureXYZ(WhiteRGB()));
      mState = 2;
      break;
    case 2: {
      // The display of guide type 10004 merges lighter grays with white.
      const char* gray = mGuide.GetGuideType() == MCGuideAutoSensor ? "230 230 230" : "242 242 242";
      // Each white and gray pair yields one rating. 242 is about 95 % of 255 and 230 about 90 %,
      // but both enter the model through the same call.
      mQuality.Gray95Measurement(MeasureXYZ(ZtString(gray)));
      mCount += 1;
      mState = 1;
      mHistory[mCount % kHistory] = mQuality.GetQuality();
      break;
    }
    default:
      return;
  }
  // This also runs after a white reading, when no new rating was added; the last one is then sent
  // and judged again.
  if (mCount >= 2) Evaluate();
}

void MCGuideContrast::Evaluate() {
  SendToGUI(MCContrastQuality, MessageValue(mHistory[mCount % kHistory] * 100.0), ZtString());
  mSettled = Settled(mHistory);
  if (mSettled) {
    if (mGuide.GetGuideType() != MCGuideFendral) Stop();
    SendToGUI(ZtInfoBox, 2, ZtString("The Contrast setting is fine. Please continue with the next step."));
  } else {
    SendToGUI(ZtInfoBox, 25, ZtString());
  }
}

// --- Pictures -----------------------------------------------------------------------------------

void MCGuideBrightnessPict::Activate() {
  MCGuidePanel::Activate();
  mGuide.UnloadCardTable();
}

void MCGuideBrightnessPict::DeActivate() {
  mGuide.RestoreCardTable();
  MCGuidePanel::DeActivate();
}

void MCGuideContrastPict::Activate() {
  MCGuidePanel::Activate();
  mGuide.UnloadCardTable();
}

// The reverse order of Activate: the table is restored while the page has not yet been deactivated
// by its base.
void MCGuideContrastPict::DeActivate() {
  mGuide.RestoreCardTable();
  MCGuidePanel::DeActivate();
}
