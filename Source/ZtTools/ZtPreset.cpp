/*
 * Keeps presets as the top-level entries of one data base and works on whichever of them is
 * selected. The selection is stored as an entry position, while callers speak in preset indexes,
 * so public calls pass through PositionOf and IndexOf, which ask IsValid about each entry. Option
 * calls then reach the nested base of the selected entry and either answer with a default or throw
 * when there is none. The category class fills the same data base from two files in Init and
 * writes a thinned copy back in Save, which its destructor also runs, so a category has to be set
 * before the object goes away.
 */
#include "ZtTools/ZtPreset.h"

#include <unistd.h>

#include <cstdlib>

#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtSystem.h"

namespace {

const char kReadOnly[] = "ReadOnly";

ZtString DefaultFileName() {
  return ZtGlobalData::GetString("ZtPresetFileName", "ZtPresets.txt");
}

// The value of an option of one level, or the default when missing.
ZtString OptionOf(const ZtDataBase* options, const ZtString& name, const ZtString& defaultValue) {
  // The look-up goes by index because GetIndex compares keys of one level, so an option name
  // containing "/" is matched as typed. A null base is treated like one without the option.
  const int i = options ? options->GetIndex(name) : -1;
  return i >= 0 ? options->GetIndexedValue(i) : defaultValue;
}

// Adds an entry under exactly this key. Preset and option names are keys of
// one level as typed, never key paths: a name with "/" would otherwise make
// a nested entry, and the preset would not be found under its own name.
void AddEntry(ZtDataBase& level, const ZtString& key, const ZtString& value) {
  // Both callers look the key up first or start from an empty base, so the key is new to level
  // when the merge runs.
  ZtDataBase entry;
  entry.SetString(ZtString(), value);  // the empty path names the entry with the empty key
  entry.SetIndexedName(0, key);
  level.MergeDB(&entry, true);
}

// Reads a presets file; an unreadable or malformed one stays empty.
void ReadQuietly(ZtDataBase& db, const ZtFileSpec& file) {
  // A missing file returns before anything is read. The Clear in the handler matters because a
  // read that fails halfway may already have added entries, and Init would merge those as if they
  // were complete.
  if (!ZtSystem::FileExists(file)) return;
  try {
    db.ReadFromFile(file);
  } catch (const ZtError&) {
    db.Clear();
  }
}

}  // namespace

ZtPreset::~ZtPreset() = default;

void ZtPreset::SaveAs(ZtFileSpec& file) {
  mDB.WriteToFile(file);
}

bool ZtPreset::IsValid() {
  return true;
}

bool ZtPreset::IsReadOnly(const ZtDataBase* options) {
  // With the blanks stripped, " Yes " counts as set. Text that is neither word must be a number to
  // its very end: "1" and "0.5" give true, "0" gives false, and "1x" gives false because strtod
  // stops at the x. Null options read as empty text and so as writable.
  const ZtString value = OptionOf(options, kReadOnly, ZtString()).strip(" \t\r\n");
  if (value.cmpIgnoreCase("true") == 0 || value.cmpIgnoreCase("yes") == 0) return true;
  if (value.isEmpty()) return false;
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  return end && *end == '\0' && number != 0;
}

// --- Index mappings ------------------------------------------------------------------------

int ZtPreset::PositionOf(int index) {
  // IsValid takes no argument and judges the entry at mSelection, so the selection is moved along
  // the entries and put back afterwards. If an override rejects position 1 of three entries, index
  // 1 is answered with position 2: count reaches 0 at position 0 and 1 at position 2.
  if (index < 0) return -1;
  const int saved = mSelection;
  int count = -1;
  int found = -1;
  for (int p = 0; p < mDB.GetCount() && found < 0; ++p) {
    mSelection = p;
    if (IsValid() && ++count == index) found = p;
  }
  mSelection = saved;
  return found;
}

int ZtPreset::IndexOf(int position) {
  // Counts the accepted entries up to and including position. For a position that IsValid rejects,
  // the answer is the index of the last accepted entry before it, or -1 when there is none.
  if (position < 0 || position >= mDB.GetCount()) return -1;
  const int saved = mSelection;
  int count = -1;
  for (int p = 0; p <= position; ++p) {
    mSelection = p;
    if (IsValid()) ++count;
  }
  mSelection = saved;
  return count;
}

// --- The set ----------------------------------------------------------------------------------

int ZtPreset::GetCount() {
  // This stays right when the last entry is a rejected one, since IndexOf then still counts the
  // accepted entries before it. An empty data base asks for position -1, gets -1 back and gives 0.
  return IndexOf(mDB.GetCount() - 1) + 1;
}

int ZtPreset::GetSelection() {
  return IndexOf(mSelection);
}

void ZtPreset::SetSelection(int index) {
  mSelection = PositionOf(index);
}

void ZtPreset::SetSelection(const ZtString& id) {
  // The position is looked up again after the insertion instead of being assumed to be the last
  // one. What is stored is an entry position, so it may differ from the preset index that
  // GetSelection reports.
  if (mDB.GetIndex(id) < 0) AddEntry(mDB, id, ZtString());
  mSelection = mDB.GetIndex(id);
}

