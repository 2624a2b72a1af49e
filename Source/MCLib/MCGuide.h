#ifndef MCLIB_MCGUIDE_H
#define MCLIB_MCGUIDE_H

#include <memory>
#include <optional>

#include "MCLib/MCCalibrationRecord.h"
#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtString.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtColorants.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtModels/ZtMonitorTrafo.h"

class MCEditCurvesDiagram;
class MCGuideCalibrationPanel;
class MCGuidePanel;
class MCGuideSettings;
class ZtAppleMonitorDevice;
class ZtColorLinearization;
class ZtDDCDevice;
class ZtEizoDevice;
class ZtGamma;
class ZtGenericMonitorDevice;
class ZtICCProfile;
class ZtMeasDevice;
class ZtNECDevice;
class ZtRKBDevice;
class ZtSornDevice;

// The controller of one calibration guide: one window of the GUI on one
// display with an ordered sequence of pages. It owns the pages, the
// calibration targets, the display's calibration model (which holds the
// display index), the measured display model, the instrument and the display
// controllers. Its communication id is its own address; the pages share it,
// so a message to the guide window reaches the guide and every page.
// Reference counted: Close() releases the creation reference.
class MCGuide : public ZtCommObject {
  ZT_DECLARE_CAST(MCGuide, ZtCommObject)

 public:
  // Calibration modes served by the NEC, Sorn, Eizo, DDC and RKB controllers.
  static bool IsHardwareCalibrationMode(int mode);

  MCGuide();
  ~MCGuide() override;

  // Messages of the guide window: 1101 close, 1102 and 10058 display moved,
  // 7002 device choice, 7006 raw device command, 10056 next, 10057
  // previous, 10059 a page by open command, 10063 start of measuring.
  void DoMessage(const ZtMessage& message) override;

  // Previous/next button states: 10053 or 10052, then 10055 or 10054.
  virtual void UpdateUI();
  // The guide window moved to another display: saves the old display's
  // settings, loads the new one's and returns to page 0.
  virtual void Switch2Monitor(long displayIndex);
  // The open instrument; with open, opens one when none is (null when that
  // fails; the failure is shown, not thrown).
  virtual ZtMeasDevice* GetDevice(bool open);
  virtual void CloseDevice();
  // The guide's calibration, as the pages that compute it have it now,
  // becomes the record's base (keeping its finetuning) and is loaded into
  // the display with the finetuning, when the calibration model is valid.
  virtual void DoCalibration();
  // A calibration run has ended: its curves replace what was in force (no
  // finetuning, no adjustment) and are loaded.
  void TakeNewCalibration();
  // The record's table in force (its base with the finetuning) into the
  // display's video card; nothing without a base or in remote calibration.
  void LoadInForce();
  // The record's base from the display's active profile and its card: the
  // finetuning the profile was saved with when the card holds it, else the
  // card's table without one. activated: the active profile as it was read
  // to be activated, else the display's profile file is read.
  void TakeActiveProfile(const ZtICCProfile* activated = nullptr);
  // When the card no longer holds the record's table in force (another
  // program or page loaded one), the record takes the card as
  // TakeActiveProfile does; nothing otherwise.
  void FollowCard();
  // The curves of the guide's calibration without the curves page's edits:
  // from the calibration page, or in a guide without one from the page that
  // computes them (manual gamma, sensor calibration; the identity when there
  // is none). false while the calibration model is not valid.
  virtual bool CalcCalibration(ZtColorLinearization& curves);
  // Only the current mode is accepted; another one is "ZtUndefProc".
  // kFirstAvailableMode (the guide window's request on opening) keeps the
  // current mode.
  static constexpr int kFirstAvailableMode = -3;
  virtual void SetCalibrationMode(int mode);
  virtual bool TestCalibrationMode(int mode);
  // The pages' settings in the display's "MCMonitor<id>" sub-data base.
  // A display index outside the list is "ZtIndexError".
  virtual void LoadSettings();
  virtual void SaveSettings();
  // One page's settings stored at once, as the user set them: into the
  // display's settings and the preferences file, so that a crash keeps
  // them. A failing write is logged; the next store or the quit writes
  // them again.
  void StoreSettingsOf(MCGuidePanel& page);
  virtual bool SupportHalvik();
  // The page sequence of the guide type; a type without one is "ZtUndefProc".
  virtual void CreatePanels(int guideType);
  // Adopts the page's reference; null is ignored.
  virtual void AppendPanel(MCGuidePanel* page, bool enable);
  virtual void DeletePanels();
  virtual int GetNextPanel();
  virtual int GetPrevPanel();
  // Nothing outside the pages; a measuring page without an instrument keeps
  // the current page, and so does a No to leaving a page whose work leaving
  // would take back (MayLeaveCurrentPanel).
  virtual void Switch2Panel(int pageIndex);
  // Whether the current page may be left (also to show it anew): an Edit
  // Whitepoint adjustment is asked about first, as quitting asks; on No the
  // GUI is told to show the page again.
  bool MayLeaveCurrentPanel();
  // The first page with that open command; 0 when none has it.
  virtual int OpenCmd2PanelID(long openCommand);

