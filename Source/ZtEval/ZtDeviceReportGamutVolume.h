#ifndef ZTEVAL_ZTDEVICEREPORTGAMUTVOLUME_H
#define ZTEVAL_ZTDEVICEREPORTGAMUTVOLUME_H

#include "ZtEval/ZtDeviceTestMgr.h"

class ZtTrafo;

// The report page of the gamut-volume test: the shares it left in the value
// store as a table and, in the detailed report, the a*b* plane with the
// outlines of the print reference, sRGB, Adobe RGB and the display's
// profile. Measures nothing. A missing reference file, display transform or
// background picture leaves that part out.
class ZtDeviceReportGamutVolume : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceReportGamutVolume, ZtDeviceTest)

 public:
  // Mode 0 writes the table without borders; mode 1 adds the drawing.
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;

  void DrawGamutVolume(ZtDeviceTestMgr& mgr, ZtDocWriter& writer);
  // Background ("ab256x256.jpg", else a light gray square), frame, axes and
  // the grid at a* and b* of +-50 and +-100.
  void Draw_abPlane(ZtDocWriter& writer, int size);
  // The a*b* outline of a transform's gamut: rings of the hue circle
  // magenta, red, yellow, green, cyan, blue at intensities r / rings, and
  // with spokes the lines from intensity 0 outwards.
  void Draw_abCurve(ZtDocWriter& writer, int size, ZtTrafo& trafo, int rings, bool spokes);
};

#endif