int ZtPreset::GetIndex(const ZtString& id) {
  return IndexOf(mDB.GetIndex(id));
}

ZtString ZtPreset::GetName(int index) {
  // Only -1 stands for the selection; other negative indexes come back from PositionOf as -1 and
  // throw, as does -1 itself when nothing is selected.
  const int position = index == -1 ? mSelection : PositionOf(index);
  if (position < 0) ZT_THROW(ZtErr::IndexError);
  return mDB.GetIndexedName(position);
}

int ZtPreset::FindPreset(const ZtString& option, const ZtString& value) {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    // Looking for empty text therefore also matches the first preset that lacks the option.
    if (GetPresetOption(i, option, ZtString()) == value) return i;
  }
  return -1;
}

ZtString ZtPreset::GetPresetOption(int index, const ZtString& option, const ZtString& defaultValue) {
  const int position = PositionOf(index);
  if (position < 0) ZT_THROW(ZtErr::IndexError);
  return OptionOf(mDB.GetIndexedDB(position), option, defaultValue);
}

ZtString ZtPreset::GetPresetOption(const ZtString& id, const ZtString& option, const ZtString& defaultValue) {
  const int position = mDB.GetIndex(id);
  if (position < 0) return ZtString();
  // GetOptionValue reads from the selection, so the selection is moved to the named preset for
  // this one call and then restored.
  const int saved = mSelection;
  mSelection = position;
  const ZtString value = GetOptionValue(option, defaultValue);
  mSelection = saved;
  return value;
}

void ZtPreset::RmvSelection() {
  const int position = RequireSelection();
  // The check comes before any change, so a refused removal leaves both the entries and the
  // selection as they were.
  if (IsReadOnly(mDB.GetIndexedDB(position))) ZT_THROW(ZtErr::FileAccessErr);
  mDB.RemoveIndex(position);
  // Entries behind the removed one move up, so the old position would now name a different preset
  // or lie past the end. PositionOf(0) gives -1 when no preset is left.
  mSelection = -1;
  mSelection = PositionOf(0);
}

void ZtPreset::CopyPreset(ZtPreset& target, int index) {
  const int position = PositionOf(index);
  if (position < 0) ZT_THROW(ZtErr::IndexError);
  const ZtDataBase* options = mDB.GetIndexedDB(position);
  // A source without options empties the target's preset. The "ReadOnly" option is copied along
  // with the rest, so a copy of a read-only preset is itself read-only from then on, and a target
  // that is already read-only makes SetOptions throw.
  target.SetOptions(options ? *options : ZtDataBase());
}

void ZtPreset::RmvEntries(ZtDataBase* presets, int mode) {
  if (!presets) return;
  // Runs from the back so that a removal does not shift entries still to be visited. A mode other
  // than 1, 2 or 3 removes nothing.
  for (int i = presets->GetCount() - 1; i >= 0; --i) {
    const ZtDataBase* options = presets->GetIndexedDB(i);
    if (!options) continue;
    const bool readOnly = IsReadOnly(options);
    if ((mode == 1 && readOnly) || (mode == 2 && !readOnly) || mode == 3) presets->RemoveIndex(i);
  }
}

// --- Options of the selection ---------------------------------------------------------------------

ZtDataBase* ZtPreset::SelectedOptions() const {
  // The upper bound is checked on each use because DB() and Clear can shrink the data base without
  // touching mSelection.
  return mSelection >= 0 && mSelection < mDB.GetCount() ? mDB.GetIndexedDB(mSelection) : nullptr;
}

int ZtPreset::RequireSelection() const {
  if (mSelection < 0 || mSelection >= mDB.GetCount()) ZT_THROW(ZtErr::IndexError);
  return mSelection;
}

ZtDataBase& ZtPreset::RequireOptions() {
  // A missing selection and a selected preset without options end in the same error, so callers
  // cannot tell the two apart.
  RequireSelection();
  ZtDataBase* options = SelectedOptions();
  if (!options) ZT_THROW(ZtErr::IndexError);
  return *options;
}

int ZtPreset::GetOptionCount() {
  const ZtDataBase* options = SelectedOptions();
  return options ? options->GetCount() : 0;
}

int ZtPreset::FindOption(const ZtString& name) {
  const ZtDataBase* options = SelectedOptions();
  return options ? options->GetIndex(name) : -1;
}

bool ZtPreset::OptionExists(const ZtString& name) {
  return FindOption(name) >= 0;
}

ZtString ZtPreset::GetOptionValue(const ZtString& name, const ZtString& defaultValue) {
  return OptionOf(SelectedOptions(), name, defaultValue);
}

void ZtPreset::RmvOption(const ZtString& name) {
  if (ZtDataBase* options = SelectedOptions()) options->Remove(name);
}

void ZtPreset::RmvIndexedOption(int i) {
  ZtDataBase* options = SelectedOptions();
  if (!options) return;
  if (i == -1) {
    options->Clear();
  } else {
    options->RemoveIndex(i);
  }
}

