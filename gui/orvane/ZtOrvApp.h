#ifndef GUI_ORVANE_ZTORVAPP_H
#define GUI_ORVANE_ZTORVAPP_H

#include <wx/arrstr.h>
#include <wx/weakref.h>

#include "framework/ZtwxApp.h"

class ZtLibrary;
class ZtwxOrvGuideDlg;

// The application object of the program Orvane: binds the calibration
// library "../Frameworks/PravikMonitorApp.so" (beside the program's bin/),
// loads the string tables, starts the library (10017), shows the guide
// window the library asked for and asks for the splash (1011), which comes
// up above it; shuts the library down in order at the end. It makes the
// guide window (10050), the splash (1011) and the About window (1010, one
// at a time). Files named on the command line are handed to the library as
// documents (message 6) once the start is done.
class ZtOrvApp : public ZtwxApp {
 public:
  static constexpr const char* kLibraryPath = "../Frameworks/PravikMonitorApp.so";
  static constexpr const char* kApplicationName = "Orvane3";

  explicit ZtOrvApp(ZtLibrary* library = nullptr) : mLibrary(library) {}

  bool OnInit() override;
  int OnExit() override;
  void DoMessage(const ZtMessage& message) override;

  ZtwxOrvGuideDlg* GuideWindow() const { return mGuide.get(); }

  // The program's string tables ("ZtStrings-UTF8.txt", then
  // "OrvaneStrings-UTF8.txt", the default custom table) with this system's
  // line ends, so that a text of several lines shows them (a carriage
  // return shows as a sign of its own). Errors of reading are raised.
  static void LoadStringTables();

 private:
  void ShowAbout(long refId);
  void ShowGuideWindow();
  void ShowSplash(long refId, const ZtString& display);
  void CreateGuideWindow(long refId, const ZtString& display);
  // The command line's documents as absolute paths (before the working
  // folder changes).
  void CollectDocuments();

  ZtLibrary* mLibrary;
  wxWeakRef<ZtwxOrvGuideDlg> mGuide;
  bool mAboutOpen = false;
  wxArrayString mDocuments;
};

#endif
