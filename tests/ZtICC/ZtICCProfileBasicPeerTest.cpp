// Real profiles and real tools: every profile of Debian's icc-profiles-free
// and colord-data is read at every level and written again; lcms2 opens what
// we write and finds the same tags and description; python3's hashlib checks
// the version 4 profile ID.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtICC/ZtICCTag.h"
#include "ZtICC/ZtICCTestBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace zticcprofilebasicpeer_test {

using zticc_test::Contents;
using zticc_test::Read32;

const char kProfileFolder[] = "/usr/share/color/icc";

std::vector<std::string> DebianProfiles() {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kProfileFolder, error)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (entry.is_regular_file() && (extension == ".icc" || extension == ".icm"))
      paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string Written(ZtICCProfileBasic& profile, int format) {
  ZtBuffer out;
  out.Open(kZtWriteAccess);
  profile.WriteStream(out, format, 0, false);
  return Contents(out);
}

void ReadBytes(ZtICCProfileBasic& profile, const std::string& bytes, int level) {
  ZtBuffer in(bytes.data(), static_cast<unsigned long>(bytes.size()));
  profile.ReadStream(in, level);
}

// Whether the file is laid out as our writer lays it out: elements in table
// order from the end of the table, each padded with zeros to 4 bytes, none
// shared, and the header's size the file's.
bool IsCanonical(const std::string& bytes) {
  const uint32_t count = Read32(bytes, 128);
  uint64_t expected = 132 + 12ull * count;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = Read32(bytes, 132 + 12 * i + 4);
    const uint32_t size = Read32(bytes, 132 + 12 * i + 8);
    if (offset != expected) return false;
    const uint64_t padded = (size + 3ull) & ~3ull;
    if (offset + padded > bytes.size()) return false;
    for (uint64_t k = offset + size; k < offset + padded; ++k)
      if (bytes[k] != '\0') return false;
    if (bytes.substr(offset + 4, 4) != std::string(4, '\0')) return false;
    expected = offset + padded;
  }
  return expected == bytes.size() && Read32(bytes, 0) == bytes.size();
}

// Every element as its tag serialises it, keyed by signature.
std::vector<std::pair<uint32_t, std::string>> Elements(ZtICCProfileBasic& profile) {
  std::vector<std::pair<uint32_t, std::string>> out;
  for (int i = 0; i < profile.GetTagCount(); ++i) {
    ZtICCTag* tag = profile.GetIndexedTag(i);
    ZtBuffer element;
    element.Open(kZtWriteAccess);
    tag->Write(element, 0);
    out.emplace_back(tag->GetSignature(), Contents(element));
  }
  return out;
}

class Lcms {
 public:
  explicit Lcms(const std::string& bytes)
      : mProfile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()))) {}
  ~Lcms() {
    if (mProfile) cmsCloseProfile(mProfile);
  }
  Lcms(const Lcms&) = delete;
  Lcms& operator=(const Lcms&) = delete;

  bool IsOpen() const { return mProfile != nullptr; }
  std::string Description() const {
    char text[1024] = {};
    cmsGetProfileInfoASCII(mProfile, cmsInfoDescription, "en", "US", text, sizeof text);
    return text;
  }
  // The raw element of a tag: type, reserved bytes and data. A tag that lcms2
  // has already interpreted comes back as lcms2 writes it, so ask first.
  std::string RawTag(uint32_t signature) const {
    const cmsTagSignature sig = static_cast<cmsTagSignature>(signature);
    const cmsUInt32Number size = cmsReadRawTag(mProfile, sig, nullptr, 0);
    std::string raw(size, '\0');
    cmsReadRawTag(mProfile, sig, raw.data(), size);
    return raw;
  }
  int TagCount() const { return cmsGetTagCount(mProfile); }

 private:
  cmsHPROFILE mProfile;
};

class ZtICCProfileBasicPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cmsSetLogErrorHandler([](cmsContext, cmsUInt32Number, const char*) {});
  }
};

