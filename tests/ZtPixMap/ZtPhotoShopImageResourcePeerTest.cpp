// Photoshop image resources against exiftool: a JPEG made by cjpeg carries a
// resolution block written here; exiftool edits it and adds a copyright flag,
// a URL and IPTC data. The APP13 payload, found by a marker walk, must read
// with the ids, names and values that "exiftool -v3" lists, and write back to
// the same bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ZtIO/ZtBuffer.h"
#include "ZtPixMap/ZtPhotoShopImageResource.h"
#include "support/ZtTestKit.h"

namespace ztphotoshopimageresourcepeer_test {

const std::string kPhotoshopHeader("Photoshop 3.0\0", 14);

// The payloads of the APP13 segments of a JPEG file, by a walk over its
// markers up to the start of the scan.
std::vector<std::string> App13Payloads(const std::string& jpeg) {
  std::vector<std::string> payloads;
  if (jpeg.compare(0, 2, "\xFF\xD8") != 0) return payloads;
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[pos]) == 0xFF) {
    const auto marker = static_cast<unsigned char>(jpeg[pos + 1]);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length =
        (static_cast<unsigned char>(jpeg[pos + 2]) << 8) | static_cast<unsigned char>(jpeg[pos + 3]);
    if (length < 2 || pos + 2 + length > jpeg.size()) break;
    if (marker == 0xED) payloads.push_back(jpeg.substr(pos + 4, length - 2));
    pos += 2 + length;
  }
  return payloads;
}

