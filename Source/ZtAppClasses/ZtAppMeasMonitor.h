#ifndef ZTAPPCLASSES_ZTAPPMEASMONITOR_H
#define ZTAPPCLASSES_ZTAPPMEASMONITOR_H

#include <cstdint>

#include "ZtAppClasses/ZtAppMeasWindowBase.h"

// Measures every patch of its colours in one run, one patch per heartbeat at
// a minimum interval, and reports the progress in per mille (4104). After the
// last patch it waits one more interval, then stops and closes.
class ZtAppMeasMonitor : public ZtAppMeasWindowBase {
 public:
  // openCommand: the message that asks the GUI to open the dialog; 0 is 4100.
  explicit ZtAppMeasMonitor(unsigned long openCommand = 0);

  void Init(ZtMeasDevice* device) override;
  void Start() override;
  void Stop() override;
  void DoMessage(const ZtMessage& message) override;

  uint64_t GetInterval() const { return mInterval; }

 private:
  // One measurement when one is due; errors stop the run.
  void MeasureIfDue();

  uint64_t mLastMeasurement = 0;
  uint64_t mInterval = 0;
  unsigned long mOpenCommand;
};

// The certification mode of the display-evaluation windows (defined with the
// device tests); handed to the GUI unchanged.
enum CertModes : int;

// Measures a list of points on the screen: measurements-per-point
// consecutive patches belong to one point; after each point the run pauses
// until the user presses the button (4101) again. The GUI's full-screen
// dialog (4920) shows the patches and points.
class ZtAppMeasFullMonitor : public ZtAppMeasWindowBase {
 public:
  ZtAppMeasFullMonitor();

  void Init(ZtMeasDevice* device) override;
  void Start() override;
  void Stop() override;
  void DoMessage(const ZtMessage& message) override;

  // Opens the GUI's full-screen dialog on that display, whose line says
  // what to do (1000 to the dialog).
  virtual void InitMonitor(ZtMeasDevice* device, int display);
  // Asks the GUI to open the dialog again (4920 with the same id and
  // display), which brings the open dialog to the front, and says again
  // what to do there; the run stays where it stands.
  void BringToFront();
  // Below 1: "ZtArgErr" (the run takes the index modulo this count).
  virtual void SetMeasurementsPerPoint(int count);
  virtual void SetMeasurementCount(int count) { mMeasurementCount = count; }
  virtual void SetMeasurementMethod(CertModes method) { mMethod = method; }

  int GetMeasurementsPerPoint() const { return mMeasurementsPerPoint; }
  int GetMeasurementCount() const { return mMeasurementCount; }
  CertModes GetMeasurementMethod() const { return mMethod; }
  bool IsRunning() const { return mRunning; }

 private:
  void MeasureIfDue();
  void SayWhatToDo();

  uint64_t mLastMeasurement = 0;
  uint64_t mInterval = 0;
  int mMeasurementsPerPoint = 1;
  int mMeasurementCount = 9;
  int mDisplay = 0;
  bool mRunning = false;
  CertModes mMethod{};
};

#endif
