#include "MCLib/MCGuideCalibrationPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCCalibrationRecord.h"
#include "MCLib/MCGuide.h"
#include "MCLib/MCGuideSaveProfile.h"
#include "MCLib/MCLostWork.h"
#include "MCLib/MCMissedTargets.h"
#include "MCLib/MCReachedGrays.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtVector.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtTargetLimits.h"
#include "ZtModels/ZtToneCurves.h"
#include "ZtSystem/ZtICCServices.h"

namespace {

constexpr unsigned long kCopyChunk = 1024;

// Remote calibration loads nothing into this display.
constexpr int kRemoteCalibrationMode = 16;

bool MeasuresWhiteFirst(int guideType) {
  return guideType == MCGuideHvBasic || guideType == MCGuideHvPro;
}

}  // namespace

MCGuideCalibrationPanel::MCGuideCalibrationPanel(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand) {}

MCGuideCalibrationPanel::~MCGuideCalibrationPanel() {
  SetCalibrator(nullptr);
  if (mCapturing) EndDebugCapture();
  if (mDebugCapture) mDebugCapture->Delete();
}

void MCGuideCalibrationPanel::CreateCalibrator(int mode, ZtSornDevice* sorn) {
  MCGuide& guide = GetGuide();
  MCCalibrationBase* calibrator = nullptr;
  try {
    calibrator =
        NewCalibrator(static_cast<ZtCalibrationModes>(mode), guide.GetSettings(), guide.GetCalibrator(),
                      guide.GetMonitorTrafo(), sorn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  } catch (const ZtError& error) {
    if (error.GetErr() != ZtErr::UndefProc) throw;
    return;  // no calibrator for this mode in this library
  }
  SetCalibrator(calibrator);
  calibrator->Delete();
}

void MCGuideCalibrationPanel::SetCalibrator(MCCalibrationBase* calibrator) {
  if (calibrator == mCalibrator) return;
  if (mCalibrator) {
    mCalibrator->SetMeasPanel(nullptr);
    mCalibrator->Delete();
  }
  mCalibrator = calibrator;
  if (!calibrator) return;
  calibrator->NewRef();
  calibrator->SetMeasPanel(this);
  calibrator->SetGuideType(GetGuide().GetGuideType());
}

void MCGuideCalibrationPanel::SendStatus(long textId, const char* text) {
  SendToGUI(ZtInfoBox, textId, ZtString(text));
}

// --- Forwarders ---------------------------------------------------------------------------------

void MCGuideCalibrationPanel::LoadSettings(ZtDataBase& db) {
  if (mCalibrator) mCalibrator->LoadSettings(db);
}

void MCGuideCalibrationPanel::SaveSettings(ZtDataBase& db) {
  if (mCalibrator) mCalibrator->SaveSettings(db);
}

int MCGuideCalibrationPanel::GetCalibrationMode() const {
  return mCalibrator ? mCalibrator->GetCalibrationMode() : -1;
}

void MCGuideCalibrationPanel::CalcCalibration(ZtColorLinearization& lin) {
  if (mCalibrator) mCalibrator->CalcCalibration(lin);
}

void MCGuideCalibrationPanel::SetProfileTrafo(ZtICCProfileMntr& profile, int adaptation, int flags) {
  if (!mCalibrator) ZT_THROW(ZtErr::UndefProc);
  mCalibrator->SetProfileTrafo(profile, adaptation, flags);
}

void MCGuideCalibrationPanel::SetTableChange(const ZtColorLinearization* change) {
  if (mCalibrator) mCalibrator->SetTableChange(change);
}

void MCGuideCalibrationPanel::SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) {
  if (!mCalibrator) ZT_THROW(ZtErr::UndefProc);
  const bool simple = GetGuide().GetGuideType() == MCGuideFendral;
  if (simple) {
    SendStatus(295, "Activating Profile...");
  } else {
    SendStatus(245, "Updating monitor...");
  }
  mCalibrator->SetMonitorProfile(profile, progress);
  if (progress) progress->DoProgress(0.0);
  if (simple) {
    SendStatus(296, "Profile activated");
  } else {
    SendStatus(254, " ");
  }
}

ZtString MCGuideCalibrationPanel::GetDebugInfo() {
  return mDebugCapture ? mDebugCapture->GetString() : ZtString();
}

// --- Messages -----------------------------------------------------------------------------------

void MCGuideCalibrationPanel::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  if (!IsActive()) return;
  switch (message.GetCmd()) {
    case ZtHeartbeat:
      if (message.GetData() == 0 && message.GetStr().isEmpty()) DoIdle();
      return;
    case MCAutoStartStop:
      if (IsRunning()) {
        Stop();
      } else if (MayReplaceFinetuning()) {
        Start();
      }
      return;
    default:
      return;
  }
}

