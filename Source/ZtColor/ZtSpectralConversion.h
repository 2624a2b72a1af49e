#ifndef ZTCOLOR_ZTSPECTRALCONVERSION_H
#define ZTCOLOR_ZTSPECTRALCONVERSION_H

#include "ZtColor/ZtSpectralTables.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

// Conversions of spectra of 36 samples (380 nm to 730 nm in 10 nm steps).
// Every operation returns a new vector and leaves its arguments alone; a
// spectrum of another length throws "ZtDimMismatch" where it meets an
// observer or another spectrum.
class ZtSpectralConversion {
 public:
  // O * s, scaled so that D50 daylight through the 2 degree observer gives
  // D50XYZ (the factors are always those of Observer2Deg).
  static ZtVector Emission2XYZ(const ZtVector& emission, const ZtMatrix& observer);
  static ZtVector Remission2XYZ(const ZtVector& remission, const ZtVector& illuminant,
                                const ZtMatrix& observer);
  static ZtVector Transmission2XYZ(const ZtVector& transmission, const ZtVector& illuminant,
                                   const ZtMatrix& observer);
  // The XYZ of the daylight spectrum of the temperature (DaylightEmission):
  // the light of a named illuminant ("D65").
  static ZtVector Temperatur2XYZ(double temperature, const ZtMatrix& observer);
  // The white a colour temperature names as a target ("6500 K"), Y = 100:
  // CIE daylight of that correlated colour temperature by its chromaticity
  // on the daylight locus (DaylightChromaticity; 6500 K: x 0.3128,
  // y 0.3292) from 4000 K on, below a black body's light by its
  // chromaticity on the Planckian locus (Kim et al.'s cubic spline, from
  // 1667 K; below, the black body's spectrum). The one definition of a
  // kelvin white: the calibrator aims at it, the reports and the
  // evaluation measure against it. 0 K or less: zeros.
  static ZtVector KelvinWhite(double kelvin);
  // Robertson's correlated colour temperature; 0 when there is none.
  static double XYZ2Temperature(const ZtVector& xyz, const ZtMatrix& observer);
  // A spectrum between 0 and D50 daylight whose raw tristimulus values (no
  // D50 scaling) match xyz. Shares one solver: calls with different
  // observers must not overlap.
  static ZtVector XYZ2Emission(const ZtVector& xyz, const ZtMatrix& observer);
  static ZtVector ScaleEmission(const ZtVector& spectrum, const ZtMatrix& observer, double Y);
  // Temperatures <= 0 give 36 zeros.
  static ZtVector BlackBodyEmission(double temperature, const ZtMatrix& observer);
  // CIE daylight from 4000 K to 25000 K, a black body outside.
  static ZtVector DaylightEmission(double temperature, const ZtMatrix& observer);
  // Daylight with the ultraviolet end (380 nm to 420 nm) cut off.
  static ZtVector DaylightEmissionUVCut(double temperature, const ZtMatrix& observer);
  static ZtVector Emission2Remission(const ZtVector& emission, const ZtVector& white);
  static ZtVector Emission2Transmission(const ZtVector& emission, const ZtVector& white);
  static ZtVector Remission2Emission(const ZtVector& remission, const ZtVector& white);
  static ZtVector Transmission2Emission(const ZtVector& transmission, const ZtVector& white);
  static ZtVector Remission2Density(const ZtVector& remission, const ZtVector& reference);
  static ZtVector Density2Remission(const ZtVector& density, const ZtVector& reference);
  // Weighted means of the spectral densities (DENS).
  static ZtVector Density2DensityCMYK(const ZtVector& density);
};

// Finds an emission spectrum for an XYZ colour: the spectrum lies between 0
// and the reference spectrum at every sample, and its raw tristimulus values
// (observer times spectrum) match the colour.
class ZtXYZ2Emission {
 public:
  ZtXYZ2Emission(const ZtMatrix& observer, const ZtVector& reference);
  const ZtMatrix& GetObserver() const { return mObserver; }
  // Takes another observer and its pseudo-inverse.
  void SetObserver(const ZtMatrix& observer);
  ZtVector XYZ2Emission(const ZtVector& xyz) const;

 private:
  ZtVector Clamp(const ZtVector& e) const;

  ZtMatrix mObserver;
  ZtMatrix mPseudoInverse;
  ZtVector mReference;
};

// Named reference spectra, process-wide and built on first use.
const ZtVector& D50Emission();
const ZtVector& D65Emission();
// A black body of 2850 K.
const ZtVector& AEmission();
const ZtVector& EqualEmission();
const ZtVector& ZeroEmission();
const ZtVector& TotalRemission();
const ZtVector& TotalTransmission();
// A new 36-sample spectrum of the type with every sample at value.
ZtVector EqualSpectrum(unsigned long type, double value);

#endif
