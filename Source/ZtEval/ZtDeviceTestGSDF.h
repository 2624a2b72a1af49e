#ifndef ZTEVAL_ZTDEVICETESTGSDF_H
#define ZTEVAL_ZTDEVICETESTGSDF_H

#include "ZtEval/ZtDeviceTestMgr.h"

class ZtMatrix;

// A display for medical images against the Grayscale Standard Display
// Function of DICOM PS3.14: an even ramp of "DicomGrayShades" grays (default
// 21, 2 to 1024) measured, the maximum contrast and the device class it
// allows, every shade against the luminance the standard prescribes for its
// place on the ramp, a graph of both, and the tone values the video-card
// tables keep. Report mode 2 also stores the table of shades as
// semicolon-separated text with decimal commas ("DicomExportCsv").
class ZtDeviceTestGSDF : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestGSDF, ZtDeviceTest)

 public:
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;
  // The standard curve and the measured shades on a logarithmic luminance
  // scale (150 x 150 points); a white not brighter than the black is drawn on
  // the scale of 0.01 to 100 cd/m2.
  void Graph1(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode, const ZtMatrix& shadeColors,
              ZtMatrix shadeMeasurements);
};

#endif