TEST_F(ZtICCProfileBasicPeerTest, EveryDebianProfileReadsAndIsWrittenAgainAsItWas) {
  const std::vector<std::string> paths = DebianProfiles();
  ASSERT_GE(paths.size(), 30u) << "icc-profiles-free and colord-data are expected in " << kProfileFolder;
  int canonical = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string original = zttest::ReadFile(path);
    for (int level : {0, 1}) {
      ZtICCProfileBasic profile;
      profile.ReadFile(ZtFileSpec(zttest::Text(path)), level);
      // Level 1 has one tag per signature of the table, no data.
      EXPECT_EQ(profile.GetTagCount() == 0, level == 0);
    }
    ZtICCProfileBasic profile;
    profile.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
    const auto before = Elements(profile);
    const std::string rewritten = Written(profile, 0);

    ZtICCProfileBasic back;
    ReadBytes(back, rewritten, 2);
    EXPECT_EQ(Elements(back), before);
    std::string withoutID = original;
    withoutID.replace(84, 16, std::string(16, '\0'));
    if (IsCanonical(original)) {
      ++canonical;
      EXPECT_EQ(rewritten, withoutID);
    }

    Lcms ours(rewritten);
    ASSERT_TRUE(ours.IsOpen());
    EXPECT_EQ(ours.TagCount(), profile.GetTagCount());
    for (const auto& [signature, element] : before) {
      const std::string raw = ours.RawTag(signature);
      ASSERT_LE(raw.size(), element.size());
      EXPECT_EQ(raw, element.substr(0, raw.size())) << ZtString().FromSig(signature).c_str();
      EXPECT_LE(element.size() - raw.size(), 3u);  // only the padding
    }
    Lcms theirs(original);
    EXPECT_EQ(ours.Description(), theirs.Description());
  }
  EXPECT_GE(canonical, 5);
}

TEST_F(ZtICCProfileBasicPeerTest, Version2ProfilesWrittenAsVersion4KeepTheirDescriptionForLcms) {
  for (const std::string& path : DebianProfiles()) {
    const std::string original = zttest::ReadFile(path);
    if (Read32(original, 8) > 0x03FFFFFF) continue;
    SCOPED_TRACE(path);
    ZtICCProfileBasic profile;
    profile.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
    const std::string name = zttest::Bytes(profile.GetName());
    const std::string v4 = Written(profile, ZtICCProfileBasic::kFormatVersion4);
    Lcms theirs(original);
    Lcms ours(v4);
    ASSERT_TRUE(ours.IsOpen());
    EXPECT_EQ(ours.RawTag(ZtICCSig("desc")).substr(0, 4), "mluc");
    EXPECT_EQ(ours.Description(), theirs.Description());
    EXPECT_EQ(ours.Description(), name);
  }
}

// The MD5 of a file with flags, intent and ID zeroed, by python3's hashlib,
// one hexadecimal line per file.
std::vector<std::string> PythonIDs(const std::vector<std::string>& paths) {
  std::vector<std::string> argv = {"python3", "-c",
                                   "import hashlib, sys\n"
                                   "for p in sys.argv[1:]:\n"
                                   "    b = bytearray(open(p, 'rb').read())\n"
                                   "    b[44:48] = bytes(4); b[64:68] = bytes(4); b[84:100] = bytes(16)\n"
                                   "    print(hashlib.md5(b).hexdigest().upper())\n"};
  argv.insert(argv.end(), paths.begin(), paths.end());
  const zttest::ToolResult result = zttest::RunTool(argv, "", 60);
  EXPECT_TRUE(result.started && result.exitCode == 0);
  std::vector<std::string> lines;
  std::istringstream in(result.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Upper-case hexadecimal, as python prints it below.
std::string Hex(const std::string& bytes) {
  ZtString hex;
  hex.Bin2Str(bytes.data(), static_cast<long>(bytes.size()));
  return zttest::Bytes(hex);
}

TEST_F(ZtICCProfileBasicPeerTest, TheProfileIDIsTheMD5OfTheZeroedProfile) {
  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 missing";
  zttest::TempFolder folder;
  std::vector<std::string> files;
  std::vector<std::string> expected;
  // Ours: Debian's version 2 profiles written as version 4.
  for (const std::string& path : DebianProfiles()) {
    const std::string original = zttest::ReadFile(path);
    if (Read32(original, 8) > 0x03FFFFFF) {
      // colord-data's own version 4 profiles carry an ID of their own.
      if (original.substr(84, 16) == std::string(16, '\0')) continue;
      files.push_back(path);
      expected.push_back(Hex(original.substr(84, 16)));
      unsigned char id[16];
      ZtICCProfileBasic::CalcProfileIDFromFileSpec(ZtFileSpec(zttest::Text(path)), id, nullptr);
      EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(id), 16)), expected.back()) << path;
      continue;
    }
    ZtICCProfileBasic profile;
    profile.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
    const std::string written = folder.Path(std::filesystem::path(path).filename().string() + ".v4.icc");
    profile.WriteFile(ZtFileSpec(zttest::Text(written)), ZtICCProfileBasic::kFormatVersion4, 0, true);
    files.push_back(written);
    expected.push_back(Hex(zttest::ReadFile(written).substr(84, 16)));
  }
  ASSERT_GE(files.size(), 30u);
  EXPECT_EQ(PythonIDs(files), expected);
}

