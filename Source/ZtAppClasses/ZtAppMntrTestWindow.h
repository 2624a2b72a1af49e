#ifndef ZTAPPCLASSES_ZTAPPMNTRTESTWINDOW_H
#define ZTAPPCLASSES_ZTAPPMNTRTESTWINDOW_H

#include <memory>

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"

class ZtAppColorCalcWindow;
class ZtAppMeasDeviceEx;
class ZtDeviceTestMgr;
class ZtMeasDevice;
class ZtTrafo;

// The library side of the window in which a user tests a display by hand:
// it shows one RGB patch, measures it with the current instrument and sends
// the GUI the patch, the Lab and XYZ the display profile predicts, the
// measured Lab and XYZ, the white reference and their difference. It also
// measures ambient light (on request or when the instrument's button is
// pressed), writes the display's EDID into the log, describes the instrument
// and passes string commands through to it (7006).
class ZtAppMntrTestWindow : public ZtCommObject {
  ZT_DECLARE_CAST(ZtAppMntrTestWindow, ZtCommObject)

 public:
  ZtAppMntrTestWindow();
  ~ZtAppMntrTestWindow() override;

  // The start values, the profile transforms, the tests, the open-window
  // message (openCommand to target, data the own id, text the display) and
  // every field.
  void Init(int displayIndex, unsigned long target);

  // 1101 to the GUI, then releases the own reference.
  virtual void Close();
  virtual void InitTests() {}
  // The display's profile transforms; an unusable profile is told to the
  // user ("Invalid Monitor profile!") and replaced by the default ones.
  virtual void InitTrafos(int displayIndex);
  // Opens the instrument when none is open; "ZtMeasDeviceNotFound" when
  // there is none.
  virtual void GetDevice(bool showPrompt);
  // Shows rgb, measures it and returns the measurement. A first
  // "ZtMeasDeviceNotFound" of the instrument reopens it once.
  virtual ZtVector DoMeasurement(const ZtVector& rgb);
  virtual void DoMeasureAmbient();
  virtual void SetWhiteRef(const ZtVector& white);
  virtual void SetRGB(const ZtVector& rgb);
  virtual void SetLab(const ZtVector& lab);
  virtual void SetMeasurement(const ZtVector& measurement);
  virtual void UpdateDelta();
  virtual ZtString GetDeviceInfo();
  virtual void LogMeasurement();
  // Measures white and makes it the white reference; the shown patch and
  // the last measurement stay.
  virtual void MeasureWhiteRef();
  virtual void DumpEDID();
  virtual void ClearColor();
  // Every field; source names the one the user edits (1 RGB, 2 Lab, 3 white
  // reference), which is not sent.
  virtual void UpdateUI(int source);

  void DoMessage(const ZtMessage& message) override;

  // The open instrument; null when none.
  ZtMeasDevice* GetInstrument() const;
  const ZtVector& GetRGB() const { return mRGB; }
  const ZtVector& GetLab() const { return mLab; }
  const ZtVector& GetMeasurement() const { return mMeasurement; }
  const ZtVector& GetMeasLab() const { return mMeasLab; }
  const ZtVector& GetWhiteRef() const { return mWhiteRef; }
  const ZtVector& GetAmbient() const { return mAmbient; }
  double GetDelta() const { return mDelta; }
  int GetMonitorIndex() const { return mMonitorIndex; }
  bool IsLutProfile() const { return mLutProfile; }
  long GetPollControl() const { return mPollControl; }
  ZtDeviceTestMgr& GetTestMgr() { return *mTestMgr; }

 protected:
  void SendUI(long cmd, long data, const ZtString& text, long target);
  void SendUI(long cmd, long data, const ZtString& text) { SendUI(cmd, data, text, GetRefID()); }
  void ReleaseTrafos();
  // A change of display: new transforms, the patch again, every field.
  void MoveToDisplay(int displayIndex);
  void PassDeviceCommand(const ZtMessage& message);
  void PollButton();
  // Applies a 3-value text of the type with the setter; other texts change
  // nothing.
  bool ReadThree(const ZtString& text, unsigned long type, ZtVector& out) const;

  bool mLutProfile = false;
  ZtTrafo* mDevToPCS = nullptr;
  ZtTrafo* mPCSToDev = nullptr;
  ZtAppMeasDeviceEx* mDevice = nullptr;
  ZtFileSpec mProfileSpec;
  ZtVector mMeasurement;
  ZtVector mMeasLab;
  ZtVector mRGB;
  ZtVector mLab;
  ZtVector mWhiteRef;
  ZtVector mAmbient;
  int mMonitorIndex = 0;
  double mDelta = 0;
  ZtCIETrafo mCIETrafo{0, 0};
  long mOpenCommand;
  long mPollControl = 0;
  std::unique_ptr<ZtDeviceTestMgr> mTestMgr;
  ZtString mDeviceName;
  ZtString mCorrectionName;
};

// The monitor test window with one attached colour calculator (8014) that
// follows every measurement.
class ZtAppMntrTestWindowEx : public ZtAppMntrTestWindow {
  ZT_DECLARE_CAST(ZtAppMntrTestWindowEx, ZtAppMntrTestWindow)

 public:
  ZtAppMntrTestWindowEx() = default;
  // Releases the calculator and tells the GUI to close it.
  ~ZtAppMntrTestWindowEx() override;

  bool IsTarget(const ZtMessage& message) const override;
  void DoMessage(const ZtMessage& message) override;
  void SetMeasurement(const ZtVector& measurement) override;

  ZtAppColorCalcWindow* GetCalculator() const { return mCalculator; }

 private:
  ZtAppColorCalcWindow* mCalculator = nullptr;
};

#endif
