#ifndef ZTAPPCLASSES_ZTAPPSIMPLETEXTWINDOW_H
#define ZTAPPCLASSES_ZTAPPSIMPLETEXTWINDOW_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"

// A GUI window that shows one text under a title. Its id is its address;
// the GUI opens the window on 4490 and shows title (1103) and text (4491)
// sent to that id. The user's edits come back as 4491; 1101 closes the
// window and releases the object. Made with new by its user.
class ZtAppSimpleTextWindow : public ZtCommObject {
 public:
  explicit ZtAppSimpleTextWindow(const ZtString& title);
  ~ZtAppSimpleTextWindow() override;

  void Init();
  void InitUI();
  void SetText(const ZtString& text);
  ZtString GetText() const { return mText; }
  void Close();
  void DoMessage(const ZtMessage& message) override;

 private:
  ZtString mTitle;
  ZtString mText;
};

#endif
