#include "ZtCharts/IT8FormatReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtStringTools.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtStream.h"
#include "ZtTools/ZtResourceMgr.h"

namespace {

using std::string_view;

// The colour spaces the reader recognises by the name of their first
// channel's column. In a tie the later row wins, but no two rows share a name.
constexpr std::array<unsigned long, 35> kKnownSpaces = {ZtSpace::Remission,
                                                        ZtSpace::Emission,
                                                        ZtSpace::Transmission,
                                                        ZtSpace::Kelvin,
                                                        ZtSpace::XYZ,
                                                        ZtSpace::Lab,
                                                        ZtSpace::LCh,
                                                        ZtSpace::Luv,
                                                        ZtSpace::Yxy,
                                                        ZtSpace::JCh,
                                                        ZtSpace::Jab,
                                                        ZtSpace::RGB,
                                                        ZtSpace::HSV,
                                                        ZtSpace::HLS,
                                                        ZtSpace::CMY,
                                                        ZtSpace::CMYK,
                                                        ZtSpace::GRAY,
                                                        ZtSpace::MultiColor(1),
                                                        ZtSpace::MultiColor(2),
                                                        ZtSpace::MultiColor(3),
                                                        ZtSpace::MultiColor(4),
                                                        ZtSpace::MultiColor(5),
                                                        ZtSpace::MultiColor(6),
                                                        ZtSpace::MultiColor(7),
                                                        ZtSpace::MultiColor(8),
                                                        ZtSpace::MultiColor(9),
                                                        ZtSpace::MultiColor(10),
                                                        ZtSpace::MultiColor(11),
                                                        ZtSpace::MultiColor(12),
                                                        ZtSpace::MultiColor(13),
                                                        ZtSpace::MultiColor(14),
                                                        ZtSpace::MultiColor(15),
                                                        ZtSpace::Lcs,
                                                        ZtSpace::DENS,
                                                        ZtSpace::LabX};

// Extra ink channels appended to an ink space by these exact column names.
constexpr std::array<string_view, 5> kExtraInkColumns = {"CMYK_R", "CMYK_O", "CMYK_G", "CMYK_B", "CMYK_V"};
constexpr std::array<const char*, 3> kSampleColumns = {"SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC"};

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(string_view a, string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringCase(string_view text, string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

ZtString ToZtString(string_view s) {
  return ZtString(s.data(), static_cast<long>(s.size()), false);
}

// The quoted text without its quotes; a backslash before a quote or another
// backslash stands for that character, before anything else it stays.
std::string Unquote(string_view quoted) {
  std::string plain;
  plain.reserve(quoted.size());
  const size_t close = quoted.size() - 1;
  for (size_t p = 1; p < close; ++p) {
    if (quoted[p] == '\\' && p + 1 < close && (quoted[p + 1] == '"' || quoted[p + 1] == '\\')) ++p;
    plain += quoted[p];
  }
  return plain;
}

bool IsQuoted(string_view raw) {
  return raw.size() > 1 && raw.front() == '"' && raw.back() == '"';
}

// The column names of the channel-0 columns of the known spaces, made once.
const std::array<std::string, 35>& FirstColumnNames() {
  static const std::array<std::string, 35> names = [] {
    std::array<std::string, 35> made;
    for (size_t i = 0; i < kKnownSpaces.size(); ++i) made[i] = GetIT8ChannelName(kKnownSpaces[i], 0).c_str();
    return made;
  }();
  return names;
}

unsigned long SpaceNamedBy(string_view field) {
  unsigned long found = 0;
  const auto& names = FirstColumnNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualsIgnoringCase(field, names[i])) found = kKnownSpaces[i];
  }
  return found;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The index of the first of "380", "390" ... "730" that the name contains at
// the start of a number; -1 when none does. Inside a number they are no
// wavelength: "SPEC_338000" (338 nm in thousandths) does not name 380 nm.
int WavelengthIndex(string_view field) {
  for (int k = 0; k < IT8FormatReader::kMaxChannels; ++k) {
    const std::string nm = std::to_string(380 + 10 * k);
    for (size_t at = field.find(nm); at != string_view::npos; at = field.find(nm, at + 1)) {
      if (at == 0 || !IsDigit(field[at - 1])) return k;
    }
  }
  return -1;
}

bool TakesOverInClass(unsigned long space) {
  return space == ZtSpace::Lab || space == ZtSpace::Emission || space == ZtSpace::Remission ||
         space == ZtSpace::Transmission;
}

// A channel value: commas read as points, the leading number counts.
double ParseChannelValue(string_view value) {
  std::string text(value);
  std::replace(text.begin(), text.end(), ',', '.');
  char* end = nullptr;
  const double v = ZtParseDouble(text.c_str(), &end);
  if (end == text.c_str()) ZT_THROW_DETAIL(ZtErr::FormatErr, ("\"" + text + "\" is no number").c_str());
  return v;
}

// One token of the text: its raw bytes (quotes and escapes kept) and the
// text it stands for.
struct Token {
  string_view raw;
  std::string unquoted;  // only for quoted tokens
  bool quoted = false;
  bool endedLine = false;  // a line end (or the end of the text) came right after it

  string_view Text() const { return quoted ? string_view(unquoted) : raw; }
  // In the data format and the data a quoted word is a name or a value, never
  // the word that closes the block; in the header quoting plays no part.
  bool IsWord(string_view word) const { return !quoted && EqualsIgnoringCase(raw, word); }
  bool IsHeaderWord(string_view word) const { return EqualsIgnoringCase(Text(), word); }
};

}  // namespace

// ---------------------------------------------------------------------------

ZtString GetIT8ChannelName(unsigned long space, int channel) {
  ZtString name = ZtColorType::GetChannelName(space, channel, 0);
  return space == ZtSpace::Lab ? name.hiCase() : name;
}

ZtMatrix IT8ReadMatrix(const ZtString& text) {
  ZtMatrix m;
  IT8Format2MatrixReader reader(m, 0, nullptr);
  reader.ReadFromString(text);
  return m;
}

void IT8RegisterMatrixReader() {
  ZtResourceMgr::SetMatrixReader(&IT8ReadMatrix);
}

// One pass over a text: tokens, header, data format and data rows, handed to
// the reader's hooks.
class IT8FormatReader::Parser {
 public:
  Parser(IT8FormatReader& reader, const char* text, long length)
      : mReader(reader), mText(text), mLength(length) {
    mColumnOf.fill(-1);
  }

