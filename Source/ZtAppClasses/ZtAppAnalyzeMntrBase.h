#ifndef ZTAPPCLASSES_ZTAPPANALYZEMNTRBASE_H
#define ZTAPPCLASSES_ZTAPPANALYZEMNTRBASE_H

#include <functional>

#include "ZtAppClasses/ZtAppMntrTestWindow.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtAppMeasFullMonitor;
class ZtDocWriter;

// One certification mode of the display evaluation: the uniformity grid
// (points, measurements per point) and the colour-difference method.
struct ZtAppAnalyzeMntrTestData {
  int pointCount = 9;
  unsigned int perPoint = 3;
  int method = 0;
};

// The base of the windows that measure a display on the heartbeat and judge
// it. A run measures the reference colours of the device-test manager one
// per heartbeat (a patch measured once per run, kept in the measurement
// store), hands them to the manager and reports the progress; the derived
// window's Analyze decides the phases. A uniformity measurement runs through
// a full-screen measuring window. Reports (tests, uniformity, ambient light)
// go to any document writer: as HTML to the GUI, or to a file the user picks.
class ZtAppAnalyzeMntrBase : public ZtAppMntrTestWindowEx {
  ZT_DECLARE_CAST(ZtAppAnalyzeMntrBase, ZtAppMntrTestWindowEx)

 public:
  ZtAppAnalyzeMntrBase();
  ~ZtAppAnalyzeMntrBase() override;

  // Reads "TAVECVersion", then the base Init, emission-only measuring, the
  // instrument connector, the Save control off, 8027, an empty store and
  // the monitor information.
  void Init(int displayIndex, unsigned long target);

  // One heartbeat of the analysis.
  virtual void Analyze() = 0;
  virtual void BeginReport(ZtDocWriter& writer);
  virtual void EndReport(ZtDocWriter& writer);
  // Asks the GUI for a file (1007) and writes the report there, then opens it.
  virtual void SaveReport();
  // The short report as HTML to the GUI (8017).
  virtual void LogReport();
  virtual ZtAppMeasFullMonitor* CreateUniformityWindow(int mode);
  virtual void StoreMeasurement(const ZtVector& rgb, const ZtVector& value);
  // The stored value of a patch within 0.1 of rgb, else a new measurement.
  virtual ZtVector GetMeasurement(const ZtVector& rgb);
  // The last measurement shown.
  using ZtAppMntrTestWindow::GetMeasurement;
  virtual void ClearMeasurements();
  // 8029 with the display's name, profile and EDID; an unreadable profile
  // raises the reader's error.
  virtual void UpdateMonitorInfo();

  void GetDevice(bool showPrompt) override;
  void UpdateUI(int source) override;
  void DoMessage(const ZtMessage& message) override;

  // One step of the collection pass: the manager's reference colours, one
  // measured per call, then handed to the manager.
  void AnalyzeAll();
  void GenerateReport(ZtDocWriter& writer);
  void ReportUniformity(ZtDocWriter& writer);
  // 1000 to the GUI with the uniformity's largest deviations, once taken.
  virtual void SayUniformityResult();
  // A report not written because the user kept the file it would replace:
  // the line says so, with the file's path.
  virtual void SayReportKept(const ZtString& path);
  // A report written: the line names the file, as the chooser that named it
  // has gone.
  virtual void SayReportSaved(const ZtString& path);
  void ReportAmbient(ZtDocWriter& writer);
  // The rows of a report's "Basics" table that follow the display's name:
  // EDID name and serial (when the EDID is readable), the profile, its
  // creation date and the measurement device.
  void ReportDisplayRows(ZtDocWriter& writer, const ZtFileSpec& profileSpec);

  // The certification-tool version read by the last Init (default 3).
  static int GetTAVECVersion();
  // The report's name of that version ("v2.0.0" for 3).
  static ZtString GetTAVECVersionText();

