/*
 * Turns an expected colour into a measuring time, takes the reading through the caller's function
 * and scales it to an XYZ vector.
 */
#include "ZtSpyderExposure.h"

#include <algorithm>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtSystem/ZtSystem.h"

double ZtSpyderSmallestXYZ(const ZtVectorData& expected) {
  if (expected.GetDim() < 1) return 0;
  const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, ZtVector(expected));
  return std::min({xyz[0], xyz[1], xyz[2]});
}

double ZtSpyderExposureFactor(double smallest, double maxFactor) {
  // A smallest component of 6 gives 5 − 3 = 2; from 8 upwards the factor is 1, and 0 reaches
  // maxFactor.
  return std::clamp(5 - 0.5 * smallest, 1.0, maxFactor);
}

ZtVector ZtSpyderMeasureEmission(const ZtVectorData& expected, int base, ZtSpyderReadXYZ read) {
  const double smallest = ZtSpyderSmallestXYZ(expected);
  const auto time = static_cast<unsigned short>(static_cast<int>(base * ZtSpyderExposureFactor(smallest, 3)));
  int X = 0;
  int Y = 0;
  int Z = 0;
  read(time, &X, &Y, &Z);
  if ((X < 1 || Y < 1 || Z < 1) && smallest > 0.1) {
    ZtSystem::Delay(1000);
    // The second reading replaces the first and is accepted even if a component is still empty.
    read(time, &X, &Y, &Z);
  }
  return ZtSpyderReading(X, Y, Z);
}

ZtVector ZtSpyderReading(int X, int Y, int Z) {
  return ZtVector(3, ZtSpace::XYZ, std::max(X, 0) / 1000.0, std::max(Y, 0) / 1000.0, std::max(Z, 0) / 1000.0);
}
