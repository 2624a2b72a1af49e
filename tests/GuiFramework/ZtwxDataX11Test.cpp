/*
 * Checks the key and value proxies, and the window geometry stored under a frame's name, at two
 * levels. The first tests put a scripted library behind the proxies, so that both the answers they
 * parse and the messages they send are in the test's hands. The later ones load the real library
 * from a temporary application folder and go through a full write and read. A read sends the bare
 * key and takes the value out of a "key = value" answer; a write sends that same form. The command
 * code given to the proxy selects the store.
 */
#include "framework/ZtwxData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "framework/ZtwxFrame.h"
#include "framework/ZtwxLink.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxdata_test {

struct Answer {
  std::string text;      // what the library answers
  std::string expected;  // what GetString returns
};

// The separator is the three characters " = ", and a key must stand before it: " = starts with it"
// gives the fallback. "Key = " does too, so a caller cannot tell an empty value from a missing
// one.
TEST(ZtwxDataTest, TheValueIsWhatFollowsTheFirstSeparator) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  library.AnswerOn(ZtPreferenceValue);
  const Answer answers[] = {
      {"Key = 0", "0"},            // not the default
      {"Key = a = b", "a = b"},    // only the first " = " separates
      {"Other = value", "value"},  // the key of the answer is not compared
      {"Key = ", "fallback"},      // empty value
      {"Key", "fallback"},         // no separator
      {" = starts with it", "fallback"},
  };
  ZtwxPrefs prefs;
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.text);
    library.Push(ZtPreferenceValue, 0, a.text.c_str());
    EXPECT_EQ(std::string(prefs.GetString("Key", "fallback").c_str()), a.expected);
  }
  const auto asked = library.CallsOf(ZtPreferenceValue);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].text, "Key");
  // Data 0 marks a read; SetString sends the same command with data 1.
  EXPECT_EQ(asked[0].data, 0);
  EXPECT_EQ(asked[0].target, 0);
  // Answers of another command are not the preferences'.
  library.Push(ZtApplicationValue, 0, "Key = other base");
  // The pushed answer has the right key, so only its command code keeps "other base" from being
  // returned.
  EXPECT_EQ(std::string(prefs.GetString("Key", "fallback").c_str()), "fallback");
}

TEST(ZtwxDataTest, WithoutALibraryTheDefaultComesBack) {
  ZT_REQUIRE_GUI();
  ZtwxData data(ZtGlobalValue);
  EXPECT_EQ(std::string(data.GetString("Anything", "default").c_str()), "default");
}

TEST(ZtwxDataTest, SetStringSendsKeySeparatorAndValue) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  ZtwxData data(ZtApplicationValue);
  // The value goes out unescaped. It survives because a read splits at the first separator only.
  data.SetString("Name", "value = with separator");
  data.SetString("Empty", "");
  const auto sent = library.CallsOf(ZtApplicationValue);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, "Name = value = with separator");
  EXPECT_EQ(sent[0].data, 1);
  EXPECT_EQ(sent[1].text, "Empty = ");
}

// The landed calibration library in an application layout, started as the
// program starts it.
class LandedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    std::filesystem::create_directories(mLayout.Path("App/Frameworks/PlugIns"));
    std::filesystem::create_directories(mLayout.Path("App/Resources"));
    std::filesystem::create_directories(mLayout.Path("App/bin"));
    std::filesystem::copy_file(ZT_PRAVIK_MONITOR_APP, mLayout.Path("App/Frameworks/PravikMonitorApp.so"));
    // Saved before the change below; while it is empty, TearDown has no directory to restore.
    mPrevious = std::filesystem::current_path();
    // The library is loaded by a path relative to App/bin, so this must come before ZtLoadAPP.
    std::filesystem::current_path(mLayout.Path("App/bin"));
    mLibrary = ZtLoadAPP("../Frameworks/PravikMonitorApp.so");
    ASSERT_NE(mLibrary, nullptr);
    SetUICommFunc(&ZtwxCommFunc);
    ASSERT_EQ(AppInit("Orvane3"), 0);
  }
  void TearDown() override {
    if (mLibrary) {
      // The callback is detached before AppDeInit, so shutdown messages no longer reach
      // ZtwxCommFunc; unloading comes last.
      SetUICommFunc(nullptr);
      AppDeInit();
      ZtUnLoadAPP(mLibrary);
    }
    // The working directory belongs to the whole process, so later tests would inherit it.
    if (!mPrevious.empty()) std::filesystem::current_path(mPrevious);
  }

 private:
  zttest::TempFolder mLayout;
  std::filesystem::path mPrevious;
  ZtLibrary* mLibrary = nullptr;
};

