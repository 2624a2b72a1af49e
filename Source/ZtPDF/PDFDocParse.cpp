// The object parser of PDFDoc (tokens, objects, streams after dictionaries,
// source texts) and the tolerant reader that reads a whole file as a
// sequence of objects.

#include <strings.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtPDF/PDFDoc.h"
#include "ZtPDF/PDFName.h"
#include "ZtPDF/PDFStreamHold.h"
#include "ZtPDF/PDFTools.h"

namespace {

bool IsWhite(unsigned char c) {
  return c == 9 || c == 10 || c == 13 || c == 32;
}

// The bytes that end a bare word or a name; they start the next token.
bool IsDelimiter(unsigned char c) {
  return c == '(' || c == '/' || c == '[' || c == ']' || c == '<' || c == '>';
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Next(ZtStream* stream, unsigned char& c) {
  unsigned long got = 0;
  stream->Read(&c, 1, &got);
  return got == 1;
}

void StepBack(ZtStream* stream) {
  stream->SetPosition(-1, kZtSeekRelative);
}

[[noreturn]] void ParseError(int code, const char* text, long offset) {
  ThrowPDF(code, ZtString(text), nullptr, 0, offset);
}

enum class TokenKind { kWord, kName, kLiteral, kHex };

bool IsDigits(const std::string& text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

bool IsKeyword(PDFObj value, PDFN::Id id) {
  return value.GetType() == kPDFName && !value.GetSolidus() && value.GetName() == gNames[id];
}

// Destroys what a list of parsed items holds, for an error inside a container.
void DestroyItems(std::vector<PDFObj>& items) {
  for (PDFObj& item : items) item.Destroy(true);
  items.clear();
}

}  // namespace

bool PDFDoc::IsInteger(const ZtString& text, int* value) {
  const long n = text.length();
  long i = 0;
  const bool negative = n > 0 && text[0] == '-';
  if (negative) {
    if (n == 1) return false;
    i = 1;
  }
  // Unsigned arithmetic: long words wrap instead of overflowing.
  uint32_t accumulated = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    accumulated = accumulated * 10u + static_cast<uint32_t>(c - '0');
  }
  if (n == 0) return true;
  if (value) *value = static_cast<int32_t>(negative ? 0u - accumulated : accumulated);
  return true;
}

// The tokenizer

bool PDFDoc::ReadObject(ZtStream* stream, PDFObj& result, int expected, bool mustExist) {
  return ReadToken(stream, result, expected, mustExist);
}

bool PDFDoc::ReadToken(ZtStream* stream, PDFObj& result, int expected, bool mustExist) {
  unsigned char c = 0;
  auto noToken = [&]() -> bool {
    if (!mustExist) return false;
    ParseError(21, "Unexpected EOF while reading object", stream->GetPosition());
  };
  // White space and comments between tokens.
  for (;;) {
    if (!Next(stream, c)) return noToken();
    if (IsWhite(c)) continue;
    if (c == '%') {
      while (Next(stream, c) && c != '\r' && c != '\n') {
      }
      continue;
    }
    break;
  }
  mTokenStart = stream->GetPosition() - 1;
  const long start = mTokenStart;
  std::string bytes;
  TokenKind kind = TokenKind::kWord;
  unsigned char ender = 0;  // the white-space byte that ended a word, if any
  bool ended = false;       // the token's own end was met (not the data's)
  if (c == '(') {
    kind = TokenKind::kLiteral;
    int depth = 0;
    while (Next(stream, c)) {
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth == 0) {
          ended = true;
          break;
        }
        --depth;
      } else if (c == '\r') {
        bytes += '\n';
        if (Next(stream, c) && c != '\n') StepBack(stream);
        continue;
      } else if (c == '\\') {
        if (!Next(stream, c)) break;
        switch (c) {
          case 'n':
            bytes += '\n';
            continue;
          case 'r':
            bytes += '\r';
            continue;
          case 't':
            bytes += '\t';
            continue;
          case 'b':
            bytes += '\b';
            continue;
          case 'f':
            bytes += '\f';
            continue;
          case '\n':
            continue;
          case '\r':
            if (Next(stream, c) && c != '\n') StepBack(stream);
            continue;
          default:
            break;
        }
        if (c >= '0' && c <= '7') {
          int value = c - '0';
          bool more = true;
          for (int digits = 1; digits < 3; ++digits) {
            if (!Next(stream, c)) {
              more = false;
              break;
            }
            if (c < '0' || c > '7') {
              StepBack(stream);
              break;
            }
            value = value * 8 + (c - '0');
          }
          bytes += static_cast<char>(value & 0xff);
          if (!more) break;
          continue;
        }
      }
      bytes += static_cast<char>(c);
    }
    if (!ended && bytes.empty()) return noToken();
  } else if (c == '<') {
    kind = TokenKind::kHex;
    int pending = -1;
    while (Next(stream, c)) {
      if (c == '>') {
        ended = true;
        break;
      }
      const int digit = HexValue(c);
      if (digit >= 0) {
        if (pending < 0) {
          pending = digit;
        } else {
          bytes += static_cast<char>(pending * 16 + digit);
          pending = -1;
        }
      } else if (c == '<' && bytes.empty() && pending < 0) {
        kind = TokenKind::kWord;
        bytes = "<<";
        ended = true;
        break;
      }
    }
    if (kind == TokenKind::kHex) {
      if (ended && pending >= 0) bytes += static_cast<char>(pending * 16);
      if (!ended && bytes.empty()) return noToken();
    }
  } else if (c == '[' || c == ']') {
    bytes = static_cast<char>(c);
  } else {
    kind = c == '/' ? TokenKind::kName : TokenKind::kWord;
    if (kind == TokenKind::kWord) bytes += static_cast<char>(c);
    while (Next(stream, c)) {
      if (IsWhite(c)) {
        ender = c;
        ended = true;
        break;
      }
      if (kind == TokenKind::kWord && c == '>' && bytes == ">") {
        bytes += '>';
        ended = true;
        break;
      }
      if (IsDelimiter(c)) {
        StepBack(stream);
        ended = true;
        break;
      }
      if (kind == TokenKind::kName && c == '#') {
        unsigned char high = 0;
        unsigned char low = 0;
        if (!Next(stream, high) || !Next(stream, low)) ParseError(20, "", start);
        const int h = HexValue(high) >= 0 ? HexValue(high) : high;
        const int l = HexValue(low) >= 0 ? HexValue(low) : low;
        bytes += static_cast<char>((h * 16 + l) & 0xff);
        continue;
      }
      bytes += static_cast<char>(c);
    }
    if (kind == TokenKind::kName && !ended && bytes.empty()) return noToken();
  }

  auto mismatch = [&](const char* text) { ParseError(11, text, start); };
  switch (kind) {
    case TokenKind::kLiteral:
    case TokenKind::kHex:
      if (expected != 0 && expected != kPDFString) mismatch("Unexpected string object");
      result = NewString(false, bytes.data(), static_cast<int>(bytes.size()));
      if (kind == TokenKind::kHex) result.SetHexFlag(true);
      return true;
    case TokenKind::kName: {
      if (expected != 0 && expected != kPDFName) mismatch("Unexpected name object");
      result = NewName(false, PDFString2Name(bytes.c_str(), false), true);
      return true;
    }
    case TokenKind::kWord:
      break;
  }
  // Integers: an optional "-" and digits; "-" alone is 0. Words beyond 32
  // bits are read as reals.
  const bool negative = !bytes.empty() && bytes[0] == '-';
  if ((bytes.size() > (negative ? 1u : 0u) && IsDigits(bytes, negative ? 1 : 0)) || bytes == "-") {
    if (expected > kPDFReal) mismatch("Unexpected number object");
    const ZtString word(bytes.c_str());
    const double value = word.atof();
    if (value >= INT32_MIN && value <= INT32_MAX) {
      result = NewInteger(false, static_cast<int>(value));
    } else {
      result = NewFloat(false, static_cast<float>(value));
      result.SetRealDecimals(1);
    }
    return true;
  }
  if (strcasecmp(bytes.c_str(), "true") == 0 || strcasecmp(bytes.c_str(), "false") == 0) {
    if (expected != 0 && expected != kPDFBool) mismatch("Unexpected boolean object");
    result = NewBoolean(false, strcasecmp(bytes.c_str(), "true") == 0);
    return true;
  }
  const size_t point = bytes.find('.');
  if (point != std::string::npos) {
    const std::string before = bytes.substr(0, point);
    if ((before.empty() || before == "-" || IsInteger(ZtString(before.c_str()), nullptr)) &&
        IsDigits(bytes, point + 1) && bytes.find('\0') == std::string::npos) {
      if (expected != 0 && expected != kPDFReal) mismatch("Unexpected number object");
      const double value = ZtString(bytes.c_str()).atof();
      result = NewFloat(false, static_cast<float>(value));
      constexpr size_t kMaxDecimals = 1000;
      const size_t places = bytes.size() - point - 1;
      result.SetRealDecimals(static_cast<int>((places < kMaxDecimals ? places : kMaxDecimals) + 1));
      return true;
    }
  }
  if (bytes == "null") {
    if (expected != 0) mismatch("Unexpected null object");
    result = PDFObj::Null;
    return true;
  }
  if (expected != 0 && expected != kPDFName) mismatch("Unexpected name object");
  result =
      NewName(false, PDFString2Name(reinterpret_cast<const unsigned char*>(bytes.c_str()), false), false);
  if (bytes == "stream" && ender == '\r') {
    if (Next(stream, c) && c != '\n') StepBack(stream);
  }
  return true;
}

