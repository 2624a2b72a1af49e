#ifndef ZTCHARTS_CSCFORMATMATRIXREADER_H
#define ZTCHARTS_CSCFORMATMATRIXREADER_H

#include "ZtMath/ZtMatrix.h"

class ZtFileSpec;
class ZtStream;
class ZtString;
class ZtVector;

// Reader of CSC gamut files: semicolon-separated text that pairs device
// values (CMYK or RGB) with measured ones (Lab or XYZ), one patch per line,
// the columns named by a header line "% name;name;…". Fills the caller's
// device and measured matrices, one patch per column. CMYK whose black stays
// at or below 0.01 is delivered as RGB 0..255.
class CSCFormatMatrixReader {
 public:
  // Lines of this many characters or more are refused ("ZtBufferTooSmall").
  static constexpr unsigned long kMaxLineLength = 9999;

  CSCFormatMatrixReader(ZtMatrix& device, ZtMatrix& measured);
  virtual ~CSCFormatMatrixReader();

  virtual void ReadFromStream(ZtStream& stream);
  virtual void ReadFromFile(const ZtFileSpec& spec);
  virtual void ReadFromString(const ZtString& text);
  // Both matrices empty (type 0), no columns known.
  virtual void InitData();
  // One data line's numbers as column row of the matrices.
  virtual void SetVector(int row, const ZtVector& values);

 private:
  // The columns of the names the reader knows, in this order.
  enum Column { kCyan, kMagenta, kYellow, kBlack, kRed, kGreen, kBlue, kL, kA, kB, kX, kY, kZ, kColumns };

  // Takes a "%" line as the header when it names a complete set.
  bool ReadHeader(const ZtString& line);
  // Whether the set's columns are all named; forgets them otherwise.
  bool KeepSet(int first);
  void StoreColumn(ZtMatrix& m, int rows, int row, const ZtVector& values, int first);
  // Cuts the matrices to the rows read; CMYK without black becomes RGB.
  void FinishData(int rows);

  ZtMatrix& mDevice;
  ZtMatrix& mMeasured;
  int mColumn[kColumns];
  // The numbers a data line must hold.
  int mCount = 0;
};

#endif
