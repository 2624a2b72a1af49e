#ifndef ZTGAMUT_ZTLINKVIEW_H
#define ZTGAMUT_ZTLINKVIEW_H

// Plain data only: the vector kernels' units, compiled for other
// instruction sets, read it too. Internal to ZtGamut.

#include <cstdint>

// What the kernels read of a link; the curve flags may be switched off for
// a conversion through the grid alone.
struct ZtLinkView {
  int srcDim = 0;
  int dstDim = 0;
  int gridSize = 0;
  int gridOrder = 0;
  bool hasInLuts = false;
  bool hasOutLuts = false;
  const uint16_t* inLuts = nullptr;
  const uint16_t* outLuts = nullptr;
  const uint16_t* clut = nullptr;
  const uint16_t* byte2WordLuts = nullptr;
  const uint8_t* word2ByteLuts = nullptr;
  const int64_t (*gridOffsets)[65] = nullptr;
  const int64_t* gridStrides = nullptr;
};

#endif
