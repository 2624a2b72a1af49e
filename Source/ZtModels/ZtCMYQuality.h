#ifndef ZTMODELS_ZTCMYQUALITY_H
#define ZTMODELS_ZTCMYQUALITY_H

#include "ZtMath/ZtVector.h"

// Hue and chroma error of a measured colour against a primary, or a
// secondary against the sum of its two primaries, in LCh: 10 degrees of hue
// or 10 units of chroma give a full-scale value; both in [-1, 1]. The
// primaries start as the XYZ of pure red, green and blue.
class ZtCMYQuality {
 public:
  ZtCMYQuality();

  void SetRed(const ZtVector& red);
  void SetGreen(const ZtVector& green);
  void SetBlue(const ZtVector& blue);
  void TestRed(const ZtVector& measured);
  void TestGreen(const ZtVector& measured);
  void TestBlue(const ZtVector& measured);
  // Against red + green, red + blue, green + blue.
  void TestYellow(const ZtVector& measured);
  void TestMagenta(const ZtVector& measured);
  void TestCyan(const ZtVector& measured);
  double GetHueQuality() const { return mHueQuality; }
  double GetChromaQuality() const { return mChromaQuality; }

 private:
  void Test(const ZtVector& measured, const ZtVector& reference);

  ZtVector mRed;
  ZtVector mGreen;
  ZtVector mBlue;
  double mChromaQuality = 0.0;
  double mHueQuality = 0.0;
};

#endif
