#ifndef ZTEVAL_ZTDEVICETESTMGR_H
#define ZTEVAL_ZTDEVICETESTMGR_H

// The display tests and the manager that runs them. A window adds its tests,
// lets the manager run them once through a writer that writes nothing to
// collect the device colours they need (the reference colours), measures
// those colours on the display, hands the measurements back and runs the
// tests again with its report writer. Results, options and limits pass
// between tests and windows only through the manager's three stores.

#include <memory>

#include "ZtColor/ZtColorDifference.h"
#include "ZtCore/ZtObject.h"
#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtList.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtCIETrafo;
class ZtDeviceTestMgr;
class ZtDocWriter;
class ZtTrafo;

// The certification modes of the display evaluation: 0 the general one, 1
// the stricter one with tighter tolerances and additional criteria.
enum CertModes : int {
  kPelmCert = 0,
  kFograCert = 1,
};

// The median of the three values: a limited to the range b to c when b <= c.
double ZtMinMax(double a, double b, double c);

// The base of every display test: a colour-difference mode and its name.
class ZtDeviceTest : public ZtObject {
  ZT_DECLARE_CAST(ZtDeviceTest, ZtObject)

 public:
  ZtDeviceTest();
  ~ZtDeviceTest() override;

  // Computes, stores and reports. In the collection pass (GetMeasColors
  // empty) it asks GetMeasurement for every device colour it needs.
  virtual void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) = 0;
  virtual void SetColorDiffPolicy(eZtColorDifference mode);
  virtual eZtColorDifference GetColorDiffPolicy() const { return mPolicy; }
  const ZtString& GetColorDiffName() const { return mPolicyName; }

 private:
  eZtColorDifference mPolicy = kZtDeltaE76;
  ZtString mPolicyName;
};

class ZtDeviceTestMgr {
 public:
  ZtDeviceTestMgr();
  virtual ~ZtDeviceTestMgr();
  ZtDeviceTestMgr(const ZtDeviceTestMgr&) = delete;
  ZtDeviceTestMgr& operator=(const ZtDeviceTestMgr&) = delete;

  // --- The test list --------------------------------------------------------------------
  virtual void ClearTests();
  // With adopt the list takes over the caller's reference; without, it adds
  // one of its own.
  virtual void AddTest(ZtDeviceTest* test, bool adopt);
  // Runs every test through a null writer and records the device colours
  // they ask for, each once, in the order of the first request.
  virtual void CalcRefColors();
  // Clears the value store, then runs every test with the colour-difference
  // mode of the option "ColorDifferenceMethod" (default 2).
  virtual void Run(ZtDocWriter& writer, int mode);

  // --- Colours ----------------------------------------------------------------------------
  // Copies; empty while collecting.
  virtual ZtMatrix GetRefColors() const;
  virtual ZtMatrix GetMeasColors() const;
  // Column i is the measurement of reference column i. A matrix of another
  // width than the reference colours raises "ZtDimMismatch" and stores
  // nothing; otherwise the measured white becomes the CIE transform's
  // reference white (no white among the colours: the conversion's error).
  virtual void SetMeasColors(const ZtMatrix& xyz);
  // While collecting: records device and answers a placeholder (its D50
  // XYZ); otherwise the measurement of device, or an empty vector when it
  // was never collected.
  virtual ZtVector GetMeasurement(const ZtVector& device);
  virtual ZtCIETrafo* CIETrafo() { return mCIETrafo.get(); }

  virtual void SetMonitorIndex(int index) { mMonitorIndex = index; }
  virtual int GetMonitorIndex() const { return mMonitorIndex; }
  // The white the display's current profile was made for ('kelv' or 'XYZ
  // '), or an empty vector. Never throws.
  virtual ZtVector GetTargetWhite();

  // The display profile's transforms; not owned.
  virtual void SetDev2CIETrafo(ZtTrafo* trafo) { mDev2CIE = trafo; }
  virtual void SetCIE2DevTrafo(ZtTrafo* trafo) { mCIE2Dev = trafo; }
  virtual ZtTrafo* GetDev2CIETrafo() const { return mDev2CIE; }
  virtual ZtTrafo* GetCIE2DevTrafo() const { return mCIE2Dev; }

  // The chromatic adaptation (0, 1, 2 or 4) that best explains the
  // measurements against the profile; 0 for a white that rounds to 5000 K.
  virtual int CalcAssumedAdaptation();
  // The colour difference of every device column through dev2cie against
  // the measured column adapted from white to D50; empty without dev2cie.
  static ZtVector SamplesToErrorV(int adaptation, int colorDifference, ZtTrafo* dev2cie, ZtMatrix device,
                                  ZtMatrix measured, const ZtVector& white);

  // --- Stores -----------------------------------------------------------------------------
  virtual void SetValue(const ZtString& key, double value);
  virtual double GetValue(const ZtString& key, double defaultValue) const;
  virtual void SetValue(const ZtString& key, const ZtString& value);
  virtual ZtString GetValue(const ZtString& key, const ZtString& defaultValue) const;
  virtual void SetOption(const ZtString& key, const ZtString& value);
  virtual ZtString GetOption(const ZtString& key, const ZtString& defaultValue) const;
  virtual void SetLimit(const ZtString& key, double value);
  virtual double GetLimit(const ZtString& key, double defaultValue) const;

  // Verdict colours (RGB 0..255): green when ok, else red; and for results
  // where larger is better: green from good on, red below bad, amber between.
  virtual ZtVector GetOKColor(bool ok) const;
  virtual ZtVector GetOKColor(double value, double good, double bad) const;

  virtual int GetTestCount() const { return mTests.GetCount(); }
  virtual int GetCertMode() const { return mCertMode; }
  // Stores the mode and sets the limit store; the stricter limits of mode 1
  // only under TAVEC version 3 and above.
  virtual void InitTolerances(CertModes mode);

  // The TAVEC version read at construction (global "TAVECVersion", default 3).
  int GetTAVECVersion() const { return mTAVECVersion; }

 private:
  int FindRefColumn(const ZtVector& device, int columns) const;
  void CollectRefColor(const ZtVector& device);

  ZtList<ZtSmartPtr<ZtDeviceTest>> mTests;
  ZtMatrix mRefColors;
  ZtMatrix mMeasColors;
  bool mCollecting = false;
  std::unique_ptr<ZtCIETrafo> mCIETrafo;
  ZtTrafo* mDev2CIE = nullptr;
  ZtTrafo* mCIE2Dev = nullptr;
  ZtDataBase mValues;
  ZtDataBase mOptions;
  ZtDataBase mLimits;
  int mMonitorIndex = 0;
  int mCertMode = 0;
  int mTAVECVersion = 3;
};

#endif
