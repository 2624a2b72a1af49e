#ifndef GUI_ORVANE_WXZTORVLIGHTBOXDLG_H
#define GUI_ORVANE_WXZTORVLIGHTBOXDLG_H

// The weak reference needs the window class (and the standard traits it
// pulls in) first.
#include <wx/window.h>

#include <wx/weakref.h>

#include "ZtCore/ZtString.h"
#include "wxZtOrvFullscreenWindow.h"
#include "wxZtOrvPanel.h"

class wxCheckBox;
class wxCommandEvent;
class wxZtOrvLightboxFloaterDialog;

// The guide window's "Lightbox" page, the front end of the library's
// light-box page: measures the box's emitted light (cd/m2) or the ambient
// illuminance (lux), applies the last measurement as the calibration
// targets and moves on to the Calibration page, and sets the light level by
// hand (0 to 100 %), also from a floating window that shares the page's id
// and so follows every level the library reports.
class wxZtOrvLightboxDlg : public wxZtOrvPanel {
 public:
  wxZtOrvLightboxDlg(wxWindow* parent, long commId);

  void DoMessage(const ZtMessage& message) override;
  // Shown, the level's label says what the level is.
  bool Show(bool show = true) override;
  void OnDialogEvent(wxCommandEvent& event);
  // Makes the floater the first time, gives it the page's level and shows
  // or hides it.
  void ShowFloater(bool show);

  wxZtOrvLightboxFloaterDialog* Floater() const { return mFloater.get(); }

 private:
  void Apply();
  bool Ambient();
  // "Luminance:" for a level in cd/m2, "Illuminance:" for one in lux: the
  // unit of the level shown, else the measuring mode chosen.
  void ShowLevelLabel();

  wxWeakRef<wxZtOrvLightboxFloaterDialog> mFloater;
  ZtString mLastXYZ;
  ZtString mLastLevel;
};

// The light-box floater: the level slider and the full-screen white or
// grey surface.
class wxZtOrvLightboxFloaterDialog : public wxZtOrvFloaterDialog {
 public:
  static constexpr FullscreenIds kFullscreenIds = {10274, 10275, 10276};

  wxZtOrvLightboxFloaterDialog(wxWindow* parent, long commId, wxCheckBox* showBox);
  ~wxZtOrvLightboxFloaterDialog() override;

  void DoMessage(const ZtMessage& message) override;
  void OnDialog(wxCommandEvent& event);
  // The full-screen window's callback: ends full screen on the latest floater.
  static void Callback();

  // The most recently made floater of this class.
  static wxZtOrvLightboxFloaterDialog* mStaticPtr;
};

#endif
