// Reading and writing ICC profile files and the version 4 profile ID.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtByteOrder.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICC4LutTag.h"
#include "ZtICC/ZtICCLutTag.h"
#include "ZtICC/ZtICCMultiProcessTag.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtNamedColor2TypeTag.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtMath/ZtMD5.h"

namespace {

constexpr unsigned long kHeaderSize = 128;
constexpr unsigned long kTagEntrySize = 12;
constexpr unsigned long kElementHeaderSize = 8;
constexpr long kProfileIDOffset = 84;
constexpr unsigned long kIDBlockSize = 1024;

bool HostIsLittleEndian() {
  return ZtGetEndian() == kLittleEndian;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void PutBigEndian32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// 'MCH1' to 'MCH9' and 'MCHA' to 'MCHF' (multichannel) become the n-colour
// signatures '1CLR' to 'FCLR' of the same channel count.
icSignature MapMultichannel(icSignature space) {
  if ((space & 0xFFFFFF00u) != ZtICCSig("MCH\0")) return space;
  const uint32_t digit = space & 0xFF;
  const bool known = (digit >= '1' && digit <= '9') || (digit >= 'A' && digit <= 'F');
  return known ? (digit << 24) | (ZtICCSig("\0CLR") & 0x00FFFFFFu) : space;
}

void SwapHeaderField(uint32_t& field) {
  field = SwapLong(field);
}

void SwapHeaderField(uint16_t& field) {
  field = static_cast<uint16_t>((field >> 8) | (field << 8));
}

// The ID of the written profile into its bytes 84 to 99.
void WriteProfileID(ZtStream& stream) {
  unsigned char id[16];
  ZtICCProfileBasic::CalcProfileIDFromStream(&stream, id, nullptr);
  stream.SetPosition(kProfileIDOffset, kZtSeekFromStart);
  stream.Write(id, sizeof id, nullptr);
}

// The number of bytes from start to the stream's end; the position is kept.
unsigned long BytesFrom(ZtStream& stream, long start) {
  const long position = stream.GetPosition();
  stream.SetPosition(0, kZtSeekFromEnd);
  const long end = stream.GetPosition();
  stream.SetPosition(position, kZtSeekFromStart);
  return end > start ? static_cast<unsigned long>(end - start) : 0;
}

[[noreturn]] void ThrowInvalidTag(const char* what) {
  ZT_THROW_MSG(ZtErr::InvalidICCTag, what);
}

// "ICC tag 'desc' at offset 300": a signature of printable characters as
// they are, any other in hexadecimal.
std::string TagPlace(icTagSignature signature, unsigned long long offset) {
  char name[16];
  const unsigned char c[4] = {
      static_cast<unsigned char>(signature >> 24), static_cast<unsigned char>(signature >> 16),
      static_cast<unsigned char>(signature >> 8), static_cast<unsigned char>(signature)};
  bool printable = true;
  for (unsigned char k : c) printable = printable && k >= 0x20 && k <= 0x7E;
  if (printable)
    std::snprintf(name, sizeof name, "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
  else
    std::snprintf(name, sizeof name, "0x%08X", static_cast<unsigned>(signature));
  return std::string("ICC tag ") + name + " at offset " + std::to_string(offset);
}

[[noreturn]] void ThrowInvalidTag(icTagSignature signature, unsigned long long offset,
                                  const std::string& what) {
  const std::string message = TagPlace(signature, offset) + ": " + what;
  ZT_THROW_MSG(ZtErr::InvalidICCTag, message.c_str());
}

// What a refusal of a tag says after the tag's place ("ICC tag 'A3B1' at
// offset 280: "), with its detail.
std::string WhyRefused(const ZtError& e) {
  std::string why = e.GetErrName();
  const size_t place = why.find(": ");
  if (why.rfind("ICC tag ", 0) == 0 && place != std::string::npos) why.erase(0, place + 2);
  if (*e.GetDetail()) why += std::string(": ") + e.GetDetail();
  return why;
}

// Whether a signature is that of a table from the device to the connection
// space ('A2B0' to 'A2B2', 'D2B0' to 'D2B3'), or the other way
// ('B2A0' to 'B2A2', 'B2D0' to 'B2D3').
bool IsNumberedTable(icTagSignature signature, const char (&family)[5], char last) {
  const uint32_t number = signature & 0xFFu;
  return (signature & 0xFFFFFF00u) == (ZtICCSig(family) & 0xFFFFFF00u) && number >= '0' &&
         number <= uint32_t(last);
}

bool IsTableToPCS(icTagSignature signature) {
  return IsNumberedTable(signature, "A2B0", '2') || IsNumberedTable(signature, "D2B0", '3');
}

bool IsTableToDevice(icTagSignature signature) {
  return IsNumberedTable(signature, "B2A0", '2') || IsNumberedTable(signature, "B2D0", '3');
}

// Why a table's channel counts do not fit the header's colour spaces, or
// empty when they do (or the tag is no table between them, or a space is
// one this system does not know). A table from the device ('A2Bx', 'D2Bx')
// takes the data space's channels and gives the connection space's; one
// towards the device the other way round.
std::string ChannelMismatch(const icHeader& header, icTagSignature signature, int inputs, int outputs) {
  // A named-colour profile's tables lead to colour numbers, not to the
  // header's data space.
  if ((inputs == 0 && outputs == 0) || header.deviceClass == ZtICCSig("nmcl")) return std::string();
  const bool toPCS = IsTableToPCS(signature);
  if (!toPCS && !IsTableToDevice(signature)) return std::string();
  const icSignature from = toPCS ? header.colorSpace : header.pcs;
  const icSignature to = toPCS ? header.pcs : header.colorSpace;
  if (!ZtColorType::IsColorSpace(from) || !ZtColorType::IsColorSpace(to)) return std::string();
  const int wantIn = ZtColorType::GetDim(from), wantOut = ZtColorType::GetDim(to);
  if (inputs == wantIn && outputs == wantOut) return std::string();
  char why[120];
  std::snprintf(
      why, sizeof why,
      "lookup table of %d inputs and %d outputs between the header's colour spaces of %d and %d channels",
      inputs, outputs, wantIn, wantOut);
  return why;
}

// Why an element the table lists cannot be read, or empty when it fits.
std::string ElementProblem(unsigned long long offset, unsigned long long size, unsigned long available) {
  if (size < kElementHeaderSize) return "element of " + std::to_string(size) + " bytes, under 8";
  if (offset + size > available)
    return "element of " + std::to_string(size) + " bytes beyond the end of the profile's " +
           std::to_string(available) + " bytes";
  return std::string();
}

}  // namespace

icHeader* ZtICCProfileBasic::Swap_icHeader(icHeader* header) {
  if (!header) return header;
  for (uint32_t* f : {&header->size, &header->cmmId, &header->version, &header->deviceClass,
                      &header->colorSpace, &header->pcs})
    SwapHeaderField(*f);
  icDateTimeNumber& d = header->date;
  for (uint16_t* f : {&d.year, &d.month, &d.day, &d.hours, &d.minutes, &d.seconds}) SwapHeaderField(*f);
  for (uint32_t* f :
       {&header->magic, &header->platform, &header->flags, &header->manufacturer, &header->model,
        &header->attributes[0], &header->attributes[1], &header->renderingIntent})
    SwapHeaderField(*f);
  icXYZNumber& xyz = header->illuminant;
  for (int32_t* f : {&xyz.X, &xyz.Y, &xyz.Z}) *f = SwapInt32(*f);
  SwapHeaderField(header->creator);
  return header;
}

// --- Reading -----------------------------------------------------------------------------

void ZtICCProfileBasic::ReadStream(ZtStream& stream, ICCReadOptions options) {
  const long start = stream.GetPosition();
  DeleteAllTags();
  mReadNotes = ZtString();
  unsigned long got = 0;
  stream.Read(&mHeader, kHeaderSize, &got);
  if (HostIsLittleEndian()) Swap_icHeader(&mHeader);
  if (got < kHeaderSize || mHeader.magic != ZtICCSig("acsp")) {
    const ZtString name = stream.GetName();
    ZT_THROW_MSG(ZtErr::FormatErr, name.c_str());
  }
  ZtString position;
  mDataSource = stream.GetName() + "\tPos:" + position.ltoa(stream.GetPosition());
  mHeader.colorSpace = MapMultichannel(mHeader.colorSpace);
  mHeader.pcs = MapMultichannel(mHeader.pcs);
  if (options <= kReadHeader) return;

  ReadTagTable(stream, start, BytesFrom(stream, start));
  const long afterTable = stream.GetPosition();
  if (options == kReadTagTable) return;
  // A refused element leaves nothing behind.
  try {
    ReadTagElements(stream, start);
  } catch (...) {
    DeleteAllTags();
    throw;
  }
  stream.SetPosition(afterTable, kZtSeekFromStart);
}

void ZtICCProfileBasic::ReadTagTable(ZtStream& stream, long start, unsigned long available) {
  unsigned char countBytes[4] = {0, 0, 0, 0};
  unsigned long got = 0;
  stream.Read(countBytes, 4, &got);
  if (got < 4) ThrowInvalidTag("ICC tag count missing");
  const unsigned long long count = BigEndian32(countBytes);
  // Every bound is checked in 64 bits before anything is allocated.
  if (kHeaderSize + 4 + count * kTagEntrySize > available || count > INT_MAX)
    ThrowInvalidTag("ICC tag table beyond the end");
  std::vector<unsigned char> table(static_cast<size_t>(count * kTagEntrySize));
  stream.Read(table.data(), static_cast<unsigned long>(table.size()), &got);
  if (got < table.size()) ThrowInvalidTag("ICC tag table short");
  // An element that cannot be read refuses the profile when the ICC defines
  // its tag (the profile may mean nothing without it) or when it is the
  // display's calibration table (left out, a damaged calibration would pass
  // for a profile without one); another private tag's is left out with a
  // note, as other readers leave it.
  std::vector<size_t> readable;
  for (size_t k = 0; k < count; ++k) {
    const unsigned char* entry = table.data() + k * kTagEntrySize;
    const icTagSignature signature = BigEndian32(entry);
    const unsigned long long offset = BigEndian32(entry + 4);
    const std::string problem = ElementProblem(offset, BigEndian32(entry + 8), available);
    if (problem.empty()) {
      readable.push_back(k);
    } else if (ZtICCTag::IsICCSignature(signature)) {
      ThrowInvalidTag(signature, offset, problem + "; the ICC defines this tag, so it is not left out");
    } else if (signature == ZtICCSig("vcgt")) {
      ThrowInvalidTag(signature, offset,
                      problem + "; it holds the display's calibration, so it is not left out");
    } else {
      NoteLeftOut(signature, offset, problem.c_str());
    }
  }
  const long afterTable = stream.GetPosition();
  mTags.ReSize(static_cast<int>(readable.size()));  // one block for the whole list
  for (size_t k : readable) {
    const unsigned char* entry = table.data() + k * kTagEntrySize;
    const icTagSignature signature = BigEndian32(entry);
    const uint32_t offset = BigEndian32(entry + 4);
    stream.SetPosition(start + static_cast<long>(offset), kZtSeekFromStart);
    unsigned char typeBytes[4] = {0, 0, 0, 0};
    stream.Read(typeBytes, 4, &got);
    if (got < 4) ThrowInvalidTag(signature, offset, "element short");
    const icTagTypeSignature type = BigEndian32(typeBytes);
    ZtICCTag* tag = ZtICCTag::New(type, signature);
    // A raw tag shows the element's type even before its data is read.
    if (tag->GetType() == ZtICCSig("bina")) tag->SetType(type);
    // A named-colour list decodes in the header's spaces; a connection space
    // not of three channels leaves it with its own ('Lab ').
    if (auto* named = ZtCastTo<ZtNamedColor2TypeTag>(tag)) {
      if (ZtColorType::GetDim(mHeader.pcs) == 3) named->SetTypes(mHeader.colorSpace, mHeader.pcs);
    }
    tag->SetOffset(offset);
    tag->SetTagSize(BigEndian32(entry + 8));
    try {
      AddTag(tag);
    } catch (...) {
      tag->Delete();
      throw;
    }
    tag->Delete();
  }
  stream.SetPosition(afterTable, kZtSeekFromStart);
}

void ZtICCProfileBasic::ReadTagElements(ZtStream& stream, long start) {
  for (int i = 0; i < mTags.GetCount();) {
    ZtICCTag* tag = mTags[i];
    const long elementStart = start + static_cast<long>(tag->GetOffset());
    stream.SetPosition(elementStart, kZtSeekFromStart);
    ReadTagData(tag, stream, 0);
    // Type, reserved bytes and data must all have come from the stream.
    unsigned long length = 0;
    tag->GetData(length, tag->GetDataOrder());
    if (stream.GetPosition() != elementStart + static_cast<long>(length + kElementHeaderSize))
      ThrowInvalidTag(tag->GetSignature(), tag->GetOffset(), "element short");
    try {
      CheckLookupTable(tag);
      ++i;
    } catch (const ZtError& e) {
      // A private table that cannot be used is left out with a note, as a
      // private tag whose element lies outside the profile: nothing the ICC
      // defines depends on it. The display's calibration table is not left
      // out.
      const icTagSignature signature = tag->GetSignature();
      if (ZtICCTag::IsICCSignature(signature) || signature == ZtICCSig("vcgt")) throw;
      NoteLeftOut(signature, tag->GetOffset(), WhyRefused(e).c_str());
      mTags.Remove(i);
      tag->Delete();
    }
  }
}

void ZtICCProfileBasic::NoteLeftOut(icTagSignature signature, unsigned long long offset, const char* why) {
  const std::string note = TagPlace(signature, offset) + " left out: " + why;
  ZtDebugPrintfImpl(0, "%s", note.c_str());
  if (!mReadNotes.isEmpty()) mReadNotes += "\n";
  mReadNotes += note.c_str();
}

// A lookup table that cannot transform (counts its data does not hold, a
// table of no entries) is refused with the profile, naming the tag: taken
// in, every colour through it would fail, or the renderings would pass it
// over for another without a word. So is a table between the header's
// colour spaces whose channel counts are not theirs.
void ZtICCProfileBasic::CheckLookupTable(ZtICCTag* tag) {
  int inputs = 0, outputs = 0;
  try {
    const ZtErrorLogPause quiet;
    if (auto* lut = ZtCastTo<ZtICCLutTag>(tag)) {
      lut->CheckData();
      inputs = lut->GetInDim();
      outputs = lut->GetOutDim();
    }
    if (auto* v4 = ZtCastTo<ZtICC4LutTag>(tag)) {
      v4->GetGridPoints(0);
      inputs = v4->GetInputChannels();
      outputs = v4->GetOutputChannels();
    }
    if (auto* floats = ZtCastTo<ZtICCMultiProcessTag>(tag)) {
      floats->CheckData();
      inputs = floats->GetInputChannels();
      outputs = floats->GetOutputChannels();
    }
  } catch (const ZtError& e) {
    ThrowInvalidTag(tag->GetSignature(), tag->GetOffset(),
                    std::string("lookup table that cannot transform (") + e.GetErrName() + ")");
  }
  const std::string mismatch = ChannelMismatch(mHeader, tag->GetSignature(), inputs, outputs);
  if (!mismatch.empty()) ThrowInvalidTag(tag->GetSignature(), tag->GetOffset(), mismatch);
}

void ZtICCProfileBasic::ReadFile(const ZtFileSpec& file, ICCReadOptions options) {
  DeleteAllTags();
  try {
    ZtFile stream(file, kZtReadAccess);
    stream.Open(kZtReadAccess);
    ReadStream(stream, options);
    stream.Close();
  } catch (ZtError& e) {
    // The user's alert says which profile is damaged.
    e.SetConcernedFile(file.GetFullName().c_str());
    throw;
  }
}

// --- Writing -----------------------------------------------------------------------------

void ZtICCProfileBasic::WriteStream(ZtStream& stream, int format, int option, bool sort) {
  SetFormat(format);
  if (sort) SortTags();
  UpdateTags();

  icHeader header = mHeader;
  if (HostIsLittleEndian()) Swap_icHeader(&header);
  std::memset(header.profileID, 0, sizeof header.profileID);
  stream.Write(&header, kHeaderSize, nullptr);

  const int count = mTags.GetCount();
  unsigned char countBytes[4];
  PutBigEndian32(countBytes, static_cast<uint32_t>(count));
  stream.Write(countBytes, 4, nullptr);
  for (int i = 0; i < count; ++i) mTags[i]->WriteReference(stream);
  for (int i = 0; i < count; ++i) {
    ZtICCTag* tag = mTags[i];
    bool written = false;  // an element shared with an earlier entry
    for (int j = 0; j < i && !written; ++j) written = mTags[j]->GetOffset() == tag->GetOffset();
    if (!written) WriteTagData(tag, stream, option);
  }
}

void ZtICCProfileBasic::WriteFile(const ZtFileSpec& file, int format, int option, bool sort) {
  try {
    // The profile is made in memory and its ID put in before the file is
    // written, once: no step leaves a file whose ID does not fit it.
    ZtFileReplacement stream(file);
    const bool heldID = std::any_of(std::begin(mHeader.profileID), std::end(mHeader.profileID),
                                    [](unsigned char b) { return b != 0; });
    ZtBuffer made;
    made.Open(kZtWriteAccess);
    WriteStream(made, format, option, sort);
    if (ZtICCVersionTable::WritesProfileID(mHeader.version, heldID)) {
      try {
        WriteProfileID(made);
      } catch (const ZtError& error) {
        ZtDebugPrintfImpl(0, "ICC profile ID not written: %s", error.what());
      }
    }
    unsigned long size = 0;
    const char* bytes = made.GetBuffer(&size);
    stream.Write(bytes, size, nullptr);
    stream.Commit();
  } catch (ZtError& e) {
    // The user's alert says which profile could not be written.
    e.SetConcernedFile(file.GetFullName().c_str());
    throw;
  }
}

// --- Profile ID --------------------------------------------------------------------------

void ZtICCProfileBasic::CalcProfileIDFromStream(ZtStream* stream, unsigned char* profileID,
                                                unsigned char* fileDigest) {
  if (!stream) ZT_THROW(ZtErr::ArgErr);
  stream->SetPosition(0, kZtSeekFromEnd);
  const unsigned long length = static_cast<unsigned long>(stream->GetPosition());
  stream->SetPosition(0, kZtSeekFromStart);
  MD5_CTX idContext;
  MD5_CTX fileContext;
  MD5Init(&idContext);
  MD5Init(&fileContext);
  unsigned char block[kIDBlockSize];
  unsigned long done = 0;
  bool first = true;
  while (done < length) {
    const unsigned long want = length - done < kIDBlockSize ? length - done : kIDBlockSize;
    unsigned long got = 0;
    stream->Read(block, want, &got);
    if (got == 0) break;
    if (fileDigest) MD5Update(&fileContext, block, static_cast<unsigned int>(got));
    if (first) {
      // Flags, rendering intent and the ID itself count as zero.
      for (const auto& [from, to] : {std::pair{44ul, 48ul}, std::pair{64ul, 68ul}, std::pair{84ul, 100ul}}) {
        if (from < got) std::memset(block + from, 0, (to < got ? to : got) - from);
      }
      first = false;
    }
    if (profileID) MD5Update(&idContext, block, static_cast<unsigned int>(got));
    done += got;
  }
  unsigned char scratch[16];
  MD5Final(profileID ? profileID : scratch, &idContext);
  MD5Final(fileDigest ? fileDigest : scratch, &fileContext);
}

void ZtICCProfileBasic::CalcProfileIDFromFileSpec(const ZtFileSpec& file, unsigned char* profileID,
                                                  unsigned char* fileDigest) {
  ZtFile stream(file, kZtReadAccess);
  stream.Open(kZtReadAccess);
  CalcProfileIDFromStream(&stream, profileID, fileDigest);
  stream.Close();
}

void ZtICCProfileBasic::UpdateProfileID(const ZtFileSpec& file) {
  ZtFile stream(file, kZtReadWriteAccess);
  stream.Open(kZtReadWriteAccess);
  WriteProfileID(stream);
  stream.Close();
}
