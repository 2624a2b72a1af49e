// A profile's name in any script, as the programs that consume profiles
// read it back: lcms2, Pillow's ImageCms, exiftool, colord's cd-iccdump and
// colord itself on a private bus (the title it gives the profile, and the
// profile as a display's default: the desktop's colour settings show that
// title). Version 4 profiles carry the name in
// 'mluc'; version 2 profiles in the Unicode part of 'desc' and in 'dscm',
// with a 7-bit ASCII part for the readers that read no more.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ZtICC/ZtICCLcmsChecks.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtColordBus.h"
#include "support/ZtTestKit.h"

namespace zticctexttagpeer_test {

constexpr const char* kSRGB = "/usr/share/color/icc/colord/sRGB.icc";

struct Name {
  std::string utf8;
  std::string ascii;  // the 7-bit ASCII part of a version 2 description
};

const Name kNames[] = {
    {"Café – Bildschirm ≥ 2 €", "Cafe ? Bildschirm ? 2 ?"},
    {"Монитор 显示器", "??????? ???"},
    {"Écran très large à gauche – Bildschirm links, kalibriert für Druckvorstufe (ΔE ≤ 1) 显示器",
     "Ecran tres large a gauche ? Bildschirm links, kalibriert fur Druckvorstufe (dE ? 1) ???"},
    {"Plain display", "Plain display"},
};

// lcms2 2.14 (Debian 12's) reads only the ASCII part of a version 2
// description: it skips the Unicode part unread. lcms2 and the readers built
// on it (Pillow, cd-iccdump's first line) then get the ASCII part whole,
// never a byte outside 7-bit ASCII. Of a later lcms2 the test expects the
// whole name, which a reader of the Unicode part gives; that has been tried
// on no later version here.
bool LcmsReadsOnlyTheASCIIPart() {
  return cmsGetEncodedCMMversion() <= 2140;
}

// What an lcms2-based reader gets of the name: the name, or the ASCII part
// where lcms2 reads no more of a version 2 description.
std::string LcmsReachable(const Name& name, const char* version) {
  return std::string(version) == "v2" && LcmsReadsOnlyTheASCIIPart() ? name.ascii : name.utf8;
}

// The UTF-8 form of what lcms2 hands out (UTF-32 on this system).
std::string Utf8(const std::wstring& wide) {
  std::string out;
  for (wchar_t w : wide) {
    const uint32_t c = static_cast<uint32_t>(w);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += "<U+" + std::to_string(c) + ">";  // what no text holds
    }
  }
  return out;
}

struct Version {
  const char* name;
  int format;
};
const Version kVersions[] = {{"v2", ZtICCProfileBasic::kFormatVersion2}, {"v4", ZtICCProfileBasic::kFormatVersion4}};

// colord's sRGB display profile renamed and written by us in a version.
std::string Renamed(const zttest::TempFolder& folder, const std::string& name, const Version& version,
                    int index) {
  ZtICCProfile profile;
  profile.ReadFile(ZtFileSpec(kSRGB), ZtICCProfileBasic::kReadAll);
  profile.AddDescriptionTag(zttest::Text(name), 0);
  const std::string path = folder.Path(std::string(version.name) + "-" + std::to_string(index) + ".icc");
  profile.WriteFile(ZtFileSpec(path.c_str()), version.format, 0, true);
  return path;
}

std::wstring LcmsDescription(const std::string& path) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return L"(lcms2 cannot open the file)";
  wchar_t text[512] = {};
  cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text, sizeof text / sizeof text[0]);
  cmsCloseProfile(profile);
  return text;
}

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(ZtICCTextTagPeerTest, LcmsAndOurReaderReadTheWholeName) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  zttest::TempFolder folder;
  int index = 0;
  for (const Version& version : kVersions) {
    for (const Name& name : kNames) {
      SCOPED_TRACE(std::string(version.name) + " " + name.utf8);
      const std::string path = Renamed(folder, name.utf8, version, index++);
      EXPECT_EQ(Utf8(LcmsDescription(path)), LcmsReachable(name, version.name))
          << "lcms2 " << cmsGetEncodedCMMversion() << "; the name: " << name.utf8;
      EXPECT_EQ(zticc_test::LcmsTagProblems(path), "");
      ZtICCProfile ours;
      ours.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
      EXPECT_EQ(zttest::Bytes(ours.GetName()), name.utf8);
    }
  }
}

// lcms2's 'mluc' text of a tag, as UTF-8.
std::string LcmsMlucText(const std::string& path, cmsTagSignature signature) {
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!profile) return "(lcms2 cannot open the file)";
  std::wstring text = L"(no such tag)";
  if (const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(profile, signature))) {
    wchar_t wide[512] = {};
    cmsMLUgetWide(mlu, "en", "US", wide, sizeof wide);
    text = wide;
  }
  cmsCloseProfile(profile);
  return Utf8(text);
}