bool MCGuideCalibrationPanel::MayReplaceFinetuning() {
  MCGuide& guide = GetGuide();
  if (guide.GetGuideType() != MCGuideOrvane) return true;
  const long lost = guide.GetRecord().GetWork() & MCLostWork::kLostAtCalibration;
  if (lost == 0) return true;
  ZtMessageCollector answers;
  // No is the default answer, as for quitting and activating: Return keeps
  // the finetuning in force. The question is in the user's language already.
  CallUI(ZtMessage(ZtQuestionDefaultNo, 0, answers.GetRefID(),
                   MCLostWork::Question(lost, MCLostWork::kCalibrating), 0));
  // Only a yes goes on: a box closed without an answer keeps it.
  const bool yes = answers.GetCount() > 0 && answers.GetMessage(answers.GetCount() - 1).GetData() == 1;
  if (!yes) SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kNotCalibrated));
  return yes;
}

void MCGuideCalibrationPanel::Activate() {
  MCGuideMeasPanelBase::Activate();
  SendRecordedTargets();
  SendStatus(28, "");
  SendToGUI(MCAutoProgress, 0, ZtString());
}

void MCGuideCalibrationPanel::SendRecordedTargets() {
  MCGuide& guide = GetGuide();
  if (guide.GetCalibrationMode() != kZtCalibrationProfileOnly) {
    SendToGUI(MCAutoRecordedTarget, 0, ZtString());
    return;
  }
  MCGuideSaveProfile* save = nullptr;
  for (int i = 0; i < guide.GetPanelCount() && !save; ++i)
    save = ZtCastTo<MCGuideSaveProfile>(guide.GetPanel(i));
  // Nothing measured yet: no values to show as the profile's.
  const bool measured = save && guide.GetCalibrator().IsValid();
  const ZtMonitorCalibrationSettings recorded = measured ? save->RecordedTargets() : guide.GetSettings();
  const auto shown = [measured](const std::string& text) { return ZtString(measured ? text.c_str() : "-"); };
  SendToGUI(MCAutoRecordedTarget, MCSettingsGamma, shown(ZtToneCurves::Name(recorded.GetCurveParam())));
  SendToGUI(MCAutoRecordedTarget, MCSettingsKelvin, shown(std::to_string(recorded.GetWhiteMode()) + " K"));
  SendToGUI(MCAutoRecordedTarget, MCSettingsLuminance,
            shown(ZtTargetLimits::LuminanceText(recorded.GetLuminance())));
  SendToGUI(MCAutoRecordedTarget, MCSettingsBlackLuminance,
            shown(ZtTargetLimits::BlackLuminanceText(recorded.GetBlackXYZ()[1])));
}

// --- Running ------------------------------------------------------------------------------------

void MCGuideCalibrationPanel::StartDebugCapture() {
  if (ZtGlobalData::GetBool("DisableDebugOutputCaching", false)) return;
  if (!mDebugCapture) mDebugCapture = new ZtBuffer();
  mDebugCapture->Clear();
  if (mCapturing) return;  // installed already
  mCapturing = true;
  // The debug output takes over one reference of each stream it is given.
  mPreviousDebugOutput = ZtGetDebugOutputImpl();
  if (mPreviousDebugOutput) mPreviousDebugOutput->NewRef();
  mDebugCapture->NewRef();
  ZtSetDebugOutputImpl(mDebugCapture);
}

void MCGuideCalibrationPanel::EndDebugCapture() {
  mCapturing = false;
  mDebugCapture->SetPosition(0, kZtSeekFromStart);
  ZtStream* previous = mPreviousDebugOutput;
  mPreviousDebugOutput = nullptr;
  if (previous) {
    char chunk[kCopyChunk];
    unsigned long got = 0;
    do {
      mDebugCapture->Read(chunk, kCopyChunk, &got);
      unsigned long written = 0;
      if (got > 0) previous->Write(chunk, got, &written);
    } while (got == kCopyChunk);
  }
  // Only when the capture is still the output: another part may have put its
  // own output in place meanwhile.
  if (ZtGetDebugOutputImpl() == mDebugCapture) {
    ZtSetDebugOutputImpl(previous);
  } else if (previous) {
    previous->Delete();
  }
}

void MCGuideCalibrationPanel::Start() {
  if (!mCalibrator) ZT_THROW(ZtErr::UndefProc);
  if (IsRunning() && mCalibrator->GetState() > 0) return;
  SendToGUI(MCAutoStartStopName, 5, ZtString("Stop"));
  MCGuideMeasPanelBase::Start();
  StartDebugCapture();
  mCalibrator->Start();
  if (MeasuresWhiteFirst(GetGuide().GetGuideType())) {
    DrawColor(ZtString("255 255 255"));
    DoMeasurement();
  }
}

void MCGuideCalibrationPanel::Stop() {
  if (!IsRunning()) return;
  MCGuideMeasPanelBase::Stop();
  if (mCalibrator) mCalibrator->Stop();
  if (mCapturing) EndDebugCapture();
  SendToGUI(MCAutoStartStopName, 6, ZtString("Start"));
  SendToGUI(MCAutoProgress, 0, ZtString());
  if (mCalibrator && mCalibrator->GetState() == -1) return;
  SendToGUI(ZtTranslationString, ZtInfoBox, ZtString("Calibration stopped."));
  GiveBackWhatWasInForce();
}

