#ifndef ZTAPPCLASSES_ZTLANGUAGE_H
#define ZTAPPCLASSES_ZTLANGUAGE_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtDataBase.h"
#include "ZtIO/ZtFileLocation.h"

// One string table: a data base read from a UTF-8 text file, one entry per
// text key whose sub-entries, named by language short names ("eng", "ger"
// ...), hold the translations.
class ZtStringDB {
 public:
  ZtStringDB();
  virtual ~ZtStringDB();
  ZtStringDB(const ZtStringDB&) = delete;
  ZtStringDB& operator=(const ZtStringDB&) = delete;

  void SetLanguage(int id);
  ZtString GetLanguage() const { return mShortName; }
  bool IsDirty() const { return mDirty; }
  ZtDataBase* DB() { return &mDB; }

  // Remembers the file; reads it when it exists (line ends made lineEnd).
  void Load(const ZtFileSpec& file, const ZtString& lineEnd);
  // Writes the table (merged into the file's present content with merge);
  // a failure is quiet and leaves the table dirty.
  void Save(bool merge);
  // The plain entry at key; def on any failure.
  ZtString GetData(const ZtString& key, const ZtString& def, bool add);
  // The translation in the table's language, else the English one, else
  // def (with add, the key is then added for translators). In the test
  // language every key but "Application" comes back as "-key-".
  ZtString GetString(const ZtString& key, const ZtString& def, bool add);
  // Adds key with def as its English text and empty translations.
  void AddKey(const ZtString& key, const ZtString& def);

 private:
  ZtString mShortName;
  int mLanguage = -1;
  ZtFileSpec mFile;
  bool mDirty = false;
  ZtDataBase mDB;
};

// The translation service of a deliverable: the language, three string
// tables searched in the order second custom, custom, main, and the
// encoding of the texts it hands out (0 the system's, 1 UTF-8, 2 ISO 8859-1,
// 3 Mac Roman).
class ZtLanguage {
 public:
  // The calibration library's table: the default of every deliverable.
  static constexpr int kLanguageCount = 20;
  static constexpr int kTestLanguage = 19;
  // The display-evaluation library's table: without Croatian and Thai, the
  // test language at 17.
  static constexpr int kShortLanguageCount = 18;

  // Process-wide: which table this copy of the core uses.
  static void SetShortLanguageTable(bool on);
  static int GetLanguageCount();
  static int GetTestLanguage();
  static constexpr int kEncodingUTF8 = 1;

  ZtLanguage();
  virtual ~ZtLanguage();
  ZtLanguage(const ZtLanguage&) = delete;
  ZtLanguage& operator=(const ZtLanguage&) = delete;

  static ZtLanguage* Instance();
  static void Delete();

  int GetLanguage() const { return mLanguage; }
  void SetLanguage(int id);
  int GetEncoding() const { return mEncoding; }
  void SetEncoding(int encoding) { mEncoding = encoding; }
  void SetAutoSave(bool on) { mAutoSave = on; }
  ZtString GetLineFeed() const { return mLineFeed; }
  void SetLineFeed(const ZtString& lineFeed) { mLineFeed = lineFeed; }

  // "English", "eng" ... for ids 0 to 19; English for any other id.
  static ZtString GetLanguageName(int id);
  static ZtString GetLanguageShortName(int id);
  // The ISO 639-1 code of the language ("en", "de" ...), as an HTML page's
  // lang names it; English's for the test language (its texts are the
  // English keys) and for any other id.
  static ZtString GetLanguageCode(int id);

  // Loads the three tables (empty names: the default files; names without
  // a folder: the resources folder), then chooses the language: Shift held
  // gives English, Shift and Option the test language, otherwise
  // AutoSetLanguage. With passErrors a table that cannot be read throws.
  void Load(const ZtString& main, const ZtString& custom, const ZtString& custom2, bool passErrors);
  void LoadFromStrings(const ZtString& main, const ZtString& custom, const ZtString& custom2, bool flag);
  void LoadFromDB(const ZtDataBase& db);
  void SaveToDB(ZtDataBase& db);
  void Save(bool merge);
  ZtString GetData(const ZtString& key, const ZtString& def, bool add);
  // The table setting "Language": "auto" (default) takes the language of
  // LC_ALL, LC_MESSAGES or LANG (the first that is set; de_DE is German);
  // "test"/"tst" the test language; else a short name; else English.
  void AutoSetLanguage();
  // The first table's translation in the encoding; def when none has it
  // (added to the custom table with add). "$EMPTY..." gives empty text.
  ZtString GetString(const ZtString& key, const ZtString& def, bool add);
  ZtString GetString(long id, const ZtString& def);
  // The text of a string-table key in the language and encoding in force;
  // english when no table holds the key (which is not recorded).
  static ZtString Text(const ZtString& key, const ZtString& english);
  // The same for the GUI program's own texts: a key no table holds is added
  // to the custom table, english as its English text, for the translators.
  static ZtString TextAddingKey(const ZtString& key, const ZtString& english);
  ZtString TranslateWithArgs(const ZtString& text, const ZtString& first, const ZtString& second);
  // Translates every word marked with "$" in place ("\$" is no marker).
  ZtString TranslateDollars(const ZtString& text);

  ZtStringDB& MainTable() { return mMain; }
  ZtStringDB& CustomTable() { return mCustom; }
  ZtStringDB& CustomTable2() { return mCustom2; }

 private:
  void ChooseLanguage();
  ZtString Encoded(const ZtString& text) const;

  int mLanguage = -1;
  int mEncoding = 0;
  ZtString mLineFeed;
  bool mAutoSave = false;
  ZtStringDB mMain;
  ZtStringDB mCustom;
  ZtStringDB mCustom2;
};

#endif
