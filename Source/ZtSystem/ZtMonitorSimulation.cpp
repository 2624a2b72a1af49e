/*
 * Plays up to three displays from two text databases in the shared data folder: a description that
 * is only read here, and a controls file that collects written values. Nothing is cached, so each
 * query loads both files again and sees edits made meanwhile. FindSection turns a display number,
 * or the port set by SetPortInfo, into a section name that serves in both databases. GetString
 * looks in the description before the controls, and SetString rewrites the controls.
 */
#include "ZtSystem/ZtMonitorSimulation.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtSystem.h"

const char* const kZtSimulatorEDID =
    "00FFFFFFFFFFFF0038A32C6601010101100E0103802B2078EE0555A6554B9B24145054BFEF80315945596159714F814F81808199"
    "A940483"
    "F403062B0324040C01300B0441100001E000000FD0030571E6011000A202020202020000000FC004C43443231383055580A20202"
    "0000000"
    "FF00343431303039383359420A202000C7";

const char* const kZtSimulatorCapability =
    "(mccs_ver(1.1) type(LCD) vcp(04 06 08 0B 0C 10 12 14(01 02 04 06 07 08 0B) 16 18 1A 20 30 54 68(01 02 "
    "03 04 05 "
    "06 07) 8A 8C 9B 9C 9D 9E 9F A0 A8 B0 B4 B6 E3 F6 FA FB FF) vcp_p02(36 38 39 40 41 50 51 52 53 56 5F "
    "68(01 04 06 "
    "07 08 09)) asset_eep(40) mpu_ver(1.00.00) c_tmp_ofst(BB8) gamma_table(size(300) r_ofs(0 )g_ofs(100) "
    "b_ofs(200)))";

namespace {

constexpr int kMaxDisplays = 3;

ZtFileSpec SimulationFile(const char* name) {
  return ZtFileSpec(ZtString(name), kZtFolderSharedDataVendor);
}

// Builds the numbered keys of the description: "Display" and 1 give "Display1".
ZtString Numbered(const char* key, int n) {
  return ZtString(ZtFormat("%s%d", key, n).c_str());
}

// Reads an optional file: a missing one (no controls written yet) is looked
// for first, so that it leaves no error in the log.
void ReadQuietly(ZtDataBase& db, const char* name) {
  const ZtFileSpec spec = SimulationFile(name);
  if (!ZtSystem::FileExists(spec)) {
    db.Clear();
    return;
  }
  try {
    db.ReadFromFile(spec);
  } catch (const ZtError&) {
    // Drops whatever was read before the error, so callers see an empty database and not half of
    // one.
    db.Clear();
  }
}

// The section of a described display: its key path in the description, or
// "ZtIOErr" when none matches.
ZtString FindSection(const ZtDataBase& description, int display, const ZtString& portKey, int portNumber) {
  for (int n = 0; n < kMaxDisplays; ++n) {
    // A number from 0 to 2 looks at that entry alone, while -1 goes through them in order and
    // takes the first whose port number matches.
    if (display != -1 && n != display) continue;
    const ZtString name = description.GetString(Numbered("Display", n), ZtString());
    if (name.isEmpty()) continue;
    const ZtDataBase* section = description.GetDB(name);
    if (!section) continue;
    // Without a port key (the controller-board simulator sets none) display
    // -1 is the first described display.
    if (display == -1 && !portKey.isEmpty() && section->GetInt(portKey, -1) != portNumber) continue;
    return name;
  }
  ZT_THROW(ZtErr::IOErr);
}

}  // namespace

// Matters only to look-ups with display -1; a look-up by number ignores the port.
void ZtMonitorSimulation::SetPortInfo(const ZtString& key, int number) {
  mPortKey = key;
  mPortNumber = number;
}

void ZtMonitorSimulation::Load(ZtDataBase& description, ZtDataBase& controls) {
  description.Clear();
  controls.Clear();
  ReadQuietly(description, "MonitorSimulation.txt");
  ReadQuietly(controls, "MonitorSimulationControls.txt");
}

void ZtMonitorSimulation::Save(const ZtDataBase& controls) {
  const ZtFileSpec spec = SimulationFile("MonitorSimulationControls.txt");
  std::error_code ignored;  // a failure shows when the file is written
  std::filesystem::create_directories(spec.GetPath().c_str(), ignored);
  controls.WriteToFile(spec);
}

