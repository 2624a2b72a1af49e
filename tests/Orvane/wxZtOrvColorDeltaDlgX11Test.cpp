#include "wxZtOrvColorDeltaDlg.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Orvane/ZtOrvPageTestKit.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxLink.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtScopedSleep.h"
#include "support/ZtWorkArea.h"

namespace wxztorvcolordeltadlg_test {

using zttest::M;
using Sent = std::vector<std::string>;

constexpr long kWindowId = 77;  // the library's colour-difference window
const long kLab = static_cast<long>(ZtSpace::Lab);
const long kRGB = static_cast<long>(ZtSpace::RGB);
const long kXYZ = static_cast<long>(ZtSpace::XYZ);
constexpr int kSlidersFirst = 10234;

// The guide with its Spot Color page bound to the library's window.
struct Fixture {
  Fixture() {
    page = zttest::GuidePage<wxZtOrvColorDeltaDlg>(guide, ZtwxOrvGuideDlg::kSpotColorPage);
    guide.Deliver(ZtColorDeltaMeasuring, kWindowId);
  }
  // The library sends to its window.
  void Deliver(long command, long data, const char* text = "") {
    guide.Deliver(command, data, text, kWindowId);
  }
  Sent SentOf(long command) const {
    Sent sent;
    for (const std::string& s : guide.Sent())
      if (s.rfind(std::to_string(command) + " ", 0) == 0) sent.push_back(s);
    return sent;
  }
  std::vector<int> Sliders() const {
    return {zttest::SliderValue(page, 10234), zttest::SliderValue(page, 10236),
            zttest::SliderValue(page, 10238)};
  }
  std::string Text(int id) const { return zttest::Label(page, id); }

  zttest::TestGuide guide;
  wxZtOrvColorDeltaDlg* page = nullptr;
};

TEST(wxZtOrvColorDeltaDlgTest, ThePageAsksForTheWindowAndTakesItsId) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide(false);
  // Made with the guide: the library is asked for its colour-difference window.
  const Sent sent = guide.Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), M(ZtColorDeltaMeasuring, 0, 0)), sent.end());
  auto* page = zttest::GuidePage<wxZtOrvColorDeltaDlg>(guide, ZtwxOrvGuideDlg::kSpotColorPage);
  EXPECT_EQ(page->GetRefID(), 42);
  EXPECT_EQ(zttest::Label(page, 10240), "255 255 255");
  EXPECT_EQ(zttest::Label(page, 10242), "100.0 0.0 0.0");
  guide.library.Clear();
  // The window answers on the guide's id; from then on the page is its. Its
  // white base cleared, the measure buttons wait for a white.
  guide.Deliver(ZtColorDeltaMeasuring, kWindowId);
  EXPECT_EQ(page->GetRefID(), kWindowId);
  guide.Deliver(ZtEnableControl, ZtColorDeltaWhiteBase, "0", kWindowId);
  EXPECT_FALSE(page->FindWindow(10253)->IsEnabled());
  EXPECT_FALSE(page->FindWindow(10254)->IsEnabled());
  EXPECT_EQ(guide.window->CurrentPage(), static_cast<int>(ZtwxOrvGuideDlg::kSpotColorPage));
  guide.Deliver(ZtEnableControl, ZtColorDeltaWhiteBase, "1", kWindowId);
  EXPECT_TRUE(page->FindWindow(10253)->IsEnabled());
  EXPECT_TRUE(page->FindWindow(10254)->IsEnabled());
  // Message 3 for another control is not this page's.
  guide.Deliver(ZtEnableControl, 10180, "0", kWindowId);
  EXPECT_TRUE(page->FindWindow(10253)->IsEnabled());
  // Messages to the guide's id no longer reach it.
  guide.Deliver(ZtColorDeltaWhiteBase, 0, "1 2 3", 42);
  EXPECT_EQ(zttest::Label(page, 10243), "");
}

TEST(wxZtOrvColorDeltaDlgTest, BindingSendsTheWhiteBaseRequestToTheNewId) {
  ZT_REQUIRE_GUI();
  zttest::TestGuide guide;
  guide.library.Push(ZtColorDeltaMeasuring, kWindowId, "", 42);
  guide.library.Run();
  const auto asked = guide.library.CallsOf(ZtColorDeltaWhiteBase);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target, kWindowId);
  EXPECT_EQ(asked[0].data, 0);
  EXPECT_EQ(asked[0].text, "");
}

