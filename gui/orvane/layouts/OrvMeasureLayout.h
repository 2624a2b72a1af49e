#ifndef GUI_ORVANE_LAYOUTS_ORVMEASURELAYOUT_H
#define GUI_ORVANE_LAYOUTS_ORVMEASURELAYOUT_H

class wxSizer;
class wxWindow;

// What the layouts of the measuring pages share.

// The row "-", quality indicator indicatorId (150 x 25, no pictures yet),
// "+": the two signs are static texts 10002 in a bold fixed-pitch font of
// 10 points; the outer columns grow.
wxSizer* OrvQualityRow(wxWindow* parent, int indicatorId);

// The page's left side: its measurement pane paneId, which the page made
// before its layout, growing, beside the column right; the row is
// answered. Without the pane the column stands alone.
wxSizer* OrvPaneBeside(wxWindow* parent, int paneId, wxSizer* right);

#endif
