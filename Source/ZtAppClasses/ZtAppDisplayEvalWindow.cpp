/*
 * Measures one display, grades the figures against a certification mode and a reference chart, and
 * passes the result to the page or a report writer. Init lists the charts before it reads the
 * settings, because the stored chart is an index into that list. A message that changes the mode
 * or the chart also drops the measured colours, so CheckResults has nothing to grade until new
 * ones are set. Analyze does one phase per call; its last phase calls CheckResults, where Grade
 * turns the test manager's stores into scores and a verdict. The guide's subclass filters the
 * information boxes on their way to the page.
 */
#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtClipColorTrafo.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtEval/ZtDeviceReportGamutVolume.h"
#include "ZtEval/ZtDeviceTestGamma.h"
#include "ZtEval/ZtDeviceTestGamut.h"
#include "ZtEval/ZtDeviceTestGamutVolume.h"
#include "ZtEval/ZtDeviceTestGray.h"
#include "ZtEval/ZtDeviceTestProfile.h"
#include "ZtEval/ZtDeviceTestWhite.h"
#include "ZtEval/ZtEvaluateMeasurements.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtIterateDir.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtModels/ZtStandardRGBTrafo.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr const char* kReferenceFolder = "Reference Wedges";
constexpr const char* kDefaultReference = "ISO Coated v2 (FOGRA39L)";
constexpr const char* kReferenceIndexKey = "Preferences/LastUsedReferenceIndex";
constexpr const char* kCertIndexKey = "Preferences/LastUsedCertIndex";
constexpr const char* kDeviceNameKey = "MeasureDeviceMgr/DeviceName";
constexpr const char* kCorrectionNameKey = "MeasureDeviceMgr/CorrectionName";
constexpr const char* kUserChartsApplication = "ZtDisplayEvaluation";
constexpr const char* kNoUniformityDevice = "Eizo-Swing";
// 8037: the list is emptied, a name appended, the list complete.
constexpr long kListClear = -4;
// Append and done share the value -1 but not the place: append is the message's last argument,
// beside a chart's name, while done is its data, beside an empty text.
constexpr long kListAppend = -1;
constexpr long kListDone = -1;
constexpr int kAdobeRGB = 2;
constexpr int kSRGB = 3;
// The shown shift of the preview is half as large again.
constexpr double kPreviewShift = 0.5;
// A score of 2/3 stands for a figure exactly at its limit. A pass is therefore tested with >, and
// a figure on the limit fails.
constexpr double kPassed = 2.0 / 3.0;
// The default for a figure the stores lack: over a limit of 3 it gives a ratio of about 333333 and
// so a score of 0.
constexpr double kNoValue = 1000000;
constexpr double kDefaultToneMinimum = 727;
// Below version 3 lost tone values weigh into the gray balance.
constexpr double kAllToneValues = 765;
// Losing 45 of the 765 tone values is a ratio of 1: 720 kept gives 45 / 45 and fails, 721 gives 44
// / 45 and passes.
constexpr double kToneValueScale = 45;

// Null when there is no application, so callers have to test the result before they use it.
ZtDataBase* Preferences() {
  ZtApplication* app = ZtApplication::Instance();
  return app ? app->GetPreferences() : nullptr;
}

bool IsNoUniformityDevice(const ZtString& name) {
  return name.cmpIgnoreCase(kNoUniformityDevice) == 0;
}

double Clamp01(double x) {
  // Without this return std::max(0.0, x) would turn NaN into 0, and a figure that is not a number
  // would look like a measured bad one.
  if (std::isnan(x)) return x;
  return std::min(1.0, std::max(0.0, x));
}

// The largest ratio; a ratio that is not a number makes the whole one so,
// so that it can never pass.
double Largest(std::initializer_list<double> ratios) {
  double largest = -std::numeric_limits<double>::infinity();
  for (const double r : ratios) {
    if (std::isnan(r)) return r;
    largest = std::max(largest, r);
  }
  return largest;
}

