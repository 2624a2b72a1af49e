/*
 * Keeps one record per attached display and ties it to its ICC profile, cached transforms and
 * video card table. Instance() first follows the simulation setting, then fills the list through
 * Init when it is new or the simulation was switched. SetSystemProfile finds and checks a file,
 * assigns it, drops the cached transforms and tells colord; GetSystemProfile asks colord first and
 * falls back to the record look-up. Records hold plain transform pointers, so ReleaseTrafos has to
 * run before a record is dropped.
 */
#include "ZtSystem/ZtMonitorMgr.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ZtColord.h"
#include "Platform/ZtDisplayList.h"
#include "Platform/ZtDisplayProfiles.h"
#include "Platform/ZtMacTools.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtSystem/ZtDDCInterface.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtICCServices.h"
#include "ZtSystem/ZtMonitorSimulation.h"
#include "ZtSystem/ZtSystem.h"

namespace {

constexpr int kMaxDisplays = 10;
// The wait after switching a display's profile, before its own table loads.
constexpr long kProfileSwitchWait = 4000;

// The EDID's product name when it has a name descriptor; otherwise empty (the
// fourth descriptor that the name lookup falls back to holds other text).
ZtString NameFromEDID(const std::vector<uint8_t>& bytes) {
  // The zero-filled buffer lets a 128-byte EDID be checked without reading past its end; anything
  // beyond 256 bytes is cut off.
  unsigned char edid[256] = {};
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), 256), edid);
  if (!ZtIsValidEDID(edid)) return ZtString();
  for (int descriptor : {54, 72, 90, 108}) {
    // The fourth byte of a descriptor is its tag, so the descriptor at 54 is judged by byte 57;
    // 0xFC marks a product name.
    if (edid[descriptor + 3] == 0xFC) return ZtGetEDIDName(edid);
  }
  return ZtString();
}

// An error of the system's profile services ("err" with the system's code).
[[noreturn]] void ThrowProfileError(int code) {
  ZT_THROW_MSG(static_cast<unsigned long>(code), "err");
}

// The display as colord knows it: named by the EDID the system gives it,
// else by its output (a display without either by its id).
ZtColordDisplay ColordDisplayOf(const ZtMonitorMgr::Monitor& monitor) {
  return ZtColord::Display(monitor.systemEdid, monitor.output.c_str(), ZtFormat("Display-%lu", monitor.id));
}

// A file that holds a whole profile.
bool IsWholeProfile(const std::string& path) {
  // With the error_code form a path that cannot be examined counts as no profile instead of
  // throwing.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error) &&
         ZtDisplayProfileFileDefect(ZtString(path.c_str())).empty();
}

}  // namespace

ZtString DisplayIdToName(unsigned int displayId) {
  // Lists the displays afresh instead of using the manager's records, so no Instance() call is
  // needed before; an unknown id gives an empty name.
  for (const ZtDisplayInfo& display : ZtListDisplays(kMaxDisplays)) {
    if (display.id == displayId) return NameFromEDID(display.edid);
  }
  return ZtString();
}

ZtMonitorMgr::ZtMonitorMgr() = default;

ZtMonitorMgr::~ZtMonitorMgr() {
  Clear();
}

ZtMonitorMgr* ZtMonitorMgr::Instance() {
  static ZtMonitorMgr manager;
  // Runs before mEnumerated is tested, because a change of the setting clears that flag. The list
  // may therefore be rebuilt by any call of Instance(), and references into it should not be kept
  // across one.
  manager.EnableSimulation(ZtGlobalData::GetBool("MonitorSimulation", false));
  if (!manager.mEnumerated) {
    manager.Init();
    // Set only after Init has returned, so an enumeration that throws is tried again at the next
    // call.
    manager.mEnumerated = true;
  }
  return &manager;
}

void ZtMonitorMgr::EnableSimulation(bool on) {
  // Acts only on a change: repeating the current setting, as Instance() does on each call, keeps
  // the list and its caches.
  if (on && !mSimulation) {
    mSimulation = std::make_unique<ZtMonitorSimulation>();
    mEnumerated = false;
  } else if (!on && mSimulation) {
    mSimulation.reset();
    mEnumerated = false;
  }
}

