#include "ZtICC/ZtICCTextTag.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtTextEncoding.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtIO/ZtXStream.h"

namespace {

using namespace ZtICCBytes;

constexpr unsigned long kElementHeaderSize = 8;
// The ScriptCode part of 'desc' holds at most 67 bytes.
constexpr unsigned long kScriptCodeSize = 67;
// 'mluc' as written: count, record size, then 12-byte records.
constexpr unsigned long kMLUCRecordSize = 12;
constexpr unsigned long kMLUCFirstRecord = 8;
constexpr unsigned long kInfoLimit = 255;
constexpr unsigned long kEnglishUS = (static_cast<unsigned long>('e') << 24) | ('n' << 16) | ('U' << 8) | 'S';

// The bytes from start up to the first zero byte or the end of the data.
ZtString ZeroTerminated(const unsigned char* bytes, unsigned long length) {
  const void* zero = std::memchr(bytes, 0, length);
  const unsigned long n =
      zero ? static_cast<unsigned long>(static_cast<const unsigned char*>(zero) - bytes) : length;
  return ZtString(bytes, static_cast<long>(n), false);
}

// The ASCII part: a 7-bit look-alike of the text (accents dropped, other
// letters '?'), which every reader can show.
ZtString ASCIIFallback(const ZtString& text) {
  return text.UTF8ToISO8859_1().ISO8859_1To7bit();
}

// The text as Mac Roman when every character of it has a Mac Roman byte;
// empty otherwise.
ZtString WholeMacRoman(const ZtString& text) {
  const ZtEncodedText macRoman = ZtTextEncoding::FromUTF8(text.c_str(), text.length(), ZtEncoding::kMacRoman);
  if (!macRoman.Whole() || macRoman.bytes.find('\0') != std::string::npos) return ZtString();
  return ZtString(macRoman.bytes.c_str());
}

// Whether the text begins with a character whose UTF-16 looks like a
// byte-order mark (U+FEFF, U+FFFE).
bool LooksLikeByteOrderMark(const ZtString& text) {
  const char* bytes = text.c_str();
  return text.length() >= 3 && bytes[0] == '\xef' &&
         (std::memcmp(bytes + 1, "\xbb\xbf", 2) == 0 || std::memcmp(bytes + 1, "\xbf\xbe", 2) == 0);
}

}  // namespace

// --- ZtICCTextTag ------------------------------------------------------------------------

ZtICCTextTag::ZtICCTextTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("text"));
}

ZtString ZtICCTextTag::GetText() {
  unsigned long length = 0;
  const void* data = GetData(length, GetDataOrder());
  if (!data) return ZtString();
  return ZeroTerminated(static_cast<const unsigned char*>(data), length);
}

void ZtICCTextTag::SetText(const ZtString& text) {
  const unsigned long length = static_cast<unsigned long>(text.length());
  std::vector<char> bytes(length + 1, '\0');
  std::memcpy(bytes.data(), text.c_str(), length);
  SetData(bytes.data(), length + 1, kBigEndian);
}

void ZtICCTextTag::Dump(ZtXStream& stream) {
  stream.WriteStr(GetText());
}

void ZtICCTextTag::Parse(const ZtString& text) {
  SetText(text);
}

ZtString ZtICCTextTag::GetInfo() {
  unsigned long length = 0;
  const void* data = GetData(length, GetDataOrder());
  if (!data) return ZtString();
  const ZtString head =
      ZeroTerminated(static_cast<const unsigned char*>(data), length < kInfoLimit ? length : kInfoLimit)
          .adjustLineFeed("\n");
  const long lineEnd = head.find('\n');
  if (lineEnd >= 0) return head.substr(0, lineEnd) + " ...";
  if (length > kInfoLimit) return head + " ...";
  return head;
}

// --- ZtICCDescriptionTag -----------------------------------------------------------------

ZtICCDescriptionTag::ZtICCDescriptionTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("desc"));
}

