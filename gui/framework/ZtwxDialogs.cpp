#include "framework/ZtwxDialogs.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Platform/ZtMacTools.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxToolkit.h"

wxBEGIN_EVENT_TABLE(ZtwxRadioBoxDialog, wxDialog)
  EVT_RADIOBUTTON(wxID_ANY, ZtwxRadioBoxDialog::OnDialogEvent)
wxEND_EVENT_TABLE()

ZtwxThawWhileModal::ZtwxThawWhileModal() {
  for (wxWindow* top : wxTopLevelWindows) Thaw(top);
}

void ZtwxThawWhileModal::Thaw(wxWindow* window) {
  int count = 0;
  while (window->IsFrozen()) {
    window->Thaw();
    ++count;
  }
  if (count > 0) mThawed.emplace_back(window, count);
  for (wxWindow* child : window->GetChildren()) Thaw(child);
}

ZtwxThawWhileModal::~ZtwxThawWhileModal() {
  // Children were thawed after their parents: frozen again before them.
  for (auto it = mThawed.rbegin(); it != mThawed.rend(); ++it) {
    wxWindow* window = it->first.get();
    if (!window) continue;
    for (int i = 0; i < it->second; ++i) window->Freeze();
  }
}

namespace {

constexpr int kFocusFramePeriodMs = 50;

}  // namespace

int ZtwxMessageDialog(wxWindow* parent, const ZtString& text, const ZtString& title, long style,
                      const wxPoint& position) {
  const ZtwxThawWhileModal painting;
  // The toolkit hides the focus frame of a new window until a key is
  // pressed in it: in a box that opens with a default button (No, where
  // Return must not replace the user's data) the user sees which button
  // Return presses. Shown while the box runs, as the toolkit hides it again
  // when the box is shown and takes the focus.
  wxTimer focusFrame;
  focusFrame.Bind(wxEVT_TIMER, [](wxTimerEvent&) { ZtwxToolkit::ShowFocusOfMessageBoxes(); });
  focusFrame.Start(kFocusFramePeriodMs);
  ZtwxToolkit::BreakLongWordsInMessageBoxes();
  wxMessageDialog dialog(parent, ZtStringTowxString(text), ZtStringTowxString(title), style, position);
  return dialog.ShowModal();
}

namespace {

// A kept chooser: its kind and the window it belongs to.
struct KeptChooser {
  wxWeakRef<wxWindow> owner;
  bool ownerless = false;
  bool save = false;
  wxWeakRef<wxFileDialog> dialog;
};

std::vector<KeptChooser>& KeptChoosers() {
  static std::vector<KeptChooser> kept;
  return kept;
}

wxFileDialog& ChooserOf(bool save, wxWindow* owner) {
  std::vector<KeptChooser>& kept = KeptChoosers();
  // Those whose window is gone went with it.
  std::erase_if(kept, [](const KeptChooser& k) { return !k.dialog || (!k.ownerless && !k.owner); });
  for (const KeptChooser& k : kept) {
    if (k.save == save && k.owner.get() == owner) return *k.dialog;
  }
  // A save chooser does not ask before replacing a file: the program asks
  // its own question (No the default) where the file is written, once.
  const long style = save ? (wxFD_SAVE | wxSTAY_ON_TOP) : (wxFD_OPEN | wxSTAY_ON_TOP);
  auto* dialog = new wxFileDialog(owner, wxString(), wxString(), wxString(), wxFileSelectorDefaultWildcardStr,
                                  style, wxDefaultPosition, wxDefaultSize, "filedlg");
  kept.push_back({owner, owner == nullptr, save, dialog});
  return *dialog;
}

}  // namespace

wxFileDialog& ZtwxFileChooser(bool save, const ZtString& request, wxWindow* parent) {
  std::vector<ZtString> fields = ZtwxSplitFields(request, "\t");
  if (fields.size() > 4) fields.clear();
  fields.resize(4);
  const auto field = [&fields](int i) { return ZtStringTowxString(fields[static_cast<size_t>(i)]); };
  wxFileDialog& dialog = ChooserOf(save, parent ? wxGetTopLevelParent(parent) : nullptr);
  dialog.SetMessage(field(0));
  dialog.SetWildcard(field(2).empty() ? wxString(wxFileSelectorDefaultWildcardStr) : field(2));
  dialog.SetFilterIndex(0);
  // The program's working folder is its own; the user's files are at home.
  dialog.SetDirectory(field(3).empty() ? wxGetHomeDir() : field(3));
  // A name is set in the chooser (an open dialog selects that file). An open
  // dialog without one keeps no name of an earlier request; the chooser is
  // not told, as it would select the folder itself and open in its parent.
  if (save || !field(1).empty()) {
    dialog.SetFilename(field(1));
  } else {
    dialog.wxFileDialogBase::SetFilename(wxString());
  }
  if (save) {
    const wxString wildcard = dialog.GetWildcard();
    ZtwxToolkit::RenameWithFilter(&dialog, [wildcard](const std::string& name, int filter) {
      return ZtwxNameForFilter(name, wildcard, filter);
    });
  }
  return dialog;
}

