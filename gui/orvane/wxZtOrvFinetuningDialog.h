#ifndef GUI_ORVANE_WXZTORVFINETUNINGDIALOG_H
#define GUI_ORVANE_WXZTORVFINETUNINGDIALOG_H

// wx/weakref.h uses std::is_base_of without including its header.
#include <type_traits>

#include <wx/weakref.h>

#include "wxZtOrvPanel.h"

class ZtwxFinetuneCurvesPane;

// Page 10 of the guide window, manual fine tuning of the calibration's
// tone curves: five spin controls shift the curves at five points of the
// tone axis, each labelled with the input level it stands at, three check
// boxes choose the channels a shift applies to, and
// Reset drops every shift. The library keeps the shifts, loads the
// corrected curves and sends them back, which the diagram draws.
//
// Values that the library or a reset writes into the spin controls are set
// without a text event, so nothing echoes back as a user's change.
class wxZtOrvFinetuningDialog : public wxZtOrvPanel {
 public:
  static constexpr int kCurvesPane = 10014;
  static constexpr int kFirstPoint = 10015;  // spin control of point i: kFirstPoint + i
  static constexpr int kPointCount = 5;
  static constexpr int kFirstPointLabel = 10310;  // label of point i: kFirstPointLabel + i
  static constexpr int kFirstChannel = 10020;  // check box of channel c: kFirstChannel + c
  static constexpr int kChannelCount = 3;
  static constexpr int kResetButton = 10023;

  wxZtOrvFinetuningDialog(wxWindow* parent, long refId);

  // Spin controls (their text), check boxes and Reset; any other id goes on.
  void OnButton(wxCommandEvent& event) override;
  // Point's shift to the library (10323 with the value in decimal).
  void DoSpinChange(int point, long value);
  // Curve of channel 0 (red), 1 (green) or 2 (blue) into the diagram while
  // the channel's box is ticked; the page is repainted in every case.
  void SetCurve(int channel, const ZtString& text);
  void DoMessage(const ZtMessage& message) override;
  // Each spin control takes its label's text as its accessible name, so
  // that a screen reader (and a script on the accessibility bus) finds it
  // by what it shifts; called again whenever the labels' texts change.
  void NamePoints();

 private:
  // Sets spin control point to value without a text event reaching the
  // library; unchanged values are left alone.
  void SetPointQuietly(int point, int value);

  wxWeakRef<ZtwxFinetuneCurvesPane> mCurves;
  bool mSettingPoints = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
