/*
 * Builds, stores and applies a sampled conversion: one input curve per channel, a grid of 16-bit
 * codes over all inputs, and one output curve per channel, with 8-bit forms of both curve sets. An
 * Init sizes the tables, Build fills them through callbacks, and the Match methods choose a kernel
 * and send pixels through it. A link can also be copied, resampled to another grid size, or
 * written to and read from a stream. Matching works on a ZtLinkView, which only borrows pointers
 * to the tables, so the tables must not be replaced while a match runs.
 */
#include "ZtGamut/ZtLinkGeneric.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "ZtCore/ZtError.h"
#include "ZtGamut/ZtLink.h"
#include "ZtGamut/ZtLinkKernel.h"
#include "ZtGamut/ZtLinkSimd.h"
#include "ZtIO/ZtProgress.h"
#include "ZtIO/ZtStream.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtSystem/ZtSystem.h"

namespace {

// The tags of the link block: four ASCII letters as a little-endian number.
constexpr int64_t kStartTag = 0x4C474E42;  // "BNGL"
constexpr int64_t kEndTag = 0x4C474E45;    // "ENGL"
// Entries per 8-to-16 table: one per 8-bit code.
constexpr int kByteCodes = 256;
// The grid of a block is read in pieces that grow with the data that has
// arrived, so a block that claims a huge grid but ends early never makes the
// reader allocate more than about twice what it was given.
constexpr size_t kFirstGridPiece = size_t{1} << 20;

// The new table is complete, and zero-filled, before it is swapped in, so a failed allocation
// leaves the old one in place. Both ways a vector can refuse a size come out as the same memory
// error.
template <class T>
void Allocate(std::vector<T>& table, size_t count) {
  try {
    std::vector<T> fresh(count);
    table.swap(fresh);
  } catch (const std::bad_alloc&) {
    ZT_THROW(ZtErr::MemFullErr);
  } catch (const std::length_error&) {
    ZT_THROW(ZtErr::MemFullErr);
  }
}

// Only bad_alloc can occur here: the source already holds this many entries of the same type, so
// the length is one a vector can have.
template <class T>
void CopyTable(std::vector<T>& table, const std::vector<T>& source) {
  try {
    table = source;
  } catch (const std::bad_alloc&) {
    ZT_THROW(ZtErr::MemFullErr);
  }
}

// Callbacks report failure by a nonzero return. Throwing it here ends the table loops at the first
// failing entry, with the callback's own number as the error code.
void CheckProcResult(unsigned long result) {
  if (result != 0) ZT_THROW_MSG(result, "err");
}

// The curve loops fill stack arrays of kMaxProcCodes entries, one per channel, so the upper bound
// keeps them inside those arrays.
void CheckCurveBuffer(const void* buffer, int channels) {
  if (!buffer || channels < 0 || channels > ZtLinkGeneric::kMaxProcCodes) ZT_THROW(ZtErr::ArgErr);
}

// Entry i of a curve of length entries answers for this code.
class RampCodes {
 public:
  // A curve of one entry would divide by zero; with a divisor of 1 its single entry gets code 0.
  explicit RampCodes(int length) : mDivisor(length > 1 ? length - 1 : 1) {}
  // Each call moves on by one entry, so it has to be called exactly once per entry and in order.
  // Entry i gets i * 65535 / (length - 1), rounded down: five entries give 0, 16383, 32767, 49151
  // and 65535. The first and last entries thus meet both ends of the code range.
  uint16_t Next() {
    const auto code = static_cast<uint16_t>(mSum / mDivisor);
    mSum += 65535;
    return code;
  }

 private:
  long mDivisor;
  long mSum = 0;
};

// Whether G^n grid points of m 16-bit codes fit in a size; points receives G^n.
bool CountPoints(int srcDim, int dstDim, int gridSize, size_t& points) {
  // Starting at 1 gives a link without inputs one grid point, a constant colour. Four inputs at 17
  // points give 83521 points.
  size_t count = 1;
  for (int c = 0; c < srcDim; ++c)
    if (__builtin_mul_overflow(count, static_cast<size_t>(gridSize), &count)) return false;
  // The byte count needs its own check, since the point count may fit where the bytes do not. With
  // four outputs the 83521 points take 668168 bytes.
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, static_cast<size_t>(dstDim) * sizeof(uint16_t), &bytes)) return false;
  if (bytes / sizeof(uint16_t) > std::vector<uint16_t>().max_size()) return false;
  points = count;
  return true;
}

// --- Little-endian words and tables ------------------------------------------

void ReadExact(ZtStream& stream, void* dst, size_t count) {
  // A link without inputs has empty input tables, whose data pointer may be null, so the stream is
  // not asked at all.
  if (count == 0) return;
  unsigned long got = 0;
  stream.Read(dst, count, &got);
  // A short read counts as a damaged block, because the reader knows from the sizes how many bytes
  // must follow.
  if (got != count) ZT_THROW_DETAIL(ZtErr::FormatErr, "the link block ends early");
}

int64_t ReadWord(ZtStream& stream) {
  uint8_t bytes[8];
  ReadExact(stream, bytes, sizeof bytes);
  uint64_t value = 0;
  // The last byte is the highest one. Building the value by shifts gives the same word on hosts of
  // either byte order.
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return static_cast<int64_t>(value);
}

void WriteWord(ZtStream& stream, int64_t word) {
  uint8_t bytes[8];
  // The shifts run on the unsigned form, so a negative word also keeps its bit pattern and comes
  // back unchanged through ReadWord.
  auto value = static_cast<uint64_t>(word);
  for (uint8_t& b : bytes) {
    b = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
  stream.Write(bytes, sizeof bytes, nullptr);
}

// Swapping is its own inverse (0x1234 becomes 0x3412 and back), so the writer uses the same
// function to go from host order to little-endian.
void SwapToHost(uint16_t* codes, size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < count; ++i) codes[i] = static_cast<uint16_t>((codes[i] >> 8) | (codes[i] << 8));
  } else {
    (void)codes;
    (void)count;
  }
}

void ReadCodes(ZtStream& stream, uint16_t* codes, size_t count) {
  ReadExact(stream, codes, count * sizeof(uint16_t));
  SwapToHost(codes, count);
}

void WriteCodes(ZtStream& stream, const std::vector<uint16_t>& codes) {
  if (codes.empty()) return;
  if constexpr (std::endian::native == std::endian::little) {
    stream.Write(codes.data(), codes.size() * sizeof(uint16_t), nullptr);
  } else {
    // The swap is done on a copy, because the link's own table has to stay in host order for
    // matching.
    std::vector<uint16_t> swapped(codes);
    SwapToHost(swapped.data(), swapped.size());
    stream.Write(swapped.data(), swapped.size() * sizeof(uint16_t), nullptr);
  }
}

