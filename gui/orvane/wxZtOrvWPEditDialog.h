#ifndef GUI_ORVANE_WXZTORVWPEDITDIALOG_H
#define GUI_ORVANE_WXZTORVWPEDITDIALOG_H

// The weak reference needs the window class (and the standard traits it
// pulls in) first.
#include <wx/window.h>

#include <wx/weakref.h>

#include "wxZtOrvFullscreenWindow.h"
#include "wxZtOrvPanel.h"

class wxCheckBox;
class wxCommandEvent;
class wxZtOrvWPEditFloaterDialog;

// The guide window's "Edit Whitepoint" page, the front end of the library's
// fine-tuning page: the calibrated white is corrected with three sliders
// (colour temperature, luminance, colour tone), each move sent at once and
// each value the library reports shown; the page measures the white, resets
// the corrections and hands the corrected white on as the targets of a new
// calibration. A floating window with the same sliders shares the page's id.
//
// A slider holds steps: the library's value is steps x 10.
class wxZtOrvWPEditDialog : public wxZtOrvPanel {
 public:
  wxZtOrvWPEditDialog(wxWindow* parent, long commId);

  void DoMessage(const ZtMessage& message) override;
  void OnDialog(wxCommandEvent& event);
  // Makes the floater the first time, gives it the page's colour tone and
  // luminance (not the kelvin, which follows the library's next value) and
  // the width of the page's slider group, and shows or hides it.
  void ShowFloater(bool show);
  // The label shows the slider's value / divisor as "+5%", "0%", "-3%".
  void UpdatePercentage(int sliderId, int labelId, int divisor);

  wxZtOrvWPEditFloaterDialog* Floater() const { return mFloater.get(); }

 private:
  // Tells screen readers the readings of the measurement just shown, each
  // with its caption, once.
  void TellMeasurement();

  wxWeakRef<wxZtOrvWPEditFloaterDialog> mFloater;
};

// The white-point floater: the page's sliders and Reset button, and the
// full-screen white or grey surface. It takes only the slider values and the
// Reset button's state from the library.
class wxZtOrvWPEditFloaterDialog : public wxZtOrvFloaterDialog {
 public:
  static constexpr FullscreenIds kFullscreenIds = {10227, 10228, 10229};

  wxZtOrvWPEditFloaterDialog(wxWindow* parent, long commId, wxCheckBox* showBox);
  ~wxZtOrvWPEditFloaterDialog() override;

  void DoMessage(const ZtMessage& message) override;
  void OnDialog(wxCommandEvent& event);
  void UpdatePercentage(int sliderId, int labelId, int divisor);
  // The full-screen window's callback: ends full screen on the latest floater.
  static void Callback();

  // The most recently made floater of this class.
  static wxZtOrvWPEditFloaterDialog* mStaticPtr;

 private:
  wxWindow* mPanel;
};

#endif
