// The sampled link's vector kernels for AVX2; this file
// alone is compiled for that instruction set (see Source/CMakeLists.txt).

#include "ZtGamut/ZtLinkSimd.h"

#if defined(__AVX2__)
#include "ZtGamut/ZtLinkSimdKernel.h"

ZtLinkSimdRun ZtLinkSimdAVX2() {
  return RunSimd;
}
#else
ZtLinkSimdRun ZtLinkSimdAVX2() {
  return nullptr;
}
#endif
