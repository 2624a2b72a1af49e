/*
 * A run measures the three primaries once, then stays on one secondary and repeats it at every
 * heartbeat, sending fresh hue and chroma indicators each time. The channel picks that secondary
 * and may change before or during a run. Nothing here ends the run by itself; that takes the
 * start/stop button or another call of Stop.
 */
#include "MCLib/MCGuideCMYSetup.h"

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtMath/ZtVector.h"

namespace {

constexpr int kFirstSecondary = 4;
// A running state that measures nothing: a channel outside 0 to 2.
constexpr int kNoSecondary = 7;

// The state of a channel's secondary. A channel outside 0 to 2 must not
// land on the states of the primaries, which would measure them again.
int SecondaryState(int channel) {
  // Channel 2 gives state 6, yellow. Without the range check, channel -1 would give 3 and measure
  // blue again.
  return channel >= 0 && channel <= 2 ? kFirstSecondary + channel : kNoSecondary;
}

ZtVector RGB(double r, double g, double b) {
  return ZtVector(3, ZtSpace::RGB, r, g, b);
}

}  // namespace

MCGuideCMYSetup::MCGuideCMYSetup(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}

void MCGuideCMYSetup::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      DoIdle();
      return;
    case MCCMYSetupStartStop:
      ToggleRunning();
      return;
    case MCCMYSetupSetChannel:
      mChannel = static_cast<int>(message.GetData());
      // While the primaries are being measured the channel is only remembered, and state 3 picks
      // it up. State 7 also passes this test, so a valid channel brings an idle run back to
      // measuring.
      if (mState >= kFirstSecondary) mState = SecondaryState(mChannel);
      return;
    default:
      return;
  }
}

// The channel is kept from earlier runs. The quality model needs no reset, since all three
// primaries are set anew before a secondary is tested.
void MCGuideCMYSetup::Start() {
  if (mFirstStart) {
    CallUI(ZtMessage(ZtInfoBox, 0, 73,
                     ZtString("Please reset the hue and saturation settings of red, green and blue.")));
    mFirstStart = false;
  }
  SendRunButton(MCCMYSetupStartStopName, true);
  mState = 1;
  mGuide.UnloadCardTable();
  MCGuideMeasPanelBase::Start();
  MeasureStartWhite();
}

void MCGuideCMYSetup::Stop() {
  if (EndRun(mState, MCCMYSetupStartStopName)) MCGuideMeasPanelBase::Stop();
}

void MCGuideCMYSetup::DoStatus() {
  SendToGUI(MCCMYSetupHueQuality, MessageValue(mQuality.GetHueQuality() * 100.0), ZtString());
  SendToGUI(MCCMYSetupChromaQuality, MessageValue(mQuality.GetChromaQuality() * 100.0), ZtString());
}

// The state moves on only after the reading was stored, so a measurement that throws leaves the
// same colour due at the next heartbeat.
void MCGuideCMYSetup::DoIdle() {
  switch (mState) {
    case 1:
      mQuality.SetRed(MeasureXYZ(RGB(255, 0, 0)));
      mState = 2;
      return;
    case 2:
      mQuality.SetGreen(MeasureXYZ(RGB(0, 255, 0)));
      mState = 3;
      return;
    case 3:
      mQuality.SetBlue(MeasureXYZ(RGB(0, 0, 255)));
      mState = SecondaryState(mChannel);
      return;
    case 4:
      mQuality.TestCyan(MeasureXYZ(RGB(0, 255, 255)));
      DoStatus();
      return;
    case 5:
      mQuality.TestMagenta(MeasureXYZ(RGB(255, 0, 255)));
      DoStatus();
      return;
    case 6:
      mQuality.TestYellow(MeasureXYZ(RGB(255, 255, 0)));
      DoStatus();
      return;
    default:
      return;
  }
}