void ZtPreset::GetOption(int i, ZtString& name, ZtString& value) {
  const ZtDataBase& options = RequireOptions();
  name = options.GetIndexedName(i);
  value = options.GetIndexedValue(i);
}

ZtString ZtPreset::GetIndexedOptionName(int i) {
  return RequireOptions().GetIndexedName(i);
}

ZtString ZtPreset::GetIndexedOptionValue(int i) {
  return RequireOptions().GetIndexedValue(i);
}

void ZtPreset::SetIndexedOptionName(int i, const ZtString& name) {
  RequireOptions().SetIndexedName(i, name);
}

void ZtPreset::SetIndexedOptionValue(int i, const ZtString& value) {
  RequireOptions().SetIndexedValue(i, value);
}

void ZtPreset::SetOption(const ZtString& name, const ZtString& value) {
  const int position = RequireSelection();
  ZtDataBase* options = SelectedOptions();
  if (!options) {
    auto* fresh = new ZtDataBase();
    // The fresh base is attached before it is filled, and the option is then added through the
    // same pointer. This relies on the entry holding this very object and not a copy.
    mDB.SetIndexedDB(position, fresh, true);
    AddEntry(*fresh, name, value);
    return;
  }
  // Comparing before the read-only check lets a caller write the current value to a read-only
  // preset without an error. It also means that setting a missing option to empty text adds
  // nothing, since missing and empty read alike here.
  if (OptionOf(options, name, ZtString()) == value) return;
  // "ReadOnly" itself is exempt, otherwise the mark could never be lifted through this call.
  if (!(name == kReadOnly) && IsReadOnly(options)) ZT_THROW(ZtErr::UnexpectedErr);
  const int i = options->GetIndex(name);
  if (i >= 0) {
    options->SetIndexedValue(i, value);
  } else {
    AddEntry(*options, name, value);
  }
}

void ZtPreset::GetOptions(ZtDataBase& out) {
  RequireSelection();
  out.Clear();
  out.MergeDB(SelectedOptions(), false);
}

void ZtPreset::SetOptions(const ZtDataBase& options) {
  const int position = RequireSelection();
  if (IsReadOnly(SelectedOptions())) ZT_THROW(ZtErr::FileAccessErr);
  // The copy is complete before the entry's old base is replaced, so options may refer to the
  // selected preset's own base.
  mDB.SetIndexedDB(position, new ZtDataBase(options), true);
}

// --- ZtPresetCategory ------------------------------------------------------------------------------

ZtPresetCategory::ZtPresetCategory() : mFileName(DefaultFileName()) {}

ZtPresetCategory::~ZtPresetCategory() {
  if (mSaveOnDelete) Save(1);
}

ZtFileSpec ZtPresetCategory::UserCopy() const {
  // Just the name is kept, so a file given with a folder still has its user copy directly in the
  // preferences folder.
  ZtFileSpec file(ZtFileSpec(mFileName).GetName());
  file.SetPath(kZtFolderPreferences);
  return file;
}

void ZtPresetCategory::Init(const ZtString& category, const ZtString& fileName, bool readUserCopy) {
  mCategory = category;
  mFileName = fileName.isEmpty() ? DefaultFileName() : fileName;

  ZtDataBase application;
  ZtFileSpec shipped(mFileName);
  if (shipped.GetPath().isEmpty()) shipped.SetPath(kZtFolderResources);
  ReadQuietly(application, shipped);
  ZtDataBase user;
  if (readUserCopy) ReadQuietly(user, UserCopy());

  DB().Clear();
  // With a shipped preset {x=1} and a user version {x=2, y=3}, the second merge gives x=2 and y=3,
  // and the third sets x back to 1 while y=3 remains.
  DB().MergeDB(application.GetDB(mCategory), false);
  DB().MergeDB(user.GetDB(mCategory), false);
  DB().MergeDB(application.GetDB(mCategory), false);
}

bool ZtPresetCategory::Save(int mode) {
  if (mFileName.isEmpty()) return false;
  const ZtFileSpec file = UserCopy();
  try {
    ZtDataBase user;
    // The other categories of the user copy must survive: a copy that
    // exists but cannot be read is not replaced.
    if (::access(file.GetFullName().c_str(), F_OK) == 0) user.ReadFromFile(file);
    // Thinning works on a copy, so the presets in memory keep the entries that are left out of the
    // file.
    auto* presets = new ZtDataBase(DB());
    RmvEntries(presets, mode);
    user.SetDB(mCategory, presets, true);
    ZtSystem::CreateDirRecursive(ZtFileSpec(file.GetPath()));
    user.WriteToFile(file);
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(0, "Presets not saved to %s: %s\n", file.GetFullName().c_str(), e.what());
    // The failure ends here because the destructor calls Save, and an exception leaving a
    // destructor would end the program.
    return false;
  } catch (...) {
    ZtDebugPrintfImpl(0, "Presets not saved to %s\n", file.GetFullName().c_str());
    return false;
  }
  return true;
}

void ZtPresetCategory::SaveAs(ZtFileSpec& file) {
  ZtDataBase db;
  db.SetDB(mCategory, new ZtDataBase(DB()), true);
  db.WriteToFile(file);
}
