#ifndef ZTAPPCLASSES_ZTAPPMEASREFLECTIVEWINDOWS_H
#define ZTAPPCLASSES_ZTAPPMEASREFLECTIVEWINDOWS_H

#include "ZtAppClasses/ZtAppMeasReflectiveBase.h"

// The chart windows of the reflective instruments: how each instrument is
// opened and calibrated, which scan modes it offers, how the window learns
// of a button press and how a spot or a strip is measured. A measuring step
// that fails rings the system sound and leaves the actual index where it
// was, so the user measures again.

// The Konica Minolta FD-7/5: measures on its button; a scan hands out its
// values one per GetData after an empty Measure.
class ZtAppMeasKMFDReflective : public ZtAppMeasReflectiveBase {
 public:
  ZtAppMeasKMFDReflective() = default;

  void Init(ZtMeasDevice* device) override;
  ZtMeasDevice* OpenDevice() override;
  void DoMeasurement() override;
  void QueryDevice() override;
  void UpdateScanModes() override;

  virtual void DoSpotMeasurement();
  virtual void DoScanMeasurement();

 protected:
  // The instrument opened when none is open; null when there is none.
  bool EnsureDevice();
  // The class name in front of the measuring step's debug line.
  virtual const char* LogName() const { return "ZtAppMeasKMFDReflective"; }
  virtual const char* InstrumentName() const { return "Konica Minolta FD-7/5"; }
  // Opened in scanning mode.
  virtual bool OpensScanning() const { return false; }
  // Each expected patch is handed to the instrument as a reference.
  virtual bool HandsReferences() const { return false; }
  // The chart is refreshed before a scan.
  virtual bool RefreshesBeforeScan() const { return true; }
  // A debug line of a scan's step; a "%d" in it takes the scan mode.
  virtual void TraceScan(const char* /*step*/) const {}
  // Asks the button and measures when it was pressed.
  void MeasureOnButton();
};

// The X-Rite ColorMunki: as the FD-7/5, but scanning references first.
class ZtAppMeasMunkiReflective : public ZtAppMeasKMFDReflective {
 public:
  void Init(ZtMeasDevice* device) override;

 protected:
  const char* LogName() const override { return "ZtAppMeasMunkiReflective"; }
  const char* InstrumentName() const override { return "ColorMunki"; }
  bool OpensScanning() const override { return true; }
  bool HandsReferences() const override { return true; }
};

// The X-Rite eye-one pro: as the ColorMunki, with debug lines of each step.
class ZtAppMeasi1Reflective : public ZtAppMeasKMFDReflective {
 public:
  void Init(ZtMeasDevice* device) override;
  ZtMeasDevice* OpenDevice() override;
  void CloseDevice() override;

 protected:
  bool RefreshesBeforeScan() const override { return false; }
  void TraceScan(const char* step) const override;
  const char* LogName() const override { return "ZtAppMeasi1Reflective"; }
  const char* InstrumentName() const override { return "eye-one"; }
  bool OpensScanning() const override { return true; }
  bool HandsReferences() const override { return true; }
};

// The barbieri Spectropad: scans the rest of the chart from the strip of the
// actual patch, with the chart's geometry and XYZ references handed first;
// the GUI starts and cancels its measurements (4610) and sets its chart
// size (4609).
class ZtAppMeasBarbieriSpectroReflective : public ZtAppMeasKMFDReflective {
 public:
  // Scan mode 2.
  ZtAppMeasBarbieriSpectroReflective();

  void Init(ZtMeasDevice* device) override;
  void QueryDevice() override;
  void UpdateScanModes() override;
  void SetMode(ReflectiveScanModes mode) override;
  void DoMessage(const ZtMessage& message) override;
  void DoScanMeasurement() override;

 protected:
  const char* LogName() const override { return "ZtAppMeasBarbieriSpectroReflective"; }
  const char* InstrumentName() const override { return "barbieri Spectropad"; }
};

// The datacolor 1005 and the Spyder3Print SR: the manager's own opening;
// strips are read value by value ("GetStripData") and only when the
// instrument supports scanning.
class ZtAppMeasDataColor1005Reflective : public ZtAppMeasReflectiveBase {
 public:
  ZtAppMeasDataColor1005Reflective() = default;

  ZtMeasDevice* OpenDevice() override;
  void DoMeasurement() override;
  void QueryDevice() override;
  void UpdateScanModes() override;
  // Without scan support the scan modes become 0.
  void SetMode(ReflectiveScanModes mode) override;
  void DoMessage(const ZtMessage& message) override;

  virtual void DoSpotMeasurement();
  virtual void DoScanMeasurement();

  bool GetScanSupport() const { return mScanSupport; }
  void SetScanSupport(bool support) { mScanSupport = support; }

 private:
  bool mScanSupport = false;
};

// The simulated, profile and file devices: measures a patch (or a line) on
// every heartbeat while auto measure is on; a click on a patch stops it and
// 3015 toggles it.
class ZtAppMeasVirtualReflective : public ZtAppMeasReflectiveBase {
 public:
  ZtAppMeasVirtualReflective() = default;

  ZtMeasDevice* OpenDevice() override;
  void DoMeasurement() override;
  void QueryDevice() override;
  void UpdateScanModes() override;
  void DoMessage(const ZtMessage& message) override;

  virtual void DoSpotMeasurement();
  virtual void DoScanMeasurement();
  virtual void StartStopMeasurement(bool start) { mAutoMeasure = start; }

  bool GetAutoMeasure() const { return mAutoMeasure; }

 private:
  bool mAutoMeasure = true;
};

// A new chart window for the instrument (reference count 1, registered),
// with its device name set; "" is the device manager's current device. An
// unknown name: "ZtUndefProc".
ZtAppMeasReflectiveBase* NewReflectiveMeasWindow(const ZtString& deviceName);

#endif
