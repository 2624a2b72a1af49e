/*
 * Gives callers one way to read, fill, show and translate a widget whatever its kind. Init looks
 * the widget up by id and fills the pointer for its kind; the other methods branch on those
 * pointers and mostly do nothing when none fits, so Init must come first. Text passes through a
 * language key before PutText or PutIndexedText writes it, and UTF-8 strings are converted at the
 * toolkit boundary. The free functions at the end walk a finished window and give screen readers
 * names and groups for controls that carry no words of their own.
 */
#include "framework/ZtwxItem.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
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
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtFileLocation.h"
#include "framework/ZtwxCustomButton.h"
#include "framework/ZtwxPlacement.h"
#include "framework/ZtwxSelect.h"
#include "framework/ZtwxToolkit.h"

namespace {

// Turns the numeric id of the int overloads into a language key: 0 gives an empty key, which means
// no translation, -1 makes the text its own key, and any other number is written out, so 42
// becomes "42".
ZtString KeyOf(const ZtString& text, int id) {
  if (id == 0) return ZtString();
  if (id == -1) return text;
  return ZtString(ZtFormat("%d", id).c_str());
}

bool InRange(int index, int count) {
  return index >= 0 && index < count;
}

}  // namespace

// The wide form is a byte string, so its length is divided by 4 to count characters: "abc" becomes
// 12 bytes and 3 characters. This holds only where wchar_t is four bytes wide.
wxString ZtStringTowxString(const ZtString& text) {
  if (text.isEmpty()) return wxString();
  const ZtString wide = text.UTF8ToWCHAR();
  return wxString(reinterpret_cast<const wchar_t*>(wide.c_str()), static_cast<size_t>(wide.length() / 4));
}

ZtString wxStringToZtString(const wxString& text) {
  if (text.empty()) return ZtString();
  const wxWCharBuffer wide = text.wc_str();
  return ZtString(wide.data(), static_cast<long>(text.length())).WCHARToUTF8();
}

// The path goes in through the native setter and is read back as the file spec's own full name, so
// callers should not expect the same spelling they passed.
ZtString ZtwxFilePath2ZtString(const wxString& path) {
  ZtFileSpec spec;
  spec.SetNativeFullName(wxStringToZtString(path));
  return spec.GetFullName();
}

// Keeps empty fields: "a;;b" split at ";" is cut at 1 and at 2 and gives "a", "" and "b". A
// trailing separator adds an empty last field, and empty text gives one empty field. An empty
// separator never matches, so the whole text comes back as one field.
std::vector<ZtString> ZtwxSplitFields(const ZtString& text, const ZtString& separator) {
  const std::string s(text.c_str(), static_cast<size_t>(text.length()));
  const std::string sep(separator.c_str(), static_cast<size_t>(separator.length()));
  std::vector<ZtString> fields;
  for (size_t start = 0;;) {
    const size_t at = sep.empty() ? std::string::npos : s.find(sep, start);
    const std::string field = s.substr(start, at == std::string::npos ? std::string::npos : at - start);
    fields.emplace_back(field.data(), static_cast<long>(field.size()), false);
    if (at == std::string::npos) break;
    start = at + sep.size();
  }
  return fields;
}

// Assigning a fresh item drops the pointers of an earlier lookup. Without this a reused item could
// hold two kinds at once, and the branches below would pick the wrong one.
void ZtwxItem::Init() {
  *this = ZtwxItem();
}

// For a group box sizer the box becomes mControl, so GetText and PutText work on its title.
// mWindow is not set here, so Enable and SetFocus have no effect on such an item, while Show goes
// through the sizer.
void ZtwxItem::Init(wxSizer* sizer) {
  Init();
  mSizer = sizer;
  if (auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer)) mControl = box->GetStaticBox();
}

