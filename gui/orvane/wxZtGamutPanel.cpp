/*
 * Keeps the gamut page and the library's gamut view in step. User events pass through
 * OnDialogEvent and leave as messages by SendToLibrary; what the library sends comes back through
 * DoMessage, which fills the profile lists, sets the controls and draws outlines on the graph
 * pane. The slots' file paths and the profile list, headings included, are the state both
 * directions share. The page must adopt the view's id before it sends other requests, since each
 * of them is addressed with that id.
 */
#include "wxZtGamutPanel.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/slider.h>
#include <wx/tglbtn.h>

#include "OrvPictures.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCore/ZtFormat.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtwxOrvGuideDlg.h"
#include "framework/ZtwxAnnouncer.h"
#include "framework/ZtwxCommObject.h"
#include "framework/ZtwxData.h"
#include "framework/ZtwxGraphPane.h"
#include "framework/ZtwxItem.h"
#include "framework/ZtwxSelect.h"
#include "wxOrvGamutPanels.h"

namespace {

constexpr int kGraphPane = 10277;
constexpr int kLightness = 10278;
constexpr int kProjection = 10279;
constexpr int kFirstSlotControl = 10280;
// Three slots of four controls make twelve ids. Slot 1, for example, has the check box 10284, the
// colour button 10285, the profile choice 10286 and the intent choice 10287.
constexpr int kLastSlotControl = 10291;
// Slot k's controls: kFirstSlotControl + 4k plus one of these.
constexpr int kSlotCheck = 0;
constexpr int kSlotColour = 1;
constexpr int kSlotProfile = 2;
constexpr int kSlotIntent = 3;
// The indicator picture; its white pixels take the slot's colour.
constexpr unsigned long kIndicatorIcon = 20;
// The world range of the plot, on both axes.
constexpr double kRange = 150;
// The slots' colours while their preferences hold none that parses.
const wxColour kDefaultColours[wxZtGamutPanel::kSlots] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

constexpr int SlotControl(int slot, int which) {
  return kFirstSlotControl + 4 * slot + which;
}

// The format must take exactly three integers. Preferences use commas between them, messages to
// the library use spaces.
ZtString ColourText(const char* format, const wxColour& colour) {
  return ZtString(ZtFormat(format, colour.Red(), colour.Green(), colour.Blue()).c_str());
}

bool SameIgnoringCase(const wxString& a, const ZtString& b) {
  return a.CmpNoCase(ZtStringTowxString(b)) == 0;
}

}  // namespace

// Events of any id arrive at the one handler, which sorts them by id itself and hands those
// outside its range to the base class.
wxBEGIN_EVENT_TABLE(wxZtGamutPanel, wxZtOrvPanel) EVT_BUTTON(wxID_ANY, wxZtGamutPanel::OnDialogEvent)
    EVT_TOGGLEBUTTON(wxID_ANY, wxZtGamutPanel::OnDialogEvent)
        EVT_SLIDER(wxID_ANY, wxZtGamutPanel::OnDialogEvent)
            EVT_CHOICE(wxID_ANY, wxZtGamutPanel::OnDialogEvent)
                EVT_CHECKBOX(wxID_ANY, wxZtGamutPanel::OnDialogEvent) EVT_SIZE(wxZtGamutPanel::OnSize)
                    wxEND_EVENT_TABLE()

                        wxZtGamutPanel::wxZtGamutPanel(wxWindow* parent, long refId)
    : wxZtOrvPanel(parent, refId) {
  mGraphPane = new ZtwxGraphPane(this, kGraphPane, wxSize(201, 201), refId);
  // Relative to the program's working folder, its bin/.
  mGraphPane->LoadBgImg("../Resources/ab256x256.jpg");
  wxOrvGamutViewDialog(this, false, true);
  // A slot cannot be ticked by the user until AddGamutStrToGraphPane receives an outline for it
  // and enables the box.
  for (int slot = 0; slot < kSlots; ++slot) ZtwxItem(this, SlotControl(slot, kSlotCheck)).Enable(false);
  mGraphPane->Clear();
  mGraphPane->SetRange(-kRange, -kRange, kRange, kRange);
  // The library opens its gamut view and answers inside this call with the
  // view's id, which the page adopts.
  CallApp(ZtMessage(ZtGamutViewer, 0, 0, ZtString(), 0));
  // SendToLibrary addresses its messages with GetRefID(), so this and the colours sent below have
  // to follow the call above, whose answer sets that id.
  SendToLibrary(ZtICCProfileMgrList, 0, ZtString());
  const ZtString tooltip = ZtLanguage::TextAddingKey("ColorDialogToolTip", "");
  for (int slot = 0; slot < kSlots; ++slot) InitColorDialogButton(SlotControl(slot, kSlotColour), tooltip);
  NameSlotControls();
  UpdateUI();
}

