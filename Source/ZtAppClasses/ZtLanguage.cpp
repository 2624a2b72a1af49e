/*
 * Looks up user-visible texts by key in three string tables and hands them out in one chosen
 * language and encoding. Loading from files or strings fills the tables first and picks the
 * language last, because a "Language" entry in them can decide it. A lookup falls back from table
 * to table and then to the caller's default, and may record the missing key in the custom table
 * for a later save. The shared instance and the choice of the full or short language table are
 * process-wide; settle the latter before using any language id.
 */
#include "ZtAppClasses/ZtLanguage.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ZtCore/ZtError.h"
#include "ZtCore/ZtProcessRecord.h"
#include "ZtIO/ZtFile.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The first ZtLanguage constructed while this is null registers itself here. Delete() applies
// delete to it, so that object must come from new unless it is destroyed earlier.
ZtLanguage* gInstance = nullptr;

// Frees the shared instance when the process-wide records are released.
void ReleaseInstance(ZtProcessRelease& /*release*/) {
  ZtLanguage::Delete();
}

// Constant-initialised, so it is ready even if a static object elsewhere creates the instance
// during start-up.
constinit ZtProcessRelease gInstanceRelease(&ReleaseInstance);

struct LanguageRow {
  const char* name;
  const char* shortName;
  const char* locale;  // the ISO 639-1 code of the system's locale names
};

// A row's position is the language id, which SaveToDB stores, so moving or inserting rows changes
// what saved ids mean.
constexpr LanguageRow kLanguages[ZtLanguage::kLanguageCount] = {
    {"English", "eng", "en"},    {"German", "ger", "de"},     {"French", "fra", "fr"},
    {"Spanish", "spa", "es"},    {"Italian", "ita", "it"},    {"Danish", "dan", "da"},
    {"Norwegian", "nor", "nb"},  {"Swedish", "swe", "sv"},    {"Finnish", "fin", "fi"},
    {"Japanese", "jap", "ja"},   {"Korean", "kor", "ko"},     {"Chinese", "chi", "zh"},
    {"Dutch", "dut", "nl"},      {"Russian", "rus", "ru"},    {"Greek", "grc", "el"},
    {"Portuguese", "por", "pt"}, {"Polish", "pol", "pl"},     {"Croatian", "cro", "hr"},
    {"Thai", "tha", "th"},       {"TestLanguage", "tst", ""},
};

// Ids 0 to 16 mean the same in both tables, but 17 is Croatian in the full one and the test
// language in the short one. Changing the flag does not convert an id already chosen.
bool gShortTable = false;

// The table row of a language id: the short table's test language is the
// full table's last row.
const LanguageRow& Row(int id) {
  if (gShortTable && id == ZtLanguage::kShortLanguageCount - 1) return kLanguages[ZtLanguage::kTestLanguage];
  // There is no range check here; callers compare the id with GetLanguageCount() first.
  return kLanguages[id];
}

// Languages that get an empty entry when a missing key is added.
const char* const kAddedLanguages[] = {"ger", "fra", "spa", "ita", "jap"};

constexpr int kShiftKey = 3;
constexpr int kOptionKey = 6;

// The language of the process's locale (LC_ALL, LC_MESSAGES, LANG: the
// first that is set), or -1.
int LocaleLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string code(value);
    // "de_DE.UTF-8" becomes "de"; a value without any of these separators stays whole.
    code = code.substr(0, code.find_first_of("_.@"));
    if (code == "no" || code == "nn") code = "nb";
    // Stops before the test language, whose empty locale would match an empty code.
    for (int id = 0; id < ZtLanguage::GetTestLanguage(); ++id) {
      if (code == Row(id).locale) return id;
    }
    // The first variable with a value decides alone: if its language is unknown, the later ones
    // are not tried.
    return -1;
  }
  return -1;
}

ZtFileSpec TableFile(const ZtString& name, const char* defaultName) {
  ZtString chosen = name;
  if (chosen.isEmpty()) {
    chosen = defaultName;
    ZtFileSpec utf8(chosen, kZtFolderResources);
    if (!ZtSystem::FileExists(utf8)) chosen = chosen.replace("-UTF8", "");
  }
  ZtFileSpec file(chosen);
  if (file.GetPath().isEmpty()) file.SetPath(kZtFolderResources);
  return file;
}