// Objects

PDFObj PDFDoc::ReadObject(ZtStream* stream, bool mustExist, bool* found) {
  long start = 0;
  return ReadObjectAt(stream, mustExist, found, 0, &start);
}

PDFObj PDFDoc::ReadObjectAt(ZtStream* stream, bool mustExist, bool* found, int depth, long* start) {
  PDFObj token;
  if (!ReadToken(stream, token, 0, false)) {
    if (mustExist) ParseError(21, "Unexpected EOF while trying to read an object", stream->GetPosition());
    if (found) *found = false;
    return PDFObj::Null;
  }
  *start = mTokenStart;
  if (found) *found = true;
  const bool dictionary = IsKeyword(token, PDFN::DictBegin);
  if (!dictionary && !IsKeyword(token, PDFN::ArrayBegin)) return token;
  // Left unbounded, nesting would end in a stack overflow.
  if (depth >= kMaxNesting) ParseError(11, "", *start);
  return ReadContainer(stream, dictionary, depth);
}

namespace {

// A number item before "R"; anything else is code 2 at the item's offset.
int NumberItem(PDFObj item, long offset) {
  const int type = item.GetType();
  if (type == kPDFInt || type == kPDFReal || type == kPDFRef) {
    try {
      return item.GetInt();
    } catch (const ZtError&) {
    }
  }
  ThrowPDF(2, ZtString("pdfErrExpectedNumber"), nullptr, 0, offset);
}

}  // namespace