// 1 - ratio / 3, written so that a ratio of exactly 1 gives exactly 2/3,
// which does not pass (1 - 1/3 rounds to just above 2/3).
double Score(double ratio) {
  // A ratio of 0 scores 1, a ratio of 1.5 scores 0.5, and a ratio of 3 or more scores 0.
  return Clamp01((3 - ratio) / 3);
}

double Flag(bool on) {
  return on ? 1.0 : 0.0;
}

// The class of a print condition: the display passes and reaches both the
// gamut share and the colour difference of the condition.
double PrintClass(bool passed, double volume, const ZtPrintClassLimits& limits, double dE) {
  // With a volume of 0.90 and a difference of 5, offset coated (0.895, 4) gives 0 for its colours,
  // while offset uncoated (0.825, 6) gives 1. A NaN in either figure gives 0.
  return Flag(passed && volume >= limits.volume && dE <= limits.averageDE);
}

}  // namespace

ZtAppDisplayEvalWindow::ZtAppDisplayEvalWindow() {
  mOpenCommand = ZtOpenDisplayEvalWindow;
  // Set before InitCertModes, which reads it to decide whether there is a valid mode to announce.
  mCertMode = 0;
  InitCertModes();
  mReferenceIndex = 0;
}

ZtAppDisplayEvalWindow::~ZtAppDisplayEvalWindow() {
  try {
    // A destructor is noexcept by default, so an exception that left it would end the program.
    SaveSettings();
  } catch (const ZtError&) {
    // A preferences file that cannot be written must not stop the window's end.
  }
}

void ZtAppDisplayEvalWindow::Init(int monitorIndex, unsigned long ownerId) {
  ZtAppAnalyzeMntrBase::Init(monitorIndex, ownerId);
  // Must come before LoadSettings, which looks up the stored or default chart in the list filled
  // here.
  GetReferenceWedges();
  LoadSettings();
}

// --- Certification modes and tests ---------------------------------------------------------

void ZtAppDisplayEvalWindow::InitCertModes() {
  // The order of the entries is the mode's number: the first is mode 0, the second mode 1, which
  // Grade and the report treat as the strict one. A new mode therefore belongs at the end.
  mCertModes.Clear();
  ZtAppAnalyzeMntrTestData pelm;
  pelm.pointCount = 9;
  pelm.perPoint = 3;
  pelm.method = 2;
  mCertModes.AddBack(pelm);
  ZtAppAnalyzeMntrTestData fogra;
  fogra.pointCount = 25;
  fogra.perPoint = 3;
  fogra.method = 8;
  mCertModes.AddBack(fogra);
  if (mCertMode < static_cast<unsigned int>(mCertModes.GetCount()))
    CallUI(
        ZtMessage(ZtMntrTestMethod, GetRefID(), static_cast<long>(mCertMode), ZtString(), mUniformityPoints));
}

void ZtAppDisplayEvalWindow::UpdateCertMode(CertModes mode) {
  int index = GetTAVECVersion() < 3 ? 0 : static_cast<int>(mode);
  // Checked before anything changes, so a mode outside the table leaves the current mode and its
  // tests as they were.
  if (index < 0 || index >= mCertModes.GetCount()) ZT_THROW(ZtErr::IndexError);
  const ZtAppAnalyzeMntrTestData& data = mCertModes[index];
  SetCertMode(static_cast<unsigned int>(index), data);
  // The test list depends on the mode through its colour difference method and tolerances, so it
  // is built anew after SetCertMode.
  InitTests();
  SendUI(ZtEnableControl, ZtMntrTestSave, "0");
  CallUI(
      ZtMessage(ZtMntrTestMethod, GetRefID(), static_cast<long>(mCertMode), ZtString(), mUniformityPoints));
}

