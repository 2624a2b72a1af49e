/*
 * Turns a text table into two paired matrices in one pass. ReadFromFile and ReadFromString feed
 * ReadFromStream, which resets the state, skips lines until ReadHeader finds a complete set, then
 * hands each long enough line to SetVector and lets FinishData trim the result. The matrix types
 * set by ReadHeader steer the later steps, and mColumn maps each known name to its position on a
 * line, -1 when absent.
 */
#include "ZtCharts/CSCFormatMatrixReader.h"

#include <algorithm>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtVector.h"

namespace {

// The names of the known columns, in the order of the reader's Column enum.
const char* const kColumnNames[] = {"cyan", "magenta", "yellow", "black", "red", "green", "blue",
                                    "l",    "a",       "b",      "x",     "y",   "z"};

// A CMYK black row whose largest value stays at or below this is no black.
constexpr double kNoBlack = 0.01;

}  // namespace

CSCFormatMatrixReader::CSCFormatMatrixReader(ZtMatrix& device, ZtMatrix& measured)
    : mDevice(device), mMeasured(measured) {
  std::fill(std::begin(mColumn), std::end(mColumn), -1);
}

CSCFormatMatrixReader::~CSCFormatMatrixReader() = default;

void CSCFormatMatrixReader::InitData() {
  mDevice = ZtMatrix();
  mMeasured = ZtMatrix();
  std::fill(std::begin(mColumn), std::end(mColumn), -1);
  mCount = 0;
}

void CSCFormatMatrixReader::ReadFromFile(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  ReadFromStream(file);
  file.Close();
}

void CSCFormatMatrixReader::ReadFromString(const ZtString& text) {
  // Empty text still resets, so the caller's matrices do not keep an earlier result.
  if (text.length() == 0) {
    InitData();
    return;
  }
  ZtBuffer buffer(text.c_str(), static_cast<unsigned long>(text.length()));
  ReadFromStream(buffer);
}

void CSCFormatMatrixReader::ReadFromStream(ZtStream& stream) {
  InitData();
  ZtXStream in(&stream, false);
  std::vector<char> line(kMaxLineLength);
  bool header = false;
  int rows = 0;
  // Every used column must be on the line, also where the header names
  // unknown columns before a known one.
  int needed = 0;
  for (;;) {
    const long length = in.ReadLine(line.data(), kMaxLineLength);
    if (length < 0) break;
    const ZtString text(line.data(), length, false);
    if (!header) {
      if (length < 2 || text[0L] != '%') continue;
      header = ReadHeader(text);
      needed = mCount;
      // With "% id;x;y;z" mCount is 3, but z sits at index 3, so a line needs 4 numbers.
      for (int c : mColumn) needed = std::max(needed, c + 1);
      continue;
    }
    ZtVector values;
    values.SetString(text.replace(';', ' '));
    // A short line is skipped without using up a row number, so the matrices get no gaps.
    if (values.GetDim() < needed) continue;
    SetVector(rows++, values);
  }
  FinishData(rows);
}

bool CSCFormatMatrixReader::ReadHeader(const ZtString& line) {
  ZtArray<ZtString> words;
  line.replace(';', ' ').ReadStrings(words);
  for (int w = 1; w < words.GetCount(); ++w) {
    for (int c = 0; c < kColumns; ++c) {
      // Word 0 holds the percent sign, so word 1 is column 0; a name given twice keeps its last
      // position.
      if (words[w].cmpIgnoreCase(kColumnNames[c]) == 0) mColumn[c] = w - 1;
    }
  }
  // When a header names two sets of a kind, the later SetType wins: RGB over CMYK, Lab over XYZ.
  // mCount still counts both.
  bool complete = false;
  if (KeepSet(kCyan)) {
    mCount += 4;
    mDevice.SetType(ZtSpace::CMYK);
    complete = true;
  }
  if (KeepSet(kRed)) {
    mCount += 3;
    mDevice.SetType(ZtSpace::RGB);
    complete = true;
  }
  if (KeepSet(kX)) {
    mCount += 3;
    mMeasured.SetType(ZtSpace::XYZ);
    complete = true;
  }
  if (KeepSet(kL)) {
    mCount += 3;
    mMeasured.SetType(ZtSpace::Lab);
    complete = true;
  }
  return complete;
}

bool CSCFormatMatrixReader::KeepSet(int first) {
  const int size = first == kCyan ? 4 : 3;
  bool all = true;
  for (int c = first; c < first + size; ++c) all = all && mColumn[c] >= 0;
  // A partial set is forgotten, so its columns cannot raise the count a line needs.
  if (!all) std::fill(mColumn + first, mColumn + first + size, -1);
  return all;
}

void CSCFormatMatrixReader::StoreColumn(ZtMatrix& m, int rows, int row, const ZtVector& values, int first) {
  // Grows ahead of the rows, to 10, 30, then 70 columns, to keep resizes rare; FinishData cuts the
  // surplus.
  if (row >= m.Width()) m.SetSize(rows, 2 * row + 10);
  for (int k = 0; k < rows; ++k) m(k, row) = values[mColumn[first + k]];
}

void CSCFormatMatrixReader::SetVector(int row, const ZtVector& values) {
  if (mDevice.GetType() == ZtSpace::CMYK) {
    StoreColumn(mDevice, 4, row, values, kCyan);
  } else if (mDevice.GetType() == ZtSpace::RGB) {
    StoreColumn(mDevice, 3, row, values, kRed);
  }
  if (mMeasured.GetType() == ZtSpace::Lab) {
    StoreColumn(mMeasured, 3, row, values, kL);
  } else if (mMeasured.GetType() == ZtSpace::XYZ) {
    StoreColumn(mMeasured, 3, row, values, kX);
  }
}

void CSCFormatMatrixReader::FinishData(int rows) {
  for (ZtMatrix* m : {&mDevice, &mMeasured}) {
    if (m->Width() > rows) m->SetSize(m->Height(), rows);
  }
  // The empty test comes before Max, which would have no values to look at.
  if (mDevice.GetType() != ZtSpace::CMYK || mDevice.Width() == 0) return;
  if (mDevice.GetRowVector(3).Max() > kNoBlack) return;
  ZtMatrix rgb(3, mDevice.Width(), ZtSpace::RGB);
  for (int c = 0; c < mDevice.Width(); ++c) {
    // Ink 0 becomes 255, 40 becomes 153 and 100 becomes 0.
    for (int k = 0; k < 3; ++k) rgb.Value(k, c) = (mDevice.Value(k, c) - 100) * -2.55;
  }
  mDevice = rgb;
}