bool IsWordEnd(unsigned char c) {
  static const char kSeparators[] = " \t\n\r.,#+-*/()[]{}\\!\"$%&=?";
  // strchr also finds the terminating zero, so a zero byte has to be excluded explicitly.
  return c == 0xA7 || (c != 0 && std::strchr(kSeparators, c) != nullptr);
}

}  // namespace

// --- ZtStringDB --------------------------------------------------------------------------------

ZtStringDB::ZtStringDB() {
  // mLanguage starts at -1, so this call takes effect and sets the short name to "eng", which
  // GetString needs to build its keys.
  SetLanguage(0);
}

ZtStringDB::~ZtStringDB() = default;

void ZtStringDB::SetLanguage(int id) {
  if (id == mLanguage) return;
  mLanguage = id;
  mShortName = ZtLanguage::GetLanguageShortName(id);
}

void ZtStringDB::Load(const ZtFileSpec& file, const ZtString& lineEnd) {
  mFile = file;
  // A missing file is no error: the table keeps its content, and the file is still remembered as
  // the target of Save.
  if (ZtSystem::FileExists(file)) {
    ZtFile in(file, kZtReadAccess);
    const ZtString text = in.ReadString();
    in.Close();
    mDB.ReadFromString(text.adjustLineFeed(lineEnd));
  }
  mDirty = false;
}

void ZtStringDB::Save(bool merge) {
  if (!mFile.IsFile()) return;
  try {
    if (merge) {
      ZtDataBase merged;
      if (ZtSystem::FileExists(mFile)) merged.ReadFromFile(mFile);
      merged.MergeDB(&mDB, false);
      merged.WriteToFile(mFile);
    } else {
      mDB.WriteToFile(mFile);
    }
    mDirty = false;
  } catch (...) {
    // The table stays dirty.
  }
}

ZtString ZtStringDB::GetData(const ZtString& key, const ZtString& def, bool add) {
  try {
    return mDB.GetString(key, def, add);
  } catch (...) {
    return def;
  }
}

void ZtStringDB::AddKey(const ZtString& key, const ZtString& def) {
  mDirty = true;
  // GetString treats an empty translation as missing, so these entries show translators what to
  // fill in while users still get the English text.
  for (const char* language : kAddedLanguages) mDB.SetString(key + ZtString("/") + language, ZtString());
  mDB.SetString(key + ZtString("/eng"), def);
}

ZtString ZtStringDB::GetString(const ZtString& key, const ZtString& def, bool add) {
  // Answers before any table is consulted, so in the test language even unknown keys come back
  // marked and are never added.
  if (mLanguage == ZtLanguage::GetTestLanguage() && !(key == "Application")) {
    return ZtString("-") + key + ZtString("-");
  }
  ZtString text = mDB.GetString(key + ZtString("/") + mShortName, ZtString());
  if (text.isEmpty()) text = mDB.GetString(key + ZtString("/eng"), ZtString());
  if (!text.isEmpty()) return text;
  if (add) AddKey(key, def);
  return def;
}

// --- ZtLanguage ----------------------------------------------------------------------------------

ZtLanguage::ZtLanguage() : mLineFeed("\r") {
  if (!gInstance) {
    gInstance = this;
    gInstanceRelease.Arm();
  }
  SetLanguage(0);
}

ZtLanguage::~ZtLanguage() {
  if (mAutoSave) {
    for (ZtStringDB* table : {&mMain, &mCustom, &mCustom2}) {
      if (table->IsDirty()) table->Save(true);
    }
  }
  // Other instances may exist beside the shared one, and destroying them must not clear the
  // pointer. Once it is cleared, Instance() creates a new object.
  if (gInstance == this) gInstance = nullptr;
}

ZtLanguage* ZtLanguage::Instance() {
  // The constructor stores the new object in gInstance, so the result of new is not needed here.
  if (!gInstance) new ZtLanguage();
  return gInstance;
}

void ZtLanguage::Delete() {
  delete gInstance;
}

