/*
 * Runs the DICOM grayscale test and the five-region uniformity check for one display and reports
 * both. Analyze is stepped through its phases by the base class's state, while the uniformity
 * check runs in its own window, whose end message leads to TakeUniformity. Both paths end in
 * LogReport, which builds the whole report from the results present at that moment; SaveReport
 * builds it again for a file. The display index, the report mode and the uniformity colours are
 * shared by these steps, and the shade table can be fetched only after the test manager has run.
 */
#include "ZtAppClasses/ZtAppDicomMntrTestWindow.h"

#include <cmath>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtAppMeasMonitor.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtDatedFileName.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtDocWriters/ZtHTMLWriter.h"
#include "ZtEval/ZtDeviceTestGSDF.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr long kOpenCommand = 5030;
constexpr const char* kSettings = "DicomSettings";
// Serves both as the preferences key and as the first word of the page's settings message, so a
// change here affects stored settings and the message format.
constexpr const char* kCsvKey = "csvSaveDirectory";
// The grayscale test's report mode that also leaves the shade table.
constexpr int kExportMode = 2;
// The RGB value of all three channels in each uniformity patch.
constexpr double kGrayLevel = 128;

ZtString Text(const std::string& text) {
  return ZtString(text.c_str());
}

// The words of text between TABs, up to the first empty one.
std::vector<ZtString> TabWords(const ZtString& text) {
  std::vector<ZtString> words;
  const std::string all = text.c_str();
  size_t start = 0;
  // A TAB at the very end puts start at the text's length, where substr still gives an empty word
  // and the loop ends: "a<TAB>b<TAB>" yields a and b, "a<TAB><TAB>b" only a.
  while (start <= all.size()) {
    const size_t tab = all.find('\t', start);
    const std::string word = all.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (word.empty()) break;
    words.push_back(Text(word));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return words;
}

// A missing word raises an error here instead of reading past the end of the list.
const ZtString& WordAt(const std::vector<ZtString>& words, size_t index) {
  if (index >= words.size()) ZT_THROW_MSG(ZtErr::IndexError, "The settings text lacks a word");
  return words[index];
}

// The user's documents folder: the program's own folder is not writable.
ZtString DocumentsFolder() {
  ZtFileSpec folder;
  folder.SetPath(kZtFolderDocuments);
  return folder.GetPath();
}

}  // namespace

ZtAppDicomMntrTestWindow::ZtAppDicomMntrTestWindow() {
  mUniformityPoints = kRegions;
  mPerPoint = 1;
  mOpenCommand = kOpenCommand;
  mReportMode = 1;
  // Without preferences the folder stays empty, and the page is told so all the same.
  if (ZtDataBase* settings = Settings())
    mCsvDirectory = settings->GetString(kCsvKey, DocumentsFolder(), true);
  SendUI(ZtDicomSettingsExportDir, 0, mCsvDirectory, 0);
}

ZtDataBase* ZtAppDicomMntrTestWindow::Settings() {
  ZtApplication* app = ZtApplication::Instance();
  ZtDataBase* preferences = app ? app->GetPreferences() : nullptr;
  return preferences ? preferences->GetDB(kSettings, true) : nullptr;
}

void ZtAppDicomMntrTestWindow::InitTests() {
  // Checked first so that repeated calls do not add the test, and with it its report section, a
  // second time.
  if (GetTestMgr().GetTestCount() == 0) GetTestMgr().AddTest(new ZtDeviceTestGSDF(), true);
}

void ZtAppDicomMntrTestWindow::SetSettings(const ZtString& text) {
  const std::vector<ZtString> words = TabWords(text);
  // A message with another key is ignored, but an empty one raises IndexError.
  if (WordAt(words, 0) != ZtString(kCsvKey)) return;
  // Read before anything is assigned: if the folder word is missing, the error leaves both the
  // member and the preferences as they were.
  const ZtString folder = WordAt(words, 1);
  mCsvDirectory = folder;
  if (ZtDataBase* settings = Settings()) settings->SetString(kCsvKey, folder);
}

// --- Uniformity ----------------------------------------------------------------------------

