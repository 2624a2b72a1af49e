#include "ZtICC/ZtICCSequenceTag.h"

#include <cstring>
#include <string>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtIO/ZtXStream.h"

using namespace ZtICCBytes;

namespace {

constexpr unsigned long kElementHeader = 8;  // type and reserved word
constexpr unsigned long kIDBytes = 16;
constexpr unsigned long kEntryHeader = 24;  // ID, 'mluc', reserved word

// Where an entry's bytes lie in the data.
struct Position {
  unsigned long start = 0;  // in the data
  unsigned long size = 0;   // ID, header and body
};

// The positions of the entries, checked against the data: "ZtInvalidICCTag"
// for a count above the most entries, a table or an entry outside the data.
std::vector<Position> CheckedPositions(const unsigned char* data, unsigned long length, eEndian order) {
  if (!data || length < 4) ZT_THROW(ZtErr::InvalidICCTag);
  const uint32_t count = Number32(data, order);
  if (count > static_cast<uint32_t>(ZtICCSequenceIdentifierTag::kMaxEntries)) ZT_THROW(ZtErr::InvalidICCTag);
  if (4 + 8ull * count > length) ZT_THROW(ZtErr::InvalidICCTag);
  std::vector<Position> positions;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t offset = Number32(data + 4 + 8 * i, order);
    const uint64_t size = Number32(data + 8 + 8 * i, order);
    if (offset < kElementHeader || size < kEntryHeader || offset - kElementHeader + size > length) {
      ZT_THROW(ZtErr::InvalidICCTag);
    }
    positions.push_back(
        {static_cast<unsigned long>(offset - kElementHeader), static_cast<unsigned long>(size)});
  }
  return positions;
}

std::string BigEndianWord(uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  return std::string(bytes, 4);
}

// The body of a text element, big-endian: 'mluc' (one record, en-US) or a
// version 2 'desc'.
std::string TextElementBody(const ZtString& text, bool version4) {
  unsigned long length = 0;
  const void* bytes = nullptr;
  ZtICCMLUCTag mluc(ZtICCSig("mluc"));
  ZtICCDescriptionTag desc(ZtICCSig("desc"));
  if (version4) {
    mluc.SetText(text, 0);
    bytes = mluc.GetData(length, kBigEndian);
  } else {
    desc.SetText(text);
    bytes = desc.GetData(length, kBigEndian);
  }
  return std::string(static_cast<const char*>(bytes), length);
}

// A text element's body padded to a multiple of 4 bytes, so that the next
// element starts on a 4-byte boundary as the element rules ask. The padding
// lies inside the element, where every reader passes over it: readers that
// take the elements one right behind the other (lcms2) read an element to
// the end of its last part and would take padding behind it for the next
// element. A 'desc' gets zero bytes after its ASCII text, counted in its
// ASCII count (the text ends at its first zero); the one string of an
// 'mluc' starts two bytes later, where its offset says.
std::string PaddedTextElementBody(const ZtString& text, bool version4) {
  std::string body = TextElementBody(text, version4);
  const size_t padding = (4 - body.size() % 4) % 4;
  if (padding == 0) return body;
  if (version4) {
    // One record of 12 bytes after count and record size; an odd number of
    // UTF-16 units leaves 2 bytes over.
    constexpr size_t kRecordEnd = 20;
    constexpr size_t kOffsetField = 16;
    body.insert(kRecordEnd, padding, '\0');
    const uint32_t offset =
        Number32(reinterpret_cast<const unsigned char*>(body.data()) + kOffsetField, kBigEndian);
    body.replace(kOffsetField, 4, BigEndianWord(offset + static_cast<uint32_t>(padding)));
  } else {
    const uint32_t count = Number32(reinterpret_cast<const unsigned char*>(body.data()), kBigEndian);
    body.insert(4 + count, padding, '\0');
    body.replace(0, 4, BigEndianWord(count + static_cast<uint32_t>(padding)));
  }
  return body;
}

