#ifndef ZTAPPCLASSES_ZTAPPMEASPULSEREFLECTIVE_H
#define ZTAPPCLASSES_ZTAPPMEASPULSEREFLECTIVE_H

#include "ZtAppClasses/ZtAppMeasReflectiveBase.h"
#include "ZtCore/ZtString.h"

class ZtError;

// The chart window of the Pulse, a hand-held instrument that measures strips
// and spots on its own and keeps them. On every heartbeat with a due patch
// the window reads what the instrument holds: stored strips in scan mode 2,
// stored spots in modes 0 and 1. The instrument's strip t holds the patches
// of frame row t. Strips are read either freely (the ignore flag: the user
// picks the row) or only after the instrument's target definition (the chart
// layout it was taught) was found to fit the chart.
class ZtAppMeasPulseReflective : public ZtAppMeasReflectiveBase {
 public:
  ZtAppMeasPulseReflective();
  ~ZtAppMeasPulseReflective() override;

  void DoMessage(const ZtMessage& message) override;
  void Init(ZtMeasDevice* device) override;
  void SetColors(const ZtMatrix& colors, int stripSize, const ZtMatrix& measured) override;
  // Opens the Pulse through the device manager, reports a low battery and
  // offers the scan modes; a failure tells the user and stops the run, it
  // is not passed on.
  ZtMeasDevice* OpenDevice() override;
  void CloseDevice() override;
  // The instrument measures on its own: nothing to do.
  void DoMeasurement() override;
  void QueryDevice() override;
  // Offers the scan modes 0, 1 and 2.
  void UpdateScanModes() override;

  // Reads the instrument's strip (from 0) into its frame row, or into the
  // last strip's row when one is set; an empty value outside the last row
  // is "ZtNoMeasurementData". Nothing without a device.
  virtual void GetStripData(int strip);
  // Reads count stored spots into the actual patch and the ones after it;
  // nothing without a device.
  virtual void GetSpotData(int count);
  // The instrument's target definition: false when it holds none; a
  // definition without "Strip Length:" or "Total Patches:" (where asked
  // for) is "ZtMeasureUnexpectedReply".
  virtual bool QueryTargetDefinition(int* totalPatches, int* stripLength);
  // The first heartbeat's synchronisation: offers to take over or delete
  // the strips and spots stored before the window opened.
  virtual void InitialQueryDevice();
  virtual bool CheckTargetDefinition(int totalPatches, int stripLength);
  // The instrument's answer, empty without a device. A lost connection
  // ("ZtMeasDeviceNotFound") reopens the device and sends the key once more.
  virtual ZtString ReadWrite(const ZtString& key, const ZtString& argument);
  virtual void DoSpotMeasurement();
  virtual void DoScanMeasurement();
  // The instrument's charge level (each step 25 %).
  virtual int GetBatteryCharge();

  bool IsAccepted() const { return mAccepted; }
  bool IsSyncing() const { return mSync; }
  bool IsIgnoringTID() const { return mIgnoreTID; }
  bool IsInitialised() const { return mInitialised; }
  int GetLastStrip() const { return mLastStrip; }

 private:
  // Tells the instrument how many patches a strip holds; more than 99 do
  // not fit its command ("ZtArgErr", nothing sent).
  void SendPatchesPerStrip(int patches);
  // Reads the strips the instrument lists as stored.
  void ReadStoredStrips();
  // The frame row of the actual index: the instrument's strip numbering.
  int ActualRow() const;
  // A yes-or-no question to the user; true for yes.
  bool Ask(const ZtString& question);
  void ReportOpenFailure(const ZtError& error);

  bool mAccepted = false;
  bool mSync = false;
  bool mIgnoreTID = true;
  bool mInitialised = false;
  int mLastStrip = -1;
};

#endif
