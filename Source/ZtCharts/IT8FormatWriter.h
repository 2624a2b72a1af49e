#ifndef ZTCHARTS_IT8FORMATWRITER_H
#define ZTCHARTS_IT8FORMATWRITER_H

#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtMath/ZtMatrix.h"

class ZtDataBase;
class ZtFileSpec;
class ZtStream;
class ZtVector;
class ZtXStream;

// Writer of IT8.7 / CGATS.17 text: a header, the data format of the sets'
// columns and one line per set. Subclasses give the colour spaces, the count
// and the text of each line. The header data base is borrowed and must
// outlive the writer. Every line ends with a single LF.
class IT8FormatWriter {
 public:
  IT8FormatWriter(int precision, const ZtDataBase* header);
  virtual ~IT8FormatWriter();

  // "ZtWrongDataType" when the main set has no colour space; nothing is
  // written then.
  virtual void Write2Stream(ZtStream& stream);
  // The whole text is made first, so a failure leaves no file behind.
  virtual void Write2File(const ZtFileSpec& spec);
  virtual ZtString Write2String();
  // The sample columns, NUMBER_OF_FIELDS, the data format, NUMBER_OF_SETS
  // and BEGIN_DATA.
  virtual void BeginWrite(ZtXStream& out);
  virtual void EndWrite(ZtXStream& out);
  virtual unsigned long GetColorSpace() const = 0;
  virtual long GetCount() const = 0;
  virtual ZtString GetString(long index) const = 0;
  // The colour spaces of the sets written after the main one, 0 past the last.
  virtual unsigned long GetOptionalColorSpace(int i) const;
  // The values joined by TABs: the precision's decimals for the normalised,
  // Yxy, Yuv, XYZN, reflectance and transmission spaces, two fewer for the
  // others.
  virtual ZtString VectorToString(const ZtVector& colour) const;

 protected:
  int mPrecision;
  const ZtDataBase* mHeader;
  // "SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC" when the header holds one value
  // of that column per set; found by BeginWrite.
  std::vector<const char*> mSampleColumns;
};

// Writes up to three colour sets of equal count side by side: the main set
// and, when their counts equal the main set's, a second and a third.
class IT8FormatMatrixWriter : public IT8FormatWriter {
 public:
  IT8FormatMatrixWriter(const ZtMatrix& main, const ZtMatrix& second, const ZtMatrix& third,
                        const ZtDataBase* header, int precision);

  // The header lines ("IS12642" or "CGATS.17", ORIGINATOR, FILE_DESCRIPTOR and
  // CREATED unless given, the header data base's entries), then the base's.
  void BeginWrite(ZtXStream& out) override;
  unsigned long GetColorSpace() const override { return mMain.GetType(); }
  long GetCount() const override { return mMain.Width(); }
  // The sample values (quoted when they hold blanks, quotes or '#'), then the
  // sets' values of one column.
  ZtString GetString(long index) const override;
  unsigned long GetOptionalColorSpace(int i) const override;

 private:
  // The header data base's entries, nested ones by their key paths, each in
  // a form that reads back as the same key and value.
  void WriteHeaderEntries(ZtXStream& out) const;
  static void WriteNestedEntries(ZtXStream& out, const ZtString& path, const ZtDataBase& base);
  static void WriteHeaderLine(ZtXStream& out, const ZtString& path, const ZtString& value);

  ZtMatrix mMain;
  ZtMatrix mSecond;
  ZtMatrix mThird;
};

#endif
