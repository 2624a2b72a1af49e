#ifndef MCLIB_MCGUIDETESTBASE_H
#define MCLIB_MCGUIDETESTBASE_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtMatrix.h"

class ZtDataBase;
class ZtDocWriter;
class ZtICCProfileMntr;

// The validation pages: the base that measures the test colours, the profile
// validation page, the proof validation page and the OEM validation page.
//
// The base shows each test colour on the display and measures it, one
// colour per heartbeat; when all are measured it stops and hands the run to
// DoStatus. It also offers what every validation page compares: the targets
// (corrected by the tested profile's own record), the profile's prediction
// of the test colours and the measurements adapted to the D50 white.
class MCGuideTestBase : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideTestBase, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCTestPanel;
  static constexpr long kDrawCommand = MCTestColor;
  MCGuideTestBase(MCGuide& guide, long id);

  void DoMessage(const ZtMessage& message) override;
  // Restarts the run from the first colour with a fresh list.
  void Start() override;
  // Nothing when not measuring; else shows white and ends the run.
  void Stop() override;

  // The evaluation of a complete run; nothing here.
  virtual void DoStatus();
  // The measured colours: 3 x (number of test colours), zero. A derived page
  // fills the test colours first.
  virtual void InitColors();
  // P (the profile's prediction, D50), M (the prediction with the profile's
  // black point), A (the measurements adapted to D50), the adaptation type
  // and the black luminance the profile records. A profile without
  // device-to-PCS transform is "ZtInvalidICCTag".
  virtual void GetColors4deltaE(ZtMatrix& profileColors, ZtMatrix& modelColors, ZtMatrix& adaptedColors,
                                int& adaptation, double& blackLuminance);
  // The guide's targets, overridden by the tested profile's 'Info' record;
  // a native white is the white the tested profile describes.
  virtual void GetReferenceValues(double& gamma, ZtVector& white, double& kelvin, double& luminance,
                                  double& brightness, ZtDataBase& info);
  // The chosen profile file, or the display's profile when none is chosen:
  // the one the display had when the last run started, whatever profile
  // was saved for the display since, until a profile is chosen or the next
  // run starts.
  virtual ZtFileSpec GetProfileToTest();
  // One step of the run.
  virtual void DoIdle();

  bool IsMeasuring() const { return mMeasuring != 0; }
  int GetCurrentColor() const { return mCurrentColor; }
  const ZtMatrix& GetTestColors() const { return mTestColors; }
  const ZtMatrix& GetMeasuredColors() const { return mMeasuredColors; }
  ZtString GetProfileName() const { return mProfileName; }
  bool UsesDisplayProfile() const { return mUseDisplayProfile; }

 protected:
  // The profile under test, read whole.
  ZtFileSpec ReadProfileToTest(ZtICCProfileMntr& profile);
  // The measured colour of the test colour nearest to rgb; "ZtIndexError"
  // without test colours.
  int NearestTestColor(const ZtVector& rgb) const;
  // The VCP 252 handshake of the Tq models around a run (guide type 10021);
  // every error is ignored.
  void SendTqHandshake(unsigned long value);

  int mMeasuring = 0;
  int mCurrentColor = 0;
  ZtMatrix mTestColors;
  ZtMatrix mMeasuredColors;
  ZtString mProfileName;
  bool mUseDisplayProfile = true;
  // The display's profile the last run tested, its results and report
  // describe it; mTested while no profile was chosen since.
  ZtFileSpec mTestedProfile;
  bool mTested = false;
};

// The profile validation page: test colours by guide type, the evaluation
// sent to the GUI and the report.
class MCGuideTest : public MCGuideTestBase {
  ZT_DECLARE_CAST(MCGuideTest, MCGuideTestBase)

 public:
  static constexpr int kMaxColors = 200;
  // A gray the profile misses by more than this (dE*ab) is named on the
  // page in words beside the figures.
  static constexpr double kGrayLimit = 1.0;

  MCGuideTest(MCGuide& guide, long id);

  void DoMessage(const ZtMessage& message) override;
  void DoStatus() override;
  void InitColors() override;

  // The whole report, Begin to End, into a writer the caller saves.
  virtual void WriteReport(ZtDocWriter& writer);
  // The chromaticity diagram and the bar chart of the differences.
  virtual void DrawGraph(ZtDocWriter& writer, const ZtMatrix& adaptedColors, const ZtMatrix& modelColors);

  const ZtString& GetShortName(int index) const { return mShortNames[index]; }
  const ZtString& GetLongName(int index) const { return mLongNames[index]; }
  int GetBlackIndex() const { return mBlackIndex; }
  int GetGrayIndex() const { return mGrayIndex; }
  int GetWhiteIndex() const { return mWhiteIndex; }

  // One number in a printf format; one that rounds to zero has no minus sign.
  static ZtString NumberText(const char* format, double value);
  // Quality figures limited to 0..1.
  static double ProfileQuality(double max76, double avg76);
  static double GrayQuality(double maxChroma, double maxAB);
  static double GamutQuality(double avgE);
  // The release-stage text of a version number: the name followed by
  // " v1.2.3" and " b", " a" or " d".
  static ZtString VersionText(const ZtString& name, long number);

