#include "ZtSystem/ZtProfileLoader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/ZtDisplayProfiles.h"
#include "Platform/ZtXConnection.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtICCServices.h"
#include "ZtSystem/ZtMonitorMgr.h"

namespace {

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Why a profile's table did not go into the video card, in words, with
// what is damaged where the error says it.
std::string WhyNotLoaded(const ZtError& error) {
  switch (error.GetErr()) {
    case ZtErr::VideocardHasNoGammaTable:
      return "the video card takes no gamma table";
    case ZtErr::FormatErr:
    case ZtErr::InvalidGammaTable: {
      const std::string detail = error.GetDetail();
      return "its 'vcgt' table is damaged" + (detail.empty() ? std::string() : " (" + detail + ")");
    }
    default:
      return error.what();
  }
}

// The display's name in the loader's lines: its output, else its place.
std::string DisplayName(ZtMonitorMgr& manager, int index) {
  const ZtString output = manager.GetOutputName(index);
  return output.isEmpty() ? ZtFormat("display %d", index) : std::string(output.c_str());
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Loads one display's profile; the line that says what was done.
std::string LoadDisplay(ZtMonitorMgr& manager, ZtXConnection& x, int index) {
  const std::string name = DisplayName(manager, index);
  const std::string recorded = manager.GetRecordedProfile(index).c_str();
  if (recorded.empty()) return name + ": no recorded profile, nothing changed";
  if (!IsFile(recorded)) return name + ": its recorded profile " + recorded + " is missing, nothing changed";
  // colord's default where it names one (the desktop's daemon loads that),
  // else the record.
  ZtFileSpec spec;
  manager.GetSystemProfile(index, spec);
  const std::string profile = spec.GetNativeFullName().c_str();
  const std::string whose = profile == recorded ? std::string() : " (colord's default for the display)";
  const std::vector<unsigned char> bytes = ReadBytes(profile);
  const std::string defect = ZtDisplayProfileDefect(bytes);
  if (!defect.empty()) return name + ": " + profile + whose + " is damaged (" + defect + "), nothing changed";
  bool hasTable = false;
  try {
    std::vector<uint8_t> table;
    hasTable = ZtGetICCServices().ReadVideoCardTag(spec, table);
    // A table that cannot be loaded leaves the card and the atom as they are.
    ZtLoadIndexedProfileCalibration(spec, index);
  } catch (const ZtError& error) {
    return name + ": " + profile + whose + ": " + WhyNotLoaded(error) + ", nothing changed";
  }
  const std::string atom = ZtDisplayProfileAtom(index).c_str();
  const bool atomSet = x.SetRootProperty(atom.c_str(), bytes) && !x.SyncFailed();
  return name + ": " + profile + whose + ": " +
         (hasTable ? "its 'vcgt' table loaded into the video card"
                   : "no 'vcgt' table, the video card's table made linear") +
         (atomSet ? ", " + atom + " set" : ", " + atom + " could not be set");
}

}  // namespace

std::vector<std::string> ZtProfileLoader::LoadAll() {
  ZtXConnection x;
  if (!x) return {"no X display: nothing loaded"};
  ZtMonitorMgr& manager = *ZtMonitorMgr::Instance();
  std::vector<std::string> lines;
  for (int index = 0; index < manager.GetCount(); ++index) {
    // A failure is this display's line, not an error in the log.
    const ZtErrorLogPause quiet;
    try {
      lines.push_back(LoadDisplay(manager, x, index));
    } catch (const ZtError& error) {
      lines.push_back(DisplayName(manager, index) + ": nothing loaded: " + WhyNotLoaded(error));
    }
  }
  if (lines.empty()) lines.push_back("no display in the X session: nothing loaded");
  return lines;
}
