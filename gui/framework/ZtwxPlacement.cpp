#include "framework/ZtwxPlacement.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include <wx/accel.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtRect.h"
#include "framework/ZtwxToolkit.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool InsideScreen(int x, int y, int width, int height) {
  return x > 0 && x < width && y > 0 && y < height;
}

bool DisplayRect(int display, ZtRect& rect) {
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  if (!monitors || display < 0 || display >= monitors->GetCount()) return false;
  monitors->GetRect(display, rect);
  return true;
}

// How long a window's first show waits for the window manager's answer
// about its frame: a loaded machine's window manager answers within a
// fraction of this; one that never answers costs the wait once per window.
constexpr int kFrameAnswerMs = 5000;

// The frame's widths as the window manager published them on the window
// (_NET_FRAME_EXTENTS: left, right, top, bottom); false without them.
bool PublishedFrame(Display* display, Window xid, ZtwxFrameSides* sides) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, xid, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 4;
  if (found) {
    const auto* values = reinterpret_cast<const long*>(data);
    *sides = ZtwxFrameSides{static_cast<int>(values[0]), static_cast<int>(values[1]),
                            static_cast<int>(values[2]), static_cast<int>(values[3])};
  }
  if (data) XFree(data);
  return found;
}

// Whether the window manager lists the atom among what it supports.
bool WindowManagerSupports(Display* display, Atom atom) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
                         0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    supported = std::find(atoms, atoms + count, atom) != atoms + count;
  }
  if (data) XFree(data);
  return supported;
}

}  // namespace

void ZtwxRealizeHidden(wxWindow* topLevel) {
  if (!topLevel || !topLevel->GetHandle() || topLevel->IsShown()) return;
  ZtwxToolkit::RealizeWithStyles(topLevel);
  // The sizes the controls reported before are measured again when next
  // asked for.
  std::vector<wxWindow*> windows{topLevel};
  for (size_t i = 0; i < windows.size(); ++i) {
    windows[i]->InvalidateBestSize();
    for (wxWindow* child : windows[i]->GetChildren()) {
      if (!child->IsTopLevel()) windows.push_back(child);
    }
  }
}

ZtwxFrameSides ZtwxFrameBeforeShow(wxWindow* topLevel) {
  ZtwxFrameSides sides;
  if (!topLevel || (topLevel->GetWindowStyleFlag() & wxBORDER_MASK) == wxBORDER_NONE) return sides;
  ZtwxRealizeHidden(topLevel);
  const ZtwxToolkit::XWindow window = ZtwxToolkit::XWindowOf(topLevel);
  Display* display = window.display;
  const Window xid = window.id;
  if (!display) return sides;
  if (PublishedFrame(display, xid, &sides)) return sides;
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!WindowManagerSupports(display, request)) return sides;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask,
             &event);
  XFlush(display);
  // The answer is a property of the window: read back from the server until
  // it is there (each read is a round trip, the events stay queued for the
  // toolkit).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameAnswerMs);
  while (!PublishedFrame(display, xid, &sides)) {
    if (std::chrono::steady_clock::now() > deadline) return ZtwxFrameSides();
    wxMilliSleep(2);
  }
  return sides;
}

wxSize ZtwxNaturalSize(wxWindow* control) {
  return ZtwxToolkit::NaturalSize(control);
}

wxSize ZtwxAreaSize(wxWindow* topLevel) {
  if (!topLevel) return wxSize();
  wxSize size = topLevel->GetClientSize();
  if (auto* frame = dynamic_cast<wxFrame*>(topLevel)) {
    if (wxMenuBar* bar = frame->GetMenuBar()) size.y += bar->GetSize().y;
    if (wxStatusBar* status = frame->GetStatusBar()) size.y += status->GetSize().y;
  }
  return size;
}

void ZtwxSetSizeAndPosition(wxWindow* window, int x, int y, int width, int height) {
  if (!window || width <= 0 || height <= 0) return;
  int sw = 0;
  int sh = 0;
  wxDisplaySize(&sw, &sh);
  height = std::min(height, sh - 40);
  width = std::min(width, sw);
  y = std::max(y, 20);
  if (InsideScreen(x, y, sw, sh) || InsideScreen(x + width, y + height, sw, sh) ||
      InsideScreen(x, y + height, sw, sh)) {
    window->SetSize(x, y, width, height, wxSIZE_AUTO);
  }
}

void ZtwxMoveToMonitorFullScreen(wxWindow* window, int display) {
  ZtRect rect;
  if (!window || !DisplayRect(display, rect)) return;
  window->Move(rect.Left(), rect.Top());
  window->SetSize(rect.Right() - rect.Left(), rect.Bottom() - rect.Top());
}

void ZtwxMoveToMonitor(wxWindow* window, int display) {
  ZtRect rect;
  if (!window || !DisplayRect(display, rect)) return;
  wxSize size = window->GetSize();
  if (window->IsTopLevel() && !window->IsShown()) {
    ZtwxRealizeHidden(window);
    const ZtwxFrameSides frame = ZtwxFrameBeforeShow(window);
    size = ZtwxAreaSize(window) + wxSize(frame.left + frame.right, frame.top + frame.bottom);
  }
  window->Move((rect.Left() + rect.Right() - size.GetWidth()) / 2,
               (rect.Top() + rect.Bottom() - size.GetHeight()) / 2);
}

