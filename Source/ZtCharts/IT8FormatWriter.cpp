#include "ZtCharts/IT8FormatWriter.h"

#include <cstdlib>
#include <string>

#include "ZtCharts/IT8FormatReader.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtData/ZtDate.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr const char* kSampleColumnNames[] = {"SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC"};

// Header entries the writer makes itself or that describe the data block.
constexpr const char* kSkippedHeaderKeys[] = {
    "CGATS.17", "IS12642", "SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC", "NUMBER_OF_FIELDS", "NUMBER_OF_SETS"};

bool IsSkippedHeaderKey(const ZtString& name) {
  if (name.isEmpty() || name[0L] == '.') return true;
  for (const char* key : kSkippedHeaderKeys) {
    if (name.cmpIgnoreCase(key) == 0) return true;
  }
  return false;
}

// Spaces whose values are small fractions get the full precision.
bool HasFineValues(unsigned long space) {
  if (space == ZtSpace::XYZN || space == ZtSpace::Yuv || space == ZtSpace::Yxy ||
      space == ZtSpace::Remission || space == ZtSpace::Transmission) {
    return true;
  }
  for (int n = 1; n <= 15; ++n) {
    if (space == ZtSpace::Norm(n)) return true;
  }
  return false;
}

// A sample value is written in quotes when the reader would otherwise split
// it, take it for a comment or for the end of the data.
bool NeedsQuotes(const ZtString& value) {
  if (value.isEmpty() || value.cmpIgnoreCase("END_DATA") == 0) return true;
  const char* text = value.c_str();
  for (long i = 0; i < value.length(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == '"' || c == '#') return true;
  }
  return false;
}

ZtString TextOf(const std::string& s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

}  // namespace

// ---------------------------------------------------------------------------

IT8FormatWriter::IT8FormatWriter(int precision, const ZtDataBase* header)
    : mPrecision(precision), mHeader(header) {}

IT8FormatWriter::~IT8FormatWriter() = default;

void IT8FormatWriter::Write2Stream(ZtStream& stream) {
  if (!ZtColorType::IsColorSpace(GetColorSpace())) ZT_THROW(ZtErr::WrongDataType);
  ZtXStream out(&stream, false);
  BeginWrite(out);
  const long count = GetCount();
  for (long i = 0; i < count; ++i) {
    out.WriteStr(GetString(i));
    out.WriteStr("\n");
  }
  EndWrite(out);
}

void IT8FormatWriter::Write2File(const ZtFileSpec& spec) {
  const ZtString text = Write2String();
  ZtFile file(spec, kZtWriteAccess);
  file.WriteString(text);
  file.Close();
}

ZtString IT8FormatWriter::Write2String() {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  Write2Stream(buffer);
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return ZtString(bytes, static_cast<long>(size), false);
}

void IT8FormatWriter::BeginWrite(ZtXStream& out) {
  const unsigned long space = GetColorSpace();
  if (!ZtColorType::IsColorSpace(space)) ZT_THROW(ZtErr::WrongDataType);
  mSampleColumns.clear();
  for (const char* column : kSampleColumnNames) {
    const ZtDataBase* values = mHeader ? mHeader->GetDB(column) : nullptr;
    if (values && values->GetCount() == GetCount()) mSampleColumns.push_back(column);
  }
  int fields = static_cast<int>(mSampleColumns.size()) + ZtColorType::GetDim(space);
  for (int i = 0; GetOptionalColorSpace(i) != 0; ++i) fields += ZtColorType::GetDim(GetOptionalColorSpace(i));
  out.Printf("NUMBER_OF_FIELDS %d\n", fields);
  out.WriteStr("BEGIN_DATA_FORMAT\n");
  ZtString names;
  for (const char* column : mSampleColumns) names << column << "\t";
  for (int c = 0; c < ZtColorType::GetDim(space); ++c) {
    if (c > 0) names << "\t";
    names << GetIT8ChannelName(space, c);
  }
  for (int i = 0; GetOptionalColorSpace(i) != 0; ++i) {
    const unsigned long optional = GetOptionalColorSpace(i);
    for (int c = 0; c < ZtColorType::GetDim(optional); ++c) names << "\t" << GetIT8ChannelName(optional, c);
  }
  out.WriteStr(names);
  out.WriteStr("\nEND_DATA_FORMAT\n");
  out.Printf("NUMBER_OF_SETS %ld\n", GetCount());
  out.WriteStr("BEGIN_DATA\n");
}