void wxZtGamutPanel::NameSlotControls() {
  // The check boxes have no label, the colour buttons only a picture and
  // the lists no caption: a screen reader says which slot each serves.
  const ZtString show = ZtLanguage::TextAddingKey("GamutSlotCheckName", "Show gamut");
  const ZtString colour = ZtLanguage::TextAddingKey("GamutSlotColourName", "Outline colour of gamut");
  const ZtString profile = ZtLanguage::TextAddingKey("GamutSlotProfileName", "Profile of gamut");
  const ZtString intent = ZtLanguage::TextAddingKey("GamutSlotIntentName", "Rendering intent of gamut");
  for (int slot = 0; slot < kSlots; ++slot) {
    // Users count the slots from 1, so slot 0 is read as "Show gamut 1".
    const wxString number = wxString::Format(" %d", slot + 1);
    ZtwxSetAccessibleName(FindWindow(SlotControl(slot, kSlotProfile)), ZtStringTowxString(profile) + number);
    ZtwxSetAccessibleName(FindWindow(SlotControl(slot, kSlotIntent)), ZtStringTowxString(intent) + number);
    ZtwxSetAccessibleName(FindWindow(SlotControl(slot, kSlotCheck)), ZtStringTowxString(show) + number);
    ZtwxSetAccessibleName(FindWindow(SlotControl(slot, kSlotColour)), ZtStringTowxString(colour) + number);
  }
  // The lightness slider beside the picture has no words beside it.
  ZtwxSetAccessibleName(FindWindow(kLightness), ZtStringTowxString(ZtLanguage::TextAddingKey(
                                                    "GamutLightnessName", "Lightness (L*)")));
}

wxZtGamutPanel::~wxZtGamutPanel() = default;

ZtString wxZtGamutPanel::ColorPreferenceKey(int slot) {
  return ZtString(ZtFormat("GamutView/Line%dColor", slot + 1).c_str());
}

// The answer may reach DoMessage before CallApp returns, as the view's id does in the constructor.
// Callers therefore store their new path or colour first and send afterwards.
void wxZtGamutPanel::SendToLibrary(long command, long data, const ZtString& text, long data2) {
  CallApp(ZtMessage(command, GetRefID(), data, text, data2));
}

bool wxZtGamutPanel::Ticked(int id) {
  auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
  return box && box->GetValue();
}

// wxCheckBox::SetValue raises no event, so ticking a box here does not run OnDialogEvent and sends
// nothing to the library. UpdateUI has to be called separately.
void wxZtGamutPanel::SetTicked(int id, bool ticked) {
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) box->SetValue(ticked);
}

wxColour wxZtGamutPanel::StoredColour(int slot) const {
  return mSlotColours[slot].IsOk() ? mSlotColours[slot] : wxColour(0, 0, 0);
}