void ZtAppDisplayEvalWindow::InitTests() {
  ZtDeviceTestMgr& manager = GetTestMgr();
  const int version = GetTAVECVersion();
  // Method 2 holds below version 3 and for a mode outside the table; otherwise the mode's own
  // entry decides.
  int method = 2;
  if (version >= 3 && mCertMode < static_cast<unsigned int>(mCertModes.GetCount()))
    method = mCertModes[static_cast<int>(mCertMode)].method;
  manager.SetOption("ColorDifferenceMethod", ZtString().ltoa(method));
  manager.InitTolerances(static_cast<CertModes>(mCertMode));
  // Emptied first because this method runs at each change of mode, and the tests would otherwise
  // pile up.
  manager.ClearTests();
  manager.AddTest(new ZtDeviceTestWhite(), true);
  manager.AddTest(new ZtDeviceTestBlack(), true);
  manager.AddTest(new ZtDeviceTestGray(), true);
  manager.AddTest(new ZtDeviceTestVCGT(), true);
  manager.AddTest(new ZtDeviceTestProfile(), true);
  manager.AddTest(new ZtDeviceTestGamutVolume(), true);
  if (version != 1) manager.AddTest(new ZtDeviceReportGamutVolume(), true);
  if (version < 3) {
    manager.AddTest(new ZtDeviceISOTestGamut(), true);
  } else {
    manager.AddTest(new ZtDeviceCustomTestGamut(), true);
  }
  manager.AddTest(new ZtDeviceTestListMeasurements(), true);
}

// --- Reference charts ----------------------------------------------------------------------

bool ZtAppDisplayEvalWindow::CreateDocumentsFolder(const ZtString& subFolder, ZtFileSpec& spec) {
  ZtApplication* app = ZtApplication::Instance();
  // Any other application gets false and an untouched spec, which GetReferenceWedges takes as
  // having no user folder.
  if (!app || app->GetName() != ZtString(kUserChartsApplication)) return false;
  ZtFileSpec documents;
  documents.SetPath(kZtFolderDocuments);
  ZtFileSpec folder;
  // The parent is made first and the subfolder after it, one level per call: "TAVEC/", then for
  // example "TAVEC/Reference Wedges/".
  folder.SetFullName(documents.GetPath() + "TAVEC/");
  if (!ZtSystem::FileExists(folder)) ZtSystem::CreateDir(folder);
  folder.SetFullName(documents.GetPath() + "TAVEC/" + subFolder + "/");
  if (!ZtSystem::FileExists(folder)) ZtSystem::CreateDir(folder);
  spec = folder;
  return true;
}

void ZtAppDisplayEvalWindow::ListReferenceFolder(const ZtFileSpec& folder, bool markCustom) {
  ZtIterateDirGetFiles walker;
  walker.Start(folder, 1);
  for (int i = 0; i < walker.GetCount(); ++i) {
    const ZtFileSpec file = walker.GetFileSpec(i);
    // The try stands inside the loop so that one unreadable chart does not end the listing of the
    // others.
    try {
      ZtChartDefinition chart;
      chart.file = file.GetFullName();
      chart.name = file.GetBaseName();
      ZtString text;
      {
        ZtFile in(file, kZtReadAccess);
        text = in.ReadString();
        in.Close();
      }
      // Has to run before the reader below, which parses this same text. The result also tells a
      // plain chart from an encrypted one for the "(Custom)" mark.
      const bool scrambled = ZtEncryption::AutoDecrypt(text);
      chart.header = ZtDataBase();
      IT8Format2MatrixReader(chart.data, ZtDeviceTestGamutVolume::kCIEData, &chart.header)
          .ReadFromString(text);
      // The header is filled by the reader above, so these fields can be taken only after it has
      // run; a missing one becomes an empty text.
      chart.instrumentation = chart.header.GetString("INSTRUMENTATION", ZtString());
      chart.printConditions = chart.header.GetString("PRINT_CONDITIONS", ZtString());
      if (markCustom && !scrambled) chart.name += " (Custom)";
      // The chart joins the list and the page in the same pass, which keeps the page's positions
      // equal to the indexes SelectReference receives.
      mReferences.AddBack(chart);
      CallUI(ZtMessage(ZtMntrTestReference, GetRefID(), 0, chart.name, kListAppend));
    } catch (const ZtError&) {
      // A chart that cannot be read is left out of the list.
    }
  }
}

