#ifndef ZTEVAL_ZTDEVICETESTGAMMA_H
#define ZTEVAL_ZTDEVICETESTGAMMA_H

#include "ZtEval/ZtDeviceTestMgr.h"

class ZtColorLinearization;

// The tone response of the display: the effective gamma of the gray axis and
// of each primary from a half and a full drive level. Stores nothing.
class ZtDeviceTestGamma : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestGamma, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
};

// How well the display adds its channels: measured mixtures against the sums
// of their measured components. Stores nothing.
class ZtDeviceTestLinearity : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestLinearity, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
};

// How many of the 3 x 255 tone steps the display's video-card tables keep:
// stores "ToneValues" and "ToneValuesQuality" (per cent).
class ZtDeviceTestVCGT : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestVCGT, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
};

// The number of tone steps (0 to 765) that the video-card table of the
// display keeps: for each channel, the neighbouring entries of the table
// resampled to 256 values of 0 to 255 that round to different whole numbers.
// curves, when given, receives the three channel curves, and white (three
// values) what each channel makes of its full level, 0 to 1. A table that
// cannot be read gives -1, a platform without tables 0.
int ZtEvalToneValues(int monitorIndex, ZtColorLinearization* curves, ZtVector* white = nullptr);

#endif
