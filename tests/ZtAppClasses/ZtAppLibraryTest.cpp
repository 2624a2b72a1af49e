// An application library driven end to end through the GUI stand-in: the
// library is copied into a tree of its own and loaded with dlopen while the
// working folder is elsewhere.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtData/ZtDataBase.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtGuiStandIn.h"
#include "support/ZtTestKit.h"

namespace ztapplibrary_test {

namespace fs = std::filesystem;

class ZtAppLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Unset("DISPLAY");
    env.Unset("ZT_RESOURCES_DIR");
    library = home.Path("App/Frameworks/ZtTestAppLibrary.so");
    fs::create_directories(home.Path("App/Frameworks/PlugIns"));
    fs::copy_file(ZT_TEST_APP_LIBRARY, library);
    fs::copy_file(std::string(ZT_TEST_PLUGIN_DIR) + "/ZtTestShapesPlugin.so",
                  home.Path("App/Frameworks/PlugIns/ZtTestShapesPlugin.so"));
    ZtDataBase strings;
    strings.SetString("Greeting/eng", "Hello from the table");
    home.WriteFile("App/Resources/TestAppStrings-UTF8.txt", strings.WriteToString().c_str());
    fs::create_directories(home.Path("elsewhere"));
    saved = fs::current_path();
    ASSERT_EQ(chdir(home.Path("elsewhere").c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(saved.c_str()), 0); }

  zttest::ScopedEnv env;
  zttest::TempHome home;
  std::string library;
  std::string saved;
};

TEST_F(ZtAppLibraryTest, TheLibraryStartsAndTalksThroughItsSixFunctions) {
  zttest::GuiStandIn gui(library);
  ASSERT_TRUE(gui.Loaded());
  EXPECT_EQ(gui.CallApp(ZtTestGreet), 1);  // no application object yet
  ASSERT_EQ(gui.AppInit("ZtTestApp"), 0);

  // Its string table comes from its own tree, not the working folder.
  EXPECT_EQ(gui.CallApp(ZtTestGreet), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtTestGreeting).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtTestGreeting)[0].text, "Hello from the table");

  // A question is answered before the library's CallUI returns.
  gui.AnswerQuestions(1);
  EXPECT_EQ(gui.CallApp(ZtTestAsk), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtQuestion).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtQuestion)[0].text, "Continue?");
  ASSERT_EQ(gui.ReceivedOf(ZtTestAnswered).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtTestAnswered)[0].data, 1);

  // The plug-ins beside the library load.
  EXPECT_EQ(gui.CallApp(ZtTestLoadPlugins), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtTestPluginsLoaded).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtTestPluginsLoaded)[0].data, 2);

  // Standard messages reach the application object.
  gui.Clear();
  gui.CallApp(ZtPreferenceValue, 1, "Language = ger");
  gui.CallApp(ZtPreferenceValue, 0, "Language");
  ASSERT_EQ(gui.ReceivedOf(ZtPreferenceValue).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtPreferenceValue)[0].text, "Language = ger");
  gui.CallApp(ZtQuit, 1);
  EXPECT_TRUE(gui.Received().empty() || gui.ReceivedOf(ZtQuit).empty());
  gui.Heartbeat();
  EXPECT_EQ(gui.ReceivedOf(ZtQuit).size(), 1u);

  // Without the GUI a question gets no answer.
  gui.Detach();
  gui.Clear();
  gui.CallApp(ZtTestAsk);
  EXPECT_TRUE(gui.Received().empty());
  gui.Attach();
  gui.Detach();
  EXPECT_EQ(gui.AppDeInit(), 0);
  EXPECT_EQ(gui.CallApp(ZtTestGreet), 1);
}

TEST_F(ZtAppLibraryTest, TheStandInAnswersDialogsChoicesAndTranslations) {
  zttest::GuiStandIn gui(library);
  ASSERT_EQ(gui.AppInit("ZtTestApp"), 0);
  gui.CallApp(ZtTestAskFile);  // cancelled file dialog
  gui.AnswerFileDialogs("/tmp/out.txt", 1);
  gui.CallApp(ZtTestAskFile);
  const auto files = gui.ReceivedOf(ZtTestFileAnswer);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].data, 0);
  EXPECT_EQ(files[0].text, "");
  EXPECT_EQ(files[1].data, 1);
  EXPECT_EQ(files[1].text, "/tmp/out.txt");
  EXPECT_EQ(files[1].data2, 1);

  gui.AnswerChoices(2, "blue");
  gui.CallApp(ZtTestAskChoice);
  ASSERT_EQ(gui.ReceivedOf(ZtChoiceDialog).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtChoiceDialog)[0].data2, 1);  // the item selected at first
  ASSERT_EQ(gui.ReceivedOf(ZtTestChoiceAnswer).size(), 1u);
  EXPECT_EQ(gui.ReceivedOf(ZtTestChoiceAnswer)[0].text, "blue");
  EXPECT_EQ(gui.ReceivedOf(ZtTestChoiceAnswer)[0].data2, 2);

  gui.Translate("Hello %1, %2", "Hallo %1 und %2");
  gui.CallApp(ZtTestSendTranslated);
  ASSERT_EQ(gui.Delivered().size(), 1u);
  EXPECT_EQ(gui.Delivered()[0].cmd, ZtSimpleText);
  EXPECT_EQ(gui.Delivered()[0].target, 5);
  EXPECT_EQ(gui.Delivered()[0].text, "Hallo World und you");
}

TEST_F(ZtAppLibraryTest, HandlerErrorsReachTheGuiAsAlerts) {
  zttest::GuiStandIn gui(library);
  ASSERT_EQ(gui.AppInit("ZtTestApp"), 0);
  // Support data into a folder that does not exist: the write fails.
  EXPECT_NE(gui.CallApp(ZtSaveSupportData, 0, home.Path("missing/support.txt")), 0);
  ASSERT_EQ(gui.ReceivedOf(ZtAlertBox).size(), 1u);
  EXPECT_GT(gui.ReceivedOf(ZtAlertBox)[0].data, 10000);
  EXPECT_FALSE(fs::exists(home.Path("missing")));
}

// The library exports the six entry functions and nothing else of its own
// (the error type is shared by design).
TEST_F(ZtAppLibraryTest, OnlyTheSixFunctionsAreExported) {
  if (!zttest::HaveTool("nm")) ZT_SKIP_WITHOUT_TOOL() << "nm (binutils) is not installed";
  bool started = false;
  const std::vector<std::string> names = zttest::OwnExportedSymbols(library, &started);
  ASSERT_TRUE(started);
  EXPECT_EQ(names, (std::vector<std::string>{"AppDeInit", "AppInit", "CallApp", "CallUI", "SetAppCommFunc",
                                             "SetUICommFunc"}));
}

}  // namespace ztapplibrary_test
