#include "MCLib/MCGuideCertification.h"

#include <algorithm>
#include <memory>
#include <string>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtWhiteXYZTrafo.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The error of a display profile that cannot show the reference; its text
// is the profile's file name.
constexpr unsigned long kProfileErr = 49;
// The GUI's text of the page at rest.
constexpr long kRestTextId = 318;
// Start/stop button states of the GUI's string table.
constexpr long kButtonAtRest = 6;
constexpr long kButtonMeasuring = 81;
constexpr int kRelativeIntent = 1;
// What Save said when it wrote nothing; "%1" is the results file.
constexpr const char* kKeptEarlierResults = "The results were not saved: %1 holds earlier results.";
constexpr const char* kNotWritten = "The results were not saved: %1 could not be written.";
constexpr const char* kResultsSaved = "The results were saved as %1.";

// The reference in the working folder, else the shipped one.
ZtFileSpec ReferenceFile() {
  const ZtFileSpec local{ZtString(MCGuideCertification::kReferenceFile)};
  if (ZtSystem::FileExists(local)) return local;
  return ZtFileSpec(ZtString(MCGuideCertification::kReferenceFile), kZtFolderResources);
}

}  // namespace

MCGuideCertification::MCGuideCertification(MCGuide& guide, long id)
    : MCGuideMeasPanelBase(guide, id, kOpenCommand, kDrawCommand), mMeasuredWhite(D50XYZ()) {
  try {
    InitColors();
  } catch (const ZtError&) {
    // Without reference or profile the page has no patches until its next
    // activation, which reports the error.
  }
}

void MCGuideCertification::InitColors() {
  ZtMatrix reference;
  IT8Format2MatrixReader(reference, ZtSpace::Lab, nullptr).ReadFromFile(ReferenceFile());
  const ZtFileSpec file = ZtMonitorMgr::GetIndexedMonitorProfile(mGuide.GetCalibrator().GetMonitorIndex());
  ZtTrafo* toDisplay = nullptr;
  try {
    ZtICCProfile profile;
    profile.ReadFile(file, ZtICCProfileBasic::kReadAll);
    toDisplay = profile.GetPCS2DCSTrafo(kRelativeIntent);
  } catch (const ZtError&) {
    toDisplay = nullptr;
  }
  if (!toDisplay) ZT_THROW_MSG(kProfileErr, file.GetName().c_str());
  const std::unique_ptr<ZtTrafo, void (*)(ZtTrafo*)> owned(toDisplay, [](ZtTrafo* t) { t->Delete(); });
  mReference = ZtColorConversionMatrix(ZtSpace::Lab, reference);
  mDisplayValues =
      mReference.Width() > 0 ? owned->TransformMatrix(mReference, nullptr) : ZtMatrix(3, 0, ZtSpace::RGB);
  mDisplayValues = ZtColorConversionMatrix(ZtSpace::RGB, mDisplayValues);
  mMeasuredValues = ZtMatrix(3, mReference.Width(), ZtSpace::XYZ);
  mMeasuredValues.Fill(0.0);
}

void MCGuideCertification::EnableControl(long control, bool enable) {
  SendToGUI(ZtEnableControl, control, ZtString(enable ? "1" : "0"));
}

void MCGuideCertification::Activate() {
  MCGuideMeasPanelBase::Activate();
  mStep = 0;
  mIndex = 0;
  InitColors();
  DrawColor(WhiteRGB());
  SendToGUI(MCTestShowCertification, 0, ZtString());
  EnableControl(MCCertificationStartStop, true);
  EnableControl(MCCertificationSetColorID, false);
  EnableControl(MCCertificationSave, false);
}

void MCGuideCertification::DoMessage(const ZtMessage& message) {
  MCGuideMeasPanelBase::DoMessage(message);
  switch (message.GetCmd()) {
    case MCCertificationStartStop:
      DoStart();
      return;
    case MCCertificationSave:
      SaveReport(message.GetStr());
      return;
    case MCCertificationSetColorID:
      SetPatch(message.GetData());
      return;
    default:
      return;
  }
}

ZtFileSpec MCGuideCertification::ResultsFile(const ZtString& path) {
  const ZtString name = path.isEmpty() ? ZtString(kResultsFile) : path;
  if (name.containsChar("/") < 0) return ZtFileSpec(name, kZtFolderDocuments);
  ZtFileSpec file;
  file.SetFullName(name);
  return file;
}

void MCGuideCertification::SaveReport(const ZtString& path) {
  ZtString report;
  GetStatus(report);
  const ZtFileSpec file = ResultsFile(path);
  // The name is the same for every run: results saved before are the
  // user's earlier measurements, kept unless the user says to replace them.
  // Save stays enabled, so the results can be saved once they are moved.
  if (!MayReplaceFile(file)) {
    SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kKeptEarlierResults, file.GetFullName()));
    return;
  }
  try {
    // A new file renamed over the old one: a write that fails leaves the
    // earlier results whole. The report keeps its LF line ends, as the
    // platform's tools read text.
    ZtDocWriter::WriteWholeFile(file, report);
  } catch (const ZtError&) {
    SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kNotWritten, file.GetFullName()));
    return;
  }
  // What was written and where, on the information line (and so to screen
  // readers).
  SendToGUI(ZtInfoBox, 0, ZtApplication::TranslatedSentence(kResultsSaved, file.GetFullName()));
  ZtSystem::LaunchFile(file);
}