// A name that begins with U+FEFF or U+FFFE, as any name may, reads back
// whole: lcms2 reads the UTF-16BE of 'mluc' unit for unit (version 4's
// 'desc', version 2's 'dscm'), and so do we; our reader of a version 2
// 'desc' reads the byte-order mark written before such a name.
TEST(ZtICCTextTagPeerTest, ANameThatBeginsAsAByteOrderMarkWouldReadsBackWhole) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  const std::string names[] = {
      "\xef\xbb\xbf"
      "Bildschirm links",
      "\xef\xbf\xbe"
      "Монитор 显示器",
      "\xef\xbb\xbf\xef\xbf\xbe"};
  zttest::TempFolder folder;
  int index = 0;
  for (const Version& version : kVersions) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(version.name) + " " + name);
      const std::string path = Renamed(folder, name, version, index++);
      const bool v4 = std::string(version.name) == "v4";
      EXPECT_EQ(LcmsMlucText(path, v4 ? cmsSigProfileDescriptionTag : cmsSigProfileDescriptionMLTag), name);
      EXPECT_EQ(zticc_test::LcmsTagProblems(path), "");
      ZtICCProfile ours;
      ours.ReadFile(ZtFileSpec(path.c_str()), ZtICCProfileBasic::kReadAll);
      EXPECT_EQ(zttest::Bytes(ours.GetName()), name);
    }
  }
}

TEST(ZtICCTextTagPeerTest, PillowExiftoolAndIccdumpReadTheWholeName) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  const std::string missing = zttest::MissingTool({"exiftool", "cd-iccdump"});
  if (!missing.empty()) ZT_SKIP_WITHOUT_TOOL() << missing << " is not installed";
  // Debian's Pillow belongs to the system's python3.
  const char* kPython = "/usr/bin/python3";
  const char* kPillow =
      "import sys\nfrom PIL import ImageCms\n"
      "sys.stdout.buffer.write(ImageCms.getProfileDescription(ImageCms.getOpenProfile(sys.argv[1]))"
      ".encode('utf-8'))\n";
  if (zttest::RunTool({kPython, "-c", "import PIL.ImageCms"}, "", 60).exitCode != 0)
    ZT_SKIP_WITHOUT_TOOL() << "Pillow (python3-pil) is not installed";
  zttest::TempFolder folder;
  int index = 0;
  for (const Version& version : kVersions) {
    for (const Name& name : kNames) {
      SCOPED_TRACE(std::string(version.name) + " " + name.utf8);
      const std::string path = Renamed(folder, name.utf8, version, index++);

      const zttest::ToolResult pillow = zttest::RunTool({kPython, "-c", kPillow, path}, "", 60, true);
      EXPECT_EQ(pillow.exitCode, 0) << pillow.err;
      EXPECT_EQ(WithoutLineEnd(pillow.out), LcmsReachable(name, version.name)) << "the name: " << name.utf8;

      // Version 2: exiftool reads the ASCII part as ProfileDescription and
      // the whole name from 'dscm'; version 4 from 'desc' itself.
      const zttest::ToolResult exif =
          zttest::RunTool({"exiftool", "-s3", "-ProfileDescription", "-ProfileDescriptionML", path}, "", 60);
      const std::vector<std::string> lines = zttest::SplitLines(exif.out);
      EXPECT_NE(std::find(lines.begin(), lines.end(), name.utf8), lines.end()) << exif.out;
      for (const std::string& line : lines) EXPECT_EQ(line.find('\\'), std::string::npos) << line;

      const zttest::ToolResult dump = zttest::RunTool({"cd-iccdump", path}, "", 60, true);
      EXPECT_EQ(dump.exitCode, 0) << dump.err;
      EXPECT_NE(dump.out.find("\t" + LcmsReachable(name, version.name) + " ["), std::string::npos)
          << "the name: " << name.utf8 << "\n" << dump.out.substr(0, 1500);
      // The whole name all the same: from 'dscm' in version 2.
      EXPECT_NE(dump.out.find("\t" + name.utf8 + " ["), std::string::npos) << dump.out.substr(0, 1500);
    }
  }
}

// colord registers the renamed profile, gives it the name as its title and
// makes it a display's default.
TEST(ZtICCTextTagPeerTest, ColordTitlesTheProfileAndMakesItTheDefault) {
  if (!std::filesystem::exists(kSRGB)) ZT_SKIP_WITHOUT_TOOL() << "colord-data is not installed";
  ZT_REQUIRE_COLORD();
  zttest::TempFolder folder;
  const std::string device = "zt-text-tag-peer";
  ASSERT_EQ(zttest::RunTool({"colormgr", "create-device", device, "normal", "display"}, "", 30).exitCode, 0);
  int index = 0;
  for (const Version& version : kVersions) {
    for (const Name& name : kNames) {
      SCOPED_TRACE(std::string(version.name) + " " + name.utf8);
      const std::string path = Renamed(folder, name.utf8, version, index);
      const std::string id = "zt-text-tag-peer-" + std::to_string(index++);
      const std::string object = zttest::ColordBus::MakeDefaultAsTheDesktop(device, id, path);
      ASSERT_NE(object, "") << zttest::ColordBus::Log();
      const zttest::ToolResult title = zttest::RunTool(
          {"gdbus", "call", "--system", "--dest", "org.freedesktop.ColorManager", "--object-path", object,
           "--method", "org.freedesktop.DBus.Properties.Get", "org.freedesktop.ColorManager.Profile", "Title"},
          "", 30);
      // colord takes 'dscm' before 'desc': the whole name in version 2 too.
      EXPECT_EQ(WithoutLineEnd(title.out), "(<'" + name.utf8 + "'>,)");
      EXPECT_EQ(zttest::ColordBus::DefaultFile(device), path);
    }
  }
  zttest::RunTool({"colormgr", "delete-device", device}, "", 30);
}

}  // namespace zticctexttagpeer_test
