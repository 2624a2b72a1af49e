#ifndef TESTS_ZTICC_ZTICCTESTBYTES_H
#define TESTS_ZTICC_ZTICCTESTBYTES_H

// Small builders of ICC profile bytes for the tests: big-endian numbers, a
// header, and a canonically laid out profile from (signature, type, data)
// triples that tests can then damage on purpose.

#include <cstdint>
#include <string>
#include <vector>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtXStream.h"

namespace zticc_test {

inline std::string Be32(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

inline std::string Be16(uint16_t v) {
  return std::string{static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline uint32_t Read32(const std::string& bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at))) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 8) |
         static_cast<unsigned char>(bytes.at(at + 3));
}

inline void Put32(std::string& bytes, size_t at, uint32_t v) {
  bytes.replace(at, 4, Be32(v));
}

// A 128-byte header: version 2.1, 'mntr', 'RGB ' on 'XYZ ', 'acsp'.
inline std::string Header(uint32_t colorSpace = ZtICCSig("RGB ")) {
  std::string h(128, '\0');
  Put32(h, 8, 0x02100000);
  Put32(h, 12, ZtICCSig("mntr"));
  Put32(h, 16, colorSpace);
  Put32(h, 20, ZtICCSig("XYZ "));
  h.replace(24, 12, Be16(2020) + Be16(5) + Be16(17) + Be16(13) + Be16(14) + Be16(15));
  Put32(h, 36, ZtICCSig("acsp"));
  return h;
}

struct Element {
  uint32_t signature;
  uint32_t type;
  std::string data;  // after the 8-byte element header
};

// Header, count, table and the elements in order, each padded to 4 bytes;
// the header's size is set.
inline std::string Profile(const std::vector<Element>& elements, const std::string& header = Header()) {
  std::string table = Be32(static_cast<uint32_t>(elements.size()));
  std::string body;
  const size_t first = 132 + 12 * elements.size();
  for (const Element& e : elements) {
    const size_t size = 8 + e.data.size();
    table += Be32(e.signature) + Be32(static_cast<uint32_t>(first + body.size())) +
             Be32(static_cast<uint32_t>(size));
    body += Be32(e.type) + std::string(4, '\0') + e.data;
    body.append((4 - size % 4) % 4, '\0');
  }
  std::string bytes = header + table + body;
  Put32(bytes, 0, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// A 'desc' element's data for a plain ASCII text.
inline std::string DescData(const std::string& text) {
  std::string data = Be32(static_cast<uint32_t>(text.size() + 1)) + text + '\0';
  data += std::string(8, '\0') + Be16(0);
  const size_t script = text.size() + 1 < 67 ? text.size() + 1 : 67;
  data += static_cast<char>(script);
  std::string scriptText = text + '\0';
  scriptText.resize(67, '\0');
  return data + scriptText;
}

// An 'mluc' element's data with one record per (languageCountry, UTF-16BE
// text), records first, texts after them.
inline std::string MlucData(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string data = Be32(static_cast<uint32_t>(records.size())) + Be32(12);
  uint32_t offset = static_cast<uint32_t>(16 + 12 * records.size());
  std::string texts;
  for (const auto& [code, utf16] : records) {
    data +=
        code + Be32(static_cast<uint32_t>(utf16.size())) + Be32(offset + static_cast<uint32_t>(texts.size()));
    texts += utf16;
  }
  return data + texts;
}

// A memory stream holding the bytes.
inline ZtBuffer* NewBuffer(const std::string& bytes) {
  return new ZtBuffer(bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// What a stream holds as bytes.
inline std::string Contents(const ZtBuffer& buffer) {
  unsigned long size = 0;
  const char* bytes = buffer.GetBuffer(&size);
  return bytes ? std::string(bytes, size) : std::string();
}

// The element as a file holds it (type, reserved, big-endian data, padding).
inline std::string Element(ZtICCTag& tag) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  tag.Write(out, 0);
  return Contents(out);
}

// The profile as our writer writes it in the format.
inline std::string WrittenProfile(ZtICCProfileBasic& profile, int format) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, format, 0, false);
  return Contents(out);
}

// The data bytes of the element, big-endian as a file holds them.
inline std::string FileData(ZtICCTag& tag) {
  unsigned long length = 0;
  const char* data = static_cast<const char*>(tag.GetData(length, kBigEndian));
  return data ? std::string(data, length) : std::string();
}

// A tag of class T read from an element of the type with the given data, as
// the profile reader makes it.
template <class T>
T* ReadTag(uint32_t type, const std::string& data, uint32_t signature = ZtICCSig("desc")) {
  const std::string element = Be32(type) + std::string(4, '\0') + data;
  T* tag = new T(signature);
  tag->SetTagSize(static_cast<unsigned long>(element.size()));
  ZtBuffer stream(element.data(), static_cast<unsigned long>(element.size()));
  tag->Read(stream, 0);
  return tag;
}

// What a tag's (or a profile's) Dump writes.
template <class T>
std::string DumpOf(T& object) {
  ZtBuffer* out = new ZtBuffer();
  out->Open(kZtWriteAccess);
  out->NewRef();
  {
    ZtXStream stream(out, true);
    object.Dump(stream);
  }
  const std::string text = Contents(*out);
  out->Delete();
  return text;
}

}  // namespace zticc_test

#endif