// A version 2 profile that held an ID (one read from a file) gets its new
// ID as it is written, the file written once, so that no step leaves a file
// whose ID does not fit it; one that held none gets none, as version 2
// defines no ID; a version 4 profile always gets one. python3's hashlib
// computes each ID from the written file. Before, a version 2 profile was
// written with zero ID bytes and its caller patched the ID in afterwards.
TEST_F(ZtICCProfileBasicPeerTest, TheIDIsWrittenWithTheProfileWhereItsVersionHasOne) {
  if (!zttest::HaveTool("python3")) ZT_SKIP_WITHOUT_TOOL() << "python3 missing";
  zttest::TempFolder folder;
  const std::vector<std::string> debian = DebianProfiles();
  ASSERT_FALSE(debian.empty());
  const struct {
    const char* name;
    bool heldID;
    int format;
    bool hasID;
  } cases[] = {
      {"v2-held.icc", true, ZtICCProfileBasic::kFormatVersion2, true},
      {"v2-none.icc", false, ZtICCProfileBasic::kFormatVersion2, false},
      {"v4-none.icc", false, ZtICCProfileBasic::kFormatVersion4, true},
      {"v4-held.icc", true, ZtICCProfileBasic::kFormatVersion4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZtICCProfileBasic profile;
    profile.ReadFile(ZtFileSpec(zttest::Text(debian.front())), 2);
    unsigned char held[16] = {};
    if (c.heldID) std::memset(held, 0x5A, sizeof held);
    profile.SetProfileID(held);
    const std::string path = folder.Path(c.name);
    profile.WriteFile(ZtFileSpec(zttest::Text(path)), c.format, 0, true);
    const std::string written = zttest::ReadFile(path);
    const std::string id = written.substr(84, 16);
    if (c.hasID) {
      EXPECT_EQ(PythonIDs({path}), std::vector<std::string>{Hex(id)});
    } else {
      EXPECT_EQ(id, std::string(16, '\0'));
    }
  }
}

// lcms2 writes a version 4 profile with a tag whose element is 7 bytes (as
// lcms2's own profile of every tag carries a private one) and opens it again,
// every other tag intact. Under a private signature ours reads it too,
// leaving out that tag alone with a note that names it and its offset; under
// a signature the ICC defines the same element refuses the profile, saying
// which tag, where and why.
TEST_F(ZtICCProfileBasicPeerTest, AnLcms2ProfileWithAPrivateTagUnder8BytesReadsWithoutThatTag) {
  zttest::TempFolder folder;
  for (const char* name : {"Zsho", "dmnd"}) {
    SCOPED_TRACE(name);
    const uint32_t signature = ZtString(name).ToSig();
    cmsHPROFILE made = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(made, 4.3);
    ASSERT_TRUE(cmsWriteRawTag(made, static_cast<cmsTagSignature>(signature), "abcdefg", 7));
    const std::string path = folder.Path(std::string(name) + ".icc");
    ASSERT_TRUE(cmsSaveProfileToFile(made, path.c_str()));
    cmsCloseProfile(made);
    const std::string bytes = zttest::ReadFile(path);
    Lcms peer(bytes);
    ASSERT_TRUE(peer.IsOpen());
    EXPECT_EQ(peer.RawTag(signature), "abcdefg");
    // Where lcms2 put the element: the table entry of the signature.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < Read32(bytes, 128); ++i) {
      if (Read32(bytes, 132 + 12 * i) == signature) offset = Read32(bytes, 132 + 12 * i + 4);
    }
    ASSERT_NE(offset, 0u);
    const std::string place = std::string("ICC tag '") + name + "' at offset " + std::to_string(offset);
    ZtICCProfileBasic ours;
    if (ZtICCTag::IsICCSignature(signature)) {
      const ZtError error = zttest::ErrorOf([&] { ours.ReadFile(ZtFileSpec(zttest::Text(path)), 2); });
      EXPECT_EQ(error.GetErr(), ZtErr::InvalidICCTag);
      EXPECT_EQ(std::string(error.GetErrName()),
                place + ": element of 7 bytes, under 8; the ICC defines this tag, so it is not left out");
      continue;
    }
    ours.ReadFile(ZtFileSpec(zttest::Text(path)), 2);
    EXPECT_EQ(zttest::Bytes(ours.GetReadNotes()), place + " left out: element of 7 bytes, under 8");
    // Every other tag lcms2 lists, with the element lcms2 reads.
    ASSERT_EQ(ours.GetTagCount(), peer.TagCount() - 1);
    for (const auto& [tagSignature, element] : Elements(ours)) {
      const std::string raw = peer.RawTag(tagSignature);  // our element adds its padding
      EXPECT_EQ(element.substr(0, raw.size()), raw) << zttest::Bytes(ZtString().FromSig(tagSignature));
    }
    EXPECT_EQ(zttest::Bytes(ours.GetName()), peer.Description());
  }
}

}  // namespace zticcprofilebasicpeer_test
