#ifndef ZTEVAL_ZTDEVICETESTPROFILE_H
#define ZTEVAL_ZTDEVICETESTPROFILE_H

#include "ZtEval/ZtDeviceTestMgr.h"

class ZtFileSpec;

// How well the display profile describes the display: the colours of the
// shipped chart "MonitorRGB-Test.txt", each once, measured and compared
// with what the profile predicts; stores "ProfiledEAvg" and "ProfiledEMax" and writes the
// "Profile Quality" section. Needs the profile's device-to-CIE transform
// ("ZtArgErr" without it); the full report also its CIE-to-device one.
class ZtDeviceTestProfile : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestProfile, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;

  // The chart, from the resources folder only.
  static ZtFileSpec ChartFile();
};

// Every measurement of the run as a table of two halves side by side; in
// an XML report, which a program reads, one row per measurement.
class ZtDeviceTestListMeasurements : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestListMeasurements, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
};

#endif
