#include "framework/ZtwxBook.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ZtwxNavigation.h"
#include "support/ZtGuiTestEnv.h"

namespace ztwxbook_test {

// A shown frame with a book of named pages; the frame goes at the end.
class BookFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZT_REQUIRE_GUI();
    mFrame = new wxFrame(nullptr, wxID_ANY, "Book", wxPoint(100, 100), wxSize(400, 300));
    mBook = new ZtwxBook(mFrame, 10156, wxDefaultPosition, wxSize(300, 200), 0x200000);
    ASSERT_TRUE(zttest::ShowSettled(mFrame));
  }
  void TearDown() override {
    if (mFrame) mFrame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }
  wxWindow* Page(const char* name) {
    return new wxPanel(mBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name);
  }
  std::string Shown() const {
    std::string shown;
    for (size_t i = 0; i < mBook->GetPageCount(); ++i)
      if (mBook->GetPage(i)->IsShown()) shown += mBook->GetPage(i)->GetName().ToStdString();
    return shown;
  }

  wxFrame* mFrame = nullptr;
  ZtwxBook* mBook = nullptr;
};

TEST_F(BookFixture, InsertingKeepsTheShownPage) {
  EXPECT_EQ(mBook->GetSelection(), -1);
  EXPECT_TRUE(mBook->HasFlag(wxBK_TOP));  // no alignment bit given: top
  EXPECT_TRUE(mBook->InsertPage(0, Page("a"), "A"));
  EXPECT_EQ(mBook->GetSelection(), 0);  // the first page is selected anyway
  EXPECT_EQ(Shown(), "a");
  EXPECT_TRUE(mBook->InsertPage(1, Page("b"), "B"));
  EXPECT_EQ(mBook->GetSelection(), 0);
  EXPECT_EQ(Shown(), "a");
  // Before the selection: the selection moves up with its page.
  EXPECT_TRUE(mBook->InsertPage(0, Page("c"), "C"));
  EXPECT_EQ(mBook->GetSelection(), 1);
  EXPECT_EQ(Shown(), "a");
  EXPECT_EQ(mBook->GetPageText(0), "C");
  EXPECT_EQ(mBook->GetPageText(1), "A");
  // With select: the new page.
  EXPECT_TRUE(mBook->InsertPage(3, Page("d"), "D", true));
  EXPECT_EQ(mBook->GetSelection(), 3);
  EXPECT_EQ(Shown(), "d");
  EXPECT_FALSE(mBook->InsertPage(9, Page("e"), "E"));  // beyond the end
  EXPECT_EQ(mBook->GetPageCount(), 4u);
}

TEST_F(BookFixture, SelectionRefusesIndexesOutsideThePages) {
  mBook->InsertPage(0, Page("a"), "A");
  mBook->InsertPage(1, Page("b"), "B");
  struct Case {
    long index;
    int result;
    int selection;
  };
  const Case cases[] = {
      {2, -1, 0},   // the page count
      {-1, -1, 0},  // negative
      {1, 0, 1},    // the previous selection comes back
      {1, 1, 1},    // the selected page again
      {0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(mBook->SetSelection(static_cast<size_t>(c.index)), c.result);
    EXPECT_EQ(mBook->GetSelection(), c.selection);
  }
  EXPECT_EQ(mBook->ChangeSelection(1), 0);
  EXPECT_EQ(Shown(), "b");
}

TEST_F(BookFixture, RemovingPagesMovesTheSelection) {
  struct Case {
    int pages;
    int selected;
    int removed;
    int selection;
    std::string shown;
  };
  const Case cases[] = {
      {2, 1, 1, 0, "a"},  // the selected page of two: page 0
      {2, 0, 0, 0, "b"},  // the other page, now at 0
      {1, 0, 0, -1, ""},  // the only page
      {3, 0, 2, 0, "a"},  // above the selection: unchanged
      {3, 2, 2, 1, "b"},  // the selected last page: the one before
      {3, 2, 0, 1, "c"},  // below the selection: same page, one less
  };
  const char* names[] = {"a", "b", "c"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages, selected " + std::to_string(c.selected) + ", removed " +
                 std::to_string(c.removed));
    mBook->DeleteAllPages();
    for (int i = 0; i < c.pages; ++i) mBook->InsertPage(static_cast<size_t>(i), Page(names[i]), names[i]);
    mBook->SetSelection(static_cast<size_t>(c.selected));
    std::unique_ptr<wxWindow> removed(mBook->GetPage(static_cast<size_t>(c.removed)));
    EXPECT_TRUE(mBook->RemovePage(static_cast<size_t>(c.removed)));
    EXPECT_EQ(mBook->GetSelection(), c.selection);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(mBook->GetPageCount(), static_cast<size_t>(c.pages - 1));
  }
  EXPECT_FALSE(mBook->RemovePage(5));
  EXPECT_TRUE(mBook->DeleteAllPages());
  EXPECT_EQ(mBook->GetSelection(), -1);
  EXPECT_EQ(mBook->GetPageCount(), 0u);
}

