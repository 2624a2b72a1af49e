#ifndef ZTPIXMAP_ZTJPEGFILE_H
#define ZTPIXMAP_ZTJPEGFILE_H

#include <string>
#include <vector>

#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtList.h"
#include "ZtIO/ZtBuffer.h"

class ZtFileSpec;
class ZtICCProfile;

// A JPEG file as its list of marker segments, read and written without
// decoding: an embedded ICC profile goes into or out of a file without
// recompression.
class ZtJPEGFile {
 public:
  // One marker and the bytes after its code: the length field and payload,
  // or for a scan (SOS) everything up to the next marker. TEM, RST0-7, SOI
  // and EOI have no buffer. The segment holds one reference on its buffer.
  struct Segment {
    unsigned char marker = 0;
    ZtSmartPtr<ZtBuffer> data;
  };

  ZtJPEGFile() = default;
  ZtJPEGFile(const ZtJPEGFile&) = delete;
  ZtJPEGFile& operator=(const ZtJPEGFile&) = delete;

  // Appends the file's segments and prints one line per segment ("index:
  // marker size") on standard output. Bytes outside any segment are
  // dropped; a length below 2 makes the segment run to the end of the file.
  // "ZtFileNotOpen" when the file does not open.
  void ReadFile(const ZtFileSpec& spec);
  // Writes the segments as a new file beside the target, renamed over it
  // once complete.
  void WriteFile(const ZtFileSpec& spec);
  // Removes every APP2 "ICC_PROFILE" chunk.
  void RemoveICCProfile();
  // Inserts the profile as APP2 chunks right after the first segment; an
  // empty list raises "ZtIndexError", a profile too large for 255 chunks
  // "ZtArgErr". Chunks already there stay (RemoveICCProfile first).
  void AddICCProfile(ZtICCProfile* profile);

  // The payloads of the APP2 segments that carry the profile, in sequence
  // order: "ICC_PROFILE", a zero byte, the sequence number from 1 and the
  // count, then the next at most 65519 bytes of the profile as written
  // (version kept, tags sorted). None for an empty serialisation;
  // "ZtArgErr" for a profile that needs more than 255 chunks.
  static std::vector<std::string> ICCProfileChunks(ZtICCProfile& profile);

  ZtList<Segment>& Segments() { return mSegments; }
  const ZtList<Segment>& Segments() const { return mSegments; }

 private:
  ZtList<Segment> mSegments;
};

#endif
