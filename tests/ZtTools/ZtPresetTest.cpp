/*
 * Checks preset sets in memory and their storage in files. ZtPreset holds named presets with
 * options and works on a current selection, which most edits need; a preset whose "ReadOnly"
 * option is set refuses changes. ZtPresetCategory adds Init, which merges an application file with
 * the user's copy, and Save, which writes the user's copy back. The category tests run in a
 * temporary home with both files prepared, and turn off saving on deletion wherever the destructor
 * must not touch the user copy.
 */
#include "ZtTools/ZtPreset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace ztpreset_test {

namespace fs = std::filesystem;

// Uses the stored length, so the text is not cut at a zero byte.
std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

ZtFileSpec SpecOf(const std::string& path) {
  return ZtFileSpec(ZtString(path.c_str()));
}

// A preset set filled in code: identifiers with their options.
void AddPreset(ZtPreset& set, const char* id,
               std::initializer_list<std::pair<const char*, const char*>> options) {
  // An unknown identifier adds the preset and selects it, so the options below go to the right
  // one.
  set.SetSelection(id);
  // Options are set in the given order. A true "ReadOnly" must therefore come last, or the options
  // after it would be refused.
  for (const auto& [name, value] : options) set.SetOption(name, value);
}

class ZtPresetTest : public zttest::QuietTest {};

TEST_F(ZtPresetTest, SelectionAndIndexes) {
  ZtPreset set;
  EXPECT_EQ(set.GetSelection(), -1);
  EXPECT_EQ(set.FindPreset("Name", ""), -1);
  AddPreset(set, "a", {{"Name", "Alpha"}});
  AddPreset(set, "b", {{"Name", "Beta"}, {"Gamma", "2.2"}});
  EXPECT_EQ(set.GetCount(), 2);
  EXPECT_EQ(set.GetSelection(), 1);
  // Index -1 means the current selection; without a selection the same call raises an error, as
  // checked below.
  EXPECT_EQ(Str(set.GetName(-1)), "b");
  EXPECT_EQ(Str(set.GetName(0)), "a");
  EXPECT_EQ(set.GetIndex("b"), 1);
  EXPECT_EQ(set.GetIndex("none"), -1);
  EXPECT_EQ(set.FindPreset("Name", "Beta"), 1);
  // Preset "a" has no Gamma, so searching for an empty value finds it before "b".
  EXPECT_EQ(set.FindPreset("Gamma", ""), 0);  // missing reads as empty
  EXPECT_EQ(Str(set.GetPresetOption(0, "Gamma", "dflt")), "dflt");
  EXPECT_EQ(Str(set.GetPresetOption("b", "Gamma", "dflt")), "2.2");
  EXPECT_EQ(Str(set.GetPresetOption("b", "Missing", "dflt")), "dflt");
  EXPECT_EQ(Str(set.GetPresetOption("none", "Gamma", "dflt")), "");  // unknown preset: empty, not the default
  set.SetSelection(0);
  EXPECT_EQ(set.GetSelection(), 0);
  // An index out of range clears the selection instead of raising an error.
  set.SetSelection(7);
  EXPECT_EQ(set.GetSelection(), -1);
  EXPECT_ZT_ERROR(set.GetName(-1), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.GetName(2), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.GetPresetOption(2, "Name", ""), ZtErr::IndexError);
}

TEST_F(ZtPresetTest, AnUnknownIdentifierAddsAPresetWithoutOptions) {
  ZtPreset set;
  set.SetSelection("fresh");
  EXPECT_EQ(set.GetCount(), 1);
  // The new preset counts at once, before it has an option.
  EXPECT_EQ(set.GetOptionCount(), 0);
  EXPECT_FALSE(set.OptionExists("x"));
  EXPECT_ZT_ERROR(set.GetIndexedOptionName(0), ZtErr::IndexError);
  set.SetOption("x", "1");
  EXPECT_EQ(set.GetOptionCount(), 1);
  EXPECT_EQ(Str(set.GetOptionValue("x", "")), "1");
}

