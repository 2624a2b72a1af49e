/*
 * Checks which text the language tables give for a key, how the language is chosen, and how texts
 * are encoded and tables saved. Table builds a table in memory and writes it out as text, which
 * loading then has to parse again. A test loads its tables first, then sets a language or
 * encoding, and compares the bytes it gets back. The environment is pinned before each test,
 * because with the setting auto the language follows the locale.
 */
#include "ZtAppClasses/ZtLanguage.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtTestKit.h"

namespace ztlanguage_test {

std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// A string table's text: key paths ("Cancel/ger") and their texts.
ZtString Table(std::initializer_list<std::pair<const char*, std::string>> entries) {
  ZtDataBase db;
  for (const auto& [path, text] : entries) db.SetString(path, text.c_str());
  return db.WriteToString();
}

class ZtLanguageTest : public zttest::QuietTest {
 protected:
  void SetUp() override {
    env.Unset("DISPLAY");  // no keys held
    // LC_ALL and LC_MESSAGES outrank LANG, so a value inherited from the shell would hide the LANG
    // that a test sets.
    env.Unset("LC_ALL");
    env.Unset("LC_MESSAGES");
    env.Set("LANG", "C");
  }

  zttest::ScopedEnv env;
  zttest::TempHome home;
  ZtLanguage language;
};

TEST_F(ZtLanguageTest, LanguageNames) {
  EXPECT_EQ(Str(ZtLanguage::GetLanguageName(1)), "German");
  EXPECT_EQ(Str(ZtLanguage::GetLanguageShortName(19)), "tst");
  EXPECT_EQ(Str(ZtLanguage::GetLanguageShortName(18)), "tha");
  // Index 19 is the last entry; 20 and -1 lie outside the table and fall back to English.
  EXPECT_EQ(Str(ZtLanguage::GetLanguageName(20)), "English");
  EXPECT_EQ(Str(ZtLanguage::GetLanguageShortName(-1)), "eng");
}

TEST_F(ZtLanguageTest, MissingKeysAreAddedToTheCustomTable) {
  EXPECT_EQ(Str(language.GetString("Cancel", "Cancel", false)), "Cancel");
  EXPECT_FALSE(language.CustomTable().IsDirty());
  // The third argument decides whether an unknown key is added. The default text goes in as
  // English, and entries for other languages are created beside it.
  EXPECT_EQ(Str(language.GetString("Cancel", "Cancel", true)), "Cancel");
  EXPECT_TRUE(language.CustomTable().IsDirty());
  ZtDataBase* custom = language.CustomTable().DB();
  EXPECT_EQ(Str(custom->GetString("Cancel/eng", "")), "Cancel");
  for (const char* code : {"ger", "fra", "spa", "ita", "jap"})
    EXPECT_TRUE(custom->Exists(ZtString("Cancel/") + code));
  EXPECT_EQ(Str(language.GetString("", "def", true)), "def");
  EXPECT_EQ(Str(language.GetString(10027, "Cannot create")), "Cannot create");
  EXPECT_TRUE(custom->Exists("10027/eng"));
}

TEST_F(ZtLanguageTest, TablesAreSearchedInOrderWithEnglishAsFallback) {
  // Both is in the first and the third table, and the third wins. OnlyEng has no German text, so
  // its English one is used before the default x.
  language.LoadFromStrings(
      Table({{"OK/eng", "OK"}, {"OK/ger", "Gut"}, {"OnlyEng/eng", "Only"}, {"Both/ger", "Main"}}), "",
      Table({{"Both/ger", "Second"}}), false);
  language.SetLanguage(1);
  EXPECT_EQ(Str(language.GetString("OK", "x", false)), "Gut");
  EXPECT_EQ(Str(language.GetString("OnlyEng", "x", false)), "Only");
  EXPECT_EQ(Str(language.GetString("Both", "x", false)), "Second");
  language.SetLanguage(2);
  EXPECT_EQ(Str(language.GetString("OnlyEng", "x", false)), "Only");
}

TEST_F(ZtLanguageTest, TestLanguageEmptyTextsAndEncodings) {
  // The text "$EMPTY here" yields an empty string, which differs from a missing key, where the
  // default x would come back.
  language.LoadFromStrings(Table({{"Gone/eng", "$EMPTY here"}, {"Umlaut/eng", "\xc3\xbc"}}), "", "", false);
  EXPECT_EQ(Str(language.GetString("Gone", "x", false)), "");
  language.SetEncoding(2);
  EXPECT_EQ(Str(language.GetString("Umlaut", "x", false)), "\xfc");  // 252
  language.SetLanguage(ZtLanguage::kTestLanguage);
  EXPECT_EQ(Str(language.GetString("Umlaut", "x", false)), "-Umlaut-");
  EXPECT_EQ(Str(language.GetString("NoSuchKey", "x", false)), "-NoSuchKey-");
  // Application is exempt from the dashes: its default comes back even in the test language.
  EXPECT_EQ(Str(language.GetString("Application", "App", false)), "App");
}

// glibc's iconv agrees with the table's conversions.
TEST_F(ZtLanguageTest, EncodingsAgreeWithIconv) {
  if (!zttest::HaveTool("iconv")) ZT_SKIP_WITHOUT_TOOL() << "iconv is not installed";
  // Split in two because a hex escape takes in every hex digit that follows, so the e would become
  // part of \x9f.
  const std::string text =
      "Gr\xc3\xbc\xc3\x9f"
      "e \xc3\xa9\xc3\xa0 \xc3\x85ngstr\xc3\xb6m";
  language.LoadFromStrings(Table({{"T/eng", text}}), "", "", false);
  const struct {
    int encoding;
    const char* charset;
  } cases[] = {{2, "ISO-8859-1"}, {3, "MACINTOSH"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    const zttest::ToolResult converted = zttest::RunTool({"iconv", "-f", "UTF-8", "-t", c.charset}, text, 30);
    ASSERT_EQ(converted.exitCode, 0);
    language.SetEncoding(c.encoding);
    EXPECT_EQ(Str(language.GetString("T", "", false)), converted.out);
  }
}

struct SettingCase {
  const char* setting;
  const char* lang;
  int expected;
};

TEST_F(ZtLanguageTest, AutoSetLanguageFollowsTheSettingOrTheLocale) {
  // A language code in the setting wins over LANG (fra with de_DE gives 2), auto reads the locale,
  // and an unknown word gives English rather than the locale: xyz with de_DE gives 0.
  const SettingCase cases[] = {
      {"fra", "de_DE.UTF-8", 2}, {"auto", "de_DE.UTF-8", 1}, {"auto", "en_US.UTF-8", 0},
      {"auto", "C", 0},          {"test", "de_DE", 19},      {"tst", "", 19},
      {"xyz", "de_DE", 0},       {"auto", "nb_NO", 6},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " / " + c.lang);
    env.Set("LANG", c.lang);
    ZtLanguage fresh;
    fresh.LoadFromStrings(Table({{"Language", c.setting}}), "", "", false);
    EXPECT_EQ(fresh.GetLanguage(), c.expected);
  }
  // LANG is still nb_NO from the last case, which alone would give 6; LC_ALL overrides it.
  env.Set("LC_ALL", "fr_FR");
  ZtLanguage overridden;
  overridden.LoadFromStrings(Table({{"Language", "auto"}}), "", "", false);
  EXPECT_EQ(overridden.GetLanguage(), 2);
}

// The display-evaluation library's table: 18 languages, Croatian and Thai
// left out, the test language at 17.
TEST_F(ZtLanguageTest, ShortTableEndsWithTheTestLanguageAt17) {
  // The table switch is shared by all ZtLanguage objects, so the destructor sets it back even if
  // the test leaves early; otherwise index 19 would be out of range in later tests.
  struct ShortTable {
    ShortTable() { ZtLanguage::SetShortLanguageTable(true); }
    ~ShortTable() { ZtLanguage::SetShortLanguageTable(false); }
  } shortTable;
  EXPECT_EQ(ZtLanguage::GetLanguageCount(), 18);
  EXPECT_EQ(Str(ZtLanguage::GetLanguageShortName(16)), "pol");
  EXPECT_EQ(Str(ZtLanguage::GetLanguageShortName(17)), "tst");
  EXPECT_EQ(Str(ZtLanguage::GetLanguageName(18)), "English");
  const SettingCase cases[] = {{"tst", "", 17}, {"cro", "", 0}, {"pol", "", 16}};
  for (const SettingCase& c : cases) {
    ZtLanguage fresh;
    fresh.LoadFromStrings(Table({{"Language", c.setting}}), "", "", false);
    EXPECT_EQ(fresh.GetLanguage(), c.expected) << c.setting;
  }
  ZtLanguage test;
  test.LoadFromStrings(Table({{"Language", "tst"}}), "", "", false);
  EXPECT_EQ(Str(test.GetString("Cancel", "Cancel", false)), "-Cancel-");
}

TEST_F(ZtLanguageTest, TranslateDollars) {
  language.LoadFromStrings(Table({{"Cancel/eng", "Abort"}}), "", "", false);
  EXPECT_EQ(Str(language.TranslateDollars("Press $Cancel.")), "Press Abort.");
  EXPECT_EQ(Str(language.TranslateDollars("Costs \\$5")), "Costs \\$5");
  EXPECT_EQ(Str(language.TranslateDollars("Ends in $")), "Ends in $");
  // The blank and the bracket between the dollar and the key are dropped, while the closing
  // bracket ends the key and stays.
  EXPECT_EQ(Str(language.TranslateDollars("$ (Cancel) $Cancel")), "Abort) Abort");
  EXPECT_EQ(Str(language.TranslateWithArgs("%1 of %2", "3", "7")), "3 of 7");
}

TEST_F(ZtLanguageTest, TablesLoadFromFilesAndSaveMerged) {
  const std::string main =
      home.WriteFile("res/Main.txt", Str(Table({{"Yes/eng", "Yes"}, {"Yes/ger", "Ja"}})));
  // Only Main.txt has been written. The last argument lets errors through, so this also shows that
  // an absent table is no error.
  language.Load(main.c_str(), home.Path("res/Custom.txt").c_str(), home.Path("res/none.txt").c_str(), true);
  language.SetLanguage(1);
  EXPECT_EQ(Str(language.GetString("Yes", "", false)), "Ja");
  // Added under eng although German is current; Save then writes it to the custom path given to
  // Load.
  language.GetString("New", "Neu", true);
  language.Save(true);
  ZtDataBase saved;
  saved.ReadFromFile(ZtFileSpec(ZtString(home.Path("res/Custom.txt").c_str())));
  EXPECT_EQ(Str(saved.GetString("New/eng", "")), "Neu");
  EXPECT_FALSE(language.CustomTable().IsDirty());

  ZtDataBase round;
  language.SaveToDB(round);
  ZtLanguage copy;
  copy.LoadFromDB(round);
  EXPECT_EQ(copy.GetLanguage(), 1);
  EXPECT_EQ(Str(copy.GetString("Yes", "", false)), "Ja");

  const std::string broken = home.WriteFile("res/Broken.txt", "= broken\n");
  EXPECT_NE(zttest::ErrorCode([&] { language.Load(broken.c_str(), "", "", true); }), 0u);
  language.Load(broken.c_str(), "", "", false);  // errors not passed: quiet
}

TEST_F(ZtLanguageTest, AnUnreadableTableOfTheApplicationIsLogged) {
  home.Set("ZT_RESOURCES_DIR", home.Path("res"));
  home.WriteFile("res/ZtStrings-UTF8.txt", "= broken\n");
  ZtAppEntry::SetUICommFunc(nullptr);
  zttest::ScopedDebugLevel level(0);
  // A broken table does not stop Init, it leaves a line in the log. The capture must exist before
  // the application starts.
  zttest::DebugCapture capture;
  {
    ZtApplication app;
    app.Init("Orvane3");
  }
  EXPECT_NE(capture.Text().find("Language support not loaded"), std::string::npos) << capture.Text();
}

}  // namespace ztlanguage_test