PDFObj PDFDoc::ReadContainer(ZtStream* stream, bool /*opensDictionary*/, int depth) {
  std::vector<PDFObj> items;
  std::vector<long> offsets;
  try {
    for (;;) {
      long itemStart = 0;
      PDFObj item = ReadObjectAt(stream, true, nullptr, depth + 1, &itemStart);
      const bool keyword = item.GetType() == kPDFName && !item.GetSolidus();
      if (keyword && item.GetName() == gNames[PDFN::R]) {
        if (items.size() < 2) ParseError(11, "Unexpected R", itemStart);
        const size_t n = items.size();
        const int generation = NumberItem(items[n - 1], offsets[n - 1]);
        const int number = NumberItem(items[n - 2], offsets[n - 2]);
        const long numberAt = offsets[n - 2];
        items[n - 1].Destroy(true);
        items[n - 2].Destroy(true);
        items.resize(n - 2);
        offsets.resize(n - 2);
        items.push_back(MakeReference(number, generation));
        offsets.push_back(numberAt);
        continue;
      }
      if (keyword && item.GetName() == gNames[PDFN::DictEnd]) {
        if (items.size() % 2 != 0) ParseError(11, "Unexpected >>", itemStart);
        for (size_t i = 0; i < items.size(); i += 2) {
          if (items[i].Resolved().GetType() != kPDFName) {
            ThrowPDF(3, ZtString("pdfErrExpectedName"), nullptr, 0, offsets[i]);
          }
        }
        PDFObj dict = NewDict(false, static_cast<int>(items.size() / 2));
        try {
          for (size_t i = 0; i < items.size(); i += 2) {
            PDFObj value = items[i + 1];
            // A repeated key keeps its last value. The earlier one is freed
            // here: DictPut keeps an old value that is Equal to the new one
            // (two strings of the same bytes) and it would be lost. DictPut
            // compares through references, which may load objects from the
            // file and fail: the value stays in items until it is stored.
            char* key = items[i].GetName();
            PDFObj old = dict.DictGet(key);
            dict.DictPut(key, value, false);
            items[i + 1] = PDFObj::Null;
            if (old.GetComplex() && old.GetComplex() != value.GetComplex()) old.Destroy(true);
          }
        } catch (...) {
          dict.Destroy(true);
          throw;
        }
        return dict;
      }
      if (keyword && item.GetName() == gNames[PDFN::ArrayEnd]) {
        PDFObj array = NewArray(false, static_cast<int>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
          array.ArrayAppend(items[i]);
          items[i] = PDFObj::Null;
        }
        return array;
      }
      items.push_back(item);
      offsets.push_back(itemStart);
    }
  } catch (...) {
    DestroyItems(items);
    throw;
  }
}

