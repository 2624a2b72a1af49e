#include "wxZtOrvSelectProfileDialog.h"

#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <sstream>
#include <string>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtModels/ZtToneCurves.h"
#include "framework/ZtwxApp.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxSelect.h"
#include "wxOrvProfilePanels.h"

namespace {

constexpr int kProfileChoice = 10109;
constexpr int kGauge = 10110;
constexpr int kWhitePoint = 10112;
constexpr int kGamma = 10114;
constexpr int kLuminance = 10116;
constexpr int kBlackLuminance = 10118;
constexpr int kCreationDate = 10120;
constexpr int kAgeNote = 10121;
constexpr int kActivateButton = 10122;
constexpr const char* kDamaged = "This profile is damaged and cannot be used:";
constexpr const char* kRemoved = "This profile cannot be activated:";
// 10447's data for a profile whose file was removed.
constexpr long kRemovedFile = 1;

// A number with at most the decimals given, trailing zeros dropped.
std::string Decimals(double value, int decimals) {
  std::string text = ZtFormat("%.*f", decimals, value);
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// The white of a profile's line ("<white mode> <definition>") as the
// settings pages show it: a colour temperature in kelvin, a definition by
// its form and to the precision its field shows (x y to the ten
// thousandth, X Y Z and L*a*b* to the hundredth), never the mode's code.
ZtString ShownWhite(const ZtString& line) {
  std::istringstream words(line.c_str());
  long mode = 0;
  if (!(words >> mode)) return line;
  if (mode > 0) return ZtString(ZtFormat("%ld K", mode).c_str());
  if (mode == 0) return ZtString("native");
  const char* form = mode == -1 ? "x y" : mode == -2 ? "X Y Z" : mode == -3 ? "L*a*b*" : nullptr;
  if (!form) return line;
  std::string shown = form;
  double value = 0;
  while (words >> value) shown += " " + Decimals(value, mode == -1 ? 4 : 2);
  return ZtString(shown.c_str());
}

}  // namespace

wxBEGIN_EVENT_TABLE(wxZtOrvSelectProfileDialog, wxZtOrvPanel)
    EVT_BUTTON(kActivateButton, wxZtOrvSelectProfileDialog::OnButton)
        EVT_CHOICE(kProfileChoice, wxZtOrvSelectProfileDialog::OnSelectProfile) wxEND_EVENT_TABLE()