// Converts a text element's body in place from the given order to the
// other, by the rules of its type.
void SwapTextBody(unsigned char* body, unsigned long length, bool version4, eEndian order) {
  ZtICCMLUCTag mluc(ZtICCSig("mluc"));
  ZtICCDescriptionTag desc(ZtICCSig("desc"));
  ZtICCTag& tag = version4 ? static_cast<ZtICCTag&>(mluc) : static_cast<ZtICCTag&>(desc);
  tag.SetData(body, length, order);
  unsigned long swappedLength = 0;
  const void* swapped = tag.GetData(swappedLength, order == kBigEndian ? kLittleEndian : kBigEndian);
  std::memcpy(body, swapped, swappedLength);
}

// The text of a text tag of the profile ('text', 'desc' or 'mluc'); empty
// without one, and for one too damaged to read (the sequence describes the
// profile without it).
ZtString TextOf(ZtICCProfileBasic& profile, icTagSignature signature) {
  ZtICCTag* tag = profile.GetTag(signature, false);
  try {
    if (auto* text = ZtCastTo<ZtICCTextTag>(tag)) return text->GetText();
    if (auto* desc = ZtCastTo<ZtICCDescriptionTag>(tag)) return desc->GetText();
    if (auto* mluc = ZtCastTo<ZtICCMLUCTag>(tag)) return mluc->GetText();
  } catch (const ZtError&) {
  }
  return ZtString();
}

}  // namespace

// --- Sequence description -----------------------------------------------------------------------

ZtICCSequenceDescTag::ZtICCSequenceDescTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("pseq"));
  Commit();
}

void ZtICCSequenceDescTag::AddProfile(const ZtICCProfileBasic* profile) {
  if (!profile) return;
  Entry entry;
  ZtICCProfileBasic& source = const_cast<ZtICCProfileBasic&>(*profile);
  const icHeader* header = source.Header();
  entry.numbers[0] = header->manufacturer;
  entry.numbers[1] = header->model;
  entry.numbers[2] = header->attributes[0];
  entry.numbers[3] = header->attributes[1];
  if (ZtICCTag* technology = source.GetTag(ZtICCSig("tech"), false)) {
    unsigned long length = 0;
    const auto* bytes = static_cast<const unsigned char*>(technology->GetData(length, kBigEndian));
    if (bytes && length >= 4) entry.numbers[4] = Number32(bytes, kBigEndian);
  }
  entry.manufacturer = TextOf(source, ZtICCSig("dmnd"));
  entry.model = TextOf(source, ZtICCSig("dmdd"));
  if (entry.model.isEmpty()) entry.model = TextOf(source, ZtICCSig("desc"));
  mEntries.push_back(entry);
  Commit();
}

void ZtICCSequenceDescTag::AddDevice(const ZtString& model) {
  Entry entry;
  entry.model = model;
  mEntries.push_back(entry);
  Commit();
}

void ZtICCSequenceDescTag::AddDevicesOf(unsigned long dataSpace, unsigned long outputSpace) {
  for (unsigned long space : {dataSpace, outputSpace}) AddDevice(ZtColorType::GetName(space) + " device");
}

void ZtICCSequenceDescTag::SetVersion4(bool version4) {
  if (version4 == mVersion4) return;
  mVersion4 = version4;
  Commit();
}

// Count, then per entry five numbers and two text elements (type, reserved
// word, body), one after the other; held big-endian.
void ZtICCSequenceDescTag::Commit() {
  std::string data = BigEndianWord(static_cast<uint32_t>(mEntries.size()));
  mEntryStarts.clear();
  mTexts.clear();
  for (const Entry& entry : mEntries) {
    mEntryStarts.push_back(static_cast<unsigned long>(data.size()));
    for (uint32_t number : entry.numbers) data += BigEndianWord(number);
    for (const ZtString* text : {&entry.manufacturer, &entry.model}) {
      const std::string body = PaddedTextElementBody(*text, mVersion4);
      data += BigEndianWord(ZtICCSig(mVersion4 ? "mluc" : "desc")) + std::string(4, '\0');
      mTexts.push_back({static_cast<unsigned long>(data.size()), static_cast<unsigned long>(body.size())});
      data += body;
    }
  }
  ZtICCTag::SetData(data.data(), static_cast<unsigned long>(data.size()), kBigEndian);
}

