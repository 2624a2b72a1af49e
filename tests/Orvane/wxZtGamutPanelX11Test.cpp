// The gamut view page over the scripted library playing the library's
// gamut view: the profile list, the adopted id and its drop targets, the
// outlines on the graph pane, slot selection with the "File: " entry, the
// indicators and their preferences, and the user's actions.
#include "wxZtGamutPanel.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxCommObject.h"
#include "framework/ZtwxGraphPane.h"
#include "framework/ZtwxToolkit.h"
#include "support/ZtGuiTestEnv.h"

namespace wxztgamutpanel_test {

using zttest::M;
using Sent = std::vector<std::string>;

constexpr long kDisplayClass = 0x6D6E7472;  // 'mntr'
constexpr long kOutputClass = 0x70727472;   // 'prtr'
constexpr long kViewId = 77;
const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
const char* const kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kITULab = "/usr/share/color/icc/ITULab.icc";
const char* const kGray = "/usr/share/color/icc/Gray.icc";

std::string Rgb(int r, int g, int b) {
  return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
}

struct Fixture {
  Fixture() { page = zttest::GuidePage<wxZtGamutPanel>(guide, ZtwxOrvGuideDlg::kGamutViewPage); }

  // The library calls but the test's own request to run its script.
  Sent Calls() const {
    Sent sent;
    for (const std::string& call : zttest::SentBut7006(guide))
      if (call.rfind(std::to_string(ZtTestScriptRun) + " ", 0) != 0) sent.push_back(call);
    return sent;
  }
  wxChoice* Choice(int id) const { return dynamic_cast<wxChoice*>(page->FindWindow(id)); }
  std::vector<std::string> Items(int id) const {
    std::vector<std::string> items;
    for (unsigned i = 0; i < Choice(id)->GetCount(); ++i)
      items.push_back(Choice(id)->GetString(i).ToStdString());
    return items;
  }
  bool Enabled(int id) const { return page->FindWindow(id)->IsEnabled(); }
  // The centre of a slot's indicator, which takes the slot's colour.
  std::string Indicator(int buttonId) const {
    const wxImage image =
        dynamic_cast<wxBitmapButton*>(page->FindWindow(buttonId))->GetBitmapLabel().ConvertToImage();
    return Rgb(image.GetRed(7, 7), image.GetGreen(7, 7), image.GetBlue(7, 7));
  }
  // The library's list: a display heading, two display profiles, an output
  // heading and one output profile.
  void DeliverList() {
    guide.Deliver(ZtICCProfileMgrList, 0, "", kViewId);
    guide.Deliver(ZtICCProfileMgrList, 0, "Display Class", kViewId);
    guide.Deliver(ZtICCProfileMgrList, kDisplayClass, kSRGB, kViewId);
    guide.Deliver(ZtICCProfileMgrList, kDisplayClass, kAdobe, kViewId);
    guide.Deliver(ZtICCProfileMgrList, 0, "Output Class", kViewId);
    guide.Deliver(ZtICCProfileMgrList, kOutputClass, kITULab, kViewId);
  }
  void Adopt() { guide.Deliver(ZtGamutViewer, kViewId); }
  // A message from the gamut view, the calls made while it is handled kept.
  void DeliverKeepingCalls(long command, long data, const char* text) {
    guide.library.Clear();
    guide.library.Push(command, data, text, kViewId);
    guide.library.Run();
  }
  std::string Commands() const { return page->GraphPane()->GetCommands().c_str(); }