void ZtMonitorMgr::ReleaseTrafos(Monitor& monitor) {
  if (monitor.forward) monitor.forward->Delete();
  if (monitor.inverse) monitor.inverse->Delete();
  // Null pointers make a second release harmless and tell GetMonitorTrafo to build the transforms
  // again.
  monitor.forward = nullptr;
  monitor.inverse = nullptr;
}

void ZtMonitorMgr::Clear() {
  // Monitor has no destructor that frees its transforms, so they would leak if the list were
  // emptied first.
  for (int i = 0; i < mMonitors.GetCount(); ++i) ReleaseTrafos(mMonitors[i]);
  mMonitors.Clear();
}

void ZtMonitorMgr::Init() {
  // A new enumeration drops all that the old records held: cached EDIDs, transforms, profile notes
  // and the profile remembered by EnableSystemColorManagement.
  Clear();
  const std::vector<ZtDisplayInfo> displays = ZtListDisplays(kMaxDisplays);
  for (size_t i = 0; i < displays.size(); ++i) {
    ZtString name = NameFromEDID(displays[i].edid);
    if (name.isEmpty()) name = ZtFormat("Monitor-%d", static_cast<int>(i)).c_str();
    // The order of ZtListDisplays becomes the index, and its first display is taken as the primary
    // one. Without an EDID name the third display is called "Monitor-2".
    AddMonitorInfo(name, displays[i].bounds, displays[i].id, i == 0);
    // AddMonitorInfo appends, so the last record is the new one; the reference is used only until
    // the next insertion.
    Monitor& added = mMonitors[mMonitors.GetCount() - 1];
    added.output = displays[i].output.c_str();
    added.systemEdid = displays[i].edid;
  }
}

void ZtMonitorMgr::AddMonitorInfo(const ZtString& name, const ZtRect& bounds, unsigned long id,
                                  bool primary) {
  Monitor monitor;
  monitor.id = id;
  monitor.name = name;
  monitor.bounds = bounds;
  monitor.primary = primary;
  mMonitors.Insert(mMonitors.GetCount(), monitor);
}

ZtMonitorMgr::Monitor& ZtMonitorMgr::At(int index) {
  return mMonitors[index];
}

const ZtMonitorMgr::Monitor& ZtMonitorMgr::At(int index) const {
  return mMonitors[index];
}

int ZtMonitorMgr::GetCount() const {
  return mMonitors.GetCount();
}

unsigned long ZtMonitorMgr::GetMonitorID(int index) const {
  return At(index).id;
}

void ZtMonitorMgr::GetName(int index, ZtString& name) const {
  name = At(index).name;
}

void ZtMonitorMgr::GetRect(int index, ZtRect& rect) const {
  rect = At(index).bounds;
}

bool ZtMonitorMgr::IsPrimaryDisplay(int index) const {
  return At(index).primary;
}

ZtString ZtMonitorMgr::GetOutputName(int index) const {
  return At(index).output;
}

int ZtMonitorMgr::GetMonitorIndex(long id) const {
  // Id 0 is answered without a search, so the result is 0 even when the list is empty.
  if (id == 0) return 0;
  for (int i = 0; i < GetCount(); ++i) {
    if (At(i).id == static_cast<unsigned long>(id)) return i;
  }
  return -1;
}

int ZtMonitorMgr::FindMonitorFromPoint(const ZtPoint& point) const {
  for (int i = 0; i < GetCount(); ++i) {
    const ZtRect& r = At(i).bounds;
    // The min and max accept bounds with swapped edges. With displays from 0 to 1280 and 1280 to
    // 2560, x = 1280 fails the first test (1280 < 1280) and falls to the second display.
    const bool inX = point.X() >= std::min(r.Left(), r.Right()) && point.X() < std::max(r.Left(), r.Right());
    const bool inY = point.Y() >= std::min(r.Top(), r.Bottom()) && point.Y() < std::max(r.Top(), r.Bottom());
    if (inX && inY) return i;
  }
  return 0;
}