 protected:
  // What the evaluation and the report share: the targets, the compared
  // colour sets and the measured tone response.
  struct Values {
    double targetGamma = 0, targetKelvin = 0, targetLuminance = 0, targetBrightness = 0;
    ZtVector targetWhite;
    ZtDataBase* info = nullptr;
    ZtMatrix profile, model, adapted;
    int adaptation = 0;
    double blackLuminance = 0;
    ZtVector black, gray, white;
    double gamma = 0, grayKelvin = 0, whiteKelvin = 0;
  };
  // Fills values; info is the caller's data base.
  void CollectValues(Values& values);
  // The report's cells shared by the validation pages: target, measured and
  // deviation of the gamma ("-" three times without a target gamma) and of
  // the luminance ("Max", the measured, an empty cell without a target).
  void WriteGammaCells(ZtDocWriter& writer, const Values& values) const;
  void WriteLuminanceCells(ZtDocWriter& writer, const Values& values) const;
  // The gray-balance name cell of test colour i on its own colour, white
  // text on the three darkest rows.
  void WriteGrayNameCell(ZtDocWriter& writer, int index) const;
  // The gamma of the gray i between black and white; false (gamma 0) for
  // black, white and a gray no brighter than black.
  bool GrayGamma(int index, const Values& values, double& gamma) const;
  // The average gamma takes the grays a reader takes for the curve, from
  // 20 % of the white's level on, as the display evaluation does: below, a
  // display's toe and the rounding of its darkest readings rule the figure.
  // A gray of them no brighter than black counts 0.
  static constexpr double kAverageGammaFrom = 0.2;
  bool CountsInAverageGamma(int index) const;
  double AverageGamma(const Values& values) const;
  // "Average Gamma = 2.20 (the grays from 20 % on)".
  ZtString AverageGammaText(const Values& values) const;
  // Writes the report to the file (its type chooses the writer) and opens it.
  void SaveReport(const ZtString& path);
  void AddColor(const ZtVector& rgb, const char* shortName, const char* longName);
  void AddStandardColors(int guideType);
  void AddRampAndCube(int guideType);
  // The gamut quality of the 46 reference colours through the profile;
  // "ZtInvalidTrafo" when a transform is missing.
  double CalcGamutQuality();
  // The three coverage percentages of the measured primaries.
  void SendGamut();

  int mBlackIndex = 0;
  int mGrayIndex = 0;
  int mWhiteIndex = 0;
  int mRedIndex = 0;
  int mGreenIndex = 0;
  int mBlueIndex = 0;
  ZtString mShortNames[kMaxColors];
  ZtString mLongNames[kMaxColors];
};

// The proof validation page: the profile validation page with the patches of
// a print reference (CMYK with their Lab) shown through the profile under
// test after its own test colours, and a report of the display figures, the
// media evaluation, the gray balance and every reference patch.
class MCGuideTestSelvane : public MCGuideTest {
  ZT_DECLARE_CAST(MCGuideTestSelvane, MCGuideTest)

 public:
  // The data of message 1112 that lists and chooses a reference file.
  static constexpr long kReferenceFileData = -4711;
  // The folder of the reference files, below the resources folder.
  static constexpr const char* kReferenceFolder = "Reference";

  MCGuideTestSelvane(MCGuide& guide, long id);
  ~MCGuideTestSelvane() override;

  // 1112 with -4711 stores the chosen reference (used from the next Start);
  // every message then goes on to the profile validation page.
  void DoMessage(const ZtMessage& message) override;
  // Lists the reference folder and sends each file's name (1112, -4711,
  // its index); a folder that cannot be listed ends the activation silently.
  void Activate() override;
  void DoStatus() override;
  // The page's own test colours, then the chosen reference's patches in
  // display RGB; anything unreadable leaves the reference patches out.
  void InitColors() override;
  void WriteReport(ZtDocWriter& writer) override;

  int GetTestColorCount() const { return mTestColorCount; }
  int GetChosenReference() const { return mChosenReference; }
  const ZtList<ZtFileSpec>& GetReferenceFiles() const { return mReferenceFiles; }
  const ZtMatrix& GetReferenceLab() const { return mReferenceLab; }
  const ZtMatrix& GetReferenceCMYK() const { return mReferenceCMYK; }
  const ZtString& GetReferenceDescription() const { return mReferenceDescription; }
  // The name of reference patch i of count: A1 to A23 and B1 to B23 for a
  // 46-patch reference, empty for any other.
  static ZtString PatchName(int index, int count);

 private:
  // Reads the chosen reference file into the three reference members.
  void ReadChosenReference();
  void WriteCalibrationTable(ZtDocWriter& writer, const Values& values);
  void WriteMediaTable(ZtDocWriter& writer, const ZtMatrix& measuredLab);
  void WriteGrayBalance(ZtDocWriter& writer, const Values& values);
  void WriteMeasurementTable(ZtDocWriter& writer, const ZtMatrix& measuredLab);

  ZtMatrix mReferenceLab;
  ZtMatrix mReferenceCMYK;
  ZtString mReferenceDescription;
  int mTestColorCount = 0;
  int mChosenReference = 0;
  ZtList<ZtFileSpec> mReferenceFiles;
};

// The OEM validation page: test colours from "TestRGB.txt" and a record of
// every validation in the profile's 'Inf2' tag.
class MCGuideTestHalvik : public MCGuideTestBase {
  ZT_DECLARE_CAST(MCGuideTestHalvik, MCGuideTestBase)

 public:
  MCGuideTestHalvik(MCGuide& guide, long id);

  void DoStatus() override;
  void InitColors() override;

  // "ValNumber" of the profile's 'Inf2' record plus one, written back.
  virtual void IncreaseValidationCounter();
  // The run's data under the current date and time in "ValData"; errors
  // are ignored.
  virtual void SetValidationData(const ZtString& data);
  // Shows the record (10515).
  virtual void UpdateInfoTag();
};

#endif
