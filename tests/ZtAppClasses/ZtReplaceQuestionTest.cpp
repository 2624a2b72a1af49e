// The one question before a file is replaced, asked by whoever writes it:
// only for a file that exists, in the program's words, and only a yes
// replaces.

#include "ZtAppClasses/ZtReplaceQuestion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZtIO/ZtFileLocation.h"
#include "support/ZtTestKit.h"

namespace ztreplacequestion_test {

TEST(ZtReplaceQuestionTest, OnlyAFileThatExistsIsAskedAboutAndOnlyAYesReplacesIt) {
  const zttest::TempFolder folder;
  const std::string earlier = folder.Path("earlier.txt");
  zttest::WriteFile(earlier, "earlier");
  const struct {
    const char* what;
    std::string path;
    int answer;  // -1: no one to ask
    bool asked;
    bool mayReplace;
  } cases[] = {
      {"a new file", folder.Path("new.txt"), 0, false, true},
      {"an earlier file, yes", earlier, 1, true, true},
      {"an earlier file, no", earlier, 0, true, false},
      {"an earlier file, no one to ask", earlier, -1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> asked;
    const std::function<bool(const ZtString&)> ask = [&asked, &c](const ZtString& question) {
      asked.emplace_back(question.c_str());
      return c.answer == 1;
    };
    EXPECT_EQ(
        ZtReplaceQuestion::MayReplace(ZtFileSpec(ZtString(c.path.c_str())), c.answer < 0 ? nullptr : ask),
        c.mayReplace);
    EXPECT_EQ(asked, c.asked
                         ? std::vector<std::string>{"This file already exists! Do you want to overwrite it?"}
                         : std::vector<std::string>{});
  }
  EXPECT_EQ(zttest::ReadFile(earlier), "earlier");
}

}  // namespace ztreplacequestion_test
