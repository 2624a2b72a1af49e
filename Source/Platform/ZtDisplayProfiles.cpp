/*
 * Finds and stores the ICC profile of each display. A display is reduced to a text key, and a
 * small database file maps that key to a profile path; it is read afresh for each lookup, so no
 * state stays in memory. Finding tries the record, then the display's atom on the X root window,
 * then an sRGB file in the shared folders. Assigning checks the bytes, records the path and then
 * sets the atom. The same structural check is applied to bytes from the atom and to bytes being
 * assigned.
 */
#include "Platform/ZtDisplayProfiles.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/ZtMacTools.h"
#include "Platform/ZtXConnection.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtSystem.h"

namespace {

namespace fs = std::filesystem;

const char* const kRecordFile = "ZtDisplayProfiles.txt";

ZtFileSpec RecordSpec() {
  return ZtFileSpec(ZtString(kRecordFile), kZtFolderPreferences);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// Key paths use '/': a key from outside (a serial, an output name) must not
// make one.
ZtString RecordKey(const ZtString& key) {
  // Displays with an empty key all share the one record named "-".
  return key.isEmpty() ? ZtString("-") : key.replace("/", "_");
}

// The records, empty when there are none yet (the file is looked for first,
// so that its absence logs no error) or they cannot be read.
ZtDataBase ReadRecords() {
  ZtDataBase records;
  if (!ZtSystem::FileExists(RecordSpec())) return records;
  try {
    records.ReadFromFile(RecordSpec());
  } catch (const ZtError&) {
    records.Clear();
  }
  return records;
}

ZtString RecordedProfile(const ZtString& key) {
  return ReadRecords().GetString(RecordKey(key), ZtString());
}

// A profile file below folder (and its sub-folders) with exactly these bytes.
std::string FileWithBytes(const std::string& folder, const std::vector<unsigned char>& bytes) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return std::string();
  // A successful increment clears the error, so a file that cannot be examined is only passed
  // over, while a failed step through the folders ends the search.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->file_size(error) != bytes.size()) continue;
    if (ReadBytes(it->path().string()) == bytes) return it->path().string();
  }
  return std::string();
}

// A short stable name for profile bytes (FNV-1a, 64 bits).
std::string Fingerprint(const std::vector<unsigned char>& bytes) {
  uint64_t hash = 1469598103934665603ULL;
  for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ULL;
  return ZtFormat("%016llx", static_cast<unsigned long long>(hash));
}

// The caller must make sure that at + 3 lies inside the bytes. For example, 00 00 02 0C gives 524.
uint32_t BigEndian32(const std::vector<unsigned char>& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
         uint32_t{bytes[at + 3]};
}

// The file of a whole profile that another program put into the display's
// atom; bytes that are no whole profile are left where they are.
std::string ProfileOfAtom(int index) {
  ZtXConnection x;
  std::vector<unsigned char> bytes;
  if (!x || !x.GetRootProperty(ZtDisplayProfileAtom(index).c_str(), bytes) || bytes.empty())
    return std::string();
  if (!ZtDisplayProfileDefect(bytes).empty()) return std::string();
  const std::string user = ZtMacGetPath(kZtFolderUserProfiles).c_str();
  std::string found;
  for (const ZtString& shared : ZtMacGetProfileFolders()) {
    // The first match wins, and the shared folders come before the user's own; a copy is written
    // only when none of them holds these bytes.
    if (found.empty()) found = FileWithBytes(shared.c_str(), bytes);
  }
  if (found.empty()) found = FileWithBytes(user, bytes);
  if (!found.empty() || user.empty()) return found;
  std::error_code error;
  fs::create_directories(user, error);
  // The name depends only on the bytes, so the same profile gets the same file name whichever
  // display carried it.
  const std::string copy = user + "/Display-" + Fingerprint(bytes) + ".icc";
  // Beside and renamed: a copy that cannot be written whole leaves no part
  // of a profile, nor changes a file of that name.
  try {
    ZtFileSpec file;
    file.SetFullName(ZtString(copy.c_str()));
    ZtFileReplacement::WriteWholeFile(file, bytes.data(), static_cast<unsigned long>(bytes.size()));
  } catch (const ZtError&) {
    return std::string();
  }
  return copy;
}

}  // namespace

ZtString ZtDisplayProfileAtom(int index) {
  return index == 0 ? ZtString("_ICC_PROFILE") : ZtString(ZtFormat("_ICC_PROFILE_%d", index).c_str());
}

ZtString ZtDisplayProfileKey(const unsigned char* edid, const ZtString& output) {
  if (edid) {
    // The EDID functions take a 256-byte block, so the caller's buffer must be that long even for
    // a 128-byte EDID.
    const auto& block = *reinterpret_cast<const unsigned char(*)[256]>(edid);
    if (ZtIsValidEDID(block)) {
      // Vendor 0x1234, product 0xAB and serial 77 give "1234-00AB-77". Changing this form would
      // orphan the records already stored.
      const std::string key = ZtFormat("%04lX-%04lX-%s", ZtGetEDIDVendorID(block), ZtGetEDIDProductID(block),
                                       ZtGetEDIDSerial(block).c_str());
      return ZtString(key.c_str());
    }
  }
  return output;
}