PDFObj PDFDoc::ReadDirectObject(ZtStream* stream, bool copyData) {
  PDFObj obj = ReadObject(stream, true, nullptr);
  if (obj.GetType() != kPDFDict) return obj;
  try {
    return CheckStream(stream, obj, copyData, true);
  } catch (...) {
    obj.Destroy(true);
    throw;
  }
}

PDFObj PDFDoc::CheckStream(ZtStream* stream, PDFObj dict, bool copyData, bool findEnd) {
  PDFObj token;
  if (!ReadToken(stream, token, kPDFName, false)) return dict;
  if (!IsKeyword(token, PDFN::stream)) return dict;
  const long start = stream->GetPosition();
  if (findEnd) {
    static const ZtString kEndStream("endstream");
    const long given = LengthEndingAtEndStream(stream, dict, start);
    if (given >= 0) {
      dict.DictPut(gNames[PDFN::Length], NewInteger(false, static_cast<int>(given)), true);
      return CopiedOrKept(stream, dict, start, given, copyData);
    }
    stream->SetPosition(start, kZtSeekFromStart);
    if (!PDFTools::FindWordInStream(stream, kEndStream)) {
      ZtString text;
      ThrowPDF(11, text.printf("endstream not found for stream beginning at position %ld", start), nullptr, 0,
               start);
    }
    const long after = stream->GetPosition();
    long end = after - kEndStream.length();
    if (end - start >= 2) {
      unsigned char before[2] = {0, 0};
      stream->SetPosition(end - 2, kZtSeekFromStart);
      unsigned long got = 0;
      stream->Read(before, 2, &got);
      if (before[0] == '\r' && before[1] == '\n') {
        end -= 2;
      } else if (before[1] == '\r' || before[1] == '\n') {
        end -= 1;
      }
    } else if (end - start == 1) {
      unsigned char before = 0;
      stream->SetPosition(end - 1, kZtSeekFromStart);
      if (Next(stream, before) && (before == '\r' || before == '\n')) end -= 1;
    }
    const long length = end > start ? end - start : 0;
    if (length > INT32_MAX) ZT_THROW(ZtErr::IOErr);
    dict.DictPut(gNames[PDFN::Length], NewInteger(false, static_cast<int>(length)), true);
    stream->SetPosition(after, kZtSeekFromStart);
    return CopiedOrKept(stream, dict, start, length, copyData);
  }
  return NewStream(false, stream, false, start, true, dict, false, PDFObj::Null, -1, copyData);
}

