#ifndef ZTEVAL_ZTDEVICETESTWHITE_H
#define ZTEVAL_ZTDEVICETESTWHITE_H

#include "ZtEval/ZtDeviceTestMgr.h"

// The display's white against the white it was calibrated for: stores the
// distance as "WhiteDeltaE" and writes the "Whitepoint" section. A white
// that does not measure above 0 cd/m2 stores nothing.
class ZtDeviceTestWhite : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestWhite, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;

  // The white a display is assumed to be calibrated for when neither the
  // option "ReferenceWhite" nor its profile says: 5800 K between 5700 and
  // 5900 K, else the nearest multiple of 500 K (halves upwards).
  static double AssumedTargetKelvin(double kelvin);
};

// The display's black: measured and reported, not assessed.
class ZtDeviceTestBlack : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestBlack, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
};

#endif
