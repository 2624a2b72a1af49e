// The keys held while the string tables load choose the language: Shift
// alone English, Shift and Option the test language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtTestKit.h"
#include "support/ZtXServer.h"

namespace ztlanguagex11_test {

bool Keys(const char* action, const std::vector<std::string>& keys) {
  std::vector<std::string> argv{"xdotool", action};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return zttest::RunTool(argv, std::string(), 20).exitCode == 0;
}

int LanguageChosenWhileHolding(const std::vector<std::string>& keys) {
  ZtDataBase table;
  table.SetString("Language", "fra");
  if (!keys.empty()) {
    EXPECT_TRUE(Keys("keydown", keys));
  }
  ZtLanguage language;
  language.LoadFromStrings(table.WriteToString(), "", "", false);
  if (!keys.empty()) {
    EXPECT_TRUE(Keys("keyup", keys));
  }
  return language.GetLanguage();
}

TEST(ZtLanguageX11Test, ShiftAndOptionChooseTheLanguage) {
  ZT_REQUIRE_X_SERVER();
  EXPECT_EQ(LanguageChosenWhileHolding({}), 2);  // the table's setting
  EXPECT_EQ(LanguageChosenWhileHolding({"Shift_L"}), 0);
  EXPECT_EQ(LanguageChosenWhileHolding({"Shift_L", "Alt_L"}), ZtLanguage::kTestLanguage);
}

}  // namespace ztlanguagex11_test