void WriteBytes(ZtStream& stream, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) stream.Write(bytes.data(), bytes.size(), nullptr);
}

// Reads count codes into grid, growing the table only as the data arrives.
void ReadGrowing(ZtStream& stream, std::vector<uint16_t>& grid, size_t count) {
  std::vector<uint16_t> table;
  size_t done = 0;
  while (done < count) {
    // The first piece is 2^20 codes, and each later one doubles the total. A grid of 3000000 codes
    // is read up to 1048576, then 2097152, then 3000000.
    const size_t want = std::min(count, std::max(kFirstGridPiece, done * 2));
    try {
      // Reserving first asks for the wanted size itself, so that resize does not round the
      // capacity up by its own growth rule.
      table.reserve(want);
      table.resize(want);
    } catch (const std::bad_alloc&) {
      ZT_THROW(ZtErr::MemFullErr);
    }
    ReadCodes(stream, table.data() + done, want - done);
    done = want;
  }
  // The caller's grid changes only here, after the last code has arrived.
  grid.swap(table);
}

}  // namespace

// --- Construction and set-up --------------------------------------------------

ZtLinkGeneric::ZtLinkGeneric(const ZtLinkGeneric& other) {
  // Passing the source's own grid size makes InitCLUT copy the grid code for code instead of
  // resampling it.
  ZtLinkGeneric::Init(other, other.mGridSize);
}

ZtLinkGeneric& ZtLinkGeneric::operator=(const ZtLinkGeneric& other) {
  // Init could take this link as its own source, but would first make a full copy of it for
  // nothing.
  if (this != &other) Init(other, other.mGridSize);
  return *this;
}

ZtLinkGeneric::~ZtLinkGeneric() = default;

// Zero inputs are allowed and mean a constant link; at least one output is required. The upper
// limits match the fixed arrays that are indexed by channel and grid node.
void ZtLinkGeneric::CheckDims(int srcDim, int dstDim, int gridSize) {
  if (srcDim < 0 || srcDim > kMaxSrcDim || dstDim < 1 || dstDim > kMaxDstDim || gridSize < kMinGridSize ||
      gridSize > kMaxGridSize) {
    ZT_THROW(ZtErr::ArgErr);
  }
}

// The throwing form of CountPoints: sizes that are each in range can still multiply to more than
// memory can address. ReadBlock calls CountPoints itself, because there the same case is a format
// error.
size_t ZtLinkGeneric::CountGridPoints(int srcDim, int dstDim, int gridSize) {
  size_t points = 0;
  if (!CountPoints(srcDim, dstDim, gridSize, points)) ZT_THROW(ZtErr::MemFullErr);
  return points;
}

void ZtLinkGeneric::Init(int srcDim, int dstDim, int gridSelector) {
  // Everything is checked before the first table is replaced.
  const int gridSize = ZtLink::GetGridSize(srcDim, gridSelector);
  CheckDims(srcDim, dstDim, gridSize);
  CountGridPoints(srcDim, dstDim, gridSize);
  InitInLuts(srcDim);
  InitOutLuts(dstDim);
  // InitCLUT resolves the selector again and arrives at the gridSize checked above, since the
  // result depends only on srcDim and the selector.
  InitCLUT(srcDim, dstDim, gridSelector);
}

// The curves of all channels lie one after the other, channel c starting at c * mInLutSize. They
// start as zeros with mHasInLuts off, so they count as absent until Build or ReadBlock has filled
// them. The size fields change only after both allocations have succeeded.
void ZtLinkGeneric::InitInLuts(int srcDim) {
  if (srcDim < 0 || srcDim > kMaxSrcDim) ZT_THROW(ZtErr::ArgErr);
  Allocate(mInLuts, static_cast<size_t>(srcDim) * kCurveLength);
  Allocate(mByte2WordLuts, static_cast<size_t>(srcDim) * kByteCodes);
  mSrcDim = srcDim;
  mHasInLuts = false;
  mInLutSize = kCurveLength;
  mInLutsBytes = mInLuts.size() * sizeof(uint16_t);
  mByte2WordLutsBytes = mByte2WordLuts.size() * sizeof(uint16_t);
}

void ZtLinkGeneric::InitOutLuts(int dstDim) {
  if (dstDim < 1 || dstDim > kMaxDstDim) ZT_THROW(ZtErr::ArgErr);
  Allocate(mOutLuts, static_cast<size_t>(dstDim) * kCurveLength);
  // The table to bytes is indexed by the same positions as the 16-bit output curve, hence the same
  // length per channel.
  Allocate(mWord2ByteLuts, static_cast<size_t>(dstDim) * kCurveLength);
  mDstDim = dstDim;
  mHasOutLuts = false;
  mOutLutSize = kCurveLength;
  mOutLutsBytes = mOutLuts.size() * sizeof(uint16_t);
  // The entries are single bytes, so the entry count is already the byte count.
  mWord2ByteLutsBytes = mWord2ByteLuts.size();
}

void ZtLinkGeneric::InitCLUT(int srcDim, int dstDim, int gridSelector) {
  const int gridSize = ZtLink::GetGridSize(srcDim, gridSelector);
  CheckDims(srcDim, dstDim, gridSize);
  const size_t points = CountGridPoints(srcDim, dstDim, gridSize);
  Allocate(mWordCLut, points * static_cast<size_t>(dstDim));
  SetCLUTLayout(srcDim, dstDim, gridSize);
}

// Sets the sizes, order, strides and byte count without touching the grid table. ReadBlock relies
// on this to know the layout before any grid data has arrived.
void ZtLinkGeneric::SetCLUTLayout(int srcDim, int dstDim, int gridSize) {
  mGridSize = gridSize;
  mSrcDim = srcDim;
  mDstDim = dstDim;
  // The largest order whose size is the grid's: 65, 33, 17, 9, 5, 3 points;
  // 0 for two points and for every size that is not 2^k + 1.
  int order = 6;
  while (order > 0 && ZtLink::GridOrder2GridSize(order) != gridSize) --order;
  mGridOrder = order;
  // Three inputs at 17 points and four outputs give 4913 points, 19652 codes and 39304 bytes.
  mWordCLutBytes = CountGridPoints(srcDim, dstDim, gridSize) * static_cast<size_t>(dstDim) * sizeof(uint16_t);
  CalcGridOffsets();
}