TEST_F(ZtPresetTest, OptionsOfTheSelection) {
  ZtPreset set;
  AddPreset(set, "p", {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  ZtString name;
  ZtString value;
  set.GetOption(1, name, value);
  EXPECT_EQ(Str(name) + "=" + Str(value), "B=2");
  // Renaming keeps the option's position and its value, so index 1 still leads to it.
  set.SetIndexedOptionName(1, "Bee");
  set.SetIndexedOptionValue(1, "22");
  EXPECT_EQ(set.FindOption("Bee"), 1);
  EXPECT_EQ(Str(set.GetIndexedOptionValue(1)), "22");
  set.RmvOption("A");
  // With A gone, index 0 is "Bee", which leaves only C.
  set.RmvIndexedOption(0);
  EXPECT_EQ(set.GetOptionCount(), 1);
  EXPECT_ZT_ERROR(set.GetIndexedOptionValue(5), ZtErr::IndexError);
  ZtDataBase out;
  // GetOptions replaces what the target held: this entry must be gone afterwards.
  out.SetString("stale", "x");
  set.GetOptions(out);
  EXPECT_EQ(out.GetCount(), 1);
  EXPECT_EQ(Str(out.GetIndexedName(0)), "C");
}

TEST_F(ZtPresetTest, NothingSelected) {
  ZtPreset set;
  AddPreset(set, "p", {{"A", "1"}});
  // Without a selection, reads fall back to a count of 0 or the given default, while changes raise
  // an error.
  set.SetSelection(-1);
  EXPECT_EQ(set.GetOptionCount(), 0);
  EXPECT_EQ(Str(set.GetOptionValue("A", "d")), "d");
  // Index -1 stands for all options of the selection, so there is nothing to remove here.
  set.RmvIndexedOption(-1);  // nothing
  ZtDataBase out;
  ZtString name;
  ZtString value;
  EXPECT_ZT_ERROR(set.SetOption("A", "2"), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.GetOptions(out), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.SetOptions(out), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.RmvSelection(), ZtErr::IndexError);
  EXPECT_ZT_ERROR(set.GetOption(0, name, value), ZtErr::IndexError);
  ZtPreset target;
  EXPECT_ZT_ERROR(set.CopyPreset(target, 3), ZtErr::IndexError);
}

struct ReadOnlyCase {
  const char* value;
  bool readOnly;
};

// One reading of "ReadOnly" everywhere: "true" or "yes" in any case, or a
// non-zero number.
TEST_F(ZtPresetTest, ReadOnlyPresetsRefuseChanges) {
  // Text that is neither a known word nor a number, such as "maybe", leaves the preset writable.
  // "-1" and "0.5" show that any non-zero number locks it, not just positive or whole ones.
  const ReadOnlyCase cases[] = {{"true", true},   {"TRUE", true}, {"Yes", true}, {"1", true},
                                {"2", true},      {"-1", true},   {"0.5", true}, {"0", false},
                                {"false", false}, {"no", false},  {"", false},   {"maybe", false}};
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.value);
    ZtPreset set;
    AddPreset(set, "shipped", {{"Gamma", "2.2"}, {"ReadOnly", c.value}});
    AddPreset(set, "other", {{"Gamma", "1.8"}});
    // Needed because AddPreset left "other" selected, while all four changes must meet the preset
    // with the flag.
    set.SetSelection(0);
    // The four codes are gathered first, so both outcomes below share one sequence of calls.
    // ErrorCode gives 0 when nothing was raised.
    const unsigned long setOption = zttest::ErrorCode([&] { set.SetOption("Gamma", "2.4"); });
    ZtDataBase replacement;
    replacement.SetString("Gamma", "9");
    const unsigned long setOptions = zttest::ErrorCode([&] { set.SetOptions(replacement); });
    ZtPreset source;
    AddPreset(source, "s", {{"Gamma", "7"}});
    // Copies into the current selection of the target and adds no preset, so it is the target's
    // flag that counts.
    const unsigned long copy = zttest::ErrorCode([&] { source.CopyPreset(set, 0); });
    const unsigned long remove = zttest::ErrorCode([&] { set.RmvSelection(); });
    if (c.readOnly) {
      // SetOption reports another code than the three changes that affect a whole preset.
      EXPECT_EQ(setOption, ZtErr::UnexpectedErr);
      EXPECT_EQ(setOptions, ZtErr::FileAccessErr);
      EXPECT_EQ(copy, ZtErr::FileAccessErr);
      EXPECT_EQ(remove, ZtErr::FileAccessErr);
      EXPECT_EQ(set.GetCount(), 2);
      EXPECT_EQ(Str(set.GetPresetOption(0, "Gamma", "")), "2.2");
    } else {
      // The codes are unsigned, so barring wrap-around the sum is 0 only if all four calls
      // succeeded.
      EXPECT_EQ(setOption + setOptions + copy + remove, 0u);
      // Two presets less the removed one; the copy added none.
      EXPECT_EQ(set.GetCount(), 1);
      EXPECT_EQ(set.GetSelection(), 0);  // the first one left
    }
  }
}

