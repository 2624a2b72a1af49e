#ifndef ZTGAMUT_ZTLINKGENERIC_H
#define ZTGAMUT_ZTLINKGENERIC_H

#include <cstddef>
#include <cstdint>
#include <vector>

class ZtProgress;
class ZtStream;
struct ZtLinkView;

// Sampling procedures: in holds one code per channel of the stage's input,
// out receives one per channel of its output; 0 on success, else an error
// code that the link raises as ZtError with the name "err". A call exchanges
// at most 40 codes each way.
using ZtLinkProc16 = unsigned long (*)(uint16_t* in, uint16_t* out, void* context);
using ZtLinkProc8To16 = unsigned long (*)(uint8_t* in, uint16_t* out, void* context);
using ZtLinkProc16To8 = unsigned long (*)(uint16_t* in, uint8_t* out, void* context);

// The sampled link: a colour conversion reduced to integer tables. Per input
// channel a 16-bit input curve, an n-dimensional grid of 16-bit codes (the
// last input channel varies fastest), per output channel a 16-bit output
// curve; beside them, for 8-bit data, per input channel a table from 8-bit
// code to 16-bit grid coordinate and per output channel a table from 16-bit
// result to 8-bit code. Curves have 4096 entries: entry i answers for the
// ramp code floor(i * 65535 / 4095), so the top 12 bits of a code index it.
// Grid index j stands for the node code min(65535, floor(j * 65536 / (G - 1))).
//
// A link is empty after construction, set up (tables allocated) after an
// Init, filled after Build or Read. Not locked: building, set-up and copying
// must not overlap any other use of the same link.
class ZtLinkGeneric {
 public:
  static constexpr int kMaxSrcDim = 16;
  static constexpr int kMaxDstDim = 36;
  static constexpr int kMinGridSize = 2;
  static constexpr int kMaxGridSize = 65;
  static constexpr int kCurveLength = 4096;
  // Codes one procedure call exchanges at most in each direction.
  static constexpr int kMaxProcCodes = 40;

  ZtLinkGeneric() = default;
  // A copy with equal curves, tables, flags and grid.
  ZtLinkGeneric(const ZtLinkGeneric& other);
  ZtLinkGeneric& operator=(const ZtLinkGeneric& other);
  virtual ~ZtLinkGeneric();

  // Set-up: allocates, does not fill, clears both flags. The grid selector is
  // that of ZtLink::GetGridSize. Refused with "ZtArgErr" before anything
  // changes: a selector below -2, a grid outside 2..65 points, srcDim outside
  // 0..16, dstDim outside 1..36. A grid too large to allocate: "ZtMemFullErr".
  virtual void Init(int srcDim, int dstDim, int gridSelector);
  // Takes other's curves and tables; its grid when gridSize equals other's,
  // else the grid resampled onto gridSize (other's grid converted without
  // its curves at the new node codes). other may be this link.
  virtual void Init(const ZtLinkGeneric& other, int gridSize);
  void InitInLuts(int srcDim);
  void InitOutLuts(int dstDim);
  void InitCLUT(int srcDim, int dstDim, int gridSelector);
  void InitInLuts(const ZtLinkGeneric& other);
  void InitOutLuts(const ZtLinkGeneric& other);
  // On other's grid size a copy of its grid; on another size other's grid
  // converted (without its curves) at the new node codes.
  void InitCLUT(const ZtLinkGeneric& other, int gridSize);

  virtual int GetSrcDim() const { return mSrcDim; }
  virtual int GetDstDim() const { return mDstDim; }
  int GetGridSize() const { return mGridSize; }
  int GetGridOrder() const { return mGridOrder; }
  bool HasInLuts() const { return mHasInLuts; }
  bool HasOutLuts() const { return mHasOutLuts; }
  int GetInLutSize() const { return mInLutSize; }
  int GetOutLutSize() const { return mOutLutSize; }

  // Fills every table of a set-up link, in stage order: input curves, 8-to-16
  // tables, grid, output curves, 16-to-8 tables. Any procedure may be null: a
  // 16-bit curve stage without one is the identity ramp, an 8-bit table stage
  // without one is derived from its 16-bit curves as Calc8BitCurves does. The
  // flags tell which 16-bit curve procedures were given; a failing procedure
  // leaves both cleared.
  virtual void Build(ZtLinkProc16 inCurve, ZtLinkProc8To16 in8, ZtLinkProc16 grid, ZtLinkProc16 outCurve,
                     ZtLinkProc16To8 out8, void* context, ZtProgress* progress);