void ZtLinkGeneric::CalcGridOffsets() {
  // Clearing first keeps offsets of an earlier layout with more channels or nodes from staying
  // behind.
  std::memset(mGridOffsets, 0, sizeof mGridOffsets);
  std::memset(mGridStrides, 0, sizeof mGridStrides);
  int64_t stride = mDstDim;
  // The last channel runs fastest, so strides are built from the back, starting with the outputs
  // of one point. For three inputs, 17 points and four outputs they are 1156, 68 and 4, and node
  // (1, 2, 3) starts at code 1156 + 136 + 12 = 1304. The offset table holds these products for
  // each node, which saves the multiplication.
  for (int c = mSrcDim - 1; c >= 0; --c) {
    mGridStrides[c] = stride;
    for (int j = 0; j < mGridSize; ++j) mGridOffsets[c][j] = j * stride;
    stride *= mGridSize;
  }
}

void ZtLinkGeneric::Init(const ZtLinkGeneric& other, int gridSize) {
  if (&other == this) {
    // Resampling reads the source grid while the new one is filled.
    const ZtLinkGeneric source(other);
    Init(source, gridSize);
    return;
  }
  // The curves are taken over unchanged and only the grid may be resampled, as it lies between the
  // same curves in both links.
  InitInLuts(other);
  InitOutLuts(other);
  InitCLUT(other, gridSize);
}

void ZtLinkGeneric::InitInLuts(const ZtLinkGeneric& other) {
  CopyTable(mInLuts, other.mInLuts);
  CopyTable(mByte2WordLuts, other.mByte2WordLuts);
  mSrcDim = other.mSrcDim;
  mHasInLuts = other.mHasInLuts;
  mInLutSize = other.mInLutSize;
  mInLutsBytes = other.mInLutsBytes;
  mByte2WordLutsBytes = other.mByte2WordLutsBytes;
}

void ZtLinkGeneric::InitOutLuts(const ZtLinkGeneric& other) {
  CopyTable(mOutLuts, other.mOutLuts);
  CopyTable(mWord2ByteLuts, other.mWord2ByteLuts);
  mDstDim = other.mDstDim;
  mHasOutLuts = other.mHasOutLuts;
  mOutLutSize = other.mOutLutSize;
  mOutLutsBytes = other.mOutLutsBytes;
  mWord2ByteLutsBytes = other.mWord2ByteLutsBytes;
}

// With the source's own size the grid is copied; with another it is resampled from the source. In
// that case gridSize goes on as a grid selector, so a quality level such as -2 works as well as a
// size.
void ZtLinkGeneric::InitCLUT(const ZtLinkGeneric& other, int gridSize) {
  if (gridSize != other.mGridSize) {
    if (&other == this) {
      const ZtLinkGeneric source(other);
      InitCLUT(source, gridSize);
      return;
    }
    // The source must be matchable before the new grid replaces anything.
    other.View(false);
    // This sets up an empty grid of the new size; the next step fills it by matching each new node
    // through the source's grid. Going from 33 to 17 points, each new node falls on every second
    // old one: node 3 of 17 and node 6 of 33 both have code 12288.
    InitCLUT(other.mSrcDim, other.mDstDim, gridSize);
    // The cast only satisfies the untyped context parameter; the callback turns it back into a
    // pointer to const.
    CalcWordCLut(ZtLUTMatchProc16, const_cast<ZtLinkGeneric*>(&other), nullptr);
    return;
  }
  CopyTable(mWordCLut, other.mWordCLut);
  mGridSize = other.mGridSize;
  mGridOrder = other.mGridOrder;
  mSrcDim = other.mSrcDim;
  mDstDim = other.mDstDim;
  mWordCLutBytes = other.mWordCLutBytes;
  // The offsets follow from the sizes just copied, so they are worked out again rather than
  // copied.
  CalcGridOffsets();
}

// --- Building -----------------------------------------------------------------

void ZtLinkGeneric::Build(ZtLinkProc16 inCurve, ZtLinkProc8To16 in8, ZtLinkProc16 grid, ZtLinkProc16 outCurve,
                          ZtLinkProc16To8 out8, void* context, ZtProgress* progress) {
  // A link that was never set up has no tables to fill.
  if (mGridSize < kMinGridSize || mInLutSize == 0 || mOutLutSize == 0) ZT_THROW(ZtErr::ArgErr);
  // Both flags stay off until every table is filled. If a callback fails on the way, the
  // half-built curves are not marked as present.
  mHasInLuts = false;
  mHasOutLuts = false;
  if (mSrcDim > 0) {
    CalcWordGradations(mInLutSize, mInLuts.data(), mSrcDim, inCurve, context);
    if (in8) {
      CalcByte2WordGradations(mByte2WordLuts.data(), mSrcDim, in8, context);
    } else {
      // Without an 8-bit callback the table is sampled from the 16-bit curves, so those must have
      // been calculated first. The output side below follows the same order.
      CalcByte2WordFromCurves();
    }
  }
  // Without a grid callback this returns at once and the grid keeps its contents.
  CalcWordCLut(grid, context, progress);
  CalcWordGradations(mOutLutSize, mOutLuts.data(), mDstDim, outCurve, context);
  if (out8) {
    CalcWord2ByteGradations(mOutLutSize, mWord2ByteLuts.data(), mDstDim, out8, context);
  } else {
    CalcWord2ByteFromCurves();
  }
  // A missing curve callback has left a plain ramp in the table. The flag stays off then, so that
  // the view reports no curve.
  mHasInLuts = inCurve != nullptr;
  mHasOutLuts = outCurve != nullptr;
}

// One callback call yields entry i of all the curves, because every channel is given the same code
// at once. That is right only for a callback whose outputs each depend on their own channel alone.
// Without a callback the curves become the identity ramp.
void ZtLinkGeneric::CalcWordGradations(int length, uint16_t* curves, int channels, ZtLinkProc16 proc,
                                       void* context) {
  CheckCurveBuffer(curves, channels);
  if (length < 1) return;
  uint16_t codes[kMaxProcCodes] = {};
  RampCodes ramp(length);
  for (int i = 0; i < length; ++i) {
    // The codes are set anew for each entry because the callback writes its results into the same
    // array; it has to accept input and output in one place.
    std::fill_n(codes, channels, ramp.Next());
    if (proc) CheckProcResult(proc(codes, codes, context));
    for (int c = 0; c < channels; ++c) curves[static_cast<size_t>(c) * length + i] = codes[c];
  }
}