ZtString ZtMonitorSimulation::GetString(const ZtString& key, const ZtString& def, int display) const {
  ZtDataBase description;
  ZtDataBase controls;
  Load(description, controls);
  const ZtString name = FindSection(description, display, mPortKey, mPortNumber);
  // Not null: FindSection answers only names whose section exists in this same description.
  const ZtDataBase* section = description.GetDB(name);
  // A key in the description hides a value written for it by SetString.
  if (section->Exists(key)) return section->GetString(key, def);
  const ZtDataBase* changed = controls.GetDB(name);
  return changed ? changed->GetString(key, def) : def;
}

void ZtMonitorSimulation::SetString(const ZtString& key, const ZtString& value, int display) const {
  ZtDataBase description;
  ZtDataBase controls;
  // The file is read whole and written back whole, so the other displays and keys keep their
  // values.
  Load(description, controls);
  const ZtString name = FindSection(description, display, mPortKey, mPortNumber);
  controls.GetDB(name, true)->SetString(key, value);
  Save(controls);
}

void ZtMonitorSimulation::SetRGBCalibration(ZtTrafo& trafo, ZtProgress* /*progress*/) const {
  std::string curves[3];
  float previous[3] = {0, 0, 0};
  for (int i = 0; i < 256; ++i) {
    // Sends the grey step (i, i, i) through the transform in place; each channel of the result
    // becomes one point of its own curve.
    ZtVector rgb(3, ZtSpace::RGB, i, i, i);
    trafo.TransformVectorData(rgb, rgb);
    for (int c = 0; c < 3; ++c) {
      float value = static_cast<float>(rgb[c] / 255.0);
      // Keeps a curve from falling: 0.52 after 0.55 is stored as 0.55. The first point has no
      // predecessor and is taken as it is.
      if (i > 0) value = std::max(value, previous[c]);
      previous[c] = value;
      curves[c] += ZtFormat(" %f", value);
    }
  }
  // Each call loads and saves the controls by itself, so an error in a later one leaves the
  // earlier curves written.
  SetString("RLUT", curves[0].c_str(), -1);
  SetString("GLUT", curves[1].c_str(), -1);
  SetString("BLUT", curves[2].c_str(), -1);
}

int ZtMonitorSimulation::GetMonitorCount() const {
  ZtDataBase description;
  ZtDataBase controls;
  Load(description, controls);
  int count = 0;
  while (count < kMaxDisplays) {
    const ZtString name = description.GetString(Numbered("Display", count), ZtString());
    // Counting stops at the first gap: with "Display0" and "Display2" but no "Display1" the count
    // is 1.
    if (name.isEmpty() || !description.Exists(name)) break;
    ++count;
  }
  return count;
}

ZtRect ZtMonitorSimulation::GetMonitorRect(int display) const {
  ZtDataBase description;
  ZtDataBase controls;
  Load(description, controls);
  // The text holds left, top, width and height. Display 1 gets "1280 0 960 1024" by default, which
  // becomes the edges 1280, 0, 2240 and 1024.
  const ZtString def(ZtFormat("%d 0 960 1024", display * 1280).c_str());
  const ZtString path = description.GetString(Numbered("Rect", display), ZtString());
  // The "Rect" entry is not the rectangle but the key under which its text stands.
  const ZtString text = path.isEmpty() ? def : description.GetString(path, def);
  long values[4] = {0, 0, 0, 0};
  const char* p = text.c_str();
  for (long& value : values) {
    char* end = nullptr;
    value = std::strtol(p, &end, 10);
    // Text that ends early leaves the remaining values at 0, so "100 50" gives an empty rectangle
    // at that point.
    if (end == p) break;
    p = end;
  }
  const int x = static_cast<int>(values[0]);
  const int y = static_cast<int>(values[1]);
  return ZtRect(x, y, x + static_cast<int>(values[2]), y + static_cast<int>(values[3]));
}

void ZtMonitorSimulation::GetMonitorEDID(int display, unsigned char* out) const {
  // A display without a description raises "ZtIOErr" here, whereas GetDeviceDB answers null.
  const ZtString hex = GetString("EDID", ZtString(), display);
  // A longer text would write past the 256-byte EDID buffer.
  if (hex.BinSize() > 256) ZT_THROW(ZtErr::FormatErr);
  hex.Str2Bin(out, nullptr);
}

ZtDataBase* ZtMonitorSimulation::GetDeviceDB(int display) const {
  ZtDataBase description;
  ZtDataBase controls;
  Load(description, controls);
  for (int n = 0; n < kMaxDisplays; ++n) {
    if (n != display) continue;
    const ZtString name = description.GetString(Numbered("Display", n), ZtString());
    const ZtDataBase* section = name.isEmpty() ? nullptr : description.GetDB(name);
    // A copy, because the description it comes from ends with this call; the caller owns it and
    // has to free it.
    return section ? new ZtDataBase(*section) : nullptr;
  }
  return nullptr;
}