void IT8FormatWriter::EndWrite(ZtXStream& out) {
  out.WriteStr("END_DATA\n");
}

unsigned long IT8FormatWriter::GetOptionalColorSpace(int) const {
  return 0;
}

ZtString IT8FormatWriter::VectorToString(const ZtVector& colour) const {
  const int decimals = std::max(0, HasFineValues(colour.GetType()) ? mPrecision : mPrecision - 2);
  std::string text;
  for (int i = 0; i < colour.GetDim(); ++i) {
    if (i > 0) text += '\t';
    text += ZtFormat("%.*f", decimals, colour[i]);
  }
  return TextOf(text);
}

// ---------------------------------------------------------------------------

IT8FormatMatrixWriter::IT8FormatMatrixWriter(const ZtMatrix& main, const ZtMatrix& second,
                                             const ZtMatrix& third, const ZtDataBase* header, int precision)
    : IT8FormatWriter(precision, header), mMain(main) {
  if (second.Width() == mMain.Width()) mSecond = second;
  if (third.Width() == mMain.Width()) {
    if (mSecond.GetType() == 0) {
      mSecond = third;
    } else {
      mThird = third;
    }
  }
}

void IT8FormatMatrixWriter::BeginWrite(ZtXStream& out) {
  const bool is12642 = mHeader && mHeader->Exists("IS12642");
  out.WriteStr(is12642 ? "IS12642\n" : "CGATS.17\n");
  if (!mHeader || !mHeader->Exists("ORIGINATOR")) {
    out.WriteStr("ORIGINATOR " + ZtGlobalData::GetString("ApplicationName", "Unknown").QuoteString() + "\n");
  }
  if (!mHeader || !mHeader->Exists("FILE_DESCRIPTOR")) out.WriteStr("FILE_DESCRIPTOR \"Unknown\"\n");
  if (!mHeader || !mHeader->Exists("CREATED")) {
    const ZtDate now = ZtSystem::GetDate();
    out.WriteStr("CREATED " + now.GetISOString().QuoteString() + "\n");
  }
  if (mHeader) WriteHeaderEntries(out);
  IT8FormatWriter::BeginWrite(out);
}

void IT8FormatMatrixWriter::WriteHeaderEntries(ZtXStream& out) const {
  for (int i = 0; i < mHeader->GetCount(); ++i) {
    const ZtString name = mHeader->GetIndexedName(i);
    const ZtString value = mHeader->GetIndexedValue(i);
    if (name == "KEYWORD") {
      const ZtDataBase* keywords = mHeader->GetIndexedDB(i);
      for (int k = 0; keywords && k < keywords->GetCount(); ++k) {
        const ZtString keyword = keywords->GetIndexedValue(k);
        if (!keyword.isEmpty()) out.WriteStr("KEYWORD\t" + keyword.QuoteString() + "\n");
      }
      continue;
    }
    if (IsSkippedHeaderKey(name)) continue;
    const long rowLength = value.atol();
    if (name.cmpIgnoreCase("LGOROWLENGTH") == 0 && rowLength != 0) {
      out.Printf("LGOROWLENGTH\t%ld\n", std::labs(rowLength));
      if (rowLength < 0) out.Printf("ZtORIENTATION\t%ld\n", rowLength);
      continue;
    }
    ZtString line = name;
    if (!value.isEmpty()) line << "\t" << value.QuoteString();
    out.WriteStr(line + "\n");
  }
}

ZtString IT8FormatMatrixWriter::GetString(long index) const {
  const int column = static_cast<int>(index);
  ZtString line;
  for (const char* sample : mSampleColumns) {
    ZtString value = mHeader->GetString(ZtFormat("%s/%ld", sample, index).c_str(), ZtString());
    if (value.isEmpty()) value.ltoa(index);
    line << (NeedsQuotes(value) ? value.QuoteString() : value) << "\t";
  }
  line << VectorToString(mMain.GetColVector(column));
  // Sets without a colour type have no columns in the data format.
  for (const ZtMatrix* set : {&mSecond, &mThird}) {
    if (set->GetType() != 0 && set->Width() == mMain.Width())
      line << "\t" << VectorToString(set->GetColVector(column));
  }
  return line;
}

unsigned long IT8FormatMatrixWriter::GetOptionalColorSpace(int i) const {
  if (i == 0) return mSecond.GetType();
  if (i == 1) return mThird.GetType();
  return 0;
}
