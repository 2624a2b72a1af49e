#ifndef ZTMODELS_ZTDICOMCONVERSION_H
#define ZTMODELS_ZTDICOMCONVERSION_H

// The Grayscale Standard Display Function of DICOM PS3.14 as a table of 1024
// luminances L(1) to L(1024) in cd/m² (one index beyond the standard's 1 to
// 1023), read by linear interpolation. The table is filled once per process
// on first use, safely from any thread.

// The luminance in cd/m² of a just-noticeable-difference index; indices
// below 1 give L(1), above 1024 give L(1024).
double ZtDICOMJNDToCdm2(double jnd);

// The fractional JND index of a luminance in cd/m², 1 to 1024; luminances
// outside the table give its ends.
double ZtCdm2ToDICOMJND(double luminance);

#endif
