#ifndef ZTTOOLS_ZTPRESET_H
#define ZTTOOLS_ZTPRESET_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"

class ZtFileSpec;

// A set of presets with one selection. Each top-level entry of the data base
// is a preset: its key the identifier, its nested data base the options
// (option name → value as text); an entry without nested data base is a
// preset without options. A preset index counts only the entries IsValid
// accepts (all of them here); an entry position counts every entry.
//
// The option "ReadOnly" marks a preset that may not be changed or removed:
// it reads as set for "true" or "yes" (any case) or a non-zero number.
// RmvSelection and SetOptions then refuse with 18 "ZtFileAccessErr",
// SetOption (of an option other than "ReadOnly", to a new value) with 2
// "ZtUnexpectedErr".
class ZtPreset {
 public:
  ZtPreset() = default;
  virtual ~ZtPreset();
  ZtPreset(const ZtPreset&) = delete;
  ZtPreset& operator=(const ZtPreset&) = delete;

  // Writes the preset data base to the file.
  virtual void SaveAs(ZtFileSpec& file);
  // Judges the entry at the selection; true here.
  virtual bool IsValid();
  void Init() {}

  ZtDataBase& DB() { return mDB; }

  // --- The set and its selection -------------------------------------------------------
  int GetCount();
  // Preset index of the selection, -1 when none.
  int GetSelection();
  // A negative index or one without preset selects nothing.
  void SetSelection(int index);
  // Adds an entry without options when none has the identifier (the key as
  // given: a "/" in it is part of the name, not a key path).
  void SetSelection(const ZtString& id);
  int GetIndex(const ZtString& id);
  // Index -1: the selected preset. "ZtIndexError" when the index names none.
  ZtString GetName(int index);
  // Index of the first preset whose option has exactly this value (missing
  // reads as empty text); -1 when none.
  int FindPreset(const ZtString& option, const ZtString& value);
  // The option of a preset, or the default; "ZtIndexError" for a bad index.
  ZtString GetPresetOption(int index, const ZtString& option, const ZtString& defaultValue);
  // Empty text (not the default) for an unknown identifier.
  ZtString GetPresetOption(const ZtString& id, const ZtString& option, const ZtString& defaultValue);
  // Removes the selected preset and selects the first one left.
  void RmvSelection();
  // The options of preset index into target's selected preset (SetOptions).
  void CopyPreset(ZtPreset& target, int index);
  // Thins a preset data base: mode 1 drops read-only presets, 2 the
  // writable ones, 3 all; entries without options always stay.
  static void RmvEntries(ZtDataBase* presets, int mode);
  // Whether options mark a read-only preset.
  static bool IsReadOnly(const ZtDataBase* options);

  // --- Options of the selected preset ---------------------------------------------------
  int GetOptionCount();
  int FindOption(const ZtString& name);
  bool OptionExists(const ZtString& name);
  ZtString GetOptionValue(const ZtString& name, const ZtString& defaultValue);
  void RmvOption(const ZtString& name);
  // -1 removes every option.
  void RmvIndexedOption(int i);
  // "ZtIndexError" without selection or options, or for a bad i (also the
  // four below).
  void GetOption(int i, ZtString& name, ZtString& value);
  ZtString GetIndexedOptionName(int i);
  ZtString GetIndexedOptionValue(int i);
  void SetIndexedOptionName(int i, const ZtString& name);
  void SetIndexedOptionValue(int i, const ZtString& value);
  // "ZtIndexError" without selection (also the two below).
  void SetOption(const ZtString& name, const ZtString& value);
  void GetOptions(ZtDataBase& out);
  void SetOptions(const ZtDataBase& options);

 protected:
  // Entry position of preset index i, -1 when none (and back).
  int PositionOf(int index);
  int IndexOf(int position);

 private:
  ZtDataBase* SelectedOptions() const;
  ZtDataBase& RequireOptions();
  int RequireSelection() const;

  ZtDataBase mDB;
  int mSelection = -1;
};

// A preset set bound to one category of a presets file, which exists twice:
// the application copy (the file name as given when it has a folder, else in
// the program's resources folder), only read, and the user copy (the name in
// the preferences folder), read and written. Init merges the application's,
// the user's and again the application's presets, so shipped values win and
// the user's own presets and options stay.
class ZtPresetCategory : public ZtPreset {
 public:
  // File name from the global "ZtPresetFileName" ("ZtPresets.txt").
  ZtPresetCategory();
  // Save(1) when save-on-delete is on.
  ~ZtPresetCategory() override;

  // Missing, unreadable or malformed copies count as empty.
  void Init(const ZtString& category, const ZtString& fileName, bool readUserCopy);
  // Writes the set, thinned by RmvEntries(mode), as this category of the user
  // copy, keeping its other categories. A user copy that exists but cannot
  // be read is left untouched. Never throws: a failure is logged at level 0
  // and answers false.
  bool Save(int mode);
  // The whole set under the category, read-only presets included.
  void SaveAs(ZtFileSpec& file) override;
  void SaveOnDelete(bool save) { mSaveOnDelete = save; }
  void Clear() { DB().Clear(); }
  void SetCategory(const ZtString& category) { mCategory = category; }

 private:
  ZtFileSpec UserCopy() const;

  ZtString mFileName;
  ZtString mCategory;
  bool mSaveOnDelete = true;
};

#endif
