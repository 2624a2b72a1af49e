#ifndef GUI_ORVANE_ZTWXFULLMONIMEASUREDLG_H
#define GUI_ORVANE_ZTWXFULLMONIMEASUREDLG_H

#include <wx/gdicmn.h>

#include "framework/ZtwxFrame.h"

class wxCommandEvent;
class wxKeyEvent;
class wxSizer;
class ZtwxMeasurePane;

// The full-screen measuring dialog's layout: the button box (a grid in the
// global dButtonBox) with the line 5102 that says what to do, 5100
// "Measure" and 5101 "Close", aligned right and bottom. With setSizer the sizer becomes the window's
// (with callFit also its size hints); the top sizer is answered.
wxSizer* FullMoniMeasureDialogFunc(wxWindow* parent, bool callFit, bool setSizer);
extern wxSizer* dButtonBox;

// A borderless window over one whole display while the library measures
// that display at several places of its surface (uniformity, DICOM): one
// oval patch that the library colours (4103) and moves over a grid of
// positions (4921, with count and method by 4922, the patch size by 4923),
// the line of what to do next (the library's 1000, told to screen readers
// too), and the buttons Measure (4101) and Close (1101, or Escape). The system menu bar stays
// hidden while at least one such dialog is open.
class ZtwxFullMoniMeasureDlg : public ZtwxDialog {
 public:
  static constexpr int kFixedPatch = 300;

  ZtwxFullMoniMeasureDlg(wxWindow* parent, long commId);

  // The dialog of that communication id over the whole display given: the
  // one open is brought to the front with the keyboard (a second under the
  // same id would take the same messages and measure the same places beside
  // it); otherwise a new one is made and shown.
  static ZtwxFullMoniMeasureDlg* ShowFor(long commId, int display);
  // The open dialog of that communication id; null when none is.
  static ZtwxFullMoniMeasureDlg* OpenFor(long commId);

  void DoMessage(const ZtMessage& message) override;
  void DoClose() override;
  void OnButton(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);

  // The top-left corner of the patch at position index, on the client
  // area; method 1 sets the patch size to 300 x 300.
  wxPoint CalculatePosition(int index);
  // The same on a client area of the size given: n x n grid positions of
  // a count (below 1 counts as 1); method 1 puts a 300 x 300 patch in the
  // middle of its cell, kept on the area, any other method centres the
  // patch on the inner points of an (n + 1) x (n + 1) division.
  static wxPoint PositionOn(const wxSize& client, int count, int method, wxSize& patch, int index);
  // Replaces the flags of the sizer item that holds the button box and lays
  // the window out again.
  void SetButtonBoxFlag(int flag);

  // Counts dialogs shown (true adds one, false takes one away); the menu
  // bar shows while the count is not negative.
  static void ShowMenuBar(bool show);
  static int MenuBarCount() { return shown; }

  ZtwxMeasurePane* Pane() const { return mPane; }
  wxSize PatchSize() const { return mPatchSize; }

 private:
  void PlacePatch(int index);

  static int shown;

  ZtwxMeasurePane* mPane = nullptr;
  int mMeasurementCount = 9;
  wxSize mPatchSize = wxSize(kFixedPatch, kFixedPatch);
  int mMeasurementMethod = 0;
  wxSizer* mTopSizer = nullptr;

  wxDECLARE_EVENT_TABLE();
};

// Measuring dialogs that only carry their event bindings: an interval in
// seconds (text 10004, sent as 4105 in milliseconds) and start or stop
// (button 10006, 4101).
class ZtwxMoniMeasureBaseDlg : public ZtwxDialog {
 public:
  using ZtwxDialog::ZtwxDialog;

  void OnInterval(wxCommandEvent& event);
  void OnStartStop(wxCommandEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

// Button 10000 shows or hides the companion window; choice 10 sends its
// selection as 4601.
class ZtwxMeasureDlg : public ZtwxDialog {
 public:
  using ZtwxDialog::ZtwxDialog;

  void SetCompanion(wxWindow* companion) { mCompanion = companion; }
  void OnCommandEvent(wxCommandEvent& event);

 private:
  wxWindow* mCompanion = nullptr;

  wxDECLARE_EVENT_TABLE();
};

// Buttons 2 (start or stop, 4101) and 5 (close, 1101).
class ZtwxFullWPEditMeasureDlg : public ZtwxDialog {
 public:
  using ZtwxDialog::ZtwxDialog;

  void OnStartStop(wxCommandEvent& event);
  void OnCloseBtn(wxCommandEvent& event);

 private:
  wxDECLARE_EVENT_TABLE();
};

#endif
