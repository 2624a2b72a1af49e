#include "framework/ZtwxAnnouncer.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "support/ZtGuiTestEnv.h"

namespace ztwxannouncer_test {

// A shown frame with two fields, one after the other.
struct Frame {
  Frame() : frame(new wxFrame(nullptr, wxID_ANY, "announcer test")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    first = new wxTextCtrl(frame, wxID_ANY, "first field");
    second = new wxTextCtrl(frame, wxID_ANY, "second field");
    sizer->Add(first, 0, wxEXPAND | wxALL, 5);
    sizer->Add(second, 0, wxEXPAND | wxALL, 5);
    frame->SetSizerAndFit(sizer);
    zttest::ShowSettled(frame);
  }
  ~Frame() { frame->Destroy(); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  wxFrame* frame;
  wxTextCtrl* first;
  wxTextCtrl* second;
};

std::string Str(const wxString& text) {
  return std::string(text.utf8_str());
}

// Texts said in one step are told together once the program waits again,
// each once, line ends and runs of blanks as one blank; a blank text says
// nothing; the notification a reader reads bears what was told last, and
// the window's other controls are left as they were.
TEST(ZtwxAnnouncerTest, TextsSaidInOneStepAreToldTogetherEachOnce) {
  ZT_REQUIRE_GUI();
  Frame f;
  ZtwxAnnouncer::Say(f.first, "  \n ");
  EXPECT_EQ(ZtwxAnnouncer::Of(f.frame), nullptr);
  ZtwxAnnouncer::Say(f.first, "Measuring device connected!");
  ZtwxAnnouncer::Say(f.second, "The profile was\nsaved.  ");
  ZtwxAnnouncer::Say(f.frame, "Measuring device connected!");
  ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.second);
  ASSERT_NE(announcer, nullptr);
  EXPECT_EQ(announcer->TellCount(), 0) << "told only once the program waits again";
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == 1; }));
  EXPECT_EQ(Str(announcer->Told()), "Measuring device connected! The profile was saved.");
  EXPECT_EQ(zttest::AccessibleName(announcer), "Measuring device connected! The profile was saved.");
  EXPECT_TRUE(announcer->IsShown());
  EXPECT_EQ(announcer->GetLabel(), wxString());
  EXPECT_LE(announcer->GetSize().x, 1);

  ZtwxAnnouncer::Say(f.first, "Calibration stopped.");
  EXPECT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == 2; }));
  EXPECT_EQ(Str(announcer->Told()), "Calibration stopped.");
  EXPECT_EQ(ZtwxAnnouncer::Of(f.first), announcer) << "one announcer to a window";
  EXPECT_EQ(Str(f.first->GetValue()), "first field");
}

// A text said later is told after its delay, in the words it has then;
// what is said in the same step is told with it, before it, and not again
// where its words hold it (told at once, it would be lost among the step's
// events, and told twice where it is not); a text said in a later step
// (what the user did next) drops it, so that it never follows and hides
// that text, and what its step said is told first.
TEST(ZtwxAnnouncerTest, ATextSaidLaterIsToldAfterTheBurstUnlessTheUserSaidMoreMeanwhile) {
  ZT_REQUIRE_GUI();
  Frame f;
  std::string line = "Easy Mode Setup";
  ZtwxAnnouncer::SayLater(f.first, 300, [&] { return wxString::FromUTF8(line); });
  ZtwxAnnouncer::Say(f.first, "Measuring device connected!");
  line = "Measuring device connected! Place the instrument.";
  ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.frame);
  ASSERT_NE(announcer, nullptr);
  zttest::RunEventsUntil([] { return false; }, 100);
  EXPECT_EQ(announcer->TellCount(), 0) << Str(announcer->Told());
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == 1; }));
  EXPECT_EQ(Str(announcer->Told()), "Measuring device connected! Place the instrument.");

  ZtwxAnnouncer::SayLater(f.first, 300, [] { return wxString("Spot colors"); });
  ZtwxAnnouncer::Say(f.first, "The profile was saved.");
  // The next step.
  bool next = false;
  f.frame->CallAfter([&] { next = true; });
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return next; }));
  ZtwxAnnouncer::Say(f.second, "White XYZ: 96.4 100.0 82.5.");
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == 2; }));
  EXPECT_EQ(Str(announcer->Told()), "The profile was saved. White XYZ: 96.4 100.0 82.5.");
  zttest::RunEventsUntil([] { return false; }, 800);
  EXPECT_EQ(announcer->TellCount(), 2) << Str(announcer->Told());
}