bool wxZtGamutPanel::Show(bool show) {
  const ZtString saved = GetGuide() ? GetGuide()->SavedProfilePath() : ZtString();
  if (show && !saved.isEmpty()) {
    // The list is renewed before the profile is set, because DoMessage looks the path up in
    // mProfileList and shows one it cannot find as a "File: " entry.
    SendToLibrary(ZtICCProfileMgrList, 0, ZtString());
    mSlotPaths[0] = saved;
    SendToLibrary(ZtGamutViewProfileSet, 0, saved);
  }
  return wxZtOrvPanel::Show(show);
}

void wxZtGamutPanel::OnSize(wxSizeEvent& event) {
  // Holds back repainting while the children move. wxWidgets counts these calls, so each Freeze
  // needs its Thaw.
  Freeze();
  event.Skip();
  Layout();
  Thaw();
}

// Works from the check boxes as they stand and keeps no count of its own, so it can be called
// repeatedly and must follow any change to them.
void wxZtGamutPanel::UpdateUI() {
  bool anyTicked = false;
  for (int slot = 0; slot < kSlots; ++slot) anyTicked = anyTicked || Ticked(SlotControl(slot, kSlotCheck));
  if (!anyTicked) {
    EnableLightness(false);
    ZtwxItem(this, kProjection).Enable(false);
    return;
  }
  ZtwxItem(this, kProjection).Enable(true);
  EnableLightness(!Ticked(kProjection));
}

void wxZtGamutPanel::EnableLightness(bool enable) {
  wxWindow* slider = FindWindow(kLightness);
  // Leaving when nothing changes matters for speech: UpdateUI runs for each outline received, and
  // the state would otherwise be announced every time.
  if (!slider || slider->IsEnabled() == enable) return;
  ZtwxItem(this, kLightness).Enable(enable);
  // A reader says nothing of another control's state: the change is told
  // where the user changed it, from a control of this page. Set up while the
  // page is hidden, or as it opens, it is no news: the user has not met the
  // slider yet.
  if (!HasKeyboardHere()) return;
  const ZtString state = enable ? ZtLanguage::TextAddingKey("ControlEnabledStr", "enabled")
                                : ZtLanguage::TextAddingKey("ControlDisabledStr", "disabled");
  ZtwxAnnouncer::Say(
      this,
      ZtStringTowxString(ZtLanguage::TextAddingKey("GamutLightnessName", "Lightness (L*)") + " " + state));
}

// Climbs from the focused window through its parents until it meets this page. With no focus in
// the program the loop does not run and the answer is false.
bool wxZtGamutPanel::HasKeyboardHere() const {
  if (!IsShownOnScreen()) return false;
  for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
    if (w == this) return true;
    // A dialog opened from here, such as the colour dialog, has the page as its parent. Stopping
    // at top-level windows keeps focus inside it from counting as focus on the page.
    if (w->IsTopLevel()) return false;
  }
  return false;
}

// --- Messages from the library --------------------------------------------------------------