wxRect ZtwxScreenRect(wxWindow* window) {
  if (!window) return wxRect();
  wxWindow* top = wxGetTopLevelParent(window);
  if (!top || top->IsShown()) return window->GetScreenRect();
  // The toolkit maps nothing to the screen for a window not shown yet: its
  // place is where it was put, its children's inside it.
  wxPoint origin = window->GetPosition();
  if (window != top) {
    for (wxWindow* parent = window->GetParent(); parent && parent != top; parent = parent->GetParent())
      origin += parent->GetPosition();
    origin += top->GetPosition() + top->GetClientAreaOrigin();
  }
  return wxRect(origin, window->GetSize());
}

bool ZtwxMappedOnScreen(wxWindow* topLevel, wxSize* frame) {
  if (frame) *frame = wxSize();
  if (!topLevel || !topLevel->IsShown() || !topLevel->GetHandle()) return false;
  if (wxGetDisplayInfo().type != wxDisplayX11) return topLevel->IsShownOnScreen();
  // The window's state as the server has it: the toolkit counts a window as
  // shown as soon as it asked for the mapping, and learns the frame from
  // events still on their way.
  const ZtwxToolkit::XWindow window = ZtwxToolkit::XWindowOf(topLevel);
  Display* display = window.display;
  const Window xid = window.id;
  if (!display) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xid, &attributes) == 0 || attributes.map_state != IsViewable)
    return false;
  if (!frame) return true;
  // The frame's widths as the window manager published them; none without
  // the property.
  ZtwxFrameSides sides;
  if (PublishedFrame(display, xid, &sides))
    *frame = wxSize(sides.left + sides.right, sides.top + sides.bottom);
  return true;
}

int wxWindowToMonitorID(wxWindow* window) {
  if (!window) return 0;
  const wxSize size = window->GetSize();
  // A window not shown yet counts where it was put (asking the window system
  // about it makes the toolkit complain). A shown top-level window counts
  // where the toolkit has it, which includes a move just asked for; the
  // window system has it there only once the window manager has carried the
  // move out.
  wxWindow* top = wxGetTopLevelParent(window);
  wxPoint origin;
  if (top && !top->IsShown())
    origin = ZtwxScreenRect(window).GetTopLeft();
  else if (window->IsTopLevel())
    origin = window->GetScreenPosition();
  else
    origin = window->ClientToScreen(wxPoint(0, 0));
  const wxPoint centre = origin + wxPoint(size.GetWidth() / 2, size.GetHeight() / 2);
  return ZtMonitorMgr::Instance()->FindMonitorFromPoint(ZtPoint(centre.x, centre.y));
}

wxFont AdjustFont(const wxFont& font, int percent, int pointSize, int family, int style, int weight,
                  bool underlined, const wxString& faceName) {
  wxFont result = font.IsOk() ? font
                              : wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                       false, wxString(), wxFONTENCODING_DEFAULT);
  if (percent == 0) percent = 100;
  if (percent != 100 || pointSize != 0) {
    const int base = pointSize != 0 ? pointSize : result.GetPointSize();
    if (base >= 1) result.SetPointSize((base * percent + 50) / 100);
  }
  if (family != 0) result.SetFamily(static_cast<wxFontFamily>(family));
  if (style != 0) result.SetStyle(static_cast<wxFontStyle>(style));
  if (weight != 0) result.SetWeight(static_cast<wxFontWeight>(weight));
  if (!faceName.empty()) result.SetFaceName(faceName);
  result.SetUnderlined(underlined);
  return result;
}

void AdjustWindowFont(wxWindow* window, int percent, int pointSize, int family, int style, int weight,
                      bool underlined, const wxString& faceName) {
  if (!window) return;
  window->SetFont(
      AdjustFont(window->GetFont(), percent, pointSize, family, style, weight, underlined, faceName));
}

void SetMonospacedFont(wxWindow* window, int pointSize) {
  // "Monaco" is rarely installed here: a fixed-pitch face takes its place.
  if (wxFontEnumerator::IsValidFacename("Monaco")) {
    AdjustWindowFont(window, 100, pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                     false, "Monaco");
  } else {
    AdjustWindowFont(window, 100, pointSize, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                     false, wxString());
  }
}

void ZtwxInitAccelerator(wxWindow* window, wxAcceleratorEntry* entries, int count) {
  if (!entries || count <= 0) return;
  wxAcceleratorTable table(count, entries);
  if (window && table.IsOk()) window->SetAcceleratorTable(table);
}

void ZtwxInitAccelerator(wxWindow* window) {
  wxAcceleratorEntry entries[2];
  entries[0].Set(wxACCEL_NORMAL, WXK_F1, kZtwxHelpCommand);
  entries[1].Set(wxACCEL_CMD, static_cast<int>('W'), kZtwxCloseCommand);
  ZtwxInitAccelerator(window, entries, 2);
}