  zttest::ScopedStringTables tables;
  zttest::TestGuide guide;
  wxZtGamutPanel* page = nullptr;
};

TEST(wxZtGamutPanelTest, ConstructionLeavesTheSlotsOffAndTheColoursAtTheirDefaults) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ZtwxGraphPane* pane = f.page->GraphPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetId(), 10277);
  // The a*b* picture from ../Resources, the range of the plot.
  ASSERT_NE(pane->BackgroundImage(), nullptr);
  EXPECT_TRUE(pane->BackgroundImage()->image.IsOk());
  EXPECT_EQ(f.Commands(), " r -150.000000 -150.000000 150.000000 150.000000");
  for (int id : {10280, 10284, 10288, 10278, 10279}) EXPECT_FALSE(f.Enabled(id)) << id;
  EXPECT_EQ(f.Items(10282), (std::vector<std::string>{"ChoiceItem"}));
  EXPECT_EQ(f.Items(10291), (std::vector<std::string>{"Perceptual", "Relative Colorimetric", "Saturation",
                                                      "Absolute Colorimetric"}));
  // No preference holds a colour: red, green and blue.
  EXPECT_EQ(f.Indicator(10281), Rgb(255, 0, 0));
  EXPECT_EQ(f.Indicator(10285), Rgb(0, 255, 0));
  EXPECT_EQ(f.Indicator(10289), Rgb(0, 0, 255));
  EXPECT_EQ(f.page->GetRefID(), zttest::TestGuide::kId);
}

// The picture is loaded while the page has no size yet; once the page is
// shown it lies under the whole plot.
TEST(wxZtGamutPanelTest, TheABPictureCoversThePlotOnceThePageIsShown) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ZtwxGraphPane* pane = f.page->GraphPane();
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kGamutViewPage, 0, 0, 0);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return pane->GetSize().x > 100; }, 5000));
  const ZtwxGraphPane::ImageData* image = pane->BackgroundImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->image.IsOk());
  EXPECT_EQ(wxRect(image->left, image->top, image->right - image->left, image->bottom - image->top),
            wxRect(wxPoint(0, 0), pane->GetClientSize()));
}

TEST(wxZtGamutPanelTest, TheGamutViewAnswersInsideConstructionAndTheListIsAskedUnderItsId) {
  ZT_REQUIRE_GUI();
  zttest::ScopedStringTables tables;
  zttest::ScriptedLibrary library;
  // The library opens its view when asked and names it at once.
  library.Push(ZtGamutViewer, kViewId, "", 42);
  library.AnswerOn(ZtGamutViewer);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "gamut view");
  auto* page = new wxZtGamutPanel(frame, 42);
  EXPECT_EQ(page->GetRefID(), kViewId);
  const std::vector<zttest::LibraryCall> lists = library.CallsOf(ZtICCProfileMgrList);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].target, kViewId);
  for (const zttest::LibraryCall& colour : library.CallsOf(ZtGamutViewProfileLineColor))
    EXPECT_EQ(colour.target, kViewId);
  EXPECT_NE(page->FindWindow(10282)->GetDropTarget(), nullptr);
  zttest::TestGuide::DestroyWindow(frame);
}

TEST(wxZtGamutPanelTest, TheGamutViewsIdIsAdoptedAndDroppedFilesGoToTheirSlot) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  EXPECT_EQ(f.page->GetRefID(), kViewId);
  // Messages to the guide's id no longer reach the page.
  f.guide.Deliver(ZtGamutViewLightness, 30);
  EXPECT_EQ(zttest::SliderValue(f.page, 10278), 0);
  f.guide.Deliver(ZtGamutViewLightness, 30, "", kViewId);
  EXPECT_EQ(zttest::SliderValue(f.page, 10278), 30);
  const struct {
    int id;
    int slot;
  } targets[] = {{10282, 0}, {10286, 1}, {10290, 2}, {10283, 0}, {10287, 1}, {10291, 2}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.id);
    auto* target = dynamic_cast<ZtwxFileDropTarget*>(f.page->FindWindow(t.id)->GetDropTarget());
    ASSERT_NE(target, nullptr);
    f.guide.library.Clear();
    wxArrayString files;
    files.Add(kGray);
    target->OnDropFiles(1, 1, files);
    EXPECT_EQ(f.Calls(), (Sent{M(ZtGamutViewProfileSet, kViewId, t.slot, kGray)}));
  }
}