void ZtLanguage::SetLanguage(int id) {
  if (id == mLanguage) return;
  mLanguage = id;
  mMain.SetLanguage(id);
  mCustom.SetLanguage(id);
  mCustom2.SetLanguage(id);
}

ZtString ZtLanguage::GetLanguageName(int id) {
  return id >= 0 && id < GetLanguageCount() ? Row(id).name : kLanguages[0].name;
}

ZtString ZtLanguage::GetLanguageShortName(int id) {
  return id >= 0 && id < GetLanguageCount() ? Row(id).shortName : kLanguages[0].shortName;
}

ZtString ZtLanguage::GetLanguageCode(int id) {
  const char* code = id >= 0 && id < GetLanguageCount() ? Row(id).locale : "";
  // The test language and out-of-range ids both arrive here with an empty code and get "en".
  return *code ? code : kLanguages[0].locale;
}

void ZtLanguage::SetShortLanguageTable(bool on) {
  gShortTable = on;
}

int ZtLanguage::GetLanguageCount() {
  return gShortTable ? kShortLanguageCount : kLanguageCount;
}

int ZtLanguage::GetTestLanguage() {
  return GetLanguageCount() - 1;
}

void ZtLanguage::Load(const ZtString& main, const ZtString& custom, const ZtString& custom2,
                      bool passErrors) {
  try {
    mMain.Load(TableFile(main, "ZtStrings-UTF8.txt"), mLineFeed);
    mCustom.Load(TableFile(custom, "CustomStrings-UTF8.txt"), mLineFeed);
    mCustom2.Load(TableFile(custom2, "CustomStrings2-UTF8.txt"), mLineFeed);
  } catch (...) {
    // A failure skips the tables after the failing one. Without passErrors the language is still
    // chosen from what was loaded; with it, the exception leaves before that choice.
    if (passErrors) throw;
  }
  ChooseLanguage();
}

void ZtLanguage::LoadFromStrings(const ZtString& main, const ZtString& custom, const ZtString& custom2,
                                 bool) {
  const ZtString* texts[] = {&main, &custom, &custom2};
  ZtStringDB* tables[] = {&mMain, &mCustom, &mCustom2};
  for (int i = 0; i < 3; ++i) {
    // An empty text leaves its table as it was. The table's file is not changed either, so Save
    // still writes to the one from an earlier Load.
    if (!texts[i]->isEmpty()) tables[i]->DB()->ReadFromString(texts[i]->adjustLineFeed(mLineFeed));
  }
  ChooseLanguage();
}

void ZtLanguage::ChooseLanguage() {
  if (ZtSystem::TestKey(kShiftKey, 0)) {
    SetLanguage(ZtSystem::TestKey(kOptionKey, 0) ? GetTestLanguage() : 0);
  } else {
    AutoSetLanguage();
  }
}

void ZtLanguage::LoadFromDB(const ZtDataBase& db) {
  SetLanguage(db.GetInt("LanguageID", 0));
  const char* const keys[] = {"Default", "Custom", "Custom2"};
  ZtStringDB* tables[] = {&mMain, &mCustom, &mCustom2};
  for (int i = 0; i < 3; ++i) {
    // Cleared first, so that entries from an earlier load do not survive beside those of db.
    tables[i]->DB()->Clear();
    tables[i]->DB()->MergeDB(db.GetDB(keys[i]), true);
  }
}

void ZtLanguage::SaveToDB(ZtDataBase& db) {
  db.Clear();
  db.SetInt("LanguageID", mLanguage);
  // These three key names must match the ones LoadFromDB reads.
  db.SetDB("Default", new ZtDataBase(*mMain.DB()), true);
  db.SetDB("Custom", new ZtDataBase(*mCustom.DB()), true);
  db.SetDB("Custom2", new ZtDataBase(*mCustom2.DB()), true);
}

void ZtLanguage::Save(bool merge) {
  mMain.Save(merge);
  mCustom.Save(merge);
  mCustom2.Save(merge);
}