TEST(wxZtOrvColorDeltaDlgTest, AnRGBAnswerSetsTheFieldTheSlidersInRangeAndSendsNothing) {
  ZT_REQUIRE_GUI();
  const struct {
    long space;
    const char* text;
    const char* field;  // "" unchanged
    std::vector<int> sliders;
  } cases[] = {
      // One rounding to the nearest for the field and the sliders.
      {kRGB, "127.6 0 255", "128   0 255 ", {128, 0, 255}},
      {kRGB, "131.8 107.8 169.1", "132 108 169 ", {132, 108, 169}},
      {kRGB, "126.5 0.49 254.5", "127   0 255 ", {127, 0, 255}},
      {kRGB, "-0.4 255.4 0", "  0 255   0 ", {0, 255, 0}},
      {kRGB, "300 20 -4", "300  20  -4 ", {255, 20, 255}},  // out of range: those sliders stay
      {kRGB, "255.5 -0.5 1", "256  -1   1 ", {255, 255, 1}},
      {kRGB, "1 2", "", {255, 255, 255}},       // two values: nothing
      {kLab, "10 20 30", "", {255, 255, 255}},  // another space: ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Fixture f;
    f.guide.library.Clear();
    f.Deliver(ZtConvertToMonitorColor, c.space, c.text);
    EXPECT_EQ(f.Text(10240), std::string(*c.field ? c.field : "255 255 255"));
    EXPECT_EQ(f.Sliders(), c.sliders);
    // The field written under the message sent nothing back.
    EXPECT_TRUE(f.guide.Sent().empty());
  }
}

// Every pixel of a rectangle of the screen, once two reads in a row agree.
std::string SettledPixels(const wxRect& rect) {
  std::string last;
  std::string now;
  zttest::RunEventsUntil([&] {
    last = now;
    const zttest::ScreenPixels shot(rect);
    now.clear();
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) now += shot.At(x, y) + ",";
    return shot.Ok() && now == last;
  });
  return now;
}

// The RGB the library answers for a typed L*a*b* moves the sliders on the
// screen too, as a colour the user types into RGB does: the patch painted
// at once after the sliders had moved left them drawn where they were until
// the pointer passed over them.
TEST(wxZtOrvColorDeltaDlgTest, TheSlidersAreDrawnWhereTheAnsweredColourPutsThem) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSpotColorPage, 0, 0, 0);
  const auto sliders = [&] {
    wxRect all = f.page->FindWindow(kSlidersFirst)->GetScreenRect();
    for (int id : {10236, 10238}) all.Union(f.page->FindWindow(id)->GetScreenRect());
    return all;
  };
  zttest::TypeInto(f.page, 10240, "0 0 0");
  const std::string atZero = SettledPixels(sliders());
  zttest::TypeInto(f.page, 10240, "255 255 255");
  ASSERT_NE(SettledPixels(sliders()), atZero);
  f.Deliver(ZtConvertToMonitorColor, kRGB, "0 0 0");
  EXPECT_EQ(f.Sliders(), (std::vector<int>{0, 0, 0}));
  std::string drawn;
  zttest::RunEventsUntil([&] {
    drawn = SettledPixels(sliders());
    return drawn == atZero;
  });
  EXPECT_EQ(drawn, atZero) << "the sliders are not drawn at 0 0 0";
}

// A slider of the page's kind, range and size, in a window of its own on
// the right display: what a page's slider shows at a value, drawn afresh.
class TwinSlider {
 public:
  explicit TwinSlider(wxSlider* model) {
    mFrame = new wxFrame(nullptr, wxID_ANY, "Twin slider", wxPoint(2600, 700), wxDefaultSize);
    // The guide window's background, which its pages and controls inherit.
    mFrame->SetBackgroundColour(wxGetTopLevelParent(model)->GetBackgroundColour());
    auto* panel = new wxPanel(mFrame);
    mSlider = new wxSlider(panel, wxID_ANY, 0, model->GetMin(), model->GetMax(), wxPoint(10, 10),
                           model->GetSize(), model->GetWindowStyleFlag());
    mFrame->SetClientSize(model->GetSize() + wxSize(20, 20));
  }
  ~TwinSlider() { zttest::TestGuide::DestroyWindow(mFrame); }
  TwinSlider(const TwinSlider&) = delete;
  TwinSlider& operator=(const TwinSlider&) = delete;

  bool Show() { return zttest::ShowSettled(mFrame); }
  // Whether the screen shows the slider as the twin draws it at the
  // slider's value, pixel for pixel.
  bool DrawnAlike(wxSlider* slider) {
    if (mSlider->GetValue() != slider->GetValue()) mSlider->SetValue(slider->GetValue());
    const zttest::ScreenPixels drawn(slider->GetScreenRect());
    const zttest::ScreenPixels fresh(mSlider->GetScreenRect());
    const wxSize size = slider->GetSize();
    if (!drawn.Ok() || !fresh.Ok() || size != mSlider->GetSize()) return false;
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x)
        if (drawn.At(x, y) != fresh.At(x, y)) return false;
    return true;
  }

 private:
  wxFrame* mFrame = nullptr;
  wxSlider* mSlider = nullptr;
};