bool ZtMonitorMgr::GetEDID(int index, unsigned char* edid) {
  Monitor& monitor = At(index);
  if (!monitor.edidValid) {
    ZtDDCInterface ddc;
    // Read into a separate buffer, so that a read that fails halfway leaves the record's bytes as
    // they were.
    unsigned char buffer[256] = {};
    try {
      if (ddc.ConnectMonitor(index, 0) == 0 && ddc.ReadEDID(buffer) == 0) {
        std::memcpy(monitor.edid, buffer, sizeof buffer);
        monitor.edidValid = true;
      }
    } catch (const ZtError&) {
      // A failed read is not reported: the next call tries again.
    }
  }
  if (edid) {
    std::memset(edid, 0, 256);
    std::memcpy(edid, monitor.edid, 256);
  }
  return monitor.edidValid;
}

bool ZtMonitorMgr::SetEDID(int index, const unsigned char* edid) {
  Monitor& monitor = At(index);
  unsigned char copy[256];
  // Takes 256 bytes from the caller whatever the EDID's real length, so a 128-byte EDID has to
  // come in a padded buffer.
  std::memcpy(copy, edid, sizeof copy);
  if (!ZtIsValidEDID(copy)) return false;
  std::memcpy(monitor.edid, copy, sizeof copy);
  monitor.edidValid = true;
  return true;
}

ZtString ZtMonitorMgr::ProfileKey(int index) {
  unsigned char edid[256];
  // May read the display's bus, as GetEDID does until one read has succeeded. Without an EDID the
  // key rests on the connector name, or on the id for a display without one: id 3 gives
  // "Display-3".
  const bool valid = GetEDID(index, edid);
  ZtString output = At(index).output;
  if (output.isEmpty()) output = ZtFormat("Display-%lu", At(index).id).c_str();
  return ZtDisplayProfileKey(valid ? edid : nullptr, output);
}

void ZtMonitorMgr::GetSystemProfile(int index, ZtFileSpec& spec) {
  // The desktop's colour daemons load colord's default: where it names a
  // whole profile, that is the display's profile, whoever made it the
  // default.
  const std::string colords = ZtColord::DefaultProfile(ColordDisplayOf(At(index)));
  // An empty answer, a missing file and a damaged profile from colord all lead to our own look-up.
  const ZtString path =
      IsWholeProfile(colords) ? ZtString(colords.c_str()) : ZtFindDisplayProfile(index, ProfileKey(index));
  if (path.isEmpty()) ThrowProfileError(ZtErr::FileNotOpen);
  spec.SetNativeFullName(path);
}

ZtString ZtMonitorMgr::GetRecordedProfile(int index) {
  (void)At(index);  // the index check
  return ZtDisplayProfileRecord(ProfileKey(index));
}

ZtString ZtMonitorMgr::TakeProfileNote(int index) {
  const ZtString note = At(index).profileNote;
  At(index).profileNote = ZtString();
  return note;
}

void ZtMonitorMgr::TellColord(int index, const ZtString& path) {
  const std::string why = ZtColord::MakeDefault(ColordDisplayOf(At(index)), path.c_str());
  // Stored on success too, where the empty text wipes the reason left by an earlier assignment.
  At(index).profileNote = why.c_str();
  if (!why.empty())
    ZtDebugPrintfImpl(0, "colord was not told that %s is display %d's profile: %s\n", path.c_str(), index,
                      why.c_str());
}

