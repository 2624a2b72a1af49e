#ifndef ZTICC_ZTICCPROFILEMNTR_H
#define ZTICC_ZTICCPROFILEMNTR_H

#include "ZtICC/ZtICCProfile.h"
#include "ZtMath/ZtMatrix.h"

class ZtColorLinearization;
class ZtColorTrafo;
class ZtCurveLinearization;
class ZtGamma;
class ZtMonitorTrafo;
class ZtTrafo;
class ZtVector;

// The ICC profile of a display: an RGB profile of class 'mntr' with an XYZ
// connection space, filled from a display model (RGB 0..255 to absolute XYZ,
// Y in cd/m²). The model's colours are adapted to D50 with the chosen
// chromatic adaptation (the numbers of ZtWhiteXYZTrafo: 0 wrong von Kries,
// 1 von Kries, 2 Bradford, 3 LMS, 4 CAT02, 5 the system's own) and the
// colorants scaled so that they add up to D50; 'lumi' keeps cd/m².
//
// Set the header's version before filling tags: 'lumi' differs in version 4,
// and so do the perceptual tables, which map black to the version 4
// reference black only when the version is already set.
class ZtICCProfileMntr : public ZtICCProfile {
  ZT_DECLARE_CAST(ZtICCProfileMntr, ZtICCProfile)

 public:
  // Version 2.4.0, class 'mntr', data 'RGB ', connection space 'XYZ '.
  ZtICCProfileMntr();
  ~ZtICCProfileMntr() override;

  // 'lumi', 'rXYZ', 'gXYZ', 'bXYZ', 'bkpt', 'wtpt' (D50 when whiteIsD50,
  // else the display white at Y = 1) and 'chad' from the model's red, green,
  // blue, black and white. "ZtArgErr", before any tag is added, for a white
  // of Y 0 or below.
  void SetColors(const ZtColorTrafo& model, int adaptation, bool whiteIsD50);
  // The three colorants as given (no adaptation), made non-negative: a
  // component below 0 becomes 0 and the other two of that component take up
  // what it lent, so that the white stays, and the black of tone curves
  // already in the profile that start above 0 where it can (else they
  // shrink in proportion, which keeps the white).
  void SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue);
  void SetBlack(const ZtVector& black);
  // 'wtpt'; with normalize scaled to Y = 1 unless its Y is 0.
  void SetWhite(const ZtVector& white, bool normalize);
  // 'lumi' in cd/m², X and Z 0 in a version 4 profile.
  void SetLumiTag(const ZtVector& white);
  // 'chad' adapting the white to D50; the identity for type 0. "ZtArgErr"
  // for a white of Y 0 or below.
  void AddChromaticAdaptationTag(const ZtVector& white, int adaptation);
  // 'rTRC', 'gTRC', 'bTRC': a value above 0 is a gamma, 0 and below a coded
  // curve of ZtCurveLinearization::SetCurve sampled at 256 points.
  // "ZtArgErr" for fewer than three values.
  void SetGamma(const ZtVector& gammas);
  // The same from the first three curves of an RGB linearisation.
  void SetGamma(ZtColorLinearization& curves);
  // A gamma curve as its exponent, any other as 256 samples over [0, 1].
  void AddLinearizationCurveTag(const ZtCurveLinearization& curve, icTagSignature signature);
  // 'vcgt' from a gamma table, or from the table loaded for a display.
  void SetGammaTable(ZtGamma& table);
  void SetGammaTable(int display);
  // The 'vcgt' table into table; "ZtMissingICCTag" without one.
  void GetGammaTable(ZtGamma& table);

  // Lookup tables (lut16, 3 in, 3 out). FillLUTTags writes A2B1, B2A1, A2B0
  // and B2A0 (the last on B2A1's grid and output tables). A2B1 samples the
  // whole model through the tone curves as input tables (gamma 2.0 without a
  // curve stage); B2A1 inverts matrix, curves (the black folded into them as
  // an offset), correction and calibration stage by stage; A2B0 maps black
  // to zero (version 4: to the reference black). In a version 4 profile a
  // table from the device whose colours fall outside the 16-bit XYZ
  // encoding (an X below 0 once adapted to D50) gets a float twin 'D2Bx'
  // beside it (the multi-process type, which lcms2 takes before the table),
  // and the profile becomes version 4.3, the first that defines it; one
  // whose colours fit has none. A version 2 profile (the display profiles'
  // own version) gets none: every reader takes its 16-bit tables, which
  // hold such colours at the encoding's edge. A model white of Y 0 or below: "ZtArgErr" before
  // the tag is made. B2A1ToB2A0Tag without 'B2A1': "ZtMissingICCTag".
  void FillLUTTags(ZtMonitorTrafo& model, int gridPoints, int adaptation);
  void FillA2B1Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation);
  void FillB2A1Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation);
  void FillA2B0Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation);
  void B2A1ToB2A0Tag(ZtMonitorTrafo& model, int adaptation);
  void FillB2A0Tag(ZtMonitorTrafo& model, int gridPoints, int adaptation);
  // One table sampled from a 3-to-3 transform (identity input and output
  // tables), an 'A2Bx' table to XYZ with its float twin as above;
  // "ZtDimMismatch" for other dimensions, no tag then.
  void FillLut(ZtTrafo& trafo, icTagSignature signature, int inputEntries, int outputEntries, int gridPoints);

  // Converts as ZtICCProfileBasic does; then a profile of colorants and tone
  // curves without tables, whose colorants had to leave a negative number
  // out, holds the display's own colorants in a float twin 'D2B1' (its
  // tone curves, then the colorants on a grid of 2 points, exact for a
  // matrix) where its version can hold float tables (version 4, which
  // becomes 4.3): readers of float tables take the colours as the display
  // shows them, others the nearest non-negative colorants. A version that
  // holds no float tables (2) keeps those nearest colorants only where they
  // show the colour cube's corners within ΔE2000 1 of the display's own;
  // farther, the colorant tags hold the display's own colorants, negative
  // number and all: a profile true to the display before one free of
  // negative numbers.
  void SetFormat(int format) override;

 private:
  void UpdateMatrixFloatTwin();
  // The colorant tags from three columns (XYZ on Y = 100).
  void AddColorantTags(const ZtMatrix& columns);

  // The colorants as given to SetColorants (XYZ on Y = 100, one column
  // each) where the colorant tags had to leave a negative number out;
  // empty otherwise.
  ZtMatrix mShownColorants;
  // The nearest non-negative colorants written in their place.
  ZtMatrix mNonNegativeColorants;
};

#endif
