// Format errors of the text readers name the line of the fault, in the
// error's text and in its log line, while the code and name stay the same.
// Declared sizes that the text cannot fill are refused before the storage is
// made.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztreadererrorline_test {

// Reads text into a fresh object of the reader's kind.
using Reader = std::function<void(const std::string&)>;

void ReadDataBase(const std::string& text) {
  ZtDataBase db;
  db.ReadFromString(zttest::Text(text));
}

// The buffer is released through its own Delete() on both paths. The handler rethrows the same
// exception, so the caller still sees the reader's code and text.
void ReadVector(const std::string& text) {
  ZtBuffer* buffer = new ZtBuffer(text.data(), static_cast<unsigned long>(text.size()));
  ZtVector v;
  try {
    v.Read(*buffer);
  } catch (...) {
    buffer->Delete();
    throw;
  }
  buffer->Delete();
}

void ReadMatrix(const std::string& text) {
  ZtBuffer* buffer = new ZtBuffer(text.data(), static_cast<unsigned long>(text.size()));
  ZtMatrix m;
  try {
    m.Read(*buffer);
  } catch (...) {
    buffer->Delete();
    throw;
  }
  buffer->Delete();
}

void SetMatrixString(const std::string& text) {
  ZtMatrix m;
  m.SetString(zttest::Text(text), 0);
}

// One faulty text with the error code and the line, counted from 1, that its reader must report.
// The label goes into the failure messages, since all cases run in one loop.
struct Case {
  const char* what;
  Reader read;
  std::string text;
  unsigned long code;
  long line;
};

TEST(ZtReaderErrorLineTest, FormatErrorsNameTheLineOfTheFault) {
  const Case cases[] = {
      {"db: no separator", ReadDataBase, "a = 1\nb = 2\nc 3\n", ZtErr::FormatErr, 3},
      {"db: CR LF lines", ReadDataBase, "a = 1\r\nb = 2\r\n\r\nc : 3\r\n", ZtErr::FormatErr, 4},
      {"db: CR lines", ReadDataBase, "a = 1\rb\r", ZtErr::FormatErr, 2},
      {"db: in a sub-base", ReadDataBase, "a = 1\n{\n  x = 1\n  y\n}\n", ZtErr::FormatErr, 4},
      {"db: comment lines count", ReadDataBase, "# one\n# two\nk v\n", ZtErr::FormatErr, 3},
      {"db: brace first", ReadDataBase, "\n\n{\n}\n", ZtErr::IndexError, 3},
      {"vector: no END_DATA", ReadVector, "DIM 3\nBEGIN_DATA\n1 2\n", ZtErr::FormatErr, 4},
      {"vector: too many values", ReadVector, "DIM 2\nBEGIN_DATA\n1\n2\n3\nEND_DATA\n", ZtErr::FormatErr, 5},
      {"vector: DIM out of range", ReadVector, "# c\nDIM -4\nBEGIN_DATA\nEND_DATA\n", ZtErr::FormatErr, 2},
      {"vector: huge DIM, no data", ReadVector, "DIM 16777216 BEGIN_DATA", ZtErr::FormatErr, 1},
      {"matrix: huge, no data", ReadMatrix, "Width 4096 Height 4096 BEGIN_DATA", ZtErr::FormatErr, 1},
      {"matrix: size too large", ReadMatrix, "Width 4096\nHeight 8192\nBEGIN_DATA\n", ZtErr::FormatErr, 2},
      {"matrix: comment then end", ReadMatrix, "Width 1\r\nHeight 1\r\n# x\r\nBEGIN_DATA\r\n", ZtErr::FormatErr, 5},
      {"matrix: too many values", ReadMatrix, "Width 1\nHeight 1\nBEGIN_DATA\n1\n2\nEND_DATA\n", ZtErr::IndexError, 5},
      {"matrix text: huge size", SetMatrixString, "16777216 1 0 ", ZtErr::FormatErr, 1},
      {"matrix text: short", SetMatrixString, "2 2 0\n1 2\n3\n", ZtErr::FormatErr, 4},
      {"matrix text: not a number", SetMatrixString, "2 1 0\n1\nx\n", ZtErr::FormatErr, 3},
      {"matrix text: no header", SetMatrixString, "\n\nsize", ZtErr::FormatErr, 3},
  };
  for (const Case& c : cases) {
    // A new capture for each case, made before the read, keeps the last logged line from belonging
    // to an earlier case.
    zttest::DebugCapture log;
    const ZtError e = zttest::ErrorOf([&] { c.read(c.text); });
    ASSERT_EQ(e.GetErr(), c.code) << c.what << ": " << e.what();
    // The name stays the code's own; the place is in the detail.
    EXPECT_STREQ(e.GetErrName(), c.code == ZtErr::FormatErr ? "FormatErr" : "ZtIndexError") << c.what;
    const std::string place = "line " + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the start, so this demands that the
    // detail begins with the place. The full text and the log line need only contain it.
    EXPECT_EQ(std::string(e.GetDetail()).rfind(place, 0), 0u) << c.what << ": " << e.GetDetail();
    EXPECT_NE(std::string(e.what()).find(place), std::string::npos) << c.what << ": " << e.what();
    // Stops here if nothing was logged, because back() on an empty container is undefined.
    ASSERT_FALSE(log.Lines().empty()) << c.what;
    EXPECT_NE(log.Lines().back().find(place), std::string::npos) << c.what << ": " << log.Lines().back();
  }
}

// A text that declares more values than it can hold fails before anything
// of that size is made: the object keeps what it held.
TEST(ZtReaderErrorLineTest, FailedReadsLeaveTheObjectAsItWas) {
  const zttest::ScopedDebugLevel quiet(-1);
  ZtMatrix m;
  // The text holds the height 1, the width 2, a third header number and then the values 5 and 6.
  // The failed call below must leave exactly these.
  m.SetString(ZtString("1 2 0 5 6"), 0);
  EXPECT_ZT_ERROR(m.SetString(ZtString("16777216 1 0 "), 0), ZtErr::FormatErr);
  EXPECT_EQ(m.Height(), 1);
  EXPECT_EQ(m.Width(), 2);
  EXPECT_EQ(m.Value(0, 1), 6.0);

  // 27 is the number of characters without the closing zero. The two values present are far fewer
  // than the declared dimension.
  ZtBuffer* buffer = new ZtBuffer("DIM 16777216 BEGIN_DATA 1 2", 27);
  ZtVector v(2, 0, 7.0, 8.0);
  EXPECT_ZT_ERROR(v.Read(*buffer), ZtErr::FormatErr);
  buffer->Delete();
  EXPECT_EQ(v.GetDim(), 2);
  EXPECT_EQ(v(1), 8.0);
}

TEST(ZtReaderErrorLineTest, LineOfOffsetCountsEveryKindOfLineEnd) {
  const std::string text = "a\nb\r\nc\rd";
  const long length = static_cast<long>(text.size());
  const std::pair<long, long> offsetLine[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {7, 4}, {99, 4}};
  for (const auto& [offset, line] : offsetLine) {
    EXPECT_EQ(ZtLineOfOffset(text.c_str(), length, offset), line) << offset;
  }
}

}  // namespace ztreadererrorline_test