// Each test returns on its first match, so at most one kind pointer is set. An id that is not
// found leaves the item empty: GetValue then gives -1 and GetText an empty string.
void ZtwxItem::Init(wxWindow* parent, long windowId) {
  Init();
  if (!parent) return;
  mWindow = parent->FindWindow(static_cast<long>(windowId));
  if (!mWindow) return;
  // This is null for a window that is not a wxControl. Enable, Show and SetFocus still work on it
  // through mWindow, but the label fallbacks do not.
  mControl = dynamic_cast<wxControl*>(mWindow);
  // The order matters where one kind derives from another (a combo box is a
  // choice in some toolkit ports): the more special kind is tried first.
  if ((mTextCtrl = dynamic_cast<wxTextCtrl*>(mWindow))) return;
  if ((mStaticText = dynamic_cast<wxStaticText*>(mWindow))) return;
  if ((mButton = dynamic_cast<wxButton*>(mWindow))) return;
  if ((mToggleButton = dynamic_cast<wxToggleButton*>(mWindow))) return;
  if ((mCheckBox = dynamic_cast<wxCheckBox*>(mWindow))) return;
  if ((mRadioButton = dynamic_cast<wxRadioButton*>(mWindow))) return;
  if ((mRadioBox = dynamic_cast<wxRadioBox*>(mWindow))) return;
  if ((mComboBox = dynamic_cast<wxComboBox*>(mWindow))) return;
  if ((mChoice = dynamic_cast<wxChoice*>(mWindow))) return;
  if ((mSlider = dynamic_cast<wxSlider*>(mWindow))) return;
  if ((mGauge = dynamic_cast<wxGauge*>(mWindow))) return;
  if ((mSpinCtrl = dynamic_cast<wxSpinCtrl*>(mWindow))) return;
  if ((mListBox = dynamic_cast<wxListBox*>(mWindow))) return;
  if ((mListCtrl = dynamic_cast<wxListCtrl*>(mWindow))) return;
  if ((mCustomButton = dynamic_cast<ZtwxCustomButton*>(mWindow))) return;
  mNotebook = dynamic_cast<wxNotebook*>(mWindow);
}

void ZtwxItem::Enable(bool enable) {
  if (mWindow) mWindow->Enable(enable);
}

void ZtwxItem::Show(bool show) {
  if (mWindow) mWindow->Show(show);
  if (mSizer) mSizer->ShowItems(show);
}

void ZtwxItem::SetFocus() {
  if (mWindow) mWindow->SetFocus();
}

// Level 0 lays out only the sizer that holds the item. Level 1 lays out the main sizer of the
// window that sizer belongs to, which is needed when a size change must move neighbours outside
// it. Other levels do nothing.
void ZtwxItem::Layout(int level) {
  wxSizer* sizer = mSizer ? mSizer : (mWindow ? mWindow->GetContainingSizer() : nullptr);
  if (!sizer) return;
  if (level == 0) {
    sizer->Layout();
  } else if (level == 1) {
    wxWindow* owner = sizer->GetContainingWindow();
    if (owner && owner->GetSizer()) owner->GetSizer()->Layout();
  }
}

int ZtwxItem::EntryCount() const {
  if (mRadioBox) return static_cast<int>(mRadioBox->GetCount());
  if (mComboBox) return static_cast<int>(mComboBox->GetCount());
  if (mChoice) return static_cast<int>(mChoice->GetCount());
  if (mListBox) return static_cast<int>(mListBox->GetCount());
  if (mListCtrl) return mListCtrl->GetItemCount();
  if (mNotebook) return static_cast<int>(mNotebook->GetPageCount());
  return 0;
}

