#ifndef ZTCHARTS_CSCFORMATMATRIXWRITER_H
#define ZTCHARTS_CSCFORMATMATRIXWRITER_H

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtMatrix.h"

class ZtFileSpec;
class ZtStream;

// Writer of CSC gamut files from a device and a measured set (given in
// either order): RGB is written as CMY ink with black 0, spectral data as
// Lab. Sets of other types write no columns. Two sets that both write
// columns must hold the same number of patches ("ZtDimMismatch").
class CSCFormatMatrixWriter {
 public:
  CSCFormatMatrixWriter(const ZtMatrix& first, const ZtMatrix& second);
  virtual ~CSCFormatMatrixWriter();

  virtual void Write2Stream(ZtStream& stream);
  // The whole text is made first, so a failure leaves no file behind.
  virtual void Write2File(const ZtFileSpec& spec);
  virtual ZtString Write2String();

 private:
  ZtMatrix mFirst;
  ZtMatrix mSecond;
};

#endif