  // --- Pixel matching ---------------------------------------------------------
  // Interleaved pixels: n (m) samples per pixel followed by inExtra (outExtra)
  // samples that are neither read nor written. in and out may be the same
  // buffer with equal pixel sizes. Planar pixels: one pointer per channel,
  // the next pixel's sample steps samples further on. A pixel equal to the
  // one before it takes its result; progress hears p / (count - 1) after
  // every computed pixel p whose low 16 bits are all set. A link without
  // tables: "ZtPtrInvalid", whatever the count; a count below 1 does nothing.
  // Several threads may match with one link at once.
  virtual void Match16bit(long count, const uint16_t* in, uint16_t* out, int inExtra, int outExtra,
                          ZtProgress* progress) const;
  virtual void MatchPlanes16bit(long count, const uint16_t* const* inPlanes, uint16_t* const* outPlanes,
                                const long* inSteps, const long* outSteps, ZtProgress* progress) const;
  virtual void Match8bit(long count, const uint8_t* in, uint8_t* out, int inExtra, int outExtra,
                         ZtProgress* progress) const;
  virtual void MatchPlanes8bit(long count, const uint8_t* const* inPlanes, uint8_t* const* outPlanes,
                               const long* inSteps, const long* outSteps, ZtProgress* progress) const;
  virtual void Match8To16bit(long count, const uint8_t* in, uint16_t* out, int inExtra, int outExtra,
                             ZtProgress* progress) const;
  virtual void MatchPlanes8To16bit(long count, const uint8_t* const* inPlanes, uint16_t* const* outPlanes,
                                   const long* inSteps, const long* outSteps, ZtProgress* progress) const;

  // channels curves of length entries, channel after channel; a null buffer
  // or more than 40 channels: "ZtArgErr"; a length below 1 does nothing.
  static void CalcWordGradations(int length, uint16_t* curves, int channels, ZtLinkProc16 proc,
                                 void* context);
  // channels tables of 256 entries for the 8-bit codes 0..255.
  static void CalcByte2WordGradations(uint16_t* tables, int channels, ZtLinkProc8To16 proc, void* context);
  static void CalcWord2ByteGradations(int length, uint8_t* tables, int channels, ZtLinkProc16To8 proc,
                                      void* context);
  // Every grid point in grid order; nothing when proc is null. Progress hears
  // at most once a second (ZtSystem's tick count) and 1.0 at the end.
  void CalcWordCLut(ZtLinkProc16 proc, void* context, ZtProgress* progress);
  // The one grid point with these n grid indices; nothing when proc is null.
  void CalcWordCLutValue(const int* indices, ZtLinkProc16 proc, void* context);
  // The 8-bit tables from the 16-bit curves.
  void Calc8BitCurves();

  // Single grid points by their n grid indices (not checked against the
  // grid: the caller keeps within 0..G-1). A null values or nodeCodes
  // pointer is ignored.
  void SetWordCLutValue(const int* indices, const uint16_t* values);
  void GetWordCLutValue(const int* indices, uint16_t* nodeCodes, uint16_t* values) const;
  // The 16-bit code that grid index j stands for on a grid of gridSize points.
  static uint16_t NodeCode(int j, int gridSize);

  // The link block: "BNGL", seven little-endian 64-bit words with the sizes,
  // flags and curve length, the tables, the grid byte count, the grid,
  // "ENGL". Read replaces the whole link only when the whole block was read;
  // damaged or truncated data: "ZtFormatErr", the link unchanged.
  virtual void Write(ZtStream& stream) const;
  virtual void Read(ZtStream& stream);