// Works like CalcWordGradations, but with one entry per 8-bit code and separate input and output
// arrays, as their sample widths differ. Without a callback each byte is just widened to 16 bits.
void ZtLinkGeneric::CalcByte2WordGradations(uint16_t* tables, int channels, ZtLinkProc8To16 proc,
                                            void* context) {
  CheckCurveBuffer(tables, channels);
  uint8_t in[kMaxProcCodes] = {};
  uint16_t out[kMaxProcCodes] = {};
  for (int j = 0; j < kByteCodes; ++j) {
    std::fill_n(in, channels, static_cast<uint8_t>(j));
    if (proc) {
      CheckProcResult(proc(in, out, context));
    } else {
      std::fill_n(out, channels, uchar2ushort(static_cast<uint8_t>(j)));
    }
    for (int c = 0; c < channels; ++c) tables[c * kByteCodes + j] = out[c];
  }
}

void ZtLinkGeneric::CalcWord2ByteGradations(int length, uint8_t* tables, int channels, ZtLinkProc16To8 proc,
                                            void* context) {
  CheckCurveBuffer(tables, channels);
  if (length < 1) return;
  uint16_t in[kMaxProcCodes] = {};
  uint8_t out[kMaxProcCodes] = {};
  RampCodes ramp(length);
  for (int i = 0; i < length; ++i) {
    // The code is kept in a variable, since Next moves on with each call and both branches below
    // need the same value.
    const uint16_t code = ramp.Next();
    std::fill_n(in, channels, code);
    if (proc) {
      CheckProcResult(proc(in, out, context));
    } else {
      std::fill_n(out, channels, ushort2uchar(code));
    }
    for (int c = 0; c < channels; ++c) tables[static_cast<size_t>(c) * length + i] = out[c];
  }
}

// Nodes are spaced by 65536 / (gridSize - 1), not by 65535 as curve entries are. On a grid of 2^k
// + 1 points this puts them on multiples of a power of two, which suits cell lookup by shifting.
// With 17 points the step is 4096, node 8 is 32768, and the last node, 65536, is capped at 65535.
uint16_t ZtLinkGeneric::NodeCode(int j, int gridSize) {
  if (gridSize < 2) return 0;
  const long code = static_cast<long>(j) * 65536 / (gridSize - 1);
  return static_cast<uint16_t>(std::min(code, 65535L));
}

// Calls the callback once per grid point and stores its outputs one after the other. The table
// must already have the size that the current layout asks for; otherwise nothing is written and
// the call is refused.
void ZtLinkGeneric::CalcWordCLut(ZtLinkProc16 proc, void* context, ZtProgress* progress) {
  if (!proc) return;
  uint64_t start = progress ? ZtSystem::TickCount() : 0;
  size_t points = 0;
  if (mGridSize < kMinGridSize || !CountPoints(mSrcDim, mDstDim, mGridSize, points) ||
      points * mDstDim != mWordCLut.size())
    ZT_THROW(ZtErr::ArgErr);
  uint16_t nodeCodes[kMaxGridSize];
  for (int j = 0; j < mGridSize; ++j) nodeCodes[j] = NodeCode(j, mGridSize);

  // The grid indices run like an odometer, the last channel fastest, so the
  // points are visited and written in grid order.
  int indices[kMaxSrcDim] = {};
  uint16_t in[kMaxProcCodes] = {};
  uint16_t out[kMaxProcCodes] = {};
  std::fill_n(in, mSrcDim, nodeCodes[0]);
  uint16_t* dst = mWordCLut.data();
  // A grid of one point would otherwise divide zero by zero in the progress fraction.
  const double last = points > 1 ? static_cast<double>(points - 1) : 1.0;
  for (size_t p = 0; p < points; ++p) {
    // The clock is read only when someone listens, and a report goes out only after more than 1000
    // ticks since the previous one.
    if (progress && ZtSystem::TickCountSince(start) > 1000) {
      progress->DoProgress(static_cast<double>(p) / last);
      start = ZtSystem::TickCount();
    }
    CheckProcResult(proc(in, out, context));
    std::copy_n(out, mDstDim, dst);
    dst += mDstDim;
    // Moves to the next point: with 17 nodes (0, 0, 16) becomes (0, 1, 0). Only the codes of
    // channels that moved are written again, so the callback must leave its input array unchanged;
    // a changed code would carry over into later points.
    for (int c = mSrcDim - 1; c >= 0; --c) {
      if (++indices[c] < mGridSize) {
        in[c] = nodeCodes[indices[c]];
        break;
      }
      indices[c] = 0;
      in[c] = nodeCodes[0];
    }
  }
  // The end is reported even when the work was too short for a report in between.
  if (progress) progress->DoProgress(1.0);
}

// The place of a node in grid order, the last channel fastest. With 17 points node (1, 2, 3) is
// number (1 * 17 + 2) * 17 + 3 = 326. The indices are not checked, so callers have to keep each
// one from 0 to mGridSize - 1.
size_t ZtLinkGeneric::GridPointNumber(const int* indices) const {
  size_t number = 0;
  for (int c = 0; c < mSrcDim; ++c) number = number * static_cast<size_t>(mGridSize) + indices[c];
  return number;
}

// Recalculates a single node in place. It uses the same NodeCode as CalcWordCLut, so the callback
// sees the same input as in a full build.
void ZtLinkGeneric::CalcWordCLutValue(const int* indices, ZtLinkProc16 proc, void* context) {
  if (!proc) return;
  uint16_t in[kMaxProcCodes] = {};
  uint16_t out[kMaxProcCodes] = {};
  for (int c = 0; c < mSrcDim; ++c) in[c] = NodeCode(indices[c], mGridSize);
  CheckProcResult(proc(in, out, context));
  std::copy_n(out, mDstDim, mWordCLut.data() + GridPointNumber(indices) * mDstDim);
}

void ZtLinkGeneric::SetWordCLutValue(const int* indices, const uint16_t* values) {
  if (!values) return;
  std::copy_n(values, mDstDim, mWordCLut.data() + GridPointNumber(indices) * mDstDim);
}

// Either result may be left out by passing null. The node codes are the inputs for which the grid
// point was calculated.
void ZtLinkGeneric::GetWordCLutValue(const int* indices, uint16_t* nodeCodes, uint16_t* values) const {
  if (nodeCodes)
    for (int c = 0; c < mSrcDim; ++c) nodeCodes[c] = NodeCode(indices[c], mGridSize);
  if (values) std::copy_n(mWordCLut.data() + GridPointNumber(indices) * mDstDim, mDstDim, values);
}

// Replaces both 8-bit tables by samples of the 16-bit curves, including entries that came from
// callbacks of their own in Build.
void ZtLinkGeneric::Calc8BitCurves() {
  CalcByte2WordFromCurves();
  CalcWord2ByteFromCurves();
}