void ZtAppDisplayEvalWindow::GetReferenceWedges() {
  SendUI(ZtMntrTestReference, kListClear, ZtString());
  // Cleared together with the page's list, so that both start again from index 0.
  mReferences.Clear();
  // The shipped charts come from the resources folder beside the library,
  // never from a folder the working directory happens to name.
  ZtFileSpec resources;
  resources.SetPath(kZtFolderResources);
  ZtFileSpec folder;
  folder.SetFullName(resources.GetPath() + kReferenceFolder + "/");
  // The shipped charts go first: charts a user adds get higher indexes and do not move the shipped
  // ones, whose position the preferences may hold.
  ListReferenceFolder(folder, false);
  ZtFileSpec user;
  try {
    if (CreateDocumentsFolder(kReferenceFolder, user)) ListReferenceFolder(user, true);
  } catch (const ZtError&) {
    // No user folder: the shipped charts alone.
  }
  SendUI(ZtMntrTestReference, kListDone, ZtString());
}

void ZtAppDisplayEvalWindow::SelectReference(long index) {
  if (index < 0 || index >= mReferences.GetCount()) return;
  // The old measurements belong to the previous chart. With the matrix emptied, CheckResults does
  // not grade them against the new one.
  GetTestMgr().SetMeasColors(ZtMatrix());
  mReferenceIndex = static_cast<int>(index);
  GetTestMgr().SetOption("CustomGamutReference", mReferences[mReferenceIndex].file);
}

// --- Settings ------------------------------------------------------------------------------

void ZtAppDisplayEvalWindow::LoadSettings() {
  if (GetTAVECVersion() < 3) return;
  ZtDataBase* preferences = Preferences();
  // Both readers fall back to their default when there are no preferences, so the window opens
  // with default settings.
  const auto readInt = [preferences](const char* key, int def) {
    return preferences ? preferences->GetInt(key, def) : def;
  };
  const auto readText = [preferences](const char* key) {
    return preferences ? preferences->GetString(key, ZtString()) : ZtString();
  };
  // -1 means that nothing is stored; only then does the loop look for the default chart by name. A
  // custom copy marked "(Custom)" does not match that name.
  mReferenceIndex = readInt(kReferenceIndexKey, -1);
  for (int i = 0; mReferenceIndex < 0 && i < mReferences.GetCount(); ++i)
    if (mReferences[i].name.cmpIgnoreCase(kDefaultReference) == 0) mReferenceIndex = i;
  if (mReferenceIndex < 0) mReferenceIndex = 0;
  // With an empty list the index stays 0, and neither the option nor the page's selection is set.
  if (mReferenceIndex < mReferences.GetCount()) {
    GetTestMgr().SetOption("CustomGamutReference", mReferences[mReferenceIndex].file);
    SendUI(ZtMntrTestReference, mReferenceIndex, ZtString());
  }
  // A stored mode the table does not hold (an older or damaged file) falls
  // back to the first mode, so that the window still opens.
  int mode = readInt(kCertIndexKey, 0);
  if (mode < 0 || mode >= mCertModes.GetCount()) mode = 0;
  UpdateCertMode(static_cast<CertModes>(mode));
  mDeviceName = readText(kDeviceNameKey);
  mCorrectionName = readText(kCorrectionNameKey);
  ZtMeasDeviceMgr::Instance()->SetDevice(mDeviceName);
  ZtMeasDeviceMgr::Instance()->SetCorrection(mCorrectionName);
  SendUI(ZtMDSelectCorrection, 0, mCorrectionName);
}

