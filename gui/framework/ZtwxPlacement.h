#ifndef GUI_FRAMEWORK_ZTWXPLACEMENT_H
#define GUI_FRAMEWORK_ZTWXPLACEMENT_H

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxAcceleratorEntry;
class wxWindow;

// Window placement on the displays of the display list (ZtMonitorMgr), fonts
// derived from a window's font, and the standard keyboard shortcuts.

// The commands of the standard shortcuts: F1 asks for help, Command+W (Ctrl
// here) closes the window.
inline constexpr int kZtwxHelpCommand = 5009;
inline constexpr int kZtwxCloseCommand = 1101;

// Applies a stored geometry (height at most the screen's less 40, width at
// most the screen's, y at least 20) when one of its top-left, bottom-right or
// bottom-left corners lies inside the main screen; otherwise nothing.
void ZtwxSetSizeAndPosition(wxWindow* window, int x, int y, int width, int height);
// Covers display index; nothing for an index outside the display list.
void ZtwxMoveToMonitorFullScreen(wxWindow* window, int display);
// Centres the window on display index, keeping its size. A window not shown
// yet is realized first and centred with its frame (see ZtwxRealizeHidden,
// ZtwxFrameBeforeShow), so that it stands centred once shown.
void ZtwxMoveToMonitor(wxWindow* window, int display);
// The display that holds the window's centre; 0 when none does.
int wxWindowToMonitorID(wxWindow* window);
// The window's rectangle on the screen, also while its top-level window is
// not shown yet (where the toolkit maps nothing: the window's place inside
// the top-level window's place); empty for no window.
wxRect ZtwxScreenRect(wxWindow* window);
// Whether the window system has put the top-level window on the screen: the
// window manager has mapped it (false while it is hidden, while the
// toolkit's show is still on its way, and for no window). With frame: the
// width and height the window manager's frame adds to the window, as it
// published them (none when it publishes none).
bool ZtwxMappedOnScreen(wxWindow* topLevel, wxSize* frame = nullptr);

// The widths of the window manager's frame around a top-level window.
struct ZtwxFrameSides {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// A top-level window not shown yet is placed once, with the size it is
// shown with, before it is first mapped; nothing follows its size after the
// show. These get that size ready:
// The toolkit makes the window's own resources while it stays hidden and
// applies the styles of every widget inside it now (the theme's rules and
// the fonts set on controls, which it would otherwise apply only when it
// shows the window), so that its controls report the sizes they are shown
// with; the sizes they reported before are forgotten. The caller fits the
// window after this.
void ZtwxRealizeHidden(wxWindow* topLevel);
// The frame the window manager will put around the window, asked of it
// before the window is mapped (_NET_REQUEST_FRAME_EXTENTS) and awaited up to
// a bound; none for a borderless window, where the window manager offers no
// such answer or gives none in time (the window then counts as frameless).
ZtwxFrameSides ZtwxFrameBeforeShow(wxWindow* topLevel);
// The size the toolkit asks for the control as its theme and font make it,
// with no size the program gave it: unlike a text field's best size, which
// counts margins from the room the field was last given (and grows with
// it), it is the same before the window is shown and after; none for no
// control.
wxSize ZtwxNaturalSize(wxWindow* control);
// The size of the toolkit's window itself: the client area with the menu,
// tool and status bars, without the window manager's frame.
wxSize ZtwxAreaSize(wxWindow* topLevel);

// A copy of font with its size scaled by percent (0 counts as 100) from
// pointSize or, when that is 0, its own size, and a non-zero family, style,
// weight or non-empty face put in; an invalid font starts as 12 points.
wxFont AdjustFont(const wxFont& font, int percent, int pointSize, int family, int style, int weight,
                  bool underlined, const wxString& faceName);
void AdjustWindowFont(wxWindow* window, int percent, int pointSize, int family, int style, int weight,
                      bool underlined, const wxString& faceName);
// "Monaco" at pointSize, or a fixed-pitch face where it is not installed.
void SetMonospacedFont(wxWindow* window, int pointSize);

void ZtwxInitAccelerator(wxWindow* window, wxAcceleratorEntry* entries, int count);
void ZtwxInitAccelerator(wxWindow* window);

#endif