            wxZtOrvSelectProfileDialog::wxZtOrvSelectProfileDialog(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  wxOrvSelectProfileDialog(this, false, true);
  mProfileChoice = dynamic_cast<wxChoice*>(FindWindow(kProfileChoice));
  mGauge = dynamic_cast<wxGauge*>(FindWindow(kGauge));
}

void wxZtOrvSelectProfileDialog::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  switch (message.GetCmd()) {
    case MCSetProfile:
      if (!mProfileChoice) return;
      if (data == -1) mFiles.clear();
      ZtwxSelectChoice(mProfileChoice, static_cast<int>(data), message.GetStr());
      if (mProfileChoice->GetCount() > 0) mProfileChoice->SetSelection(0);
      ShowChosenFile();
      return;
    case MCSelectProfileFile:
      ProfileFile(data, message.GetStr());
      return;
    case MCSelectProfileProgress:
      ZtwxUpdateUI();
      if (mGauge) ZtwxItem(this, kGauge).SetValue(static_cast<int>(data));
      return;
    case MCSelectProfileSettings:
      ProfileValue(data, message.GetStr());
      return;
    case MCSelectProfileDate:
      ProfileAge(data, message.GetStr());
      SetUsable(true);
      return;
    case MCSelectProfileDamaged:
      ProfileUnusable(data, message.GetStr());
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtOrvSelectProfileDialog::ProfileValue(long id, const ZtString& text) {
  // A target the profile does not hold: "-", not the user's own.
  if (text == "-") {
    const int field = id == MCSettingsGamma                                     ? kGamma
                      : id == MCSettingsKelvin                                  ? kWhitePoint
                      : id == MCSettingsBrightness || id == MCSettingsLuminance ? kLuminance
                      : id == MCSettingsBlackLuminance                          ? kBlackLuminance
                                                                                : 0;
    if (field != 0) ZtwxItem(this, field).SetText("-", 0);
    return;
  }
  switch (id) {
    case MCSettingsGamma:
      ZtwxItem(this, kGamma).SetText(ZtString(ZtToneCurves::SettingName(text.ReadWord(0).atol()).c_str()), 0);
      return;
    case MCSettingsKelvin:
      ZtwxItem(this, kWhitePoint).SetText(ShownWhite(text), 0);
      return;
    case MCSettingsBrightness:
      ZtwxItem(this, kLuminance).SetText("maximum", "77");
      return;
    case MCSettingsLuminance:
      ZtwxItem(this, kLuminance).SetText(text.ReadWord(1, false, " "), 0);
      return;
    case MCSettingsBlackLuminance:
      if (text.ReadWord(0, false, " ") == "-1") {
        ZtwxItem(this, kBlackLuminance).SetText("Lowest Black", "345");
      } else {
        ZtwxItem(this, kBlackLuminance).SetText(text.ReadWord(1, false, " "), 0);
      }
      return;
    default:
      return;
  }
}

void wxZtOrvSelectProfileDialog::ProfileAge(long young, const ZtString& date) {
  ZtwxItem(this, kCreationDate).SetText(date, 0);
  if (young != 0) {
    ZtwxItem(this, kAgeNote).Clear();
  } else {
    ZtwxItem(this, kAgeNote).SetText(ZtLanguage::Instance()->GetString(352, ZtString()), 0);
    Layout();
  }
  if (GetSizer()) GetSizer()->Layout();
}

void wxZtOrvSelectProfileDialog::SetUsable(bool usable) {
  mUsable = usable;
  ZtwxItem(this, kActivateButton).Enable(usable);
}

void wxZtOrvSelectProfileDialog::ProfileFile(long index, const ZtString& path) {
  if (index < 0 || index > kZtwxMaxFill) return;
  if (mFiles.size() <= static_cast<size_t>(index)) mFiles.resize(static_cast<size_t>(index) + 1);
  mFiles[static_cast<size_t>(index)] = path.c_str();
  ShowChosenFile();
}

void wxZtOrvSelectProfileDialog::ShowChosenFile() {
  if (!mProfileChoice) return;
  const int chosen = mProfileChoice->GetSelection();
  const size_t entry = static_cast<size_t>(chosen);
  if (chosen >= 0 && entry < mFiles.size() && !mFiles[entry].empty()) {
    mProfileChoice->SetToolTip(ZtStringTowxString(ZtString(mFiles[entry].c_str())));
  } else {
    mProfileChoice->UnsetToolTip();
  }
}

void wxZtOrvSelectProfileDialog::ProfileUnusable(long why, const ZtString& defect) {
  SetUsable(false);
  // No values of another profile (or the current targets) stay beside the
  // unusable one's name.
  for (int value : {kWhitePoint, kGamma, kLuminance, kBlackLuminance, kCreationDate})
    ZtwxItem(this, value).SetText("-", 0);
  const char* heading = why == kRemovedFile ? kRemoved : kDamaged;
  const ZtString note = ZtLanguage::Instance()->GetString(ZtString(heading), ZtString(heading), true);
  ZtwxItem(this, kAgeNote).SetText(note + "\n" + defect, 0);
  Layout();
  if (GetSizer()) GetSizer()->Layout();
}

void wxZtOrvSelectProfileDialog::OnSelectProfile(wxCommandEvent&) {
  if (!mProfileChoice) return;
  ShowChosenFile();
  // A profile the library could not read (it reported why) cannot be
  // activated either.
  if (Send(MCSelectProfileSetProfile, mProfileChoice->GetSelection(),
           wxStringToZtString(mProfileChoice->GetStringSelection())) != 0)
    SetUsable(false);
}

void wxZtOrvSelectProfileDialog::OnButton(wxCommandEvent& event) {
  if (event.GetId() == kActivateButton) {
    Activate();
  } else {
    wxZtOrvPanel::OnButton(event);
  }
}

void wxZtOrvSelectProfileDialog::Activate() {
  // Nothing selected (an empty list) is nothing to activate.
  if (!mProfileChoice || mProfileChoice->GetSelection() == wxNOT_FOUND) return;
  const int index = mProfileChoice->GetSelection();
  const ZtString name = wxStringToZtString(mProfileChoice->GetStringSelection());
  mProfileChoice->Enable(false);
  ZtwxItem(this, kActivateButton).Enable(false);
  // The library asks what would be lost, and its information line says
  // what the activation did (or why not): the page adds no line of its own.
  {
    const wxBusyCursor busy;
    Send(MCSetProfile, index, name);
  }
  mProfileChoice->Enable(true);
  ZtwxItem(this, kActivateButton).Enable(mUsable);
  // The keyboard comes back to the button it was on, which went off
  // meanwhile (or to the list while it stays off); the information line
  // says what happened, and a screen reader is told it whole.
  wxWindow* back = mUsable ? FindWindow(kActivateButton) : mProfileChoice;
  if (back) back->SetFocus();
}
