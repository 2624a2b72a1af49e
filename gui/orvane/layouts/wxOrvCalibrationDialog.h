#ifndef GUI_ORVANE_LAYOUTS_WXORVCALIBRATIONDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVCALIBRATIONDIALOG_H

class wxSizer;
class wxWindow;

// The calibration page's layout: the page's measurement pane 10024 on the
// left and growing; on the right the group "Information"
// (orvCalibrationInfoSizer), the captions 10025 "Gamma", 10027
// "Whitepoint", 10029 "Luminance" and 10031 "Blackpoint" (right-aligned)
// beside the targets 10026 to 10032; below it the gauge 10033 (range 1000,
// 200 wide) and the button 10034 "Start", the page's default.
wxSizer* wxOrvCalibrationDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