TEST_F(ZtPresetTest, ReadOnlyAllowsTheSameValueUnlockingAndClearing) {
  ZtPreset set;
  AddPreset(set, "shipped", {{"Gamma", "2.2"}, {"ReadOnly", "true"}});
  set.SetOption("Gamma", "2.2");   // unchanged: allowed
  set.SetOption("ReadOnly", "0");  // unlocking is allowed
  set.SetOption("Gamma", "2.4");
  EXPECT_EQ(Str(set.GetOptionValue("Gamma", "")), "2.4");
  set.SetOption("ReadOnly", "1");
  // Removes every option, "ReadOnly" included, which is why RmvSelection succeeds afterwards.
  set.RmvIndexedOption(-1);  // no read-only test
  EXPECT_EQ(set.GetOptionCount(), 0);
  set.RmvSelection();
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.GetSelection(), -1);
}

TEST_F(ZtPresetTest, RmvEntriesByMode) {
  const auto make = [] {
    auto* db = new ZtDataBase();
    db->SetString("ro/ReadOnly", "yes");
    db->SetString("rw/Gamma", "2.2");
    db->SetString("plain", "");
    return db;
  };
  // The mode works as two bits: 1 removes read-only presets, 2 removes writable ones and 3 removes
  // both. "plain" is a value without options, not a preset, and stays in every mode.
  const char* const expected[] = {"ro rw plain ", "rw plain ", "ro plain ", "plain "};
  for (int mode = 0; mode <= 3; ++mode) {
    ZtDataBase* db = make();
    ZtPreset::RmvEntries(db, mode);
    std::string keys;
    for (int i = 0; i < db->GetCount(); ++i) keys += Str(db->GetIndexedName(i)) + " ";
    EXPECT_EQ(keys, expected[mode]) << "mode " << mode;
    // The data base was made with new and is given up through its own Delete.
    db->Delete();
  }
  // A null data base is accepted.
  ZtPreset::RmvEntries(nullptr, 1);
}

// The two copies of a presets file in a temporary home: the application copy
// given with its folder, the user copy in the preferences folder.
class ZtPresetCategoryTest : public zttest::QuietTest {
 protected:
  // "common" is in both files with different Gamma values, so a test can tell which copy won.
  // "Extra" and "own" exist only in the user copy, and "Other" is a second category that saving
  // must leave alone.
  void SetUp() override {
    ZtDataBase app;
    app.SetString("Cal/shipped/Name", "Shipped");
    app.SetString("Cal/shipped/Gamma", "2.2");
    app.SetString("Cal/shipped/ReadOnly", "true");
    app.SetString("Cal/common/Name", "Common");
    app.SetString("Cal/common/Gamma", "1.8");
    fs::create_directories(home.Path("app"));
    app.WriteToFile(SpecOf(AppCopy()));

    ZtDataBase user;
    user.SetString("Cal/common/Gamma", "2.4");
    user.SetString("Cal/common/Extra", "mine");
    user.SetString("Cal/own/Name", "Own");
    user.SetString("Other/keep/Name", "Kept");
    // This is the preferences folder inside the temporary home. The user copy has the same file
    // name as the application copy, since Init is given only the latter's path.
    fs::create_directories(home.Path("home/config"));
    user.WriteToFile(SpecOf(UserCopy()));
  }
  std::string AppCopy() const { return home.Path("app/Presets.txt"); }
  std::string UserCopy() const { return home.Path("home/config/Presets.txt"); }
  // Reads the file again on each call, so it shows what is on disk and not what a preset set holds
  // in memory.
  ZtDataBase ReadUserCopy() const {
    ZtDataBase db;
    db.ReadFromFile(SpecOf(UserCopy()));
    return db;
  }

