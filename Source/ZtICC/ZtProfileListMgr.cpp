/*
 * Keeps a registry of ICC profile files and answers searches and filtered lists from it. Update
 * fills it from the configured folders first and the system folders after them, with the header of
 * each readable file; ReadProfile reads the rest of a file when a description, ID or 'psid' tag is
 * first needed. GetCount, the Find methods and AppendProfiles call Update first, while the getters
 * that take an index do not, so an index holds until the next rebuild. InstallProfile marks the
 * registry as out of date. Searches by name return the earliest record, which gives the configured
 * folders precedence.
 */
#include "ZtICC/ZtProfileListMgr.h"

#include <cstring>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCTextTag.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtICC/ZtProfileList.h"
#include "ZtIO/ZtStream.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// Option bits of AppendProfiles.
constexpr unsigned long kKeepSameProfileLinks = 2;
constexpr unsigned long kDropSameProfileLinks = 4;
constexpr unsigned long kAllowSameName = 8;
constexpr unsigned long kKeepFromSource = 0x20;
constexpr unsigned long kDropFromSource = 0x40;
// Tested as a group so that the full read of a profile is skipped when neither bit is set. With
// both bits set no device link passes.
constexpr unsigned long kLinkOptions = kKeepSameProfileLinks | kDropSameProfileLinks;
constexpr unsigned long kSourceOptions = kKeepFromSource | kDropFromSource;

// Bytes left out when a description is compared with a file name: blank and
// punctuation, and the two bytes of the UTF-8 section sign.
const char kNameNoise[] = " .-+/*_!\xC2\xA7$%&()";

// Header offsets of the fields looked at.
constexpr size_t kVersionOffset = 8;
constexpr size_t kDeviceClassOffset = 12;
constexpr size_t kColorSpaceOffset = 16;
constexpr size_t kPCSOffset = 20;
constexpr size_t kManufacturerOffset = 48;
constexpr size_t kModelOffset = 52;
constexpr size_t kCreatorOffset = 80;

// Copied out with memcpy because the header is held as plain bytes. They come from Header(), so
// the value compares directly with host-order signatures such as ZtICCSig("link").
unsigned long HeaderField(const ZtProfileListMgr::Profile& record, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, record.header + offset, sizeof value);
  return value;
}

// Reads the file's header into the record, which becomes an unread record of
// that file. Read errors reach the caller.
void ReadHeader(ZtProfileListMgr::Profile& record, const ZtFileSpec& file, ZtICCProfileBasic& scratch) {
  scratch.ReadFile(file, ZtICCProfileBasic::kReadHeader);
  // Built apart and assigned at the end: a failed read leaves the old record whole, and a
  // successful one drops the description, tag and flags of the file's earlier state.
  ZtProfileListMgr::Profile fresh;
  fresh.file = file;
  std::memcpy(fresh.header, scratch.Header(), sizeof fresh.header);
  std::memcpy(fresh.profileID, scratch.Header()->profileID, sizeof fresh.profileID);
  record = fresh;
}

// The description text of an entry; empty when it has none or it cannot
// be read.
ZtString EntryDescription(const ZtICCSequenceIdentifierTag& psid, int index) {
  try {
    const ZtErrorLogPause quiet;
    return psid.GetProfileDesc(index)->GetText();
  } catch (const ZtError&) {
    return ZtString();
  }
}

// A link from a profile to itself: two entries with equal non-zero IDs, or
// else two equal descriptions.
bool JoinsEqualProfiles(const ZtICCSequenceIdentifierTag* psid) {
  if (!psid || psid->GetProfileCount() != 2) return false;
  unsigned char first[16], second[16];
  psid->GetProfileID(0, first);
  psid->GetProfileID(1, second);
  // Equal IDs settle it, but differing ones do not: the descriptions are still compared, so two
  // versions of a profile under one description also count as equal.
  if (!ZtProfileListMgr::ProfileIDIsZero(first) && !ZtProfileListMgr::ProfileIDIsZero(second) &&
      std::memcmp(first, second, 16) == 0)
    return true;
  const ZtString a = EntryDescription(*psid, 0);
  const ZtString b = EntryDescription(*psid, 1);
  return !a.isEmpty() && !b.isEmpty() && a == b;
}