void wxZtGamutPanel::DoMessage(const ZtMessage& message) {
  const long data = message.GetData();
  const ZtString text = message.GetStr();
  switch (message.GetCmd()) {
    case ZtICCProfileMgrList:
      // An empty text starts a new list, and each later message adds one entry. The choices and
      // mProfileList are emptied together because positions in one are worked out from the other.
      if (text.isEmpty()) {
        for (int slot = 0; slot < kSlots; ++slot) ZtwxItem(this, SlotControl(slot, kSlotProfile)).Clear();
        mProfileList.Clear();
      } else {
        AddListEntry(data, text);
      }
      return;
    case ZtGamutViewer:
      // The id comes first, since InstallDropTargets builds it into the messages of the drop
      // targets.
      SetRefID(data);
      InstallDropTargets();
      return;
    case ZtGamutViewLightness:
      // A negative lightness stands for the projection. The slider keeps its last value then,
      // which is sent again when the user unticks "Projection".
      if (data < 0) {
        SetTicked(kProjection, true);
      } else {
        ZtwxItem(this, kLightness).SetValue(static_cast<int>(data));
        SetTicked(kProjection, false);
      }
      UpdateUI();
      return;
    case ZtGamutViewProfileSet:
      // Ignoring an empty path keeps the slot's remembered file, which ticking the box again
      // needs.
      if (text.isEmpty()) return;
      if (data >= 0 && data < kSlots) {
        mSlotPaths[data] = text;
        SelectProfile(SlotControl(static_cast<int>(data), kSlotProfile),
                      mProfileList.FindFullName(text, false), text);
      }
      return;
    case ZtGamutViewProfileData:
      // data is either a slot or an instruction: -1 empties the pane, -2 calls its Draw, and 0 or
      // more adds one outline to what is already there.
      if (data == -1) {
        mGraphPane->Clear();
      } else if (data == -2) {
        mGraphPane->Draw();
      } else if (data >= 0) {
        AddGamutStrToGraphPane(static_cast<int>(data), text);
        UpdateUI();
      }
      // Other negative slots carry the library's image data: not drawn here.
      return;
    case ZtGamutViewProfileSetRendering:
      // A negative intent would empty the choice by the list convention.
      if (message.GetData2() < 0) return;
      for (int slot = 0; slot < kSlots; ++slot) {
        // -1 addresses all slots at once.
        if (data == -1 || data == slot)
          ZtwxSelectChoice(FindChoice(SlotControl(slot, kSlotIntent)), static_cast<int>(message.GetData2()),
                           ZtString());
      }
      return;
    default:
      wxZtOrvPanel::DoMessage(message);
  }
}

void wxZtGamutPanel::AddListEntry(long profileClass, const ZtString& text) {
  ZtFileSpec entry;
  entry.SetFullName(text);
  // Entries of other classes are the list's headings: separators there,
  // and not offered in the choices, where they could be chosen and a
  // choice would open on one.
  constexpr long kDisplayClass = 0x6D6E7472;  // 'mntr'
  constexpr long kOutputClass = 0x70727472;   // 'prtr'
  if (profileClass != kDisplayClass && profileClass != kOutputClass) {
    // A heading takes up an index in mProfileList but no position in the choices, which is why
    // ChoicePosition and ListIndex convert between the two.
    entry.SetPath(ZtProfileList::SeparatorString());
    mProfileList.AddProfile(entry, false);
    return;
  }
  // Taken before the entry joins the list, so the index after the last one yields the next free
  // position. With a heading and two profiles listed, index 3 gives position 2; after AddProfile
  // the count would give 3.
  const int position = ChoicePosition(mProfileList.GetCount());
  for (int slot = 0; slot < kSlots; ++slot) {
    wxChoice* choice = FindChoice(SlotControl(slot, kSlotProfile));
    // May be wxNOT_FOUND, which SetSelection accepts below and which leaves the choice without a
    // selection.
    const int before = choice ? choice->GetSelection() : wxNOT_FOUND;
    ZtwxSelectChoice(choice, position, entry.GetName());
    // Filling the list chooses nothing: a choice filled afresh would show
    // its first profile, which the slot does not hold.
    if (choice && choice->GetSelection() != before) choice->SetSelection(before);
  }
  mProfileList.AddProfile(entry, false);
}

// Counts the profiles in front of the index. In the list heading, A, heading, B, index 3 gives 1,
// index 2 gives -1 as a heading, and index 4, just past the end, gives 2.
int wxZtGamutPanel::ChoicePosition(int index) const {
  if (index < 0 || (index < mProfileList.GetCount() && mProfileList.IsSeparator(index))) return -1;
  int position = 0;
  for (int i = 0; i < index && i < mProfileList.GetCount(); ++i) {
    if (!mProfileList.IsSeparator(i)) ++position;
  }
  return position;
}