// The list keeps the library's headings as separators; the choices offer
// its profiles only, so that no heading can be chosen or be where a choice
// opens.
TEST(wxZtGamutPanelTest, TheProfileListKeepsHeadingsAsSeparatorsAndTheChoicesOnlyProfiles) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.DeliverList();
  const std::vector<std::string> names{"sRGB.icc", "AdobeRGB1998.icc", "ITULab.icc"};
  for (int id : {10282, 10286, 10290}) EXPECT_EQ(f.Items(id), names) << id;  // "ChoiceItem" cleared
  const ZtProfileList& list = f.page->ProfileList();
  ASSERT_EQ(list.GetCount(), 5);
  const bool separators[] = {true, false, false, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.IsSeparator(i), separators[i]) << i;
  EXPECT_EQ(std::string(list.GetProfile(1).GetFullName().c_str()), kSRGB);

  // A name the list holds already is not added to it, but the choices get
  // it after the list's profiles: the next entry writes over it, so only a
  // duplicate at the end stays in the choices.
  f.guide.Deliver(ZtICCProfileMgrList, kOutputClass, "/elsewhere/sRGB.icc", kViewId);
  f.guide.Deliver(ZtICCProfileMgrList, kOutputClass, kGray, kViewId);
  EXPECT_EQ(list.GetCount(), 6);
  EXPECT_EQ(f.Items(10282).back(), "Gray.icc");
  EXPECT_EQ(f.Items(10282).size(), 4u);
  f.guide.Deliver(ZtICCProfileMgrList, kOutputClass, "/elsewhere/Gray.icc", kViewId);
  EXPECT_EQ(list.GetCount(), 6);
  EXPECT_EQ(f.Items(10282).size(), 5u);
  EXPECT_EQ(f.Items(10282).back(), "Gray.icc");

  // The empty text starts the list afresh.
  f.guide.Deliver(ZtICCProfileMgrList, 0, "", kViewId);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(f.Items(10286).empty());
}

TEST(wxZtGamutPanelTest, AnOutlineIsDrawnClosedWithItsWhitePointAndColoursTheSlot) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  ZtwxGraphPane* pane = f.page->GraphPane();
  f.guide.Deliver(ZtGamutViewProfileData, -1, "", kViewId);
  EXPECT_EQ(f.Commands(), "");
  f.DeliverKeepingCalls(ZtGamutViewProfileData, 0,
                        "\tDisplay\t255\t0\t0\t10.0\t20.0\t30.0\t40.0\t50.0\t0.0\tend\tWhite\t0.5\t-1,2");
  EXPECT_EQ(f.Commands(),
            " c 255 0 0 r -150.000000 -150.000000 150.000000 150.000000 lw 2"
            " m 10.000000 20.000000 l 30.000000 40.000000 l 50.000000 0.000000 l 10.000000 20.000000"
            " lw 1 p 0.500000 -1.200000");
  EXPECT_TRUE(f.Enabled(10280));
  EXPECT_TRUE(zttest::Checked(f.page, 10280));
  EXPECT_EQ(f.Indicator(10281), Rgb(255, 0, 0));
  EXPECT_EQ(f.Calls(), (Sent{M(ZtPreferenceValue, 0, 1, "GamutView/Line1Color = 255,0,0")}));
  // A slot ticked: "Projection" and the slider are usable.
  EXPECT_TRUE(f.Enabled(10279));
  EXPECT_TRUE(f.Enabled(10278));
  f.guide.Deliver(ZtGamutViewProfileData, -2, "", kViewId);

  // The pane's pixels: a red outline two pixels wide, a white dot at the
  // white point over the picture. World (30, 40) is pixel (120, 60) of 201.
  const wxImage image = pane->RenderBitmap().ConvertToImage();
  const auto at = [&](int x, int y) {
    return Rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  };
  EXPECT_EQ(at(pane->ScaleX(30), pane->ScaleY(40)), Rgb(255, 0, 0));
  EXPECT_EQ(at(pane->ScaleX(30), pane->ScaleY(10)), Rgb(255, 0, 0));     // the closing line's middle
  EXPECT_EQ(at(pane->ScaleX(0.5), pane->ScaleY(-1.2)), Rgb(255, 0, 0));  // the dot in the drawing colour
}

