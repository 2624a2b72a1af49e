#ifndef ZTMODELS_ZTMONITORPROFILETEST_H
#define ZTMODELS_ZTMONITORPROFILETEST_H

class ZtDataBase;
class ZtICCProfile;
class ZtMatrix;
class ZtVector;

// A finished display calibration looked at again: the targets a display
// profile was made for, and the profile against measurements of the display.

// The target white (absolute, Y in cd/m2), black, tone curve (a gamma or a
// curve code) and chromatic adaptation recorded in the profile's 'Info'
// text; what is missing or does not parse falls back to the profile's white
// point, black point, red tone curve and the Bradford adaptation (2).
void ZtGetMntrTargetValues(const ZtICCProfile& profile, ZtVector& white, ZtVector& black, double& gamma,
                           int& adaptation);

// Compares the profile's absolute device-to-PCS transform with measured
// patches (device RGB 0..255 and absolute measurements, one patch per
// column) and writes luminances, temperatures, colour differences and the
// measurement data into result. A null profile writes nothing; a profile
// without that transform raises "ZtPtrInvalid".
void ZtMonitorProfileTest(const ZtICCProfile* profile, const ZtMatrix& rgb, const ZtMatrix& measured,
                          ZtDataBase& result);

#endif
