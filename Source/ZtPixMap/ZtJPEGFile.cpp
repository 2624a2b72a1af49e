/*
 * Splits a JPEG file into marker segments, changes the list and joins it again, leaving the
 * compressed image data as it is. ReadFile scans for 0xFF through a block-buffered reader and
 * collects the bytes that follow each marker; WriteFile puts 0xFF and the marker code back in
 * front of them. Segment data therefore still begins with its two-byte length field, which the ICC
 * methods skip when they compare and build when they insert. Adding a profile needs a list that
 * already has a first segment.
 */
#include "ZtPixMap/ZtJPEGFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileReplacement.h"

namespace {

constexpr unsigned char kApp2 = 0xE2;
constexpr unsigned char kSOS = 0xDA;
// A length field reaches 65535; less its own 2 bytes and the 14 bytes of identifier, sequence
// number and count, 65519 remain for the profile.
constexpr unsigned long kMaxICCChunk = 65519;
constexpr unsigned long kMaxICCChunks = 255;

// Reads a file through a block buffer, one byte or one run at a time.
class ByteReader {
 public:
  explicit ByteReader(ZtFile& file) : mFile(file) {}

  bool Next(unsigned char& byte) {
    if (mPos == mEnd && !Fill()) return false;
    byte = mBlock[mPos++];
    return true;
  }
  // Appends up to n bytes (everything left when n < 0) to out.
  void Copy(long n, std::string& out) {
    // A negative n is never counted down, so the loop then ends only when the file does.
    while (n != 0 && (mPos < mEnd || Fill())) {
      unsigned long take = mEnd - mPos;
      if (n > 0 && static_cast<unsigned long>(n) < take) take = static_cast<unsigned long>(n);
      out.append(reinterpret_cast<const char*>(mBlock + mPos), take);
      mPos += take;
      if (n > 0) n -= static_cast<long>(take);
    }
  }
  // Appends the bytes up to (not including) the next 0xFF to out.
  void CopyUntilFF(std::string* out) {
    while (mPos < mEnd || Fill()) {
      const void* ff = std::memchr(mBlock + mPos, 0xFF, mEnd - mPos);
      const unsigned long stop =
          ff ? static_cast<unsigned long>(static_cast<const unsigned char*>(ff) - mBlock) : mEnd;
      if (out) out->append(reinterpret_cast<const char*>(mBlock + mPos), stop - mPos);
      mPos = stop;
      if (ff) return;
    }
  }

 private:
  bool Fill() {
    unsigned long got = 0;
    mFile.Read(mBlock, sizeof mBlock, &got);
    mPos = 0;
    mEnd = got;
    return got > 0;
  }

  ZtFile& mFile;
  unsigned char mBlock[65536];
  unsigned long mPos = 0;
  unsigned long mEnd = 0;
};

bool IsStandalone(unsigned char marker) {
  return marker == 0x01 || marker == 0xD8 || marker == 0xD9;
}

bool IsRestart(unsigned char marker) {
  return marker >= 0xD0 && marker <= 0xD7;
}

}  // namespace

void ZtJPEGFile::ReadFile(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  // The reader contains its 64 KB block, so it is put on the heap instead of the stack.
  auto reader = std::make_unique<ByteReader>(file);
  unsigned char marker = 0;
  bool hasBuffer = false;
  std::string bytes;
  auto finishSegment = [&]() {
    // Marker 0 means that no marker has been met yet, so there is no segment to store.
    if (marker == 0) return;
    Segment segment;
    segment.marker = marker;
    if (hasBuffer) segment.data.Set(new ZtBuffer(bytes.data(), bytes.size()), true);
    mSegments.AddBack(segment);
  };

  unsigned char byte = 0;
  for (;;) {
    reader->CopyUntilFF(hasBuffer ? &bytes : nullptr);
    if (!reader->Next(byte)) break;  // byte is 0xFF
    bool more = false;
    // In a run of 0xFF bytes only the last one introduces the marker. The others are kept as data
    // of the segment before: after a scan, FF FF D9 adds one FF to the scan and then starts D9.
    while ((more = reader->Next(byte)) && byte == 0xFF)
      if (hasBuffer) bytes.push_back(static_cast<char>(0xFF));
    if (!more) {
      // 0xFF bytes at the very end stay with the segment they follow, so
      // that what is written reads back the same.
      if (hasBuffer) bytes.push_back(static_cast<char>(0xFF));
      break;
    }
    // A stuffed zero or a restart marker does not end a scan, so both bytes stay in the current
    // segment.
    if (byte == 0x00 || IsRestart(byte)) {
      if (hasBuffer) {
        bytes.push_back(static_cast<char>(0xFF));
        bytes.push_back(static_cast<char>(byte));
      }
      continue;
    }
    finishSegment();
    marker = byte;
    bytes.clear();
    hasBuffer = !IsStandalone(byte);
    // A scan's length field covers its header only, so its bytes are gathered by the search for
    // the next marker instead.
    if (!hasBuffer || byte == kSOS) continue;
    const size_t before = bytes.size();
    reader->Copy(2, bytes);
    if (bytes.size() - before < 2) continue;
    // The length is big-endian and counts itself: 00 10 means 16, so 14 more bytes follow. Copying
    // them by count keeps any 0xFF in the payload from being taken for a marker.
    const long length =
        static_cast<unsigned char>(bytes[before]) << 8 | static_cast<unsigned char>(bytes[before + 1]);
    reader->Copy(length < 2 ? -1 : length - 2, bytes);
  }
  // No further marker closes the last segment, so it is stored here.
  finishSegment();

  for (int i = 0; i < mSegments.GetCount(); ++i) {
    const ZtBuffer* data = mSegments[i].data;
    std::printf("%ld: %x %ld\n", static_cast<long>(i), mSegments[i].marker,
                data ? static_cast<long>(data->GetSize()) : 0L);
  }
}

