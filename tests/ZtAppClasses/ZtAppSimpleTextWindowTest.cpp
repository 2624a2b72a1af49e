/*
 * Checks the simple text window by the messages it exchanges with a recorded GUI.
 * ProcessObjectList plays the GUI and delivers edits and the close message under the window's
 * RefID, and the recorder shows what the window sends. The window releases itself on closing, so
 * its id is read beforehand and its pointer is not used afterwards.
 */
#include "ZtAppClasses/ZtAppSimpleTextWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessageCodes.h"
#include "support/ZtTestKit.h"
#include "support/ZtUIRecorder.h"

namespace ztappsimpletextwindow_test {

using Msg = zttest::UIRecorder::Message;

// The diagnostic text lists the registered objects, so the class name disappears from it once the
// window is gone.
bool Registered(const char* className) {
  return std::string(ZtCommObject::GetDiagnostic().c_str()).find(className) != std::string::npos;
}

class ZtAppSimpleTextWindowTest : public zttest::QuietTest {
 protected:
  zttest::UIRecorder ui;
};

TEST_F(ZtAppSimpleTextWindowTest, ShowsTitleAndTextAndKeepsEdits) {
  auto* window = new ZtAppSimpleTextWindow("Log");
  const long id = window->GetRefID();
  EXPECT_EQ(id, reinterpret_cast<long>(window));
  window->SetText("first");
  // SetText sends the text even before Init. It is cleared here so that the comparison sees just
  // the three messages of Init, in their order.
  ui.Clear();
  window->Init();
  const std::vector<Msg> opened = {{ZtOpenSimpleTextWindow, 0, id, "", 0},
                                   {ZtWindowTitle, id, 0, "Log", 0},
                                   {ZtSimpleText, id, 0, "first", 0}};
  EXPECT_EQ(ui.Sent(), opened);

  // The user's edit comes back and is kept, nothing is echoed.
  ui.Clear();
  ZtCommObject::ProcessObjectList(ZtMessage(ZtSimpleText, id, 0, "edited"));
  EXPECT_EQ(window->GetText(), ZtString("edited"));
  EXPECT_TRUE(ui.Sent().empty());

  // Closed by the GUI: the window goes, and releases itself.
  ZtCommObject::ProcessObjectList(ZtMessage(ZtClose, id, 0));
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtClose, id, 0, "", 0}}));
  EXPECT_FALSE(Registered("ZtAppSimpleTextWindow"));
}

TEST_F(ZtAppSimpleTextWindowTest, CloseReleasesTheWindow) {
  auto* window = new ZtAppSimpleTextWindow("Log");
  const long id = window->GetRefID();
  window->SetText("shown");
  EXPECT_EQ(ui.Sent(), (std::vector<Msg>{{ZtSimpleText, id, 0, "shown", 0}}));
  window->Close();
  EXPECT_FALSE(Registered("ZtAppSimpleTextWindow"));
}

}  // namespace ztappsimpletextwindow_test