// A textDescriptionType: ASCII count and text with its zero; the Unicode
// language code (0), the count of UTF-16 characters with the terminating
// zero and the big-endian UTF-16 text, present when the ASCII part cannot
// hold the whole text (a text that begins with U+FEFF or U+FFFE gets a
// byte-order mark before it, as readers of this part take a first unit FE FF
// or FF FE for one); the ScriptCode code (0, Roman), count and 67 bytes:
// the Mac Roman text cut to 66 bytes and its zero, or nothing when the text
// has characters outside Mac Roman.
void ZtICCDescriptionTag::SetText(const ZtString& text) {
  const ZtString ascii = ASCIIFallback(text);
  const bool whole = ascii == text;
  const ZtString utf16 = whole ? ZtString() : text.UTF8ToUTF16(kBigEndian, LooksLikeByteOrderMark(text));
  const ZtString script = WholeMacRoman(text);
  const unsigned long asciiCount = static_cast<unsigned long>(ascii.length()) + 1;
  const unsigned long unicodeCount = whole ? 0 : static_cast<unsigned long>(utf16.length()) / 2 + 1;
  const unsigned long scriptLength =
      std::min(static_cast<unsigned long>(script.length()), kScriptCodeSize - 1);
  const unsigned long scriptCount = script.isEmpty() && !text.isEmpty() ? 0 : scriptLength + 1;

  std::vector<unsigned char> block(4 + asciiCount + 8 + 2 * unicodeCount + 3 + kScriptCodeSize, 0);
  unsigned char* p = block.data();
  Store32(p, static_cast<uint32_t>(asciiCount));
  std::memcpy(p + 4, ascii.c_str(), asciiCount - 1);
  unsigned char* unicode = p + 4 + asciiCount;
  Store32(unicode + 4, static_cast<uint32_t>(unicodeCount));
  if (unicodeCount > 0) std::memcpy(unicode + 8, utf16.c_str(), 2 * (unicodeCount - 1));
  unsigned char* scriptCode = unicode + 8 + 2 * unicodeCount;
  scriptCode[2] = static_cast<unsigned char>(scriptCount);
  if (scriptLength > 0) std::memcpy(scriptCode + 3, script.c_str(), scriptLength);
  SetData(p, static_cast<unsigned long>(block.size()), HostOrder());
}

// Where the Unicode part and the ScriptCode code lie in data of the given
// length; zero for a part the data does not hold whole.
ZtICCDescriptionTag::Parts ZtICCDescriptionTag::FindParts(const unsigned char* data, unsigned long length,
                                                          eEndian order) {
  Parts parts;
  if (length < 4) return parts;
  const unsigned long long unicode = 4ull + Number32(data, order);
  if (unicode + 8 > length) return parts;
  parts.unicode = static_cast<unsigned long>(unicode);
  const unsigned long long scriptCode = unicode + 8 + 2ull * Number32(data + unicode + 4, order);
  if (scriptCode + 2 <= length) parts.scriptCode = static_cast<unsigned long>(scriptCode);
  return parts;
}

// The Unicode part when it holds a text, else the ASCII part, read as Mac
// Roman (files of older writers hold Mac Roman there).
ZtString ZtICCDescriptionTag::GetText() {
  unsigned long length = 0;
  if (!GetData(length, GetDataOrder())) return ZtString();
  if (length < 5) ZT_THROW(ZtErr::InvalidICCTag);
  const unsigned char* data = static_cast<const unsigned char*>(GetData(length, HostOrder()));
  const Parts parts = FindParts(data, length, HostOrder());
  if (parts.unicode > 0) {
    const unsigned long long count = Load32(data + parts.unicode + 4);
    const unsigned char* text = data + parts.unicode + 8;
    if (count > 0 && parts.unicode + 8 + 2 * count <= length) {
      unsigned long units = 0;
      while (units < count && (text[2 * units] != 0 || text[2 * units + 1] != 0)) ++units;
      if (units > 0) return ZtString(text, static_cast<long>(2 * units), true).UTF16ToUTF8(kBigEndian);
    }
  }
  return ZeroTerminated(data + 4, length - 4).MacRomanToUTF8();
}