void ZtAppDisplayEvalWindow::SaveSettings() {
  if (GetTAVECVersion() < 3) return;
  ZtApplication* app = ZtApplication::Instance();
  ZtDataBase* preferences = app ? app->GetPreferences() : nullptr;
  if (!preferences) return;
  // Only the chart and the mode are written here; the device and correction names that
  // LoadSettings reads are not.
  preferences->SetInt(kReferenceIndexKey, mReferenceIndex);
  preferences->SetInt(kCertIndexKey, static_cast<int>(mCertMode));
  app->SavePreferences();
}

// --- Uniformity and gamut preview ----------------------------------------------------------

ZtString ZtAppDisplayEvalWindow::InstrumentName() {
  // Needs a device: both callers get one first, StartEvalUniformity through GetInstrument or
  // GetDevice and Analyze through GetDevice.
  return mDevice->GetDeviceName();
}

void ZtAppDisplayEvalWindow::StartEvalUniformity() {
  // A uniformity window that is already open is brought forward and keeps its measurements;
  // nothing below runs.
  if (BringOpenUniformityWindowToFront()) return;
  if (!GetInstrument()) GetDevice(false);
  const ZtString device = InstrumentName();
  if (IsNoUniformityDevice(device)) {
    // The translated text is used as a format, so each translation has to keep exactly one %s for
    // the device name.
    const ZtString text =
        ZtLanguage::Instance()->GetString("The %s device does not support uniformity measurements!",
                                          "The %s device does not support uniformity measurements!", false);
    SendUI(ZtAlertBox, 0, ZtString(ZtFormat(text.c_str(), device.c_str()).c_str()));
    return;
  }
  ReleaseUniformityWindow();
  ZtAppMeasFullMonitor* window = CreateUniformityWindow(static_cast<int>(mCertMode));
  if (!window) ZT_THROW(ZtErr::CreateObjectErr);
  // Takes a reference for mUniformityWindow, which keeps the window after this method returns; the
  // earlier one was released above.
  window->NewRef();
  mUniformityWindow = window;
  mUniformityColors = ZtMatrix();
}

namespace {

ZtVector Through(ZtTrafo& trafo, ZtVector v) {
  // Converts only between CIE spaces, for example XYZ to Lab when the transform starts from Lab.
  // Device colours and a source type of 0 go in unchanged.
  const unsigned long source = trafo.GetSrcType();
  if (source != 0 && ZtColorType::IsCIESpace(source) && ZtColorType::IsCIESpace(v.GetType()))
    v = ZtCIEConversion(source, v);
  return trafo.Transform(v);
}

}  // namespace

void ZtAppDisplayEvalWindow::SendGamutColor(long data, const ZtString& text) {
  // The text is read as AdobeRGB and the answer is AdobeRGB too, so input and result can be
  // compared channel by channel.
  const ZtVector input = ZtString2ZtColor(ZtSpace::RGB, text);
  ZtStandardRGBTrafo adobeToXYZ(ZtSpace::RGB, ZtSpace::XYZ, kAdobeRGB);
  ZtStandardRGBTrafo adobeFromXYZ(ZtSpace::XYZ, ZtSpace::RGB, kAdobeRGB);
  const ZtVector xyz = adobeToXYZ.Transform(input);
  ZtVector shown;
  if (data == 1) {
    ZtStandardRGBTrafo sRGBToXYZ(ZtSpace::RGB, ZtSpace::XYZ, kSRGB);
    ZtStandardRGBTrafo sRGBFromXYZ(ZtSpace::XYZ, ZtSpace::RGB, kSRGB);
    ZtClipColorTrafo clip;
    // Clipping in sRGB shows what a colour outside that space would lose; the way back over XYZ
    // returns it to the input's space.
    shown = sRGBFromXYZ.Transform(xyz);
    shown = clip.Transform(shown);
    shown = adobeFromXYZ.Transform(sRGBToXYZ.Transform(shown));
  } else {
    ZtDeviceTestMgr& manager = GetTestMgr();
    if (!manager.GetCIE2DevTrafo() || !manager.GetDev2CIETrafo()) ZT_THROW(ZtErr::ArgErr);
    // The round trip through the display's own transforms gives the colour the display would
    // really show for this input.
    const ZtVector device = Through(*manager.GetCIE2DevTrafo(), xyz);
    const ZtVector cie = Through(*manager.GetDev2CIETrafo(), device);
    shown = adobeFromXYZ.Transform(ZtCIEConversion(ZtSpace::XYZ, cie));
  }
  ZtVector result(input.GetDim(), input.GetType());
  // An input of 200 that comes back as 180 is sent as 180 + 0.5 * (180 - 200) = 170, so that small
  // shifts can be seen.
  for (int i = 0; i < input.GetDim(); ++i) result[i] = shown[i] + kPreviewShift * (shown[i] - input[i]);
  SendUI(ZtMntrTestGamutColor, 0, result.GetString());
}