// A colour typed key by key into the RGB field, ended with Return or Tab,
// moves the sliders on the screen: each is drawn where its value puts it.
// (The patch, painted at once for each key, drew the sliders where the
// previous key had left them, before the toolkit had placed their knobs,
// and nothing drew them again: red and green stayed drawn at 255.)
TEST(wxZtOrvColorDeltaDlgTest, ASliderIsDrawnAtItsValueAfterAColourTypedKeyByKey) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.window->Move(100, 100);
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSpotColorPage, 0, 0, 0);
  std::vector<wxSlider*> sliders;
  for (int id : {10234, 10236, 10238}) sliders.push_back(dynamic_cast<wxSlider*>(f.page->FindWindow(id)));
  TwinSlider twin(sliders[0]);
  ASSERT_TRUE(twin.Show());
  ASSERT_TRUE(zttest::ActivateForKeys(f.guide.window));
  // No pointer over a slider: it would light up one of the two.
  zttest::RunTool({"xdotool", "mousemove", "3190", "1190"}, "", 10);
  auto* field = dynamic_cast<wxTextCtrl*>(f.page->FindWindow(10240));
  const struct {
    const char* typed;
    const char* end;
    std::vector<int> values;
  } cases[] = {{"0 0 255", "Return", {0, 0, 255}},
               {"30 200 60", "Tab", {30, 200, 60}},
               {"255 128 0", "Return", {255, 128, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.end);
    ASSERT_TRUE(zttest::RunEventsUntil([&] {
      if (zttest::FocusedWindow(f.guide.window) != field) field->SetFocus();
      return zttest::FocusedWindow(f.guide.window) == field;
    }));
    field->SelectAll();
    zttest::RunTool({"xdotool", "type", "--delay", "40", c.typed}, "", 30);
    zttest::PressKey(c.end);
    ASSERT_TRUE(zttest::RunEventsUntil([&] { return f.Sliders() == c.values; })) << f.Text(10240);
    for (size_t i = 0; i < sliders.size(); ++i) {
      EXPECT_TRUE(zttest::RunEventsUntil([&] { return twin.DrawnAlike(sliders[i]); }))
          << "slider " << i << " is not drawn at " << c.values[i];
    }
  }
}

TEST(wxZtOrvColorDeltaDlgTest, ALabAnswerIsFormattedIntoTheLabField) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Deliver(ZtConvertMonitorColor, kLab, "53.2408 80.0925 67.2032");
  EXPECT_EQ(f.Text(10242), " 53.2  80.1  67.2 ");
  f.Deliver(ZtConvertMonitorColor, kXYZ, "1 2 3");
  f.Deliver(ZtConvertMonitorColor, kLab, "no colour");
  EXPECT_EQ(f.Text(10242), " 53.2  80.1  67.2 ");
  // The monitor test's Lab text goes in as it is.
  f.Deliver(ZtMntrTestLabStr, 0, "L 50 a 0 b 0");
  EXPECT_EQ(f.Text(10242), "L 50 a 0 b 0");
  EXPECT_TRUE(f.guide.Sent().empty());
}

TEST(wxZtOrvColorDeltaDlgTest, SlidersAndTypedColoursAskForTheConversionOnTheGuidesDisplay) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const auto converted = [&](long command) {
    const auto calls = f.guide.library.CallsOf(command);
    std::vector<std::string> seen;
    for (const zttest::LibraryCall& c : calls)
      seen.push_back(std::to_string(c.target) + " " + std::to_string(c.data) + " " + std::to_string(c.data2) +
                     " " + c.text);
    return seen;
  };
  const std::string lab = std::to_string(kLab);
  f.guide.library.Clear();
  zttest::MoveSlider(f.page, 10236, 100);
  EXPECT_EQ(converted(ZtConvertMonitorColor), (Sent{"77 " + lab + " 0 255 100 255"}));
  EXPECT_EQ(f.Text(10240), "255 100 255");

  const struct {
    const char* typed;
    bool sent;  // else nothing changes
  } typed[] = {{"10 20 30", true}, {"300 20 20", false}, {"-5 0 0", false}, {"1 2", false}, {"a b c", false}};
  for (const auto& t : typed) {
    SCOPED_TRACE(t.typed);
    const std::vector<int> before = f.Sliders();
    f.guide.library.Clear();
    zttest::TypeInto(f.page, 10240, t.typed);
    if (t.sent) {
      EXPECT_EQ(converted(ZtConvertMonitorColor), (Sent{"77 " + lab + " 0 " + t.typed}));
      EXPECT_EQ(f.Sliders(), (std::vector<int>{10, 20, 30}));
    } else {
      EXPECT_TRUE(f.guide.Sent().empty());
      EXPECT_EQ(f.Sliders(), before);
    }
  }
  f.guide.library.Clear();
  zttest::TypeInto(f.page, 10242, "50 10 -10");
  zttest::TypeInto(f.page, 10242, "50 10");
  EXPECT_EQ(converted(ZtConvertToMonitorColor), (Sent{"77 " + lab + " 0 50 10 -10"}));

  // On the second display both conversions name it.
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  f.guide.window->Move(2000, 100);
  ASSERT_TRUE(zttest::RunEventsUntil([&] { return f.guide.window->DisplayIndex() == 1; }));
  f.guide.library.Clear();
  zttest::MoveSlider(f.page, 10234, 0);
  zttest::TypeInto(f.page, 10242, "60 0 0");
  ASSERT_EQ(f.guide.library.CallsOf(ZtConvertMonitorColor).size(), 1u);
  ASSERT_EQ(f.guide.library.CallsOf(ZtConvertToMonitorColor).size(), 1u);
  EXPECT_EQ(f.guide.library.CallsOf(ZtConvertMonitorColor)[0].data2, 1);
  EXPECT_EQ(f.guide.library.CallsOf(ZtConvertToMonitorColor)[0].data2, 1);
}