bool Accepts(unsigned long filter, unsigned long value) {
  return filter == 0 || filter == value;
}

// Four characters of a signature, optionally without trailing blanks.
ZtString SignatureText(unsigned long signature, bool stripBlanks) {
  char text[5] = {static_cast<char>(signature >> 24), static_cast<char>(signature >> 16),
                  static_cast<char>(signature >> 8), static_cast<char>(signature), 0};
  // The loop runs over five characters, so it also turns the terminating zero into a blank; the
  // line after it puts the zero back. 0x52474220 gives "RGB ", or "RGB" when stripped.
  for (char& c : text) {
    if (c == 0) c = ' ';
  }
  text[4] = 0;
  const ZtString result(text);
  return stripBlanks ? result.strip(ZtString(" "), false, true) : result;
}

// The characterization name of a 'targ' text "ICCHDAT <name> …".
ZtString CharacterizationName(ZtICCProfile& profile) {
  auto* tag = ZtCastTo<ZtICCTextTag>(profile.GetTag(ZtICCSig("targ"), true));
  if (!tag) return ZtString();
  const ZtString text = tag->GetText();
  if (text.ReadWord(0).cmp("ICCHDAT") != 0) return ZtString();
  return text.ReadWord(1);
}

}  // namespace

ZtProfileListMgr* ZtProfileListMgr::mInstance = nullptr;

// The first manager constructed becomes the shared one, whoever creates it; a later one leaves
// mInstance alone. Instance() relies on this when it calls new without storing the result.
ZtProfileListMgr::ZtProfileListMgr() {
  if (!mInstance) mInstance = this;
}

ZtProfileListMgr::~ZtProfileListMgr() {
  if (mInstance == this) mInstance = nullptr;
}

ZtProfileListMgr* ZtProfileListMgr::Instance() {
  if (!mInstance) new ZtProfileListMgr();
  return mInstance;
}

void ZtProfileListMgr::DeleteInstance() {
  delete mInstance;
  mInstance = nullptr;
}

// Takes effect at the next rebuild. mDirty is not set here, so a caller who needs the new folders
// at once calls Update with force.
void ZtProfileListMgr::SetProfileFolders(const ZtList<ZtFileSpec>& folders) {
  mProfileFolders = folders;
}

void ZtProfileListMgr::SetAppendProfilesOptions(unsigned long deviceClass, unsigned long colorSpace,
                                                unsigned long pcs, unsigned long creator,
                                                unsigned long manufacturer, unsigned long model,
                                                unsigned long options, int sourceIndex) {
  mDefaultDeviceClass = deviceClass;
  mDefaultColorSpace = colorSpace;
  mDefaultPCS = pcs;
  mDefaultCreator = creator;
  mDefaultManufacturer = manufacturer;
  mDefaultModel = model;
  mDefaultOptions = options;
  mDefaultSourceIndex = sourceIndex;
}

void ZtProfileListMgr::SortScratch(ZtProfileList& list) const {
  // Mode 0 keeps the order in which the files were found, 1 sorts by file name, other values by
  // full name; case is ignored.
  if (mSortMode != 0) list.Sort(true, mSortMode == 1);
}