ZtString ZtRecordedDisplayProfile(const ZtString& key) {
  const ZtString recorded = RecordedProfile(key);
  // A recorded file that has since been deleted counts as no record here, which lets
  // ZtFindDisplayProfile go on to its next source.
  return IsRegularFile(recorded.c_str()) ? recorded : ZtString();
}

ZtString ZtDisplayProfileRecord(const ZtString& key) {
  return RecordedProfile(key);
}

ZtString ZtFindDisplayProfile(int index, const ZtString& key) {
  const ZtString recorded = ZtRecordedDisplayProfile(key);
  if (!recorded.isEmpty()) return recorded;
  // This step can write a file, the copy of an atom's profile. The path it finds is not recorded,
  // so the atom is consulted again on the next call.
  const std::string fromAtom = ProfileOfAtom(index);
  if (!fromAtom.empty()) return ZtString(fromAtom.c_str());
  for (const ZtString& shared : ZtMacGetProfileFolders()) {
    const std::string sRGB = std::string(shared.c_str()) + "/sRGB.icc";
    if (IsRegularFile(sRGB)) return ZtString(sRGB.c_str());
  }
  return ZtString();
}

std::string ZtDisplayProfileDefect(const std::vector<unsigned char>& bytes) {
  constexpr size_t kHeader = 128;
  constexpr size_t kTagEntry = 12;
  const size_t length = bytes.size();
  if (length < kHeader + 4) return ZtFormat("%zu bytes are too few for an ICC profile", length);
  const uint64_t declared = BigEndian32(bytes, 0);
  if (declared != length) {
    return ZtFormat("the file holds %zu bytes, its header says %llu", length,
                    static_cast<unsigned long long>(declared));
  }
  if (BigEndian32(bytes, 36) != 0x61637370) return "no 'acsp' signature in the header";  // 'acsp'
  const uint64_t count = BigEndian32(bytes, kHeader);
  // Held in 64 bits, since a large tag count times 12 would wrap in 32. Two tags give 132 + 24 =
  // 156, the first offset at which tag data may begin.
  const uint64_t table = kHeader + 4 + count * kTagEntry;
  if (table > length)
    return ZtFormat("the table of %llu tags ends beyond the file", static_cast<unsigned long long>(count));
  for (uint64_t i = 0; i < count; ++i) {
    const size_t entry = static_cast<size_t>(kHeader + 4 + i * kTagEntry);
    const uint64_t offset = BigEndian32(bytes, entry + 4);
    const uint64_t size = BigEndian32(bytes, entry + 8);
    // In a 500-byte file, offset 400 with size 100 just fits and size 101 does not. Tags may share
    // the same data, as overlaps are not tested.
    if (offset < table || offset + size > length) {
      const char signature[5] = {static_cast<char>(bytes[entry]), static_cast<char>(bytes[entry + 1]),
                                 static_cast<char>(bytes[entry + 2]), static_cast<char>(bytes[entry + 3]), 0};
      return ZtFormat("tag '%s' lies outside the file", signature);
    }
  }
  return std::string();
}

std::string ZtDisplayProfileFileDefect(const ZtString& path) {
  // Directories and an empty path also end here. A file that exists but cannot be opened reads as
  // 0 bytes and is reported as too short.
  if (!IsRegularFile(path.c_str())) return "no such file";
  const std::vector<unsigned char> bytes = ReadBytes(path.c_str());
  return ZtDisplayProfileDefect(bytes);
}

int ZtAssignDisplayProfile(int index, const ZtString& key, const ZtString& path,
                           const std::vector<unsigned char>* given) {
  const std::vector<unsigned char> bytes = given ? *given : ReadBytes(path.c_str());
  // An unreadable file and an empty one both arrive as no bytes, and give EIO rather than EINVAL.
  if (bytes.empty()) return EIO;
  // A profile that is not whole would reach every program that reads the
  // display's record or atom.
  if (!ZtDisplayProfileDefect(bytes).empty()) return EINVAL;
  ZtDataBase records = ReadRecords();
  const ZtFileSpec spec = RecordSpec();
  records.SetString(RecordKey(key), path);
  std::error_code error;
  fs::create_directories(spec.GetPath().c_str(), error);
  try {
    records.WriteToFile(spec);
  } catch (const ZtError&) {
    return EIO;
  }
  ZtXConnection x;
  // Without an X display the record alone counts as success. When the atom cannot be set, EIO is
  // returned although the record is already written.
  if (x && !x.SetRootProperty(ZtDisplayProfileAtom(index).c_str(), bytes)) return EIO;
  return 0;
}