// A typed text that is no colour is refused in the information line, which
// names the range the field takes; a colour typed then is converted and
// gives the line its text back.
TEST(wxZtOrvColorDeltaDlgTest, ATypedTextThatIsNoColourIsRefusedWithItsRange) {
  ZT_REQUIRE_GUI();
  const struct {
    int field;
    const char* typed;
    std::vector<const char*> named;  // empty: a colour, converted
  } cases[] = {
      {10240, "300 0 0", {"0", "255"}},   {10240, "abc", {"0", "255"}},
      {10240, "0 -1 0", {"0", "255"}},    {10240, "1 2", {"0", "255"}},
      {10240, "0 128 255", {}},           {10242, "xyz", {"L*", "0", "100"}},
      {10242, "150 0 0", {"L*", "100"}},  {10242, "-5 0 0", {"L*", "100"}},
      {10242, "50 900 0", {"L*", "100"}}, {10242, "0 0 0", {}},
      {10242, "50 20 -30", {}},           {10242, "100 0 0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Fixture f;
    ZtwxItem(f.guide.window, 10172).SetText("Spot colors", 0);
    f.guide.library.Clear();
    zttest::TypeInto(f.page, c.field, c.typed);
    const std::string info = zttest::Label(f.guide.window, 10172);
    const size_t converted = f.guide.library.CallsOf(ZtConvertMonitorColor).size() +
                             f.guide.library.CallsOf(ZtConvertToMonitorColor).size();
    if (c.named.empty()) {
      EXPECT_EQ(info, "Spot colors");
      EXPECT_EQ(converted, 1u);
      continue;
    }
    EXPECT_NE(info, "Spot colors");
    for (const char* word : c.named) EXPECT_NE(info.find(word), std::string::npos) << info;
    EXPECT_EQ(converted, 0u);
    // The colour typed next is taken, and the line says what it said.
    zttest::TypeInto(f.page, c.field, c.field == 10240 ? "10 20 30" : "50 10 -10");
    EXPECT_EQ(zttest::Label(f.guide.window, 10172), "Spot colors");
  }
}

// Before a measurement, each slot's XYZ and Lab describe one colour: the
// Lab computed here from the XYZ shown (CIE 1976, relative to D50 on
// Y = 100) is the Lab shown.
TEST(wxZtOrvColorDeltaDlgTest, TheStartingValuesDescribeOneColour) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const double white[3] = {96.42, 100.0, 82.49};
  const auto f3 = [](double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116;
  };
  for (const auto& slot : {std::pair{10248, 10251}, std::pair{10249, 10252}}) {
    double xyz[3] = {0, 0, 0};
    double lab[3] = {0, 0, 0};
    ASSERT_EQ(std::sscanf(f.Text(slot.first).c_str(), "%lf%lf%lf", &xyz[0], &xyz[1], &xyz[2]), 3);
    ASSERT_EQ(std::sscanf(f.Text(slot.second).c_str(), "%lf%lf%lf", &lab[0], &lab[1], &lab[2]), 3);
    const double fx = f3(xyz[0] / white[0]);
    const double fy = f3(xyz[1] / white[1]);
    const double fz = f3(xyz[2] / white[2]);
    // Both as shown, with one decimal.
    EXPECT_NEAR(116 * fy - 16, lab[0], 0.1) << f.Text(slot.first) << " / " << f.Text(slot.second);
    EXPECT_NEAR(500 * (fx - fy), lab[1], 0.1) << f.Text(slot.first) << " / " << f.Text(slot.second);
    EXPECT_NEAR(200 * (fy - fz), lab[2], 0.1) << f.Text(slot.first) << " / " << f.Text(slot.second);
  }
}

TEST(wxZtOrvColorDeltaDlgTest, ASliderMovedWhileAMessageIsHandledSendsNothing) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.guide.library.Clear();
  ZtCommObject::BeginProcessing();
  zttest::MoveSlider(f.page, 10234, 12);
  zttest::TypeInto(f.page, 10242, "50 0 0");
  ZtCommObject::EndProcessing();
  EXPECT_TRUE(f.guide.Sent().empty());
}