long PDFDoc::LengthEndingAtEndStream(ZtStream* stream, PDFObj dict, long start) {
  // A Length held in an object not read yet is not read here: the reader
  // may be in the middle of the file, and the object may come later.
  PDFObj entry = dict.DictGet(gNames[PDFN::Length]);
  if (entry.IsReference()) {
    const int number = entry.GetObjNum();
    // Entries below the capacity exist; nothing is allocated for a look.
    if (number <= 0 || number >= mTable.capacity) return -1;
    const IndirectObjectTable::Entry& held = mTable.Get(number);
    if (!held.Has(IndirectObjectTable::kLoaded) || held.Has(IndirectObjectTable::kFree)) return -1;
    entry = held.object;
  }
  long length = -1;
  if (entry.GetType() == kPDFInt) {
    length = entry.GetInt();
  } else if (entry.GetType() == kPDFReal) {
    // Rounded as GetInt rounds, without its error for a real out of range.
    const double rounded = static_cast<double>(entry.GetFloat()) + 0.5;
    if (rounded >= 0 && rounded < 2147483648.0) length = static_cast<long>(rounded);
  }
  if (length < 0 || length > INT32_MAX - start) return -1;
  stream->SetPosition(start + length, kZtSeekFromStart);
  // One end-of-line marker may stand between the data and "endstream".
  char text[11] = {};
  unsigned long got = 0;
  stream->Read(text, sizeof text, &got);
  const std::string after(text, got);
  for (const char* marker : {"endstream", "\r\nendstream", "\rendstream", "\nendstream"}) {
    const std::string word(marker);
    if (after.compare(0, word.size(), word) == 0) {
      stream->SetPosition(start + length + static_cast<long>(word.size()), kZtSeekFromStart);
      return length;
    }
  }
  return -1;
}

PDFObj PDFDoc::CopiedOrKept(ZtStream* stream, PDFObj dict, long start, long length, bool copyData) {
  if (length == 0 && copyData) {
    // Nothing to copy: a copy of Length 0 would take the rest of the data.
    ZtBuffer empty;
    empty.Open(kZtReadWriteAccess);
    return NewStream(false, &empty, false, 0, true, dict, false, PDFObj::Null, -1, true);
  }
  return NewStream(false, stream, false, start, true, dict, false, PDFObj::Null, -1, copyData);
}

PDFObj PDFDoc::Text2Object(const ZtString& text) {
  auto* buffer = new ZtBuffer(text.c_str(), static_cast<unsigned long>(text.length()));
  PDFStreamHold hold(buffer);
  return ReadDirectObject(buffer, true);
}

// The tolerant reader

void PDFDoc::RegisterEasyObject(PDFObj object, int number, int generation) {
  if (number >= mTable.count) {
    mTable.Get(number);  // out-of-range numbers fail here, before anything changes
    for (int free = mTable.count; free < number; ++free) {
      IndirectObjectTable::Entry& entry = mTable.Get(free);
      entry.flags = IndirectObjectTable::kFree;
    }
    mTable.count = number + 1;
  }
  if (number > 0) {
    // A later definition replaces the earlier one.
    IndirectObjectTable::Entry& entry = mTable.Get(number);
    if (entry.Has(IndirectObjectTable::kLoaded) && !entry.Has(IndirectObjectTable::kFree)) {
      PDFObj old = entry.object;
      entry.object = PDFObj::Null;
      old.Destroy(true);
    }
  }
  MakeIndirect(object, number, generation);
}

void PDFDoc::ReadEasyTrailer(ZtStream* stream) {
  const long start = stream->GetPosition();
  PDFObj trailer = ReadObject(stream, true, nullptr);
  if (trailer.GetType() != kPDFDict) {
    trailer.Destroy(true);
    ThrowPDF(4, ZtString("pdfErrExpectedDict"), nullptr, 0, start);
  }
  TakeEasyTrailerEntries(trailer);
  trailer.Destroy(true);
}

void PDFDoc::TakeEasyTrailerEntries(const PDFObj& trailer) {
  const PDFObj root = trailer.DictGet(gNames[PDFN::Root]);
  if (root.IsReference()) mRoot = root.GetObjNum();
  // A later trailer takes the place of an earlier one only in the entries it
  // has: a linearized file's last trailer holds little more than Size, and
  // the Encrypt of the first page's trailer still decides how everything is
  // decrypted. Info and Encrypt are copied when direct: the dictionary they
  // come from is freed or stays with its stream.
  const PDFObj info = trailer.DictGet(gNames[PDFN::Info]);
  if (info.GetType() != kPDFNull) {
    DestroyDirect(mInfo);
    mInfo = info.IsReference() ? info : info.Copy(false, true);
  }
  const PDFObj encrypt = trailer.DictGet(gNames[PDFN::Encrypt]);
  if (encrypt.GetType() != kPDFNull) {
    DestroyDirect(mEncrypt);
    mEncrypt = encrypt.IsReference() ? encrypt : encrypt.Copy(false, true);
  }
  // The file key of an encrypted file depends on the identifier.
  const PDFObj id = trailer.DictGet(gNames[PDFN::ID]);
  if (id.GetType() != kPDFNull) SetID(id.Copy(false, true));
}

