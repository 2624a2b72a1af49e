#ifndef ZTICC_ZTICCPROFILEAUTO_H
#define ZTICC_ZTICCPROFILEAUTO_H

#include "ZtICC/ZtICCProfile.h"

class ZtColorChart;
class ZtMatrix;
class ZtProgress;
class ZtTrafo;

// Profiles made from transforms and charts: abstract profiles (both sides
// CIE) and device links with one lut16 'A2B0', and named-colour profiles
// ('nmcl' with an 'ncl2' tag). Transforms passed in stay the caller's.
class ZtICCProfileAuto : public ZtICCProfile {
  ZT_DECLARE_CAST(ZtICCProfileAuto, ZtICCProfile)

 public:
  ZtICCProfileAuto();
  ~ZtICCProfileAuto() override;

  // Class 'nmcl'; data colour space the device set's type (a type that is
  // no colour space: 'CMYK'), PCS the measured set's 'XYZ ' or 'Lab ' (else
  // 'Lab '); the 'ncl2' tag from the chart.
  void SetColors(const ZtColorChart& chart);
  // The same from the two sets; an empty set is left out.
  void SetColors(const ZtMatrix& device, const ZtMatrix& measured);

  // A table from a grid transform and optional input and output curve
  // transforms, any of them null: the types come from the first that has
  // them ("ZtArgErr", profile unchanged, when none has). Counts below 3
  // become 2. Class 'abst' between CIE spaces, else 'link' with an empty
  // 'pseq' when there is none.
  void Fill(ZtTrafo* trafo, ZtTrafo* inputCurves, ZtTrafo* outputCurves, int gridPoints, int inputEntries,
            int outputEntries, ZtProgress* progress);
  // A table from one transform, split into curves and grid.
  void Fill(ZtTrafo& trafo, int gridPoints, int inputEntries, int outputEntries, ZtProgress* progress);
  // An empty 'pseq'.
  void AddSequenceDescTag();

 private:
  void SetClassFor(unsigned long srcType, unsigned long dstType);
};

#endif