TEST(wxZtOrvColorDeltaDlgTest, MeasuredColoursAndDifferencesGoToTheirControls) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const struct {
    long command;
    long data;
    int control;  // 0: no control changes
  } cases[] = {
      {ZtColorDeltaRefColor, kLab, 10251},    {ZtColorDeltaRefColor, kXYZ, 10248},
      {ZtColorDeltaSampleColor, kLab, 10252}, {ZtColorDeltaSampleColor, kXYZ, 10249},
      {ZtColorDeltaWhiteBase, 0, 10243},      {ZtColorDeltaDifference, 1, 10258},
      {ZtColorDeltaDifference, 2, 10255},     {ZtColorDeltaDifference, 7, 10257},
      {ZtColorDeltaDifference, 8, 10256},     {ZtColorDeltaDifference, 0, 0},
      {ZtColorDeltaDifference, 3, 0},         {ZtColorDeltaRefColor, static_cast<long>(ZtSpace::Yxy), 0},
  };
  const int watched[] = {10243, 10248, 10249, 10251, 10252, 10255, 10256, 10257, 10258};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.data));
    std::vector<std::string> before;
    for (int id : watched) before.push_back(f.Text(id));
    f.Deliver(c.command, c.data, "1.5 dE");
    for (size_t i = 0; i < std::size(watched); ++i)
      EXPECT_EQ(f.Text(watched[i]), watched[i] == c.control ? "1.5 dE" : before[i]) << watched[i];
    for (int id : watched) f.page->FindWindow(id)->SetLabel("-");
    dynamic_cast<wxTextCtrl*>(f.page->FindWindow(10243))->ChangeValue("-");
  }
  // The white base written under the message was not sent back.
  EXPECT_TRUE(f.SentOf(ZtColorDeltaWhiteBase).empty());
  // The user's white base is.
  zttest::TypeInto(f.page, 10243, "96.4 100 82.5");
  EXPECT_EQ(f.SentOf(ZtColorDeltaWhiteBase),
            (Sent{M(ZtColorDeltaWhiteBase, kWindowId, kXYZ, "96.4 100 82.5")}));
}

// What the window shows of a rectangle of the screen around a control: the
// rectangle cut by the client area of every window the control lies in.
wxRect ShownPart(wxWindow* control, const wxRect& around) {
  wxRect shown = around;
  for (wxWindow* outer = control->GetParent(); outer; outer = outer->GetParent()) {
    shown.Intersect(wxRect(outer->ClientToScreen(wxPoint(0, 0)), outer->GetClientSize()));
    if (outer->IsTopLevel()) break;
  }
  return shown;
}

std::string Describe(wxWindow* control) {
  const wxRect r = control->GetScreenRect();
  const wxRect s = ShownPart(control, r);
  return std::to_string(control->GetId()) + " '" + zttest::Label(control->GetParent(), control->GetId()) +
         "' " + std::to_string(r.width) + " x " + std::to_string(r.height) + " at " + std::to_string(r.x) +
         ", " + std::to_string(r.y) + ", shown " + std::to_string(s.width) + " x " + std::to_string(s.height);
}

// The page's fields and patches that do not show whole: a field whose text
// (in its own font) is wider than the field, or that the window or its
// group box cuts; a patch the window cuts.
std::vector<std::string> CutOnThePage(wxWindow* page) {
  std::vector<std::string> cut;
  const auto box = [&](const char* title) {
    for (wxWindow* child : page->GetChildren()) {
      if (dynamic_cast<wxStaticBox*>(child) && child->GetLabel() == title) return child->GetScreenRect();
    }
    return wxRect();
  };
  const struct {
    int id;
    const char* group;
  } fields[] = {{10240, "Display Color"},    {10242, "Display Color"},    {10243, "White XYZ"},
                {10248, "Color Values"},     {10249, "Color Values"},     {10251, "Color Values"},
                {10252, "Color Values"},     {10255, "Color Difference"}, {10256, "Color Difference"},
                {10257, "Color Difference"}, {10258, "Color Difference"}};
  for (const auto& f : fields) {
    wxWindow* control = page->FindWindow(f.id);
    const wxSize text = control->GetTextExtent(zttest::Label(page, f.id));
    auto* field = dynamic_cast<wxTextCtrl*>(control);
    const int needed = field ? field->GetSizeFromTextSize(text).x : text.x;
    const int width = field ? control->GetSize().x : control->GetClientSize().x;
    if (needed > width) cut.push_back(Describe(control) + ": its text needs " + std::to_string(needed));
    if (ShownPart(control, control->GetScreenRect()) != control->GetScreenRect())
      cut.push_back(Describe(control) + ": cut by the window");
    if (!box(f.group).Contains(control->GetScreenRect()))
      cut.push_back(Describe(control) + ": outside its group '" + f.group + "'");
  }
  // A patch's frame stands apart from the edge of what the window shows
  // (where the book's own frame runs).
  for (int pane : {10230, 10231, 10232}) {
    wxWindow* control = page->FindWindow(pane);
    const wxRect around = control->GetScreenRect().Inflate(1);
    if (ShownPart(control, around) != around) cut.push_back(Describe(control) + ": at the window's edge");
  }
  return cut;
}

