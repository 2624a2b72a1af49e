// The sampled link's vector kernels for AVX-512 (F, BW, VL); this file
// alone is compiled for that instruction set (see Source/CMakeLists.txt).

#include "ZtGamut/ZtLinkSimd.h"

#if defined(__AVX512BW__)
#include "ZtGamut/ZtLinkSimdKernel.h"

ZtLinkSimdRun ZtLinkSimdAVX512() {
  return RunSimd;
}
#else
ZtLinkSimdRun ZtLinkSimdAVX512() {
  return nullptr;
}
#endif
