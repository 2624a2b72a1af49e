#ifndef ZTGAMUT_ZTGAMUTMAPPING_H
#define ZTGAMUT_ZTGAMUTMAPPING_H

#include "ZtColor/ZtColorTypeTrafo.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtVector.h"

// Searches the line start + t * direction of the transform's input space for
// the point where the transform's output (a device colour) reaches the edge
// of the range it shows along the line: probes find the most central t, an
// outward search the first point outside, 20 bisection steps the edge.
// point and device receive the last evaluation (device cut to three
// channels); the result is its t. A tolerance of 0 or less means 1/255.
double FindDCSBoundary(ZtTrafo& trafo, const ZtVector& start, const ZtVector& direction, ZtVector& point,
                       ZtVector& device, double tolerance);

// A gamut check: a colour sent through two transforms (for example colour
// space -> device -> colour space) comes out as one GRAY value, the
// DeltaE-76 by which the two together moved it.
class ZtGamutTrafoTrafo : public ZtColorTypeTrafo {
 public:
  ZtGamutTrafoTrafo();
  ~ZtGamutTrafoTrafo() override;

  // The first's source type, else the second's, else Lab.
  unsigned long GetSrcType() const override;
  unsigned long GetDstType(unsigned long) const override;
  ZtVector Transform(const ZtVector& colour) override;

  // Either may be null; adopt true takes over the caller's references. A
  // member that already holds its transform is left alone.
  virtual void InitTrafo(ZtTrafo* first, ZtTrafo* second, bool adopt);

 private:
  ZtSmartPtr<ZtTrafo> mFirst;
  ZtSmartPtr<ZtTrafo> mSecond;
};

// Maps a source device's gamut onto a destination's: an XYZ rendering of an
// intent built from the two devices' black and white points, then a chroma
// scaling drawn from the two gamut hulls for "GamutCompression" (13) or a
// plain factor otherwise. Made empty; InitTrafo fills it.
class ZtCompressionTrafo : public ZtColorTypeTrafo {
 public:
  ZtCompressionTrafo();
  ~ZtCompressionTrafo() override;

  unsigned long GetDstType(unsigned long srcType) const override;
  ZtVector Transform(const ZtVector& colour) override;

  // Either transform may be null. A black whose type is the transform's
  // source type is sent through it. A member whose count already fell
  // below 1: "ZtPtrInvalid".
  virtual void InitTrafo(ZtTrafo* source, ZtTrafo* destination, int intent, double chromaScale,
                         const ZtVector& srcBlack, const ZtVector& dstBlack);

  ZtTrafo* GetCompression() const { return mCompression; }
  ZtTrafo* GetChromaScaling() const { return mChromaScaling; }

 private:
  ZtSmartPtr<ZtTrafo> mCompression;
  ZtSmartPtr<ZtTrafo> mChromaScaling;
};

#endif