// The inverse of ChoicePosition: in the list heading, A, heading, B, position 1 gives index 3 and
// position 2 gives -1. A negative position, such as that of a choice with no selection, skips the
// loop and gives -1 too.
int wxZtGamutPanel::ListIndex(int position) const {
  for (int i = 0; i < mProfileList.GetCount() && position >= 0; ++i) {
    if (mProfileList.IsSeparator(i)) continue;
    if (position-- == 0) return i;
  }
  return -1;
}

// The drop targets are given the id as it is now, so they have to be installed again when the id
// changes. A file can be dropped on either choice of a slot.
void wxZtGamutPanel::InstallDropTargets() {
  for (int which : {kSlotProfile, kSlotIntent}) {
    for (int slot = 0; slot < kSlots; ++slot)
      ZtwxSetFileDropMssg(FindWindow(SlotControl(slot, which)), ZtGamutViewProfileSet, GetRefID(), slot, 0);
  }
}

bool wxZtGamutPanel::ShowsFileEntry(wxChoice* choice) const {
  if (!choice || choice->GetCount() == 0) return false;
  // The extra entry is recognised by its text alone: the first item is compared with the name of
  // the first real profile, past any headings and without regard to case.
  const int firstProfile = ListIndex(0);
  const ZtString first = firstProfile >= 0 ? mProfileList.GetProfile(firstProfile).GetName() : ZtString();
  return !SameIgnoringCase(choice->GetString(0), first);
}

bool wxZtGamutPanel::SelectProfile(int choiceId, int index, const ZtString& path) {
  wxChoice* choice = FindChoice(choiceId);
  if (!choice || choice->GetCount() == 0) return false;
  // A first entry that is not the list's own was put there for a file
  // outside the list.
  if (ShowsFileEntry(choice)) choice->Delete(0);
  ZtFileSpec file;
  file.SetFullName(path);
  const ZtString label = ZtLanguage::TextAddingKey("File: ", "File: ") + file.GetName();
  // Worked out after an old "File: " entry is gone, so positions match the choice directly. A
  // heading also gives -1 here; testing index first keeps it from being taken for a file outside
  // the list, and nothing is selected for it.
  const int position = ChoicePosition(index);
  if (index < 0) {
    choice->Insert(ZtStringTowxString(label), 0);
    choice->SetSelection(0);
  } else if (position >= 0) {
    ZtwxSelectChoice(choice, position, ZtString());
  }
  return true;
}

void wxZtGamutPanel::AddGamutStrToGraphPane(int slot, const ZtString& text) {
  const ZtString tab("\t");
  long pos = 0;
  // Each call reads the field at pos and moves on, so the order of the calls below is the order of
  // the format.
  const auto field = [&] { return text.ReadString(pos, false, tab); };
  if (field().isEmpty()) return;
  // Other slot numbers are still drawn, but have no check box to enable and no indicator to
  // colour.
  if (slot >= 0 && slot < kSlots) {
    ZtwxItem(this, SlotControl(slot, kSlotCheck)).Enable(true);
    SetTicked(SlotControl(slot, kSlotCheck), true);
  }
  int rgb[3];
  for (int& channel : rgb) {
    const ZtString value = field();
    if (value.isEmpty()) return;
    channel = static_cast<int>(value.atol());
  }
  mGraphPane->SetColor(rgb[0], rgb[1], rgb[2]);
  // The colour in the library's text also becomes the button's colour and the slot's stored
  // preference.
  UpdateIndicator(slot, wxColour(rgb[0], rgb[1], rgb[2], 255));
  mGraphPane->SetRange(-kRange, -kRange, kRange, kRange);
  mGraphPane->SetLineWidth(2);
  int points = 0;
  double firstA = 0, firstB = 0;
  // Outlives the loop because the white point is read only if "end" stopped it. A text that breaks
  // off in the middle of a pair leaves a number here.
  ZtString next;
  for (;;) {
    next = field();
    if (next.isEmpty() || next == ZtString("end")) break;
    const ZtString b = field();
    if (b.isEmpty()) break;
    const double a = next.atof();
    if (points++ == 0) {
      firstA = a;
      firstB = b.atof();
      mGraphPane->Move(firstA, firstB);
    } else {
      mGraphPane->LineTo(a, b.atof());
    }
  }
  // Closes the outline. Three points need a third line back to the first; with two, the single
  // line already joins them.
  if (points > 2) mGraphPane->LineTo(firstA, firstB);
  // Resets the pane's width, so the outline's 2 does not stay set for later drawing.
  mGraphPane->SetLineWidth(1);
  if (next == ZtString("end") && field() == ZtString("White")) {
    const double a = field().atof();
    const double b = field().atof();
    mGraphPane->Point(a, b);
  }
}

