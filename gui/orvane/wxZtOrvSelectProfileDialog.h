#ifndef GUI_ORVANE_WXZTORVSELECTPROFILEDIALOG_H
#define GUI_ORVANE_WXZTORVSELECTPROFILEDIALOG_H

#include <string>
#include <vector>

#include "wxZtOrvPanel.h"

class wxChoice;
class wxCommandEvent;
class wxGauge;

// Page 16 of the guide window, "Select Profile": the display profiles the
// library found (the chosen entry's path as the list's tooltip), the targets
// recorded in the one the user picks (white point, gamma, luminance, black
// luminance, creation date and a note when it is old, or that it is
// damaged), and Activate, which makes it the display's profile and is
// disabled while the chosen profile cannot be used.
class wxZtOrvSelectProfileDialog : public wxZtOrvPanel {
 public:
  wxZtOrvSelectProfileDialog(wxWindow* parent, long refId);

  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;
  void OnSelectProfile(wxCommandEvent& event);

 private:
  void ProfileValue(long id, const ZtString& text);
  void ProfileAge(long young, const ZtString& date);
  // The chosen profile cannot be used (why: 0 it is damaged, 1 its file
  // was removed): no values, and the note says why.
  void ProfileUnusable(long why, const ZtString& defect);
  // Activate follows whether the chosen profile can be used.
  void SetUsable(bool usable);
  // The path of entry index, kept for the list's tooltip.
  void ProfileFile(long index, const ZtString& path);
  void ShowChosenFile();
  void Activate();

  wxChoice* mProfileChoice = nullptr;
  wxGauge* mGauge = nullptr;
  bool mUsable = true;
  std::vector<std::string> mFiles;

  wxDECLARE_EVENT_TABLE();
};

#endif