// After a measurement the page shows every field whole, on a laptop's
// screen as on a larger one: the measured values, three signed numbers
// with one decimal each (as the library writes them), and the differences.
TEST(wxZtOrvColorDeltaDlgTest, AfterAMeasurementEveryFieldAndPatchShowsWhole) {
  ZT_REQUIRE_GUI();
  const zttest::ScopedStringTables tables(
      zttest::ReadFile(std::string(ZT_ORVANE_DATA_DIR) + "/OrvaneStrings-UTF8.txt"));
  const zttest::ScreenArea screens[] = {{960, 36, 1280, 720}, {917, 36, 1366, 768}};
  for (const zttest::ScreenArea& screen : screens) {
    SCOPED_TRACE(screen.Text());
    const zttest::ScopedWorkArea laptop(screen);
    ASSERT_TRUE(laptop.Ok()) << zttest::ScopedWorkArea::Current().Text();
    Fixture f;
    f.guide.window->MoveToMonitor(0);
    ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
    // The user picks the page.
    f.guide.window->DoChangeSelection(ZtwxOrvGuideDlg::kSpotColorPage, 0, 0, 0);
    const struct {
      const char* lab;
      const char* xyz;
    } measured[] = {{"32.3 79.2 -107.9 ", "21.6 8.7 114.0 "},
                    {"-100.0 -128.0 -128.0 ", "1000.0 1000.0 1000.0 "},
                    {"100.0 127.9 -127.9 ", "-999.9 -999.9 -999.9 "}};
    for (const auto& m : measured) {
      SCOPED_TRACE(m.lab);
      f.Deliver(ZtColorDeltaWhiteBase, 0, m.xyz);
      f.Deliver(ZtConvertMonitorColor, kLab, m.lab);
      for (long slot : {ZtColorDeltaRefColor, ZtColorDeltaSampleColor}) {
        f.Deliver(slot, kLab, m.lab);
        f.Deliver(slot, kRGB, "30 120 220 ");
        f.Deliver(slot, kXYZ, m.xyz);
      }
      for (const auto& d : {std::pair{1L, "%5.2fdE (Raw)"}, std::pair{2L, "%5.2fdE (76)"},
                            std::pair{7L, "%5.2fdE (94)"}, std::pair{8L, "%5.2fdE (2000)"}})
        f.Deliver(ZtColorDeltaDifference, d.first, ZtFormat(d.second, 288.88).c_str());
      std::vector<std::string> cut;
      zttest::RunEventsUntil([&] {
        cut = CutOnThePage(f.page);
        return cut.empty();
      });
      for (const std::string& c : cut) ADD_FAILURE() << c;
    }
  }
}

// The measure buttons name the colour the patch shows, typed or set by the
// sliders: the instrument in front of it measures that colour.
TEST(wxZtOrvColorDeltaDlgTest, MeasuringNamesTheColourThePatchShows) {
  ZT_REQUIRE_GUI();
  Fixture f;
  zttest::TypeInto(f.page, 10240, "200 50 50");
  f.guide.library.Clear();
  zttest::TestGuide::Fire(f.page, 10253);
  EXPECT_EQ(f.guide.Sent(), (Sent{M(ZtColorDeltaDoMeasure, kWindowId, ZtColorDeltaRefColor, "200 50 50")}));
  zttest::MoveSlider(f.page, 10236, 0);
  f.guide.library.Clear();
  zttest::TestGuide::Fire(f.page, 10254);
  EXPECT_EQ(f.guide.Sent(), (Sent{M(ZtColorDeltaDoMeasure, kWindowId, ZtColorDeltaSampleColor, "200 0 50")}));
}

// Reads the display patch's centre off the screen when the library measures.
class PatchProbe : public ZtCommObject {
 public:
  PatchProbe(wxWindow* pane) : ZtCommObject(kWindowId), mPane(pane) {}
  void DoMessage(const ZtMessage& message) override {
    if (message.GetCmd() != ZtColorDeltaWhiteBase) return;
    seen = Centre();
  }
  std::string Centre() const {
    const wxRect r = mPane->GetScreenRect();
    return zttest::ScreenPixels(wxRect(r.x + r.width / 2, r.y + r.height / 2, 1, 1)).At(0, 0);
  }
  // The centre once the pane shows that colour (the last read otherwise).
  std::string CentreOnce(const std::string& expected) const {
    return zttest::ScreenPixelOnce(mPane, wxPoint(mPane->GetSize().x / 2, mPane->GetSize().y / 2), expected);
  }
  std::string seen;

 private:
  wxWindow* mPane;
};

TEST(wxZtOrvColorDeltaDlgTest, TheWhiteIsMeasuredOnAWhitePatchAndTheColourRestored) {
  ZT_REQUIRE_GUI();
  Fixture f;
  ASSERT_TRUE(zttest::ShowSettled(f.guide.window));
  zttest::TypeInto(f.page, 10240, "10 20 30");
  PatchProbe probe(f.page->FindWindow(10230));
  const wxRect r = f.page->FindWindow(10230)->GetScreenRect();
  ASSERT_GT(r.width, 2) << r.x << " " << r.y << " " << r.height;
  ASSERT_EQ(probe.CentreOnce("10 20 30"), "10 20 30");
  // While measuring, the library reports the white it measured.
  f.guide.library.Clear();
  f.guide.library.AnswerOn(ZtColorDeltaDoMeasure);
  f.guide.library.Push(ZtColorDeltaWhiteBase, 0, "95.0 100.0 108.9", kWindowId);
  const zttest::ScopedSleep sleep;
  zttest::TestGuide::Fire(f.page, 10244);
  EXPECT_EQ(zttest::ScopedSleep::Log(), (std::vector<unsigned long>{1000}));
  EXPECT_EQ(f.SentOf(ZtColorDeltaDoMeasure),
            (Sent{M(ZtColorDeltaDoMeasure, kWindowId, ZtColorDeltaWhiteBase)}));
  EXPECT_EQ(probe.seen, "255 255 255");
  EXPECT_EQ(f.Text(10243), "95.0 100.0 108.9");
  EXPECT_EQ(f.SentOf(ZtColorDeltaWhiteBase), Sent{});
  EXPECT_EQ(probe.CentreOnce("10 20 30"), "10 20 30");
}