TEST_F(BookFixture, TheShownPageSitsFivePixelsLowerWithTheFullClientSize) {
  mBook->InsertPage(0, Page("a"), "A");
  mBook->InsertPage(1, Page("b"), "B");
  mBook->SetSelection(1);
  const wxSize client = mBook->GetClientSize();
  EXPECT_EQ(mBook->GetPage(1)->GetPosition(), wxPoint(0, 5));
  EXPECT_EQ(mBook->GetPage(1)->GetSize(), client);
  mBook->SetSize(320, 240);
  zttest::RunEventsUntil([&] { return mBook->GetPage(1)->GetSize() == mBook->GetClientSize(); });
  EXPECT_EQ(mBook->GetPage(1)->GetPosition(), wxPoint(0, 5));
  EXPECT_EQ(mBook->GetPage(1)->GetSize(), mBook->GetClientSize());
  // No images: -1, and setting one succeeds without storing it.
  EXPECT_EQ(mBook->GetPageImage(0), -1);
  EXPECT_TRUE(mBook->SetPageImage(0, 3));
  EXPECT_EQ(mBook->GetPageImage(0), -1);
  EXPECT_EQ(mBook->CalcSizeFromPage(wxSize(123, 45)), wxSize(123, 45));
  EXPECT_TRUE(mBook->SetPageText(1, "Renamed"));
  EXPECT_EQ(mBook->GetPageText(1), "Renamed");
}

TEST_F(BookFixture, TheBookIsCreatableByClassName) {
  auto* made = wxDynamicCast(wxClassInfo::FindClass("ZtwxBook")->CreateObject(), ZtwxBook);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSelection(), -1);
  EXPECT_TRUE(made->Create(mFrame, wxID_ANY, wxDefaultPosition, wxSize(50, 50), wxBK_LEFT));
  EXPECT_TRUE(made->HasFlag(wxBK_LEFT));
  EXPECT_FALSE(made->HasFlag(wxBK_TOP));
  EXPECT_EQ(made->GetPageCount(), 0u);
  EXPECT_TRUE(wxClassInfo::FindClass("ZtwxBook")->IsKindOf(wxCLASSINFO(wxControl)));
}

// A painted book that shows its picture on page 1 only.
class PictureOnPageOne : public ZtwxPaintedBook {
 public:
  using ZtwxPaintedBook::ZtwxPaintedBook;
  bool ShowsPicture(int page) const override { return page == 1; }
};

TEST_F(BookFixture, APaintedBookCentresItsPicture) {
  auto* book = new PictureOnPageOne(mFrame, wxID_ANY, wxPoint(0, 0), wxSize(100, 80));
  mBook->Hide();
  book->InsertPage(0, new wxPanel(book), "A");
  book->InsertPage(1, new wxPanel(book, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), "B", true);
  book->GetPage(1)->Hide();  // the picture, not the page, is what shows
  wxImage picture(20, 10);
  picture.SetRGB(wxRect(0, 0, 20, 10), 200, 30, 40);
  book->SetPicture(wxBitmap(picture));
  book->Refresh();
  zttest::ScreenPixels shot(wxRect(book->GetScreenPosition(), book->GetSize()));
  ASSERT_TRUE(zttest::RunEventsUntil(
      [&] {
        shot = zttest::ScreenPixels(wxRect(book->GetScreenPosition(), book->GetSize()));
        return shot.At(50, 40) == "200 30 40";
      }))
      << shot.At(50, 40);
  // (100 - 20) / 2 = 40 to 59, (80 - 10) / 2 = 35 to 44.
  EXPECT_EQ(shot.At(40, 35), "200 30 40");
  EXPECT_EQ(shot.At(59, 44), "200 30 40");
  EXPECT_NE(shot.At(39, 35), "200 30 40");
  EXPECT_NE(shot.At(60, 44), "200 30 40");
  EXPECT_NE(shot.At(50, 45), "200 30 40");
}