  // Where reading stopped: the start of the token read last (at the end of
  // the text, its last character).
  long Position() const { return std::max(0L, std::min(mTokenStart, mLength - 1)); }

  void Run() {
    mReader.InitData();
    mReader.mFieldCount = 0;
    Token token;
    for (;;) {
      // Only the end of the text ends reading early; "" is an empty value.
      if (!NextToken(token)) ZT_THROW_DETAIL(ZtErr::FormatErr, "the text ends before its data do");
      if (!token.quoted && !token.raw.empty() && token.raw.front() == '#') {
        if (!token.endedLine) SkipRestOfLine();
        continue;
      }
      ++mTokenCount;
      bool done = false;
      switch (mState) {
        case State::kHeader:
          done = OnHeaderToken(token);
          break;
        case State::kFormat:
          OnFormatToken(token);
          break;
        case State::kData:
          done = OnDataToken(token);
          break;
      }
      if (done) return;
    }
  }

 private:
  enum class State { kHeader, kFormat, kData };

  // --- Tokens -----------------------------------------------------------------

  bool NextToken(Token& token) {
    while (mPos < mLength && IsSeparator(mText[mPos])) ++mPos;
    mTokenStart = mPos;
    if (mPos >= mLength) return false;
    const long start = mPos;
    token.quoted = false;
    token.endedLine = false;
    if (mText[mPos] == '"') {
      // Runs to the next quote not escaped by a backslash, line ends included.
      ++mPos;
      while (mPos < mLength && mText[mPos] != '"') mPos += mText[mPos] == '\\' ? 2 : 1;
      mPos = std::min(mPos + 1, mLength);
      token.raw = string_view(mText + start, static_cast<size_t>(mPos - start));
      CheckLength(token.raw.size());
      if (IsQuoted(token.raw)) {
        token.quoted = true;
        token.unquoted = Unquote(token.raw);
      }
      return true;
    }
    while (mPos < mLength && !IsSeparator(mText[mPos])) ++mPos;
    token.raw = string_view(mText + start, static_cast<size_t>(mPos - start));
    CheckLength(token.raw.size());
    token.endedLine = mPos >= mLength || IsLineEnd(mText[mPos]);
    if (mPos < mLength) ++mPos;  // the separator belongs to the token
    return true;
  }

