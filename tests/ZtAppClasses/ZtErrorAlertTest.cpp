#include "ZtAppClasses/ZtErrorAlert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "support/ZtKeptFileChecks.h"
#include "support/ZtTestKit.h"

namespace zterroralert_test {

std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// The process's string tables for a scope, loaded from a table text, in
// English; dropped again at the end.
class ScopedTables {
 public:
  explicit ScopedTables(const std::string& text) {
    mEnv.Unset("DISPLAY");  // no keys held
    mEnv.Unset("LC_ALL");
    mEnv.Unset("LC_MESSAGES");
    mEnv.Set("LANG", "C");
    ZtLanguage::Delete();
    ZtLanguage::Instance()->LoadFromStrings(ZtString(text.c_str()), ZtString(), ZtString(), false);
    ZtLanguage::Instance()->SetLanguage(0);
  }
  ~ScopedTables() { ZtLanguage::Delete(); }
  ScopedTables(const ScopedTables&) = delete;
  ScopedTables& operator=(const ScopedTables&) = delete;

 private:
  zttest::ScopedEnv mEnv;
};

std::string Entry(const std::string& key, const std::string& text) {
  return "\"" + key + "\" = \n{\n  eng = \"" + text + "\"\n}\n";
}

class ZtErrorAlertTest : public zttest::QuietTest {};

// The shipped table holds the words of every code under its key, as the
// program's default texts have them, and the line that names the file.
TEST_F(ZtErrorAlertTest, TheShippedTableHoldsTheWordsOfEveryCode) {
  const std::string shipped =
      zttest::ReadFile((std::filesystem::path(zttest::FixtureDir()) / "../../../data/OrvaneStrings-UTF8.txt")
                           .lexically_normal()
                           .string());
  ASSERT_FALSE(shipped.empty());
  const ScopedTables tables(shipped);
  int own = 0;
  for (unsigned long code = 0; code < 100; ++code) {
    SCOPED_TRACE(code);
    const ZtString key = ZtErrorAlert::SentenceKey(code);
    if (Str(key) != "ErrorText") ++own;
    EXPECT_EQ(Str(ZtLanguage::Instance()->GetString(key, ZtString("<none>"), false)),
              ZtErrorAlert::DefaultSentence(code));
  }
  EXPECT_GT(own, 40);
  EXPECT_EQ(
      Str(ZtLanguage::Instance()->GetString(ZtString(ZtErrorAlert::kFileKey), ZtString("<none>"), false)),
      "File: %1");
}

// A translation replaces the words and the file's label; the path and what
// the raising place said stay as they are.
TEST_F(ZtErrorAlertTest, TheWordsComeFromTheStringTables) {
  const ScopedTables tables(Entry("ErrorText31", "Das Profil ist beschädigt.") +
                            Entry("ErrorFileText", "Datei %1 ist betroffen."));
  ZtError error(ZtErr::InvalidICCTag, "ICC tag element beyond the end", nullptr, 0);
  error.SetConcernedFile("/home/u/Büro.icc");
  EXPECT_EQ(
      Str(ZtErrorAlert::Text(error)),
      "Das Profil ist beschädigt.\nDatei /home/u/Büro.icc ist betroffen.\nICC tag element beyond the end");
}

// A file the program could not write whole is said with the file and the
// cause in the system's words: here a write past the file size limit, as
// on a full disk.
TEST_F(ZtErrorAlertTest, AFailedWriteSaysTheFileAndWhy) {
  zttest::TempFolder folder;
  const std::string path = folder.Path("Evaluation.html");
  const std::string content(8192, 'r');
  const zttest::FailedWrite failed = zttest::WriteOverWithLimit(path, "earlier", 4096, [&] {
    ZtFileReplacement::WriteWholeFile(ZtFileSpec(path.c_str()), content.data(),
                                      static_cast<unsigned long>(content.size()));
  });
  EXPECT_EQ(Str(ZtErrorAlert::Text(failed.error)),
            std::string(ZtErrorAlert::DefaultSentence(ZtErr::FileWriteFailed)) + "\nFile: " + path +
                "\nFile too large (errno=27)");
  // A folder that is not there: the file is not even begun.
  const std::string missing = folder.Path("gone/Evaluation.pdf");
  const ZtError notBegun = zttest::ErrorOf([&] {
    ZtFileReplacement::WriteWholeFile(ZtFileSpec(missing.c_str()), content.data(),
                                      static_cast<unsigned long>(content.size()));
  });
  EXPECT_EQ(Str(ZtErrorAlert::Text(notBegun)),
            std::string(ZtErrorAlert::DefaultSentence(ZtErr::FileNotOpen)) + "\nFile: " + missing +
                "\nNo such file or directory (errno=2)");
}

}  // namespace zterroralert_test
