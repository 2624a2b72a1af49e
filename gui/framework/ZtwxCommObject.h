#ifndef GUI_FRAMEWORK_ZTWXCOMMOBJECT_H
#define GUI_FRAMEWORK_ZTWXCOMMOBJECT_H

#include <wx/dnd.h>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"

class wxCloseEvent;
class wxCommandEvent;
class wxMoveEvent;
class wxSizeEvent;
class wxWindow;

// A window of the program that the library can address: a toolkit window
// and a library-link endpoint in one object. The geometry of the window is
// kept by the library (message 1005) under the window's toolkit name, and
// stored only once RestorePosition has run.
class ZtwxCommObject : public ZtCommObject {
 public:
  explicit ZtwxCommObject(long id) : ZtCommObject(id) {}

  void DoMessage(const ZtMessage& message) override;

  virtual void OnDrop(int x, int y, int, const ZtString& path);
  virtual wxDragResult OnDragOver(int x, int y, wxDragResult suggested);
  // Sends "<name> x y width height" to be stored (1005, data 0).
  virtual void SavePosition();
  // Asks the library for the stored geometry (1005, data 1), which it
  // answers inside the call; from then on moves and resizes are stored.
  virtual void RestorePosition();
  // Places the window when name is its toolkit name; values are "x y w h",
  // a missing number counting as 0.
  virtual void DoGUIsettings(const ZtString& name, const ZtString& values);
  // A toolkit name no other window has: blanks become hyphens, then "-2",
  // "-3" … "-999" are tried.
  virtual void SetUniqueName(const ZtString& name);
  // The control's own text as its language key.
  virtual void TranslateItem(int windowId);
  virtual wxWindow* GetWindow() = 0;

  // Whether moves, resizes and closing store the geometry.
  bool SavesPositionFlag() const { return mSavePosition; }

 private:
  bool mSavePosition = false;
};

// Closing, standard requests with the window as parent and help. A window
// with an id other than 0 does not close by itself: its close box asks the
// library (1101), which answers with 1101 when it agrees.
class ZtwxWinBase : public ZtwxCommObject {
 public:
  using ZtwxCommObject::ZtwxCommObject;

  void DoMessage(const ZtMessage& message) override;

  virtual void DoClose() = 0;
  virtual void DoCloseEvt(wxCloseEvent& event);
  virtual void DoMenuEvt(wxCommandEvent& event);
  virtual void DoMoveEvt(wxMoveEvent& event);
  virtual void DoSizeEvt(wxSizeEvent& event);
  // The request shown with this window as parent; its reply goes to the
  // request's collector as usual.
  virtual void DoStdMessage(const ZtMessage& request, wxWindow* parent);
  // Message 1111 with the topic.
  virtual void ShowHelp(const ZtString& topic);
};

// The drop target that turns every dropped file into one library message
// (command, target, data, data2; the text the file's path).
class ZtwxFileDropTarget : public wxFileDropTarget {
 public:
  ZtwxFileDropTarget(long command, long target, long data, long data2)
      : mCommand(command), mTarget(target), mData(data), mData2(data2) {}

  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

 private:
  long mCommand;
  long mTarget;
  long mData;
  long mData2;
};

// Installs a ZtwxFileDropTarget on window (which owns it); nothing for null.
void ZtwxSetFileDropMssg(wxWindow* window, long command, long target, long data, long data2);
// Tells the library (1102) on which display the window lies.
void ZtWindowMovedMessageToApp(wxWindow* window, long target);

#endif
