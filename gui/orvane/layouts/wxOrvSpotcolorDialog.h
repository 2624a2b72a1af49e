#ifndef GUI_ORVANE_LAYOUTS_WXORVSPOTCOLORDIALOG_H
#define GUI_ORVANE_LAYOUTS_WXORVSPOTCOLORDIALOG_H

class wxSizer;
class wxWindow;

// The "Spot Color" page's layout: on the left the display-colour pane 10230
// above the reference and sample panes 10231 and 10232 (all three made by
// the page beforehand; only placed here); on the right the group "Display
// Color" (sliders 10234, 10236, 10238 from 0 to 255, the RGB field 10240
// and the Lab field 10242) beside "White XYZ" (10243, Measure 10244) above
// "Color Difference" (10255 to 10258), and below them "Color Values"
// (reference and sample XYZ 10248, 10249 and Lab 10251, 10252, Measure
// 10253 and 10254). Each value field keeps room for the widest value it
// shows, in its own font.
wxSizer* wxOrvSpotcolorDialog(wxWindow* parent, bool callFit, bool setSizer);

#endif
