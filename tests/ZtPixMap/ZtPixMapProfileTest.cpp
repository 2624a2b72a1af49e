// ReadProfile on real profiles: icc-profiles-free's and colord-data's, input
// and output profiles that lcms2 makes, a device link from linkicc and
// lcms2's abstract Lab profile. Which ones an image embeds follows from the
// device class in each file's header, read here from the bytes.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTypes.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtPixMap/ZtPixMap.h"
#include "support/ZtTestKit.h"

namespace ztpixmapprofile_test {

// Builds the value most significant byte first, so the bytes "mntr" give 0x6D6E7472, the form the
// tests compare with ZtICCSig. The cast keeps bytes above 0x7F from being sign-extended into the
// higher bits. A string that ends before the field gives 0, which Embeds does not accept.
uint32_t BigEndian32(const std::string& bytes, size_t offset) {
  if (bytes.size() < offset + 4) return 0;
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[offset + k]);
  return v;
}

struct ProfileFile {
  std::string path;
  uint32_t deviceClass;
  uint32_t colorSpace;
};

// An ICC header holds the device class at offset 12 and the data colour space at offset 16. Both
// are taken from the bytes, not through ZtICCProfile, so the expected result does not rest on the
// code under test.
ProfileFile Describe(const std::string& path) {
  const std::string bytes = zttest::ReadFile(path);
  return {path, BigEndian32(bytes, 12), BigEndian32(bytes, 16)};
}

// The installed profiles of the two packages (files directly in their folders).
std::vector<ProfileFile> InstalledProfiles() {
  std::vector<ProfileFile> files;
  for (const char* folder : {"/usr/share/color/icc", "/usr/share/color/icc/colord"}) {
    std::error_code error;
    // With the error_code overload a folder that does not exist gives an empty loop instead of an
    // exception. The iterator does not descend, which is why the colord folder is listed by
    // itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".icc" || ext == ".ICM"))
        files.push_back(Describe(entry.path().string()));
    }
  }
  return files;
}

// sRGB as lcms2 makes it, saved with another device class.
std::string LcmsSRGBAs(cmsProfileClassSignature deviceClass, const std::string& path) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  // Only the class in the header changes. The colour space stays RGB and the sRGB content is kept.
  cmsSetDeviceClass(profile, deviceClass);
  cmsSaveProfileToFile(profile, path.c_str());
  cmsCloseProfile(profile);
  return path;
}

// The rule ReadProfile is held to. Every other class, 0 included, counts as one that must leave
// the image's profile alone.
bool Embeds(uint32_t deviceClass) {
  return deviceClass == ZtICCSig("mntr") || deviceClass == ZtICCSig("scnr") ||
         deviceClass == ZtICCSig("prtr");
}

class ZtPixMapProfileTest : public zttest::QuietTest {};

TEST_F(ZtPixMapProfileTest, EmbedsDisplayInputAndOutputProfilesOnly) {
  const bool haveLinkicc = zttest::HaveTool("linkicc");
  if (!haveLinkicc && zttest::InCI()) ZT_SKIP_WITHOUT_TOOL() << "linkicc is missing (liblcms2-utils)";
  std::vector<ProfileFile> files = InstalledProfiles();
  if (files.empty()) ZT_SKIP_WITHOUT_TOOL() << "icc-profiles-free and colord-data are missing";

  zttest::TempFolder folder;
  files.push_back(Describe(LcmsSRGBAs(cmsSigInputClass, folder.Path("input.icc"))));
  files.push_back(Describe(LcmsSRGBAs(cmsSigOutputClass, folder.Path("output.icc"))));
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsSaveProfileToFile(lab, folder.Path("lab.icc").c_str());
  cmsCloseProfile(lab);
  files.push_back(Describe(folder.Path("lab.icc")));
  // The link is built from the display profile and from output.icc, which the steps above have
  // already written.
  if (haveLinkicc) {
    const std::string link = folder.Path("link.icc");
    const std::string display = LcmsSRGBAs(cmsSigDisplayClass, folder.Path("display.icc"));
    ASSERT_EQ(zttest::RunTool({"linkicc", "-o", link, display, folder.Path("output.icc")}, "", 60).exitCode,
              0);
    ASSERT_EQ(Describe(link).deviceClass, ZtICCSig("link"));
    files.push_back(Describe(link));
  }

  int embedded = 0;
  int left = 0;
  for (const ProfileFile& file : files) {
    ZtPixMap map;
    // The image and its first profile both take the file's own colour space, so a mismatch of
    // colour spaces cannot be what decides the outcome.
    map.Alloc(1, 1, file.colorSpace, 1, 0, 7);
    auto* previous = new ZtICCProfile();
    previous->Header()->colorSpace = file.colorSpace;
    // The map takes over the only reference. After a successful read the old pointer may be
    // dangling, so below it is compared but not dereferenced.
    map.SetProfile(previous, true);
    map.ReadProfile(ZtFileSpec(ZtString(file.path.c_str())));
    ZtICCProfile* held = map.GetProfile();
    ASSERT_NE(held, nullptr) << file.path;
    if (Embeds(file.deviceClass)) {
      EXPECT_NE(held, previous) << file.path;
      EXPECT_EQ(held->GetDeviceClass(), file.deviceClass) << file.path;
      EXPECT_EQ(held->RefCount(), 1) << file.path;  // the image's reference only
      ++embedded;
    } else {
      EXPECT_EQ(held, previous) << file.path;
      ++left;
    }
  }
  // Display, input and output classes were all seen, and so were the others.
  EXPECT_GE(embedded, 3);
  // The Lab profile is always among those left out, and the device link adds the second where
  // linkicc ran.
  EXPECT_GE(left, haveLinkicc ? 2 : 1);
}

TEST_F(ZtPixMapProfileTest, AFileThatIsNoProfileLeavesTheImageUnchanged) {
  zttest::TempFolder folder;
  const std::string text = folder.WriteFile("notes.icc", std::string(200, 'x'));
  // The first 200 bytes keep the whole 128-byte ICC header but not the rest of the profile, so a
  // check of the header alone would accept this file.
  const std::string cut = folder.WriteFile(
      "cut.icc", zttest::ReadFile(LcmsSRGBAs(cmsSigDisplayClass, folder.Path("full.icc"))).substr(0, 200));
  for (const std::string& path : {text, cut, folder.Path("missing.icc")}) {
    ZtPixMap map;
    map.Alloc(1, 1, ZtICCSig("RGB "), 1, 0, 7);
    auto* previous = new ZtICCProfile();
    map.SetProfile(previous, true);
    // The three files may fail for different reasons, so the test asks only for some error, not
    // for a particular code.
    const unsigned long error =
        zttest::ErrorCode([&] { map.ReadProfile(ZtFileSpec(ZtString(path.c_str()))); });
    EXPECT_NE(error, 0u) << path;
    EXPECT_EQ(map.GetProfile(), previous) << path;
    // A count of 1 shows that the failed read neither released the old profile nor left an extra
    // reference on it.
    EXPECT_EQ(previous->RefCount(), 1) << path;
    EXPECT_EQ(*static_cast<unsigned char*>(map.GetPixMapData()), 7);
  }
}

}  // namespace ztpixmapprofile_test
