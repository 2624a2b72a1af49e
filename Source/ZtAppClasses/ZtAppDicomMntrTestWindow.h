#ifndef ZTAPPCLASSES_ZTAPPDICOMMNTRTESTWINDOW_H
#define ZTAPPCLASSES_ZTAPPDICOMMNTRTESTWINDOW_H

#include "ZtAppClasses/ZtAppAnalyzeMntrBase.h"
#include "ZtCore/ZtString.h"

class ZtDataBase;

// The window behind the DICOM page: measures the display's gray ramp for
// the DICOM grayscale test and five regions for the luminance uniformity,
// and writes the report (to a file, as HTML for the page's view) and the
// measured shades as a CSV file into the folder kept in the preferences
// ("DicomSettings", "csvSaveDirectory").
class ZtAppDicomMntrTestWindow : public ZtAppAnalyzeMntrBase {
  ZT_DECLARE_CAST(ZtAppDicomMntrTestWindow, ZtAppAnalyzeMntrBase)

 public:
  static constexpr int kRegions = 5;

  // Reads (or stores) the CSV folder and tells the page (5033).
  ZtAppDicomMntrTestWindow();

  void DoMessage(const ZtMessage& message) override;
  // The grayscale test, once.
  void InitTests() override;
  void Analyze() override;
  void BeginReport(ZtDocWriter& writer) override;
  void EndReport(ZtDocWriter& writer) override;
  void SaveReport() override;
  // The report as HTML to the page (8017); the report mode stays.
  void LogReport() override;

  // The header, the uniformity section and, with measurements, the
  // grayscale test's section; the shade table goes to a new CSV file.
  void GenerateReport(ZtDocWriter& writer);
  void ReportUniformity(ZtDocWriter& writer);
  void ReportHeader(ZtDocWriter& writer);

  const ZtString& GetCsvDirectory() const { return mCsvDirectory; }

 private:
  // The preferences' "DicomSettings", made when missing; null without an
  // application.
  static ZtDataBase* Settings();
  void SetSettings(const ZtString& text);
  void StartUniformity(long display);
  void TakeUniformity();
  // Writes the manager's shade table; a file that cannot be written is
  // told to the log and the report goes on.
  void WriteShadeTable();

  ZtString mCsvDirectory;
};

#endif
