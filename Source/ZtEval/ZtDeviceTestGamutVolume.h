#ifndef ZTEVAL_ZTDEVICETESTGAMUTVOLUME_H
#define ZTEVAL_ZTDEVICETESTGAMUTVOLUME_H

#include "ZtEval/ZtDeviceTestMgr.h"

class ZtFileSpec;
class ZtTrafo;

// How much of a gamut the display shows through its profile, found without
// measuring: from the gray centre (or paper white) towards each saturated
// colour of a target gamut, the furthest step whose colour comes back
// through the profile's CIE-to-device and device-to-CIE transforms within a
// DeltaE-76 of 5. Stores the shares 0..1 of sRGB, Adobe RGB, ECI RGB and the
// print reference ("sRGBGamutVolume", "AdobeRGBGamutVolume",
// "ECIRGBGamutVolume", "ISOGamutVolume"); writes no report section.
class ZtDeviceTestGamutVolume : public ZtDeviceTest {
  ZT_DECLARE_CAST(ZtDeviceTestGamutVolume, ZtDeviceTest)

 public:
  static constexpr double kTolerance = 5;
  // Selectors of the chart reader: the CIE columns, any device columns.
  static constexpr unsigned long kCIEData = 1;
  static constexpr unsigned long kDeviceData = 2;

  // Reads the option "ISOGamutReference" (default "ISO-Reference.txt") and
  // stores the four shares; writer and mode are not used. "ZtArgErr"
  // without the profile's transforms; a missing print reference raises
  // error 12 after the three RGB shares are stored.
  void Run(ZtDeviceTestMgr& mgr, ZtDocWriter& writer, int mode) override;

  // The share of an RGB model's gamut, walked in Lab from the gray centre
  // towards the six corner colours.
  double CalcCubeVolume(ZtTrafo* model, ZtTrafo* cie2dev, ZtTrafo* dev2cie, double tolerance);
  // The share of a device reference's gamut, walked in device values from
  // its white (paper) towards its first three primaries.
  double CalcPrimaryVolume(ZtTrafo* reference, ZtTrafo* cie2dev, ZtTrafo* dev2cie, double tolerance);
  // The share of the print reference's gamut.
  double CalcISOVolume(ZtTrafo* cie2dev, ZtTrafo* dev2cie, double tolerance);

  const ZtString& GetReferenceFile() const { return mReferenceFile; }
  void SetReferenceFile(const ZtString& name) { mReferenceFile = name; }

  // --- Print references, shared with the soft-proof tests and the report page ---
  // The file of a reference name: a full path as it stands, any other name
  // in the program's resources folder only (never the working folder).
  static ZtFileSpec FindReference(const ZtString& name);
  // Error 12 "Could not open reference file! <full path>" when it is missing.
  static void RequireReference(const ZtFileSpec& file);
  // Reads a reference's text, plain or scrambled, into its device values
  // (reader selector: 2 for any device space, or a type such as 'CMYK') and
  // its CIE values, one patch per column. Reading errors are the reader's;
  // a text without both sets for the same patches raises "ZtFormatErr".
  static void ReadReference(const ZtFileSpec& file, unsigned long deviceSelector, ZtMatrix& device,
                            ZtMatrix& cie);
  static void ReadReferenceText(ZtString text, unsigned long deviceSelector, ZtMatrix& device, ZtMatrix& cie);
  // A scattered-point model from the device values to the CIE values; the
  // caller owns it.
  static ZtTrafo* NewReferenceModel(const ZtMatrix& device, const ZtMatrix& cie);

 private:
  ZtString mReferenceFile;
};

#endif
