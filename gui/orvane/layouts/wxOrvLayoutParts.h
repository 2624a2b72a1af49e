#ifndef GUI_ORVANE_LAYOUTS_WXORVLAYOUTPARTS_H
#define GUI_ORVANE_LAYOUTS_WXORVLAYOUTPARTS_H

class wxSizer;
class wxWindow;

// Pieces the tool pages' layouts share.

// With setSizer the top sizer becomes the parent's (and with callFit its
// size hints apply); top is returned either way.
wxSizer* wxOrvFinishLayout(wxWindow* parent, wxSizer* top, bool callFit, bool setSizer);

// A floater's full-screen row: the "Show fullscreen" check box (stretching)
// and the radio buttons "white" (first of its group, selected) and "gray".
wxSizer* wxOrvFullscreenRow(wxWindow* parent, int checkId, int whiteId, int grayId);

#endif