TEST(wxZtGamutPanelTest, OutlineTextsThatDrawLittleOrNothing) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  struct Case {
    const char* name;
    long slot;
    const char* text;
    const char* commands;  // after a clear
    bool ticked;           // slot 1's check box afterwards
  };
  const Case cases[] = {
      {"two points: one line, not closed", 1, "P\t0\t0\t255\t1\t2\t3\t4\tend",
       " c 0 0 255 r -150.000000 -150.000000 150.000000 150.000000 lw 2 m 1.000000 2.000000 l 3.000000 "
       "4.000000 lw 1",
       true},
      {"an empty name", 1, "\t\t", "", false},
      {"no blue", 1, "P\t0\t0", "", true},
      {"image data", -3, "P\t0\t0\t255\t1\t2\tend", "", false},
      {"a point without b*", 1, "P\t1\t2\t3\t5",
       " c 1 2 3 r -150.000000 -150.000000 150.000000 150.000000 lw 2 lw 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.guide.Deliver(ZtGamutViewProfileData, -1, "", kViewId);
    zttest::SetCheck(f.page, 10284, false);
    f.guide.Deliver(ZtGamutViewProfileData, c.slot, c.text, kViewId);
    EXPECT_EQ(f.Commands(), c.commands);
    EXPECT_EQ(zttest::Checked(f.page, 10284), c.ticked);
  }
}

TEST(wxZtGamutPanelTest, LightnessFromTheLibraryAndTheControlsItEnables) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.guide.Deliver(ZtGamutViewLightness, 50, "", kViewId);
  EXPECT_EQ(zttest::SliderValue(f.page, 10278), 50);
  EXPECT_FALSE(zttest::Checked(f.page, 10279));
  EXPECT_FALSE(f.Enabled(10278));  // no slot ticked yet
  f.guide.Deliver(ZtGamutViewProfileData, 2, "P\t1\t2\t3\tend", kViewId);
  EXPECT_TRUE(f.Enabled(10278));
  f.guide.Deliver(ZtGamutViewLightness, -1, "", kViewId);
  EXPECT_TRUE(zttest::Checked(f.page, 10279));
  EXPECT_EQ(zttest::SliderValue(f.page, 10278), 50);
  EXPECT_TRUE(f.Enabled(10279));
  EXPECT_FALSE(f.Enabled(10278));
  // All slots cleared: both are disabled.
  f.guide.library.Clear();
  zttest::SetCheck(f.page, 10288, false);
  EXPECT_FALSE(f.Enabled(10278));
  EXPECT_FALSE(f.Enabled(10279));
  EXPECT_EQ(f.Calls(), (Sent{M(ZtGamutViewProfileSet, kViewId, 2)}));
}

// Each change of the L* slider's state the user makes on the page shown is
// told to screen readers as it happens (the keyboard is on the box that
// changed it, and a reader says nothing of another control's state): a
// gamut shown enables it, Gamut Projection ticked disables it, untick
// enables it, the last gamut hidden disables it. A change that leaves it as
// it was tells nothing. So does one made while the page is hidden (the
// program starts on another page) or while the keyboard is elsewhere (the
// navigation that opened the page): the user has not met the slider.
TEST(wxZtGamutPanelTest, TheLightnessSlidersEnablingIsToldWhereTheUserChangedIt) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  const auto told = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.page);
    return announcer ? announcer->TellCount() : 0;
  };
  const auto onPage = [&] {
    f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kGamutViewPage, 0, 0, 0);
    ASSERT_TRUE(ZtwxToolkit::FocusControl(f.page->FindWindow(10281)));  // the first gamut's colour
  };
  const auto elsewhere = [&] {
    f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kGamutViewPage, 0, 0, 0);
    ASSERT_TRUE(ZtwxToolkit::FocusControl(f.guide.window->FindWindow(10172)));
  };
  const auto hidden = [&] { f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kStartPage, 0, 0, 0); };
  const auto show = [&] { f.guide.Deliver(ZtGamutViewProfileData, 2, "P\t1\t2\t3\tend", kViewId); };
  const auto hide = [&] { zttest::SetCheck(f.page, 10288, false); };
  const struct {
    const char* what;
    std::function<void()> where;
    std::function<void()> change;
    const char* said;  // nullptr: nothing told
  } cases[] = {
      {"a gamut shown on a hidden page", hidden, show, nullptr},
      {"the gamut hidden on a hidden page", hidden, hide, nullptr},
      {"a gamut shown, the keyboard elsewhere", elsewhere, show, nullptr},
      {"the gamut hidden, the keyboard elsewhere", elsewhere, hide, nullptr},
      {"a gamut shown", onPage, show, "Lightness (L*) enabled"},
      {"projection ticked", onPage, [&] { zttest::SetCheck(f.page, 10279, true); }, "Lightness (L*) disabled"},
      {"projection ticked again", onPage, [&] { zttest::SetCheck(f.page, 10279, true); }, nullptr},
      {"projection unticked", onPage, [&] { zttest::SetCheck(f.page, 10279, false); }, "Lightness (L*) enabled"},
      {"the gamut hidden", onPage, hide, "Lightness (L*) disabled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.where();
    // The page's instruction, told a while after the page opens, told.
    zttest::RunEventsUntil([] { return false; }, 800);
    const int before = told();
    c.change();
    if (c.said) {
      ASSERT_TRUE(zttest::RunEventsUntil([&] { return told() > before; }));
      EXPECT_EQ(ZtwxAnnouncer::Of(f.page)->Told().ToStdString(), c.said);
    }
    zttest::RunEventsUntil([] { return false; }, 200);
    EXPECT_EQ(told(), before + (c.said ? 1 : 0));
  }
}

