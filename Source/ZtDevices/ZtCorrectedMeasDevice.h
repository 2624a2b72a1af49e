#ifndef ZTDEVICES_ZTCORRECTEDMEASDEVICE_H
#define ZTDEVICES_ZTCORRECTEDMEASDEVICE_H

#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtDevices/ZtMeasDeviceLayer.h"
#include "ZtMath/ZtTrafo.h"

// The correction layer in front of every opened instrument: applies a
// correction transform to each reading while it is active. "GetCorrectionActive"
// answers "1" or "0"; "SetCorrectionActive" with exactly "1" activates it,
// any other text deactivates it.
class ZtCorrectedMeasDevice : public ZtMeasDeviceLayer {
 public:
  // Wraps device (null allowed) and takes over the caller's reference of
  // trafo (null allowed).
  ZtCorrectedMeasDevice(ZtMeasDevice* device, ZtTrafo* trafo, const ZtString& name);
  ~ZtCorrectedMeasDevice() override;

  // The wrapped device's reading; with an active transform, readings that
  // are not spectral go to XYZ first, then through the transform. Without
  // a wrapped device "ZtArgErr".
  void GetData(ZtVectorData& data) override;
  // Without a wrapped device "ZtUndefProc".
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  // Holds its own reference of trafo (null removes the transform); adopt
  // hands the caller's reference over.
  void SetTrafo(ZtTrafo* trafo, bool adopt);
  ZtTrafo* GetTrafo() const { return mTrafo; }
  ZtString GetName() const { return mName; }
  bool IsActive() const { return mActive; }

 private:
  ZtString mName;
  ZtSmartPtr<ZtTrafo> mTrafo;
  bool mActive = true;
};

#endif
