#include "framework/ZtwxLink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtError.h"
#include "ZtSystem/ZtLibrary.h"
#include "support/ZtExportedSymbols.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxlink_test {

// Sets the language service's encoding for one test.
class ScopedEncoding {
 public:
  explicit ScopedEncoding(int encoding) : mPrevious(ZtLanguage::Instance()->GetEncoding()) {
    ZtLanguage::Instance()->SetEncoding(encoding);
  }
  ~ScopedEncoding() { ZtLanguage::Instance()->SetEncoding(mPrevious); }
  ScopedEncoding(const ScopedEncoding&) = delete;
  ScopedEncoding& operator=(const ScopedEncoding&) = delete;

 private:
  int mPrevious;
};

// An endpoint that keeps what reaches it.
class Endpoint : public ZtCommObject {
 public:
  explicit Endpoint(long id) : ZtCommObject(id, true) {}
  void DoMessage(const ZtMessage& message) override { received.push_back(message); }
  std::vector<ZtMessage> received;
};

// What the program's message function last got (installed in place of
// ZtwxCommFunc to see the text as it arrives).
struct Arrived {
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static long Receive(long, long, const char* text, long, long) {
    Text() = text ? text : "(null)";
    return 0;
  }
};

bool SlotsNull() {
  return !AppInitPtr && !AppDeInitPtr && !SetUICommFuncPtr && !CallUIPtr && !SetAppCommFuncPtr && !CallAppPtr;
}

TEST(ZtwxLinkTest, NoLibraryLeavesTheSlotsAndForwardersAtRest) {
  ZT_REQUIRE_GUI();
  EXPECT_EQ(SetUICommFunc(&ZtwxCommFunc), nullptr);  // before loading: nothing stored
  EXPECT_EQ(CallUIPtr, nullptr);
  EXPECT_EQ(ZtLoadAPP("../Frameworks/NoSuchLibrary.so"), nullptr);
  EXPECT_EQ(ZtLoadAPP("NoSuchLibrary.so"), nullptr);
  EXPECT_TRUE(SlotsNull());
  EXPECT_EQ(AppInit("Orvane3"), 0);
  EXPECT_EQ(AppDeInit(), 0);
  EXPECT_EQ(CallApp(ZtHeartbeat, 0, "", 0, 0), 0);
  EXPECT_EQ(CallUI(ZtInfoBox, 0, "x", 0, 0), 0);
}

// Which entry functions a library lacks, and whether it then loads.
struct LoadCase {
  const char* library;
  bool loads;
};

TEST(ZtwxLinkTest, LibrariesWithoutAnEntryFunction) {
  ZT_REQUIRE_GUI();
  const LoadCase cases[] = {
      {"ZtScriptedAppLibrary", true},
      {"ZtScriptedAppLibraryWithoutSetAppCommFunc", true},
      {"ZtScriptedAppLibraryWithoutCallUI", true},
      // Without these the program would run windowless, every call answered
      // "handled": not found.
      {"ZtScriptedAppLibraryWithoutAppInit", false},
      {"ZtScriptedAppLibraryWithoutAppDeInit", false},
      {"ZtScriptedAppLibraryWithoutSetUICommFunc", false},
      {"ZtScriptedAppLibraryWithoutCallApp", false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.library);
    zttest::ScriptedLibrary library(c.library, false);
    EXPECT_EQ(library.Library() != nullptr, c.loads);
    if (!c.loads) {
      EXPECT_TRUE(SlotsNull());
      continue;
    }
    const std::string name = c.library;
    EXPECT_EQ(SetAppCommFuncPtr == nullptr, name.find("WithoutSetAppCommFunc") != std::string::npos);
    EXPECT_EQ(CallUIPtr == nullptr, name.find("WithoutCallUI") != std::string::npos);
    EXPECT_TRUE(AppInitPtr && AppDeInitPtr && SetUICommFuncPtr && CallAppPtr);
  }
  EXPECT_TRUE(SlotsNull());  // each unloaded at the end of its case
}

TEST(ZtwxLinkTest, AfterUnloadingEveryForwarderAnswersZero) {
  ZT_REQUIRE_GUI();
  {
    zttest::ScriptedLibrary library;
    ASSERT_NE(library.Library(), nullptr);
    EXPECT_EQ(AppInit("Orvane3"), 0);
  }
  EXPECT_TRUE(SlotsNull());
  EXPECT_EQ(AppInit("Orvane3"), 0);
  EXPECT_EQ(AppDeInit(), 0);
  EXPECT_EQ(SetUICommFunc(&ZtwxCommFunc), nullptr);
  EXPECT_EQ(CallUI(ZtQuestion, 0, "?", 0, 0), 0);
  EXPECT_EQ(CallApp(ZtHeartbeat, 0, "", 0, 0), 0);
}