// --- Indicators and colours -----------------------------------------------------------------

void wxZtGamutPanel::UpdateIndicator(const int& slot, const int& buttonId, const wxColour& colour) {
  if (auto* button = dynamic_cast<wxBitmapButton*>(FindWindow(buttonId))) {
    // Starts from the original icon each time. The button's present picture has its white pixels
    // already tinted, so a second colour would find none to replace.
    wxImage image = Orv3IconBitmaps(kIndicatorIcon).ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y) {
      for (int x = 0; x < image.GetWidth(); ++x) {
        if (image.GetRed(x, y) >= 254 && image.GetGreen(x, y) >= 254 && image.GetBlue(x, y) >= 254)
          image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
      }
    }
    button->SetBitmapLabel(wxBitmap(image));
    UpdateUI();
  }
  // Stored as "255,0,0", the form that InitColorDialogButton wraps in RGB( ) to read back.
  ZtwxPrefs().SetString(ColorPreferenceKey(slot), ColourText("%d,%d,%d", colour));
}

void wxZtGamutPanel::UpdateIndicator(const int& slot, const wxColour& colour) {
  if (slot < 0 || slot >= kSlots) return;
  const int buttonId = SlotControl(slot, kSlotColour);
  if (FindWindow(buttonId)) UpdateIndicator(slot, buttonId, colour);
}

void wxZtGamutPanel::InitColorDialogButton(const long& buttonId, const ZtString& tooltip) {
  if (wxWindow* button = FindWindow(buttonId)) {
    button->SetWindowStyleFlag(button->GetWindowStyleFlag() | wxBU_EXACTFIT);
    if (!tooltip.isEmpty()) button->SetToolTip(ZtStringTowxString(tooltip));
  }
  // Turns the id back into a slot: 10289 is 2, 10285 is 1, and anything else counts as 0.
  const int slot = buttonId == SlotControl(2, kSlotColour)   ? 2
                   : buttonId == SlotControl(1, kSlotColour) ? 1
                                                             : 0;
  const ZtString stored = ZtwxPrefs().GetString(ColorPreferenceKey(slot), ZtString());
  wxColour colour;
  {
    // A value that is no colour falls back to the slot's default quietly.
    const wxLogNull quiet;
    // A stored "0,128,255" becomes "RGB(0,128,255)", a form wxColour can parse.
    colour.Set(wxString("RGB(") + ZtStringTowxString(stored) + ")");
  }
  if (!colour.IsOk()) colour = kDefaultColours[slot];
  UpdateIndicator(slot, static_cast<int>(buttonId), colour);
  // Gives the library the same colour as the button, whether it came from the preference or the
  // default.
  SendToLibrary(ZtGamutViewProfileLineColor, slot, ColourText("%d %d %d", colour));
}

void wxZtGamutPanel::ApplyChosenColour(int slot, const wxColour& colour) {
  if (slot < 0 || slot >= kSlots) return;
  mSlotColours[slot] = colour;
  // The new colour goes out before the profile, so it is already known when the path is sent
  // again.
  SendToLibrary(ZtGamutViewProfileLineColor, slot, ColourText("%d %d %d", colour));
  SendToLibrary(ZtGamutViewProfileSet, slot, mSlotPaths[slot]);
  UpdateIndicator(slot, colour);
}