// The library's messages of a page change's step and the page's line that
// holds the last of them are told once, together: the line's words are not
// told twice.
TEST(ZtwxAnnouncerTest, ATextSaidLaterIsNotToldTwiceWithTheMessagesOfItsStep) {
  ZT_REQUIRE_GUI();
  Frame f;
  const wxString line = "No light box is connected: open this page again.";
  ZtwxAnnouncer::SayLater(f.first, 300, [&] { return line; });
  ZtwxAnnouncer::Say(f.first, "Searching for measuring device...");
  ZtwxAnnouncer::Say(f.first, "Measuring device connected!");
  ZtwxAnnouncer::Say(f.first, line);
  ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.frame);
  ASSERT_NE(announcer, nullptr);
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == 1; }));
  zttest::RunEventsUntil([] { return false; }, 800);
  EXPECT_EQ(announcer->TellCount(), 1) << Str(announcer->Told());
  EXPECT_EQ(Str(announcer->Told()),
            "Searching for measuring device... Measuring device connected! No light box is connected: open "
            "this page "
            "again.");
}

// Texts told together are sentences: one without a stop of its own gets one
// before the next text, and the last is told as it was said.
TEST(ZtwxAnnouncerTest, TextsToldTogetherAreSentences) {
  ZT_REQUIRE_GUI();
  Frame f;
  const struct {
    std::vector<const char*> said;
    const char* told;
  } cases[] = {
      {{"Lightness (L*) enabled", "Shows the gamut of the display profile"},
       "Lightness (L*) enabled. Shows the gamut of the display profile"},
      {{"Saved!", "Where:", "/tmp/a b", "Done?", "Wait\xe2\x80\xa6", "end"},
       "Saved! Where: /tmp/a b. Done? Wait\xe2\x80\xa6 end"},
      {{"One line"}, "One line"},
  };
  ZtwxAnnouncer* announcer = ZtwxAnnouncer::In(f.frame);
  ASSERT_NE(announcer, nullptr);
  for (const auto& c : cases) {
    const int before = announcer->TellCount();
    for (const char* text : c.said) ZtwxAnnouncer::Say(f.first, wxString::FromUTF8(text));
    ASSERT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == before + 1; })) << c.told;
    EXPECT_EQ(Str(announcer->Told()), c.told);
  }
}

// A text taken back before it is told is not told (the window shows it in
// a box, which a reader reads as an alert); the rest of the step's texts
// are. Taking back a text not said, or in a window that said nothing,
// changes nothing.
TEST(ZtwxAnnouncerTest, ATextTakenBackBeforeItIsToldIsNotTold) {
  ZT_REQUIRE_GUI();
  Frame f;
  ZtwxAnnouncer::Withdraw(f.first, "nothing said yet");
  EXPECT_EQ(ZtwxAnnouncer::Of(f.frame), nullptr);
  ZtwxAnnouncer::Say(f.first, "99999 K is refused:\n the colour temperature must be from 2000 to 9500.");
  ZtwxAnnouncer::Say(f.first, "Measuring device connected!");
  ZtwxAnnouncer::Withdraw(f.second, "99999 K is refused: the colour temperature must be from 2000 to 9500.");
  ZtwxAnnouncer::Withdraw(f.second, "never said");
  ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.frame);
  ASSERT_NE(announcer, nullptr);
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return announcer->TellCount() == 1; }));
  EXPECT_EQ(Str(announcer->Told()), "Measuring device connected!");
  // All of a step's texts taken back: nothing is told.
  ZtwxAnnouncer::Say(f.first, "Refused.");
  ZtwxAnnouncer::Withdraw(f.first, "Refused.");
  zttest::RunEventsUntil([] { return false; }, 300);
  EXPECT_EQ(announcer->TellCount(), 1) << Str(announcer->Told());
}

}  // namespace ztwxannouncer_test