ZtString ZtLanguage::GetData(const ZtString& key, const ZtString& def, bool add) {
  // The custom tables are asked with an empty default so that an empty result means "try the
  // next"; def and add apply to the main table alone.
  ZtString value = mCustom2.GetData(key, ZtString(), false);
  if (value.isEmpty()) value = mCustom.GetData(key, ZtString(), false);
  if (value.isEmpty()) value = mMain.GetData(key, def, add);
  return value;
}

void ZtLanguage::AutoSetLanguage() {
  const ZtString setting = GetData("Language", "auto", false);
  int id = -1;
  if (setting == "auto") id = LocaleLanguage();
  if (setting == "test" || setting == "tst") id = GetTestLanguage();
  // Still negative for a short name and for "auto" without a known locale. "ger" matches row 1
  // below, while "auto" matches no row and ends as 0, English.
  if (id < 0) {
    id = 0;
    for (int k = 0; k < GetLanguageCount(); ++k) {
      if (setting == Row(k).shortName) {
        id = k;
        break;
      }
    }
  }
  SetLanguage(id);
}

ZtString ZtLanguage::Encoded(const ZtString& text) const {
  switch (mEncoding) {
    case 2:
      return text.UTF8ToISO8859_1();
    case 3:
      return text.UTF8ToMacRoman();
    default:
      return text;  // UTF-8, which is also this system's own encoding
  }
}

ZtString ZtLanguage::GetString(const ZtString& key, const ZtString& def, bool add) {
  if (key.isEmpty()) return def;
  // Each table falls back to its own English text before the next is asked, so an English entry in
  // the second custom table hides a German one in the custom table.
  ZtString text = mCustom2.GetString(key, ZtString(), false);
  if (text.isEmpty()) text = mCustom.GetString(key, ZtString(), false);
  if (text.isEmpty()) text = mMain.GetString(key, ZtString(), false);
  if (text.isEmpty()) {
    text = def;
    // Stores def before Encoded() runs, so the table keeps the unconverted text.
    if (add) mCustom.AddKey(key, def);
  }
  text = Encoded(text);
  // An empty entry counts as missing, so a table uses this marker to ask for a deliberately empty
  // text.
  if (text.substr(0, 6) == "$EMPTY") return ZtString();
  return text;
}

ZtString ZtLanguage::GetString(long id, const ZtString& def) {
  return GetString(ZtString(std::to_string(id).c_str()), def, true);
}

ZtString ZtLanguage::Text(const ZtString& key, const ZtString& english) {
  return Instance()->GetString(key, english, false);
}

ZtString ZtLanguage::TextAddingKey(const ZtString& key, const ZtString& english) {
  return Instance()->GetString(key, english, true);
}

ZtString ZtLanguage::TranslateWithArgs(const ZtString& text, const ZtString& first, const ZtString& second) {
  // Translates before filling in the arguments, so one table entry serves every argument value.
  return GetString(text, text, true).replace("%1", first).replace("%2", second);
}

ZtString ZtLanguage::TranslateDollars(const ZtString& text) {
  std::string out(text.c_str(), static_cast<size_t>(text.length()));
  size_t at = 0;
  while ((at = out.find('$', at)) != std::string::npos) {
    // The backslash stays in the result along with the dollar sign.
    if (at > 0 && out[at - 1] == '\\') {
      ++at;
      continue;
    }
    size_t start = at + 1;
    while (start < out.size() && IsWordEnd(static_cast<unsigned char>(out[start]))) ++start;
    if (start >= out.size()) break;  // no word follows: the rest stays
    size_t end = start;
    while (end < out.size() && !IsWordEnd(static_cast<unsigned char>(out[end]))) ++end;
    const ZtString word(out.substr(start, end - start).c_str());
    const ZtString translated = GetString(word, word, true);
    const std::string replacement(translated.c_str(), static_cast<size_t>(translated.length()));
    // Replaces from the "$" to the word's end, including separators between them. In "Press $Quit
    // now", at is 6 and end is 11, so 5 bytes go; with a 7-byte translation the search resumes at
    // 13.
    out.replace(at, end - at, replacement);
    // Continuing behind the inserted text keeps a "$" inside a translation from being expanded
    // again, which could otherwise loop forever.
    at += replacement.size();
  }
  return ZtString(out.c_str());
}