namespace {

// The extensions of each filter of a wildcard ("PDF (*.pdf)|*.pdf|…"), in
// order; none for a filter whose patterns are not of the form "*.ext".
std::vector<std::vector<std::string>> FilterExtensions(const wxString& wildcard) {
  std::vector<std::vector<std::string>> filters;
  const std::vector<ZtString> parts = ZtwxSplitFields(wxStringToZtString(wildcard), "|");
  for (size_t i = 1; i < parts.size(); i += 2) {
    std::vector<std::string> extensions;
    for (const ZtString& pattern : ZtwxSplitFields(parts[i], ";")) {
      const std::string p = pattern.c_str();
      if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find_first_of("*?[", 2) == std::string::npos)
        extensions.push_back(p.substr(2));
    }
    filters.push_back(extensions);
  }
  return filters;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool AmongIgnoringCase(const std::string& word, const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return SameIgnoringCase(word, w); });
}

}  // namespace

std::string ZtwxNameForFilter(const std::string& name, const wxString& wildcard, int filter) {
  const std::vector<std::vector<std::string>> filters = FilterExtensions(wildcard);
  if (filter < 0 || static_cast<size_t>(filter) >= filters.size()) return name;
  const std::vector<std::string>& chosen = filters[static_cast<size_t>(filter)];
  const size_t start = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1;
  if (chosen.empty() || start == name.size()) return name;
  // A point that starts the name (a hidden file's) begins no extension.
  const size_t dot = name.rfind('.');
  const bool hasDot = dot != std::string::npos && dot > start;
  const std::string extension = hasDot ? name.substr(dot + 1) : std::string();
  if (hasDot && AmongIgnoringCase(extension, chosen)) return name;
  bool another = false;
  for (const std::vector<std::string>& other : filters) another = another || AmongIgnoringCase(extension, other);
  const std::string stem = hasDot && (extension.empty() || another) ? name.substr(0, dot) : name;
  return stem + "." + chosen.front();
}

wxString ZtwxUserProfileFolder() {
  wxString profiles = ZtStringTowxString(ZtMacGetPath(kZtFolderUserProfiles));
  while (profiles.length() > 1 && profiles.EndsWith("/")) profiles.RemoveLast();
  return !profiles.empty() && wxDirExists(profiles) ? profiles : wxGetHomeDir();
}

ZtwxRadioBoxDialog::ZtwxRadioBoxDialog(const ZtArray<ZtString>& options, const ZtString& title, int selected,
                                       const wxSize& size, const wxPoint& position)
    : wxDialog(nullptr, wxID_ANY, ZtStringTowxString(title), position, size, wxDEFAULT_DIALOG_STYLE),
      mSelected(selected < 0 || selected >= options.GetCount() ? 0 : selected) {
  DoCreateRadioBoxSizer(this, options);
}

void ZtwxRadioBoxDialog::DoCreateRadioBoxSizer(wxWindow* parent, const ZtArray<ZtString>& options) {
  if (options.GetCount() == 0) return;
  auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
  for (int i = 0; i < options.GetCount(); ++i) {
    auto* button = new wxRadioButton(parent, static_cast<wxWindowID>(kFirstOptionId + i),
                                     ZtStringTowxString(options[i]), wxDefaultPosition, wxDefaultSize, 0);
    if (i == mSelected) {
      button->SetValue(true);
      mResultValue = i;
      mResultText = wxStringToZtString(button->GetLabelText());
    }
    column->Add(button, 0, wxEXPAND | wxALL, 5);
  }
  dialogSizer->Add(column, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  if (buttons) dialogSizer->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  parent->SetSizer(dialogSizer);
  dialogSizer->SetSizeHints(parent);
}

void ZtwxRadioBoxDialog::OnDialogEvent(wxCommandEvent& event) {
  mResultValue = static_cast<int>(event.GetId() - kFirstOptionId);
  mResultText = ZtwxItem(this, event.GetId()).GetText();
}
