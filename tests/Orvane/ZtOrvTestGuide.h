#ifndef TESTS_ORVANE_ZTORVTESTGUIDE_H
#define TESTS_ORVANE_ZTORVTESTGUIDE_H

// The guide window in-process over the scripted application library: the
// library's layout gets the program's pictures in Resources, the window
// is made with id 42, and the calls of its construction are cleared.

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/window.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtLanguage.h"
#include "ZtOrvApp.h"
#include "ZtwxOrvGuideDlg.h"
#include "support/ZtGuiTestEnv.h"
#include "support/ZtTestKit.h"

namespace zttest {

class TestGuide {
 public:
  static constexpr long kId = 42;

  explicit TestGuide(bool clear = true) {
    std::filesystem::create_directories(library.Layout().Path("Resources"));
    for (const char* picture : {"OrvAbout.jpg", "OrvVonrik.png", "SWOP_logo.png", "ab256x256.jpg"}) {
      std::filesystem::copy_file(std::string(ZT_ORVANE_DATA_DIR) + "/" + picture,
                                 library.Layout().Path(std::string("Resources/") + picture));
    }
    // The picture reader the program's start installs (the gamut pages'
    // a*b* picture).
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler());
    window = new ZtwxOrvGuideDlg(nullptr, kId);
    if (clear) library.Clear();
  }
  ~TestGuide() { DestroyWindow(window); }
  TestGuide(const TestGuide&) = delete;
  TestGuide& operator=(const TestGuide&) = delete;

  // Destroys a top-level window now (and its endpoints with it).
  static void DestroyWindow(wxWindow* top) {
    if (!top) return;
    top->Destroy();
    RunEventsUntil([&] { return !wxPendingDelete.Member(top); });
  }

  // A click (or another command event) of control id as the control sends it.
  static void Fire(wxWindow* scope, int id, wxEventType type = wxEVT_BUTTON) {
    wxWindow* control = scope->FindWindow(id);
    wxCommandEvent event(type, id);
    event.SetEventObject(control ? control : scope);
    if (type == wxEVT_RADIOBUTTON) event.SetInt(1);
    (control ? control : scope)->ProcessWindowEvent(event);
  }

  // The library calls but heartbeats, as "command target data text".
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const LibraryCall& c : library.Calls()) {
      if (c.command == ZtHeartbeat) continue;
      sent.push_back(std::to_string(c.command) + " " + std::to_string(c.target) + " " +
                     std::to_string(c.data) + " " + c.text);
    }
    return sent;
  }

  // The library sends a message to the GUI (target the guide's id by default).
  void Deliver(long command, long data, const char* text = "", long target = kId) {
    library.Push(command, data, text, target);
    library.Run();
    library.Clear();
  }

  ScriptedLibrary library;
  ZtwxOrvGuideDlg* window = nullptr;
};

// The program's string tables for a scope, loaded as the program loads them
// from a temporary resources folder: "OrvaneStrings-UTF8.txt" holds the
// given table text (none: empty tables). The language starts afresh and is
// dropped again at the end, with the keys its lookups added.
class ScopedStringTables {
 public:
  explicit ScopedStringTables(const std::string& orvaneStrings = std::string()) {
    if (!orvaneStrings.empty()) mFolder.WriteFile("OrvaneStrings-UTF8.txt", orvaneStrings);
    mEnv.Set("ZT_RESOURCES_DIR", mFolder.Root());
    ZtLanguage::Delete();
    ZtOrvApp::LoadStringTables();
  }
  ~ScopedStringTables() { ZtLanguage::Delete(); }
  ScopedStringTables(const ScopedStringTables&) = delete;
  ScopedStringTables& operator=(const ScopedStringTables&) = delete;

 private:
  TempFolder mFolder;
  ScopedEnv mEnv;
};

// One string-table entry in the tables' text form.
inline std::string TableEntry(const std::string& key, const std::string& english) {
  return "\"" + key + "\" = \n{\n  eng = \"" + english + "\"\n}\n";
}

// A library call as TestGuide::Sent writes it.
inline std::string M(long command, long target, long data, const std::string& text = "") {
  return std::to_string(command) + " " + std::to_string(target) + " " + std::to_string(data) + " " + text;
}

}  // namespace zttest

#endif