int ZtwxItem::GetValue() const {
  if (mCheckBox) return mCheckBox->GetValue() ? 1 : 0;
  if (mRadioButton) return mRadioButton->GetValue() ? 1 : 0;
  if (mToggleButton) return mToggleButton->GetValue() ? 1 : 0;
  if (mRadioBox) return mRadioBox->GetSelection();
  if (mComboBox) return mComboBox->GetSelection();
  if (mChoice) return mChoice->GetSelection();
  if (mListBox) return mListBox->GetSelection();
  // The search starts before the first row, so with several rows selected this is the topmost one,
  // and -1 when none is.
  if (mListCtrl) return static_cast<int>(mListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  if (mSlider) return mSlider->GetValue();
  if (mSpinCtrl) return mSpinCtrl->GetValue();
  if (mGauge) return mGauge->GetValue();
  if (mTextCtrl) return static_cast<int>(wxStringToZtString(mTextCtrl->GetValue()).atol());
  if (mStaticText) return static_cast<int>(wxStringToZtString(mStaticText->GetLabel()).atol());
  if (mCustomButton) return mCustomButton->GetValue();
  if (mNotebook) return mNotebook->GetSelection();
  return -1;
}

void ZtwxItem::SetValue(int value) {
  // Nothing is written when the value already reads the same. For a text field the comparison is
  // on the parsed number, so its text is left as it stands if it already reads as value.
  if (GetValue() == value) return;
  const int count = EntryCount();
  // Out-of-range selections are ignored: the toolkit asserts on them.
  if (mCheckBox) {
    mCheckBox->SetValue(value > 0);
  } else if (mRadioButton) {
    mRadioButton->SetValue(value > 0);
  } else if (mToggleButton) {
    mToggleButton->SetValue(value != 0);
  } else if (mRadioBox) {
    if (InRange(value, count)) mRadioBox->SetSelection(value);
  } else if (mComboBox) {
    // Here -1 is let through because it clears the selection, as it does for the choice and list
    // box below. The radio box and notebook take only a real index.
    if (value == -1 || InRange(value, count)) mComboBox->SetSelection(value);
  } else if (mChoice) {
    if (value == -1 || InRange(value, count)) mChoice->SetSelection(value);
  } else if (mListBox) {
    if (value == -1 || InRange(value, count)) mListBox->SetSelection(value);
  } else if (mListCtrl) {
    ZtwxListCtrlSetSelection(mListCtrl, value);
  } else if (mSlider) {
    mSlider->SetValue(value);
  } else if (mSpinCtrl) {
    mSpinCtrl->SetValue(value);
  } else if (mGauge) {
    // A gauge value may equal its range, unlike an entry index, which must stay below the count.
    if (value >= 0 && value <= mGauge->GetRange()) mGauge->SetValue(value);
  } else if (mTextCtrl) {
    mTextCtrl->SetValue(wxString::Format("%d", value));
  } else if (mStaticText) {
    mStaticText->SetLabel(wxString::Format("%d", value));
  } else if (mCustomButton) {
    mCustomButton->SetValue(value);
  } else if (mNotebook) {
    if (InRange(value, count)) mNotebook->SetSelection(static_cast<size_t>(value));
  }
}

// The highest value GetValue can give for lists, so three entries give 2 and an empty list gives
// -1. GetIndex relies on that -1 to skip its loop.
int ZtwxItem::GetMaxValue() const {
  if (mRadioBox || mComboBox || mChoice || mListBox || mListCtrl || mNotebook) return EntryCount() - 1;
  if (mSlider) return mSlider->GetMax();
  if (mSpinCtrl) return mSpinCtrl->GetMax();
  if (mGauge) return mGauge->GetRange();
  return 1;
}

ZtString ZtwxItem::GetText() const {
  if (mTextCtrl) return wxStringToZtString(mTextCtrl->GetValue());
  if (mComboBox) return wxStringToZtString(mComboBox->GetValue());
  if (mChoice) return wxStringToZtString(mChoice->GetStringSelection());
  if (mListBox) return wxStringToZtString(mListBox->GetStringSelection());
  if (mSpinCtrl) return ZtString(ZtFormat("%d", mSpinCtrl->GetValue()).c_str());
  // Kinds without a case above give their label. For a radio box that is its title, not the chosen
  // entry; GetIndexedText(-1) gives the entry.
  if (mControl) return wxStringToZtString(mControl->GetLabel());
  return ZtString();
}

void ZtwxItem::PutText(const ZtString& text) {
  if (mTextCtrl) {
    mTextCtrl->SetValue(ZtStringTowxString(text));
  } else if (mStaticText) {
    // Ampersands are doubled because the toolkit reads a single one as a mnemonic mark. Empty text
    // is written as one blank, so GetText returns " " afterwards and not an empty string.
    mStaticText->SetLabel(ZtStringTowxString(text.isEmpty() ? ZtString(" ") : ConvertAmpersand(text)));
  } else if (mButton || mToggleButton) {
    mControl->SetLabel(ZtStringTowxString(ConvertAmpersand(text)));
  } else if (mComboBox || mChoice || mListBox) {
    auto* items = mComboBox ? static_cast<wxControlWithItems*>(mComboBox)
                            : (mChoice ? static_cast<wxControlWithItems*>(mChoice) : mListBox);
    // Replaces the text of the selected entry in the list itself rather than choosing another
    // entry. With no selection nothing changes.
    const int selection = items->GetSelection();
    if (selection != wxNOT_FOUND) items->SetString(static_cast<unsigned>(selection), ZtStringTowxString(text));
  } else if (mSpinCtrl) {
    mSpinCtrl->SetValue(ZtStringTowxString(text));
  } else if (mControl) {
    mControl->SetLabel(ZtStringTowxString(text));
  }
}

// With a key, the text the language lookup returns is shown, which may differ from the text passed
// in. An empty key bypasses the lookup.
void ZtwxItem::SetText(const ZtString& text, const ZtString& key) {
  if (key.isEmpty()) {
    PutText(text);
    return;
  }
  const ZtString shown = ZtLanguage::TextAddingKey(key, text);
  if (shown.isEmpty()) {
    // The control keeps its text, which becomes the key's default.
    ZtLanguage::TextAddingKey(key, GetText());
    return;
  }
  PutText(shown);
}

void ZtwxItem::SetText(const ZtString& text, int id) {
  SetText(text, KeyOf(text, id));
}

// An index of -1 stands for the current selection; if nothing is selected, GetValue gives -1 again
// and the result is empty. Kinds without entries ignore the index and return their whole text.
ZtString ZtwxItem::GetIndexedText(int index) const {
  if (index == -1) index = GetValue();
  if (index < 0) return ZtString();
  if (mRadioBox || mComboBox || mChoice || mListBox) {
    if (!InRange(index, EntryCount())) return ZtString();
    if (mRadioBox) return wxStringToZtString(mRadioBox->GetString(static_cast<unsigned>(index)));
    if (mComboBox) return wxStringToZtString(mComboBox->GetString(static_cast<unsigned>(index)));
    if (mChoice) return wxStringToZtString(mChoice->GetString(static_cast<unsigned>(index)));
    return wxStringToZtString(mListBox->GetString(static_cast<unsigned>(index)));
  }
  return GetText();
}

int ZtwxItem::GetIndex(const ZtString& text) const {
  const int last = GetMaxValue();
  for (int i = 0; i <= last; ++i) {
    if (GetIndexedText(i) == text) return i;
  }
  return -1;
}

void ZtwxItem::PutIndexedText(int index, const ZtString& text) {
  if (mRadioBox) {
    if (InRange(index, EntryCount())) mRadioBox->SetString(static_cast<unsigned>(index), ZtStringTowxString(text));
  } else if (mComboBox) {
    ZtwxSelectComboBox(mComboBox, index, text);
  } else if (mChoice) {
    ZtwxSelectChoice(mChoice, index, text);
  } else if (mListBox) {
    ZtwxSelectListBox(mListBox, index, text);
  } else if (mListCtrl) {
    ZtwxSelectListCtrl(mListCtrl, index, text);
  } else if (mNotebook) {
    if (InRange(index, EntryCount())) mNotebook->SetPageText(static_cast<size_t>(index), ZtStringTowxString(text));
  } else {
    SetText(text, 0);
  }
}

void ZtwxItem::SetIndexedText(int index, const ZtString& text, const ZtString& key) {
  if (index < 0 || key.isEmpty()) {
    PutIndexedText(index, text);
    return;
  }
  // When the lookup returns nothing, an entry that already has text keeps it and that text is
  // registered under the key. An entry that is empty or does not exist yet gets the key itself, so
  // it never shows up blank.
  ZtString shown = ZtLanguage::TextAddingKey(key, text);
  if (shown.isEmpty()) {
    const ZtString current = GetIndexedText(index);
    if (!current.isEmpty()) {
      ZtLanguage::TextAddingKey(key, current);
      return;
    }
    shown = key;
  }
  PutIndexedText(index, shown);
}

void ZtwxItem::SetIndexedText(int index, const ZtString& text, int id) {
  SetIndexedText(index, text, KeyOf(text, id));
}

void ZtwxItem::Clear() {
  if (mTextCtrl) {
    mTextCtrl->Clear();
  } else if (mChoice && !mComboBox) {
    mChoice->Clear();
  } else if (mListBox) {
    mListBox->Clear();
  } else if (mControl) {
    mControl->SetLabel(wxString());
  }
}

void ZtwxItem::SetForegroundColor(const wxColour& colour, int a, int b, int c) {
  if (!mWindow) return;
  mWindow->SetForegroundColour(colour);
  // The font is touched only if at least one of the three numbers is positive; otherwise just the
  // colour changes. A control without text is given a blank first.
  if (a > 0 || b > 0 || c > 0) {
    if (GetText().isEmpty()) PutText(" ");
    AdjustWindowFont(mWindow, 100, a, 0, b, c, false, wxString());
  }
}

// "R&D" becomes "R&&D", which the toolkit draws as "R&D". Going byte by byte is correct for UTF-8,
// where the '&' byte never occurs inside a longer character.
ZtString ZtwxItem::ConvertAmpersand(const ZtString& text) {
  std::string out;
  for (long i = 0; i < text.length(); ++i) {
    out += text.c_str()[i];
    if (text.c_str()[i] == '&') out += '&';
  }
  return ZtString(out.data(), static_cast<long>(out.size()), false);
}

bool ZtwxSetAccessibleName(wxWindow* window, const wxString& name) {
  return ZtwxToolkit::SetAccessibleName(window, name);
}

namespace {

// The radio buttons below window, each group once, its buttons in order.
void RadioGroupsBelow(wxWindow* window, std::vector<std::vector<wxRadioButton*>>& groups) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(child)) {
      // Only the first button of a group has no predecessor, so skipping the others records each
      // group once. The loop below then follows the group to its end, and a group always has at
      // least one member.
      if (radio->GetPreviousInGroup()) continue;
      std::vector<wxRadioButton*> group;
      for (wxRadioButton* member = radio; member; member = member->GetNextInGroup()) group.push_back(member);
      groups.push_back(group);
    } else if (!child->IsTopLevel()) {
      RadioGroupsBelow(child, groups);
    }
  }
}