bool ZtProfileListMgr::Update(bool force, bool keepSameNames) {
  if (!mDirty && !force) return false;
  mDirty = false;
  const ZtList<Profile> previous = mProfiles;
  // The new records start unread, so descriptions and tags fetched before are read again on
  // demand, and indices handed out earlier may now name other files.
  mProfiles.Clear();
  mUnreadable.Clear();

  ZtProfileList scratch;
  for (int f = 0; f < mProfileFolders.GetCount(); ++f) {
    scratch.Clear();
    try {
      // With zero filters AppendFolder opens no file; the headers are read in AppendList. The
      // scratch list is emptied per folder, so one name in two configured folders is registered
      // twice.
      scratch.AppendFolder(mProfileFolders[f], 0, 0, 0, 0, 0, 0, 2);
    } catch (...) {
      // a folder that cannot be walked registers what was found before
    }
    SortScratch(scratch);
    AppendList(scratch);
  }
  const int ownCount = mProfiles.GetCount();

  scratch.Clear();
  scratch.AppendProfiles(0, 0, 0, 0, 0, 0, &mUnreadable);
  // A walk that finds nothing falls back on the last list that had entries, so system profiles do
  // not vanish from the registry. Same names are allowed on the way back because the cached list
  // was already filtered.
  if (scratch.GetCount() > 0) {
    mSystemListCache.Clear();
    for (int i = 0; i < scratch.GetCount(); ++i) mSystemListCache.AddBack(scratch.GetProfile(i));
  } else {
    for (int i = 0; i < mSystemListCache.GetCount(); ++i) scratch.AddProfile(mSystemListCache[i], true);
  }

  if (!keepSameNames) {
    // Runs from the end because RemoveProfile shifts the entries behind i; going forward would
    // skip one after each removal.
    for (int i = scratch.GetCount() - 1; i >= 0; --i) {
      const ZtString name = scratch.GetProfile(i).GetName();
      for (int p = 0; p < ownCount; ++p) {
        if (mProfiles[p].file.GetName().cmpIgnoreCase(name) == 0) {
          scratch.RemoveProfile(i);
          break;
        }
      }
    }
  }
  SortScratch(scratch);
  AppendList(scratch);
  return DiffersFrom(previous);
}

// Compares paths by position: a changed order counts as a difference, a rewritten file under the
// same path does not.
bool ZtProfileListMgr::DiffersFrom(const ZtList<Profile>& previous) const {
  if (previous.GetCount() != mProfiles.GetCount()) return true;
  for (int i = 0; i < mProfiles.GetCount(); ++i) {
    if (mProfiles[i].file.GetFullName().cmp(previous[i].file.GetFullName()) != 0) return true;
  }
  return false;
}

int ZtProfileListMgr::GetCount() {
  Update(false, true);
  return mProfiles.GetCount();
}

ZtString ZtProfileListMgr::GetProfileDescription(int i) {
  ReadProfile(i);
  return mProfiles[i].description;
}

ZtString ZtProfileListMgr::GetICCCharacterizationName(int i) {
  ReadProfile(i);
  return mProfiles[i].characterizationName;
}

void ZtProfileListMgr::GetProfileID(int i, unsigned char* id) {
  ReadProfile(i);
  std::memcpy(id, mProfiles[i].profileID, sizeof mProfiles[i].profileID);
}

ZtICCSequenceIdentifierTag* ZtProfileListMgr::GetICCSequenceIdentifierTag(int i) {
  ReadProfile(i);
  return static_cast<ZtICCSequenceIdentifierTag*>(mProfiles[i].sequenceIdentifier);
}

void ZtProfileListMgr::ReadProfile(int i) {
  Profile& record = mProfiles[i];
  // One attempt per record: a file that failed is not tried again until UpdateProfile or a rebuild
  // replaces its record.
  if (record.read || record.failed) return;
  ZtICCProfile* scratch = new ZtICCProfile();
  try {
    const ZtErrorLogPause quiet;  // a failure is kept in the record
    scratch->ReadFile(record.file, ZtICCProfileBasic::kReadAll);
    ZtICCProfileBasic::CalcProfileIDFromFileSpec(record.file, record.profileID, nullptr);
  } catch (...) {
    record.failed = true;
    scratch->Delete();
    return;
  }
  ZtICCTag* desc = scratch->GetTag(ZtICCSig("desc"), true);
  // ICC version 2 profiles carry a text description here and version 4 ones a multi-localized
  // text, so both types are tried. Another type leaves the description empty.
  if (auto* description = ZtCastTo<ZtICCDescriptionTag>(desc)) {
    record.description = description->GetText();
  } else if (auto* localized = ZtCastTo<ZtICCMLUCTag>(desc)) {
    record.description = localized->GetText();
  }
  record.characterizationName = CharacterizationName(*scratch);
  record.sequenceIdentifier = ZtCastTo<ZtICCSequenceIdentifierTag>(scratch->GetTag(ZtICCSig("psid"), false));
  record.read = true;
  scratch->Delete();
}

