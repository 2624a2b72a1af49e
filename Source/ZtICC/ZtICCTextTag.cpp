#include "ZtICC/ZtICCTextTag.h"

#include <cstring>
#include <vector>

#include "ZtCore/ZtError.h"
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

// ASCII count, the text and its zero, Unicode language and count (0), the
// ScriptCode code (0), its count and 67 bytes: L + 83 bytes in all.
void ZtICCDescriptionTag::SetText(const ZtString& text) {
  const ZtString macRoman = text.UTF8ToMacRoman();
  const unsigned long L = static_cast<unsigned long>(macRoman.length());
  std::vector<unsigned char> block(L + 83, 0);
  unsigned char* p = block.data();
  Store32(p, static_cast<uint32_t>(L + 1));
  std::memcpy(p + 4, macRoman.c_str(), L);
  const unsigned long scriptCount = L + 1 < kScriptCodeSize ? L + 1 : kScriptCodeSize;
  p[L + 15] = static_cast<unsigned char>(scriptCount);
  // The text's zero byte is already in place past its L bytes.
  std::memcpy(p + L + 16, macRoman.c_str(), scriptCount < L ? scriptCount : L);
  SetData(p, L + 83, HostOrder());
}

ZtString ZtICCDescriptionTag::GetText() {
  unsigned long length = 0;
  const void* data = GetData(length, GetDataOrder());
  if (!data) return ZtString();
  if (length < 5) ZT_THROW(ZtErr::InvalidICCTag);
  return ZeroTerminated(static_cast<const unsigned char*>(data) + 4, length - 4).MacRomanToUTF8();
}

// Only the ASCII count is a number that can be non-zero.
void ZtICCDescriptionTag::SwapData() {
  unsigned char* data = static_cast<unsigned char*>(RawData());
  if (data && RawLength() >= 4) Swap32At(data);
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
  const ZtString utf16(data + (textOffset - kElementHeaderSize), static_cast<long>(textLength), true);
  return utf16.UTF16ToUTF8(kBigEndian);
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
