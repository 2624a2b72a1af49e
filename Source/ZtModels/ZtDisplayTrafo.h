#ifndef ZTMODELS_ZTDISPLAYTRAFO_H
#define ZTMODELS_ZTDISPLAYTRAFO_H

#include "ZtColor/ZtColorTrafo.h"

// A display as a spectral mixer: device values (normalised by their type,
// raised to the gamma) weight the emission spectra of the channels.
class ZtDisplayTrafo : public ZtColorTrafo {
  ZT_DECLARE_CAST(ZtDisplayTrafo, ZtColorTrafo)

 public:
  ZtDisplayTrafo() : ZtColorTrafo(0, 0) {}

  // One emission spectrum per column, one column per device channel; the
  // result takes the matrix's colour type.
  void SetSpectra(const ZtMatrix& spectra);
  const ZtMatrix& GetSpectra() const { return mSpectra; }
  void SetGamma(double gamma) { mGamma = gamma; }
  double GetGamma() const { return mGamma; }

  ZtVector Transform(const ZtVector& v) override;
  // The gamma is kept under "Gamma"; the spectra are not stored.
  void Load(ZtDataBase& db) override;
  void Save(ZtDataBase& db) override;

 private:
  ZtMatrix mSpectra;
  double mGamma = 1.0;
};

#endif