// In the ICC format an all-zero ID means that none was calculated, so callers turn to the
// description instead of comparing.
bool ZtProfileListMgr::ProfileIDIsZero(const unsigned char* id) {
  for (int i = 0; i < 16; ++i) {
    if (id[i] != 0) return false;
  }
  return true;
}

void ZtProfileListMgr::AppendList(ZtProfileList& list) {
  ZtICCProfileBasic scratch;
  const ZtErrorLogPause quiet;  // unreadable files are skipped silently
  for (int i = 0; i < list.GetCount(); ++i) {
    Profile record;
    try {
      ReadHeader(record, list.GetProfile(i), scratch);
    } catch (...) {
      mUnreadable.AddBack(list.GetProfile(i));
      continue;
    }
    mProfiles.AddBack(record);
  }
  mDirty = false;
}

ZtList<ZtFileSpec> ZtProfileListMgr::GetUnreadableProfiles() {
  Update(false, true);
  return mUnreadable;
}

// Unlike AppendList, this lets a read error reach the caller, with nothing added. The record goes
// to the end, unsorted, and the next rebuild drops it unless its file lies in a folder that is
// walked.
void ZtProfileListMgr::AppendProfile(const ZtFileSpec& file) {
  if (file.GetType() != kZtFileTypeICC || FindProfileBySpec(file) >= 0) return;
  ZtICCProfileBasic scratch;
  Profile record;
  ReadHeader(record, file, scratch);
  mProfiles.AddBack(record);
}

void ZtProfileListMgr::UpdateProfile(const ZtFileSpec& file) {
  const int i = FindProfileBySpec(file);
  if (i < 0) return;
  ZtICCProfileBasic scratch;
  Profile record;
  ReadHeader(record, file, scratch);
  mProfiles[i] = record;
}

int ZtProfileListMgr::IndexOfName(const ZtString& name) const {
  for (int i = 0; i < mProfiles.GetCount(); ++i) {
    if (mProfiles[i].file.GetName().cmpIgnoreCase(name) == 0) return i;
  }
  return -1;
}

int ZtProfileListMgr::FindProfileByName(const ZtString& name) {
  Update(false, true);
  return IndexOfName(name);
}

int ZtProfileListMgr::FindProfileBySpec(const ZtFileSpec& file) {
  Update(false, true);
  const ZtString fullName = file.GetFullName();
  for (int i = 0; i < mProfiles.GetCount(); ++i) {
    if (mProfiles[i].file.GetFullName().cmpIgnoreCase(fullName) == 0) return i;
  }
  return -1;
}

