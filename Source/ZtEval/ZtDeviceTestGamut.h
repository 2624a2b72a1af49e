#ifndef ZTEVAL_ZTDEVICETESTGAMUT_H
#define ZTEVAL_ZTDEVICETESTGAMUT_H

#include "ZtEval/ZtDeviceTestMgr.h"
#include "ZtEval/ZtEvaluateMeasurements.h"

// The soft-proof gamut test: how well the display, through its profile,
// shows the colours of a print reference. Every reference colour is sent
// through the profile's CIE-to-device transform, measured, adapted from the
// measured white to D50 and compared with the reference. Stores
// "ISOGamutdEAvg" (and in certification mode 1 the evaluation's results
// "SoftproofAvgdE", "SoftproofMaxdE", "SoftproofPrimaryMaxdE",
// "SoftproofCompGrayMaxdE", and the patches beyond the maximum's limit by
// their inks and differences, split by whether the display's gamut holds
// them: "SoftproofPatchLimit", "SoftproofPatchesOutsideGamut" and
// "SoftproofPatchesInsideGamut", texts such as "C100 (9.6), C100 Y100
// (6.4)") and writes the "Soft Proof Quality" section. The reference comes
// from the subclasses.
class ZtDeviceTestGamut : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestGamut, ZtDeviceTest)

 public:
  // Mode 1 writes the colour-by-colour table, any other the summary.
  // "ZtArgErr" without the CIE-to-device transform, before anything is
  // written (also while collecting).
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;

  // The chart's percentage of a quality (result / limit); a quality just
  // above 1 that would print as the limit moves *value 0.01 away from zero
  // so that it never reads as equal. -1 without a value.
  virtual int AdjustResults(double quality, double limit, double* value);
  // The value printed with the number of decimals and read back.
  virtual double GetRoundedResult(double value, int decimals);
  // The evaluation's judged rows, each with its limit and its result, when
  // the evaluation succeeds: a bar chart into a PDF writer in mode 1, a
  // table (criterion, limit, result in its verdict colour) otherwise.
  virtual void DrawSoftproofEvaluation(ZtDocWriter& writer, int mode, ZtDeviceTestMgr& mgr);
  // The reference colours as XYZ and their device values (CMYK), one per
  // column in the same order.
  virtual ZtMatrix GetRefCIEData() = 0;
  virtual ZtMatrix GetRefDevData() = 0;

  ZtEvaluateMeasurements& GetEvaluator() { return mEvaluator; }

 private:
  void DrawSoftproofChart(ZtDocWriter& writer);
  void WriteSoftproofCriteria(ZtDocWriter& writer, ZtDeviceTestMgr& mgr);
  // The introduction's sentence on what the test judges.
  ZtString ComplianceText(ZtDeviceTestMgr& mgr, bool evaluated);
  // A judged row's result as the report shows it: rounded to one decimal
  // and, just above its limit, never shown as the limit itself.
  double ShownResult(int row);
  // The patches beyond the maximum's limit into the manager's stores (see
  // above); dE the patches' differences, ref their colours (XYZ), inks their
  // device values.
  void StorePatchesBeyondMaximum(ZtDeviceTestMgr& mgr, const ZtVector& dE, const ZtMatrix& ref,
                                 const ZtMatrix& inks, ZtTrafo* cie2dev);
  // The stored patches, named in the section: those the display cannot show
  // apart from those it can.
  void WritePatchesBeyondMaximum(ZtDocWriter& writer, ZtDeviceTestMgr& mgr);

  ZtEvaluateMeasurements mEvaluator;
};

// The soft-proof test against the shipped chart "MonitorGamutTest.txt".
class ZtDeviceISOTestGamut : public ZtDeviceTestGamut {
  ZT_DECLARE_CAST(ZtDeviceISOTestGamut, ZtDeviceTestGamut)

 public:
  // Read anew at every call; reading errors are the reader's.
  ZtMatrix GetRefCIEData() override;
  ZtMatrix GetRefDevData() override;
};

// The soft-proof test against a characterisation the user chooses (option
// "CustomGamutReference", default "MonitorGamutTest.txt"), evaluated at the
// patches of the media wedge (chart 23, "MediaWedge-V3").
class ZtDeviceCustomTestGamut : public ZtDeviceTestGamut {
  ZT_DECLARE_CAST(ZtDeviceCustomTestGamut, ZtDeviceTestGamut)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
  // Error 12 "Could not open reference file! <path>" when the file is missing.
  ZtMatrix GetRefCIEData() override;
  ZtMatrix GetRefDevData() override;

  const ZtString& GetReferenceFile() const { return mReferenceFile; }
  void SetReferenceFile(const ZtString& name) { mReferenceFile = name; }

 private:
  ZtString mReferenceFile;
};

#endif
