/*
 * Pairs a toolkit top-level window with the ZtwxWinBase endpoint by double inheritance, once over
 * wxFrame and once over wxTopLevelWindow. Toolkit events reach the On handlers through the event
 * tables, while messages and DoClose come in through the overrides of the endpoint. Both classes
 * declare the same set of methods, so a change to one usually belongs in the other too.
 */
#ifndef GUI_FRAMEWORK_ZTWXFRAME_H
#define GUI_FRAMEWORK_ZTWXFRAME_H

#include <wx/frame.h>
#include <wx/toplevel.h>

#include "framework/ZtwxCommObject.h"

// A frame registered as an endpoint under commId, with F1 (help) and
// Ctrl+W (close) installed.
class ZtwxFrame : public wxFrame, public ZtwxWinBase {
 public:
  ZtwxFrame(long commId, wxWindow* parent, int id, const wxString& title,
            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxFrameNameStr);

  void DoMessage(const ZtMessage& message) override;
  // Destroys the window by way of the toolkit's deferred deletion; a repeated call before that
  // deletion does nothing.
  void DoClose() override;
  virtual void OnClose(wxCloseEvent& event);
  virtual void OnMenu(wxCommandEvent& event);
  virtual void OnMove(wxMoveEvent& event);
  virtual void OnSize(wxSizeEvent& event);
  wxWindow* GetWindow() override { return this; }

 private:
  wxDECLARE_EVENT_TABLE();
};

// The same endpoint over a plain top-level window.
class ZtwxDialog : public wxTopLevelWindow, public ZtwxWinBase {
 public:
  ZtwxDialog(long commId, wxWindow* parent, int id, const wxString& title,
             const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxFrameNameStr);

  void DoMessage(const ZtMessage& message) override;
  void DoClose() override;
  virtual void OnClose(wxCloseEvent& event);
  virtual void OnMenu(wxCommandEvent& event);
  virtual void OnMove(wxMoveEvent& event);
  virtual void OnSize(wxSizeEvent& event);
  wxWindow* GetWindow() override { return this; }

 private:
  wxDECLARE_EVENT_TABLE();
};

#endif