  zttest::TempHome home;
};

TEST_F(ZtPresetCategoryTest, InitMergesApplicationUserApplication) {
  ZtPresetCategory presets;
  // Otherwise the destructor would write the merged presets over the user copy.
  presets.SaveOnDelete(false);
  // The application file is applied before and after the user copy. The first pass puts its
  // presets in front, and the last restores its values: Gamma of "common" goes from 1.8 to 2.4 and
  // back to 1.8.
  presets.Init("Cal", AppCopy().c_str(), true);
  ASSERT_EQ(presets.GetCount(), 3);
  EXPECT_EQ(Str(presets.GetName(0)), "shipped");
  EXPECT_EQ(Str(presets.GetName(1)), "common");
  EXPECT_EQ(Str(presets.GetName(2)), "own");
  EXPECT_EQ(Str(presets.GetPresetOption(1, "Gamma", "")), "1.8");   // the shipped value wins
  EXPECT_EQ(Str(presets.GetPresetOption(1, "Extra", "")), "mine");  // the user's own option stays
  EXPECT_EQ(presets.GetSelection(), -1);

  ZtPresetCategory appOnly;
  appOnly.SaveOnDelete(false);
  // False leaves the user copy out, so "own" is missing.
  appOnly.Init("Cal", AppCopy().c_str(), false);
  EXPECT_EQ(appOnly.GetCount(), 2);
}

TEST_F(ZtPresetCategoryTest, SaveKeepsOtherCategoriesAndDropsReadOnlyPresets) {
  {
    // The inner block ends the object's life before the file is read, because the destructor does
    // the saving.
    ZtPresetCategory presets;
    presets.Init("Cal", AppCopy().c_str(), true);
    presets.SetSelection("own");
    presets.SetOption("Gamma", "2.0");
  }  // saved with mode 1 on deletion
  const ZtDataBase saved = ReadUserCopy();
  EXPECT_EQ(Str(saved.GetString("Other/keep/Name", "")), "Kept");
  // Mode 1 leaves out read-only presets; the next Init takes them from the application file again.
  EXPECT_FALSE(saved.Exists("Cal/shipped"));
  // The user's 2.4 was already replaced during Init, so the merged value is what gets saved.
  EXPECT_EQ(Str(saved.GetString("Cal/common/Gamma", "")), "1.8");
  EXPECT_EQ(Str(saved.GetString("Cal/own/Gamma", "")), "2.0");

  ZtPresetCategory again;
  again.SaveOnDelete(false);
  again.Init("Cal", AppCopy().c_str(), true);
  again.SetSelection("own");
  again.SetOption("Gamma", "3.0");
  EXPECT_EQ(Str(ReadUserCopy().GetString("Cal/own/Gamma", "")), "2.0");  // no save on deletion
  // Mode 2 removes the writable presets, so "own" disappears from the user copy while "shipped" is
  // written.
  EXPECT_TRUE(again.Save(2));                                            // only the read-only ones
  EXPECT_TRUE(ReadUserCopy().Exists("Cal/shipped"));
  EXPECT_FALSE(ReadUserCopy().Exists("Cal/own"));
}