void ZtAppDicomMntrTestWindow::StartUniformity(long display) {
  // The open measurement keeps its display until its window has closed.
  if (BringOpenUniformityWindowToFront()) return;
  if (!GetInstrument()) GetDevice(false);
  ReleaseUniformityWindow();
  // Five points at one measurement each give five patches, all of the same gray. ReportUniformity
  // computes the same product to recognise a complete result.
  const int count = mUniformityPoints * static_cast<int>(mPerPoint);
  ZtMatrix colors(3, count, ZtSpace::RGB);
  for (int i = 0; i < count; ++i)
    colors.SetColVector(i, ZtVector(3, ZtSpace::RGB, kGrayLevel, kGrayLevel, kGrayLevel));
  auto* window = new ZtAppMeasFullMonitor();
  try {
    window->SetMeasurementsPerPoint(1);
    // A negative index keeps the display chosen before. The index is a member because the report
    // header names the same display.
    if (display >= 0) mMonitorIndex = static_cast<int>(display);
    window->InitMonitor(GetInstrument(), mMonitorIndex);
    window->SetColors(colors, 0, ZtMatrix());
    // Makes the window send ZtMeasureEnd to this object when it is done; DoMessage then takes the
    // results.
    window->SetOption(ZtAppMeasWindowBase::kNotifyEnd, GetRefID());
  } catch (const ZtError&) {
    window->Delete();
    throw;
  }
  // The reference and the member are set only after the whole setup has succeeded, so the error
  // path above has just the new window to delete.
  window->NewRef();
  mUniformityWindow = window;
  // Emptied so that a report built during the new measurement leaves the uniformity section out
  // instead of showing old values.
  mUniformityColors = ZtMatrix();
}

void ZtAppDicomMntrTestWindow::TakeUniformity() {
  // Without usable results the report and the controls stay as they are, but the page still hears
  // that the check has finished.
  if (TakeUniformityResults()) {
    LogReport();
    EnableSave(true);
    SendUI(ZtEnableControl, ZtMntrTestUniformityCheck, "1");
  }
  SendUI(ZtMntrTestUniformityFinished, 0, ZtString(), 0);
}

// --- Analysis ------------------------------------------------------------------------------

void ZtAppDicomMntrTestWindow::Analyze() {
  try {
    // Each call does the work of one phase, and NextPhaseWhenDone decides about moving on. Phase 1
    // gets the instrument before the phases begin, phase 2 measures, and any other value closes
    // the run and reports.
    switch (mPhase) {
      case 1:
        GetDevice(false);
        BeginPhases();
        break;
      case 2:
        AnalyzeAll();
        break;
      default:
        FinishRun();
        LogReport();
        SendUI(ZtMntrTestFinished, 0, ZtString(), 0);
        break;
    }
    NextPhaseWhenDone();
  } catch (const ZtError&) {
    // The run is ended and the progress text cleared before the error is passed on, so the page
    // does not keep showing a measurement under way.
    AbortRun();
    SendUI(ZtAddLog, 0, "Error-Stopped.\n", 0);
    SendUI(ZtMntrTestProgress, 0, ZtString());
    throw;
  }
}

// --- Reports -------------------------------------------------------------------------------

void ZtAppDicomMntrTestWindow::BeginReport(ZtDocWriter& writer) {
  writer.Clear();
  writer.SetOption("Title", Translate("DICOM Varnholm") + " " +
                                (mReportMode == 1 ? Translate("Report") : Translate("Summary")));
  // Title and language are set before Begin, and after Clear has reset the writer.
  SetReportLanguage(writer);
  writer.Begin();
  ReportHeader(writer);
}

void ZtAppDicomMntrTestWindow::EndReport(ZtDocWriter& writer) {
  writer.End();
}

