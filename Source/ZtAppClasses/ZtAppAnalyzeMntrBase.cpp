/*
 * Drives a display test: colour patches are measured one per heartbeat, a separate full-screen
 * window measures uniformity, and both results go into one report. StartAnalysis sets mPhase to 1,
 * and each ZtHeartbeat then calls Analyze until mPhase is 0 again. Within a phase, mStep counts
 * the patches; AnalyzeAll resets it to 0 when the phase is complete, which NextPhaseWhenDone takes
 * as the sign to move on. Measured values are kept in a store, so a patch asked for again in the
 * same run is not measured twice.
 */
#include "ZtAppClasses/ZtAppAnalyzeMntrBase.h"

#include <cmath>

#include "ZtAppClasses/ZtAppColorCalcWindow.h"
#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtDatedFileName.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtAppClasses/ZtReplaceQuestion.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtDocWriters/ZtNewDocWriter.h"
#include "ZtDocWriters/ZtNullWriter.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtAverageData.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// A stored patch nearer than this to the asked one is not measured again.
constexpr double kStoreDistance = 0.1;
constexpr int kHeaderOnly = 2;
constexpr int kDefaultTAVECVersion = 3;
// Guards the truncation of the progress against a product such as
// 0.505 x 1000 landing just below its whole number.
constexpr double kProgressRounding = 1e-9;

// Shared by all windows of the process and read again from the global data at each Init.
int gTAVECVersion = kDefaultTAVECVersion;

// m grown by one column holding v (v's own type when m is empty).
void AppendColumn(ZtMatrix& m, const ZtVector& v) {
  if (m.Width() == 0) {
    m = ZtMatrix(v.GetDim(), 1, v.GetType());
    m.SetColVector(0, v);
    return;
  }
  ZtMatrix grown(m.Height(), m.Width() + 1, m.GetType());
  for (int c = 0; c < m.Width(); ++c) grown.SetColVector(c, m.GetColVector(c));
  grown.SetColVector(m.Width(), v);
  m = grown;
}

}  // namespace

ZtAppAnalyzeMntrBase::ZtAppAnalyzeMntrBase() = default;

ZtAppAnalyzeMntrBase::~ZtAppAnalyzeMntrBase() {
  ReleaseUniformityWindow();
}

int ZtAppAnalyzeMntrBase::GetTAVECVersion() {
  return gTAVECVersion;
}

void ZtAppAnalyzeMntrBase::Init(int displayIndex, unsigned long target) {
  gTAVECVersion = ZtGlobalData::GetInt("TAVECVersion", kDefaultTAVECVersion);
  ZtAppMntrTestWindow::Init(displayIndex, target);
  ZtArray<ZtMeasDevice::Modes> modes;
  modes.Insert(0, ZtMeasDevice::kEmission);
  ZtMeasDeviceMgr::Instance()->SetModes(modes);
  mDevice->SetRefID(GetRefID());
  mDevice->Init(static_cast<unsigned long>(GetRefID()));
  // Save stays off until FinishRun or a complete uniformity measurement turns it on.
  EnableSave(false);
  SendUI(ZtMntrDeviceConnected, 0, ZtString());
  ClearMeasurements();
  UpdateMonitorInfo();
}

void ZtAppAnalyzeMntrBase::SetCertMode(unsigned int mode, const ZtAppAnalyzeMntrTestData& data) {
  mCertMode = mode;
  // The two counts fix the patch layout in CreateUniformityWindow and the number of columns
  // TakeUniformityResults expects. If their product changes while a uniformity window is open,
  // that window's results are discarded.
  mUniformityPoints = data.pointCount;
  mPerPoint = data.perPoint;
}

void ZtAppAnalyzeMntrBase::EnableSave(bool enable) {
  mSaveEnabled = enable;
  SendUI(ZtEnableControl, ZtMntrTestSave, enable ? "1" : "0");
}

void ZtAppAnalyzeMntrBase::ColorManagement(bool enable) {
  ZtMonitorMgr::Instance()->EnableSystemColorManagement(mMonitorIndex, enable);
}

// --- Measurement store ---------------------------------------------------------------------

void ZtAppAnalyzeMntrBase::StoreMeasurement(const ZtVector& rgb, const ZtVector& value) {
  // The first value after a clear decides the colour type of the whole store; later values are
  // converted to it, since a matrix has one type for all its columns. Column i of mStoreRGB
  // belongs to column i of mStoreValues, so both must grow together.
  if (mStoreRGB.Width() == 0) {
    mStoreRGB = ZtMatrix();
    mStoreValues = ZtMatrix();
    AppendColumn(mStoreRGB, rgb);
    AppendColumn(mStoreValues, value);
    return;
  }
  AppendColumn(mStoreRGB, rgb);
  AppendColumn(mStoreValues, ZtCIEConversion(mStoreValues.GetType(), value));
}