TEST(ZtwxLinkTest, TheLibraryKeepsItsOwnEntryFunctions) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library("ZtScriptedAppLibrary", false);
  ASSERT_NE(library.Library(), nullptr);
  // Before SetUICommFunc the library's own CallUI answers: 1, nothing
  // installed (the program's forwarder would answer 0).
  EXPECT_EQ(CallUI(ZtInfoBox, 0, "x", 0, 0), 1);
  library.Push(ZtInfoBox, 0, "");
  library.Run();
  // The program exports the five forwarders and nothing else of its own.
  // The running program's file through its process entry, which reaches
  // it even when a rebuild has replaced the file on disk since it started.
  const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
  bool started = false;
  std::vector<std::string> exported;
  for (const std::string& name : zttest::OwnExportedSymbols(self, &started)) {
    // The toolkit's own: its data copied into the program (versioned names)
    // and its classes' and the standard library's vague-linkage definitions
    // that the toolkit's libraries bind to.
    if (name.find('@') != std::string::npos || name.find("wx") != std::string::npos ||
        name.find("std::") != std::string::npos || name.find("environ") != std::string::npos)
      continue;
    exported.push_back(name);
  }
  ASSERT_TRUE(started) << "nm could not read " << self;
  std::sort(exported.begin(), exported.end());
  EXPECT_EQ(exported, (std::vector<std::string>{"AppDeInit", "AppInit", "CallApp", "CallUI", "SetUICommFunc"}));
}

TEST(ZtwxLinkTest, MessagesReachTheEndpointsOfTheirTarget) {
  ZT_REQUIRE_GUI();
  zttest::ScriptedLibrary library;
  ASSERT_NE(library.Library(), nullptr);
  Endpoint zero(0);
  Endpoint seven(7);
  Endpoint nine(9);
  library.Push(ZtTestGreeting, 0, "to all", 0);
  library.Push(ZtTestGreeting, 0, "to 7", 7);
  library.Push(ZtTestGreeting, 0, nullptr, 9);
  library.Run();
  ASSERT_EQ(zero.received.size(), 1u);
  ASSERT_EQ(seven.received.size(), 2u);
  ASSERT_EQ(nine.received.size(), 2u);
  EXPECT_STREQ(seven.received[1].GetStr().c_str(), "to 7");
  EXPECT_STREQ(nine.received[0].GetStr().c_str(), "to all");
  EXPECT_STREQ(nine.received[1].GetStr().c_str(), "");  // a null text arrives empty
  // And the program's null text reaches the library empty.
  CallApp(ZtTestGreet, 0, nullptr, 0, 0);
  ASSERT_FALSE(library.CallsOf(ZtTestGreet).empty());
  EXPECT_EQ(library.CallsOf(ZtTestGreet)[0].text, "");
}

TEST(ZtwxLinkTest, ErrorsOfEndpointsStayInTheProgram) {
  ZT_REQUIRE_GUI();
  class Thrower : public ZtCommObject {
   public:
    Thrower() : ZtCommObject(3, true) {}
    void DoMessage(const ZtMessage& message) override {
      if (message.GetCmd() == ZtTestGreeting) ZT_THROW(ZtErr::IndexError);
    }
  } thrower;
  EXPECT_EQ(ZtwxCommFunc(ZtTestGreeting, 0, "x", 0, 3), 0);
}

// One text in the program's encoding and in UTF-8, both ways.
struct EncodingCase {
  int encoding;
  const char* program;  // the program's bytes
  const char* library;  // UTF-8
  const char* iconvName;
};

TEST(ZtwxLinkTest, TextsAreConvertedAtTheBoundary) {
  ZT_REQUIRE_GUI();
  ZT_REQUIRE_GUI_TOOL("iconv");
  const EncodingCase cases[] = {
      {1, "\xc3\xbc\xc3\x9f \xce\x94", "\xc3\xbc\xc3\x9f \xce\x94", nullptr},
      {2, "\xfc\xdf", "\xc3\xbc\xc3\x9f", "ISO-8859-1"},
      {3, "\x9f\xa7", "\xc3\xbc\xc3\x9f", "MACINTOSH"},
  };
  zttest::ScriptedLibrary library;
  ASSERT_NE(library.Library(), nullptr);
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.encoding);
    const ScopedEncoding encoding(c.encoding);
    library.Clear();
    CallApp(ZtTestGreet, 0, c.program, 0, 0);
    ASSERT_EQ(library.CallsOf(ZtTestGreet).size(), 1u);
    EXPECT_EQ(library.CallsOf(ZtTestGreet)[0].text, c.library);
    SetUICommFunc(&Arrived::Receive);
    library.Push(ZtTestGreeting, 0, c.library);
    library.Run();
    SetUICommFunc(&ZtwxCommFunc);
    EXPECT_EQ(Arrived::Text(), c.program);
    if (c.iconvName) {
      // glibc's iconv agrees in both directions.
      const zttest::ToolResult to = zttest::RunTool({"iconv", "-f", "UTF-8", "-t", c.iconvName}, c.library, 10);
      EXPECT_EQ(to.out, c.program);
      const zttest::ToolResult from = zttest::RunTool({"iconv", "-f", c.iconvName, "-t", "UTF-8"}, c.program, 10);
      EXPECT_EQ(from.out, c.library);
    }
  }
  // Characters ISO 8859-1 lacks: a Greek capital delta becomes d, anything
  // else above U+00FF a question mark.
  const ScopedEncoding iso(2);
  SetUICommFunc(&Arrived::Receive);
  library.Push(ZtTestGreeting, 0, "\xce\x94-\xe4\xb8\x80");
  library.Run();
  SetUICommFunc(&ZtwxCommFunc);
  EXPECT_EQ(Arrived::Text(), "d-?");
}

}  // namespace ztwxlink_test
