#ifndef ZTAPPCLASSES_ZTAPPDISPLAYEVALWINDOW_H
#define ZTAPPCLASSES_ZTAPPDISPLAYEVALWINDOW_H

#include <cstdint>
#include <vector>

#include "ZtAppClasses/ZtAppAnalyzeMntrBase.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtList.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtMath/ZtMatrix.h"

class ZtFileSpec;

// One reference chart of the soft-proof test: a characterisation file of a
// print condition, listed by its base name.
struct ZtChartDefinition {
  int64_t id = -1;
  ZtMatrix colors;
  ZtMatrix data;
  ZtString file;
  ZtString name;
  ZtString note;
  ZtString instrumentation;
  ZtString printConditions;
  ZtDataBase header;
};

// What a print condition's class asks of a display that passes: at least
// this share of the reference's gamut volume and at most this average
// difference in the soft proof.
struct ZtPrintClassLimits {
  double volume;
  double averageDE;
};
inline constexpr ZtPrintClassLimits kMultiColorLimits{0.975, 4};
inline constexpr ZtPrintClassLimits kOffsetCoatedLimits{0.895, 4};
inline constexpr ZtPrintClassLimits kOffsetUncoatedLimits{0.825, 6};
inline constexpr ZtPrintClassLimits kNewspaperLimits{0.745, 8};
// The share of an RGB space's gamut volume a display that passes must hold.
inline constexpr double kRGBSpaceVolume = 0.895;

// The grades of one evaluation, computed from the test manager's stores.
struct ZtDisplayEvalGrades {
  double white = 0;
  double gray = 0;
  double profile = 0;
  double softproof = 0;
  bool passed = false;
  double multiColor = 0;      // "MultiColor, HighBody"
  double offsetCoated = 0;    // "Offset/Gravure Paper Type 1/2"
  double offsetUncoated = 0;  // "Offset on uncoated paper"
  double newspaper = 0;       // "Newspaper Printing", the verdict
  double sRGB = 0;
  double adobeRGB = 0;
  double eciRGB = 0;
  double toneQuality = 0;
  double toneValues = 0;
  double toneValuesMin = 0;
  // What the gamut rows rest on besides the pass: the shares of the gamut
  // volumes (0 to 1) and the soft proof's average difference.
  double isoVolume = 0;
  double sRGBVolume = 0;
  double adobeRGBVolume = 0;
  double eciRGBVolume = 0;
  double gamutDE = 0;
};

// The certification window: measures one display, runs the fixed test list
// against the tolerances of a certification mode ("PelmCert" or the
// stricter "FograCert"), grades the results, decides the verdict and writes
// the evaluation report, whose pages it heads through the writer callback.
class ZtAppDisplayEvalWindow : public ZtAppAnalyzeMntrBase, public ZtDocWriterCallback {
  ZT_DECLARE_CAST(ZtAppDisplayEvalWindow, ZtAppAnalyzeMntrBase)

 public:
  ZtAppDisplayEvalWindow();
  ~ZtAppDisplayEvalWindow() override;

  // The analysing base's Init, then the reference charts and the settings.
  void Init(int monitorIndex, unsigned long ownerId);

  // Builds the mode table; announces a valid current mode (8036).
  void InitCertModes();
  // "ZtIndexError" outside the table (the mode stays); below version 3
  // always mode 0.
  void UpdateCertMode(CertModes mode);
  void InitTests() override;
  // The charts of the resources' "Reference Wedges" folder; unreadable
  // ones are skipped.
  void GetReferenceWedges();
  void LoadSettings();
  void SaveSettings();

  void Analyze() override;
  // Grades and, with a writer, writes the result section; without one
  // sends the fourteen grades (8030) and the verdict's reasons (8039) to
  // the page. Nothing without measurements.
  void CheckResults(ZtDocWriter* writer);
  // The grades of the manager's stores under the current mode; the caller
  // makes sure there are measurements.
  ZtDisplayEvalGrades Grade();
  // Why the display has not passed, one text a criterion: each criterion
  // that failed with its figure against its limit and, with causes, the
  // cause the figures show (the video card's lowered whites, the soft
  // proof's patches outside the display's gamut). None when it passed.
  std::vector<ZtString> FailureReasons(const ZtDisplayEvalGrades& grades, bool causes);

  void BeginReport(ZtDocWriter& writer) override;
  void ReportHeader(ZtDocWriter& writer);
  void EndReport(ZtDocWriter& writer) override;
  void OnPageBegin(ZtDocWriter* writer, int page) override;
  // The report of a display that behaves exactly like the default RGB
  // model; the display's own profile transforms are restored afterwards.
  void Test(ZtDocWriter& writer);

  void DoMessage(const ZtMessage& message) override;

  // With the application named "ZtDisplayEvaluation" only: the folder
  // "TAVEC/<subFolder>" in the user's documents, made when missing.
  bool CreateDocumentsFolder(const ZtString& subFolder, ZtFileSpec& spec);

  unsigned int GetCertMode() const { return mCertMode; }
  int GetUniformityPoints() const { return mUniformityPoints; }
  const ZtList<ZtAppAnalyzeMntrTestData>& GetCertModes() const { return mCertModes; }
  const ZtList<ZtChartDefinition>& GetReferences() const { return mReferences; }
  int GetReferenceIndex() const { return mReferenceIndex; }

 protected:
  // The name of the current instrument.
  virtual ZtString InstrumentName();

 private:
  void ReportResults(ZtDocWriter& writer, const ZtDisplayEvalGrades& grades);
  void ReportVerdict(ZtDocWriter& writer, bool passed, bool pdf);
  void ReportCalibration(ZtDocWriter& writer, const ZtDisplayEvalGrades& grades);
  void ReportGamut(ZtDocWriter& writer, const ZtDisplayEvalGrades& grades);
  void ReportDiagram(ZtDocWriter& writer, const ZtDisplayEvalGrades& grades);
  // Why the display has not passed, under a heading of the summary.
  void ReportReasons(ZtDocWriter& writer, const ZtDisplayEvalGrades& grades);
  void SendGrades(const ZtDisplayEvalGrades& grades);
  void ListReferenceFolder(const ZtFileSpec& folder, bool markCustom);
  void StartEvalUniformity();
  void SendGamutColor(long data, const ZtString& text);
  void SelectReference(long index);

  ZtList<ZtAppAnalyzeMntrTestData> mCertModes;
  ZtList<ZtChartDefinition> mReferences;
  int mReferenceIndex = 0;
  // Where the verdict at the right margin ends (the PDF report's page
  // position), below which the summary's full-width texts go; -1 without
  // a box.
  double mVerdictBoxBottom = -1;
};

// The window inside a page of the calibration guide: no information boxes
// but the uniformity's result, the page's only word of that measurement,
// and what a report's save did (the file written, or the earlier file
// kept).
class ZtAppDisplayEval4MCGuideWindow : public ZtAppDisplayEvalWindow {
  ZT_DECLARE_CAST(ZtAppDisplayEval4MCGuideWindow, ZtAppDisplayEvalWindow)

 public:
  ZtAppDisplayEval4MCGuideWindow() = default;

  long CallUI(const ZtMessage& message) override;
  void SayUniformityResult() override;
  void SayReportKept(const ZtString& path) override;
  void SayReportSaved(const ZtString& path) override;

 private:
  // Empties the guide's line before a report's save is said.
  void ClearLine();

  bool mSayingUniformity = false;
  bool mSayingReport = false;
};

#endif