// A user copy written before with CR line ends reads as it did; saving
// writes it with LF line ends, so that the platform's tools read it line by
// line.
TEST_F(ZtPresetCategoryTest, AUserCopyWithCarriageReturnsIsSavedWithLineFeeds) {
  // Replaces the user copy from SetUp, so "own" now has only a name and "common" comes from the
  // application file alone.
  zttest::WriteFile(UserCopy(), "Cal = \r{\r\town = \r\t{\r\t\tName = Own\r\t}\r}\r");
  ZtPresetCategory presets;
  presets.SaveOnDelete(false);
  presets.Init("Cal", AppCopy().c_str(), true);
  ASSERT_EQ(presets.GetCount(), 3);
  EXPECT_EQ(Str(presets.GetPresetOption(2, "Name", "")), "Own");
  ASSERT_TRUE(presets.Save(1));
  const std::string saved = zttest::ReadFile(UserCopy());
  EXPECT_EQ(saved.find('\r'), std::string::npos) << saved;
  // The whole nested block is compared, which shows that the tabs and the structure survived the
  // change of line ends.
  EXPECT_NE(saved.find("\town = \n\t{\n\t\tName = Own\n\t}\n"), std::string::npos) << saved;
  EXPECT_EQ(Str(ReadUserCopy().GetString("Cal/own/Name", "")), "Own");
}

TEST_F(ZtPresetCategoryTest, AnUnreadableUserCopyIsNeitherLostNorReplaced) {
  const std::string broken = "= this is no data base\n";
  zttest::WriteFile(UserCopy(), broken);
  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture capture;
  ZtPresetCategory presets;
  presets.Init("Cal", AppCopy().c_str(), true);  // the broken copy counts as empty
  EXPECT_EQ(presets.GetCount(), 2);
  // Save refuses to write because the existing file could not be read; writing would destroy text
  // the user might still repair.
  EXPECT_FALSE(presets.Save(1));
  // Keeps the destructor from trying to save a second time.
  presets.SaveOnDelete(false);
  EXPECT_EQ(zttest::ReadFile(UserCopy()), broken);
  EXPECT_NE(capture.Text().find("Presets not saved to " + UserCopy()), std::string::npos) << capture.Text();
}

TEST_F(ZtPresetCategoryTest, AFailedWriteAnswersFalse) {
  // This setting is shared by the whole process and adds a folder level below the preferences
  // folder. A plain file of that name then stands in the way, so the folder cannot be made.
  ZtFileSpec::SubFolderForSpecialFolders() = "Blocked";
  zttest::WriteFile(home.Path("home/config/Blocked"), "a file where the folder belongs");
  ZtPresetCategory presets;
  presets.SaveOnDelete(false);
  presets.Init("Cal", AppCopy().c_str(), true);
  zttest::ScopedDebugLevel level(0);
  zttest::DebugCapture capture;
  EXPECT_FALSE(presets.Save(1));
  // Reset before the checks, so that the following tests find the usual preferences folder.
  ZtFileSpec::SubFolderForSpecialFolders() = "";
  EXPECT_NE(capture.Text().find("Presets not saved to " + home.Path("home/config/Blocked/Presets.txt")),
            std::string::npos)
      << capture.Text();
}

TEST_F(ZtPresetCategoryTest, MissingOrMalformedFilesGiveAnEmptySet) {
  ZtPresetCategory presets;
  presets.SaveOnDelete(false);
  // A missing file raises no error; the set just stays empty.
  presets.Init("Cal", home.Path("nowhere/Presets.txt").c_str(), false);
  EXPECT_EQ(presets.GetCount(), 0);
  zttest::WriteFile(home.Path("app/Bad.txt"), "= broken");
  presets.Init("Cal", home.Path("app/Bad.txt").c_str(), false);
  EXPECT_EQ(presets.GetCount(), 0);
  // A malformed application file is only read and keeps its contents.
  EXPECT_EQ(zttest::ReadFile(home.Path("app/Bad.txt")), "= broken");
  // The file is readable here, but neither copy has this category.
  presets.Init("NoSuchCategory", AppCopy().c_str(), true);
  EXPECT_EQ(presets.GetCount(), 0);
}