void ZtICCSequenceDescTag::SetData(const void* bytes, unsigned long length, eEndian order) {
  mEntries.clear();
  mEntryStarts.clear();
  mTexts.clear();
  ZtICCTag::SetData(bytes, length, order);
}

void ZtICCSequenceDescTag::SwapData() {
  auto* data = static_cast<unsigned char*>(RawData());
  const unsigned long length = RawLength();
  if (data && length >= 4) {
    Swap32At(data);
    // The positions hold for the data this tag encoded; data set from
    // outside has no known entries and only its count is a number.
    if (length > 4 && !mEntryStarts.empty()) {
      for (unsigned long start : mEntryStarts) {
        if (start + 20 <= length) Swap32Run(data + start, 5);
      }
      for (const TextBody& text : mTexts) {
        if (text.start < kElementHeader || text.start + text.length > length) continue;
        Swap32At(data + text.start - kElementHeader);
        SwapTextBody(data + text.start, text.length, mVersion4, GetDataOrder());
      }
    }
  }
  ToggleDataOrder();
}

// --- Sequence identifier ------------------------------------------------------------------------

ZtICCSequenceIdentifierTag::ZtICCSequenceIdentifierTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("psid"));
  for (Entry& entry : mEntries) {
    entry.description = new ZtICCMLUCTag(ZtICCSig("psid"));
    entry.description->SetType(ZtICCSig("mluc"));
  }
  const unsigned char zero[4] = {};
  ZtICCTag::SetData(zero, 4, kBigEndian);
}

ZtICCSequenceIdentifierTag::~ZtICCSequenceIdentifierTag() {
  for (Entry& entry : mEntries) entry.description->Delete();
}

void ZtICCSequenceIdentifierTag::Init() {
  mCount = 0;
  Commit();
}

void ZtICCSequenceIdentifierTag::CheckRoom() const {
  if (mCount >= kMaxEntries) ZT_THROW(ZtErr::ArgErr);
}

void ZtICCSequenceIdentifierTag::CheckIndex(int index) const {
  if (index < 0 || index >= mCount) ZT_THROW(ZtErr::IndexError);
}

void ZtICCSequenceIdentifierTag::AddProfile(const ZtICCProfileBasic* profile) {
  if (!profile) return;
  CheckRoom();
  Entry& entry = mEntries[static_cast<size_t>(mCount)];
  profile->GetProfileID(entry.id.data());
  ZtICCTag* desc = profile->GetTag(ZtICCSig("desc"), false);
  if (desc && desc->GetType() == ZtICCSig("mluc")) {
    unsigned long length = 0;
    const eEndian order = desc->GetDataOrder();
    const void* bytes = desc->GetData(length, order);
    entry.description->SetData(bytes, length, order);
  } else if (auto* text = desc ? ZtCastTo<ZtICCDescriptionTag>(desc) : nullptr) {
    entry.description->SetText(text->GetText(), 0);
  } else {
    entry.description->SetText("UNKNOWN", 0);
  }
  ++mCount;
  Commit();
}

void ZtICCSequenceIdentifierTag::AddProfileByDescription(const ZtString& text) {
  CheckRoom();
  Entry& entry = mEntries[static_cast<size_t>(mCount)];
  entry.id.fill(0);
  entry.description->SetText(text, 0);
  ++mCount;
  Commit();
}

ZtICCMLUCTag* ZtICCSequenceIdentifierTag::GetProfileDesc(int index) const {
  CheckIndex(index);
  return mEntries[static_cast<size_t>(index)].description;
}

void ZtICCSequenceIdentifierTag::GetProfileID(int index, unsigned char* id) const {
  CheckIndex(index);
  std::memcpy(id, mEntries[static_cast<size_t>(index)].id.data(), kIDBytes);
}