void MCGuideCalibrationPanel::GiveBackWhatWasInForce() {
  // Partial curves must not stay in the video card: the display gets back
  // the table in force before the run (an earlier calibration not yet saved,
  // or the profile's table with its finetuning), and the record stays as it
  // was. Without a record of it, the display gets its profile's curves and
  // the record what that profile holds; a display without a profile keeps
  // what it has.
  MCGuide& guide = GetGuide();
  try {
    if (guide.GetRecord().GetBaseKind() != MCCalibrationRecord::Base::kNone &&
        guide.GetCalibrationMode() != kRemoteCalibrationMode) {
      guide.LoadInForce();
      return;
    }
    ZtSetIndexedICCVideoCardTag(nullptr, guide.GetMonitorIndex());
    guide.TakeActiveProfile();
  } catch (...) {
  }
}

void MCGuideCalibrationPanel::DoIdle() {
  if (!IsActive() || !IsRunning()) return;
  if (!mCalibrator) ZT_THROW(ZtErr::UndefProc);
  if (mCalibrator->GetState() < 1) return;
  try {
    mCalibrator->Continue();
  } catch (...) {
    // Whatever failed (a measurement, a model or a fit), the run ends here:
    // otherwise every heartbeat would repeat the step and its alert.
    Stop();
    throw;
  }
  if (IsRunning())
    SendToGUI(MCAutoProgress, static_cast<long>(mCalibrator->GetProgress() * 1000), ZtString());
  const int state = mCalibrator->GetState();
  if (state < 1) {
    Stop();
    // The new calibration replaces what was in force, finetuning included.
    try {
      GetGuide().TakeNewCalibration();
    } catch (...) {
      // Its curves or its model could not be made: the run has no
      // calibration to keep, and the display keeps what was in force.
      GetGuide().GetCalibrator().SetValid(false);
      GiveBackWhatWasInForce();
      SendToGUI(MCAutoSuccess, 0, ZtString());
      throw;
    }
    SendToGUI(MCAutoSuccess, GetGuide().GetCalibrator().IsValid() ? 1 : 0, ZtString());
    GetGuide().SaveSettings();
  }
  if (state == -1) ReportSuccess();
}

void MCGuideCalibrationPanel::ReportSuccess() {
  DrawColor(ZtString("255 255 255"));
  // Profiling only aims at no target: the tables stay as they were.
  const bool profileOnly =
      mCalibrator && mCalibrator->GetTargetCalibrationMode() == kZtCalibrationProfileOnly;
  ZtVector reached, reachedBlack;
  MCReachedGrays grays;
  if (mCalibrator) mCalibrator->GetReachedBlack(reachedBlack);
  const bool haveGrays = mCalibrator && mCalibrator->GetReachedGrays(grays);
  const ZtString missed =
      !profileOnly && mCalibrator && mCalibrator->GetReachedWhite(reached)
          ? MCMissedTargets(GetGuide().GetSettings(), reached, reachedBlack, haveGrays ? &grays : nullptr)
          : ZtString();
  if (profileOnly) {
    SendRecordedTargets();
    SendStatus(297,
               "The display was measured for its profile; the video card's tables were left as they were.");
  } else if (missed.isEmpty()) {
    SendStatus(204, "The calibration was successful.");
  } else {
    SendToGUI(ZtTranslationString, ZtInfoBox, missed);
  }
  MCGuide& guide = GetGuide();
  const int type = guide.GetGuideType();
  if (type == MCGuideFendral || type == MCGuideMirtell) {
    guide.DoMessage(ZtMessage(MCNextPanel, guide.GetRefID(), 0, ZtString(), 0));
  } else if (type == MCGuideHvBasic || type == MCGuideHvPro) {
    guide.DoMessage(ZtMessage(MCGoToPanel, guide.GetRefID(), MCSaveProfilePanel, ZtString(), 0));
  }
}

// --- The pages of each calibrator -----------------------------------------------------------------

MCGuideIterCalibration::MCGuideIterCalibration(MCGuide& guide, long id) : MCGuideCalibrationPanel(guide, id) {
  CreateCalibrator(kZtCalibrationIterative, nullptr);
}

MCGuideCalibration::MCGuideCalibration(MCGuide& guide, long id) : MCGuideCalibrationPanel(guide, id) {
  CreateCalibrator(kZtCalibrationFunction, nullptr);
}

MCGuideIterCalibrationSorn::MCGuideIterCalibrationSorn(MCGuide& guide, long id, ZtSornDevice* controller)
    : MCGuideCalibrationPanel(guide, id), mController(controller) {
  CreateCalibrator(kZtCalibrationFullHWSorn, controller);
}
