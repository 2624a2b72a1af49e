#ifndef GUI_ORVANE_LAYOUTS_WXORVWPEDITDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVWPEDITDIALOG_H

class wxSizer;
class wxStaticBoxSizer;
class wxWindow;

// The group that holds the three slider rows of the "Edit Whitepoint"
// page, as its layout last made it: its width is the floater's.
extern wxStaticBoxSizer* dWPEditFloaterPanel;

// The "Edit Whitepoint" page's layout: the measure pane 10187 (made by the
// page beforehand) on the left; on the right the check box 10188, the rows
// of the kelvin (10191, -100 to 100), luminance (10196, -10 to 10) and
// colour-tone (10201, -10 to 10) sliders with their value labels 10193,
// 10198 and 10203, Reset 10204, the group "Last Measurement" (10206, 10208,
// 10210), Calibrate 10211 and Measure 10212 (the default button).
wxSizer* wxOrvWPEditDialog(wxWindow* parent, bool callFit, bool setSizer);

// The white-point floater's layout: the same slider rows and Reset button,
// then "Show fullscreen" 10227 with the radio buttons "white" 10228
// (selected) and "gray" 10229.
wxSizer* wxOrvWPEditFloatingDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
