// The sampled link's vector kernels for SSE2, which every x86-64 processor has; this file
// alone is compiled for that instruction set (see Source/CMakeLists.txt).

#include "ZtGamut/ZtLinkSimd.h"

#if defined(__SSE2__)
#include "ZtGamut/ZtLinkSimdKernel.h"

ZtLinkSimdRun ZtLinkSimdSSE2() {
  return RunSimd;
}
#else
ZtLinkSimdRun ZtLinkSimdSSE2() {
  return nullptr;
}
#endif
