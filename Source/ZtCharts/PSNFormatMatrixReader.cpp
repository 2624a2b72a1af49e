/*
 * Parses patch text in one pass with a small state machine that fills two matrices owned by the
 * caller. Tokens are split at blanks and line ends; in the Keyword state unknown ones are skipped,
 * and a known one selects the state that takes the tokens after it. Count and colour space must
 * come before the first patch, since they give the device matrix its size. ReadFromFile only loads
 * the text and hands it to ReadFromString.
 */
#include "ZtCharts/PSNFormatMatrixReader.h"

#include <cstring>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtStream.h"

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next token from pos on; false at the end of the text.
bool NextToken(const char* text, long length, long& pos, ZtString& token) {
  while (pos < length && IsSeparator(text[pos])) ++pos;
  if (pos >= length) return false;
  const long start = pos;
  while (pos < length && !IsSeparator(text[pos])) ++pos;
  token = ZtString(text + start, pos - start, false);
  return true;
}

// Whether count entries of tokensEach tokens each can stand in a text of
// length bytes: every token takes a character and a separator.
bool TextCanHold(long count, long tokensEach, long length) {
  if (count < 0) return false;
  // The last token needs no separator, hence the rounding up: 9 bytes hold at most 5 tokens.
  const long tokens = (length + 1) / 2;
  // Dividing the tokens, not multiplying the count, keeps a huge announced count from overflowing.
  return count <= tokens / tokensEach;
}

bool StartsWith(const ZtString& token, const char* prefix) {
  return std::strncmp(token.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

PSNFormatMatrixReader::PSNFormatMatrixReader(ZtMatrix& device, ZtMatrix& lab) : mDevice(device), mLab(lab) {}

PSNFormatMatrixReader::~PSNFormatMatrixReader() = default;

void PSNFormatMatrixReader::InitData() {
  mDevice = ZtMatrix();
  mLab = ZtMatrix();
}

void PSNFormatMatrixReader::ReadFromFile(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  const ZtString text = ZtReadString(&file);
  file.Close();
  ReadFromString(text);
}

void PSNFormatMatrixReader::ReadFromString(const ZtString& text) {
  // Must come first: a width of 0 later means that a matrix has not been made yet.
  InitData();
  enum class State { Keyword, Count, Space, Patch, Measured };
  const char* bytes = text.c_str();
  const long length = text.length();
  State state = State::Keyword;
  long patches = 0;
  unsigned long space = 0;
  int dim = 0;
  long measured = 0;
  // One fill index serves both matrices and restarts at 0 when either is made.
  long j = 0;
  int t = 0;
  long pos = 0;
  ZtString token;
  while (NextToken(bytes, length, pos, token)) {
    switch (state) {
      case State::Keyword:
        // The full names are compared before the prefix, because "PatchesColorspace" also begins
        // with "Patches" and would be taken for a patch.
        if (token == "numPatches") {
          state = State::Count;
        } else if (token == "PatchesColorspace") {
          state = State::Space;
        } else if (StartsWith(token, "Patches")) {
          state = State::Patch;
          t = 0;
        } else if (token == "numAcquiredPatches") {
          state = State::Measured;
        }
        break;
      case State::Count:
        patches = token.atol();
        state = State::Keyword;
        break;
      case State::Space:
        // The mask keeps 32 bits, so a code written as a negative signed number gives the same
        // value as its unsigned form.
        space = static_cast<unsigned long>(token.atol()) & 0xFFFFFFFFul;
        dim = ZtColorType::GetDim(space);
        state = State::Keyword;
        break;
      case State::Patch:
        if (space == 0 || dim == 0 || patches == 0)
          ZT_THROW_DETAIL(ZtErr::FormatErr, "patch before its count or colour space");
        if (mDevice.Width() == 0) {
          if (!TextCanHold(patches, dim + 1L, length)) ZT_THROW_DETAIL(ZtErr::FormatErr, "patch count");
          mDevice = ZtMatrix(dim, static_cast<int>(patches), space);
          mDevice.Fill(0);
          j = 0;
        }
        // Token 0 after the keyword is passed over. With 4 channels, tokens 1 to 4 are stored and
        // the state ends after the fifth token.
        if (t > 0) {
          const long rows = mDevice.Height();
          if (j >= rows * mDevice.Width())
            ZT_THROW_DETAIL(ZtErr::FormatErr, "more patch values than announced");
          // Channels run fastest: with 4 rows, value 6 goes to row 2 of column 1.
          mDevice.Value(static_cast<int>(j % rows), static_cast<int>(j / rows)) = token.atof();
          ++j;
        }
        if (++t > dim) state = State::Keyword;
        break;
      case State::Measured:
        // The count is read in this same state; the break leaves the switch with the state
        // unchanged, so the next token is the first L.
        if (measured == 0) {
          measured = token.atol();
          if (!TextCanHold(measured, 3, length)) ZT_THROW_DETAIL(ZtErr::FormatErr, "measured count");
          break;
        }
        if (space == 0) ZT_THROW_DETAIL(ZtErr::FormatErr, "measured values before the colour space");
        if (mLab.Width() == 0) {
          mLab = ZtMatrix(3, static_cast<int>(measured), ZtSpace::Lab);
          mLab.Fill(0);
          j = 0;
        }
        if (j >= 3L * mLab.Width()) ZT_THROW_DETAIL(ZtErr::FormatErr, "more measured values than announced");
        mLab.Value(static_cast<int>(j % 3), static_cast<int>(j / 3)) = token.atof();
        if (++j >= 3L * mLab.Width()) state = State::Keyword;
        break;
    }
  }
  // Scales once all values are in: 255 becomes 100 and 51 becomes 20. Other spaces keep the values
  // as read.
  if (ZtColorType::IsInkSpace(space)) mDevice *= 100.0 / 255.0;
}