// A preset's name is its identifier as typed, whatever it holds: never a
// key path. Each is stored as one preset, written to the user copy and read
// back as typed by a fresh set, beside the presets of the existing file.
TEST_F(ZtPresetCategoryTest, AnyNameIsOnePresetAndReadsBackAsTyped) {
  // The names hold what could be taken for file syntax: slashes, line ends, quotes, comment signs,
  // braces, an equals sign, outer blanks, UTF-8 bytes and very long text. "own/Gamma" would hit an
  // existing option if it were split at the slash.
  const std::string names[] = {"Office/Night 6500",
                               "/leading",
                               "trailing/",
                               "a//b",
                               "own/Gamma",  // the path of an option of the preset "own"
                               "own",        // a name that exists: the same preset
                               "tab\there",
                               "line\nbreak\r\nand more",
                               "quote \"x\" and back\\slash\\",
                               "",
                               "# not a comment",
                               "{",
                               " blanks around ",
                               "key = value",
                               "B\xc3\xbcro \xe2\x80\x93 Nacht \xe2\x98\xbe",
                               std::string(3000, 'x') + "/" + std::string(3000, 'y')};
  {
    ZtPresetCategory presets;
    presets.SaveOnDelete(false);
    presets.Init("Cal", AppCopy().c_str(), true);
    int n = 0;
    for (const std::string& name : names) {
      // Cut to 40 characters because the last name is 6001 long.
      SCOPED_TRACE(name.substr(0, 40));
      const ZtString id = zttest::Text(name);
      presets.SetSelection(id);
      // The running number identifies each name, so a mix-up between two presets shows when they
      // are read back.
      presets.SetOption("Gamma", ZtString(std::to_string(++n).c_str()));
      EXPECT_EQ(Str(presets.GetName(-1)), name);
      // The new preset is the selection, so looking it up by its name must lead to the same index.
      EXPECT_EQ(presets.GetIndex(id), presets.GetSelection());
    }
    ASSERT_TRUE(presets.Save(1));
  }
  ZtPresetCategory fresh;
  fresh.SaveOnDelete(false);
  // Reading through a second object proves that the names survive the file, not just memory. Of
  // the 16 names "own" exists already, so 3 + 16 - 1 = 18 presets are expected.
  fresh.Init("Cal", AppCopy().c_str(), true);
  // The file's presets (shipped, common, own) and one more per new name.
  ASSERT_EQ(fresh.GetCount(), 3 + static_cast<int>(std::size(names)) - 1);
  EXPECT_EQ(Str(fresh.GetName(0)), "shipped");
  EXPECT_EQ(Str(fresh.GetPresetOption(2, "Name", "")), "Own");
  int n = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 40));
    const ZtString id = zttest::Text(name);
    ++n;
    // Assert rather than expect, since the option lookup below is meaningful only for a preset
    // that was found.
    ASSERT_GE(fresh.GetIndex(id), 0);
    if (name != "own") {
      EXPECT_EQ(Str(fresh.GetPresetOption(id, "Gamma", "")), std::to_string(n));
    }
  }
  // "own" is the sixth name in the list, so it was given the number 6.
  EXPECT_EQ(Str(fresh.GetPresetOption("own", "Gamma", "")), "6");
  // No name left a nested entry behind.
  for (int i = 0; i < fresh.GetCount(); ++i) EXPECT_NE(Str(fresh.GetName(i)), "Office");
}

TEST_F(ZtPresetCategoryTest, SaveAsWritesTheWholeCategory) {
  ZtPresetCategory presets;
  presets.SaveOnDelete(false);
  // Without the user copy the set holds the two presets of the application file.
  presets.Init("Cal", AppCopy().c_str(), false);
  ZtFileSpec out = SpecOf(home.Path("export.txt"));
  presets.SaveAs(out);
  ZtDataBase written;
  written.ReadFromFile(out);
  // Unlike Save with mode 1, SaveAs keeps read-only presets together with their flag.
  EXPECT_TRUE(written.Exists("Cal/shipped/ReadOnly"));
  // Clear also empties a set that contains a read-only preset.
  presets.Clear();
  EXPECT_EQ(presets.GetCount(), 0);
}

}  // namespace ztpreset_test