// The navigation column: buttons (triggers) with labels beside them.
TEST_F(BookFixture, NavigationHighlightsTheCurrentLabel) {
  ZtwxNavigation navigation(mFrame);
  std::vector<wxStaticText*> labels;
  for (int i = 0; i < 31; ++i) {
    new wxButton(mFrame, 10140 + 2 * i, "go");
    labels.push_back(new wxStaticText(mFrame, 10141 + 2 * i, "Page"));
    navigation.NewTrigger(ZtwxNavigationTriggers{10140 + 2 * i, 10141 + 2 * i, -1, nullptr});
  }
  // A second entry with the trigger of entry 1.
  const auto weight = [&](int i) { return labels[static_cast<size_t>(i)]->GetFont().GetWeight(); };
  navigation.SetText(10142);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(weight(i), i == 1 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL) << i;
  // An id no window has: the labels keep their fonts.
  navigation.SetText(99999);
  EXPECT_EQ(weight(1), wxFONTWEIGHT_BOLD);
  // A window that is no trigger (a label): every label normal.
  navigation.SetText(10143);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(weight(i), wxFONTWEIGHT_NORMAL) << i;
  // The 31st entry was not stored: its trigger highlights nothing.
  navigation.SetText(10200);
  EXPECT_EQ(weight(30), wxFONTWEIGHT_NORMAL);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(weight(i), wxFONTWEIGHT_NORMAL) << i;
}

TEST_F(BookFixture, TwoEntriesWithOneTriggerAreBothHighlighted) {
  ZtwxNavigation navigation(mFrame);
  new wxButton(mFrame, 10148, "go");
  auto* first = new wxStaticText(mFrame, 10149, "Gamma");
  auto* second = new wxStaticText(mFrame, 10150, "Gamma again");
  auto* other = new wxStaticText(mFrame, 10151, "Other");
  new wxButton(mFrame, 10152, "go");
  navigation.NewTrigger(ZtwxNavigationTriggers{10148, 10149, -1, nullptr});
  navigation.NewTrigger(ZtwxNavigationTriggers{10148, 10150, -1, nullptr});
  navigation.NewTrigger(ZtwxNavigationTriggers{10152, 10151, -1, nullptr});
  navigation.SetText(10148);
  EXPECT_EQ(first->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(second->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(other->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(first->GetForegroundColour(), wxColour(0, 0, 0));
}

// Highlighting an entry sets its label in bold, which is wider: every label
// keeps room for that, so that a column of labels is as wide before as
// after any highlight and the window's layout never outgrows its room.
TEST_F(BookFixture, AHighlightDoesNotWidenTheColumn) {
  ZtwxNavigation navigation(mFrame);
  auto* column = new wxBoxSizer(wxVERTICAL);
  const char* const texts[] = {"Spot Color /\nColor Differences", "Lightbox"};
  std::vector<wxStaticText*> labels;
  for (int i = 0; i < 2; ++i) {
    new wxButton(mFrame, 10168 + 2 * i, "go");
    labels.push_back(new wxStaticText(mFrame, 10167 + 2 * i, texts[i]));
    column->Add(labels.back(), 0, wxALL, 5);
    navigation.NewTrigger(ZtwxNavigationTriggers{10168 + 2 * i, 10167 + 2 * i, -1, nullptr});
  }
  navigation.KeepRoomForHighlight();
  const int width = column->CalcMin().x;
  for (int trigger : {10168, 10170}) {
    SCOPED_TRACE(trigger);
    navigation.SetText(trigger);
    for (wxStaticText* label : labels) label->InvalidateBestSize();
    EXPECT_EQ(column->CalcMin().x, width);
    // The bold label's own width fits the room kept for it.
    wxStaticText* bold = labels[trigger == 10168 ? 0 : 1];
    EXPECT_EQ(bold->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_LE(bold->GetBestSize().x, bold->GetMinSize().x);
  }
  delete column;
}

}  // namespace ztwxbook_test