  static void CheckLength(size_t n) {
    if (static_cast<long>(n) >= kMaxTokenLength) ZT_THROW_DETAIL(ZtErr::BufferTooSmall, "a word or line too long");
  }

  void SkipRestOfLine() {
    while (mPos < mLength && !IsLineEnd(mText[mPos])) ++mPos;
  }

  // The rest of the current line (CR, LF, CR LF or NUL end it and are
  // consumed); "ZtBufferTooSmall" for a line too long.
  string_view ReadRestOfLine() {
    const long start = mPos;
    while (mPos < mLength && !IsLineEnd(mText[mPos]) && mText[mPos] != '\0') ++mPos;
    const string_view line(mText + start, static_cast<size_t>(mPos - start));
    CheckLength(line.size());
    if (mPos < mLength) {
      const char end = mText[mPos++];
      if (end == '\r' && mPos < mLength && mText[mPos] == '\n') ++mPos;
    }
    return line;
  }

  // A keyword's value: the first token of the rest of its line, unquoted.
  std::string ReadHeaderValue() {
    const string_view line = ReadRestOfLine();
    size_t p = 0;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    const size_t start = p;
    if (p < line.size() && line[p] == '"') {
      ++p;
      while (p < line.size() && line[p] != '"') p += line[p] == '\\' ? 2 : 1;
      p = std::min(p + 1, line.size());
    } else {
      while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    }
    const string_view value = line.substr(start, p - start);
    return IsQuoted(value) ? Unquote(value) : std::string(value);
  }

  // --- Header -----------------------------------------------------------------

  bool OnHeaderToken(const Token& token) {
    if (token.IsHeaderWord("BEGIN_DATA_FORMAT")) {
      mState = State::kFormat;
      mFormatStart = mTokenCount;
      return false;
    }
    if (token.IsHeaderWord("BEGIN_DATA")) return BeginData();
    const string_view word = token.Text();
    if (EqualsIgnoringCase(word, "IS12642") || EqualsIgnoringCase(word, "CGATS.17")) {
      mReader.AppendInfo(ToZtString(word), ZtString());
      return false;
    }
    const std::string value = token.endedLine ? std::string() : ReadHeaderValue();
    if (word == "KEYWORD") {
      mReader.AppendInfo(ZtFormat("KEYWORD/%d", mKeywordCount++).c_str(), ToZtString(value));
    } else if (!word.empty()) {
      mReader.AppendInfo(ToZtString(word), ToZtString(value));
    }
    return false;
  }

  bool BeginData() {
    if (mSpace == 0) ZT_THROW_DETAIL(ZtErr::FormatErr, "the data format names no colour channels");
    if (mReader.mHeaderOnly) {
      mReader.FinishData();
      return true;
    }
    MapNamedChannels();
    mReader.SetColorSpace(mSpace);
    mDim = ZtColorType::GetDim(mSpace);
    mRow = ZtVector(mDim, mSpace);
    mChannelOfColumn.assign(static_cast<size_t>(mReader.mFieldCount), -1);
    for (int e = 0; e < mDim; ++e) {
      const int column = mColumnOf[static_cast<size_t>(e)];
      if (column >= 0 && column < mReader.mFieldCount) mChannelOfColumn[static_cast<size_t>(column)] = e;
    }
    mFirstDataToken = mTokenCount + 1;
    mState = State::kData;
    return false;
  }

