#ifndef ZTSYSTEM_ZTMONITORMGR_H
#define ZTSYSTEM_ZTMONITORMGR_H

// The process-wide list of the displays attached to the computer, by index
// (the primary display is index 0): display id, bounds, name, EDID, the ICC
// profile assigned to the display and transforms built from it. One instance
// with static storage duration, reached through Instance(); at most 10
// displays. Used from the main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtRect.h"

class ZtMonitorSimulation;
class ZtTrafo;

class ZtMonitorMgr {
 public:
  struct Monitor {
    unsigned long id = 0;
    ZtRect bounds;
    ZtString name;
    bool primary = false;
    bool colorManagementOff = false;
    ZtFileSpec rememberedProfile;
    ZtTrafo* forward = nullptr;  // owned by the manager, moved with the record
    ZtTrafo* inverse = nullptr;
    unsigned char edid[256] = {};
    bool edidValid = false;
    ZtString output;  // the system's connector name, the key of profile records without EDID
    // The EDID the system gives the display (XRandR), which names it at colord.
    std::vector<uint8_t> systemEdid;
    // Why its last assigned profile is not its default at colord; empty when it is.
    ZtString profileNote;
  };

  ~ZtMonitorMgr();
  ZtMonitorMgr(const ZtMonitorMgr&) = delete;
  ZtMonitorMgr& operator=(const ZtMonitorMgr&) = delete;

  // The manager. Every call follows the global setting "MonitorSimulation"
  // and enumerates the displays when the list does not reflect it yet.
  static ZtMonitorMgr* Instance();

  // Makes (on) or drops (off) the owned monitor simulation; a change makes
  // the next Instance() enumerate again.
  void EnableSimulation(bool on);
  ZtMonitorSimulation* GetSimulation() const { return mSimulation.get(); }
  // Enumerates the displays again.
  void Init();
  void AddMonitorInfo(const ZtString& name, const ZtRect& bounds, unsigned long id, bool primary);

  int GetCount() const;
  // Indexed operations raise "ZtIndexError" for an index outside the list.
  unsigned long GetMonitorID(int index) const;
  void GetName(int index, ZtString& name) const;
  void GetRect(int index, ZtRect& rect) const;
  bool IsPrimaryDisplay(int index) const;
  // The system's name of the display's connector ("DP-1"); empty for a
  // simulated display.
  ZtString GetOutputName(int index) const;
  // Id 0 gives 0; otherwise the index of the display, -1 when none has it.
  int GetMonitorIndex(long id) const;
  // The first display whose bounds hold the point (right and bottom edges
  // excluded, so that a shared edge's pixel belongs to the display that
  // starts there); 0 when none does.
  int FindMonitorFromPoint(const ZtPoint& point) const;

  // The EDID, read over the display's I2C bus on first use; whether it is
  // valid. edid, when given, gets 256 bytes (zeros when there is none).
  bool GetEDID(int index, unsigned char* edid);
  // Stores a valid EDID (header 00 FF .. FF 00) in the cache; false, cache
  // kept, otherwise.
  bool SetEDID(int index, const unsigned char* edid);

  // The profile file assigned to the display: the default colord names for
  // it where colord runs and names a file, else our record of it, else the
  // profile another program put into its X atom, else the system's sRGB.
  void GetSystemProfile(int index, ZtFileSpec& spec);
  // Assigns a profile file; a bare name is looked for in the system's and
  // then the user's profile folder ("ZtFileNotOpen" when not found). A file
  // that holds no whole profile is "ZtFormatErr" naming the file and its
  // defect; then nothing changes. The profile is recorded, put into the
  // display's X atom and made the display's default at colord; where colord
  // does not run or refuses, the assignment stands all the same, the log
  // says why and TakeProfileNote gives the reason. With bytes (the file as
  // it was read once and checked) those are checked and go into the atom,
  // not what the file holds by now.
  void SetSystemProfile(int index, const ZtFileSpec& spec, const std::vector<unsigned char>* bytes = nullptr);
  // Why the last profile assigned to the display did not become its default
  // at colord, in words; empty when it did or nothing was assigned since the
  // last call, which clears it.
  ZtString TakeProfileNote(int index);
  // The file our record names as the display's profile, also when it has
  // gone since (the login loader says so); empty when none is recorded.
  ZtString GetRecordedProfile(int index);
  static void SetIndexedMonitorProfile(const ZtFileSpec& spec, long index,
                                       const std::vector<unsigned char>* bytes = nullptr);
  static ZtFileSpec GetIndexedMonitorProfile(long index);

  // Switches the system's colour management of a secondary display off
  // (the primary's profile assigned, the display's own 'vcgt' loaded) and on
  // again (its own profile back). Nothing for the primary display.
  void EnableSystemColorManagement(int index, bool enable);

  // The display profile's device-to-PCS (inverse false) or PCS-to-device
  // transform, built on first request; the manager keeps it.
  ZtTrafo* GetMonitorTrafo(int index, bool inverse);

  // Loads each display's profile 'vcgt' into its video card; the log text.
  // Never throws.
  static ZtString Update();

 private:
  ZtMonitorMgr();
  Monitor& At(int index);
  const Monitor& At(int index) const;
  void ReleaseTrafos(Monitor& monitor);
  void Clear();
  ZtString ProfileKey(int index);
  // Makes the assigned profile the display's default at colord; notes and
  // logs why not.
  void TellColord(int index, const ZtString& path);

  ZtArray<Monitor> mMonitors;
  std::unique_ptr<ZtMonitorSimulation> mSimulation;
  bool mEnumerated = false;
};

// The product name of a display from its EDID; empty when it has none.
ZtString DisplayIdToName(unsigned int displayId);

#endif
