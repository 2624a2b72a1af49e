#ifndef ZTAPPCLASSES_ZTAPPMEASWINDOWBASE_H
#define ZTAPPCLASSES_ZTAPPMEASWINDOWBASE_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtMatrix.h"

class ZtMeasDevice;

// The library half of a measuring dialog: holds the patches to measure (one
// column each), gets an instrument from the device manager, shows each patch
// through the GUI (4103 to its own id), measures it and keeps the results.
// Its reference id is its own address; the GUI opens its half under that id.
// At the end of a run it stops and, unless embedded, closes itself, telling
// its creator with 4106 when asked.
class ZtAppMeasWindowBase : public ZtCommObject {
  ZT_DECLARE_CAST(ZtAppMeasWindowBase, ZtCommObject)

 public:
  // Option bits.
  static constexpr int kEmbedded = 1;
  static constexpr int kNotifyEnd = 2;

  ZtAppMeasWindowBase();
  // Returns the device to the manager (a given device stays open).
  ~ZtAppMeasWindowBase() override;

  virtual void SetDeviceName(const ZtString& name) { mDeviceName = name; }
  // Stores device as the given device (null allowed), then OpenDevice.
  virtual void Init(ZtMeasDevice* device);
  // 1101 to the GUI half, 4106 to the notify target when asked, then
  // releases the window's own reference.
  virtual void Close();
  virtual void SetOption(int options, long target);
  virtual bool IsComplete() const { return mComplete; }
  // measured with at least one column replaces the measured colours.
  virtual void SetColors(const ZtMatrix& colors, int stripSize, const ZtMatrix& measured);
  virtual ZtMatrix GetMeasuredColors() const { return mMeasColors; }
  virtual ZtMeasDevice* GetDevice() { return mDevice; }
  // Without calibration and without messages; null when none could be had.
  virtual ZtMeasDevice* ConnectDevice();
  // The given device, the open one or the manager's current one; a failure
  // tells the user and stops the run, it is not passed on.
  virtual ZtMeasDevice* OpenDevice();
  // Returns an opened device to the manager (a given one only stays
  // unused), without a word: the device is still there. Only the user's
  // request (7003 with -1) for a device the window opened says it is
  // disconnected.
  virtual void CloseDevice();
  // The open device's "Name" when it answers one, else the stored name.
  virtual ZtString GetDeviceName();
  // One patch ("<id>\t<values>\t<type>") or the whole set ("<n>\t<type>");
  // empty before any measurement. Spectra are given as Lab ("/Lab").
  virtual ZtString GetInfoStr(int index, int idMode);
  virtual ZtString GetTranslatedId(int index, int idMode);
  virtual void Start();
  virtual void Stop();
  // The patch at the actual index as RGB, 4103 to the own id.
  virtual void ShowColor();
  // One step: show, wait 100 ms, measure, store the column, log it. Errors
  // of the step reach the caller.
  virtual void DoMeasurement();

  void DoMessage(const ZtMessage& message) override;

  int GetActIndex() const { return mActIndex; }
  int GetOptions() const { return mOptions; }
  int GetStripSize() const { return mStripSize; }

 protected:
  // A message to the GUI; target the own id unless toSelf is false (0).
  void SendUI(long cmd, long data, const ZtString& text, bool toSelf = true, long data2 = 0);
  bool HasColors() const { return mColors.Width() > 0; }
  // The base handling of a heartbeat: a run past its last patch stops and,
  // unless embedded, the window closes.
  void EndRunIfDone();

  ZtMeasDevice* mDevice = nullptr;
  ZtMeasDevice* mGivenDevice = nullptr;
  int mActIndex = -1;
  ZtMatrix mColors;
  ZtMatrix mMeasColors;
  ZtString mDeviceName;
  int mStripSize = 0;
  int mOptions = 0;
  long mNotifyTarget = 0;
  bool mComplete = false;

 private:
  // This class's own CloseDevice, also for the destructor.
  void ReturnDevice();
};

#endif
