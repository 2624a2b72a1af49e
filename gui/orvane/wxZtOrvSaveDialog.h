#ifndef GUI_ORVANE_WXZTORVSAVEDIALOG_H
#define GUI_ORVANE_WXZTORVSAVEDIALOG_H

#include "wxZtOrvPanel.h"

class wxCommandEvent;

// Page 11 of the guide window, "Save Profile": the profile type, the
// chromatic adaptation and the file name of the profile the calibration
// made; Save hands name, copyright and creator to the library, which builds,
// writes and installs the profile. The page keeps the guide's profile-saved
// flag, which decides whether closing asks about an unsaved profile.
class wxZtOrvSaveDialog : public wxZtOrvPanel {
 public:
  // The creator code and copyright text of this system's profiles, as the
  // library writes them by default.
  static constexpr const char* kCopyright = "Copyright Zeltra. All rights reserved.";
  static constexpr const char kCreator[5] = "Vrtq";

  wxZtOrvSaveDialog(wxWindow* parent, long refId);

  // Showing: Save is enabled exactly when a calibration made a profile.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  void OnButton(wxCommandEvent& event) override;

  // The file name a 10202 text shows: its extension made ".icc" unless it
  // is an ICC one, without folders.
  static ZtString ShownProfileName(const ZtString& text);

 private:
  void Save();

  // The library named the file it wrote (10206) during the current save.
  bool mWritten = false;
  // A save runs: what the library answers inside it.
  bool mSaving = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