void MCGuideCertification::SetPatch(long data) {
  const long index = data >= 0 ? data : mIndex + data;
  if (index < 0) {
    mStep = 0;
    mIndex = 0;
  } else {
    mIndex = static_cast<int>(index);
  }
  UpdateUI();
}

void MCGuideCertification::DoStart() {
  const int count = mDisplayValues.Width();
  if (mStep == 0 || mStep == 1) {
    mStep = 1;
    mMeasuredWhite = MeasureXYZ(WhiteRGB());
    mStep = 2;
    mIndex = 0;
  } else if (mIndex < count) {
    mMeasuredValues.SetColVector(mIndex, MeasureXYZ(mDisplayValues.GetColVector(mIndex)));
    ++mIndex;
    if (mIndex >= count) {
      mStep = 0;
      mIndex = 0;
      DrawColor(WhiteRGB());
      ZtString report;
      GetStatus(report);
      SendToGUI(MCCertificationSetText, 0, report);
      SendToGUI(ZtInfoBox, 0, report);
      EnableControl(MCCertificationSave, true);
    }
  }
  UpdateUI();
}

void MCGuideCertification::UpdateUI() {
  const int count = mDisplayValues.Width();
  if (mStep == 0) {
    SendToGUI(ZtInfoBox, kRestTextId, ZtString());
    SendToGUI(MCCertificationStartStopName, kButtonAtRest, ZtString());
    EnableControl(MCCertificationSetColorID, false);
  } else if (mStep == 2 && mIndex < count) {
    DrawColor(mDisplayValues.GetColVector(mIndex));
    SendToGUI(MCCertificationSetColorID, mIndex, ZtString(ZtFormat("%d", count).c_str()));
    SendToGUI(MCCertificationStartStopName, kButtonMeasuring, ZtString());
    EnableControl(MCCertificationSetColorID, true);
  } else if (mStep == 2) {
    EnableControl(MCCertificationSetColorID, true);
  } else {
    EnableControl(MCCertificationSetColorID, false);
  }
}

bool MCGuideCertification::GetStatus(ZtString& text) {
  const int count = mReference.Width();
  ZtVector deltas(count);
  if (count > 0) {
    const ZtMatrix referenceXYZ = ZtColorConversionMatrix(ZtSpace::XYZ, mReference);
    ZtWhiteXYZTrafo adaptation(mMeasuredWhite, D50XYZ(), ZtWhiteXYZTrafo::kBradford);
    ZtArray<ZtWhiteXYZTrafo::AdaptationType> candidates;
    for (auto type : {ZtWhiteXYZTrafo::kWrongVonKries, ZtWhiteXYZTrafo::kVonKries, ZtWhiteXYZTrafo::kBradford,
                      ZtWhiteXYZTrafo::kCAT02}) {
      candidates.Insert(candidates.GetCount(), type);
    }
    adaptation.SetBestAdaptation(mMeasuredValues, referenceXYZ, candidates);
    ZtMatrix adapted = adaptation.TransformMatrix(mMeasuredValues, nullptr);
    adapted.SetType(ZtSpace::XYZ);
    const ZtMatrix measuredLab = ZtColorConversionMatrix(ZtSpace::Lab, adapted);
    const ZtColorDifference cie94(kZtDeltaE94);
    for (int i = 0; i < count; ++i) deltas[i] = cie94.Delta(mReference.GetColVector(i), measuredLab.GetColVector(i));
  }
  double sum = 0.0;
  double maximum = 0.0;
  for (int i = 0; i < count; ++i) {
    sum += deltas[i];
    maximum = std::max(maximum, deltas[i]);
  }
  const double average = count > 0 ? sum / count : 0.0;
  const bool complies = Complies(average, maximum);

  std::string report = "\nCertification:\n";
  // Only a display that complies has passed the patches.
  if (complies) report += "The system passed the SWOP(r) patches.\n\n";
  report += " No. | Lab              | dE94\n";
  report += "-----+------------------+------\n";
  for (int i = 0; i < count; ++i) {
    report += ZtFormat(" %2d  |%5.1f %5.1f %5.1f | %3.1f\n", i, mReference.Value(0, i), mReference.Value(1, i),
                       mReference.Value(2, i), deltas[i]);
  }
  report += ZtFormat("\n\nAverage deviation     %3.1f dE94\n", average);
  report += ZtFormat("Maximum deviation     %3.1f dE94\n", maximum);
  // The verdict names each limit that the figures miss.
  if (complies) {
    report += "\n\nThe system complies with the SWOP(r) standards.\n";
  } else {
    std::string missed;
    if (!(average < kAverageLimit))
      missed += ZtFormat("the average deviation %3.1f dE94 is not below %3.1f", average, kAverageLimit);
    if (!(maximum < kMaximumLimit))
      missed += (missed.empty() ? "" : " and ") +
                ZtFormat("the maximum deviation %3.1f dE94 is not below %3.1f", maximum, kMaximumLimit);
    report += "\n\nThe system does not comply with the SWOP(r) standards: " + missed + ".\n";
  }
  text = ZtString(report.c_str());
  SendToGUI(MCTestShowCertification, complies ? 1 : 0, ZtString());
  EnableControl(MCCertificationStartStop, !complies);
  return complies;
}
