#ifndef TESTS_ORVANE_ZTORVPAGETESTKIT_H
#define TESTS_ORVANE_ZTORVPAGETESTKIT_H

// What the tests of the guide window's tool pages share: controls moved as
// the user moves them (the toolkit's event follows), the library calls of
// some commands, the page of the test guide, and the X windows the window
// manager shows (found by title through xdotool, their state read by xprop
// and their place by xwininfo).

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Orvane/ZtOrvTestGuide.h"
#include "ZtSystem/ZtSystem.h"
#include "framework/ZtwxBook.h"
#include "support/ZtGuiTestEnv.h"

namespace zttest {

// The guide's book page index as its class.
template <class Page>
Page* GuidePage(TestGuide& guide, unsigned index) {
  return dynamic_cast<Page*>(guide.window->Book()->GetPage(index));
}

inline void MoveSlider(wxWindow* scope, int id, int value) {
  dynamic_cast<wxSlider*>(scope->FindWindow(id))->SetValue(value);
  TestGuide::Fire(scope, id, wxEVT_SLIDER);
}

inline int SliderValue(wxWindow* scope, int id) {
  return dynamic_cast<wxSlider*>(scope->FindWindow(id))->GetValue();
}

inline void SetCheck(wxWindow* scope, int id, bool on) {
  auto* box = dynamic_cast<wxCheckBox*>(scope->FindWindow(id));
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, id);
  event.SetEventObject(box);
  event.SetInt(on ? 1 : 0);
  box->ProcessWindowEvent(event);
}

inline bool Checked(wxWindow* scope, int id) {
  return dynamic_cast<wxCheckBox*>(scope->FindWindow(id))->GetValue();
}

// The user types into a field (the text event follows).
inline void TypeInto(wxWindow* scope, int id, const char* text) {
  dynamic_cast<wxTextCtrl*>(scope->FindWindow(id))->SetValue(text);
}

inline std::string Label(wxWindow* scope, int id) {
  wxWindow* control = scope->FindWindow(id);
  if (auto* field = dynamic_cast<wxTextCtrl*>(control)) return field->GetValue().ToStdString();
  return control->GetLabel().ToStdString();
}

// The library calls but heartbeats and the page change's instrument commands.
inline std::vector<std::string> SentBut7006(const TestGuide& guide) {
  std::vector<std::string> sent;
  for (const std::string& s : guide.Sent())
    if (s.rfind(std::to_string(ZtMDDeviceCommand) + " ", 0) != 0) sent.push_back(s);
  return sent;
}

// Whether the system menu bar counts as shown (read without changing it).
inline bool MenuBarShown() {
  const bool shown = ZtSystem::ShowMenuBar(true);
  ZtSystem::ShowMenuBar(shown);
  return shown;
}

// The X id of the one visible window of that exact title; "" when none.
inline std::string VisibleWindow(const std::string& title) {
  const std::vector<std::string> ids = SearchWindows({"--onlyvisible", "--name", "^" + title + "$"});
  return ids.empty() ? std::string() : ids.front();
}

// The window's _NET_WM_STATE as xprop prints it.
inline std::string WindowState(const std::string& window) {
  return RunTool({"xprop", "-id", window, "_NET_WM_STATE"}, "", 10).out;
}

// The window manager's stacking order of its windows, bottom first (X ids).
inline std::vector<unsigned long> StackingOrder() {
  const std::string out = RunTool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, "", 10).out;
  std::vector<unsigned long> ids;
  for (size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
    ids.push_back(std::stoul(out.substr(at), nullptr, 16));
  return ids;
}

// Whether the window manager stacks the X window upper above lower.
inline bool StackedAbove(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = StackingOrder();
  const auto up = std::find(order.begin(), order.end(), upper);
  const auto low = std::find(order.begin(), order.end(), lower);
  return up != order.end() && low != order.end() && up > low;
}

// The window's place on the screen as xwininfo reports it.
inline wxRect XWindowRect(const std::string& window) {
  const std::string info = RunTool({"xwininfo", "-id", window}, "", 10).out;
  const auto number = [&](const std::string& key) {
    const size_t at = info.find(key);
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + key.size()));
  };
  return wxRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                number("Height:"));
}

// Shows the guide's book page index, puts the keyboard on the last button
// of the Profiling column (Tab goes from there into the page), then presses
// Tab until the keyboard leaves the page: the page's controls it stopped
// at, in turn.
inline std::vector<wxWindow*> TabStopsOfPage(TestGuide& guide, unsigned index) {
  constexpr int kLastProfilingButton = 10154;
  std::vector<wxWindow*> reached;
  ZtwxOrvGuideDlg* window = guide.window;
  window->DoChangeSelection(index, 0, 0, 0);
  if (!ShowSettled(window) || !ActivateForKeys(window)) return reached;
  wxWindow* page = window->Book()->GetPage(index);
  wxWindow* start = window->FindWindow(kLastProfilingButton);
  if (!start || !RunEventsUntil([&] {
        if (!page->IsShownOnScreen()) return false;
        if (FocusedWindow(window) != start) start->SetFocus();
        return FocusedWindow(window) == start;
      }))
    return reached;
  wxWindow* focus = start;
  for (int presses = 0; presses < 60; ++presses) {
    focus = FocusAfterKey(window, "Tab", focus);
    if (!focus || !page->IsDescendant(focus)) break;
    reached.push_back(focus);
  }
  return reached;
}

}  // namespace zttest

#endif