void ZtMonitorMgr::SetSystemProfile(int index, const ZtFileSpec& spec,
                                    const std::vector<unsigned char>* bytes) {
  // Fetched first, so a wrong index raises before any file is looked for or changed.
  Monitor& monitor = At(index);
  ZtFileSpec resolved = spec;
  if (spec.GetPath().isEmpty() && !ZtSystem::FileExists(resolved)) {
    // A bare name: the shared profile folders first, then the user's.
    std::vector<ZtString> folders = ZtMacGetProfileFolders();
    folders.push_back(ZtMacGetPath(kZtFolderUserProfiles));
    for (const ZtString& folder : folders) {
      // Each try starts again from the name as given. When no folder has the file, resolved keeps
      // the last folder tried and the check after the loop raises.
      resolved = spec;
      resolved.SetPath(folder);
      if (ZtSystem::FileExists(resolved)) break;
    }
  }
  if (!ZtSystem::FileExists(resolved)) ZT_THROW(ZtErr::FileNotOpen);
  // Checked whole before anything is recorded or installed.
  const std::string defect =
      bytes ? ZtDisplayProfileDefect(*bytes) : ZtDisplayProfileFileDefect(resolved.GetNativeFullName());
  if (!defect.empty()) {
    ZT_THROW_DETAIL(ZtErr::FormatErr,
                    (std::string(resolved.GetNativeFullName().c_str()) + ": " + defect).c_str());
  }
  const int result = ZtAssignDisplayProfile(index, ProfileKey(index), resolved.GetNativeFullName(), bytes);
  // Dropped whether or not the assignment succeeded, so that the next GetMonitorTrafo builds from
  // the profile then in force. Transforms handed out earlier must not be used after this.
  ReleaseTrafos(monitor);
  if (result != 0) ThrowProfileError(result);
  TellColord(index, resolved.GetNativeFullName());
}

void ZtMonitorMgr::SetIndexedMonitorProfile(const ZtFileSpec& spec, long index,
                                            const std::vector<unsigned char>* bytes) {
  Instance()->SetSystemProfile(static_cast<int>(index), spec, bytes);
}

ZtFileSpec ZtMonitorMgr::GetIndexedMonitorProfile(long index) {
  ZtFileSpec spec;
  Instance()->GetSystemProfile(static_cast<int>(index), spec);
  return spec;
}

void ZtMonitorMgr::EnableSystemColorManagement(int index, bool enable) {
  if (index <= 0 || ZtGetSystemVersion() < 0x1060) return;
  Monitor& monitor = At(index);
  if (!enable) {
    ZtFileSpec primary;
    GetSystemProfile(0, primary);
    // Once switched off, the display's current profile is the primary's:
    // its own stays the one remembered the first time.
    ZtFileSpec own = monitor.rememberedProfile;
    if (!monitor.colorManagementOff) GetSystemProfile(index, own);
    SetSystemProfile(index, primary);
    ZtSystem::Delay(kProfileSwitchWait);
    // Comes after the switch and the wait, so that the display's own table is the one left in the
    // card under the primary's profile.
    ZtSetIndexedICCVideoCardTag(&own, index);
    // Looked up again instead of using monitor, which would dangle if the list had been rebuilt
    // during the calls above.
    At(index).rememberedProfile = own;
    At(index).colorManagementOff = true;
  } else if (monitor.colorManagementOff) {
    // No table is loaded here: the display's own went into the card when its management was
    // switched off.
    SetSystemProfile(index, monitor.rememberedProfile);
    At(index).colorManagementOff = false;
  }
}

ZtTrafo* ZtMonitorMgr::GetMonitorTrafo(int index, bool inverse) {
  {
    // The block ends this reference before the calls below, so it cannot be used after a rebuild
    // of the list.
    const Monitor& monitor = At(index);
    if (ZtTrafo* cached = inverse ? monitor.inverse : monitor.forward) return cached;
  }
  ZtFileSpec profile;
  GetSystemProfile(index, profile);
  // If this raises, the cache stays empty and the next request tries again.
  ZtTrafo* trafo = ZtGetICCServices().NewDisplayTrafo(profile, inverse);
  (inverse ? At(index).inverse : At(index).forward) = trafo;
  return trafo;
}

ZtString ZtMonitorMgr::Update() {
  // Assigning a profile here does not load the video card, so the tables
  // are loaded from the displays' profiles.
  std::string log = "Updating video card graphic tables.\n";
  int count = 0;
  try {
    // Instance() may have to enumerate, and that can fail; the log then holds only its heading.
    count = Instance()->GetCount();
  } catch (const ZtError&) {
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    // One try for each display, so that a failure on one does not keep the others from being
    // loaded. Only failures get a line, such as "1: failed".
    try {
      ZtSetIndexedICCVideoCardTag(nullptr, i);
    } catch (const ZtError&) {
      log += ZtFormat("\t%d: failed\n", i);
    }
  }
  return ZtString(log.c_str());
}
