// Keyboard, clipboard and display-sleep services against a real X server,
// driven and checked with xdotool, xsel and xset.

#include <gtest/gtest.h>

#include <string>

#include "ZtCore/ZtString.h"
#include "ZtSystem/ZtSystem.h"
#include "support/ZtTestKit.h"
#include "support/ZtXServer.h"

namespace ztsystemx11_test {

// Holds keys down with xdotool for the scope, releasing them at the end.
class HeldKeys {
 public:
  explicit HeldKeys(std::vector<std::string> keys) : mKeys(std::move(keys)) { Send("keydown"); }
  ~HeldKeys() { Send("keyup"); }

 private:
  void Send(const char* action) {
    std::vector<std::string> argv{"xdotool", action};
    argv.insert(argv.end(), mKeys.begin(), mKeys.end());
    const zttest::ToolResult result = zttest::RunTool(argv, std::string(), 20);
    EXPECT_EQ(result.exitCode, 0) << "xdotool " << action;
  }
  std::vector<std::string> mKeys;
};

std::string XsetQuery() {
  return zttest::RunTool({"xset", "q"}, std::string(), 20).out;
}

TEST(ZtSystemX11Test, NoKeyIsDownAtRest) {
  ZT_REQUIRE_X_SERVER();
  EXPECT_EQ(ZtSystem::GetNativeKey(), -1);
  EXPECT_TRUE(ZtSystem::TestKey(0, 0));
  EXPECT_FALSE(ZtSystem::TestKey(0, 2));
  EXPECT_FALSE(ZtSystem::TestKey(1, 0));
  EXPECT_FALSE(ZtSystem::KeyBreak());
}

struct NamedKeyCase {
  const char* xdotoolKey;
  int named;    // the named-key value
  int macCode;  // its Macintosh key code
};

TEST(ZtSystemX11Test, NamedKeysMatchTheirKeyCodes) {
  ZT_REQUIRE_X_SERVER();
  // xdotool presses the first key of a modifier (left Shift for Shift_R),
  // so the right-hand modifiers cannot be driven from here.
  const NamedKeyCase cases[] = {
      {"Escape", 1, 53}, {"Super_L", 2, 55}, {"Shift_L", 3, 56},
      {"Alt_L", 6, 58},  {"Alt_L", 7, 58},   {"Control_L", 9, 59},
  };
  for (const NamedKeyCase& c : cases) {
    SCOPED_TRACE(c.xdotoolKey);
    HeldKeys held({c.xdotoolKey});
    EXPECT_TRUE(ZtSystem::TestKey(c.named, 0));
    EXPECT_TRUE(ZtSystem::TestKey(c.macCode, 0));
    EXPECT_EQ(ZtSystem::GetNativeKey(), c.macCode);
  }
}

TEST(ZtSystemX11Test, ModifierNeedsBothKeys) {
  ZT_REQUIRE_X_SERVER();
  {
    HeldKeys held({"Super_L"});
    EXPECT_TRUE(ZtSystem::TestKey(0, 2));   // key 0 counts as down: Command alone
    EXPECT_FALSE(ZtSystem::TestKey(1, 2));  // Escape is up
  }
  {
    HeldKeys held({"Super_L", "Escape"});
    EXPECT_TRUE(ZtSystem::TestKey(1, 2));
    EXPECT_TRUE(ZtSystem::TestKey(53, 55));
    EXPECT_FALSE(ZtSystem::TestKey(1, 3));    // Shift is up
    EXPECT_EQ(ZtSystem::GetNativeKey(), 53);  // the lowest code that is down
  }
}

TEST(ZtSystemX11Test, LettersAndKeyBreak) {
  ZT_REQUIRE_X_SERVER();
  {
    HeldKeys held({"a"});
    EXPECT_EQ(ZtSystem::GetNativeKey(), 0);
  }
  {
    HeldKeys held({"period"});
    EXPECT_EQ(ZtSystem::GetNativeKey(), 47);
    EXPECT_FALSE(ZtSystem::KeyBreak());
  }
  HeldKeys held({"Super_L", "period"});
  EXPECT_TRUE(ZtSystem::KeyBreak());
}

TEST(ZtSystemX11Test, ClipboardRoundTripsThroughXsel) {
  ZT_REQUIRE_X_SERVER();
  const std::string text = "Grüße \"quoted\" $(touch X)\nsecond line";
  ZtSystem::CopyToClipboard(zttest::Text(text));
  EXPECT_EQ(zttest::RunTool({"xsel", "--clipboard", "--output"}, std::string(), 20).out, text);
  EXPECT_TRUE(ZtSystem::ClipboardHasData());

  const std::string other = "from xsel: ü";
  ASSERT_EQ(zttest::RunTool({"xsel", "--clipboard", "--input"}, other, 20).exitCode, 0);
  EXPECT_TRUE(ZtSystem::ClipboardHasData());
  EXPECT_EQ(zttest::Bytes(ZtSystem::CopyFromClipboard()), other);

  ASSERT_EQ(zttest::RunTool({"xsel", "--clipboard", "--clear"}, std::string(), 20).exitCode, 0);
  EXPECT_FALSE(ZtSystem::ClipboardHasData());
  EXPECT_EQ(zttest::Bytes(ZtSystem::CopyFromClipboard()), "");
}

TEST(ZtSystemX11Test, SystemActiveHoldsTheScreenSaverAndDPMSOff) {
  ZT_REQUIRE_X_SERVER();
  ASSERT_EQ(zttest::RunTool({"xset", "s", "600", "+dpms"}, std::string(), 20).exitCode, 0);
  const std::string before = XsetQuery();
  ASSERT_NE(before.find("timeout:  600"), std::string::npos) << before;
  const bool hasDPMS = before.find("DPMS is Enabled") != std::string::npos;

  ZtSystem::SystemActive(true);
  ZtSystem::SystemActive(true);  // a second hold changes nothing
  const std::string held = XsetQuery();
  EXPECT_NE(held.find("timeout:  0"), std::string::npos) << held;
  if (hasDPMS) {
    EXPECT_NE(held.find("DPMS is Disabled"), std::string::npos) << held;
  }

  ZtSystem::SystemActive(false);
  const std::string after = XsetQuery();
  EXPECT_NE(after.find("timeout:  600"), std::string::npos) << after;
  if (hasDPMS) {
    EXPECT_NE(after.find("DPMS is Enabled"), std::string::npos) << after;
  }
}

TEST(ZtSystemX11Test, BeepReachesTheServerWithoutError) {
  ZT_REQUIRE_X_SERVER();
  ZtSystem::Beep(0);
  ZtSystem::Beep(1);
  EXPECT_EQ(ZtSystem::GetNativeKey(), -1);  // the connection still answers
}

}  // namespace ztsystemx11_test