TEST_F(LandedLibrary, EachProxyReadsBackWhatItWrote) {
  for (unsigned long command : {ZtPreferenceValue, ZtApplicationValue, ZtGlobalValue}) {
    SCOPED_TRACE(command);
    ZtwxData data(command);
    // The command number keeps the keys of the three rounds apart.
    const std::string prefix = "ProxyTest" + std::to_string(command);
    data.SetString((prefix + "Zero").c_str(), "0");
    data.SetString((prefix + "Eq").c_str(), "a = b");
    data.SetString((prefix + "Empty").c_str(), "");
    EXPECT_EQ(std::string(data.GetString((prefix + "Zero").c_str(), "d").c_str()), "0");
    EXPECT_EQ(std::string(data.GetString((prefix + "Eq").c_str(), "d").c_str()), "a = b");
    EXPECT_EQ(std::string(data.GetString((prefix + "Empty").c_str(), "d").c_str()), "d");
    EXPECT_EQ(std::string(data.GetString((prefix + "Missing").c_str(), "d").c_str()), "d");
  }
  ZtwxPrefs prefs;
  // The literal 1013 repeats the number the prefix took from the command; if that code changes,
  // this key must follow.
  EXPECT_EQ(std::string(prefs.GetString("ProxyTest1013Zero", "d").c_str()), "0");
}

TEST_F(LandedLibrary, AWindowsGeometryIsStoredAndRestoredByTheLibrary) {
  auto* first = new ZtwxFrame(0, nullptr, wxID_ANY, "Stored geometry", wxPoint(100, 100), wxSize(300, 200),
                              wxDEFAULT_FRAME_STYLE, "Geometry-Test");
  // Both windows are shown once the window manager has placed them: a late
  // placement would move them after the geometry was set.
  ASSERT_TRUE(zttest::ShowSettled(first));
  first->RestorePosition();  // nothing stored yet; from now on moves are stored
  EXPECT_TRUE(first->SavesPositionFlag());
  first->SetSize(360, 280, 420, 330);
  // The window manager applies the new geometry asynchronously, so saving waits until the frame
  // reports it.
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return first->GetRect() == wxRect(360, 280, 420, 330); }));
  first->SavePosition();
  const wxRect stored = first->GetRect();
  first->DoClose();
  zttest::RunEventsUntil([] { return true; });
  // Same name, but another position and size, so only RestorePosition can make the rectangles
  // match.
  auto* second = new ZtwxFrame(0, nullptr, wxID_ANY, "Restored geometry", wxPoint(50, 50), wxSize(200, 150),
                               wxDEFAULT_FRAME_STYLE, "Geometry-Test");
  ASSERT_TRUE(zttest::ShowSettled(second));
  EXPECT_FALSE(second->SavesPositionFlag());
  second->RestorePosition();
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return second->GetRect() == stored; }))
      << second->GetRect().x << " " << second->GetRect().y << " " << second->GetRect().width << " "
      << second->GetRect().height;
  second->DoClose();
  zttest::RunEventsUntil([] { return true; });
}

}  // namespace ztwxdata_test