void ZtLinkGeneric::CalcByte2WordFromCurves() {
  if (mInLutSize == 0) return;
  for (int c = 0; c < mSrcDim; ++c) {
    const uint16_t* curve = mInLuts.data() + static_cast<size_t>(c) * mInLutSize;
    // Spreads the 256 byte codes over the whole curve and takes the entry at or below each
    // position, without interpolation. In a curve of 4096 entries code 128 reads entry 2055, and
    // code 255 reads the last one.
    for (int i = 0; i < kByteCodes; ++i)
      mByte2WordLuts[c * kByteCodes + i] = curve[i * (mInLutSize - 1) / 255];
  }
}

void ZtLinkGeneric::CalcWord2ByteFromCurves() {
  // Both tables share one layout, so entry k of one belongs to entry k of the other; the double
  // bound stops at the shorter table.
  for (size_t k = 0; k < mWord2ByteLuts.size() && k < mOutLuts.size(); ++k)
    mWord2ByteLuts[k] = ushort2uchar(mOutLuts[k]);
}

// --- Pixel matching -----------------------------------------------------------

namespace {

using ztlinkkernel::Kernel;

// Three and four outputs (RGB, CMYK) get kernels of their own size too.
template <class TIn, class TOut, bool kShift, bool kBlack, int kN>
void RunSized(const ZtLinkView& v, long count, const TIn* const* in, TOut* const* out, const long* inSteps,
              const long* outSteps, ZtProgress* progress) {
  // The output count is turned into a template argument here, once per call, so that the choice is
  // not repeated for each pixel.
  if (v.dstDim == 3) {
    Kernel<TIn, TOut, kShift, kBlack, kN, 3>(v).Run(count, in, out, inSteps, outSteps, progress);
  } else if (v.dstDim == 4) {
    Kernel<TIn, TOut, kShift, kBlack, kN, 4>(v).Run(count, in, out, inSteps, outSteps, progress);
  } else {
    Kernel<TIn, TOut, kShift, kBlack, kN>(v).Run(count, in, out, inSteps, outSteps, progress);
  }
}

// Runs one kernel form. A shift-form kernel on a grid without an order (two
// points, or a size that is not 2^k + 1) locates its cells in the division
// form: the shift of a two-point grid would scale every result by
// 65535/65536. Three and four inputs get kernels of their own size.
template <class TIn, class TOut, bool kShift, bool kBlack>
void RunKernel(const ZtLinkView& v, long count, const TIn* const* in, TOut* const* out, const long* inSteps,
               const long* outSteps, ZtProgress* progress) {
  if constexpr (kShift) {
    if (v.gridOrder < 1) {
      // The recursion ends after one step, as this branch does not exist in the division form.
      RunKernel<TIn, TOut, false, kBlack>(v, count, in, out, inSteps, outSteps, progress);
      return;
    }
  }
  // The black form treats the fourth input in its own way and cannot run without one. Exactly four
  // inputs get a sized kernel; five or more go on to the general one below.
  if constexpr (kBlack) {
    if (v.srcDim < 4) ZT_THROW_MSG(ZtErr::ArgErr, "the black form needs four inputs");
    if (v.srcDim == 4) {
      RunSized<TIn, TOut, kShift, true, 4>(v, count, in, out, inSteps, outSteps, progress);
      return;
    }
  } else if (v.srcDim == 3) {
    RunSized<TIn, TOut, kShift, false, 3>(v, count, in, out, inSteps, outSteps, progress);
    return;
  }
  // Remaining input counts use the general kernel: anything but three in the plain form, more than
  // four in the black form.
  Kernel<TIn, TOut, kShift, kBlack, 0>(v).Run(count, in, out, inSteps, outSteps, progress);
}

// Interleaved pixels as planes: channel c of pixel 0 at buffer + c, the next
// pixel a whole pixel (channels and extra samples) further on.
template <class T>
struct Interleaved {
  T* planes[ztlinkkernel::kMaxOut];
  long steps[ztlinkkernel::kMaxOut];
  // The steps count samples, not bytes. RGB with one extra sample gives planes at buffer + 0, + 1
  // and + 2, each with a step of 4. A null buffer gives null planes, since adding an offset to it
  // would hide that it was null.
  Interleaved(T* buffer, int channels, int extra) {
    for (int c = 0; c < channels; ++c) {
      planes[c] = buffer ? buffer + c : nullptr;
      steps[c] = channels + extra;
    }
  }
};

}  // namespace

// Collects what a kernel needs to read, without copying a table, so the view must not outlive the
// link or a change of its tables. A link that was never set up is refused here, which covers every
// matching path.
ZtLinkView ZtLinkGeneric::View(bool withCurves) const {
  if (mInLutSize == 0 || mOutLutSize == 0 || mWordCLut.empty()) ZT_THROW(ZtErr::PtrInvalid);
  ZtLinkView v;
  v.srcDim = mSrcDim;
  v.dstDim = mDstDim;
  v.gridSize = mGridSize;
  v.gridOrder = mGridOrder;
  // Without curves the view shows the bare grid, as resampling needs it, while the link's own
  // flags stay as they are.
  v.hasInLuts = withCurves && mHasInLuts;
  v.hasOutLuts = withCurves && mHasOutLuts;
  v.inLuts = mInLuts.data();
  v.outLuts = mOutLuts.data();
  v.clut = mWordCLut.data();
  v.byte2WordLuts = mByte2WordLuts.data();
  v.word2ByteLuts = mWord2ByteLuts.data();
  v.gridOffsets = mGridOffsets;
  v.gridStrides = mGridStrides;
  return v;
}

void ZtLinkGeneric::Match16bit(long count, const uint16_t* in, uint16_t* out, int inExtra, int outExtra,
                               ZtProgress* progress) const {
  // The planes point into the caller's interleaved buffers, so no pixel is copied and the planar
  // path does all the work. The two other interleaved forms do the same with their own sample
  // types.
  const Interleaved<const uint16_t> src(in, mSrcDim, inExtra);
  const Interleaved<uint16_t> dst(out, mDstDim, outExtra);
  MatchPlanes16bit(count, src.planes, dst.planes, src.steps, dst.steps, progress);
}

void ZtLinkGeneric::Match8bit(long count, const uint8_t* in, uint8_t* out, int inExtra, int outExtra,
                              ZtProgress* progress) const {
  const Interleaved<const uint8_t> src(in, mSrcDim, inExtra);
  const Interleaved<uint8_t> dst(out, mDstDim, outExtra);
  MatchPlanes8bit(count, src.planes, dst.planes, src.steps, dst.steps, progress);
}