// The choices show no profile until one is chosen or the library names one.
TEST(wxZtGamutPanelTest, TheChoicesShowNoProfileUntilOneIsChosen) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.DeliverList();
  for (int id : {10282, 10286, 10290}) EXPECT_EQ(f.Choice(id)->GetSelection(), wxNOT_FOUND) << id;
  f.guide.Deliver(ZtGamutViewProfileSet, 2, kAdobe, kViewId);
  EXPECT_EQ(f.Choice(10290)->GetStringSelection(), "AdobeRGB1998.icc");
}

// The slots' check boxes (no label) and colour buttons (a picture) have
// names a screen reader says, one for each slot.
TEST(wxZtGamutPanelTest, TheSlotsCheckBoxesAndColourButtonsHaveAccessibleNames) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const struct {
    int id;
    const char* name;
  } cases[] = {{10280, "Show gamut 1"},
               {10284, "Show gamut 2"},
               {10288, "Show gamut 3"},
               {10281, "Outline colour of gamut 1"},
               {10285, "Outline colour of gamut 2"},
               {10289, "Outline colour of gamut 3"}};
  for (const auto& c : cases) EXPECT_EQ(zttest::AccessibleName(f.page->FindWindow(c.id)), c.name) << c.id;
}

TEST(wxZtGamutPanelTest, AProfileOutsideTheListShowsAsAFileEntryUntilTheNextSelection) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.DeliverList();
  f.guide.Deliver(ZtGamutViewProfileSet, 1, "/home/user/Measured.icc", kViewId);
  EXPECT_EQ(f.Items(10286).front(), "File: Measured.icc");
  EXPECT_EQ(f.Choice(10286)->GetSelection(), 0);
  EXPECT_EQ(f.Items(10286).size(), 4u);
  EXPECT_EQ(f.Items(10282).front(), "sRGB.icc");  // other slots untouched
  EXPECT_EQ(std::string(f.page->SlotPath(1).c_str()), "/home/user/Measured.icc");

  // While the entry shows, a selection is the profile of the name it shows.
  f.guide.library.Clear();
  f.Choice(10286)->SetSelection(2);  // "AdobeRGB1998.icc"
  zttest::TestGuide::Fire(f.page, 10286, wxEVT_CHOICE);
  Sent sent = f.Calls();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), M(ZtGamutViewProfileSet, kViewId, 1, kAdobe));

  // The next selection by the library removes the entry; a listed path
  // selects its entry (case ignored).
  f.guide.Deliver(ZtGamutViewProfileSet, 1, "/USR/share/color/icc/colord/sRGB.icc", kViewId);
  EXPECT_EQ(f.Items(10286).front(), "sRGB.icc");
  EXPECT_EQ(f.Items(10286).size(), 3u);
  EXPECT_EQ(f.Choice(10286)->GetSelection(), 0);
  // An empty text, or a slot beyond the three, changes nothing.
  f.guide.Deliver(ZtGamutViewProfileSet, 1, "", kViewId);
  f.guide.Deliver(ZtGamutViewProfileSet, 3, "/x/Other.icc", kViewId);
  EXPECT_EQ(f.Choice(10286)->GetSelection(), 0);
  EXPECT_EQ(f.Items(10290).front(), "sRGB.icc");
}