ZtVector ZtAppAnalyzeMntrBase::GetMeasurement(const ZtVector& rgb) {
  double distance = 0;
  const int column = mStoreRGB.Width() > 0 ? FindNextColVector(mStoreRGB, rgb, &distance) : -1;
  if (column >= 0 && distance < kStoreDistance) {
    ZtVector value = mStoreValues.GetColVector(column);
    value.SetType(mStoreValues.GetType());
    // A stored hit still sets the patch and the value on the window, as if it had just been
    // measured.
    SetRGB(rgb);
    SetMeasurement(value);
    return value;
  }
  ZtVector value = DoMeasurement(rgb);
  StoreMeasurement(rgb, value);
  return value;
}

void ZtAppAnalyzeMntrBase::ClearMeasurements() {
  mStoreRGB = ZtMatrix();
  mStoreValues = ZtMatrix();
  // 1000000 means "no deviation known"; SayUniformityResult tests against the same number, so the
  // two must change together.
  mMaxLumDeviation = 1000000.0;
  mMaxChromaDeviation = 1000000.0;
}

ZtString ZtAppAnalyzeMntrBase::Translate(const char* english) {
  return ZtLanguage::Instance()->GetString(english, english, false);
}

void ZtAppAnalyzeMntrBase::SetReportLanguage(ZtDocWriter& writer) {
  writer.SetOption("Language", ZtLanguage::GetLanguageCode(ZtLanguage::Instance()->GetLanguage()));
}

int ZtAppAnalyzeMntrBase::RoundAbs(double x) {
  // Drops the sign and rounds halves up: -2.5 gives 3, 10.4 gives 10.
  return static_cast<int>(std::fabs(x) + 0.5);
}

// --- The run -------------------------------------------------------------------------------

void ZtAppAnalyzeMntrBase::BeginPhases() {
  mStep = 0;
  // Phase p runs from mark p - 1 to mark p: phase 1 covers the first 1 % of the progress bar,
  // phase 2 the rest.
  mProgressMarks = ZtVector(3, 0, 0.0, 0.01, 1.0);
}

void ZtAppAnalyzeMntrBase::NextPhaseWhenDone() {
  // Call this after the phase's work, when a step of 0 means it has just been completed. With
  // mPhase at 0 nothing happens, so a stopped run is not started again.
  if (mPhase >= 1 && mStep == 0) ++mPhase;
}

void ZtAppAnalyzeMntrBase::FinishRun() {
  // Colour management is not switched back here: the heartbeat does that when it finds mPhase at 0
  // after Analyze.
  mPhase = 0;
  mStep = 0;
  ClearColor();
  SendUI(ZtMntrTestStatus, 0, ZtString());
  EnableSave(true);
  SendUI(ZtMntrTestProgress, 1000, ZtString());
}

void ZtAppAnalyzeMntrBase::AbortRun() {
  mPhase = 0;
  mStep = 0;
  // Switched back here directly, so an abort from outside a heartbeat restores it too.
  ColorManagement(true);
  SendUI(ZtMntrTestStatus, 0, ZtString());
}

void ZtAppAnalyzeMntrBase::MeasureStep() {
  ZtVector rgb = mRefColors.GetColVector(mStep);
  rgb.SetType(ZtSpace::RGB);
  const ZtVector value = GetMeasurement(rgb);
  // The result matrix is made at the first step, because the dimension and type of the values are
  // known only from a measurement. mRefColors and mStepCount must be set before.
  if (mStep == 0) mMeasColors = ZtMatrix(value.GetDim(), mStepCount, value.GetType());
  mMeasColors.SetColVector(mStep, value);
  // Advanced last: if the measurement throws, mStep still names the same patch.
  ++mStep;
}

void ZtAppAnalyzeMntrBase::GetDevice(bool showPrompt) {
  mDevice->UpdateDeviceMgr();
  ZtAppMntrTestWindowEx::GetDevice(showPrompt);
}

void ZtAppAnalyzeMntrBase::StartAnalysis() {
  SendUI(ZtMntrTestStatus, 1, ZtString());
  EnableSave(false);
  InitTrafos(mMonitorIndex);
  ClearMeasurements();
  ColorManagement(false);
  // Set after the preparations, so that if one of them throws, the heartbeats find no run to
  // continue.
  mPhase = 1;
  mStep = 0;
}