void ZtLinkGeneric::Match8To16bit(long count, const uint8_t* in, uint16_t* out, int inExtra, int outExtra,
                                  ZtProgress* progress) const {
  const Interleaved<const uint8_t> src(in, mSrcDim, inExtra);
  const Interleaved<uint16_t> dst(out, mDstDim, outExtra);
  MatchPlanes8To16bit(count, src.planes, dst.planes, src.steps, dst.steps, progress);
}

namespace {

template <class TIn, class TOut>
using KernelOf = void (ZtLinkGeneric::*)(long, const TIn* const*, TOut* const*, const long*, const long*,
                                         ZtProgress*) const;

// The kernel choice of the planar entry points, each kernel called through
// its virtual operation. A fixed kernel (three or four inputs, at most eight
// outputs, an ordered grid) comes first; otherwise the shift form for
// ordered grids and the division form for the rest, the black form from four
// inputs on. The 8 -> 16 entry point passes its division-form kernels for
// the shift-form ones, having none of its own.
template <class TIn, class TOut>
void ChooseKernel(const ZtLinkGeneric& link, long count, const TIn* const* in, TOut* const* out,
                  const long* inSteps, const long* outSteps, ZtProgress* progress, int inBits, int outBits,
                  KernelOf<TIn, TOut> generic, KernelOf<TIn, TOut> genericOrder, KernelOf<TIn, TOut> black,
                  KernelOf<TIn, TOut> blackOrder) {
  const int n = link.GetSrcDim();
  // A two-point grid has order 0 but counts as ordered here, which lets it reach the fixed
  // kernels. RunKernel then turns to the division form for it.
  const bool ordered = link.GetGridOrder() >= 1 || link.GetGridSize() == 2;
  if (ordered && link.GetDstDim() <= 8 && (n == 3 || n == 4)) {
    // The fixed operations take untyped planes and bit widths, so that one virtual operation
    // serves all sample types. RunFixed casts the planes back by those widths, which therefore
    // have to match TIn and TOut.
    const auto inPlanes = reinterpret_cast<const void* const*>(in);
    const auto outPlanes = reinterpret_cast<void* const*>(out);
    if (n == 3) {
      link.MatchPlanes3x1To8(count, inPlanes, outPlanes, inSteps, outSteps, inBits, outBits, progress);
    } else {
      // Four inputs take the black form here, in line with the choice for the generic kernels
      // below.
      link.MatchPlanes4x1To8Black(count, inPlanes, outPlanes, inSteps, outSteps, inBits, outBits, progress);
    }
    return;
  }
  KernelOf<TIn, TOut> kernel;
  if (n >= 4) {
    kernel = ordered ? blackOrder : black;
  } else {
    kernel = ordered ? genericOrder : generic;
  }
  (link.*kernel)(count, in, out, inSteps, outSteps, progress);
}

}  // namespace

void ZtLinkGeneric::MatchPlanes16bit(long count, const uint16_t* const* inPlanes, uint16_t* const* outPlanes,
                                     const long* inSteps, const long* outSteps, ZtProgress* progress) const {
  // The last four arguments are in the order plain division, plain shift, black division, black
  // shift. As all four have the same type, the compiler would not notice a swap.
  ChooseKernel<uint16_t, uint16_t>(
      *this, count, inPlanes, outPlanes, inSteps, outSteps, progress, 16, 16,
      &ZtLinkGeneric::MatchPlanesGeneric16bit, &ZtLinkGeneric::MatchPlanesGenericOrder16bit,
      &ZtLinkGeneric::MatchPlanesGeneric16bitBlack, &ZtLinkGeneric::MatchPlanesGenericOrder16bitBlack);
}

void ZtLinkGeneric::MatchPlanes8bit(long count, const uint8_t* const* inPlanes, uint8_t* const* outPlanes,
                                    const long* inSteps, const long* outSteps, ZtProgress* progress) const {
  ChooseKernel<uint8_t, uint8_t>(
      *this, count, inPlanes, outPlanes, inSteps, outSteps, progress, 8, 8,
      &ZtLinkGeneric::MatchPlanesGeneric8bit, &ZtLinkGeneric::MatchPlanesGenericOrder8bit,
      &ZtLinkGeneric::MatchPlanesGeneric8bitBlack, &ZtLinkGeneric::MatchPlanesGenericOrder8bitBlack);
}

void ZtLinkGeneric::MatchPlanes8To16bit(long count, const uint8_t* const* inPlanes,
                                        uint16_t* const* outPlanes, const long* inSteps, const long* outSteps,
                                        ZtProgress* progress) const {
  ChooseKernel<uint8_t, uint16_t>(
      *this, count, inPlanes, outPlanes, inSteps, outSteps, progress, 8, 16,
      &ZtLinkGeneric::MatchPlanesGeneric8To16bit, &ZtLinkGeneric::MatchPlanesGeneric8To16bit,
      &ZtLinkGeneric::MatchPlanesGeneric8To16bitBlack, &ZtLinkGeneric::MatchPlanesGeneric8To16bitBlack);
}

// The generic operations from here on differ only in their template arguments: input type, output
// type, shift or division form, and black or plain form. Each takes its own view with curves, so
// each can also be called directly.
void ZtLinkGeneric::MatchPlanesGeneric8bit(long count, const uint8_t* const* inPlanes,
                                           uint8_t* const* outPlanes, const long* inSteps,
                                           const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint8_t, uint8_t, false, false>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                            progress);
}

void ZtLinkGeneric::MatchPlanesGeneric16bit(long count, const uint16_t* const* inPlanes,
                                            uint16_t* const* outPlanes, const long* inSteps,
                                            const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint16_t, uint16_t, false, false>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                              progress);
}

void ZtLinkGeneric::MatchPlanesGeneric8To16bit(long count, const uint8_t* const* inPlanes,
                                               uint16_t* const* outPlanes, const long* inSteps,
                                               const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint8_t, uint16_t, false, false>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                             progress);
}

// The shift form may be asked for on any grid, since RunKernel changes to the division form when
// the grid has no order.
void ZtLinkGeneric::MatchPlanesGenericOrder16bit(long count, const uint16_t* const* inPlanes,
                                                 uint16_t* const* outPlanes, const long* inSteps,
                                                 const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint16_t, uint16_t, true, false>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                             progress);
}

void ZtLinkGeneric::MatchPlanesGenericOrder8bit(long count, const uint8_t* const* inPlanes,
                                                uint8_t* const* outPlanes, const long* inSteps,
                                                const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint8_t, uint8_t, true, false>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                           progress);
}

