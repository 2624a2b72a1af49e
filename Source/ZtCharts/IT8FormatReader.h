#ifndef ZTCHARTS_IT8FORMATREADER_H
#define ZTCHARTS_IT8FORMATREADER_H

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtDataBase;
class ZtFileSpec;
class ZtStream;

// The column name of one channel in IT8/CGATS files: the colour type's plain
// channel name, upper-cased for Lab ("LAB_L", "RGB_R", "SPECTRAL_NM_380").
ZtString GetIT8ChannelName(unsigned long space, int channel);

// The matrix of a CGATS text as the resource manager's LoadMatrix gives it:
// the rows of the last colour space named, keywords not kept.
ZtMatrix IT8ReadMatrix(const ZtString& text);
// Makes IT8ReadMatrix the resource manager's matrix reader. The resource
// manager sits below the chart formats, so the application registers the
// reader once at start.
void IT8RegisterMatrixReader();

// Reader of IT8.7 / CGATS.17 measurement text: a header of keyword lines, a
// data format that names the columns and a data block of rows. The colour
// spaces present are recognised by their column names; one of them, chosen by
// the search space (a colour type, a class code 1 to 4, or 0 for any), is
// delivered row by row to the subclass. Plain class, created on the stack.
class IT8FormatReader {
 public:
  // Spectral spaces have 36 channels: 380 nm to 730 nm in steps of 10 nm.
  static constexpr int kMaxChannels = 36;
  // Tokens and header lines of this many characters or more are refused.
  static constexpr long kMaxTokenLength = 9999;

  explicit IT8FormatReader(unsigned long searchSpace);
  virtual ~IT8FormatReader();

  virtual void SetSearchSpace(unsigned long space);
  virtual void ReadFromStream(ZtStream& stream);
  virtual void ReadFromFile(const ZtFileSpec& spec);
  virtual void ReadFromString(const ZtString& text);
  // Every colour space named in the data format, in order of first
  // appearance; a second read of the same object appends to it.
  virtual ZtArray<unsigned long> GetFoundTypes() const;

  // The number of fields (columns) of the last data format read.
  int GetFieldCount() const { return mFieldCount; }

 protected:
  virtual void InitData() = 0;
  virtual void FinishData() = 0;
  // Called once at BEGIN_DATA (not by header-only readers).
  virtual void SetColorSpace(unsigned long space);
  virtual void AppendVector(const ZtVector& row) = 0;
  virtual void AppendInfo(const ZtString& key, const ZtString& value) = 0;

  int mDim = 0;
  unsigned long mSearchSpace = 0;
  bool mHeaderOnly = false;
  ZtArray<unsigned long> mFoundTypes;

 private:
  class Parser;

  void ReadText(const char* text, long length);

  int mFieldCount = 0;
};

// Reads only the header: keywords into a data base (may be null) and the
// colour spaces found. A text without a recognised colour space fails at
// BEGIN_DATA with "ZtFormatErr".
class IT8FormatInfoReader : public IT8FormatReader {
 public:
  explicit IT8FormatInfoReader(ZtDataBase* info);

 protected:
  void InitData() override {}
  void FinishData() override {}
  void SetColorSpace(unsigned long) override {}
  void AppendVector(const ZtVector&) override {}
  // "ZtORIENTATION" is stored as "LGOROWLENGTH".
  void AppendInfo(const ZtString& key, const ZtString& value) override;

 private:
  ZtDataBase* mInfo;
};

// Reads the rows of one colour space into the caller's matrix, one colour per
// column, and the keywords and sample columns into a data base (may be null).
// After a failed read the matrix holds the complete rows read before it.
class IT8Format2MatrixReader : public IT8FormatReader {
 public:
  IT8Format2MatrixReader(ZtMatrix& target, unsigned long searchSpace, ZtDataBase* info);

  void ReadFromStream(ZtStream& stream) override;
  void ReadFromString(const ZtString& text) override;

 protected:
  void InitData() override;
  // Trims the matrix to the rows read; RGB given in percent (largest value
  // within 0.01 of 100) is scaled to 0..255.
  void FinishData() override;
  void SetColorSpace(unsigned long space) override;
  // "ZtDimMismatch" before a colour space is set.
  void AppendVector(const ZtVector& row) override;
  // Texts that are not UTF-8 are taken as ISO 8859-1 and converted.
  void AppendInfo(const ZtString& key, const ZtString& value) override;

 private:
  template <class Read>
  void KeepCompleteRowsOnError(Read read);
  void TrimToRows();

  ZtMatrix& mMatrix;
  int mRowCount = 0;
  ZtDataBase* mInfo;
};

#endif