void ZtJPEGFile::WriteFile(const ZtFileSpec& spec) {
  ZtFileReplacement file(spec);
  std::string bytes;
  for (int i = 0; i < mSegments.GetCount(); ++i) {
    const Segment& segment = mSegments[i];
    bytes.push_back(static_cast<char>(0xFF));
    bytes.push_back(static_cast<char>(segment.marker));
    unsigned long size = 0;
    const char* data = segment.data ? segment.data->GetBuffer(&size) : nullptr;
    if (data && size > 0) bytes.append(data, size);
    // Output is gathered into writes of about 1 MB; the last segment flushes whatever is left.
    if (bytes.size() >= (1UL << 20) || i + 1 == mSegments.GetCount()) {
      unsigned long written = 0;
      file.Write(bytes.data(), bytes.size(), &written);
      bytes.clear();
    }
  }
  file.Commit();
}

void ZtJPEGFile::RemoveICCProfile() {
  // Going backwards keeps the indices still to be visited valid after a removal.
  for (int i = mSegments.GetCount() - 1; i >= 0; --i) {
    const Segment& segment = mSegments[i];
    unsigned long size = 0;
    const char* data = segment.data ? segment.data->GetBuffer(&size) : nullptr;
    // The identifier starts after the two length bytes. A chunk needs at least 16 bytes: length,
    // 12 of identifier with its zero, sequence number and count.
    if (segment.marker == kApp2 && data && size > 15 && std::memcmp(data + 2, "ICC_PROFILE", 11) == 0)
      mSegments.Remove(i);
  }
}

std::vector<std::string> ZtJPEGFile::ICCProfileChunks(ZtICCProfile& profile) {
  ZtSmartPtr<ZtBuffer> serialised;
  serialised.Set(new ZtBuffer(), true);
  serialised->Open(kZtReadWriteAccess);
  profile.WriteStream(*serialised, ZtICCProfileBasic::kFormatKeep, 0, true);
  unsigned long n = 0;
  const char* bytes = serialised->GetBuffer(&n);
  std::vector<std::string> chunks;
  if (!bytes || n == 0) return chunks;
  // Rounds up: 65519 bytes make one chunk, 65520 make two.
  const unsigned long count = (n + kMaxICCChunk - 1) / kMaxICCChunk;
  // The count is one byte: a larger profile cannot be embedded.
  if (count > kMaxICCChunks) ZT_THROW(ZtErr::ArgErr);
  for (unsigned long sequence = 1, offset = 0; offset < n; ++sequence) {
    const unsigned long size = n - offset < kMaxICCChunk ? n - offset : kMaxICCChunk;
    // The length 12 takes in the literal's terminating zero, which is part of the identifier.
    std::string chunk("ICC_PROFILE", 12);
    chunk.push_back(static_cast<char>(sequence));
    chunk.push_back(static_cast<char>(count));
    chunk.append(bytes + offset, size);
    chunks.push_back(std::move(chunk));
    offset += size;
  }
  return chunks;
}

void ZtJPEGFile::AddICCProfile(ZtICCProfile* profile) {
  if (!profile) ZT_THROW(ZtErr::ArgErr);
  // The chunks are built before the list is touched, so a profile that is too large leaves the
  // segments unchanged.
  const std::vector<std::string> chunks = ICCProfileChunks(*profile);
  if (chunks.empty()) return;
  if (mSegments.GetCount() == 0) ZT_THROW(ZtErr::IndexError);
  for (size_t i = 0; i < chunks.size(); ++i) {
    // The length field counts itself.
    const unsigned long length = chunks[i].size() + 2;
    std::string bytes;
    bytes.push_back(static_cast<char>(length >> 8));
    bytes.push_back(static_cast<char>(length & 0xFF));
    bytes += chunks[i];
    Segment segment;
    segment.marker = kApp2;
    segment.data.Set(new ZtBuffer(bytes.data(), bytes.size()), true);
    // Chunk 0 goes to index 1, chunk 1 to index 2 and so on, which keeps them in sequence order.
    mSegments.Insert(static_cast<int>(i + 1), segment);
  }
}