  // --- Data format --------------------------------------------------------------

  void OnFormatToken(const Token& token) {
    if (token.IsWord("END_DATA_FORMAT")) {
      mState = State::kHeader;
      return;
    }
    const int column = static_cast<int>(mTokenCount - mFormatStart - 1);
    ++mReader.mFieldCount;
    const string_view field = token.Text();
    if (column >= 0) {
      if (mFieldNames.size() <= static_cast<size_t>(column))
        mFieldNames.resize(static_cast<size_t>(column) + 1);
      mFieldNames[static_cast<size_t>(column)] = field;
    }
    for (size_t k = 0; k < kSampleColumns.size(); ++k) {
      if (EqualsIgnoringCase(field, kSampleColumns[k])) {
        mSampleColumn[k] = column;
        return;
      }
    }
    ExamineField(field, column);
  }

  void ExamineField(string_view field, int column) {
    unsigned long named = SpaceNamedBy(field);
    const int wavelength = WavelengthIndex(field);
    const bool emissionColumn = StartsWithIgnoringCase(field, "E_");
    if (wavelength >= 0) {
      if (ZtColorType::IsSpectralSpace(mSpace)) {
        // Only columns of the chosen kind: emission columns never fill a
        // reflectance set, nor the other way round.
        if (emissionColumn == (mSpace == ZtSpace::Emission))
          mColumnOf[static_cast<size_t>(wavelength)] = column;
      } else {
        named = emissionColumn ? ZtSpace::Emission : ZtSpace::Remission;
      }
    }
    if (named != 0 && mReader.mFoundTypes.Find(named) < 0) {
      mReader.mFoundTypes.Insert(mReader.mFoundTypes.GetCount(), named);
    }
    if (named == mSpace) return;
    if (named != 0) {
      if (Accepts(named)) Choose(named, column, wavelength);
      return;
    }
    if (ZtColorType::IsInkSpace(mSpace) &&
        std::find(kExtraInkColumns.begin(), kExtraInkColumns.end(), field) != kExtraInkColumns.end()) {
      const int n = ZtColorType::GetDim(mSpace);
      mSpace = ZtColorType::Dim2InkSpace(n + 1);
      if (mSpace != 0) mColumnOf[static_cast<size_t>(n)] = column;
    }
  }

  bool Accepts(unsigned long named) const {
    const unsigned long wanted = mReader.mSearchSpace;
    if (wanted == 0 || wanted == named) return true;
    if (!ZtColorType::IsColorSpaceClass(wanted) || ZtColorType::GetColorSpaceClass(named) != wanted)
      return false;
    return TakesOverInClass(named) || mSpace == 0;
  }

  void Choose(unsigned long space, int column, int wavelength) {
    mSpace = space;
    mColumnOf.fill(-1);
    mNamedSpace = 0;
    if (ZtColorType::IsSpectralSpace(space)) {
      mColumnOf[static_cast<size_t>(wavelength)] = column;
      return;
    }
    const int dim = std::min(ZtColorType::GetDim(space), kMaxChannels);
    for (int j = 0; j < dim; ++j) mColumnOf[static_cast<size_t>(j)] = column + j;
    mNamedSpace = space;
    mNamedColumn = column;
  }

  // Channels of the chosen space are taken by column name when every one of
  // its names is present; else from consecutive columns after the first.
  void MapNamedChannels() {
    if (mNamedSpace == 0) return;
    const int dim = std::min(ZtColorType::GetDim(mNamedSpace), kMaxChannels);
    std::array<int, kMaxChannels> byName{};
    for (int j = 0; j < dim; ++j) {
      byName[static_cast<size_t>(j)] = FindField(GetIT8ChannelName(mNamedSpace, j).c_str());
      if (byName[static_cast<size_t>(j)] < 0) return;
    }
    std::copy(byName.begin(), byName.begin() + dim, mColumnOf.begin());
  }

