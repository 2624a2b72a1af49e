#ifndef ZTMODELS_ZTMONITORTRAFO_H
#define ZTMODELS_ZTMONITORTRAFO_H

#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtCore/ZtTemplates.h"

class ZtColorLinearization;
class ZtCurveLinearization;
class ZtInvColorTrafo;
class ZtRGBMinSqrCorrectionTrafo;
class ZtRGBXYZMatrixTrafo;

// The measured model of one display: device RGB (0..255) to XYZ in the units
// of the measurements it was built from, and back. Four parts run in order
// from RGB: the video-card calibration curves, an additive least-squares RGB
// correction, the per-channel tone curves, and the primaries with black. Every
// part may be absent and is then skipped; the model owns them all.
//
// A model is built from measured patches in this order: Init, SetColors,
// CalcCurve (or SetCurve), optionally OptimizeColorants, CalcCorrection; the
// correction's targets are computed through the primaries and curves, so it
// comes last.
class ZtMonitorTrafo : public ZtColorTrafo {
 public:
  ZtMonitorTrafo();
  ~ZtMonitorTrafo() override;
  ZtMonitorTrafo(const ZtMonitorTrafo&) = delete;
  ZtMonitorTrafo& operator=(const ZtMonitorTrafo&) = delete;

  ZtVector RGB2XYZ(const ZtVector& rgb) const override;
  // Through the numerical inverse of the correction when there is one.
  ZtVector XYZ2RGB(const ZtVector& xyz) const override;

  // Fresh primaries (D50 white, zero black), gamma 2.0 curves, no correction
  // and an identity calibration.
  void Init();
  void InitColorants();
  void InitCurve();
  void InitCalibration();
  void InitCorrection();

  // Primaries, white and black from the patches nearest to full red, green,
  // blue, white and black (one colour per column, same column order); with
  // the additive black the primaries are taken over the black as measured.
  // An empty chart throws "ZtIndexError".
  void SetColors(const ZtMatrix& rgb, const ZtMatrix& xyz);
  // Tone curves from the neutral patches (channel spread at most 0.5); with
  // fewer than two neutral levels of different value the curves stay.
  void CalcCurve(const ZtMatrix& rgb, const ZtMatrix& xyz);
  // Refits the primaries through the calibration and the curves; nothing
  // unless rgb has 3 rows.
  void OptimizeColorants(const ZtMatrix& rgb, const ZtMatrix& xyz, bool flag);
  // Fits the correction from the patches within the calibrated range (1.0 of
  // slack); with fewer than 30 of them, or no spread in their values, the
  // correction is removed, and so is a fit that leaves the model's largest
  // ΔE*ab from those patches larger than it was without. Nothing unless rgb
  // has 3 rows.
  void CalcCorrection(const ZtMatrix& rgb, const ZtMatrix& xyz);

  void SetColorants(const ZtVector& red, const ZtVector& green, const ZtVector& blue);
  void SetBlack(const ZtVector& black);
  // The primaries over a black that adds its light to every colour, as a
  // display's black does: XYZ = black + (primaries - black) x linear RGB,
  // the matrix with a black offset. It replaces the black-point compensated
  // mapping, which stands the primaries on a black of the white's
  // chromaticity and blends the measured black in only near black, so that
  // a black of another chromaticity is missing from the shadows above it.
  // Init returns to the compensated mapping.
  void SetAdditiveBlack();
  void SetWhite(const ZtVector& white);

  // A gamma value or a curve code, on all three channels.
  void SetCurve(double code);
  // The curve's samples on all three channels.
  void SetCurve(ZtCurveLinearization& curve);
  // A copy of lin becomes the curve part.
  void SetCurve(ZtColorLinearization& lin);
  // A copy of lin becomes the calibration part.
  void SetCalibration(ZtColorLinearization& lin);
  // Channel c gets the curve codes[c] (a gamma value or a curve code).
  void SetCalibration(const ZtVector& codes);

  // A debugging aid: with writeFiles, the device and measured patches and
  // the model's Lab of the patches without and with the correction go to
  // four IT8 files ("monitorRGBSet.txt", "CIESet.txt", "noCorrCIE.txt",
  // "CorrCIE.txt") in the debug log file's folder, else the temporary
  // folder. Without writeFiles nothing happens.
  void TestTrafo(const ZtMatrix& rgb, const ZtMatrix& xyz, bool writeFiles);

  // The parts themselves (null when absent), owned by the model.
  ZtRGBXYZMatrixTrafo* GetMatrixTrafo() const { return mMatrix; }
  ZtColorLinearization* GetCurveTrafo() const { return mCurve; }
  ZtRGBMinSqrCorrectionTrafo* GetRGB2LinRGBTrafo() const { return mCorrection; }
  ZtInvColorTrafo* GetLinRGB2RGBTrafo() const { return mInvCorrection; }
  ZtColorLinearization* GetCalibrationTrafo() const { return mCalibration; }

  // The fewest usable patches a correction is fitted from.
  static constexpr int kMinCorrectionPatches = 30;

 private:
  // The largest ΔE*ab (relative to the measured white) of the model's
  // colours from the measured ones of the columns given.
  double LargestPatchError(const ZtMatrix& rgb, const ZtMatrix& xyz, const std::vector<int>& columns) const;
  // The curve or calibration part, made when absent, with three curves.
  static ZtColorLinearization& ThreeChannels(ZtSmartPtr<ZtColorLinearization>& part);

  ZtSmartPtr<ZtRGBXYZMatrixTrafo> mMatrix;
  ZtSmartPtr<ZtColorLinearization> mCurve;
  ZtSmartPtr<ZtRGBMinSqrCorrectionTrafo> mCorrection;
  ZtSmartPtr<ZtInvColorTrafo> mInvCorrection;
  ZtSmartPtr<ZtColorLinearization> mCalibration;
  bool mAdditiveBlack = false;
};

#endif