void ZtAppAnalyzeMntrBase::StopAnalysis() {
  mPhase = 0;
  mStep = 0;
  ColorManagement(true);
  ClearColor();
  SendUI(ZtAddLog, 0, "\nStopped.\n", 0);
  SendUI(ZtMntrTestStatus, 0, ZtString());
}

void ZtAppAnalyzeMntrBase::AnalyzeAll() {
  ZtDeviceTestMgr& manager = GetTestMgr();
  // N patches take N + 1 calls. With 3 patches, calls 1 to 3 measure and leave mStep at 3; call 4
  // hands the colours to the test manager and sets mStep back to 0. The reference colours are
  // computed at step 0 and stay fixed for the rest of the phase.
  if (mStep == 0) {
    manager.CalcRefColors();
    mRefColors = manager.GetRefColors();
    mStepCount = mRefColors.Width();
  }
  if (mStep < mStepCount) {
    MeasureStep();
  } else {
    manager.SetMeasColors(mMeasColors);
    mStep = 0;
  }
  UpdateUI(0);
}

void ZtAppAnalyzeMntrBase::UpdateUI(int source) {
  ZtAppMntrTestWindowEx::UpdateUI(source);
  double progress = 0;
  const int marks = mProgressMarks.GetDim();
  if (mPhase > 0 && mPhase < marks) {
    const double from = mProgressMarks[mPhase - 1];
    progress = from;
    // Interpolates between the phase's two marks. In phase 2 after 50 of 100 steps this is 0.01 +
    // 0.99 * 50 / 100 = 0.505, sent as 505 on a scale of 1000.
    if (mStepCount > 0) progress += (mProgressMarks[mPhase] - from) * mStep / mStepCount;
  }
  SendUI(ZtMntrTestProgress, static_cast<long>(progress * 1000 + kProgressRounding), ZtString());
}

// --- Uniformity ----------------------------------------------------------------------------

ZtAppMeasFullMonitor* ZtAppAnalyzeMntrBase::CreateUniformityWindow(int mode) {
  auto* window = new ZtAppMeasFullMonitor();
  const int perPoint = static_cast<int>(mPerPoint);
  // The patches of one place lie side by side: with 3 per place, place 2 (counted from 0) has
  // columns 6 to 8. Nine places make 27 columns.
  ZtMatrix patches(3, perPoint * mUniformityPoints, ZtSpace::RGB);
  for (int point = 0; point < mUniformityPoints; ++point) {
    for (int level = 0; level < perPoint; ++level) {
      // White, gray, then white scaled by 63/255.
      const double value = level == 0 ? 255 : level == 1 ? 128 : 63;
      patches.SetColVector(point * perPoint + level, ZtVector(3, ZtSpace::RGB, value, value, value));
    }
  }
  try {
    window->SetMeasurementsPerPoint(perPoint);
    window->SetMeasurementCount(mUniformityPoints);
    window->SetMeasurementMethod(static_cast<CertModes>(mode));
    window->InitMonitor(GetInstrument(), mMonitorIndex);
    window->SetColors(patches, 0, ZtMatrix());
    window->SetOption(ZtAppMeasWindowBase::kNotifyEnd, GetRefID());
  } catch (const ZtError&) {
    // A window that could not be set up is given up here, since the caller never receives its
    // pointer.
    window->Delete();
    throw;
  }
  return window;
}

bool ZtAppAnalyzeMntrBase::BringOpenUniformityWindowToFront() {
  // A window can be closed while mUniformityWindow still points to it; being registered tells an
  // open one from such a leftover.
  if (!mUniformityWindow || !mUniformityWindow->IsRegistered()) return false;
  mUniformityWindow->BringToFront();
  return true;
}

void ZtAppAnalyzeMntrBase::StartUniformity() {
  if (BringOpenUniformityWindowToFront()) return;
  // The instrument must be fetched before the window is created, because CreateUniformityWindow
  // passes it to InitMonitor.
  if (!GetInstrument()) GetDevice(false);
  ReleaseUniformityWindow();
  ZtAppMeasFullMonitor* window = CreateUniformityWindow(0);
  if (!window) ZT_THROW(ZtErr::CreateObjectErr);
  // Our own reference keeps the object valid after the window closes itself, so IsRegistered can
  // still be asked. ReleaseUniformityWindow gives it back.
  window->NewRef();
  mUniformityWindow = window;
  mUniformityColors = ZtMatrix();
}

void ZtAppAnalyzeMntrBase::ReleaseUniformityWindow() {
  if (!mUniformityWindow) return;
  ZtAppMeasFullMonitor* window = mUniformityWindow;
  // Cleared before Delete, so code reached from the deletion finds no window and a second call
  // does nothing.
  mUniformityWindow = nullptr;
  window->Delete();
}