// --- The run -------------------------------------------------------------------------------

void ZtAppDisplayEvalWindow::Analyze() {
  // Each call handles one phase and leaves the step to the next to NextPhaseWhenDone, so the
  // measuring does not have to end within the call.
  try {
    switch (mPhase) {
      case 1:
        GetDevice(true);
        if (IsNoUniformityDevice(InstrumentName()))
          CallUI(ZtMessage(ZtEnableControl, GetRefID(), ZtOpenFullMoniMeasure, ZtString().ltoa(mMonitorIndex),
                           GetRefID()));
        BeginPhases();
        NextPhaseWhenDone();
        break;
      case 2:
        AnalyzeAll();
        NextPhaseWhenDone();
        break;
      default:
        FinishRun();
        LogReport();
        CheckResults(nullptr);
        SendUI(
            ZtInfoBox, 0,
            "Measurements successfully completed. Use the Summary and Report Pages to review the results.");
        break;
    }
  } catch (const ZtError&) {
    // The run is ended and the page's progress cleared before the same error goes on to the
    // caller.
    AbortRun();
    SendUI(ZtAddLog, 0, "Error-Stopped.\n");
    SendUI(ZtMntrTestProgress, 0, ZtString());
    throw;
  }
}

// --- Grading -------------------------------------------------------------------------------