// Called directly on a link with fewer than four inputs, the black operations throw an argument
// error from RunKernel.
void ZtLinkGeneric::MatchPlanesGeneric8bitBlack(long count, const uint8_t* const* inPlanes,
                                                uint8_t* const* outPlanes, const long* inSteps,
                                                const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint8_t, uint8_t, false, true>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                           progress);
}

void ZtLinkGeneric::MatchPlanesGeneric16bitBlack(long count, const uint16_t* const* inPlanes,
                                                 uint16_t* const* outPlanes, const long* inSteps,
                                                 const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint16_t, uint16_t, false, true>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                             progress);
}

void ZtLinkGeneric::MatchPlanesGeneric8To16bitBlack(long count, const uint8_t* const* inPlanes,
                                                    uint16_t* const* outPlanes, const long* inSteps,
                                                    const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint8_t, uint16_t, false, true>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                            progress);
}

void ZtLinkGeneric::MatchPlanesGenericOrder16bitBlack(long count, const uint16_t* const* inPlanes,
                                                      uint16_t* const* outPlanes, const long* inSteps,
                                                      const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint16_t, uint16_t, true, true>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                            progress);
}

void ZtLinkGeneric::MatchPlanesGenericOrder8bitBlack(long count, const uint8_t* const* inPlanes,
                                                     uint8_t* const* outPlanes, const long* inSteps,
                                                     const long* outSteps, ZtProgress* progress) const {
  RunKernel<uint8_t, uint8_t, true, true>(View(true), count, inPlanes, outPlanes, inSteps, outSteps,
                                          progress);
}

// Runs a kernel for a fixed number of inputs, first offering the work to the vector code and
// otherwise using the scalar kernel. TIn and TOut also give the vector code its bit widths.
template <class TIn, class TOut>
void ZtLinkGeneric::RunFixed(int inputs, bool black, long count, const void* const* inPlanes,
                             void* const* outPlanes, const long* inSteps, const long* outSteps,
                             ZtProgress* progress) const {
  ZtLinkView v = View(true);
  // Writing nothing and returning would look like success.
  if (mDstDim > 8) ZT_THROW_MSG(ZtErr::ArgErr, "a fixed kernel serves at most eight outputs");
  if (mSrcDim < inputs) ZT_THROW_MSG(ZtErr::ArgErr, "the link has fewer inputs than the kernel reads");
  // The vector forms serve the simplex of three inputs and the black form of
  // four on the link's own input count.
  if (inputs == (black ? 4 : 3) && mSrcDim == inputs &&
      ZtLinkSimdMatch(v, black, count, inPlanes, outPlanes, inSteps, outSteps, 8 * sizeof(TIn),
                      8 * sizeof(TOut), progress)) {
    // The vector code has matched the whole batch. When it declines, the scalar kernel below does
    // all pixels from the start.
    return;
  }
  // A link may have more inputs than the kernel reads. The kernel is then told of the first ones
  // only, while the strides in the view remain those of the full grid.
  v.srcDim = inputs;
  const auto in = reinterpret_cast<const TIn* const*>(inPlanes);
  const auto out = reinterpret_cast<TOut* const*>(outPlanes);
  if (black) {
    // The shift form is only a request: on a two-point or otherwise unordered grid RunKernel uses
    // the division form.
    RunKernel<TIn, TOut, true, true>(v, count, in, out, inSteps, outSteps, progress);
  } else {
    RunKernel<TIn, TOut, true, false>(v, count, in, out, inSteps, outSteps, progress);
  }
}

namespace {

// The four sample-width pairs of the fixed kernels.
template <class F>
void ByWidths(int inBits, int outBits, F&& run) {
  // The zero values passed to run carry only their types, which the lambdas read with decltype. A
  // width other than 8 is taken as 16.
  if (inBits == 8) {
    if (outBits == 8) {
      run(uint8_t{}, uint8_t{});
    } else {
      run(uint8_t{}, uint16_t{});
    }
  } else if (outBits == 8) {
    run(uint16_t{}, uint8_t{});
  } else {
    run(uint16_t{}, uint16_t{});
  }
}

}  // namespace

void ZtLinkGeneric::MatchPlanes3x1To8(long count, const void* const* inPlanes, void* const* outPlanes,
                                      const long* inSteps, const long* outSteps, int inBits, int outBits,
                                      ZtProgress* progress) const {
  ByWidths(inBits, outBits, [&](auto i, auto o) {
    RunFixed<decltype(i), decltype(o)>(3, false, count, inPlanes, outPlanes, inSteps, outSteps, progress);
  });
}

void ZtLinkGeneric::MatchPlanes4x1To8(long count, const void* const* inPlanes, void* const* outPlanes,
                                      const long* inSteps, const long* outSteps, int inBits, int outBits,
                                      ZtProgress* progress) const {
  // The plain form on four inputs has neither a vector form nor a sized kernel, so it runs through
  // the general scalar kernel.
  ByWidths(inBits, outBits, [&](auto i, auto o) {
    RunFixed<decltype(i), decltype(o)>(4, false, count, inPlanes, outPlanes, inSteps, outSteps, progress);
  });
}

void ZtLinkGeneric::MatchPlanes4x1To8Black(long count, const void* const* inPlanes, void* const* outPlanes,
                                           const long* inSteps, const long* outSteps, int inBits, int outBits,
                                           ZtProgress* progress) const {
  ByWidths(inBits, outBits, [&](auto i, auto o) {
    RunFixed<decltype(i), decltype(o)>(4, true, count, inPlanes, outPlanes, inSteps, outSteps, progress);
  });
}

// Matches one pixel through the bare grid of the link given as context, in the form of a grid
// callback, so that CalcWordCLut can resample one link from another. Null arguments come back as
// an error code, which CheckProcResult then throws.
unsigned long ZtLinkGeneric::ZtLUTMatchProc16(uint16_t* in, uint16_t* out, void* context) {
  if (!in || !out || !context) return static_cast<unsigned long>(ZtErr::ArgErr);
  const auto* link = static_cast<const ZtLinkGeneric*>(context);
  // The source's curves are left out through the view rather than by
  // switching its flags, so the source stays untouched.
  const ZtLinkView v = link->View(false);
  const Interleaved<const uint16_t> src(in, v.srcDim, 0);
  const Interleaved<uint16_t> dst(out, v.dstDim, 0);
  const bool ordered = link->IsOrderedGrid();
  // The black form from four inputs on is the same rule as in ChooseKernel, so new nodes are
  // interpolated in the way pixels are.
  if (v.srcDim >= 4) {
    if (ordered) {
      RunKernel<uint16_t, uint16_t, true, true>(v, 1, src.planes, dst.planes, src.steps, dst.steps, nullptr);
    } else {
      RunKernel<uint16_t, uint16_t, false, true>(v, 1, src.planes, dst.planes, src.steps, dst.steps, nullptr);
    }
  } else if (ordered) {
    RunKernel<uint16_t, uint16_t, true, false>(v, 1, src.planes, dst.planes, src.steps, dst.steps, nullptr);
  } else {
    RunKernel<uint16_t, uint16_t, false, false>(v, 1, src.planes, dst.planes, src.steps, dst.steps, nullptr);
  }
  return 0;
}

