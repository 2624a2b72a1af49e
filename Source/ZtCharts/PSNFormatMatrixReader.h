#ifndef ZTCHARTS_PSNFORMATMATRIXREADER_H
#define ZTCHARTS_PSNFORMATMATRIXREADER_H

#include "ZtMath/ZtMatrix.h"

class ZtFileSpec;
class ZtString;

// Reader of PSN patch files: a stream of keywords and numbers that gives the
// patch count ("numPatches"), the device colour space as the number of its
// four-character code ("PatchesColorspace"), the patches (a token beginning
// with "Patches", one unused token, then the channel values; ink values on
// 0..255, delivered in percent) and optionally the measured Lab values
// ("numAcquiredPatches", the count, then L, a, b of each). Counts that the
// text cannot hold, values before the counts or the colour space and more
// values than announced are "ZtFormatErr", found before anything is made.
class PSNFormatMatrixReader {
 public:
  PSNFormatMatrixReader(ZtMatrix& device, ZtMatrix& lab);
  virtual ~PSNFormatMatrixReader();

  virtual void ReadFromFile(const ZtFileSpec& spec);
  virtual void ReadFromString(const ZtString& text);
  // Both matrices empty (type 0).
  virtual void InitData();

 private:
  ZtMatrix& mDevice;
  ZtMatrix& mLab;
};

#endif