  // The first field with the name from the chosen space's first column on,
  // then before it; -1 when there is none.
  int FindField(string_view name) const {
    const int count = static_cast<int>(mFieldNames.size());
    for (int step = 0; step < count; ++step) {
      const int c = (mNamedColumn + step) % count;
      if (EqualsIgnoringCase(mFieldNames[static_cast<size_t>(c)], name)) return c;
    }
    return -1;
  }

  // --- Data -------------------------------------------------------------------

  bool OnDataToken(const Token& token) {
    if (token.IsWord("END_DATA")) {
      mReader.FinishData();
      return true;
    }
    const long fields = mReader.mFieldCount;
    const int column = static_cast<int>((mTokenCount - mFirstDataToken) % fields);
    if (column == 0) mRow.Fill(0.0, 0, -1);
    const string_view value = token.Text();
    for (size_t k = 0; k < kSampleColumns.size(); ++k) {
      if (column == mSampleColumn[k]) {
        mReader.AppendInfo(ZtFormat("%s/%d", kSampleColumns[k], mRowCount).c_str(), ToZtString(value));
      }
    }
    const int channel = mChannelOfColumn[static_cast<size_t>(column)];
    if (channel >= 0) mRow[channel] = ParseChannelValue(value);
    if (column + 1 == fields) {
      if (ZtColorType::IsSpectralSpace(mSpace)) CompleteSpectrum();
      mReader.AppendVector(mRow);
      ++mRowCount;
    }
    return false;
  }

  // Wavelengths before the first and after the last column are extrapolated
  // linearly from their two neighbours, limited to 0 .. the row's largest
  // value; gaps between columns stay 0. One column alone fills them all.
  void CompleteSpectrum() {
    const int last = kMaxChannels - 1;
    int first = -1;
    int final = -1;
    for (int k = 0; k <= last; ++k) {
      if (mColumnOf[static_cast<size_t>(k)] < 0) continue;
      if (first < 0) first = k;
      final = k;
    }
    if (first < 0) return;
    if (first == final) {
      mRow.Fill(mRow[first], 0, -1);
      return;
    }
    const double high = mRow.Max(-1, -1);
    const double lo = std::min(0.0, high);
    const double hi = std::max(0.0, high);
    const auto clamp = [lo, hi](double x) { return std::clamp(x, lo, hi); };
    for (int j = first; j >= 1; --j) mRow[j - 1] = clamp(2 * mRow[j] - mRow[j + 1]);
    for (int j = final + 1; j <= last; ++j) mRow[j] = clamp(2 * mRow[j - 1] - mRow[j - 2]);
  }

  IT8FormatReader& mReader;
  const char* mText;
  long mLength;
  long mPos = 0;
  long mTokenStart = 0;  // where the token read last begins

  State mState = State::kHeader;
  long mTokenCount = 0;
  long mFormatStart = 0;
  long mFirstDataToken = 0;
  int mKeywordCount = 0;

  unsigned long mSpace = 0;                 // the chosen colour space
  std::array<int, kMaxChannels> mColumnOf;  // channel -> column, -1 none
  unsigned long mNamedSpace = 0;            // the space whose channels may be taken by name
  int mNamedColumn = 0;
  std::array<int, 3> mSampleColumn = {-1, -1, -1};
  std::vector<std::string> mFieldNames;

