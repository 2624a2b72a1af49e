#ifndef ZTICC_ZTPROFILELISTMGR_H
#define ZTICC_ZTPROFILELISTMGR_H

#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtList.h"
#include "ZtICC/ZtICCSequenceTag.h"
#include "ZtIO/ZtFileLocation.h"

class ZtProfileList;
class ZtStream;

// The process-wide registry of installed ICC profiles: the files of the
// manager's own profile folders (two levels of sub-folders deep), then those
// of the system profile folders, one record each with the file's header.
// Description, characterization name and profile ID are read the first time
// somebody asks. Every look-up first rebuilds the registry when it is dirty;
// index-based getters do not, so indexes hold until the next rebuild.
// Used from the application's one thread only.
class ZtProfileListMgr {
 public:
  // One registered profile.
  struct Profile {
    bool read = false;  // the details below the header are filled
    ZtFileSpec file;
    unsigned char header[128] = {};  // host order
    unsigned char profileID[16] = {};
    ZtString description;
    ZtString characterizationName;
    bool failed = false;  // the whole file could not be read; not tried again
    // The profile's 'psid' tag, one reference held by the record (copies
    // share it); null when absent.
    ZtSmartPtr<ZtICCSequenceIdentifierTag> sequenceIdentifier;
  };

  ZtProfileListMgr();
  ~ZtProfileListMgr();
  ZtProfileListMgr(const ZtProfileListMgr&) = delete;
  ZtProfileListMgr& operator=(const ZtProfileListMgr&) = delete;

  static ZtProfileListMgr* Instance();
  static void DeleteInstance();

  void SetDirty(bool dirty) { mDirty = dirty; }
  // 0 no sorting, 1 by file name, other values by full path; case ignored.
  void SetSortMode(int mode) { mSortMode = mode; }
  // The manager's own folders; used from the next rebuild on.
  void SetProfileFolders(const ZtList<ZtFileSpec>& folders);
  void SetAppendProfilesOptions(unsigned long deviceClass, unsigned long colorSpace, unsigned long pcs,
                                unsigned long creator, unsigned long manufacturer, unsigned long model,
                                unsigned long options, int sourceIndex);

  // Rebuilds when dirty or forced; true when the registered files changed.
  // Without keepSameNames a system profile whose file name one of the own
  // folders holds is left out.
  bool Update(bool force, bool keepSameNames);
  int GetCount();

  // Bad indexes raise "ZtIndexError".
  ZtFileSpec GetProfileSpec(int i) const { return mProfiles[i].file; }
  const void* GetProfileHeader(int i) const { return mProfiles[i].header; }
  ZtString GetProfileDescription(int i);
  ZtString GetICCCharacterizationName(int i);
  void GetProfileID(int i, unsigned char* id);
  // "ZtUndefProc" until profiles' sequence-identifier tags are read.
  ZtICCSequenceIdentifierTag* GetICCSequenceIdentifierTag(int i);
  void ReadProfile(int i);
  void RemoveProfile(int i) { mProfiles.Remove(i); }
  static bool ProfileIDIsZero(const unsigned char* id);

  // Registers the files of list whose header reads; the others are kept
  // as unreadable.
  void AppendList(ZtProfileList& list);
  // The profile files of the folders (by their extension) whose header does
  // not read, such as empty or text files; rebuilt as the registry is.
  ZtList<ZtFileSpec> GetUnreadableProfiles();
  // Registers one profile file (not when registered already); read errors
  // reach the caller.
  void AppendProfile(const ZtFileSpec& file);
  // Reads the header of a registered file again.
  void UpdateProfile(const ZtFileSpec& file);

  // Names and full names compare ignoring case; -1 when nothing is found.
  int FindProfileByName(const ZtString& name);
  int FindProfileBySpec(const ZtFileSpec& file);
  // By profile ID when id is given and not zero, else by description; the
  // profiles whose file name resembles the description are looked at first.
  // otherID is not used. colorSpace and version filter when not 0.
  int FindProfile(const ZtString& description, const unsigned char* id, const unsigned char* otherID,
                  unsigned long colorSpace, unsigned long version);
  // file when registered, else the registered file of its name, else file.
  ZtFileSpec GetProfileSpec(const ZtFileSpec& file);
  // The registered file of file's name; "ICC profile not found: <name>"
  // (code 9) when there is none.
  ZtFileSpec ResolveProfile(const ZtFileSpec& file);
  // The registered file of file's name; else a copy into own folder
  // folderIndex, else into the system's profile folder.
  ZtFileSpec InstallProfile(const ZtFileSpec& file, int folderIndex);

  // Appends the registered profiles that pass the header filters to list
  // (0 and -1 take the stored defaults); option 8 allows a second entry with
  // the same file name. Options 2, 4, 0x20 and 0x40 look at profile-sequence
  // tags and raise "ZtUndefProc" until those are read. A null list does
  // nothing.
  void AppendProfiles(ZtProfileList* list, unsigned long deviceClass, unsigned long colorSpace,
                      unsigned long pcs, unsigned long creator, unsigned long manufacturer,
                      unsigned long model, unsigned long options, int sourceIndex);
  ZtStream& Dump(ZtStream& stream);

 private:
  bool ComesFromSource(int i, int sourceIndex);
  int IndexOfName(const ZtString& name) const;
  void SortScratch(ZtProfileList& list) const;
  bool DiffersFrom(const ZtList<Profile>& previous) const;

  static ZtProfileListMgr* mInstance;

  bool mDirty = true;
  ZtList<Profile> mProfiles;
  ZtList<ZtFileSpec> mProfileFolders;
  unsigned long mDefaultDeviceClass = 0;
  unsigned long mDefaultColorSpace = 0;
  unsigned long mDefaultPCS = 0;
  unsigned long mDefaultCreator = 0;
  unsigned long mDefaultManufacturer = 0;
  unsigned long mDefaultModel = 0;
  unsigned long mDefaultOptions = 0;
  long mSortMode = 1;
  int mDefaultSourceIndex = -1;
  ZtList<ZtFileSpec> mSystemListCache;
  ZtList<ZtFileSpec> mUnreadable;
};

#endif