void ZtICCSequenceIdentifierTag::Commit() {
  const eEndian host = HostOrder();
  std::vector<std::string> bodies;
  unsigned long total = 4;
  for (int i = 0; i < mCount; ++i) {
    unsigned long length = 0;
    const auto* body =
        static_cast<const char*>(mEntries[static_cast<size_t>(i)].description->GetData(length, host));
    bodies.emplace_back(body ? std::string(body, length) : std::string());
    total += 8 + ((kEntryHeader + length + 3) & ~3ul);
  }
  std::vector<unsigned char> data(total, 0);
  Store32(data.data(), static_cast<uint32_t>(mCount));
  unsigned long offset = 4 + 8ul * static_cast<unsigned long>(mCount) + kElementHeader;
  for (int i = 0; i < mCount; ++i) {
    const std::string& body = bodies[static_cast<size_t>(i)];
    const unsigned long size = kEntryHeader + body.size();
    Store32(&data[4 + 8 * i], static_cast<uint32_t>(offset));
    Store32(&data[8 + 8 * i], static_cast<uint32_t>(size));
    unsigned char* entry = &data[offset - kElementHeader];
    std::memcpy(entry, mEntries[static_cast<size_t>(i)].id.data(), kIDBytes);
    Store32(entry + kIDBytes, ZtICCSig("mluc"));
    if (!body.empty()) std::memcpy(entry + kEntryHeader, body.data(), body.size());
    offset += (size + 3) & ~3ul;
  }
  SetData(data.data(), total, host);
}

void ZtICCSequenceIdentifierTag::Update() {
  const auto* data = static_cast<const unsigned char*>(RawData());
  const eEndian order = GetDataOrder();
  const std::vector<Position> positions = CheckedPositions(data, RawLength(), order);
  for (size_t i = 0; i < positions.size(); ++i) {
    Entry& entry = mEntries[i];
    const unsigned char* at = data + positions[i].start;
    std::memcpy(entry.id.data(), at, kIDBytes);
    entry.description->SetData(at + kEntryHeader, positions[i].size - kEntryHeader, order);
    entry.description->SetTagSize(positions[i].size - kIDBytes);
  }
  mCount = static_cast<int32_t>(positions.size());
}

void ZtICCSequenceIdentifierTag::SetData(const void* bytes, unsigned long length, eEndian order) {
  CheckedPositions(static_cast<const unsigned char*>(bytes), length, order);
  ZtICCTag::SetData(bytes, length, order);
  Update();
}

// Damaged data read from a file is kept as it is, undecoded (count 0), like
// the other tag types whose getters raise the error: the profile still
// reads and writes it back unchanged. Update raises the error.
void ZtICCSequenceIdentifierTag::Read(ZtStream& stream, int option) {
  ZtICCTag::Read(stream, option);
  mCount = 0;
  try {
    const ZtErrorLogPause quiet;
    Update();
  } catch (const ZtError&) {
    mCount = 0;
  }
}

// Swapped in a copy, so that an entry whose description cannot be swapped
// leaves the data as it was.
void ZtICCSequenceIdentifierTag::SwapData() {
  const auto* data = static_cast<const unsigned char*>(RawData());
  if (!data) return;
  const eEndian order = GetDataOrder();
  const eEndian other = order == kBigEndian ? kLittleEndian : kBigEndian;
  const std::vector<Position> positions = CheckedPositions(data, RawLength(), order);
  std::vector<unsigned char> copy(data, data + RawLength());
  for (const Position& p : positions) {
    unsigned char* entry = &copy[p.start];
    Swap32At(entry + kIDBytes);
    ZtICCMLUCTag body(ZtICCSig("psid"));
    body.SetData(entry + kEntryHeader, p.size - kEntryHeader, order);
    unsigned long length = 0;
    const void* swapped = body.GetData(length, other);
    if (length) std::memcpy(entry + kEntryHeader, swapped, length);
  }
  Swap32Run(copy.data(), 1 + 2 * positions.size());
  std::memcpy(RawData(), copy.data(), copy.size());
  ToggleDataOrder();
}

void ZtICCSequenceIdentifierTag::Dump(ZtXStream& stream) {
  stream.Printf("Number of profiles identifiers: %d\n", mCount);
  for (int i = 0; i < mCount; ++i) {
    stream.Printf("id: ");
    for (unsigned char byte : mEntries[static_cast<size_t>(i)].id) stream.Printf("%02x", byte);
    stream.Printf("\n");
    stream.Printf("description: ");
    mEntries[static_cast<size_t>(i)].description->Dump(stream);
    stream.Printf("\n");
  }
}