  int mDim = 0;
  ZtVector mRow;
  std::vector<int> mChannelOfColumn;  // column -> channel, -1 none
  int mRowCount = 0;
};

// ---------------------------------------------------------------------------

IT8FormatReader::IT8FormatReader(unsigned long searchSpace) : mSearchSpace(searchSpace) {}

IT8FormatReader::~IT8FormatReader() = default;

void IT8FormatReader::SetSearchSpace(unsigned long space) {
  mSearchSpace = space;
}

void IT8FormatReader::ReadFromStream(ZtStream& stream) {
  const ZtString text = ZtReadString(&stream);
  ReadText(text.c_str(), text.length());
}

void IT8FormatReader::ReadFromFile(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  try {
    ReadFromStream(file);
  } catch (ZtError& e) {
    // A file's error names the file, so that a user finds the one to mend.
    e.SetConcernedFile(spec.GetFullName().c_str());
    throw;
  }
  file.Close();
}

void IT8FormatReader::ReadFromString(const ZtString& text) {
  ReadText(text.c_str(), text.length());
}

ZtArray<unsigned long> IT8FormatReader::GetFoundTypes() const {
  return mFoundTypes;
}

void IT8FormatReader::SetColorSpace(unsigned long space) {
  mDim = ZtColorType::GetDim(space);
}

void IT8FormatReader::ReadText(const char* text, long length) {
  Parser parser(*this, text, length);
  try {
    parser.Run();
  } catch (const ZtError& e) {
    // Where the text is wrong: the line of the word read last.
    const std::string what = *e.GetDetail() ? e.GetDetail() : e.GetErrName();
    ZT_THROW_DETAIL(e.GetErr(), ZtLineDetail(text, length, parser.Position(), what.c_str()).c_str());
  }
}

// ---------------------------------------------------------------------------

IT8FormatInfoReader::IT8FormatInfoReader(ZtDataBase* info) : IT8FormatReader(0), mInfo(info) {
  mHeaderOnly = true;
}

void IT8FormatInfoReader::AppendInfo(const ZtString& key, const ZtString& value) {
  if (!mInfo) return;
  mInfo->SetString(key == "ZtORIENTATION" ? ZtString("LGOROWLENGTH") : key, value);
}

// ---------------------------------------------------------------------------

IT8Format2MatrixReader::IT8Format2MatrixReader(ZtMatrix& target, unsigned long searchSpace, ZtDataBase* info)
    : IT8FormatReader(searchSpace), mMatrix(target), mInfo(info) {}

template <class Read>
void IT8Format2MatrixReader::KeepCompleteRowsOnError(Read read) {
  try {
    read();
  } catch (...) {
    TrimToRows();
    throw;
  }
}

void IT8Format2MatrixReader::ReadFromStream(ZtStream& stream) {
  KeepCompleteRowsOnError([&] { IT8FormatReader::ReadFromStream(stream); });
}

void IT8Format2MatrixReader::ReadFromString(const ZtString& text) {
  KeepCompleteRowsOnError([&] { IT8FormatReader::ReadFromString(text); });
}

void IT8Format2MatrixReader::InitData() {
  mRowCount = 0;
  mDim = 0;
  mMatrix.SetType(0);
}

void IT8Format2MatrixReader::TrimToRows() {
  if (mMatrix.Height() != mDim || mMatrix.Width() != mRowCount) mMatrix.SetSize(mDim, mRowCount);
}

void IT8Format2MatrixReader::FinishData() {
  TrimToRows();
  if (mMatrix.GetType() == ZtSpace::RGB && mRowCount > 0 && std::abs(mMatrix.Max() - 100.0) <= 0.01) {
    mMatrix *= 2.55;
  }
}

void IT8Format2MatrixReader::SetColorSpace(unsigned long space) {
  IT8FormatReader::SetColorSpace(space);
  mMatrix.SetType(space);
}

void IT8Format2MatrixReader::AppendVector(const ZtVector& row) {
  if (mRowCount == 0) {
    if (mDim < 1) ZT_THROW(ZtErr::DimMismatch);
    mMatrix.SetSize(mDim, 32);
  } else if (mRowCount >= mMatrix.Width()) {
    mMatrix.SetSize(mDim, mMatrix.Width() * 2);
  }
  for (int e = 0; e < mDim; ++e) mMatrix.Value(e, mRowCount) = row[e];
  ++mRowCount;
}

void IT8Format2MatrixReader::AppendInfo(const ZtString& key, const ZtString& value) {
  if (!mInfo) return;
  // A text that is no UTF-8 (a Latin-1 file's) keeps its well-formed
  // characters; every other byte is its Latin-1 character, as the report
  // writers show the same bytes.
  const ZtString stored = value.WellFormedUTF8();
  mInfo->SetString(key == "ZtORIENTATION" ? ZtString("LGOROWLENGTH") : key, stored);
}
