/*
 * Tests the settings shared by the whole process: a database of keys, the text file it is loaded
 * from and saved to, and eight global tuning variables tied to keys of the same names. Loading a
 * file fills the database and then the variables; saving and the text form write the variables'
 * current values back among the keys. Database, variables and file location outlive a single test,
 * so the fixture moves the file into a temporary folder and resets all of them around each test.
 */
#include "ZtData/ZtGlobalData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZtCore/ZtDebug.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtDataBaseTestKit.h"
#include "ZtIO/ZtFileLocation.h"

namespace ztglobaldata_test {
using zttest::Bytes;
using zttest::Dump;
using zttest::ErrorCode;


// The preferences folder of these tests: HOME and XDG_CONFIG_HOME point into
// a temporary folder before the settings file is first located, which fixes
// its place for the process.
const std::string& ConfigFolder() {
  // Both statics are made once, on the first call, and in this order, because the folder is
  // created below the temporary home.
  static zttest::TempHome home;
  static const std::string config = [] {
    const std::string folder = home.Path("home/config");
    std::filesystem::create_directories(folder);
    return folder;
  }();
  return config;
}

class ZtGlobalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to stay ahead of the ZtGlobalDataFileSpec call, whose first use settles the path.
    const std::string folder = ConfigFolder();
    mFile = Bytes(ZtGlobalDataFileSpec().GetFullName());
    // Never the real preferences: stop here if another test fixed the place
    // of the settings file first.
    ASSERT_EQ(mFile, folder + "/ZtGlobalData.txt");
    // Removes a whole tree, not just a file, since one test puts a folder with content at this
    // path and may stop before clearing it.
    std::filesystem::remove_all(mFile);
    RestoreBuiltInValues();
    ZtGlobalData::Clear();
    mCapture = std::make_unique<zttest::DebugCapture>();
  }

  void TearDown() override {
    mCapture.reset();
    ZtGlobalData::Clear();
    RestoreBuiltInValues();
  }

  // These numbers and the texts in TuningKeys must agree: the tests compare files written from the
  // variables with those texts.
  static void RestoreBuiltInValues() {
    gBrightenerSrc2DstFactor = 0.15;
    gMixInkDefaultReflection = 0.015;
    gLCSNorm = 20.0;
    gSeparationDefaultFactor = 0.9;
    gInvColorFlags = 1;
    gInvColorDefaultRho = 0.7;
    gInvColorDefaultErrLimit = 0.1;
    gDebugLevel = 0;
  }

  void WriteFile(const std::string& text) const {
    // Binary mode keeps line ends as given on every platform, which matters for the texts with a
    // carriage return.
    std::ofstream out(mFile, std::ios::binary);
    out << text;
  }

  std::string ReadFile() const {
    std::ifstream in(mFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string mFile;

  // What was written to the debug output during the test.
  std::string Logged() const { return mCapture->Text(); }

 private:
  // Exists only from the end of SetUp to the start of TearDown, so Logged must not be called
  // outside a test body.
  std::unique_ptr<zttest::DebugCapture> mCapture;
};

// The eight tuning keys as the settings file holds them, in their order.
std::string TuningKeys(const std::string& lineEnd, int invColorFlags = 1) {
  // Whole numbers appear without a decimal point, so 20.0 is expected as 20. The line end is a
  // parameter because files use a newline and the text form a carriage return.
  const std::vector<std::string> lines = {"gBrightenerSrc2DstFactor = 0.15",
                                          "gMixInkDefaultReflection = 0.015",
                                          "gLCSNorm = 20",
                                          "gSeparationDefaultFactor = 0.9",
                                          "gInvColorFlags = " + std::to_string(invColorFlags),
                                          "gInvColorDefaultRho = 0.7",
                                          "gInvColorDefaultErrLimit = 0.1",
                                          "gDebugLevel = 0"};
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

TEST_F(ZtGlobalDataTest, LoadWithoutFileThenSaveWritesTheTuningKeys) {
  // A missing file is no error: the answer is true, the database stays empty and nothing is
  // logged.
  EXPECT_TRUE(ZtGlobalData::Load());
  EXPECT_EQ(ZtGlobalData::DB()->GetCount(), 0);
  // Asking for a missing key stores the default passed in, which is why both keys appear in the
  // saved file. The slash in the second name makes a nested group there.
  EXPECT_EQ(ZtGlobalData::GetInt("OOGLimit", 5), 5);
  EXPECT_EQ(ZtGlobalData::GetDouble("ColorPreparation/BlackReflection", 0.25), 0.25);
  EXPECT_TRUE(ZtGlobalData::Save());
  EXPECT_EQ(ReadFile(),
            "OOGLimit = 5\nColorPreparation = \n{\n\tBlackReflection = 0.25\n}\n" + TuningKeys("\n"));
  EXPECT_TRUE(Logged().empty());
}

TEST_F(ZtGlobalDataTest, LoadTakesTheTuningValuesFromTheFile) {
  WriteFile("gDebugLevel = 2\r\ngLCSNorm = 30\r\nApplicationName = Test\r\n");
  EXPECT_TRUE(ZtGlobalData::Load());
  EXPECT_EQ(gDebugLevel, 2);
  EXPECT_EQ(gLCSNorm, 30.0);
  EXPECT_EQ(gInvColorFlags, 1);
  EXPECT_EQ(Bytes(ZtGlobalData::GetString("ApplicationName", "")), "Test");
  // Keys missing from the file were added with the values in use.
  EXPECT_TRUE(ZtGlobalData::DB()->Exists("gInvColorDefaultRho"));
  gDebugLevel = 0;
}

TEST_F(ZtGlobalDataTest, ResetGoesBackToTheBuiltInValues) {
  ZtGlobalData::Load();
  ZtGlobalData::SetString("Other", "x");
  ZtGlobalData::SetDouble("gLCSNorm", 30);
  // Carries the stored 30 from the database into the variable, so that Reset has something to undo
  // in both places.
  ZtGlobalData::LoadVars();
  EXPECT_EQ(gLCSNorm, 30.0);
  ZtGlobalData::Reset();
  EXPECT_EQ(gLCSNorm, 20.0);
  EXPECT_EQ(ZtGlobalData::GetDouble("gLCSNorm", 0), 20.0);
  EXPECT_FALSE(ZtGlobalData::DB()->Exists("Other"));
}

TEST_F(ZtGlobalDataTest, BooleansAreStoredAsNumbersAndReadLeniently) {
  const struct {
    const char* stored;
    bool expected;
  } cases[] = {{"1", true},  {"-3", true},     {"true", true}, {"TRUE", true}, {"Yes", true},
               {"0", false}, {"false", false}, {"no", false},  {"", false},    {"truex", false}};
  for (const auto& c : cases) {
    ZtGlobalData::SetString("flag", c.stored);
    // The default is the opposite of the expected answer, so falling back to it would fail the
    // test. An empty text therefore counts as a stored false, not as a missing key, and truex
    // shows that the whole word must fit.
    EXPECT_EQ(ZtGlobalData::GetBool("flag", !c.expected), c.expected) << '"' << c.stored << '"';
  }
  ZtGlobalData::SetBool("flag", true);
  EXPECT_EQ(Bytes(ZtGlobalData::DB()->GetString("flag", "")), "1");
  EXPECT_TRUE(ZtGlobalData::GetBool("MonitorSimulation", true));
  EXPECT_EQ(Bytes(ZtGlobalData::DB()->GetString("MonitorSimulation", "")), "1");
}

TEST_F(ZtGlobalDataTest, TextFormAlwaysListsTheTuningKeys) {
  ZtGlobalData::SetString("a", "1");
  // Only the variable is changed; the text form must pick up the 3 without a separate call to
  // store it.
  gInvColorFlags = 3;
  const std::string text = Bytes(ZtGlobalData::GetString());
  EXPECT_EQ(text, "a = 1\r" + TuningKeys("\r", 3));
}

TEST_F(ZtGlobalDataTest, MalformedTextChangesNothing) {
  ZtGlobalData::SetString("keep", "1");
  gLCSNorm = 25;
  // The good line stands before the broken one: applied line by line, the variable would already
  // be 40 when the error comes. The explicit ZtString makes this the call that takes a whole text,
  // not the one that sets a single key.
  EXPECT_ZT_ERROR(ZtGlobalData::SetString(ZtString("gLCSNorm = 40\nbroken\n")), ZtErr::FormatErr);
  EXPECT_EQ(Bytes(ZtGlobalData::GetString("keep", "")), "1");
  EXPECT_EQ(gLCSNorm, 25.0);

  ZtGlobalData::SetString(ZtString("gLCSNorm = 40\nnew = 2\n"));
  EXPECT_EQ(gLCSNorm, 40.0);
  // A text that parses replaces the entire database, so keys it does not name are gone.
  EXPECT_FALSE(ZtGlobalData::DB()->Exists("keep"));
  EXPECT_EQ(ZtGlobalData::GetInt("new", 0), 2);
}

TEST_F(ZtGlobalDataTest, LoadOfAMalformedFileLogsAndAnswersFalse) {
  gLCSNorm = 25;
  WriteFile("gLCSNorm = 40\nbroken\n");
  // The format error that SetString raises is turned into false and a line of debug output here,
  // with the variable still at 25.
  EXPECT_FALSE(ZtGlobalData::Load());
  EXPECT_EQ(gLCSNorm, 25.0);
  EXPECT_EQ(ZtGlobalData::DB()->GetCount(), 0);
  EXPECT_NE(Logged().find("ZtGlobalData::Load"), std::string::npos);
}

TEST_F(ZtGlobalDataTest, FailedSaveLogsAndKeepsTheOldFile) {
  EXPECT_TRUE(ZtGlobalData::Save());  // nothing to write yet
  // Saving an empty database succeeds without making a file.
  EXPECT_FALSE(std::filesystem::exists(mFile));

  ZtGlobalData::SetString("v", "new");
  std::filesystem::create_directory(mFile);  // a folder where the file belongs
  // With something inside, the folder cannot be removed as an empty one to make room for the file.
  std::ofstream(mFile + "/inside") << "old";
  EXPECT_FALSE(ZtGlobalData::Save());
  EXPECT_TRUE(std::filesystem::is_directory(mFile));
  EXPECT_NE(Logged().find("ZtGlobalData::Save"), std::string::npos);
  std::filesystem::remove_all(mFile);
  // A failed save must leave no partial file under another name. The check covers the whole
  // folder, so other tests have to remove what they add to it.
  for (const auto& entry : std::filesystem::directory_iterator(ConfigFolder()))
    ADD_FAILURE() << "left behind: " << entry.path();
}

// Points the settings file into another folder of the test's preferences
// folder until the end of the test.
class SettingsFolderSwitch {
 public:
  // The saved copy is made before the body changes the path. SetPath replaces the folder only, the
  // file name stays.
  explicit SettingsFolderSwitch(const std::string& folder) : mSaved(ZtGlobalDataFileSpec()) {
    ZtGlobalDataFileSpec().SetPath(ZtString(folder.c_str()));
  }
  ~SettingsFolderSwitch() { ZtGlobalDataFileSpec() = mSaved; }
  // A copy would put the old place back a second time, whenever it happened to end.
  SettingsFolderSwitch(const SettingsFolderSwitch&) = delete;
  SettingsFolderSwitch& operator=(const SettingsFolderSwitch&) = delete;

 private:
  ZtFileSpec mSaved;
};

// On a new machine the product's sub-folder of the preferences does not
// exist yet; saving makes it.
TEST_F(ZtGlobalDataTest, SaveCreatesTheMissingSettingsFolder) {
  // Two levels are missing, Product and Sub, so making just the last one would not be enough.
  const std::string product = ConfigFolder() + "/Product";
  SettingsFolderSwitch inProduct(product + "/Sub");
  ZtGlobalData::SetString("Name", "x");
  EXPECT_TRUE(ZtGlobalData::Save());
  EXPECT_TRUE(Logged().empty());
  const std::string file = product + "/Sub/ZtGlobalData.txt";
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  // Empties the memory, so that the name read below can only come from the file.
  ZtGlobalData::Clear();
  EXPECT_TRUE(ZtGlobalData::Load());
  EXPECT_EQ(Bytes(ZtGlobalData::GetString("Name", "")), "x");
  // SetUp clears only the usual file path, so this folder would otherwise stay for the tests that
  // follow.
  std::filesystem::remove_all(product);
}

TEST_F(ZtGlobalDataTest, SaveFailsWhenTheFolderCannotBeMade) {
  const std::string blocker = ConfigFolder() + "/Blocked";
  // A regular file with this name makes it impossible to create Sub below it; the save must report
  // that and leave the file alone.
  std::ofstream(blocker) << "a file where a folder belongs";
  SettingsFolderSwitch blocked(blocker + "/Sub");
  ZtGlobalData::SetString("Name", "x");
  EXPECT_FALSE(ZtGlobalData::Save());
  EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
  EXPECT_NE(Logged().find("ZtGlobalData::Save"), std::string::npos);
  std::filesystem::remove(blocker);
}

TEST_F(ZtGlobalDataTest, SaveReplacesTheFileAndLoadReadsItBack) {
  WriteFile("old = 1\n");
  ZtGlobalData::Load();
  ZtGlobalData::Remove("old");
  ZtGlobalData::SetString("Name", "My Display");
  EXPECT_TRUE(ZtGlobalData::Save());
  // Load appended the tuning keys behind old, and Name came last; with old removed they lead the
  // file. The value is quoted because of its blank.
  EXPECT_EQ(ReadFile(), TuningKeys("\n") + "Name = \"My Display\"\n");
  ZtGlobalData::Clear();
  EXPECT_TRUE(ZtGlobalData::Load());
  ZtDataBase copy;
  ZtGlobalData::GetDB(copy);
  EXPECT_EQ(Bytes(copy.GetString("Name", "")), "My Display");
  // Eight tuning keys and Name; old must not have come back.
  EXPECT_EQ(copy.GetCount(), 9);
}

}  // namespace ztglobaldata_test
