#ifndef TESTS_SUPPORT_ZTEDIDDECODE_H
#define TESTS_SUPPORT_ZTEDIDDECODE_H

// What edid-decode says about a 128-byte EDID base block: manufacturer,
// model, name, serial (its descriptor and its number), the four
// chromaticities, the kind of input and whether the checksum holds. The
// block is written into the folder.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/ZtTestKit.h"

namespace zttest {

struct EdidDecoded {
  std::string manufacturer;
  long model = -1;
  std::string name;
  std::string serial;
  long serialNumber = -1;  // bytes 12 to 15; -1 when edid-decode names none
  std::vector<double> chroma;  // red x y, green x y, blue x y, white x y
  bool digital = false;
  bool checksumValid = false;
};

inline std::string EdidDecodeAfter(const std::string& line, const std::string& label) {
  const size_t at = line.find(label);
  return at == std::string::npos ? std::string() : line.substr(at + label.size());
}

inline EdidDecoded EdidDecode(const TempFolder& folder, const unsigned char* block) {
  const std::string path =
      folder.WriteFile("edid.bin", std::string(reinterpret_cast<const char*>(block), 128));
  const ToolResult tool = RunTool({"edid-decode", path}, "", 30);
  EXPECT_TRUE(tool.started && !tool.timedOut);
  EdidDecoded d;
  std::istringstream lines(tool.out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string manufacturer = EdidDecodeAfter(line, "Manufacturer: ");
    if (!manufacturer.empty()) d.manufacturer = manufacturer;
    const std::string model = EdidDecodeAfter(line, "Model: ");
    if (!model.empty()) d.model = std::stol(model, nullptr, 0);
    const std::string name = EdidDecodeAfter(line, "Display Product Name: '");
    if (!name.empty()) d.name = name.substr(0, name.size() - 1);  // without the closing quote
    const std::string serial = EdidDecodeAfter(line, "Display Product Serial Number: '");
    if (!serial.empty()) d.serial = serial.substr(0, serial.size() - 1);
    const std::string number = EdidDecodeAfter(line, "    Serial Number: ");
    if (!number.empty()) d.serialNumber = std::stol(number, nullptr, 0);
    for (const char* label : {"Red  : ", "Green: ", "Blue : ", "White: "}) {
      const std::string xy = EdidDecodeAfter(line, label);
      if (xy.empty()) continue;
      d.chroma.push_back(std::stod(xy));
      d.chroma.push_back(std::stod(xy.substr(xy.find(',') + 1)));
    }
    if (line.find("Digital display") != std::string::npos) d.digital = true;
    if (line.rfind("Checksum: ", 0) == 0) d.checksumValid = line.find("should be") == std::string::npos;
  }
  return d;
}

}  // namespace zttest

#endif