// The innermost group box laid out by sizer (or a sizer inside it) that
// holds window; null for none.
wxStaticBox* InnermostBoxHolding(wxSizer* sizer, wxWindow* window) {
  if (!sizer) return nullptr;
  for (wxSizerItem* item : sizer->GetChildren()) {
    // Nested sizers are searched before this one is considered, so the deepest matching box wins.
    // Items that hold no sizer pass null and end at the check above.
    if (wxStaticBox* inner = InnermostBoxHolding(item->GetSizer(), window)) return inner;
  }
  auto* box = dynamic_cast<wxStaticBoxSizer*>(sizer);
  return box && sizer->GetItem(window, true) ? box->GetStaticBox() : nullptr;
}

// Blanks do not count as words, which matters because PutText stores a single blank for an empty
// static text.
bool HasWords(const wxWindow* window) {
  return !wxControl::RemoveMnemonics(window->GetLabel()).Strip(wxString::both).empty();
}

// The words a user reads as what a radio group chooses: the title of the
// group box around its first button ("Profile Type"), else the caption or
// check box before that button on its row ("Show fullscreen": white or
// gray); null for none.
wxWindow* GroupCaption(wxRadioButton* first) {
  // A button can be a child of the group box itself while the sizer that places it belongs to a
  // window above, so the parents are tried in turn. A box without words ends the climb and leaves
  // the choice to the row.
  for (wxWindow* holder = first->GetParent(); holder && !holder->IsTopLevel(); holder = holder->GetParent()) {
    wxStaticBox* box = InnermostBoxHolding(holder->GetSizer(), first);
    if (box && HasWords(box)) return box;
    if (box) break;
  }
  wxSizer* row = first->GetContainingSizer();
  if (!row) return nullptr;
  wxWindow* caption = nullptr;
  // Each worded text or check box replaces the one before it, so the nearest one ahead of the
  // button is returned.
  for (wxSizerItem* item : row->GetChildren()) {
    wxWindow* window = item->GetWindow();
    if (window == first) return caption;
    if (window && (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxCheckBox*>(window)) &&
        HasWords(window))
      caption = window;
  }
  return nullptr;
}

}  // namespace

