#ifndef MCLIB_MCGUIDECERTIFICATION_H
#define MCLIB_MCGUIDECERTIFICATION_H

#include "MCLib/MCGuideMeasPanelBase.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtFileSpec;

// The certification page: shows print reference colours in display RGB
// through the display's profile, measures them one per start message and
// rates them by CIE94 after adapting the measured white to D50. The display
// complies when the average difference lies below 2.0 and the largest below
// 3.0.
class MCGuideCertification : public MCGuideMeasPanelBase {
  ZT_DECLARE_CAST(MCGuideCertification, MCGuideMeasPanelBase)

 public:
  static constexpr long kOpenCommand = MCCertificationPanel;
  static constexpr long kDrawCommand = MCCertificationColor;
  static constexpr const char* kReferenceFile = "vonrikSWOPReference.txt";
  // The report's file when the GUI names no folder: in the documents folder,
  // as the program's own folder is not writable once installed.
  static constexpr const char* kResultsFile = "SWOP-CertificationResults.txt";

  // Reads the reference; a reference or profile that fails leaves the page
  // without patches until its next activation.
  MCGuideCertification(MCGuide& guide, long id);

  void DoMessage(const ZtMessage& message) override;
  void Activate() override;
  // The report; also sends the verdict and the start button's state.
  virtual bool GetStatus(ZtString& text);
  // The reference and its display values; 49 with the profile's file name
  // when the display profile has no PCS-to-device transform.
  virtual void InitColors();
  virtual void DoStart();
  virtual void UpdateUI();

  // The limits the average and the largest difference must stay below.
  static constexpr double kAverageLimit = 2.0;
  static constexpr double kMaximumLimit = 3.0;
  static bool Complies(double average, double maximum) {
    return average < kAverageLimit && maximum < kMaximumLimit;
  }
  // The file of a save message: a bare name goes to the documents folder.
  static ZtFileSpec ResultsFile(const ZtString& path);

  int GetStep() const { return mStep; }
  int GetIndex() const { return mIndex; }
  const ZtMatrix& GetReference() const { return mReference; }
  const ZtMatrix& GetDisplayValues() const { return mDisplayValues; }
  const ZtMatrix& GetMeasuredValues() const { return mMeasuredValues; }

 protected:
  // Writes the report and opens it; results already in the file are
  // replaced only after a yes, and a file kept or not written is said on the
  // page's information line.
  void SaveReport(const ZtString& path);
  void SetPatch(long data);
  void EnableControl(long control, bool enable);

  int mStep = 0;
  int mIndex = 0;
  ZtMatrix mReference;
  ZtMatrix mDisplayValues;
  ZtMatrix mMeasuredValues;
  ZtVector mMeasuredWhite;
};

#endif