void PDFDoc::ReadEasy(ZtStream* stream) {
  if (!stream) PDF_THROW(15, "pdfErrBadParm");
  // The document holds its own reference, which Init and Close release.
  stream->NewRef();
  if (mSource) mSource->Delete();
  mSource = stream;
  stream->SetPosition(0, kZtSeekFromStart);
  // What was read from outside must not make a later save copy local files
  // into its output.
  mExternalFilesAllowed = false;
  mVersion = "1.4";
  mRoot = 0;
  std::vector<PDFObj> pending;
  long firstPendingAt = 0;
  char* catalog = gNames[PDFN::Catalog];
  char* type = gNames[PDFN::Type];
  for (;;) {
    PDFObj token;
    long start = 0;
    try {
      // Ending here is how the reading ends: nothing to log.
      ZtErrorLogPause quiet;
      token = ReadObjectAt(stream, true, nullptr, 0, &start);
    } catch (const ZtError&) {
      return;  // the end of the data, or damage no object can be read past
    }
    const bool keyword = token.GetType() == kPDFName && !token.GetSolidus();
    if (keyword && token.GetName() == gNames[PDFN::obj]) {
      if (pending.size() != 2) ParseError(11, "Unexpected obj keyword", start);
      const long pendingStart = firstPendingAt;
      const int number = pending[0].GetInt();
      const int generation = pending[1].GetInt();
      pending.clear();
      if (number < 0 || number > IndirectObjectTable::kMaxNumber) {
        ParseError(11, "Object number out of range", pendingStart);
      }
      PDFObj object = ReadDirectObject(stream, true);
      try {
        RegisterEasyObject(object, number, generation);
      } catch (...) {
        object.Destroy(true);
        throw;
      }
      // A cross-reference stream's dictionary is this file's trailer: its
      // Encrypt and ID decide how every other object is decrypted.
      if (object.GetType() == kPDFStream) {
        const PDFObj dict = object.StreamDict();
        const PDFObj streamType = dict.DictGet(type);
        if (streamType.GetType() == kPDFName && streamType.GetName() == gNames[PDFN::XRef]) {
          TakeEasyTrailerEntries(dict);
        }
      }
      if (mRoot == 0 && object.GetType() == kPDFDict) {
        const PDFObj objectType = object.DictGet(type).Resolved();
        if (objectType.GetType() != kPDFNull && objectType.GetType() != kPDFName) {
          ThrowPDF(3, ZtString("pdfErrExpectedName"), nullptr, 0, start);
        }
        if (objectType.GetType() == kPDFName && objectType.GetName() == catalog) mRoot = number;
      }
      continue;
    }
    if (keyword && token.GetName() == gNames[PDFN::xref]) {
      // The table's entries are skipped up to "trailer", over as many
      // subsections as there are.
      for (;;) {
        PDFObj entry;
        long entryAt = 0;
        entry = ReadObjectAt(stream, true, nullptr, 0, &entryAt);
        if (IsKeyword(entry, PDFN::trailer)) break;
        const bool number = entry.GetType() == kPDFInt || entry.GetType() == kPDFReal;
        if (!number && !IsKeyword(entry, PDFN::f) && !IsKeyword(entry, PDFN::n)) {
          entry.Destroy(true);
          ThrowPDF(2, ZtString("pdfErrExpectedNumber"), nullptr, 0, entryAt);
        }
      }
      ReadEasyTrailer(stream);
      continue;
    }
    if (token.GetType() == kPDFName && token.GetName() == gNames[PDFN::startxref]) {
      PDFObj offset = ReadObject(stream, true, nullptr);
      offset.Destroy(true);
      continue;
    }
    if (keyword && token.GetName() == gNames[PDFN::trailer]) {
      ReadEasyTrailer(stream);
      continue;
    }
    if (keyword && token.GetName() == gNames[PDFN::endobj]) continue;
    if (token.GetType() == kPDFInt) {
      if (pending.size() == 2) ParseError(11, "", start);
      if (pending.empty()) firstPendingAt = start;
      pending.push_back(token);
      continue;
    }
    token.Destroy(true);
    ParseError(11, "", start);
  }
}