void wxZtGamutPanel::ChooseColour(int slot) {
  wxColourData colours;
  // Offers a ramp of greys from 0 to 240 in steps of 16 as the dialog's custom colours. Cancelling
  // changes nothing on the page.
  for (int i = 0; i < 16; ++i) colours.SetCustomColour(i, wxColour(i * 16, i * 16, i * 16));
  wxColourDialog dialog(this, &colours);
  if (dialog.ShowModal() != wxID_OK) return;
  ApplyChosenColour(slot, dialog.GetColourData().GetColour());
}

// --- User actions ----------------------------------------------------------------------------

void wxZtGamutPanel::OnDialogEvent(wxCommandEvent& event) {
  const int id = event.GetId();
  // What passes is 10278 to 10291, and the two branches below take the first two ids. This leaves
  // 10280 and up, so the slot computed further down stays within 0 to 2.
  if (id < kLightness || id > kLastSlotControl) {
    wxZtOrvPanel::OnButton(event);
    event.Skip();
    return;
  }
  if (id == kLightness) {
    SendToLibrary(ZtGamutViewLightness, ZtwxItem(this, kLightness).GetValue(), ZtString());
    return;
  }
  if (id == kProjection) {
    const bool projection = Ticked(kProjection);
    SendToLibrary(ZtGamutViewLightness, projection ? -1 : ZtwxItem(this, kLightness).GetValue(), ZtString());
    EnableLightness(!projection);
    return;
  }
  // Undoes SlotControl: 10286 is 6 past the first id, and 6 / 4 = 1 with remainder 2 is the
  // profile choice of slot 1.
  const int slot = (id - kFirstSlotControl) / 4;
  switch ((id - kFirstSlotControl) % 4) {
    case kSlotCheck: {
      UpdateUI();
      // Unticking sends an empty path but leaves mSlotPaths alone, so ticking again sends the same
      // file.
      const bool on = Ticked(id) && !mSlotPaths[slot].isEmpty();
      SendToLibrary(ZtGamutViewProfileSet, slot, on ? mSlotPaths[slot] : ZtString());
      break;
    }
    case kSlotColour:
      ChooseColour(slot);
      break;
    case kSlotProfile:
      ProfileChosen(slot);
      break;
    case kSlotIntent:
      // The intent travels as the second data value, where DoMessage reads it as well; the first
      // holds the slot.
      SendToLibrary(ZtGamutViewProfileSetRendering, slot, ZtString(), ZtwxItem(this, id).GetValue());
      break;
    default:
      break;
  }
}

void wxZtGamutPanel::ProfileChosen(int slot) {
  wxChoice* choice = FindChoice(SlotControl(slot, kSlotProfile));
  if (!choice) return;
  // With a "File: " entry first, the positions of the list's own profiles
  // are shifted by one; the entry itself names the slot's present file.
  const int selection = choice->GetSelection();
  const bool fileEntry = ShowsFileEntry(choice);
  // With a file entry in front, selection 2 is position 1 of the list's profiles. Selection 0
  // becomes -1, for which ListIndex finds nothing, and the slot keeps its present path below.
  const int index = ListIndex(fileEntry ? selection - 1 : selection);
  const bool inList = index >= 0;
  ZtString path;
  if (inList) {
    path = mProfileList.GetProfile(index).GetFullName();
  } else if (fileEntry && selection == 0) {
    path = mSlotPaths[slot];
  }
  mSlotPaths[slot] = path;
  SetTicked(SlotControl(slot, kSlotCheck), true);
  UpdateIndicator(slot, StoredColour(slot));
  SendToLibrary(ZtGamutViewProfileSet, slot, path);
  // Runs after the box is ticked, so that "Projection" and the slider become usable.
  UpdateUI();
}
