/*
 * Stores colorant names and their 16-bit colour codes in one flat block of tag data and edits them
 * in place. The accessors reach the block through CheckedHostData, which first compares the stored
 * count with the data length and then swaps the data to host order if needed, so even a read can
 * change the recorded byte order. Entry builds on that to turn an index into a pointer into the
 * block. SetColorantCount replaces the whole block and therefore has to come before names and
 * values are set.
 */
#include "ZtICC/ZtColorantTableTag.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtVector.h"

using namespace ZtICCBytes;

namespace {

constexpr unsigned long kCountBytes = 4;
constexpr unsigned long kNameBytes = 32;
constexpr unsigned long kEntryBytes = 38;  // name and three 16-bit codes

// The count the data holds room for: "ZtInvalidICCTag" when the stored
// count asks for more.
int CheckedCount(const unsigned char* data, unsigned long length, eEndian order) {
  if (!data || length < kCountBytes) ZT_THROW(ZtErr::InvalidICCTag);
  const uint64_t count = Number32(data, order);
  // Dividing the room instead of multiplying the count keeps a huge stored count from overflowing:
  // 80 data bytes give (80 - 4) / 38 = 2 entries at most.
  if (count > (length - kCountBytes) / kEntryBytes) ZT_THROW(ZtErr::InvalidICCTag);
  return static_cast<int>(count);
}

}  // namespace

ZtColorantTableTag::ZtColorantTableTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("clrt"));
  const unsigned char zero[kCountBytes] = {};
  SetData(zero, kCountBytes, HostOrder());
}

// The count is checked before the swap, and RawData is asked again afterwards for the pointer
// handed out.
unsigned char* ZtColorantTableTag::CheckedHostData(int& count) {
  count = CheckedCount(static_cast<const unsigned char*>(RawData()), RawLength(), GetDataOrder());
  if (GetDataOrder() != HostOrder()) SwapData();
  return static_cast<unsigned char*>(RawData());
}

unsigned char* ZtColorantTableTag::Entry(int index) {
  int count = 0;
  unsigned char* data = CheckedHostData(count);
  if (index < 0 || index >= count) ZT_THROW(ZtErr::IndexError);
  // Entry 2 starts at 4 + 38 * 2 = 80. The pointer refers to the tag's own data, so it must not be
  // kept across a call that replaces the data.
  return data + kCountBytes + kEntryBytes * static_cast<unsigned long>(index);
}

int ZtColorantTableTag::GetColorantCount() {
  int count = 0;
  CheckedHostData(count);
  return count;
}

void ZtColorantTableTag::SetColorantCount(int count) {
  // The product is formed in 64 bits; the largest count that passes is 113025448.
  if (count < 0 || static_cast<uint64_t>(count) * kEntryBytes > 0xFFFFFF00u) ZT_THROW(ZtErr::ArgErr);
  std::vector<unsigned char> data(kCountBytes + kEntryBytes * static_cast<size_t>(count), 0);
  Store32(data.data(), static_cast<uint32_t>(count));
  SetData(data.data(), static_cast<unsigned long>(data.size()), HostOrder());
}

void ZtColorantTableTag::SetColorantName(int index, const ZtString& name) {
  unsigned char* entry = Entry(index);
  const ZtString plain = name.UTF8ToISO8859_1().ISO8859_1To7bit();
  const char* text = plain.c_str();
  const size_t length = std::min<size_t>(std::strlen(text), kNameBytes);
  // Clearing the whole field first leaves no tail of a longer earlier name behind a shorter new
  // one.
  std::memset(entry, 0, kNameBytes);
  std::memcpy(entry, text, length);
}

ZtString ZtColorantTableTag::GetColorantName(int index) {
  const unsigned char* entry = Entry(index);
  // A name of exactly 32 characters has no terminating zero, so the scan is bounded by the field
  // width too.
  size_t length = 0;
  while (length < kNameBytes && entry[length]) ++length;
  return ZtString(std::string(reinterpret_cast<const char*>(entry), length).c_str());
}

void ZtColorantTableTag::SetColorantValue(int index, const ZtVector& colour) {
  unsigned char* entry = Entry(index);
  // The type is not stored with the codes; a reader has to pass the same type to get the same
  // colour back.
  const unsigned long type = colour.GetType();
  unsigned short codes[3] = {};
  colour.Copy2V16(codes, ZtColorType::GetMinValues(type, ZtColorType::kWord),
                  ZtColorType::GetMaxValues(type, ZtColorType::kWord));
  for (int c = 0; c < 3; ++c) Store16(entry + kNameBytes + 2 * c, codes[c]);
}

ZtVector ZtColorantTableTag::GetColorantValue(int index, unsigned long type) {
  const unsigned char* entry = Entry(index);
  unsigned short codes[3];
  for (int c = 0; c < 3; ++c) codes[c] = Load16(entry + kNameBytes + 2 * c);
  ZtVector colour(3, type);
  colour.SetV16(codes, ZtColorType::GetMinValues(type, ZtColorType::kWord),
                ZtColorType::GetMaxValues(type, ZtColorType::kWord));
  return colour;
}

ZtString ZtColorantTableTag::GetInfo() {
  ZtString info;
  const int count = GetColorantCount();
  for (int i = 0; i < count; ++i) {
    if (i > 0) info += ", ";
    info += GetColorantName(i);
  }
  return info;
}

void ZtColorantTableTag::Dump(ZtXStream& stream) {
  const int count = GetColorantCount();
  stream.Printf("Number of colorants: %d\n", count);
  for (int i = 0; i < count; ++i) {
    stream.Printf("%d: %s, %s\n", i, GetColorantName(i).c_str(),
                  GetColorantValue(i, ZtSpace::Lab).GetString().c_str());
  }
}

void ZtColorantTableTag::SwapData() {
  auto* data = static_cast<unsigned char*>(RawData());
  if (!data) return;
  // The count has to be read before its own bytes are turned round. Names are single bytes and
  // stay as they are.
  const int count = CheckedCount(data, RawLength(), GetDataOrder());
  Swap32At(data);
  for (int i = 0; i < count; ++i) Swap16Run(data + kCountBytes + kEntryBytes * i + kNameBytes, 3);
  ToggleDataOrder();
}