TEST(wxZtGamutPanelTest, ChoosingAProfileTicksTheSlotAndSendsItsPath) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.DeliverList();
  // A profile: the indicator black (no colour chosen yet) and stored so,
  // then the path.
  f.guide.library.Clear();
  EXPECT_FALSE(zttest::Checked(f.page, 10288));
  f.Choice(10290)->SetSelection(2);
  zttest::TestGuide::Fire(f.page, 10290, wxEVT_CHOICE);
  EXPECT_EQ(f.Calls(), (Sent{M(ZtPreferenceValue, 0, 1, "GamutView/Line3Color = 0,0,0"),
                             M(ZtGamutViewProfileSet, kViewId, 2, kITULab)}));
  EXPECT_TRUE(zttest::Checked(f.page, 10288));
  EXPECT_EQ(f.Indicator(10289), Rgb(0, 0, 0));
  EXPECT_TRUE(f.Enabled(10279));
  // The slot's box cleared and ticked again: off, then its path.
  f.guide.library.Clear();
  zttest::SetCheck(f.page, 10288, false);
  zttest::SetCheck(f.page, 10288, true);
  EXPECT_EQ(f.Calls(),
            (Sent{M(ZtGamutViewProfileSet, kViewId, 2), M(ZtGamutViewProfileSet, kViewId, 2, kITULab)}));
  // A ticked box of a slot without a path sends the empty text.
  f.guide.library.Clear();
  zttest::SetCheck(f.page, 10280, true);
  EXPECT_EQ(f.Calls(), (Sent{M(ZtGamutViewProfileSet, kViewId, 0)}));
}

TEST(wxZtGamutPanelTest, IntentsBothWays) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  const auto intents = [&] {
    std::vector<int> selected;
    for (int id : {10283, 10287, 10291}) selected.push_back(f.Choice(id)->GetSelection());
    return selected;
  };
  f.guide.Deliver(ZtGamutViewProfileSetRendering, -1, "", kViewId);  // data2 0
  f.guide.library.Push(ZtGamutViewProfileSetRendering, -1, "", kViewId, 3);
  f.guide.library.Run();
  EXPECT_EQ(intents(), (std::vector<int>{3, 3, 3}));
  f.guide.library.Push(ZtGamutViewProfileSetRendering, 1, "", kViewId, 2);
  f.guide.library.Push(ZtGamutViewProfileSetRendering, 2, "", kViewId, 9);    // no such intent
  f.guide.library.Push(ZtGamutViewProfileSetRendering, -1, "", kViewId, -1);  // nor this one
  f.guide.library.Run();
  EXPECT_EQ(intents(), (std::vector<int>{3, 2, 3}));
  f.guide.library.Clear();
  f.Choice(10287)->SetSelection(1);
  zttest::TestGuide::Fire(f.page, 10287, wxEVT_CHOICE);
  const std::vector<zttest::LibraryCall> calls = f.guide.library.CallsOf(ZtGamutViewProfileSetRendering);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].target, kViewId);
  EXPECT_EQ(calls[0].data, 1);
  EXPECT_EQ(calls[0].data2, 1);
}

TEST(wxZtGamutPanelTest, TheSliderAndProjectionAskForTheirSection) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.guide.Deliver(ZtGamutViewProfileData, 0, "P\t1\t2\t3\tend", kViewId);
  f.guide.library.Clear();
  zttest::MoveSlider(f.page, 10278, 65);
  zttest::SetCheck(f.page, 10279, true);
  EXPECT_FALSE(f.Enabled(10278));
  zttest::SetCheck(f.page, 10279, false);
  EXPECT_TRUE(f.Enabled(10278));
  EXPECT_EQ(f.Calls(), (Sent{M(ZtGamutViewLightness, kViewId, 65), M(ZtGamutViewLightness, kViewId, -1),
                             M(ZtGamutViewLightness, kViewId, 65)}));
}