  int GetPhase() const { return mPhase; }
  // Whether Save has something to write, as the GUI was last told.
  bool CanSave() const { return mSaveEnabled; }
  // Tells the GUI again whether Save has something to write (a page shown
  // anew shows the window's results as they are).
  void SendSaveState() { EnableSave(mSaveEnabled); }
  int GetStep() const { return mStep; }
  int GetStepCount() const { return mStepCount; }
  int GetReportMode() const { return mReportMode; }
  const ZtMatrix& GetUniformityColors() const { return mUniformityColors; }
  const ZtMatrix& GetStoreRGB() const { return mStoreRGB; }
  const ZtMatrix& GetStoreValues() const { return mStoreValues; }
  ZtAppMeasFullMonitor* GetUniformityWindow() const { return mUniformityWindow; }
  double GetMaxLumDeviation() const { return mMaxLumDeviation; }
  double GetMaxChromaDeviation() const { return mMaxChromaDeviation; }

  // For the windows' own set-ups and their tests.
  void SetPhase(int phase, int step) {
    mPhase = phase;
    mStep = phase == 0 ? 0 : step;
  }
  void SetProgress(const ZtVector& marks, int stepCount) {
    mProgressMarks = marks;
    mStepCount = stepCount;
  }
  void SetReportMode(int mode) { mReportMode = mode; }
  void SetCertMode(unsigned int mode, const ZtAppAnalyzeMntrTestData& data);
  void SetUniformityColors(const ZtMatrix& colors) { mUniformityColors = colors; }
  void SetAmbient(const ZtVector& ambient) { mAmbient = ambient; }

 protected:
  // Enables (or disables) the Save control.
  void EnableSave(bool enable);
  void StartAnalysis();
  void StopAnalysis();
  // The first phase of a run: the progress marks of set-up and measuring.
  void BeginPhases();
  // After the phase's action: a finished phase (step 0) gives way to the next.
  void NextPhaseWhenDone();
  // The last phase: idle again, the fields cleared, Save enabled, 1000.
  void FinishRun();
  // A failed phase: idle, colour management on, status stopped.
  void AbortRun();
  // Measures refColors' column step into measColors (made at step 0).
  void MeasureStep();
  static ZtString Translate(const char* english);
  // The writer's "Language": the code of the language Translate gives the
  // report's texts in (an HTML report's lang). Set before the writer's Begin.
  static void SetReportLanguage(ZtDocWriter& writer);
  // The integer part of |x| + 0.5.
  static int RoundAbs(double x);
  // Takes the uniformity window's measurements when complete, then lets
  // it go; answers whether they were taken.
  bool TakeUniformityResults();
  void ReleaseUniformityWindow();
  // While the uniformity's measuring window is open, a new start would make
  // a second window measuring the same places beside it: the open one is
  // brought to the front instead. Answers whether one was open.
  bool BringOpenUniformityWindowToFront();
  void StartUniformity();
  // The chosen file of a 1007 dialog, or an empty name when cancelled.
  ZtString AskSaveFile(const ZtString& request, long target);
  // generate writes the report into a writer for the file's type (PDF,
  // HTML, text or XML; other types raise "ZtGeneralErr"); the file is then
  // opened with its default application. A file that exists is replaced
  // only after a yes to the one question (ZtReplaceQuestion), No the
  // default; a No writes nothing and says so.
  void WriteReportFile(const ZtString& path, const std::function<void(ZtDocWriter&)>& generate);
  // The request text of the save dialog around the proposed file name.
  static ZtString SaveRequest(const ZtString& proposedName);
  void ColorManagement(bool enable);

  int mReportMode = -1;
  int mPhase = 0;
  int mStep = 0;
  int mStepCount = 0;
  ZtVector mProgressMarks;
  unsigned int mCertMode = 0;
  int mUniformityPoints = 9;
  unsigned int mPerPoint = 3;
  ZtMatrix mUniformityColors;
  ZtMatrix mRefColors;
  ZtMatrix mMeasColors;
  double mMaxLumDeviation = 0;
  double mMaxChromaDeviation = 0;
  ZtAppMeasFullMonitor* mUniformityWindow = nullptr;
  bool mSaveEnabled = false;
  ZtMatrix mStoreRGB;
  ZtMatrix mStoreValues;
};

#endif
