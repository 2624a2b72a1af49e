// A stand-in for the Spyder vendor libraries, for the binding tests of their
// call tables: copied beside a probe program as "Spyder.so" and as
// "dccmtr.so", it exports the calls by their plain names: a Spyder 2 on a
// 75 Hz display and a Spyder 4 without the ambient-light calls. A reading's
// X is its time argument in thousandths.
#include <cstring>

#include "ZtCore/ZtExport.h"

extern "C" {

ZT_EXPORT int CV_Startup(void*) {
  return 1;
}

ZT_EXPORT int CV_Shutdown() {
  return 1;
}

ZT_EXPORT int CV_GetRefreshRate(float* rate) {
  *rate = 75000;
  return 1;
}

ZT_EXPORT int CV_UseCalibration(int) {
  return 1;
}

ZT_EXPORT int CV_GetXYZ(unsigned short time, int* X, int* Y, int* Z) {
  *X = time;
  *Y = 2000;
  *Z = 3000;
  return 1;
}

ZT_EXPORT int DC_Startup(void* info, int) {
  std::memcpy(static_cast<char*>(info) + 4, "S4-TEST", 8);
  return 1;
}

ZT_EXPORT int DC_Shutdown() {
  return 1;
}

ZT_EXPORT int DC_UseCalibration(int) {
  return 1;
}

ZT_EXPORT int DC_SetLED(int, unsigned short) {
  return 1;
}

ZT_EXPORT int DC_GetXYZ(unsigned short time, int* X, int* Y, int* Z) {
  *X = time;
  *Y = 2000;
  *Z = 3000;
  return 1;
}

}  // extern "C"
