#ifndef GUI_ORVANE_WXZTORVPANEL_H
#define GUI_ORVANE_WXZTORVPANEL_H

#include <wx/panel.h>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"

class wxChoice;
class wxCommandEvent;
class ZtwxOrvGuideDlg;

// The base of the guide window's pages: a toolkit panel that is also an
// endpoint under the guide's id, so one library message reaches the guide
// and every page. It finds controls by window id in the whole guide window,
// so a value message updates every page that shows the value; each handler
// gives the same result when it runs again on the same message (every page
// that passes commands on to the base runs it once).
//
// The base keeps the mode and navigation toggles in step with the guide's
// calibration-mode mask, runs the measuring-device list, the presets and
// the calibration targets (white point, tone curve, luminance, black
// luminance): a value message from the library updates every control of the
// value, a user change is sent back as one value message. Senders stay
// silent while a message is delivered, so no value echoes back.
class wxZtOrvPanel : public wxPanel, public ZtCommObject {
 public:
  wxZtOrvPanel(wxWindow* parent, long refId);
  ~wxZtOrvPanel() override;

  // With show and a guide: the mode toggles follow the mask (2047 all of
  // the seven mode and test toggles; else one bit each), then the toolkit's
  // show or hide.
  bool Show(bool show = true) override;
  void DoMessage(const ZtMessage& message) override;
  virtual void OnButton(wxCommandEvent& event);

  // The top-level window's style: the frame's usual one, staying on top
  // with on. Answers the resulting style.
  long WindowOnTop(bool on);

  void SetGuide(ZtwxOrvGuideDlg* guide) { mGuide = guide; }
  ZtwxOrvGuideDlg* GetGuide() const { return mGuide; }

  // The measuring-device list (choice 10106): a name (translated) is added
  // at the message's index unless the list holds it already (case ignored).
  void SetDeviceName2List(wxWindow* window, const ZtMessage& message);
  // Selects by index while the index is inside the list, else by name.
  void SelectDevice(const ZtMessage& message);

  // The calibration targets from the library (10101, 10102, 10103 and
  // 10106, 10108) into every control of the value.
  void SetGammaValues(wxWindow* guide, const ZtMessage& message);
  void SetWhitepointValues(wxWindow* guide, const ZtMessage& message);
  void SetLuminanceValues(wxWindow* guide, const ZtMessage& message);
  void SetBlackLuminanceValues(const ZtMessage& message);
  // The user's change of the control id as one value message; nothing while
  // a message is delivered, for id 0, or when a list holds no value there (a
  // separator). A typed target goes as typed (10109): the library takes it
  // or refuses it with its range (10110), and answers with the target in
  // effect.
  void SendGamma(int id);
  void SendWhitePoint(int id);
  // Custom (K) chosen: its form for the white in effect (10102 with the
  // field's colour temperature and the typed form as second data).
  void SendTypedKelvinForm();
  void SendLuminance(int id);
  void SendBlackLuminance(int id);

 protected:
  // Where controls are found: the guide window, or the panel alone before
  // it has one.
  wxWindow* Scope();
  wxChoice* FindChoice(int id);
  // Sends command to the library under the panel's id.
  // The library's answer: 0, or the code of the error it reported.
  long Send(long command, long data, const ZtString& text);
  // A typed target (10109); when the library took a value the user typed
  // (typed), a refusal's note on the information line goes. A field's value
  // sent again by a click on its radio button is no new value: a refusal of
  // what was typed there just before (the field left by that very click)
  // stays said.
  void SendTyped(long field, const ZtString& text, bool typed = true);
  // Shows book page index without asking the library for it.
  void ShowPage(unsigned index);

 private:
  void SelectDeviceByUser();
  void SelectPreset(int choiceId);
  void DeletePreset();
  void SavePreset();
  void EnableWhitePointField(int radioId);

  ZtwxOrvGuideDlg* mGuide = nullptr;

  wxDECLARE_EVENT_TABLE();
};

// A choice's selected item when the text is there (case ignored); else a
// "---" separator at the top (unless the choice holds one) and the text
// above it, selected. Whether the text is one of the list's own items (found
// below the separator, or in a list without one); false for a null choice.
bool ZtwxOrvPutIntoList(wxChoice* choice, const ZtString& text);

#endif
