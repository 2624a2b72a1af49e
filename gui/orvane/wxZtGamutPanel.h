#ifndef GUI_ORVANE_WXZTGAMUTPANEL_H
#define GUI_ORVANE_WXZTGAMUTPANEL_H

#include <wx/colour.h>

#include "ZtCore/ZtString.h"
#include "ZtICC/ZtProfileList.h"
#include "wxZtOrvPanel.h"

class wxCommandEvent;
class wxSizeEvent;
class ZtwxGraphPane;

// Page 15 of the guide window, the gamut view: the gamuts of up to three
// profiles in the a*b* plane. Each slot has a profile, a rendering intent,
// an outline colour and a check box; a slider picks the lightness of the
// section, or "Projection" the whole gamut. The library's gamut view
// computes the outlines and sends each as a tab-separated text, which the
// page draws on its graph pane over the a*b* picture.
class wxZtGamutPanel : public wxZtOrvPanel {
 public:
  static constexpr int kSlots = 3;

  wxZtGamutPanel(wxWindow* parent, long refId);
  ~wxZtGamutPanel() override;

  // With a profile the guide has saved, that profile goes into slot 0.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  void OnDialogEvent(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);

  // "Projection" and the slider are usable only while a slot is ticked,
  // the slider only without the projection.
  void UpdateUI();
  // Selects the profile of the list's index in the choice, or with a
  // negative index shows "File: " and the file name of path as its first,
  // selected entry. Such an entry is removed again by the next call. False
  // for a missing or empty choice.
  bool SelectProfile(int choiceId, int index, const ZtString& path);
  // Draws one outline: name, R, G, B, then a*, b* pairs up to "end", then
  // optionally "White", a*, b*; all fields separated by tabs.
  void AddGamutStrToGraphPane(int slot, const ZtString& text);
  void InitColorDialogButton(const long& buttonId, const ZtString& tooltip);
  // The button's indicator in the colour, and the slot's preference.
  void UpdateIndicator(const int& slot, const int& buttonId, const wxColour& colour);
  void UpdateIndicator(const int& slot, const wxColour& colour);
  // What the colour dialog's OK does with the chosen colour.
  void ApplyChosenColour(int slot, const wxColour& colour);

  ZtwxGraphPane* GraphPane() const { return mGraphPane; }
  const ZtProfileList& ProfileList() const { return mProfileList; }
  const ZtString& SlotPath(int slot) const { return mSlotPaths[slot]; }
  // The preference key of a slot: "GamutView/Line1Color" for slot 0.
  static ZtString ColorPreferenceKey(int slot);

 private:
  // Enables or disables the L* slider; a change is told to screen readers.
  void EnableLightness(bool enable);
  // Whether the page shows and a control of it has the keyboard: what the
  // user did here.
  bool HasKeyboardHere() const;
  bool Ticked(int id);
  void SetTicked(int id, bool ticked);
  // The colour the dialog stored for the slot; black before it did.
  wxColour StoredColour(int slot) const;
  // Whether the choice shows a "File: " entry first (one not in the list).
  bool ShowsFileEntry(wxChoice* choice) const;
  void AddListEntry(long profileClass, const ZtString& text);
  // The choices offer the list's profiles, not its headings: the position
  // in a choice (without a "File: " entry) of the list's index (-1 for a
  // heading; the count of profiles for the index after the list), and the
  // list's index of a position (-1 beyond the profiles).
  int ChoicePosition(int index) const;
  int ListIndex(int position) const;
  void ProfileChosen(int slot);
  void ChooseColour(int slot);
  void InstallDropTargets();
  // The accessible names of the slots' check boxes and colour buttons.
  void NameSlotControls();
  void SendToLibrary(long command, long data, const ZtString& text, long data2 = 0);

  ZtwxGraphPane* mGraphPane = nullptr;
  ZtString mSlotPaths[kSlots];
  wxColour mSlotColours[kSlots];
  ZtProfileList mProfileList;

  wxDECLARE_EVENT_TABLE();
};

#endif