// The ASCII count, the Unicode language code and count and the ScriptCode
// code are numbers; the texts are bytes (UTF-16 big-endian in every order).
void ZtICCDescriptionTag::SwapData() {
  unsigned char* data = static_cast<unsigned char*>(RawData());
  const unsigned long length = RawLength();
  if (data && length >= 4) {
    const Parts parts = FindParts(data, length, GetDataOrder());
    Swap32At(data);
    if (parts.unicode > 0) {
      Swap32At(data + parts.unicode);
      Swap32At(data + parts.unicode + 4);
    }
    if (parts.scriptCode > 0) Swap16At(data + parts.scriptCode);
  }
  ToggleDataOrder();
}

void ZtICCDescriptionTag::Dump(ZtXStream& stream) {
  stream.Printf("%s\n", GetText().c_str());
}

void ZtICCDescriptionTag::Parse(const ZtString& text) {
  SetText(text);
}

ZtString ZtICCDescriptionTag::GetInfo() {
  return GetText();
}

// --- ZtICCMLUCTag ------------------------------------------------------------------------

ZtICCMLUCTag::ZtICCMLUCTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("mluc"));
}

void ZtICCMLUCTag::SetText(const ZtString& text, unsigned long languageCountry) {
  if (languageCountry == 0) languageCountry = kEnglishUS;
  const ZtString utf16 = text.UTF8ToUTF16(kBigEndian, false);
  const unsigned long n = static_cast<unsigned long>(utf16.length());
  std::vector<unsigned char> block(n + 20, 0);
  unsigned char* p = block.data();
  Store32(p, 1);
  Store32(p + 4, kMLUCRecordSize);
  Store16(p + 8, static_cast<uint16_t>(languageCountry >> 16));
  Store16(p + 10, static_cast<uint16_t>(languageCountry & 0xFFFF));
  Store32(p + 12, static_cast<uint32_t>(n));
  Store32(p + 16, 28);
  std::memcpy(p + 20, utf16.c_str(), n);
  SetData(p, n + 20, HostOrder());
}

ZtString ZtICCMLUCTag::GetText() {
  unsigned long length = 0;
  if (!GetData(length, GetDataOrder())) return ZtString();
  // One record with an empty text is 20 bytes: it reads as the empty text.
  if (length < kMLUCFirstRecord + kMLUCRecordSize) ZT_THROW(ZtErr::InvalidICCTag);
  const unsigned char* data = static_cast<const unsigned char*>(GetData(length, HostOrder()));
  if (Load32(data) == 0) ZT_THROW(ZtErr::InvalidICCTag);
  const unsigned long textLength = Load32(data + 12);
  const unsigned long textOffset = Load32(data + 16);
  const unsigned long long end = static_cast<unsigned long long>(textOffset) + textLength;
  if (textOffset < kElementHeaderSize || end > static_cast<unsigned long long>(length) + kElementHeaderSize)
    ZT_THROW(ZtErr::InvalidICCTag);
  // UTF-16BE as the format has it: a first U+FEFF or U+FFFE is the text's.
  const ZtString utf16(data + (textOffset - kElementHeaderSize), static_cast<long>(textLength), true);
  return utf16.UTF16ToUTF8(kBigEndian, false);
}

void ZtICCMLUCTag::SwapData() {
  unsigned char* data = static_cast<unsigned char*>(RawData());
  const unsigned long length = RawLength();
  if (!data || length == 0) {
    ToggleDataOrder();
    return;
  }
  if (length < kMLUCFirstRecord) ZT_THROW(ZtErr::InvalidICCTag);
  const unsigned long long count = Number32(data, GetDataOrder());
  if (count * kMLUCRecordSize + kMLUCFirstRecord > length) ZT_THROW(ZtErr::InvalidICCTag);
  Swap32At(data);
  Swap32At(data + 4);
  for (unsigned long long i = 0; i < count; ++i) {
    unsigned char* record = data + kMLUCFirstRecord + i * kMLUCRecordSize;
    Swap16At(record);
    Swap16At(record + 2);
    Swap32At(record + 4);
    Swap32At(record + 8);
  }
  ToggleDataOrder();
}

void ZtICCMLUCTag::Dump(ZtXStream& stream) {
  stream.WriteStr(GetText());
}

void ZtICCMLUCTag::Parse(const ZtString& text) {
  SetText(text, 0);
}

ZtString ZtICCMLUCTag::GetInfo() {
  return GetText();
}
