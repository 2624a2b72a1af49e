#include "framework/ZtwxItem.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <string>
#include <vector>

#include "ZtAppClasses/ZtLanguage.h"
#include "framework/ZtwxCustomButton.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtStderrCapture.h"

namespace ztwxitem_test {

enum Id {
  kText = 101,
  kStatic,
  kButton,
  kToggle,
  kCheck,
  kRadio,
  kRadioBox,
  kChoice,
  kCombo,
  kSlider,
  kGauge,
  kSpin,
  kListBox,
  kListCtrl,
  kCustom,
  kBook,
  kMissing = 999
};

std::string Str(const ZtString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

// One control of every kind on a frame, in a sizer and a static box sizer.
class ZtwxItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zttest::GuiEnvironment::Missing().empty()) return;
    ZtLanguage* language = ZtLanguage::Instance();
    for (ZtStringDB* table : {&language->MainTable(), &language->CustomTable(), &language->CustomTable2()})
      table->DB()->Clear();
    frame = new wxFrame(nullptr, wxID_ANY, "Items");
    panel = new wxPanel(frame);
    auto* top = new wxBoxSizer(wxVERTICAL);
    box = new wxStaticBoxSizer(wxVERTICAL, panel, "Group");
    plain = new wxBoxSizer(wxHORIZONTAL);
    const wxString three[] = {"P", "Q", "R"};
    box->Add(new wxTextCtrl(box->GetStaticBox(), kText, "12"));
    box->Add(new wxStaticText(box->GetStaticBox(), kStatic, "7"));
    plain->Add(new wxButton(panel, kButton, "OK"));
    plain->Add(new wxToggleButton(panel, kToggle, "Toggle"));
    top->Add(new wxCheckBox(panel, kCheck, "Check"));
    top->Add(new wxRadioButton(panel, kRadio, "Radio", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    top->Add(new wxRadioBox(panel, kRadioBox, "Box", wxDefaultPosition, wxDefaultSize, 3, three));
    top->Add(new wxChoice(panel, kChoice, wxDefaultPosition, wxDefaultSize, 3, three));
    top->Add(new wxComboBox(panel, kCombo, "Q", wxDefaultPosition, wxDefaultSize, 3, three));
    top->Add(new wxSlider(panel, kSlider, 5, 0, 50));
    top->Add(new wxGauge(panel, kGauge, 200));
    top->Add(new wxSpinCtrl(panel, kSpin, "12", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 99, 12));
    top->Add(new wxListBox(panel, kListBox, wxDefaultPosition, wxDefaultSize, 3, three));
    auto* list = new wxListCtrl(panel, kListCtrl, wxDefaultPosition, wxSize(200, 80), wxLC_REPORT);
    list->InsertColumn(0, "Name");
    for (int i = 0; i < 3; ++i) list->InsertItem(i, three[i]);
    top->Add(list);
    auto* custom = static_cast<ZtwxCustomButton*>(wxCreateDynamicObject("ZtwxCustomButton"));
    custom->Create(panel, kCustom, wxDefaultPosition, wxSize(80, 40));
    custom->SetLabel("Custom");
    top->Add(custom);
    auto* book = new wxNotebook(panel, kBook);
    book->AddPage(new wxPanel(book), "One");
    book->AddPage(new wxPanel(book), "Two");
    top->Add(book);
    top->Add(box);
    top->Add(plain);
    panel->SetSizer(top);
    frame->Show();
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    zttest::RunEventsUntil([] { return true; });
  }

  ZtwxItem Item(long id) { return ZtwxItem(panel, id); }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  wxStaticBoxSizer* box = nullptr;
  wxBoxSizer* plain = nullptr;
};

// What each kind reads first, then sets and reads back.
struct ValueCase {
  long id;
  int value;     // GetValue at start
  int max;       // GetMaxValue
  int set;       // SetValue(set)
  int after;     // GetValue then
  const char* text;  // GetText then
};

TEST_F(ZtwxItemTest, ValuesPerKind) {
  ZT_REQUIRE_GUI();
  const ValueCase cases[] = {
      {kText, 12, 1, 34, 34, "34"},
      {kStatic, 7, 1, 8, 8, "8"},
      {kButton, -1, 1, 3, -1, "OK"},
      {kToggle, 0, 1, -1, 1, "Toggle"},
      {kCheck, 0, 1, 1, 1, "Check"},
      {kRadio, 1, 1, 1, 1, "Radio"},  // a lone radio button cannot be cleared
      {kRadioBox, 0, 2, 2, 2, "Box"},
      {kChoice, -1, 2, 1, 1, "Q"},
      {kCombo, -1, 2, 2, 2, "R"},
      {kSlider, 5, 50, 20, 20, ""},
      {kGauge, 0, 200, 150, 150, ""},
      {kSpin, 12, 99, 15, 15, "15"},
      {kListBox, -1, 2, 0, 0, "P"},
      {kListCtrl, -1, 2, 1, 1, ""},
      {kCustom, 0, 1, 9, 9, "Custom"},
      {kBook, 0, 1, 1, 1, ""},
      {kMissing, -1, 1, 5, -1, ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.id);
    ZtwxItem item = Item(c.id);
    EXPECT_EQ(item.GetValue(), c.value);
    EXPECT_EQ(item.GetMaxValue(), c.max);
    item.SetValue(c.set);
    EXPECT_EQ(item.GetValue(), c.after);
    if (c.id != kSlider && c.id != kGauge && c.id != kListCtrl && c.id != kBook) {
      EXPECT_EQ(Str(item.GetText()), c.text);
    }
  }
  // A check box is cleared by -1, out-of-range selections are ignored.
  Item(kCheck).SetValue(-1);
  EXPECT_EQ(Item(kCheck).GetValue(), 0);
  for (long id : {kRadioBox, kChoice, kCombo, kListBox, kBook}) {
    SCOPED_TRACE(id);
    const int before = Item(id).GetValue();
    Item(id).SetValue(7);
    EXPECT_EQ(Item(id).GetValue(), before);
  }
  Item(kListCtrl).SetValue(9);  // outside the rows: nothing selected
  EXPECT_EQ(Item(kListCtrl).GetValue(), -1);
}

// SetText with a key, and what the control shows.
struct TextCase {
  long id;
  const char* text;
  int key;
  const char* shown;  // GetText afterwards
};

TEST_F(ZtwxItemTest, TextsPerKindAndKey) {
  ZT_REQUIRE_GUI();
  ZtDataBase db;
  db.SetString("501/eng", "Save & Quit");
  ZtLanguage::Instance()->LoadFromStrings(db.WriteToString(), "", "", false);
  ZtLanguage::Instance()->SetLanguage(0);
  const TextCase cases[] = {
      {kStatic, "x", 501, "Save && Quit"},  // shown as one ampersand
      {kButton, "x", 501, "Save && Quit"},
      {kCheck, "x", 501, "Save & Quit"},  // unchanged
      {kStatic, "", 0, " "},              // an empty label becomes a blank
      {kText, "typed", 0, "typed"},
      {kSpin, "15", 0, "15"},
      {kChoice, "Q2", 0, ""},  // no selection: unchanged
      {kToggle, "", 502, "Toggle"},  // empty, key missing: the layout's text stays
      {kMissing, "x", 0, ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    ZtwxItem item = Item(c.id);
    item.SetText(c.text, c.key);
    EXPECT_EQ(Str(item.GetText()), c.shown);
  }
  EXPECT_EQ(Item(kSpin).GetValue(), 15);
  EXPECT_EQ(Str(ZtLanguage::Instance()->GetString("502", "", false)), "Toggle");  // added with the layout's text
  EXPECT_STREQ(static_cast<wxStaticText*>(panel->FindWindow(kStatic))->GetLabelText().utf8_str(), " ");
  // A static text whose label equals the text is found at index 0.
  Item(kStatic).SetText("label", 0);
  EXPECT_EQ(Item(kStatic).GetIndex("label"), 0);
  EXPECT_EQ(Item(kChoice).GetIndex("R"), 2);
  EXPECT_EQ(Item(kChoice).GetIndex("S"), -1);
}

TEST_F(ZtwxItemTest, IndexedTextsPerKind) {
  ZT_REQUIRE_GUI();
  struct IndexedCase {
    long id;
    int index;
    const char* text;
    const char* read;  // GetIndexedText(index) afterwards
  };
  const IndexedCase cases[] = {
      {kRadioBox, 1, "Q2", "Q2"},
      {kChoice, 1, "Q2", "Q2"},
      {kListBox, 4, "T", "T"},
      {kCombo, 2, "R2", "R2"},
      {kRadioBox, 5, "far", ""},  // outside a radio box: nothing, empty
      {kBook, 1, "Second", ""},
      {kStatic, 3, "plain", "plain"},
  };
  for (const IndexedCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    ZtwxItem item = Item(c.id);
    item.SetIndexedText(c.index, c.text, 0);
    EXPECT_EQ(Str(item.GetIndexedText(c.index)), c.read);
  }
  EXPECT_EQ(static_cast<wxNotebook*>(panel->FindWindow(kBook))->GetPageText(1), "Second");
  EXPECT_EQ(Str(Item(kListBox).GetIndexedText(3)), " ");  // the gap is filled with a blank item
  EXPECT_EQ(Str(Item(kChoice).GetIndexedText(-1)), "");  // no selection
  Item(kChoice).SetValue(2);
  EXPECT_EQ(Str(Item(kChoice).GetIndexedText(-1)), "R");
  // A key whose text is empty keeps the entry and adds the key with it.
  Item(kChoice).SetIndexedText(0, "", "NewKey");
  EXPECT_EQ(Str(Item(kChoice).GetIndexedText(0)), "P");
  EXPECT_EQ(Str(ZtLanguage::Instance()->GetString("NewKey", "", false)), "P");
}

TEST_F(ZtwxItemTest, ItemsOfSizersShowAndTitleTheirGroup) {
  ZT_REQUIRE_GUI();
  ZtwxItem group(box);
  EXPECT_EQ(Str(group.GetText()), "Group");
  group.SetText("Renamed", 0);
  EXPECT_EQ(box->GetStaticBox()->GetLabel(), "Renamed");
  group.Show(false);
  EXPECT_FALSE(panel->FindWindow(kText)->IsShown());
  EXPECT_FALSE(panel->FindWindow(kStatic)->IsShown());
  group.Show(true);
  EXPECT_TRUE(panel->FindWindow(kText)->IsShown());
  group.Enable(false);  // nothing on a group
  EXPECT_TRUE(panel->FindWindow(kText)->IsEnabled());
  EXPECT_EQ(group.GetValue(), -1);
  ZtwxItem row(plain);
  row.Show(false);
  EXPECT_FALSE(panel->FindWindow(kButton)->IsShown());
  EXPECT_FALSE(panel->FindWindow(kToggle)->IsShown());
  row.Layout(0);
  row.Layout(1);
  // Clearing per kind.
  Item(kText).Clear();
  EXPECT_EQ(Str(Item(kText).GetText()), "");
  Item(kChoice).Clear();
  EXPECT_EQ(Item(kChoice).GetMaxValue(), -1);
  EXPECT_EQ(Str(ZtwxItem::ConvertAmpersand("a&b&&c")), "a&&b&&&&c");
}

// A picture button takes a name that assistive technologies read: the
// toolkit's accessible object of its widget holds it (read back the same way
// a screen reader's bridge does, through the toolkit's accessibility calls).
TEST_F(ZtwxItemTest, APictureButtonGetsAnAccessibleName) {
  ZT_REQUIRE_GUI();
  wxBitmap picture(16, 16);
  auto* button = new wxBitmapButton(panel, wxID_ANY, picture);
  EXPECT_TRUE(ZtwxSetAccessibleName(button, wxString::FromUTF8("Spot Color / Color Differences \u00e4")));
  EXPECT_EQ(zttest::AccessibleName(button), "Spot Color / Color Differences \u00e4");
  EXPECT_FALSE(ZtwxSetAccessibleName(nullptr, "none"));
  // Named after a label: its lines as one, blanks squeezed, the mnemonic
  // marks as shown.
  auto* label = new wxStaticText(panel, wxID_ANY, " Spot Color /\nColor  Differences && more ");
  EXPECT_TRUE(ZtwxNameAfterLabel(button, label));
  EXPECT_EQ(zttest::AccessibleName(button), "Spot Color / Color Differences & more");
  EXPECT_FALSE(ZtwxNameAfterLabel(button, nullptr));
  label->Destroy();
  button->Destroy();
}

// A reader asks radio buttons for their relations: the buttons of a window
// grouped for readers name their group and the toolkit logs nothing (its
// buttons took away a relation they did not hold yet, and logged a critical
// assertion for each).
TEST_F(ZtwxItemTest, RadioButtonsNameTheirGroupToAReaderWithoutACritical) {
  ZT_REQUIRE_GUI();
  auto* own = new wxPanel(frame);
  std::vector<wxRadioButton*> buttons;
  // Each button's accessible object is made as the button is (a reader on
  // the bus asks for it at once): the buttons after it change its group.
  const auto add = [&](const char* label, long style) {
    buttons.push_back(new wxRadioButton(own, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style));
    zttest::AccessibleName(buttons.back());
  };
  add("a", wxRB_GROUP);
  add("b", 0);
  add("c", 0);
  add("x", wxRB_GROUP);
  add("y", 0);
  EXPECT_EQ(ZtwxGroupRadioButtonsForReaders(own), 5);
  const zttest::StderrCapture stderrText;
  const int sizes[] = {3, 3, 3, 2, 2};
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(zttest::AccessibleGroupSize(buttons[i]), sizes[i]) << i;
  // Asked again, as a reader does.
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_EQ(zttest::AccessibleGroupSize(buttons[i]), sizes[i]) << i;
  EXPECT_EQ(stderrText.Text().find("CRITICAL"), std::string::npos) << stderrText.Text();
  EXPECT_EQ(ZtwxGroupRadioButtonsForReaders(nullptr), 0);
  own->Destroy();
}

// A radio group is labelled, for a reader who says a radio button's group
// by the object labelling it, by the words that say what it chooses: the
// title of the group box around it (its buttons in a row inside), else the
// check box or caption before its first button on its row; a group with
// neither, or in an untitled box, bears no label.
TEST_F(ZtwxItemTest, RadioGroupsAreLabelledByTheWordsOfWhatTheyChoose) {
  ZT_REQUIRE_GUI();
  auto* own = new wxPanel(frame);
  auto* top = new wxBoxSizer(wxVERTICAL);
  const auto radio = [&](const char* label, long style) {
    return new wxRadioButton(own, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, style);
  };
  auto* type = new wxStaticBoxSizer(wxVERTICAL, own, "Profile Type");
  auto* radios = new wxFlexGridSizer(3, 0, 0);
  wxRadioButton* matrix = radio("Matrix-Profile", wxRB_GROUP);
  wxRadioButton* lut = radio("LUT-Profile", 0);
  radios->Add(matrix);
  radios->Add(lut);
  type->Add(radios);
  top->Add(type);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxCheckBox(own, wxID_ANY, "Show fullscreen"));
  wxRadioButton* white = radio("white", wxRB_GROUP);
  wxRadioButton* gray = radio("gray", 0);
  row->Add(white);
  row->Add(gray);
  top->Add(row);
  auto* untitled = new wxStaticBoxSizer(wxHORIZONTAL, own, wxString());
  wxRadioButton* lone = radio("lone", wxRB_GROUP);
  untitled->Add(lone);
  top->Add(untitled);
  wxRadioButton* bare = radio("bare", wxRB_GROUP);
  top->Add(bare);
  own->SetSizer(top);
  EXPECT_EQ(ZtwxGroupRadioButtonsForReaders(own), 6);
  using Labels = std::vector<std::string>;
  EXPECT_EQ(zttest::AccessibleLabels(matrix), Labels{"Profile Type"});
  EXPECT_EQ(zttest::AccessibleLabels(lut), Labels{"Profile Type"});
  EXPECT_EQ(zttest::AccessibleLabels(white), Labels{"Show fullscreen"});
  EXPECT_EQ(zttest::AccessibleLabels(gray), Labels{"Show fullscreen"});
  EXPECT_EQ(zttest::AccessibleLabels(lone), Labels{});
  EXPECT_EQ(zttest::AccessibleLabels(bare), Labels{});
  own->Destroy();
}

TEST_F(ZtwxItemTest, ConversionsKeepEveryCharacter) {
  ZT_REQUIRE_GUI();
  const char* texts[] = {"", "plain", "\xc3\xbc\xc3\x9f \xce\x94 \xe4\xb8\x80 \xf0\x9f\x8e\xa8"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const wxString wide = ZtStringTowxString(text);
    EXPECT_EQ(wide, wxString::FromUTF8(text));
    EXPECT_EQ(Str(wxStringToZtString(wide)), text);
  }
  EXPECT_EQ(Str(ZtwxFilePath2ZtString(wxString::FromUTF8("/tmp/a b/\xc3\xbc.txt"))), "/tmp/a b/\xc3\xbc.txt");
}

}  // namespace ztwxitem_test
