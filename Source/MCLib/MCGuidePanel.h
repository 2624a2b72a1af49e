#ifndef MCLIB_MCGUIDEPANEL_H
#define MCLIB_MCGUIDEPANEL_H

#include "ZtAppClasses/ZtCommObject.h"

class MCGuide;
class ZtDataBase;
class ZtFileSpec;

// One page of a calibration guide. The page shares its guide's
// communication id, so it receives every message sent to the guide window
// and every message to 0; inactive pages still receive them and check their
// active flag before acting. Its open command is the GUI command that brings
// its panel to the front and also serves as the page id (0: no panel).
// Reference counted: the guide holds the page's creation reference.
class MCGuidePanel : public ZtCommObject {
  ZT_DECLARE_CAST(MCGuidePanel, ZtCommObject)

 public:
  // The second data of a page's open command sent again because the page
  // was not left (a No to leaving it): the GUI shows it again and goes no
  // further towards the page it asked for.
  static constexpr long kShownAgain = 1;

  MCGuidePanel(MCGuide& guide, long id, long openCommand, long parameter);
  ~MCGuidePanel() override;

  // The guide's DoCalibration; every error is swallowed.
  virtual void DoCalibration();
  // true with an open command: message 10051 (target the page id, data the
  // open command); false sends nothing.
  virtual void Enable(bool enable);
  // Shows the page's panel (the open command with the parameter, when there
  // is an open command) and marks the page active.
  virtual void Activate();
  virtual void DeActivate();
  // The page's keys in the display's sub-data base; the base keeps none.
  virtual void LoadSettings(ZtDataBase& db);
  virtual void SaveSettings(ZtDataBase& db);

  long GetOpenCmd() const { return mOpenCommand; }
  long GetParameter() const { return mParameter; }
  bool IsActive() const { return mActive; }
  MCGuide& GetGuide() const { return mGuide; }

 protected:
  // Sends a message to the GUI with the page id as target.
  long SendToGUI(long cmd, long data, const ZtString& text);
  // Whether a page may write the file: one that does not exist yet may; one
  // that exists holds what the user saved before, and is replaced only after
  // a yes to the question whose default is No (ZtReplaceQuestion, the one
  // question of every save that would replace a file).
  bool MayReplaceFile(const ZtFileSpec& file);

  long mOpenCommand;
  long mParameter;
  bool mActive = false;
  MCGuide& mGuide;
};

#endif
