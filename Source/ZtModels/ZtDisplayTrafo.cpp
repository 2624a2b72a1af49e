/*
 * Normalises a device colour, raises it to the gamma and multiplies the spectra matrix by it;
 * SetSpectra has to come first, as Load restores only the gamma.
 */
#include "ZtModels/ZtDisplayTrafo.h"

#include <cmath>

#include "ZtData/ZtDataBase.h"

namespace {
constexpr const char* kGammaKey = "Gamma";
}

void ZtDisplayTrafo::SetSpectra(const ZtMatrix& spectra) {
  mSpectra = spectra;
  SetDstType(spectra.GetType());
}

ZtVector ZtDisplayTrafo::Transform(const ZtVector& v) {
  ZtVector p = Any2Norm(v);
  // A gamma of 1 leaves the values unchanged, so the power is skipped.
  if (mGamma != 1.0) {
    for (int i = 0; i < p.GetDim(); ++i) p[i] = std::pow(p[i], mGamma);
  }
  ZtVector emission = mSpectra * p;
  emission.SetType(mSpectra.GetType());
  return emission;
}

void ZtDisplayTrafo::Load(ZtDataBase& db) {
  ZtColorTrafo::Load(db);
  mGamma = db.GetDouble(kGammaKey, mGamma);
}

void ZtDisplayTrafo::Save(ZtDataBase& db) {
  ZtColorTrafo::Save(db);
  db.SetDouble(kGammaKey, mGamma);
}
