#ifndef ZTCOLOR_ZTCOLORDIFFERENCE_H
#define ZTCOLOR_ZTCOLORDIFFERENCE_H

#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// The colour-difference modes; -1 is "Undefined".
enum eZtColorDifference : int {
  kZtDeltaUndefined = -1,
  kZtDeltaAuto = 0,
  kZtDeltaRaw = 1,
  kZtDeltaE76 = 2,
  kZtDeltaLCh = 3,
  kZtDeltaLuv = 4,
  kZtDeltaJCh = 5,
  kZtDeltaJab = 6,
  kZtDeltaE94 = 7,
  kZtDeltaE2000 = 8,
  kZtDeltaE99 = 9,
  kZtDeltaE99d = 10,
  kZtDeltaE94Kuehni = 11,
  kZtDeltaXYZ = 12,
  kZtDeltaab = 13,
  kZtDeltaLC = 14,
  kZtDeltaLh = 15,
  kZtDeltaL = 16,
  kZtDeltaC = 17,
  kZtDeltaH = 18,
  kZtDeltaLcsV1 = 19,
  kZtDeltaLcsV2 = 20,
  kZtDeltaPerceptual = 21,
  kZtDeltaColorimetric = 22,
  kZtDeltaSaturation = 23,
  kZtDeltaRGB = 24,
  kZtDeltaDensity = 25,
  kZtDeltaSort = 26,
  kZtDeltaTest = 27,
  kZtDeltaMetamerism = 28,
};

// How far apart two colours are, in one of 29 modes. Every formula but the
// raw difference converts its arguments itself (ZtColorConversion), so
// callers pass colours of any type. Difference gives the per-component
// vector (first minus second), Delta its length.
//
// The Lcs formulas of modes 20 to 23 share one process-wide parameter set
// (mode 27 computes with the set last used); it is not locked: colour
// differences are computed from one thread.
class ZtColorDifference {
 public:
  explicit ZtColorDifference(eZtColorDifference mode = kZtDeltaAuto) : mMode(mode) {}
  virtual ~ZtColorDifference() = default;

  void SetType(eZtColorDifference mode) { mMode = mode; }
  eZtColorDifference GetType() const { return mMode; }

  // "Undefined" for -1, "Unknown" for any value outside 0 to 28.
  static const char* Name(int mode);
  // The mode with exactly this name; -1 for null or no match.
  static eZtColorDifference NameToMode(const char* name);
  // The colour type the current mode measures in (type for modes outside 0 to 28).
  unsigned long BestColorSpace(unsigned long type) const;

  // A mode outside 0 to 28: "ZtArgErr".
  virtual ZtVector Difference(const ZtVector& a, const ZtVector& b) const;
  // The largest absolute component for "Delta-Density", else the length.
  virtual double Delta(const ZtVector& a, const ZtVector& b) const;
  // Column i of a against column i of b. An empty a or a shorter b:
  // "ZtIndexError" (DeltaMatrix of an empty a: an empty vector).
  virtual ZtMatrix DifferenceMatrix(const ZtMatrix& a, const ZtMatrix& b) const;
  virtual ZtVector DeltaMatrix(const ZtMatrix& a, const ZtMatrix& b) const;

  virtual ZtVector DifferenceAuto(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceRaw(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceXYZ(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLuv(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLab(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLCh(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLC(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLh(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceL(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceC(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceH(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector Differenceab(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDeltaE94(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDeltaE94Kuehni(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceJCh(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceJab(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLcsV1(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceLcsV2(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDeltaE2000(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDeltaE99(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDeltaE99d(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDensityCMYK(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceDeltaSort(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceRGB(const ZtVector& a, const ZtVector& b) const;
  // A trial formula on Lcs that no mode selects.
  virtual ZtVector DifferenceDeltaTest(const ZtVector& a, const ZtVector& b) const;
  virtual ZtVector DifferenceMetamerism(const ZtVector& a, const ZtVector& b) const;

  // The display-evaluation library's older tuning of the two Lcs formulas,
  // process-wide; that library switches it on at start. Switching also
  // resets the shared LcsV2 parameters to the tuning's start set.
  static void SetOlderLcsTuning(bool on);
  static bool GetOlderLcsTuning();

 private:
  // DeltaMatrix's direct loop: CIEDE2000 of Lab matrices in this very class
  // (a subclass may override the per-pair formula).
  bool IsPlainDeltaE2000OfLab(const ZtMatrix& a, const ZtMatrix& b) const;
  static ZtVector DeltaE2000Matrix(const ZtMatrix& a, const ZtMatrix& b);

  eZtColorDifference mMode;
};

// Lab to DIN99 Lab.
ZtVector Lab2Lab99(const ZtVector& lab);
// A colour to DIN99d Lab against the white (both of any type reaching XYZ).
ZtVector XYZ2Lab99d(const ZtVector& xyz, const ZtVector& white);

#endif