// Captions are chosen from the labels as they are at the time of the call, so texts must be set
// and translated before it.
int ZtwxGroupRadioButtonsForReaders(wxWindow* window) {
  if (!window) return 0;
  std::vector<std::vector<wxRadioButton*>> groups;
  RadioGroupsBelow(window, groups);
  int related = 0;
  for (const std::vector<wxRadioButton*>& group : groups) {
    related += ZtwxToolkit::RelateAsGroup(std::vector<wxWindow*>(group.begin(), group.end()));
    // A reader says a radio button's group by the object that labels it,
    // before the button's own words ("Profile Type", "Matrix-Profile").
    if (wxWindow* caption = GroupCaption(group.front())) {
      for (wxRadioButton* member : group) ZtwxToolkit::RelateAsLabel(caption, member);
    }
  }
  return related;
}

namespace {

// A field, slider or radio without words on it. (A drop-down list is named
// by the entry it shows, which a reader says with its caption.)
bool IsWordless(wxWindow* window) {
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetLabel().empty();
  return dynamic_cast<wxTextCtrl*>(window) || dynamic_cast<wxSlider*>(window) ||
         dynamic_cast<wxSpinCtrl*>(window) || dynamic_cast<wxSpinCtrlDouble*>(window);
}

// The words a user sees for a wordless control: its tooltip, else the title
// of the group box around it.
wxString WordsFor(wxWindow* control) {
  wxString words = control->GetToolTipText();
  if (words.empty()) {
    // Only a box whose sizer holds the control directly counts; a box further out is not used.
    if (auto* group = dynamic_cast<wxStaticBoxSizer*>(control->GetContainingSizer()))
      words = group->GetStaticBox()->GetLabel();
  }
  return ZtStringTowxString(wxStringToZtString(wxControl::RemoveMnemonics(words)).CollapsedBlanks(" \t\n\r"));
}

// Whether the toolkit takes a static text or group box title as the
// control's label: one made after the last control the keyboard reaches
// before it, as the toolkit gives labels their controls.
bool HasCaption(wxWindow* control) {
  wxWindow* parent = control->GetParent();
  if (!parent) return false;
  bool caption = false;
  // Siblings come in order of creation. With a text "Name" followed by fields A and B, the text
  // captions A, but A takes keyboard focus and resets the flag, so B has no caption.
  for (wxWindow* sibling : parent->GetChildren()) {
    if (sibling == control) return caption;
    if (dynamic_cast<wxStaticText*>(sibling) || dynamic_cast<wxStaticBox*>(sibling)) {
      caption = true;
    } else if (sibling->AcceptsFocusFromKeyboard()) {
      caption = false;
    }
  }
  return false;
}

}  // namespace

int ZtwxNameWordlessControls(wxWindow* window) {
  if (!window) return 0;
  int named = 0;
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (IsWordless(child) && !HasCaption(child) && ZtwxToolkit::AccessibleLabels(child).empty()) {
      const wxString words = WordsFor(child);
      // A name that is already set is kept, so a second call does not overwrite or count it again.
      if (!words.empty() && ZtwxToolkit::AccessibleName(child).empty() && ZtwxSetAccessibleName(child, words))
        ++named;
    }
    // Children are visited even when the control itself was named or skipped, since panels and
    // compound controls may hold wordless fields deeper down.
    named += ZtwxNameWordlessControls(child);
  }
  return named;
}

bool ZtwxNameAfterLabel(wxWindow* control, const wxWindow* label) {
  if (!label) return false;
  wxString name = wxControl::RemoveMnemonics(label->GetLabel());
  name.Replace("\n", " ");
  // One pass only halves a run of blanks: four become two, then one, and the next pass replaces
  // nothing and ends the loop.
  while (name.Replace("  ", " ") > 0) {
  }
  return ZtwxSetAccessibleName(control, name.Strip(wxString::both));
}
