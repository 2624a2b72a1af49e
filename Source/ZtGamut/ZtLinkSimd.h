#ifndef ZTGAMUT_ZTLINKSIMD_H
#define ZTGAMUT_ZTLINKSIMD_H

// The vector forms of the sampled link's fixed kernels (three inputs in one
// simplex, or three and black, onto at most eight outputs, on grids of
// 2^k + 1 points with k >= 2). Internal to ZtGamut. Each form lives in a
// translation unit of its own, compiled for its instruction set; this header
// is all they share with the rest, so it holds plain data and declarations
// only: nothing here may be compiled for an instruction set that the
// processor running the library lacks.

#include <cstdint>

#include "ZtGamut/ZtLinkView.h"

class ZtProgress;

// What a vector kernel reads: the link as the scalar kernels read it, the
// cell location's constants and the cell of every 8-bit code.
struct ZtLinkSimdTables {
  ZtLinkView link;
  int inputs = 0;  // 3, or 4 with black
  int shift = 0;   // 16 - k
  uint32_t mask = 0;
  uint32_t step = 0;  // mask + 1: fraction units per cell
  // Element distances between neighbouring grid points along each input.
  int32_t strides[4] = {};
  // The simplex's inner vertices by the order of the first three fractions
  // (bit 0: f0 >= f1, bit 1: f1 >= f2, bit 2: f0 >= f2), and the far corner.
  int32_t second[8] = {};
  int32_t third[8] = {};
  int32_t all = 0;
  // Per input and 8-bit code: its cell (after the 8-to-16 table) in the
  // high 16 bits, its fraction (at most S) in the low ones.
  const uint32_t* byteCells = nullptr;
};

// One call: planes, steps and progress as the entry points pass them.
// report is called for the pixel index p as the scalar kernels report it.
struct ZtLinkSimdCall {
  long count = 0;
  const void* const* inPlanes = nullptr;
  void* const* outPlanes = nullptr;
  const long* inSteps = nullptr;
  const long* outSteps = nullptr;
  int inBits = 8;
  int outBits = 8;
  void (*report)(void* context, long p, long count) = nullptr;
  void* reportContext = nullptr;
};

// A form's kernel runs the whole call.
using ZtLinkSimdRun = void (*)(const ZtLinkSimdTables& tables, const ZtLinkSimdCall& call);

// The forms' kernels; null when the build did not compile the form's unit
// for its instruction set.
ZtLinkSimdRun ZtLinkSimdSSE2();
ZtLinkSimdRun ZtLinkSimdAVX2();
ZtLinkSimdRun ZtLinkSimdAVX512();

// Runs a fixed kernel (view's inputs in one simplex, or with black the
// first three in a simplex and input 3 linearly) in the form chosen by
// ZtLinkKernelChoice. False, with nothing done, when that form is the
// scalar one or does not serve the call: the vector forms need the link's
// own input count (3, or 4 with black), 2 to 8 outputs, a grid of 2^k + 1
// points with k >= 2, a run long enough to pay for their tables, and planes
// that no output of a pixel overwrites before a later pixel is read.
bool ZtLinkSimdMatch(const ZtLinkView& view, bool black, long count, const void* const* inPlanes,
                     void* const* outPlanes, const long* inSteps, const long* outSteps, int inBits,
                     int outBits, ZtProgress* progress);

#endif