// lcms2's RGB (0..255) of an L*a*b* (D50) on the display of the profile,
// relative colorimetric, as the display's profile converts.
std::array<double, 3> LcmsDisplayRGB(const char* profilePath, const std::array<double, 3>& lab) {
  cmsHPROFILE labProfile = cmsCreateLab4Profile(cmsD50_xyY());
  cmsHPROFILE display = cmsOpenProfileFromFile(profilePath, "r");
  std::array<double, 3> rgb{-1, -1, -1};
  if (display) {
    cmsHTRANSFORM t =
        cmsCreateTransform(labProfile, TYPE_Lab_DBL, display, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    double out[3] = {-1, -1, -1};
    cmsDoTransform(t, &in, out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(display);
    for (int i = 0; i < 3; ++i) rgb[i] = out[i] * 255;
  }
  cmsCloseProfile(labProfile);
  return rgb;
}

// The landed calibration library answers the conversions inside the call.
TEST(wxZtOrvColorDeltaDlgTest, TheLandedLibrarysConversionsShowInThePage) {
  ZT_REQUIRE_GUI();
  // The display's profile, as the library finds it (the shared sRGB.icc
  // when none is recorded).
  ZtFileSpec profile;
  try {
    ZtMonitorMgr::Instance()->GetSystemProfile(0, profile);
  } catch (const ZtError&) {
    ZT_SKIP_WITHOUT_TOOL() << "display 0 has no profile (colord-data is not installed)";
  }
  zttest::TempFolder layout;
  std::filesystem::create_directories(layout.Path("App/Frameworks/PlugIns"));
  std::filesystem::create_directories(layout.Path("App/bin"));
  std::filesystem::copy_file(ZT_PRAVIK_MONITOR_APP, layout.Path("App/Frameworks/PravikMonitorApp.so"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(layout.Path("App/bin"));
  ZtLibrary* library = ZtLoadAPP("../Frameworks/PravikMonitorApp.so");
  ASSERT_NE(library, nullptr);
  SetUICommFunc(&ZtwxCommFunc);
  ASSERT_EQ(AppInit("Orvane3"), 0);
  {
    // Its colour-difference window opens, without an alert, and the page
    // takes over the window's id.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Spot Color");
    zttest::DialogAnswer alert("^Alert$", {"Return"}, 300, 2);
    auto* page = new wxZtOrvColorDeltaDlg(frame, 42);
    EXPECT_FALSE(alert.Wait());
    EXPECT_NE(page->GetRefID(), 42);
    zttest::MoveSlider(page, 10236, 0);
    zttest::MoveSlider(page, 10238, 0);
    // 255 0 0 as Lab: red has a large positive a*.
    double lab[3] = {0, 0, 0};
    ASSERT_EQ(std::sscanf(zttest::Label(page, 10242).c_str(), "%lf%lf%lf", &lab[0], &lab[1], &lab[2]), 3)
        << zttest::Label(page, 10242);
    EXPECT_GT(lab[1], 50);
    EXPECT_GT(lab[0], 40);
    EXPECT_LT(lab[0], 70);
    // Its Lab typed back comes as RGB, formatted into the field, red again.
    zttest::TypeInto(page, 10242, ZtFormat("%.4f %.4f %.4f", lab[0], lab[1], lab[2]).c_str());
    int rgb[3] = {0, 0, 0};
    ASSERT_EQ(std::sscanf(zttest::Label(page, 10240).c_str(), "%d%d%d", &rgb[0], &rgb[1], &rgb[2]), 3);
    EXPECT_NEAR(rgb[0], 255, 1);
    EXPECT_NEAR(rgb[1], 0, 1);
    EXPECT_NEAR(rgb[2], 0, 1);
    EXPECT_EQ(zttest::Label(page, 10240).size(), 12u);  // three places and a blank each
    // A typed L*a*b* shows as the display's RGB that lcms2 gives through the
    // display's profile, rounded to the nearest, in the field and the
    // sliders alike.
    for (const std::array<double, 3>& typed :
         {std::array<double, 3>{50, 20, -30}, {70, -30, 40}, {30, 10, 5}}) {
      const std::string text = ZtFormat("%g %g %g", typed[0], typed[1], typed[2]);
      SCOPED_TRACE(text);
      const std::array<double, 3> lcms = LcmsDisplayRGB(profile.GetNativeFullName().c_str(), typed);
      zttest::TypeInto(page, 10242, text.c_str());
      int shown[3] = {-1, -1, -1};
      ASSERT_EQ(std::sscanf(zttest::Label(page, 10240).c_str(), "%d%d%d", &shown[0], &shown[1], &shown[2]),
                3);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shown[i], lcms[i], 0.55) << zttest::Label(page, 10240) << " channel " << i;
        EXPECT_EQ(zttest::SliderValue(page, kSlidersFirst + 2 * i), shown[i]) << "channel " << i;
      }
    }
    zttest::TestGuide::DestroyWindow(frame);
  }
  SetUICommFunc(nullptr);
  AppDeInit();
  ZtUnLoadAPP(library);
  std::filesystem::current_path(previous);
}

// What a measurement shows is told to screen readers once, whole: the
// white measured; a sample's (or reference's) Lab and XYZ with the
// differences the library sends after them. The starting white ("D50")
// and differences that follow a typed white are not measurements: nothing
// is told of them.
TEST(wxZtOrvColorDeltaDlgTest, AMeasurementIsToldOnceWhole) {
  ZT_REQUIRE_GUI();
  Fixture f;
  const auto told = [&] {
    const ZtwxAnnouncer* announcer = ZtwxAnnouncer::Of(f.page);
    return announcer ? announcer->TellCount() : 0;
  };
  const auto differences = [&] {
    f.Deliver(ZtColorDeltaDifference, 0, "Reference: ...");
    f.Deliver(ZtColorDeltaDifference, 1, " 3.10dE (Raw)");
    f.Deliver(ZtColorDeltaDifference, 2, " 2.50dE (76)");
    f.Deliver(ZtColorDeltaDifference, 7, " 1.20dE (94)");
    f.Deliver(ZtColorDeltaDifference, 8, " 1.10dE (2000)");
  };
  const struct {
    const char* what;
    std::function<void()> deliver;
    const char* said;  // nullptr: nothing told
  } cases[] = {
      {"starting white", [&] { f.Deliver(ZtColorDeltaWhiteBase, 0, "D50"); }, nullptr},
      {"measured white", [&] { f.Deliver(ZtColorDeltaWhiteBase, kXYZ, "95.0 100.0 108.9 "); },
       "White XYZ: 95.0 100.0 108.9"},
      {"typed white's differences", differences, nullptr},
      {"measured sample",
       [&] {
         f.Deliver(ZtColorDeltaSampleColor, kLab, "50.0 20.0 -30.0 ");
         f.Deliver(ZtColorDeltaSampleColor, kRGB, "120 110 170 ");
         f.Deliver(ZtColorDeltaSampleColor, kXYZ, "19.5 18.4 40.2 ");
         differences();
       },
       // Told together as sentences.
       "Sample Lab: 50.0 20.0 -30.0. Sample XYZ: 19.5 18.4 40.2. Color Difference: 2.50dE (76), 1.10dE (2000), "
       "1.20dE (94), 3.10dE (Raw)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zttest::RunEventsUntil([] { return false; }, 200);
    const int before = told();
    c.deliver();
    if (c.said) {
      ASSERT_TRUE(zttest::RunEventsUntil([&] { return told() > before; }));
      EXPECT_EQ(ZtwxAnnouncer::Of(f.page)->Told().ToStdString(), c.said);
    }
    zttest::RunEventsUntil([] { return false; }, 200);
    EXPECT_EQ(told(), before + (c.said ? 1 : 0));
  }
}

// The measured values and the differences are reached with Tab, each read
// with its captions and value.
TEST(wxZtOrvColorDeltaDlgTest, TheValuesAreReachedWithTabAndReadWithTheirCaptions) {
  ZT_REQUIRE_GUI();
  Fixture f;
  f.Deliver(ZtColorDeltaSampleColor, kXYZ, "19.5 18.4 40.2 ");
  const struct {
    int id;
    const char* name;
  } values[] = {{10255, "0.0 dE (76)"},
                {10256, "0.0 dE (2000)"},
                {10257, "0.0 dE (94)"},
                {10258, "0.0 dE (Raw)"},
                {10248, "Reference XYZ: 96.4 100.0 82.5"},
                {10249, "Sample XYZ: 19.5 18.4 40.2"},
                {10251, "Reference Lab: 100.0 0.0 0.0"},
                {10252, "Sample Lab: 100.0 0.0 0.0"}};
  std::vector<int> expected;
  for (const auto& v : values) {
    EXPECT_EQ(zttest::AccessibleName(f.page->FindWindow(v.id)), v.name);
    expected.push_back(v.id);
  }
  std::vector<int> reached;
  for (wxWindow* window : zttest::TabStopsOfPage(f.guide, ZtwxOrvGuideDlg::kSpotColorPage)) {
    if (std::find(expected.begin(), expected.end(), window->GetId()) != expected.end())
      reached.push_back(window->GetId());
  }
  EXPECT_EQ(reached, expected);
}

}  // namespace wxztorvcolordeltadlg_test