ZtDisplayEvalGrades ZtAppDisplayEvalWindow::Grade() {
  ZtDeviceTestMgr& m = GetTestMgr();
  // Loads the limits of the current mode, which the lines below read and FailureReasons reads
  // again later.
  m.InitTolerances(static_cast<CertModes>(mCertMode));
  const int version = GetTAVECVersion();
  const bool strict = mCertMode == 1;
  const auto value = [&m](const char* key, double def) { return m.GetValue(key, def); };
  const auto limit = [&m](const char* key) { return m.GetLimit(key, -1); };

  ZtDisplayEvalGrades g;
  // A distance of 2 with a limit of 4 is a ratio of 0.5 and a score of 0.83.
  g.white = Score(value("WhiteDeltaE", kNoValue) / limit("WhiteDeltaELimit"));

  g.toneValues = value("ToneValues", 0);
  g.toneValuesMin = value("ToneValuesMinLimit", kDefaultToneMinimum);
  const double tone = version < 3 ? (kAllToneValues - g.toneValues) / kToneValueScale : 0;
  // The L deviation is stored with its sign; its size is judged, so a
  // display whose grays are too dark fails as one whose grays are too light.
  g.gray = Score(Largest({value("GrayChromaRange", kNoValue) / limit("GrayChromaRangeLimit"), tone,
                          value("GrayChromaAvg", kNoValue) / limit("GrayChromaAvgLimit"),
                          std::fabs(value("GrayBalanceLMax", kNoValue)) / limit("GrayBalanceLMaxLimit")}));

  g.profile = Score(Largest({value("ProfiledEMax", kNoValue) / limit("ProfiledEMaxLimit"),
                             value("ProfiledEAvg", kNoValue) / limit("ProfiledEAvgLimit")}));

  const double gamutDE = value("ISOGamutdEAvg", kNoValue);
  const double gamutLimit = limit("GamutdEAvgLimit");
  // The two branches meet at 1. With a limit of 3, a difference of 1.5 gives 0.5, while 5 gives (5
  // - 3) * 0.5 + 1 = 2, a score of 0.33; 7 or more scores 0.
  double r = gamutLimit > gamutDE ? gamutDE / gamutLimit : (gamutDE - gamutLimit) * 0.5 + 1;
  if (strict) {
    // The strict mode judges the worst of the gamut figure and four soft-proof figures. These
    // default to 0, so a missing one does not raise the ratio.
    ZtEvaluateMeasurements evaluation;
    evaluation.SetMode(3);
    r = Largest({r, value("SoftproofAvgdE", 0) / evaluation.GetLimit(ZtEvaluateMeasurements::kAverage),
                 value("SoftproofMaxdE", 0) / evaluation.GetLimit(ZtEvaluateMeasurements::kMaximum),
                 value("SoftproofPrimaryMaxdE", 0) / evaluation.GetLimit(ZtEvaluateMeasurements::kPrimaries),
                 value("SoftproofCompGrayMaxdE", 0) /
                     evaluation.GetLimit(ZtEvaluateMeasurements::kCompositeGrayMax)});
  }
  g.softproof = Score(r);

  // Below version 3 the soft proof is graded and shown but does not decide the pass.
  g.passed = g.white > kPassed && g.profile > kPassed && g.gray > kPassed;
  if (version >= 3) {
    g.passed = g.passed && g.softproof > kPassed;
    if (strict) g.passed = g.passed && g.toneValues >= g.toneValuesMin;
  }

  g.isoVolume = value("ISOGamutVolume", 0);
  g.sRGBVolume = value("sRGBGamutVolume", 0);
  g.adobeRGBVolume = value("AdobeRGBGamutVolume", 0);
  g.eciRGBVolume = value("ECIRGBGamutVolume", 0);
  g.gamutDE = gamutDE;
  // The classes need the finished pass, so they follow it. Newspaper has the loosest limits and
  // serves as the verdict.
  g.multiColor = PrintClass(g.passed, g.isoVolume, kMultiColorLimits, gamutDE);
  g.offsetCoated = PrintClass(g.passed, g.isoVolume, kOffsetCoatedLimits, gamutDE);
  g.offsetUncoated = PrintClass(g.passed, g.isoVolume, kOffsetUncoatedLimits, gamutDE);
  g.newspaper = PrintClass(g.passed, g.isoVolume, kNewspaperLimits, gamutDE);
  g.sRGB = Flag(g.passed && g.sRGBVolume >= kRGBSpaceVolume);
  g.adobeRGB = Flag(g.passed && g.adobeRGBVolume >= kRGBSpaceVolume);
  g.eciRGB = Flag(g.passed && g.eciRGBVolume >= kRGBSpaceVolume);
  g.toneQuality = value("ToneValuesQuality", 0) / 100;
  return g;
}

void ZtAppDisplayEvalWindow::SendGrades(const ZtDisplayEvalGrades& g) {
  // The numbers are the page's own items. The newspaper class goes out twice, as the verdict (0)
  // and as its row (5), and item 4 is always 1.
  const struct {
    long item;
    double value;
  } grades[] = {{10, g.white},    {0, g.newspaper},  {1, g.gray},         {2, g.profile},
                {3, g.softproof}, {8, g.multiColor}, {7, g.offsetCoated}, {6, g.offsetUncoated},
                {5, g.newspaper}, {4, 1.0},          {11, g.sRGB},        {12, g.adobeRGB},
                {13, g.eciRGB}};
  // Two decimals can hide a narrow failure: a score of exactly 2/3 is sent as "0.67" and has not
  // passed.
  for (const auto& grade : grades)
    SendUI(ZtMntrTestQuality, grade.item, ZtString(ZtFormat("%4.2f", grade.value).c_str()));
  if (GetTAVECVersion() >= 3)
    SendUI(ZtMntrTestQuality, 15, ZtString(ZtFormat("%6.4f", g.toneQuality).c_str()));
}