// What the uniformity measured, said once the full-screen window closed:
// the largest deviations of the places from the centre, as the report
// computes them (through a writer that writes nothing), and the limit of
// the luminance's.
void ZtAppAnalyzeMntrBase::SayUniformityResult() {
  ZtNullWriter figures;
  ReportUniformity(figures);
  constexpr double kUndefined = 1000000.0;
  constexpr int kLimitPercent = 10;
  std::string text = ZtFormat("Uniformity measured at %d places. ", mUniformityPoints);
  if (mMaxLumDeviation >= kUndefined) {
    text += "The centre's luminance is 0, so no place can be compared with it.";
  } else {
    // The verdict uses the rounded figure, so it agrees with the number shown: a deviation of
    // 0.104 is shown as 10 % and passes, 0.106 as 11 % and fails.
    const int percent = RoundAbs(mMaxLumDeviation * 100);
    text += ZtFormat("The luminance differs from the centre's by up to %d %% (%s: at most %d %% passes)",
                     percent, percent <= kLimitPercent ? "passed" : "failed", kLimitPercent);
    if (mMaxChromaDeviation < kUndefined)
      text += ZtFormat(", the colour by up to %.1f Delta C*", mMaxChromaDeviation);
    text += ". Save writes the report with every place.";
  }
  SendUI(ZtInfoBox, 0, ZtString(text.c_str()));
}

bool ZtAppAnalyzeMntrBase::TakeUniformityResults() {
  if (!mUniformityWindow) return false;
  bool taken = false;
  if (mUniformityWindow->IsRegistered()) {
    const ZtMatrix measured = mUniformityWindow->GetMeasuredColors();
    // An incomplete measurement has another number of columns and is not taken; mUniformityColors
    // then stays empty, as StartUniformity left it. The window is released in either case.
    if (measured.Width() == mUniformityPoints * static_cast<int>(mPerPoint)) {
      mUniformityColors = measured;
      taken = true;
    }
  }
  ReleaseUniformityWindow();
  return taken;
}

// --- Reports -------------------------------------------------------------------------------

void ZtAppAnalyzeMntrBase::BeginReport(ZtDocWriter& writer) {
  writer.Clear();
  SetReportLanguage(writer);
  writer.Begin();
}

void ZtAppAnalyzeMntrBase::EndReport(ZtDocWriter& writer) {
  writer.End();
}

void ZtAppAnalyzeMntrBase::GenerateReport(ZtDocWriter& writer) {
  BeginReport(writer);
  // Without measured colours the test part is left out, so a report can be made after a uniformity
  // check alone.
  if (GetTestMgr().GetMeasColors().Width() > 0) GetTestMgr().Run(writer, mReportMode);
  ReportUniformity(writer);
  ReportAmbient(writer);
  EndReport(writer);
}

void ZtAppAnalyzeMntrBase::LogReport() {
  mReportMode = 0;
  ZtHTMLWriter writer;
  GenerateReport(writer);
  SendUI(ZtMntrTestReportHtml, 0, writer.GetText());
}

ZtString ZtAppAnalyzeMntrBase::AskSaveFile(const ZtString& request, long target) {
  // The collector's id goes with the request so that the answers reach it. Only the last answer
  // counts: its text is the path if its data is above 0, otherwise the result is empty, which
  // SaveReport takes as no file chosen.
  ZtMessageCollector answers;
  CallUI(ZtMessage(ZtSaveFileDialog, target, answers.GetRefID(), request));
  for (int i = answers.GetCount() - 1; i >= 0; --i) {
    const ZtMessage answer = answers.GetMessage(i);
    if (answer.GetData() > 0) return answer.GetStr();
    return ZtString();
  }
  return ZtString();
}

ZtString ZtAppAnalyzeMntrBase::SaveRequest(const ZtString& proposedName) {
  // The parts are separated by tabs: title, proposed name, then filters as pairs of label and
  // pattern divided by "|". The tab before the name comes from SaveReport.
  return Translate("Select the destination file") + proposedName +
         Translate("\tPDF Files (*.pdf)|*.pdf|HTML Files (*.html)|*.html|Text Files (*.txt)|*.txt");
}

void ZtAppAnalyzeMntrBase::SayReportKept(const ZtString& path) {
  SendUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(ZtReplaceQuestion::kReportKept, path));
}

void ZtAppAnalyzeMntrBase::SayReportSaved(const ZtString& path) {
  SendUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(ZtReplaceQuestion::kReportSaved, path));
}