// The JPEG with one APP13 segment holding the resource bytes, after SOI.
std::string WithApp13(const std::string& jpeg, const std::string& resources) {
  const std::string payload = kPhotoshopHeader + resources;
  std::string segment = "\xFF\xED";
  segment += static_cast<char>((payload.size() + 2) >> 8);
  segment += static_cast<char>((payload.size() + 2) & 0xFF);
  return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

struct ListedResource {
  std::string tagName;    // exiftool's name of the resource
  std::string blockName;  // the block's own name, when exiftool shows one
  std::string bytes;
};

// The resources of the Photoshop directory as "exiftool -v3" lists them,
// by id: lines "  | - Tag 0x03ed, Name="..." (16 bytes):" followed by hex
// dump lines, the tag's name on the line before.
std::map<int, ListedResource> ListedResources(const std::string& verbose) {
  std::map<int, ListedResource> listed;
  bool inPhotoshop = false;
  std::string previous;
  ListedResource* current = nullptr;
  for (const std::string& line : zttest::SplitLines(verbose)) {
    if (line.find("[Photoshop directory") != std::string::npos) {
      inPhotoshop = true;
      continue;
    }
    if (!inPhotoshop) continue;
    if (line.rfind("  | ", 0) != 0) break;  // the directory ends
    const std::string rest = line.substr(4);
    if (rest.rfind("- Tag 0x", 0) == 0) {
      const int id = std::stoi(rest.substr(8, 4), nullptr, 16);
      current = &listed[id];
      const size_t name = rest.find("Name=\"");
      if (name != std::string::npos) {
        current->blockName = rest.substr(name + 6, rest.find('"', name + 6) - name - 6);
      }
      current->tagName = previous.substr(0, previous.find_first_of(" ="));
      continue;
    }
    if (current && rest.rfind("    ", 0) == 0 && rest.find(':') == 8) {
      // "    002e: 01 2c 00 ..." : up to 16 bytes after the offset.
      for (size_t k = 10; k + 2 <= rest.size() && rest[k] != ' ' && k < 10 + 16 * 3; k += 3) {
        current->bytes += static_cast<char>(std::stoi(rest.substr(k, 2), nullptr, 16));
      }
      continue;
    }
    if (rest.rfind("| ", 0) == 0 || rest.rfind("+ ", 0) == 0) continue;  // a sub-directory
    current = nullptr;
    previous = rest;
  }
  return listed;
}

class ZtPhotoShopImageResourcePeerTest : public zttest::QuietTest {};

TEST_F(ZtPhotoShopImageResourcePeerTest, ExiftoolBlocksReadAndWriteBack) {
  const std::string missing = zttest::MissingTool({"cjpeg", "exiftool"});
  if (!missing.empty())
    ZT_SKIP_WITHOUT_TOOL() << missing << " is missing (libjpeg-turbo-progs, libimage-exiftool-perl)";
  zttest::TempFolder folder;
  const std::string ppm = folder.Path("in.ppm");
  const std::string jpg = folder.Path("out.jpg");
  zttest::WriteFile(ppm, std::string("P6\n4 2\n255\n") + std::string(24, '\x80'));
  ASSERT_EQ(zttest::RunTool({"cjpeg", "-outfile", jpg, ppm}, "", 30).exitCode, 0);

  // Our resolution block (72 dpi) goes in; exiftool only edits such a block.
  ZtPhotoShopImageResource ours;
  ours.SetRes(72, 72);
  auto* written = new ZtBuffer();
  ours.Write(written);
  zttest::WriteFile(jpg, WithApp13(zttest::ReadFile(jpg), zttest::Bytes(written->GetString())));
  written->Delete();
  const zttest::ToolResult edit =
      zttest::RunTool({"exiftool", "-overwrite_original", "-Photoshop:XResolution=300",
                       "-Photoshop:YResolution=150", "-Photoshop:CopyrightFlag=True",
                       "-Photoshop:URL=http://example.org/orvane", "-IPTC:Keywords=calibration", jpg},
                      "", 60);
  ASSERT_EQ(edit.exitCode, 0);

  const std::vector<std::string> payloads = App13Payloads(zttest::ReadFile(jpg));
  ASSERT_EQ(payloads.size(), 1u);
  ASSERT_EQ(payloads[0].compare(0, kPhotoshopHeader.size(), kPhotoshopHeader), 0);
  const std::string resources = payloads[0].substr(kPhotoshopHeader.size());

  const zttest::ToolResult verbose = zttest::RunTool({"exiftool", "-v3", jpg}, "", 60);
  ASSERT_EQ(verbose.exitCode, 0);
  const std::map<int, ListedResource> listed = ListedResources(verbose.out);
  // exiftool's names of the resources it wrote.
  const std::map<int, std::string> expectedNames = {
      {1005, "ResolutionInfo"}, {1028, "IPTCData"}, {1034, "CopyrightFlag"}, {1035, "URL"}};
  for (const auto& [id, name] : expectedNames) {
    ASSERT_TRUE(listed.count(id)) << id << "\n" << verbose.out;
    EXPECT_EQ(listed.at(id).tagName, name) << id;
  }

  ZtPhotoShopImageResource list;
  auto* buffer = new ZtBuffer(resources.data(), resources.size());
  list.Read(buffer);
  buffer->Delete();
  ASSERT_EQ(static_cast<size_t>(list.GetCount()), listed.size());
  for (int i = 0; i < list.GetCount(); ++i) {
    const int id = list.GetID(i);
    ASSERT_TRUE(listed.count(id)) << id;
    const ListedResource& peer = listed.at(id);
    EXPECT_EQ(std::string(list.GetName(i).c_str()), peer.blockName) << id;
    const std::string data(reinterpret_cast<const char*>(list.GetData(i)), list.GetSize(i));
    EXPECT_EQ(data, peer.bytes) << id;
  }
  EXPECT_EQ(std::string(list.GetName(list.FindBlock(1005)).c_str()), "ResolutionInfo");
  const int url = list.FindBlock(1035);
  ASSERT_GE(url, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list.GetData(url)), list.GetSize(url)),
            "http://example.org/orvane");
  double h = 0, v = 0;
  ASSERT_TRUE(list.GetRes(&h, &v));
  EXPECT_EQ(h, 300);
  EXPECT_EQ(v, 150);

  auto* back = new ZtBuffer();
  list.Write(back);
  EXPECT_EQ(zttest::Bytes(back->GetString()), resources);
  back->Delete();
}

}  // namespace ztphotoshopimageresourcepeer_test