void ZtAppDicomMntrTestWindow::ReportHeader(ZtDocWriter& writer) {
  // Each SaveState is paired with a RestoreState, so the centring and the table options do not
  // carry over into the sections that follow.
  writer.SaveState();
  writer.SetOption("Align", "Center");
  writer.Headline(Translate("DICOM Standard\nVarnholm\n") +
                  (mReportMode == 1 ? Translate("Report") : Translate("Summary")));
  writer.Text("\n\n");
  writer.RestoreState();

  writer.SaveState();
  writer.Section(Translate("Basics"), true);
  writer.Text("\n");
  writer.SetOption("TableBorder", "0");
  writer.SetOption("CellWidths", "200");
  writer.BeginTable(2);
  const auto row = [&writer](const char* label, const ZtString& value) {
    writer.TableCell(Translate(label) + " ");
    writer.TableCell(value);
  };
  row("Date:", ZtSystem::GetDate().GetReportString());
  row("Report-Version:", GetTAVECVersionText());
  ZtMonitorMgr& monitors = *ZtMonitorMgr::Instance();
  ZtString name;
  monitors.GetName(mMonitorIndex, name);
  // Windows device names such as \\.\DISPLAY1 start with a backslash; the row is left out for
  // them.
  if (name.c_str()[0] != '\\') row("Monitor-Name:", name);
  ZtFileSpec profileSpec;
  monitors.GetSystemProfile(mMonitorIndex, profileSpec);
  ReportDisplayRows(writer, profileSpec);
  writer.EndTable();
  writer.Text("\n\n");
  writer.RestoreState();
}

void ZtAppDicomMntrTestWindow::ReportUniformity(ZtDocWriter& writer) {
  const int count = mUniformityPoints * static_cast<int>(mPerPoint);
  // Only a complete set is reported: with 5 points expected, 0 or 4 stored colours produce no
  // section at all.
  if (count <= 0 || mUniformityColors.Width() != count) return;
  std::vector<double> luminance(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ZtVector v = mUniformityColors.GetColVector(i);
    v.SetType(mUniformityColors.GetType());
    // Component 1 of XYZ is Y, the luminance.
    luminance[static_cast<size_t>(i)] = ZtCIEConversion(ZtSpace::XYZ, v)[1];
  }
  // The first region, LM, is the reference for all the others, so its own row reads 100% and 0%.
  const double reference = luminance[0];
  // A dark reference region leaves the ratios undefined.
  const bool defined = reference > 0;

  writer.Text("\n");
  writer.Section(Translate("Uniformity"), true);
  writer.Text("\n");
  if (mReportMode == 1) {
    writer.Text(Translate("The tolerances for Type A and Type B devices:") + "\n\n");
    writer.SetOption("CellWidths", "140 50 50");
    writer.BeginTable(3);
    for (const char* head : {"Tolerances for", "CRT", "TFT"})
      writer.ColoredTableCell(Translate(head), WhiteRGB(), GrayRGB());
    for (const char* cell : {"Type A", "-30%", "15%", "Type B", "-35%", "20%"})
      writer.TableCell(Translate(cell));
    writer.EndTable();
    writer.Text("\n\n");
    // This text is a format string: a translation must keep the doubled percent sign and the
    // single %d.
    writer.Text(Text(ZtFormat(Translate("This test shows the luminance deviations (in %%) on the entire "
                                        "screen area based on %d measurements.")
                                  .c_str(),
                              count)));
    writer.Text("\n\n");
    writer.SetOption("CellWidths", "60 60 60 60");
    writer.BeginTable(4);
    for (const char* head : {"Region", "cd/m\xc2\xb2", "%", "% deviation"}) writer.TableCell(Translate(head));
    const char* regions[kRegions] = {"LM", "LE1", "LE2", "LE3", "LE4"};
    for (int i = 0; i < count; ++i) {
      // Names exist for the first kRegions rows only; a higher index is printed as a number
      // instead of reading past the array.
      writer.TableCell(i < kRegions ? Translate(regions[i]) : Text(ZtFormat("%d", i)));
      writer.TableCell(Text(ZtFormat("%6.2f", luminance[static_cast<size_t>(i)])));
      if (defined) {
        // Both columns use the same rounded value and so agree: 170 against a reference of 200
        // gives 85% and -15%.
        const int percent = RoundAbs(luminance[static_cast<size_t>(i)] / reference * 100);
        writer.TableCell(Text(ZtFormat("%d%%", percent)));
        writer.TableCell(Text(ZtFormat("%d%%", percent - 100)));
      } else {
        writer.TableCell("n/a");
        writer.TableCell("n/a");
      }
    }
    writer.EndTable();
    writer.Text("\n\n");
  }
  if (mReportMode == 0 || mReportMode == 1) {
    double sum = 0;
    double largest = 0;
    for (double y : luminance) {
      if (!defined) break;
      // With luminances 200, 180, 190, 170 and 210 the deviations are 0, 0.1, 0.05, 0.15 and 0.05:
      // average 0.35 / 5 = 7%, largest 15%. The reference's own 0 counts in the average.
      const double deviation = std::fabs(y / reference - 1);
      sum += deviation;
      if (deviation > largest) largest = deviation;
    }
    // The huge value keeps an undefined result from passing for a small deviation.
    mMaxLumDeviation = defined ? largest : 1000000.0;
    writer.SetOption("CellWidths", "140 50 50");
    writer.BeginTable(3);
    writer.TableCell(ZtString());
    writer.TableCell(Translate("Avg"));
    writer.TableCell(Translate("Max"));
    writer.TableCell(Translate("Luminance Deviation (in %)"));
    writer.TableCell(defined ? Text(ZtFormat("%d%%", RoundAbs(sum / count * 100))) : ZtString("n/a"));
    writer.TableCell(defined ? Text(ZtFormat("%d%%", RoundAbs(largest * 100))) : ZtString("n/a"));
    writer.EndTable();
    writer.Text("\n\n");
  }
}