int ZtProfileListMgr::FindProfile(const ZtString& description, const unsigned char* id,
                                  const unsigned char* /*otherID*/, unsigned long colorSpace,
                                  unsigned long version) {
  Update(false, true);
  const ZtString noise(kNameNoise);
  // Description and file name are compared without noise: "Coated Paper (v2)" and the base name
  // "Coated_Paper_v2" both become "CoatedPaperv2".
  const ZtString key = description.Filter(noise, true);
  const bool byID = id && !ProfileIDIsZero(id);
  // The first pass reads just the files whose name fits the description, which can spare opening
  // the whole registry; the second looks at the others too. An empty key makes the first pass
  // cover everything. With a usable ID the description serves as this hint and is not compared
  // itself.
  for (int pass = 0; pass < 2; ++pass) {
    const bool byFileName = pass == 0 && !key.isEmpty();
    for (int i = 0; i < mProfiles.GetCount(); ++i) {
      if (!Accepts(colorSpace, HeaderField(mProfiles[i], kColorSpaceOffset)) ||
          !Accepts(version, HeaderField(mProfiles[i], kVersionOffset))) {
        continue;
      }
      if (byFileName && mProfiles[i].file.GetBaseName().Filter(noise, true).cmp(key) != 0) continue;
      ReadProfile(i);
      const Profile& record = mProfiles[i];
      const bool match = byID ? std::memcmp(record.profileID, id, sizeof record.profileID) == 0
                              : record.description.cmp(description) == 0;
      if (match) return i;
    }
  }
  return -1;
}

// The result may be a file that is not registered: when neither path nor name is found, the
// argument comes back. ResolveProfile goes by name alone and throws instead.
ZtFileSpec ZtProfileListMgr::GetProfileSpec(const ZtFileSpec& file) {
  if (FindProfileBySpec(file) >= 0) return file;
  const int i = FindProfileByName(file.GetName());
  return i >= 0 ? mProfiles[i].file : file;
}

ZtFileSpec ZtProfileListMgr::ResolveProfile(const ZtFileSpec& file) {
  const int i = FindProfileByName(file.GetName());
  if (i < 0) ZT_THROW_MSG(ZtErr::NotFound, (ZtString("ICC profile not found: ") + file.GetName()).c_str());
  return mProfiles[i].file;
}

ZtFileSpec ZtProfileListMgr::InstallProfile(const ZtFileSpec& file, int folderIndex) {
  const int registered = FindProfileByName(file.GetName());
  // The name decides: if it is registered, nothing is copied, even if the contents differ, and the
  // caller gets the registered file.
  if (registered >= 0) return mProfiles[registered].file;
  ZtFileSpec destination;
  bool copied = false;
  if (folderIndex >= 0 && folderIndex < mProfileFolders.GetCount()) {
    destination.SetFullName(mProfileFolders[folderIndex].GetFullName() + "/" + file.GetName());
    try {
      ZtSystem::CopyFile(file, destination);
      copied = true;
    } catch (...) {
      // the system's profile folder below instead
    }
  }
  if (!copied) {
    destination = GetSaveICCProfileSpec(file.GetName(), kZtFolderProfiles, nullptr);
    ZtSystem::CopyFile(file, destination);
    ZtSystem::InstallICCProfile(destination);
  }
  // The new file enters the registry when the next lookup rebuilds it, which also makes indices
  // held by callers stale.
  mDirty = true;
  return destination;
}