void ZtAppDisplayEvalWindow::CheckResults(ZtDocWriter* writer) {
  if (GetTestMgr().GetMeasColors().Width() == 0) return;
  // Has to come before FailureReasons, which reads the limits but does not load them for the mode
  // itself.
  const ZtDisplayEvalGrades grades = Grade();
  // A report is written with the verdict the page shows already: the log's
  // short report is begun before the run's tests have their figures, so a
  // verdict sent from there would be shown and told on figures the run has
  // not measured, and a report saved later changes none.
  if (writer) {
    ReportResults(*writer, grades);
    return;
  }
  SendGrades(grades);
  // The page shows beside the verdict the criteria that failed with their
  // figures; the report adds their causes.
  ZtString reasons;
  for (const ZtString& reason : FailureReasons(grades, false))
    reasons += (reasons.isEmpty() ? "" : "\n") + reason;
  // Sent even when empty, so that a display that passes clears the reasons of an earlier run.
  SendUI(ZtMntrTestVerdictReasons, 0, reasons);
}

// --- Messages ------------------------------------------------------------------------------

void ZtAppDisplayEvalWindow::DoMessage(const ZtMessage& message) {
  // Only messages addressed to this window are handled here; everything else, and commands not
  // listed, go to the base.
  if (message.GetTarget() == GetRefID()) {
    switch (message.GetCmd()) {
      case ZtMntrTestUniformityCheck:
        StartEvalUniformity();
        return;
      case ZtMntrTestMethod:
        // An unknown mode throws here, before the measured colours are dropped, so a bad message
        // costs no measurements.
        UpdateCertMode(static_cast<CertModes>(message.GetData()));
        GetTestMgr().SetMeasColors(ZtMatrix());
        return;
      case ZtMntrTestReference:
        SelectReference(message.GetData());
        return;
      case ZtMntrTestGamutColor:
        SendGamutColor(message.GetData(), message.GetStr());
        return;
      default:
        break;
    }
  }
  ZtAppAnalyzeMntrBase::DoMessage(message);
}

// --- The guide's variant -------------------------------------------------------------------

long ZtAppDisplayEval4MCGuideWindow::CallUI(const ZtMessage& message) {
  // Held-back boxes return 0 without reaching the page, among them the one that ends Analyze. The
  // flags let through what is said while they are set.
  if (message.GetCmd() == ZtInfoBox && !mSayingUniformity && !mSayingReport) return 0;
  return ZtCommObject::CallUI(message);
}

void ZtAppDisplayEval4MCGuideWindow::SayReportKept(const ZtString& path) {
  // Raised before ClearLine, whose own message is a ZtInfoBox as well.
  mSayingReport = true;
  ClearLine();
  ZtAppDisplayEvalWindow::SayReportKept(path);
  mSayingReport = false;
}

void ZtAppDisplayEval4MCGuideWindow::SayReportSaved(const ZtString& path) {
  mSayingReport = true;
  ClearLine();
  ZtAppDisplayEvalWindow::SayReportSaved(path);
  mSayingReport = false;
}

void ZtAppDisplayEval4MCGuideWindow::ClearLine() {
  // The guide's line tells only a text that changes it: a report saved
  // again over the same file would say what the line already shows, and
  // a screen reader would hear nothing of the save. An empty line is told
  // nothing.
  SendUI(ZtInfoBox, 0, ZtString());
}

void ZtAppDisplayEval4MCGuideWindow::SayUniformityResult() {
  // Without it the page's line would keep the measuring window's last
  // words ("Measuring device connected!") once the window has closed.
  struct Saying {
    // Refers to the window's flag, so the destructor lowers it however the call below ends, also
    // by an exception.
    bool& flag;
    explicit Saying(bool& f) : flag(f) { flag = true; }
    ~Saying() { flag = false; }
  } saying(mSayingUniformity);
  ZtAppDisplayEvalWindow::SayUniformityResult();
}