void ZtAppAnalyzeMntrBase::WriteReportFile(const ZtString& path,
                                           const std::function<void(ZtDocWriter&)>& generate) {
  ZtFileSpec file;
  file.SetFullName(path);
  // A report saved earlier is the user's: replaced only after a yes.
  if (!ZtReplaceQuestion::MayReplace(*this, file)) {
    SayReportKept(path);
    return;
  }
  // The chosen file's type selects the kind of writer. If generating or writing fails, the writer
  // is given up and the error passed on, so neither the saved message nor the launch follows.
  ZtDocWriter* writer = ZtNewDocWriter(file.GetType());
  try {
    generate(*writer);
    writer->WriteToFile(file);
  } catch (const ZtError&) {
    writer->Delete();
    throw;
  }
  writer->Delete();
  // Said after the report's writing, which told the verdict again.
  SayReportSaved(path);
  ZtSystem::LaunchFile(file);
}

void ZtAppAnalyzeMntrBase::SaveReport() {
  // A full report of the certification's third version says so.
  const bool full = gTAVECVersion >= 3 && mReportMode == 1;
  const ZtString name =
      ZtString("\t") + ZtDatedFileName("Report", ".pdf", false, full ? Translate("full") : ZtString());
  const ZtString path = AskSaveFile(SaveRequest(name), GetRefID());
  if (path.isEmpty()) return;
  WriteReportFile(path, [this](ZtDocWriter& writer) { GenerateReport(writer); });
}

// --- Monitor information -------------------------------------------------------------------

void ZtAppAnalyzeMntrBase::UpdateMonitorInfo() {
  ZtMonitorMgr& monitors = *ZtMonitorMgr::Instance();
  ZtString name;
  monitors.GetName(mMonitorIndex, name);
  ZtFileSpec profileSpec;
  monitors.GetSystemProfile(mMonitorIndex, profileSpec);
  ZtICCProfileBasic profile;
  // The creation date is part of the ICC header, so the profile's tags are not needed.
  profile.ReadFile(profileSpec, kHeaderOnly);
  const ZtDate created = profile.GetDate();
  ZtString text = Translate("MonitorName: ") + name + "\n\n" + Translate("MonitorProfile: ") +
                  profileSpec.GetName() + "\n";
  // A profile without a date shows none.
  if (!created.GetReportString().isEmpty()) text += Translate("Created: ") + created.GetReportString() + "\n";
  text += "\n";
  unsigned char edid[256] = {};
  if (monitors.GetEDID(mMonitorIndex, edid))
    text += ZtGetEDIDName(edid) + "\n" + Translate("EDID-Serial: ") + ZtGetEDIDSerial(edid);
  SendUI(ZtMntrTestMonitorInfo, 0, text);
}

// --- Messages ------------------------------------------------------------------------------

void ZtAppAnalyzeMntrBase::DoMessage(const ZtMessage& message) {
  const long cmd = message.GetCmd();
  // Determined before the base class handles the message, since that handling can close the
  // calculator and its id could then no longer be compared.
  const bool forCalculator = GetCalculator() && message.GetTarget() == GetCalculator()->GetRefID();
  ZtAppMntrTestWindowEx::DoMessage(message);
  // A closed window is gone; the calculator's messages are its own.
  if (cmd == ZtClose || forCalculator || !IsRegistered()) return;
  switch (cmd) {
    case ZtHeartbeat:
      if (mPhase == 0) return;
      Analyze();
      // mPhase is tested again because Analyze may have finished or aborted the run. While it goes
      // on, the system is kept active; once it is over, colour management is switched back on.
      if (mPhase > 0) ZtSystem::SystemActive(true);
      if (mPhase == 0) ColorManagement(true);
      return;
    case ZtMeasureEnd:
      if (TakeUniformityResults()) {
        EnableSave(true);
        SayUniformityResult();
      }
      return;
    case ZtMntrTestAnalyze:
      // One command both starts and stops: it starts when idle and stops a run in progress.
      if (mPhase == 0) {
        StartAnalysis();
      } else {
        StopAnalysis();
      }
      return;
    case ZtMntrTestReportHtml:
      LogReport();
      return;
    case ZtMntrTestSave:
      // The mode is set at each save because LogReport leaves it at 0; 1 gives the full report, 0
      // the short one.
      mReportMode = 1;
      SaveReport();
      return;
    case ZtMntrTestSaveShortReport:
      mReportMode = 0;
      SaveReport();
      return;
    case ZtMntrTestUniformityCheck:
      StartUniformity();
      return;
    case ZtMntrTestTargetWhiteStr:
      GetTestMgr().SetOption("ReferenceWhite", message.GetStr());
      return;
    default:
      return;
  }
}