  // Starts the guide: asks the GUI for the window (10050), builds the pages,
  // loads their settings and shows the first page.
  void Init(int guideType, long displayIndex);
  // A page that measures or shows the display's own response: the card's
  // table is kept (once, until restored) and the card set linear. A
  // display without a card table keeps what it has.
  void UnloadCardTable();
  // The kept table back into the card, when a page unloaded it; nothing
  // otherwise.
  void RestoreCardTable();

  // Restores the display's video-card table, saves, closes the instrument,
  // asks the GUI to close the window and releases the guide's reference.
  void Close();
  int GetGuideType() const { return mGuideType; }
  // -1 without a calibration page; asked from it once, then cached.
  int GetCalibrationMode();
  // Forgets the cached calibration mode.
  void ResetCalibrationMode() { mCalibrationMode = -2; }

  // Display controllers by the class names of the global settings, made
  // whenever missing (the flag does not change that); null when no such class is registered or its interface
  // version does not match (that is shown to the user).
  ZtSornDevice* GetSornDevice(bool create = true);
  ZtNECDevice* GetNECDevice(bool create = true);
  ZtDDCDevice* GetDDCDevice(bool create = true);
  ZtEizoDevice* GetEizoDevice(bool create = true);
  ZtRKBDevice* GetRKBDevice(bool create = true);
  ZtAppleMonitorDevice* GetAppleMonitorDevice(bool create = true);
  ZtGenericMonitorDevice* GetGenericMonitorDevice(bool create = true);

  ZtMonitorCalibrationSettings& GetSettings() { return mSettings; }
  // The settings the table in force was computed for, while it is a
  // calibration of this run: its targets, which a profile saved from it
  // records and is named by, whatever was typed since. The guide's settings
  // as they are otherwise.
  const ZtMonitorCalibrationSettings& GetCalibratedSettings() const;
  MCCalibrationRecord& GetRecord() { return mRecord; }
  const MCCalibrationRecord& GetRecord() const { return mRecord; }
  MonitorCalibrator& GetCalibrator() { return mCalibrator; }
  ZtColorants& GetColorants() { return mColorants; }
  ZtMonitorTrafo& GetMonitorTrafo() { return mMonitorTrafo; }
  MCGuideCalibrationPanel* GetCalibrationPanel() const { return mCalibrationPanel; }
  MCGuideSettings* GetSettingsPanel() const { return mSettingsPanel; }
  MCEditCurvesDiagram* GetCurvesPanel() const { return mCurvesPanel; }
  ZtAppMeasDevice& GetDeviceChoice() { return mDeviceChoice; }
  int GetPanelCount() const { return mPanels.GetCount(); }
  MCGuidePanel* GetPanel(int index) const { return mPanels[index]; }
  int GetCurrentPanel() const { return mCurrentPanel; }
  long GetMonitorIndex() { return mCalibrator.GetMonitorIndex(); }
  ZtString GetCorrectionName() const { return mCorrectionName; }
  void SetCorrectionName(const ZtString& name) { mCorrectionName = name; }

 protected:
  // A message to the GUI (target the guide id unless given).
  long SendToGUI(long cmd, long data, const ZtString& text);
  long SendToGUI(long cmd, long target, long data, const ZtString& text);
  // 10518 with the display's EDID name, when the EDID can be read.
  void SendMonitorDetails();
  // The display's sub-data base of the preferences, made when missing; null
  // without an application object. "ZtIndexError" for a display index
  // outside the list.
  ZtDataBase* MonitorSettings();
  unsigned long MonitorID();
  void HandleDeviceChoice(long data);
  void HandleDeviceCommand(const ZtMessage& message);
  void GoToMeasuringStart();
  // Releases every page and clears the recorded page pointers.
  void ReleasePanels();
  // Frees every display controller through its own Delete.
  void DeleteControllers();
  // MCUnsavedWork to the GUI when what the record would lose changed.
  void SendWork();

  int mGuideType = 0;
  int mCurrentPanel = 0;
  ZtArray<MCGuidePanel*> mPanels;
  ZtAppMeasDevice mDeviceChoice;
  int mCalibrationMode = -2;
  MCEditCurvesDiagram* mCurvesPanel = nullptr;
  MCGuideCalibrationPanel* mCalibrationPanel = nullptr;
  MCGuideSettings* mSettingsPanel = nullptr;
  ZtMonitorCalibrationSettings mSettings;
  // The settings of the record's calibration base when it was computed.
  std::optional<ZtMonitorCalibrationSettings> mCalibratedSettings;
  MCCalibrationRecord mRecord;
  long mSentWork = -1;
  MonitorCalibrator mCalibrator;
  ZtMonitorTrafo mMonitorTrafo;
  ZtColorants mColorants;
  ZtMeasDevice* mDevice = nullptr;
  ZtSornDevice* mSornDevice = nullptr;
  ZtNECDevice* mNECDevice = nullptr;
  ZtDDCDevice* mDDCDevice = nullptr;
  ZtEizoDevice* mEizoDevice = nullptr;
  ZtRKBDevice* mRKBDevice = nullptr;
  ZtAppleMonitorDevice* mAppleMonitorDevice = nullptr;
  ZtGenericMonitorDevice* mGenericMonitorDevice = nullptr;
  ZtString mCorrectionName;
  // The card's table while a page has the card linear (UnloadCardTable).
  struct GammaDeleter {
    void operator()(ZtGamma* gamma) const;
  };
  std::unique_ptr<ZtGamma, GammaDeleter> mKeptCardTable;
};

#endif
