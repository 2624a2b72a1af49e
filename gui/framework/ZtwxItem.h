#ifndef GUI_FRAMEWORK_ZTWXITEM_H
#define GUI_FRAMEWORK_ZTWXITEM_H

#include <wx/string.h>

#include <vector>

#include "ZtCore/ZtString.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxColour;
class wxComboBox;
class wxControl;
class wxGauge;
class wxListBox;
class wxListCtrl;
class wxNotebook;
class wxRadioBox;
class wxRadioButton;
class wxSizer;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class wxWindow;
class ZtwxCustomButton;

// The accessor through which windows read and set a control by window id
// without knowing its kind: one of sixteen kinds, each carrying out the same
// operations its own way. Texts set through it are translated by key (0: no
// key, -1: the text is its own key, any other number: its decimal text).
// A value built on the spot; a control not found makes every operation do
// nothing and answer its empty value.
class ZtwxItem {
 public:
  ZtwxItem() = default;
  ZtwxItem(wxWindow* parent, long windowId) { Init(parent, windowId); }
  explicit ZtwxItem(wxSizer* sizer) { Init(sizer); }

  void Init();
  void Init(wxSizer* sizer);
  void Init(wxWindow* parent, long windowId);

  void Enable(bool enable);
  void Show(bool show);
  void SetFocus();
  void Layout(int level);

  int GetValue() const;
  void SetValue(int value);
  int GetMaxValue() const;

  ZtString GetText() const;
  void SetText(const ZtString& text, const ZtString& key);
  void SetText(const ZtString& text, int id);
  ZtString GetIndexedText(int index) const;
  int GetIndex(const ZtString& text) const;
  void SetIndexedText(int index, const ZtString& text, const ZtString& key);
  void SetIndexedText(int index, const ZtString& text, int id);
  void Clear();

  void SetForegroundColor(const wxColour& colour, int a, int b, int c);

  static ZtString ConvertAmpersand(const ZtString& text);

  wxWindow* GetWindow() const { return mWindow; }

 private:
  // The control's text as the text table puts it (no translation).
  void PutText(const ZtString& text);
  void PutIndexedText(int index, const ZtString& text);
  int EntryCount() const;

  wxWindow* mWindow = nullptr;
  wxControl* mControl = nullptr;
  wxSizer* mSizer = nullptr;
  wxTextCtrl* mTextCtrl = nullptr;
  wxStaticText* mStaticText = nullptr;
  wxButton* mButton = nullptr;
  wxToggleButton* mToggleButton = nullptr;
  wxCheckBox* mCheckBox = nullptr;
  wxRadioButton* mRadioButton = nullptr;
  wxRadioBox* mRadioBox = nullptr;
  wxChoice* mChoice = nullptr;
  wxComboBox* mComboBox = nullptr;
  wxSlider* mSlider = nullptr;
  wxGauge* mGauge = nullptr;
  wxSpinCtrl* mSpinCtrl = nullptr;
  wxListBox* mListBox = nullptr;
  wxListCtrl* mListCtrl = nullptr;
  ZtwxCustomButton* mCustomButton = nullptr;
  wxNotebook* mNotebook = nullptr;
};

// UTF-8 text to the toolkit's wide strings and back.
wxString ZtStringTowxString(const ZtString& text);
ZtString wxStringToZtString(const wxString& text);
// The library's form of a native file path.
ZtString ZtwxFilePath2ZtString(const wxString& path);

// The name assistive technologies (a screen reader, the accessibility bus)
// give a control, for controls without words of their own such as picture
// buttons. False when the toolkit offers no accessible object for it.
bool ZtwxSetAccessibleName(wxWindow* window, const wxString& name);

// The radio buttons below window (not in other top-level windows) hold
// their group as the relation "member of" in their accessible objects from
// the start: the toolkit's radio buttons otherwise take away a relation they
// do not hold yet when a reader first asks for their relations, and log an
// assertion each. Each group is labelled by the words that say what it
// chooses, which a reader says before a button's own: the title of the group
// box around it, else the caption or check box before its first button on
// its row.
// The number of buttons related.
int ZtwxGroupRadioButtonsForReaders(wxWindow* window);

// Names, for a screen reader, each field, slider and radio without words
// below window that has neither a name nor a caption as its label:
// after its tooltip, else the title of the group box around it. The number
// named.
int ZtwxNameWordlessControls(wxWindow* window);

// Names a control for assistive technologies after the text its label
// shows: line ends as blanks, runs of blanks as one, none at either end.
// False without a label, or as ZtwxSetAccessibleName.
bool ZtwxNameAfterLabel(wxWindow* control, const wxWindow* label);
// The fields of a request text cut at every separator, empty ones kept (one
// field for a text without separator).
std::vector<ZtString> ZtwxSplitFields(const ZtString& text, const ZtString& separator);

#endif
