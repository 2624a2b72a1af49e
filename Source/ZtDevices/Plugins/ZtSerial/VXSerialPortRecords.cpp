/*
 * Packs texts into length-prefixed port fields, reads them back and compares records by them.
 */
#include "VXSerialPortRecords.h"

#include <algorithm>
#include <cstring>

bool VXSetPortField(unsigned char (&field)[VXXSerialPortNameRecord::kFieldSize], const std::string& text) {
  if (text.size() > static_cast<size_t>(VXXSerialPortNameRecord::kMaxText)) return false;
  // "abc" is stored as 3, 'a', 'b', 'c'. Bytes behind the text keep their old content, which is
  // why PortRecordsEqual compares texts, not raw bytes.
  field[0] = static_cast<unsigned char>(text.size());
  std::memcpy(field + 1, text.data(), text.size());
  return true;
}

std::string VXPortFieldText(const unsigned char (&field)[VXXSerialPortNameRecord::kFieldSize]) {
  const size_t length = std::min<size_t>(field[0], VXXSerialPortNameRecord::kMaxText);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

bool PortRecordsEqual(const VXXSerialPortNameRecord& a, const VXXSerialPortNameRecord& b) {
  return VXPortFieldText(a.devicePath) == VXPortFieldText(b.devicePath) &&
         VXPortFieldText(a.openPath) == VXPortFieldText(b.openPath);
}