TEST(wxZtGamutPanelTest, AChosenColourIsSentStoredAndShown) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  f.DeliverList();
  f.guide.Deliver(ZtGamutViewProfileSet, 1, kAdobe, kViewId);
  f.guide.library.Clear();
  f.page->ApplyChosenColour(1, wxColour(10, 20, 30));
  EXPECT_EQ(f.Calls(), (Sent{M(ZtGamutViewProfileLineColor, kViewId, 1, "10 20 30"),
                             M(ZtGamutViewProfileSet, kViewId, 1, kAdobe),
                             M(ZtPreferenceValue, 0, 1, "GamutView/Line2Color = 10,20,30")}));
  EXPECT_EQ(f.Indicator(10285), Rgb(10, 20, 30));
  // A later choice of a profile paints the slot in the stored colour.
  f.guide.library.Clear();
  f.Choice(10286)->SetSelection(1);
  zttest::TestGuide::Fire(f.page, 10286, wxEVT_CHOICE);
  EXPECT_EQ(f.Calls().front(), M(ZtPreferenceValue, 0, 1, "GamutView/Line2Color = 10,20,30"));
}

TEST(wxZtGamutPanelTest, TheColourDialogCancelledChangesNothing) {
  ZT_REQUIRE_GUI();
  ZT_REQUIRE_GUI_TOOL("xdotool");
  Fixture f;
  f.Adopt();
  f.guide.library.Clear();
  {
    zttest::DialogAnswer answer("colo", {"Escape"});
    zttest::TestGuide::Fire(f.page, 10285);
  }
  EXPECT_TRUE(f.Calls().empty());
  EXPECT_EQ(f.Indicator(10285), Rgb(0, 255, 0));
}

TEST(wxZtGamutPanelTest, AStoredColourThatParsesColoursTheButtonElseTheSlotsDefault) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Adopt();
  const struct {
    const char* stored;
    const char* sent;
    int r, g, b;
  } cases[] = {
      {"12,34,56", "12 34 56", 12, 34, 56}, {"0,0,0", "0 0 0", 0, 0, 0},   {"greenish", "0 255 0", 0, 255, 0},
      {"", "0 255 0", 0, 255, 0},           {"1,2", "0 255 0", 0, 255, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    f.guide.library.Clear();
    f.guide.library.AnswerOn(ZtPreferenceValue);
    f.guide.library.Push(ZtPreferenceValue, 0, (std::string("GamutView/Line2Color = ") + c.stored).c_str());
    f.page->InitColorDialogButton(10285, ZtString("Pick a colour"));
    const std::string stored = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    EXPECT_EQ(f.Calls(), (Sent{M(ZtPreferenceValue, 0, 0, "GamutView/Line2Color"),
                               M(ZtPreferenceValue, 0, 1, "GamutView/Line2Color = " + stored),
                               M(ZtGamutViewProfileLineColor, kViewId, 1, c.sent)}));
    EXPECT_EQ(f.Indicator(10285), Rgb(c.r, c.g, c.b));
  }
  EXPECT_EQ(f.page->FindWindow(10285)->GetToolTipText(), "Pick a colour");
}

TEST(wxZtGamutPanelTest, ShowingWithASavedProfilePutsItIntoTheFirstSlot) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.page->Show(true);
  EXPECT_TRUE(f.Calls().empty());
  f.guide.Deliver(MCSavedFullProfileName, 0, "/home/user/.local/share/icc/Display.icc");
  f.guide.library.Clear();
  f.page->Show(true);
  EXPECT_EQ(f.Calls(), (Sent{M(ZtICCProfileMgrList, 42, 0),
                             M(ZtGamutViewProfileSet, 42, 0, "/home/user/.local/share/icc/Display.icc")}));
  EXPECT_EQ(std::string(f.page->SlotPath(0).c_str()), "/home/user/.local/share/icc/Display.icc");
}

}  // namespace wxztgamutpanel_test