// --- The link block -----------------------------------------------------------

void ZtLinkGeneric::Write(ZtStream& stream) const {
  // The order of the fields is the block format, and ReadBlock has to follow it step by step. Each
  // word takes eight bytes, so the four tag letters are followed by four zero bytes.
  WriteWord(stream, kStartTag);
  WriteWord(stream, mGridSize);
  WriteWord(stream, mSrcDim);
  WriteWord(stream, mDstDim);
  WriteWord(stream, mHasInLuts ? 1 : 0);
  WriteWord(stream, mHasOutLuts ? 1 : 0);
  WriteWord(stream, mInLutSize);
  WriteCodes(stream, mInLuts);
  WriteCodes(stream, mByte2WordLuts);
  WriteWord(stream, mOutLutSize);
  WriteCodes(stream, mOutLuts);
  WriteBytes(stream, mWord2ByteLuts);
  // The byte count precedes the grid so that a reader can compare it with the sizes at the head of
  // the block.
  WriteWord(stream, static_cast<int64_t>(mWordCLut.size() * sizeof(uint16_t)));
  WriteCodes(stream, mWordCLut);
  WriteWord(stream, kEndTag);
}

void ZtLinkGeneric::Read(ZtStream& stream) {
  // A block that fails anywhere leaves this link as it was.
  ZtLinkGeneric fresh;
  fresh.ReadBlock(stream);
  // Swapping cannot fail, so the link changes completely or not at all; the old tables go away
  // with fresh.
  Swap(fresh);
}

// Fills this link while it reads, so an error leaves it half filled. It is therefore meant for a
// link that can be thrown away, as in Read.
void ZtLinkGeneric::ReadBlock(ZtStream& stream) {
  if (ReadWord(stream) != kStartTag) ZT_THROW_DETAIL(ZtErr::FormatErr, "no link start tag");
  const int64_t gridSize = ReadWord(stream);
  const int64_t srcDim = ReadWord(stream);
  const int64_t dstDim = ReadWord(stream);
  // Checked before anything is allocated: the sizes decide every table.
  size_t points = 0;
  // The range tests stand before CountPoints because the words are 64 bits wide, and casting them
  // to int could otherwise turn a huge number into a plausible one.
  if (srcDim < 0 || srcDim > kMaxSrcDim || dstDim < 1 || dstDim > kMaxDstDim || gridSize < kMinGridSize ||
      gridSize > kMaxGridSize ||
      !CountPoints(static_cast<int>(srcDim), static_cast<int>(dstDim), static_cast<int>(gridSize), points)) {
    ZT_THROW_DETAIL(ZtErr::FormatErr, "link sizes out of range");
  }
  const int n = static_cast<int>(srcDim);
  const int m = static_cast<int>(dstDim);
  InitInLuts(n);
  InitOutLuts(m);
  // This only sets the layout. The grid itself is allocated piece by piece in ReadGrowing, and
  // mWordCLutBytes is ready for the comparison below.
  SetCLUTLayout(n, m, static_cast<int>(gridSize));
  mHasInLuts = ReadWord(stream) != 0;
  mHasOutLuts = ReadWord(stream) != 0;

  // The curve tables were allocated with the fixed curve length, so a block with another length is
  // refused rather than converted.
  if (ReadWord(stream) != mInLutSize) ZT_THROW_DETAIL(ZtErr::FormatErr, "input curve length");
  ReadCodes(stream, mInLuts.data(), mInLuts.size());
  ReadCodes(stream, mByte2WordLuts.data(), mByte2WordLuts.size());
  if (ReadWord(stream) != mOutLutSize) ZT_THROW_DETAIL(ZtErr::FormatErr, "output curve length");
  ReadCodes(stream, mOutLuts.data(), mOutLuts.size());
  // Single bytes have no byte order, so they are read without the swap that ReadCodes makes.
  ReadExact(stream, mWord2ByteLuts.data(), mWord2ByteLuts.size());

  // The stored count must agree with the one derived from the sizes: 39304 for three inputs, four
  // outputs and 17 points.
  if (ReadWord(stream) != static_cast<int64_t>(mWordCLutBytes))
    ZT_THROW_DETAIL(ZtErr::FormatErr, "grid byte count");
  ReadGrowing(stream, mWordCLut, points * static_cast<size_t>(m));
  // The end tag shows that the tables were read in step with the writer; a shift anywhere before
  // would most likely miss it.
  if (ReadWord(stream) != kEndTag) ZT_THROW_DETAIL(ZtErr::FormatErr, "no link end tag");
}

// A field added to the class has to be added here as well, or Read would keep its old value beside
// the new tables.
void ZtLinkGeneric::Swap(ZtLinkGeneric& other) noexcept {
  std::swap(mGridSize, other.mGridSize);
  std::swap(mSrcDim, other.mSrcDim);
  std::swap(mDstDim, other.mDstDim);
  std::swap(mGridOrder, other.mGridOrder);
  std::swap(mHasInLuts, other.mHasInLuts);
  std::swap(mHasOutLuts, other.mHasOutLuts);
  std::swap(mInLutSize, other.mInLutSize);
  std::swap(mOutLutSize, other.mOutLutSize);
  std::swap(mInLutsBytes, other.mInLutsBytes);
  std::swap(mOutLutsBytes, other.mOutLutsBytes);
  std::swap(mWordCLutBytes, other.mWordCLutBytes);
  std::swap(mByte2WordLutsBytes, other.mByte2WordLutsBytes);
  std::swap(mWord2ByteLutsBytes, other.mWord2ByteLutsBytes);
  // Swapping vectors exchanges their buffers without copying an entry, and it does not allocate.
  mInLuts.swap(other.mInLuts);
  mOutLuts.swap(other.mOutLuts);
  mWordCLut.swap(other.mWordCLut);
  mByte2WordLuts.swap(other.mByte2WordLuts);
  mWord2ByteLuts.swap(other.mWord2ByteLuts);
  // These are arrays inside the object, so their contents are exchanged element by element. A view
  // taken earlier points at the arrays themselves and would see the other link's offsets.
  std::swap(mGridOffsets, other.mGridOffsets);
  std::swap(mGridStrides, other.mGridStrides);
}