  // The kernels the planar entry points choose from. Division form: any
  // grid; shift form: grids of 2^k + 1 points (two-point grids are located
  // in the division form). Simplex over all inputs, or the black form: input
  // 3 interpolated linearly between two simplices over the other inputs.
  virtual void MatchPlanesGeneric8bit(long count, const uint8_t* const* inPlanes, uint8_t* const* outPlanes,
                                      const long* inSteps, const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGeneric16bit(long count, const uint16_t* const* inPlanes,
                                       uint16_t* const* outPlanes, const long* inSteps, const long* outSteps,
                                       ZtProgress* progress) const;
  virtual void MatchPlanesGeneric8To16bit(long count, const uint8_t* const* inPlanes,
                                          uint16_t* const* outPlanes, const long* inSteps,
                                          const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGenericOrder16bit(long count, const uint16_t* const* inPlanes,
                                            uint16_t* const* outPlanes, const long* inSteps,
                                            const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGenericOrder8bit(long count, const uint8_t* const* inPlanes,
                                           uint8_t* const* outPlanes, const long* inSteps,
                                           const long* outSteps, ZtProgress* progress) const;
  // Fixed kernels for three or four inputs and up to eight outputs (more:
  // "ZtArgErr"); inBits (outBits) 8 means 8-bit samples, anything else 16.
  // They read three or four input planes whatever the link's input count.
  virtual void MatchPlanes3x1To8(long count, const void* const* inPlanes, void* const* outPlanes,
                                 const long* inSteps, const long* outSteps, int inBits, int outBits,
                                 ZtProgress* progress) const;
  virtual void MatchPlanes4x1To8(long count, const void* const* inPlanes, void* const* outPlanes,
                                 const long* inSteps, const long* outSteps, int inBits, int outBits,
                                 ZtProgress* progress) const;
  virtual void MatchPlanesGeneric8bitBlack(long count, const uint8_t* const* inPlanes,
                                           uint8_t* const* outPlanes, const long* inSteps,
                                           const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGeneric16bitBlack(long count, const uint16_t* const* inPlanes,
                                            uint16_t* const* outPlanes, const long* inSteps,
                                            const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGeneric8To16bitBlack(long count, const uint8_t* const* inPlanes,
                                               uint16_t* const* outPlanes, const long* inSteps,
                                               const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGenericOrder16bitBlack(long count, const uint16_t* const* inPlanes,
                                                 uint16_t* const* outPlanes, const long* inSteps,
                                                 const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanesGenericOrder8bitBlack(long count, const uint8_t* const* inPlanes,
                                                uint8_t* const* outPlanes, const long* inSteps,
                                                const long* outSteps, ZtProgress* progress) const;
  virtual void MatchPlanes4x1To8Black(long count, const void* const* inPlanes, void* const* outPlanes,
                                      const long* inSteps, const long* outSteps, int inBits, int outBits,
                                      ZtProgress* progress) const;

  // A 16-to-16 sampling procedure whose context is a ZtLinkGeneric: one pixel
  // through that link's grid alone, without its curves. 3 for a null pointer.
  static unsigned long ZtLUTMatchProc16(uint16_t* in, uint16_t* out, void* context);

  // The tables, for the matcher and for tests.
  const std::vector<uint16_t>& InLuts() const { return mInLuts; }
  const std::vector<uint16_t>& OutLuts() const { return mOutLuts; }
  const std::vector<uint16_t>& WordCLut() const { return mWordCLut; }
  const std::vector<uint16_t>& Byte2WordLuts() const { return mByte2WordLuts; }
  const std::vector<uint8_t>& Word2ByteLuts() const { return mWord2ByteLuts; }
  size_t GetWordCLutBytes() const { return mWordCLutBytes; }
  int64_t GetGridOffset(int channel, int index) const { return mGridOffsets[channel][index]; }
  int64_t GetGridStride(int channel) const { return mGridStrides[channel]; }

 private:
  // The number of grid points G^n; ZtMemFullErr when the grid's bytes do not
  // fit in a size.
  static size_t CountGridPoints(int srcDim, int dstDim, int gridSize);
  static void CheckDims(int srcDim, int dstDim, int gridSize);
  void SetCLUTLayout(int srcDim, int dstDim, int gridSize);
  void CalcGridOffsets();
  // The grid point number of n grid indices.
  size_t GridPointNumber(const int* indices) const;
  void CalcByte2WordFromCurves();
  void CalcWord2ByteFromCurves();
  void ReadBlock(ZtStream& stream);
  // The tables as the kernels read them; "ZtPtrInvalid" for a link without.
  ZtLinkView View(bool withCurves) const;
  bool IsOrderedGrid() const { return mGridOrder >= 1 || mGridSize == 2; }
  template <class TIn, class TOut>
  void RunFixed(int inputs, bool black, long count, const void* const* inPlanes, void* const* outPlanes,
                const long* inSteps, const long* outSteps, ZtProgress* progress) const;
  void Swap(ZtLinkGeneric& other) noexcept;

  int mGridSize = 0;
  int mSrcDim = 0;
  int mDstDim = 0;
  int mGridOrder = 0;
  bool mHasInLuts = false;
  bool mHasOutLuts = false;
  uint16_t mInLutSize = 0;
  uint16_t mOutLutSize = 0;
  size_t mInLutsBytes = 0;
  size_t mOutLutsBytes = 0;
  size_t mWordCLutBytes = 0;
  size_t mByte2WordLutsBytes = 0;
  size_t mWord2ByteLutsBytes = 0;
  std::vector<uint16_t> mInLuts;
  std::vector<uint16_t> mOutLuts;
  std::vector<uint16_t> mWordCLut;
  std::vector<uint16_t> mByte2WordLuts;
  std::vector<uint8_t> mWord2ByteLuts;
  int64_t mGridOffsets[kMaxSrcDim][kMaxGridSize] = {};
  int64_t mGridStrides[kMaxDstDim] = {};
};

#endif