void ZtProfileListMgr::AppendProfiles(ZtProfileList* list, unsigned long deviceClass,
                                      unsigned long colorSpace, unsigned long pcs, unsigned long creator,
                                      unsigned long manufacturer, unsigned long model, unsigned long options,
                                      int sourceIndex) {
  if (!list) return;
  Update(false, true);
  // Zero here means the default set by SetAppendProfilesOptions, so a single call cannot lift a
  // non-zero default; if the default is zero too, the field is not filtered.
  if (!deviceClass) deviceClass = mDefaultDeviceClass;
  if (!colorSpace) colorSpace = mDefaultColorSpace;
  if (!pcs) pcs = mDefaultPCS;
  if (!creator) creator = mDefaultCreator;
  if (!manufacturer) manufacturer = mDefaultManufacturer;
  if (!model) model = mDefaultModel;
  if (!options) options = mDefaultOptions;
  if (sourceIndex == -1) sourceIndex = mDefaultSourceIndex;
  // The matches are collected first: an error of the walk (a missing source
  // profile) leaves the list unchanged.
  std::vector<ZtFileSpec> matches;
  for (int i = 0; i < mProfiles.GetCount(); ++i) {
    const Profile& record = mProfiles[i];
    if (!Accepts(deviceClass, HeaderField(record, kDeviceClassOffset)) ||
        !Accepts(colorSpace, HeaderField(record, kColorSpaceOffset)) ||
        !Accepts(pcs, HeaderField(record, kPCSOffset)) ||
        !Accepts(creator, HeaderField(record, kCreatorOffset)) ||
        !Accepts(manufacturer, HeaderField(record, kManufacturerOffset)) ||
        !Accepts(model, HeaderField(record, kModelOffset))) {
      continue;
    }
    // Applies to device links; profiles of other classes pass this step. A link without a
    // two-entry 'psid' counts as not joining equal profiles, so the keep bit drops it and the drop
    // bit keeps it.
    if ((options & kLinkOptions) && HeaderField(record, kDeviceClassOffset) == ZtICCSig("link")) {
      ReadProfile(i);
      const bool joins =
          JoinsEqualProfiles(static_cast<ZtICCSequenceIdentifierTag*>(mProfiles[i].sequenceIdentifier));
      if ((options & kKeepSameProfileLinks) && !joins) continue;
      if ((options & kDropSameProfileLinks) && joins) continue;
    }
    if (options & kSourceOptions) {
      const bool from = ComesFromSource(i, sourceIndex);
      if ((options & kKeepFromSource) && !from) continue;
      if ((options & kDropFromSource) && from) continue;
    }
    matches.push_back(mProfiles[i].file);
  }
  // Without kAllowSameName the first match of a name wins, and a name the caller's list already
  // holds is not added.
  for (const ZtFileSpec& file : matches) list->AddProfile(file, (options & kAllowSameName) != 0);
}

// Profile i was made from the source profile: its 'psid' has two entries and
// the first names the source by ID (when not zero) or by description. The
// source index is looked at only then ("ZtIndexError" when it is bad).
bool ZtProfileListMgr::ComesFromSource(int i, int sourceIndex) {
  ReadProfile(i);
  const ZtICCSequenceIdentifierTag* psid =
      static_cast<ZtICCSequenceIdentifierTag*>(mProfiles[i].sequenceIdentifier);
  if (!psid || psid->GetProfileCount() != 2) return false;
  ReadProfile(sourceIndex);
  const Profile& source = mProfiles[sourceIndex];
  unsigned char first[16];
  psid->GetProfileID(0, first);
  // A non-zero ID decides alone; unlike in JoinsEqualProfiles, the descriptions are not consulted
  // after a mismatch.
  if (!ZtProfileListMgr::ProfileIDIsZero(first)) return std::memcmp(first, source.profileID, 16) == 0;
  const ZtString description = EntryDescription(*psid, 0);
  return !description.isEmpty() && description == source.description;
}

ZtStream& ZtProfileListMgr::Dump(ZtStream& stream) {
  Update(false, true);
  const unsigned long start = static_cast<unsigned long>(ZtSystem::TickCount());
  if (mProfileFolders.GetCount() == 0) stream << "No profile folders\n";
  stream << "Profile folders:\n";
  for (int i = 0; i < mProfileFolders.GetCount(); ++i) {
    stream << i << ": " << mProfileFolders[i].GetFullName() << "\n";
  }
  stream << "Number of profiles: " << mProfiles.GetCount() << "\n";
  // The stored headers suffice here, so this loop opens no profile. The line of a CMYK printer
  // profile ends in "(prtr-CMYK-Lab)".
  for (int i = 0; i < mProfiles.GetCount(); ++i) {
    const Profile& record = mProfiles[i];
    stream << i << ": " << record.file.GetFullName() << " ("
           << SignatureText(HeaderField(record, kDeviceClassOffset), false) << "-"
           << SignatureText(HeaderField(record, kColorSpaceOffset), true) << "-"
           << SignatureText(HeaderField(record, kPCSOffset), true) << ")\n";
  }
  stream << "Time used for dump: " << ZtSystem::TickCountSince(start) << "ms\n";
  return stream;
}