void ZtAppDicomMntrTestWindow::WriteShadeTable() {
  // The text comes from the test manager, so GenerateReport calls this only after Run in export
  // mode.
  const ZtString text = GetTestMgr().GetValue("DicomExportCsv", ZtString());
  const ZtString name = ZtDatedFileName("Report", ".csv", true);
  // The stored folder takes precedence over the member, which is used only when there are no
  // preferences.
  if (ZtDataBase* settings = Settings()) mCsvDirectory = settings->GetString(kCsvKey, ZtString());
  const ZtString path = mCsvDirectory.isEmpty() ? name : mCsvDirectory + "/" + name;
  try {
    ZtFileSpec spec;
    spec.SetFullName(path);
    // Beside and renamed: a table that cannot be written whole leaves an
    // earlier one of the same name as it was.
    ZtFileReplacement::WriteWholeFile(spec, text.c_str(), static_cast<unsigned long>(text.length()));
  } catch (const ZtError& e) {
    // The report itself is still good: a table that cannot be written
    // must not stop the measurement's last step.
    SendUI(ZtAddLog, 0, Translate("The shade table could not be written: ") + path + " (" + e.what() + ")\n",
           0);
  }
}

void ZtAppDicomMntrTestWindow::GenerateReport(ZtDocWriter& writer) {
  BeginReport(writer);
  ReportUniformity(writer);
  // Every report built with measured shades also writes the table, so showing the report and then
  // saving it exports twice.
  if (GetTestMgr().GetMeasColors().Width() > 0) {
    GetTestMgr().Run(writer, kExportMode);
    WriteShadeTable();
  }
  EndReport(writer);
}

void ZtAppDicomMntrTestWindow::LogReport() {
  ZtHTMLWriter writer;
  GenerateReport(writer);
  SendUI(ZtMntrTestReportHtml, 0, writer.GetText());
}

void ZtAppDicomMntrTestWindow::SaveReport() {
  const ZtString name = ZtString("\t") + ZtDatedFileName("Report", ".pdf");
  const ZtString path = AskSaveFile(SaveRequest(name), 0);
  // No path means there is nothing to save to, so no report is built and no table written.
  if (path.isEmpty()) return;
  WriteReportFile(path, [this](ZtDocWriter& writer) { GenerateReport(writer); });
}

// --- Messages ------------------------------------------------------------------------------

void ZtAppDicomMntrTestWindow::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtDicomGrayShades:
      // Only the option is stored; neither a measurement nor a report starts here.
      GetTestMgr().SetOption("DicomGrayShades", ZtString().ltoa(message.GetData()));
      return;
    case ZtDicomSettingsExportDir:
      SetSettings(message.GetStr());
      return;
    case ZtMntrTestSave:
      SaveReport();
      return;
    case ZtMntrTestUniformityCheck:
      StartUniformity(message.GetData());
      return;
    case ZtMeasureEnd:
      TakeUniformity();
      return;
    default:
      ZtAppAnalyzeMntrBase::DoMessage(message);
      return;
  }
}
