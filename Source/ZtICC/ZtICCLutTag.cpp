/*
 * Creates, checks, fills, reads and dumps the data block of lut8 and lut16 tags. Code that works
 * on the tables, the CLUT or the matrix first calls CheckedBlock, which fetches the block in host
 * order and yields a layout that fits its counts. TableOffset or CheckedNodeOffset then turn an
 * index into a byte offset, and ReadEntry or WriteEntry convert between stored codes and 0..1. The
 * dimension getters skip that check and look at the raw block as it stands. A block has to exist
 * before InitLut or the fills can store anything.
 */
#include "ZtICC/ZtICCLutTag.h"

#include <algorithm>
#include <vector>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtICC/ZtICCProfileBasic.h"
#include "ZtIO/ZtProgress.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtNumericTools.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtSystem/ZtSystem.h"

using namespace ZtICCBytes;

namespace {

constexpr icTagTypeSignature kLut8 = ZtICCSig("mft1");
constexpr icTagTypeSignature kLut16 = ZtICCSig("mft2");

constexpr unsigned long kMatrixOffset = 4;
constexpr unsigned long kLut8Header = 40;   // counts, reserved byte, matrix
constexpr unsigned long kLut16Header = 44;  // and the two entry counts
constexpr unsigned long kInEntriesOffset = 40;
constexpr unsigned long kOutEntriesOffset = 42;
constexpr long kLut8Entries = 256;
constexpr int kMaxChannels = 15;
constexpr int kMaxGrid = 255;
constexpr long kMaxEntries = 65535;
// The smallest blocks SwapData converts: the matrix and one more word.
constexpr unsigned long kLut8SwapMinimum = 44;
constexpr unsigned long kLut16SwapMinimum = 48;
constexpr unsigned long kProgressInterval = 200;  // ms

// The v2 Lab scaling: L* 100 is 0xFF00 in a lut16, a* and b* 127 are 0xFF
// in a lut8.
constexpr double kLabInDivisor = 256.0 / 257.0;   // 0.9961089494163424
// In a lut16 output table L* 1.0 becomes 65535 * 256 / 257 = 65280, which is 0xFF00. The input
// side uses the inverse, so there an L* entry of 256 / 257 already fills the word.
constexpr double kLabOutDivisor = 257.0 / 256.0;  // 1.00390625

bool LabRuleApplies(unsigned long side, unsigned long srcType, unsigned long dstType) {
  return side == ZtSpace::Lab && srcType != dstType;
}

// Whether the Lab rule scales channel c: L* in a lut16, a* and b* in a lut8.
bool LabChannel(bool lut16, int c) {
  return lut16 ? c == 0 : c >= 1;
}

// x = k / (N - 1); a one-entry table takes the sample at 1, so that its
// identity is the gamma 1 the readers see in it.
double SamplePosition(long k, long count) {
  return count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 1.0;
}

// base^exponent when it stays at most limit; false otherwise.
bool PowerWithin(int64_t base, int exponent, int64_t limit, int64_t& result) {
  int64_t value = 1;
  for (int k = 0; k < exponent; ++k) {
    // Testing before the multiplication keeps value * base from overflowing. With limit
    // 0xFFFFFFFF, 255^4 = 4228250625 passes, and a fifth factor fails because that exceeds
    // 4294967295 / 255 = 16843009. The base must not be 0, so callers check the grid first.
    if (value > limit / base) return false;
    value *= base;
  }
  result = value;
  return true;
}

}  // namespace

// --- ZtICCLutTag -------------------------------------------------------------------

ZtICCLutTag::ZtICCLutTag(icTagTypeSignature type, icTagSignature signature) : ZtICCTag(signature) {
  SetType(type);
}

ZtICCLutTag::~ZtICCLutTag() = default;

bool ZtICCLutTag::IsLutType() const {
  return GetType() == kLut8 || GetType() == kLut16;
}

bool ZtICCLutTag::IsLut16() const {
  return GetType() == kLut16;
}

void ZtICCLutTag::NewLut16Data(int inChannels, int outChannels, int inputEntries, int outputEntries,
                               int gridPoints) {
  if (inChannels < 1 || inChannels > kMaxChannels || outChannels < 1 || outChannels > kMaxChannels ||
      gridPoints < 2 || gridPoints > kMaxGrid || inputEntries < 2 || inputEntries > kMaxEntries ||
      outputEntries < 2 || outputEntries > kMaxEntries)
    ZT_THROW(ZtErr::ArgErr);
  // The element size is a 32-bit field of the tag table.
  const int64_t limit = 0xFFFFFFFFll;
  int64_t nodes = 0;
  if (!PowerWithin(gridPoints, inChannels, limit, nodes)) ZT_THROW(ZtErr::ArgErr);
  // 64-bit arithmetic holds the full sum before the limit is tested. Three inputs, three outputs,
  // 256 entries per table and a grid of 33 give 44 + 2 * (768 + 3 * 35937 + 768) = 218738 bytes.
  const int64_t size = static_cast<int64_t>(kLut16Header) +
                       2 * (static_cast<int64_t>(inChannels) * inputEntries + outChannels * nodes +
                            static_cast<int64_t>(outChannels) * outputEntries);
  // The 8 bytes are the element's header, which counts towards the element size but is not part of
  // the block.
  if (size + 8 > limit) ZT_THROW(ZtErr::ArgErr);
  // The zeros include the matrix, so a new block holds a zero matrix until FillMatrix or InitLut
  // runs.
  std::vector<unsigned char> block(static_cast<size_t>(size), 0);
  block[0] = static_cast<unsigned char>(inChannels);
  block[1] = static_cast<unsigned char>(outChannels);
  block[2] = static_cast<unsigned char>(gridPoints);
  Store16(block.data() + kInEntriesOffset, static_cast<uint16_t>(inputEntries));
  Store16(block.data() + kOutEntriesOffset, static_cast<uint16_t>(outputEntries));
  SetType(kLut16);
  SetData(block.data(), static_cast<unsigned long>(size), HostOrder());
}

void ZtICCLutTag::NewLut8Data(int inChannels, int outChannels, int gridPoints) {
  if (inChannels < 1 || inChannels > kMaxChannels || outChannels < 1 || outChannels > kMaxChannels ||
      gridPoints < 2 || gridPoints > kMaxGrid)
    ZT_THROW(ZtErr::ArgErr);
  const int64_t limit = 0xFFFFFFFFll;
  int64_t nodes = 0;
  if (!PowerWithin(gridPoints, inChannels, limit, nodes)) ZT_THROW(ZtErr::ArgErr);
  const int64_t size = static_cast<int64_t>(kLut8Header) + kLut8Entries * inChannels + outChannels * nodes +
                       kLut8Entries * outChannels;
  if (size + 8 > limit) ZT_THROW(ZtErr::ArgErr);
  std::vector<unsigned char> block(static_cast<size_t>(size), 0);
  block[0] = static_cast<unsigned char>(inChannels);
  block[1] = static_cast<unsigned char>(outChannels);
  block[2] = static_cast<unsigned char>(gridPoints);
  SetType(kLut8);
  SetData(block.data(), static_cast<unsigned long>(size), HostOrder());
}

// --- Checking the block against its counts ---------------------------------------------

bool ZtICCLutTag::CalcLayout(bool lut16, const unsigned char* data, unsigned long length, Layout& layout) {
  const unsigned long header = lut16 ? kLut16Header : kLut8Header;
  if (!data || length < header) return false;
  // Filled as a local copy, so the caller's layout changes only when the block passes.
  Layout l;
  l.lut16 = lut16;
  l.inputs = data[0];
  l.outputs = data[1];
  l.grid = data[2];
  l.inEntries = lut16 ? Load16(data + kInEntriesOffset) : kLut8Entries;
  l.outEntries = lut16 ? Load16(data + kOutEntriesOffset) : kLut8Entries;
  // A lut16 table of no entries gives no value (one entry is a gamma 1).
  if (l.inputs < 1 || l.inputs > kMaxChannels || l.outputs < 1 || l.outputs > kMaxChannels || l.grid < 2 ||
      l.inEntries < 1 || l.outEntries < 1)
    return false;
  // Every node takes at least a byte, so a node count beyond the length
  // fails before any product can overflow.
  if (!PowerWithin(l.grid, l.inputs, static_cast<int64_t>(length), l.nodes)) return false;
  const uint64_t width = lut16 ? 2 : 1;
  const uint64_t inBytes = width * static_cast<uint64_t>(l.inputs) * static_cast<uint64_t>(l.inEntries);
  const uint64_t clutBytes = width * static_cast<uint64_t>(l.outputs) * static_cast<uint64_t>(l.nodes);
  const uint64_t outBytes = width * static_cast<uint64_t>(l.outputs) * static_cast<uint64_t>(l.outEntries);
  // Only a block that is too short fails; extra bytes after the output tables are accepted.
  if (header + inBytes + clutBytes + outBytes > length) return false;
  l.inTables = header;
  // The sum fits length, so the casts lose nothing. In a lut16 with three inputs, three outputs,
  // 256 entries per table and a grid of 33, the input tables start at 44, the CLUT at 1580 and the
  // output tables at 217202.
  l.clut = static_cast<unsigned long>(header + inBytes);
  l.outTables = static_cast<unsigned long>(header + inBytes + clutBytes);
  layout = l;
  return true;
}

// Loops such as FillLutLut come here once per node, so the layout is worked out again only when
// the key differs. The key holds the pointer, the length, the type and the counts, since the
// result depends on nothing else in the block.
const ZtICCLutTag::Layout& ZtICCLutTag::CheckedBlock(unsigned char*& data) {
  unsigned long length = 0;
  data = static_cast<unsigned char*>(GetData(length, HostOrder()));
  if (!data || length == 0) ZT_THROW(ZtErr::PtrInvalid);
  CheckKey key;
  key.data = data;
  key.length = length;
  key.type = GetType();
  if (length >= 3) key.counts = data[0] | (data[1] << 8) | (data[2] << 16);
  // For a lut8 these four bytes are the first entries of input table 0, not counts. Writing them
  // changes the key, which costs one more CalcLayout and gives the same layout.
  if (length >= kLut16Header) key.entries = Load32(data + kInEntriesOffset);
  const bool same = key.data == mCheckedFor.data && key.length == mCheckedFor.length &&
                    key.type == mCheckedFor.type && key.counts == mCheckedFor.counts &&
                    key.entries == mCheckedFor.entries;
  if (!same) {
    // A failed verdict is kept as well, so the same bad block throws again without a new
    // calculation. mCheckedLayout then still holds the older layout, which is why the throw has to
    // come before the return.
    mCheckedConsistent = CalcLayout(IsLut16(), data, length, mCheckedLayout);
    mCheckedFor = key;
  }
  if (!mCheckedConsistent) ZT_THROW(ZtErr::InvalidICCTag);
  return mCheckedLayout;
}

// Gives the stored fraction as it is: 0xFF00 reads as 65280 / 65535, about 0.9961. The Lab scaling
// is not undone here; the curve transforms do that when they load the tables.
double ZtICCLutTag::ReadEntry(const unsigned char* data, const Layout& layout, unsigned long offset) const {
  if (layout.lut16) return Load16(data + offset) / 65535.0;
  return data[offset] / 255.0;
}

void ZtICCLutTag::WriteEntry(unsigned char* data, const Layout& layout, unsigned long offset, double v,
                             double divisor) {
  if (layout.lut16) {
    Store16(data + offset, double2ushort(v, 0.0, divisor));
  } else {
    data[offset] = double2uchar(v, 0.0, divisor);
  }
}

void ZtICCLutTag::CheckEntry(int entry, long count) const {
  if (entry < 0 || entry >= count) ZT_THROW(ZtErr::IndexError);
}

// The node bound keeps the offset inside the CLUT, since CalcLayout has matched the node count to
// the length. In a lut16 with the CLUT at 1580 and three outputs, node 10 starts at 1580 + 2 * 3 *
// 10 = 1640.
unsigned long ZtICCLutTag::CheckedNodeOffset(const Layout& layout, long node) const {
  if (node < 0 || node >= layout.nodes) ZT_THROW(ZtErr::IndexError);
  const unsigned long width = layout.lut16 ? 2 : 1;
  return layout.clut + width * static_cast<unsigned long>(layout.outputs) * static_cast<unsigned long>(node);
}

// --- Dimensions ----------------------------------------------------------------------

namespace {

// Byte k of the block when the block holds it; 0 otherwise.
int HeaderByte(const void* data, unsigned long length, unsigned long k) {
  return data && length > k ? static_cast<const unsigned char*>(data)[k] : 0;
}

}  // namespace

// Single bytes read the same in both byte orders, so the raw block will do and the method can stay
// const. The counts are not validated here; call CheckData first where a bad block must not get
// through.
int ZtICCLutTag::GetInDim() const {
  return IsLutType() ? HeaderByte(RawData(), RawLength(), 0) : 0;
}

int ZtICCLutTag::GetOutDim() const {
  return IsLutType() ? HeaderByte(RawData(), RawLength(), 1) : 0;
}

int ZtICCLutTag::GetGridSize() const {
  return IsLutType() ? HeaderByte(RawData(), RawLength(), 2) : 0;
}

int ZtICCLutTag::GetInLutLen() const {
  if (GetType() == kLut8) return kLut8Entries;
  if (!IsLut16() || !RawData() || RawLength() < kLut16Header) return 0;
  const unsigned char* data = static_cast<const unsigned char*>(RawData());
  // The raw block may still be in file order, so the 16-bit count is decoded with the order the
  // tag reports.
  return static_cast<int>(Number16(data + kInEntriesOffset, GetDataOrder()));
}

int ZtICCLutTag::GetOutLutLen() const {
  if (GetType() == kLut8) return kLut8Entries;
  if (!IsLut16() || !RawData() || RawLength() < kLut16Header) return 0;
  const unsigned char* data = static_cast<const unsigned char*>(RawData());
  return static_cast<int>(Number16(data + kOutEntriesOffset, GetDataOrder()));
}

unsigned long ZtICCLutTag::GetSrcType(const ZtICCProfileBasic* profile) const {
  if (!profile) return 0;
  const icTagSignature s = GetSignature();
  const bool toPCS = s == ZtICCSig("A2B0") || s == ZtICCSig("A2B1") || s == ZtICCSig("A2B2");
  return toPCS ? profile->GetDCS() : profile->GetPCS();
}

unsigned long ZtICCLutTag::GetDstType(const ZtICCProfileBasic* profile) const {
  if (!profile) return 0;
  const icTagSignature s = GetSignature();
  const bool toPCS = s == ZtICCSig("A2B0") || s == ZtICCSig("A2B1") || s == ZtICCSig("A2B2");
  return toPCS ? profile->GetPCS() : profile->GetDCS();
}

// --- Vectors ---------------------------------------------------------------------------

ZtVector ZtICCLutTag::GetLutVector(long node) {
  if (!IsLutType()) return ZtVector();
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  const unsigned long offset = CheckedNodeOffset(layout, node);
  const unsigned long width = layout.lut16 ? 2 : 1;
  ZtVector v(layout.outputs, ZtSpace::NormSpace);
  for (int c = 0; c < layout.outputs; ++c) v[c] = ReadEntry(data, layout, offset + width * c);
  return v;
}

void ZtICCLutTag::SetLutVector(long node, const ZtVector& v) {
  if (!IsLutType()) return;
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  const unsigned long offset = CheckedNodeOffset(layout, node);
  if (v.GetDim() != layout.outputs) ZT_THROW(ZtErr::DimMismatch);
  const unsigned long width = layout.lut16 ? 2 : 1;
  // CLUT values take divisor 1.0 for every colour type; the Lab scaling is applied in the input
  // and output tables only.
  for (int c = 0; c < layout.outputs; ++c) WriteEntry(data, layout, offset + width * c, v[c], 1.0);
}

// Checks nothing: channel and entry must already be in range. In a lut16 with 256 entries per
// input table, channel 2 at entry 5 lies at 44 + 2 * (2 * 256 + 5) = 1078.
unsigned long ZtICCLutTag::TableOffset(const Layout& layout, bool input, int channel, long entry) {
  const unsigned long width = layout.lut16 ? 2 : 1;
  const unsigned long start = input ? layout.inTables : layout.outTables;
  const long entries = input ? layout.inEntries : layout.outEntries;
  return start + width * (static_cast<unsigned long>(channel) * entries + entry);
}

void ZtICCLutTag::SetEntries(bool input, int entry, const ZtVector& v, bool lab) {
  if (!IsLutType()) return;
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  CheckEntry(entry, input ? layout.inEntries : layout.outEntries);
  const int channels = input ? layout.inputs : layout.outputs;
  if (v.GetDim() != channels) ZT_THROW(ZtErr::DimMismatch);
  const double labDivisor = input ? kLabInDivisor : kLabOutDivisor;
  for (int c = 0; c < channels; ++c) {
    const double divisor = lab && LabChannel(layout.lut16, c) ? labDivisor : 1.0;
    WriteEntry(data, layout, TableOffset(layout, input, c, entry), v[c], divisor);
  }
}

// Applies the Lab rule alone. The GRAY inversion belongs to FillInLut and FillOutLut, so code
// calling the two setters directly has to pass values already inverted.
void ZtICCLutTag::SetInVector(int entry, const ZtVector& v, unsigned long srcType, unsigned long dstType) {
  SetEntries(true, entry, v, LabRuleApplies(srcType, srcType, dstType));
}

void ZtICCLutTag::SetOutVector(int entry, const ZtVector& v, unsigned long srcType, unsigned long dstType) {
  SetEntries(false, entry, v, LabRuleApplies(dstType, srcType, dstType));
}

void ZtICCLutTag::CheckData() {
  if (!IsLutType()) ZT_THROW(ZtErr::InvalidICCTag);
  unsigned char* data = nullptr;
  CheckedBlock(data);
}

ZtVector ZtICCLutTag::Table(bool input, int channel) {
  if (!IsLutType()) ZT_THROW(ZtErr::InvalidICCTag);
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  if (channel < 0 || channel >= (input ? layout.inputs : layout.outputs)) ZT_THROW(ZtErr::IndexError);
  const long entries = input ? layout.inEntries : layout.outEntries;
  ZtVector samples(static_cast<int>(entries));
  for (long k = 0; k < entries; ++k)
    samples[static_cast<int>(k)] = ReadEntry(data, layout, TableOffset(layout, input, channel, k));
  return samples;
}

ZtVector ZtICCLutTag::GetInTable(int channel) {
  return Table(true, channel);
}

ZtVector ZtICCLutTag::GetOutTable(int channel) {
  return Table(false, channel);
}

// The fixed-point words are signed, hence the cast: 0x00010000 is 1.0 and 0xFFFF0000 is -1.0. Word
// k = 5 is row 1, column 2, at offset 4 + 20 = 24. All nine words end before offset 40, so a block
// that passed the check holds them.
ZtMatrix ZtICCLutTag::GetMatrix() {
  if (!IsLutType()) ZT_THROW(ZtErr::InvalidICCTag);
  unsigned char* data = nullptr;
  CheckedBlock(data);
  ZtMatrix matrix(3, 3);
  for (int k = 0; k < 9; ++k)
    matrix(k / 3, k % 3) = fixedlong2double(static_cast<int32_t>(Load32(data + kMatrixOffset + 4 * k)));
  return matrix;
}

// --- Fills -------------------------------------------------------------------------------

void ZtICCLutTag::FillInLut(ZtTrafo* trafo, unsigned long srcType, unsigned long dstType) {
  if (!IsLutType()) return;
  const long count = GetInLutLen();
  // A lut16 without data ends here quietly. A lut8 reports 256 entries even without data, so it
  // goes on and SetInVector raises the error.
  if (count == 0) return;
  const int inputs = GetInDim();
  for (long k = 0; k < count; ++k) {
    const double x = SamplePosition(k, count);
    // One vector with the same x in each channel yields entry k of all input tables at once. A
    // transform that mixes channels is therefore sampled only where all its inputs are equal.
    ZtVector v(inputs);
    v.Fill(x, -1, -1);
    // Inverted before the transform, so entry 0 holds the transform's result for 1. The input
    // curve transforms flip the axis back when they read a GRAY table.
    if (srcType == ZtSpace::GRAY && inputs > 0) v[0] = 1 - x;
    if (trafo) v = trafo->Transform(v);
    SetInVector(static_cast<int>(k), v, srcType, dstType);
  }
}

void ZtICCLutTag::FillOutLut(ZtTrafo* trafo, unsigned long srcType, unsigned long dstType) {
  if (!IsLutType()) return;
  const long count = GetOutLutLen();
  if (count == 0) return;
  const int outputs = GetOutDim();
  for (long k = 0; k < count; ++k) {
    const double x = SamplePosition(k, count);
    ZtVector v(outputs);
    v.Fill(x, -1, -1);
    if (trafo) v = trafo->Transform(v);
    // Here the inversion comes after the transform, since it is the destination value that is
    // stored inverted.
    if (dstType == ZtSpace::GRAY && v.GetDim() > 0) v[0] = 1 - v[0];
    SetOutVector(static_cast<int>(k), v, srcType, dstType);
  }
}

void ZtICCLutTag::FillLutLut(ZtTrafo* trafo, ZtProgress* progress) {
  if (!trafo) ZT_THROW(ZtErr::InvalidTrafo);
  int inputs = 0;
  int grid = 0;
  // Without a block the loop still runs once with an empty vector. SetLutVector ignores the result
  // for another tag type and throws for a lut tag that has no data.
  int64_t nodes = 1;
  if (IsLutType() && RawData()) {
    unsigned char* data = nullptr;
    const Layout& layout = CheckedBlock(data);
    // Copied out, because the layout reference is valid only until the next CheckedBlock, and
    // SetLutVector calls that on each pass.
    inputs = layout.inputs;
    grid = layout.grid;
    nodes = layout.nodes;
  }
  uint64_t start = ZtSystem::TickCount();
  for (int64_t k = 0; k < nodes; ++k) {
    if (progress && ZtSystem::TickCountSince(static_cast<unsigned long>(start)) > kProgressInterval) {
      progress->DoProgress(static_cast<double>(k) / static_cast<double>(nodes));
      start = ZtSystem::TickCount();
    }
    // Node numbers count with the last input fastest: with three inputs and a grid of 33, node 34
    // = 1 * 33 + 1 is the point (0, 1/32, 1/32).
    const ZtVector v = inputs > 0 ? ZtGetGridVector(static_cast<long>(k), inputs, grid) : ZtVector(0);
    SetLutVector(static_cast<long>(k), trafo->Transform(v));
  }
  if (progress) progress->DoProgress(1.0);
}

void ZtICCLutTag::FillMatrix(const ZtMatrixData& matrix) {
  if (matrix.Height() != 3 || matrix.Width() != 3) ZT_THROW(ZtErr::DimMismatch);
  if (!IsLutType()) return;
  unsigned char* data = nullptr;
  CheckedBlock(data);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      Store32(data + kMatrixOffset + 4 * (r * 3 + c), static_cast<uint32_t>(double2fixedlong(matrix(r, c))));
  }
}

// Needs a block already in place, since the dimensions come from it. A Lab or GRAY side changes
// only the tables; the CLUT and the matrix are filled the same way for all types.
void ZtICCLutTag::InitLut(unsigned long srcType, unsigned long dstType) {
  const int inputs = GetInDim();
  const int outputs = GetOutDim();
  FillInLut(nullptr, srcType, dstType);
  FillOutLut(nullptr, srcType, dstType);
  ZtDefaultLutTrafo identity(inputs, outputs);
  FillLutLut(&identity, nullptr);
  ZtMatrix unit(3, 3);
  unit.Unit();
  FillMatrix(unit);
}

// --- Raw entries ---------------------------------------------------------------------------

template <class T>
void ZtICCLutTag::CopyEntries(icTagTypeSignature type, bool input, int entry, T* dst) {
  // Matching the type first ties the entry width to T, bytes for lut8 and words for lut16, so the
  // cast below never narrows. dst needs room for one value per channel, up to 15.
  if (GetType() != type) ZT_THROW(ZtErr::InvalidICCTag);
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  CheckEntry(entry, input ? layout.inEntries : layout.outEntries);
  const int channels = input ? layout.inputs : layout.outputs;
  for (int c = 0; c < channels; ++c) {
    const unsigned long offset = TableOffset(layout, input, c, entry);
    dst[c] = static_cast<T>(layout.lut16 ? Load16(data + offset) : data[offset]);
  }
}

template <class T>
void ZtICCLutTag::CopyNode(icTagTypeSignature type, int node, T* dst) {
  if (GetType() != type) ZT_THROW(ZtErr::InvalidICCTag);
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  const unsigned long offset = CheckedNodeOffset(layout, node);
  for (int c = 0; c < layout.outputs; ++c)
    dst[c] = static_cast<T>(layout.lut16 ? Load16(data + offset + 2 * c) : data[offset + c]);
}

void ZtICCLutTag::GetInBytes(int entry, unsigned char* dst) {
  CopyEntries(kLut8, true, entry, dst);
}

void ZtICCLutTag::GetOutBytes(int entry, unsigned char* dst) {
  CopyEntries(kLut8, false, entry, dst);
}

void ZtICCLutTag::GetLutBytes(int node, unsigned char* dst) {
  CopyNode(kLut8, node, dst);
}

void ZtICCLutTag::GetInWords(int entry, unsigned short* dst) {
  CopyEntries(kLut16, true, entry, dst);
}

void ZtICCLutTag::GetOutWords(int entry, unsigned short* dst) {
  CopyEntries(kLut16, false, entry, dst);
}

void ZtICCLutTag::GetLutWords(int node, unsigned short* dst) {
  CopyNode(kLut16, node, dst);
}

// --- Byte order, text ----------------------------------------------------------------------

void ZtICCLutTag::SwapData() {
  unsigned char* data = static_cast<unsigned char*>(RawData());
  const unsigned long length = RawLength();
  if (IsLutType() && data && length > 0) {
    const bool lut16 = IsLut16();
    // Tested before the first swap, so a short block throws with its bytes and its order flag
    // unchanged.
    if (length < (lut16 ? kLut16SwapMinimum : kLut8SwapMinimum)) ZT_THROW(ZtErr::InvalidICCTag);
    Swap32Run(data + kMatrixOffset, 9);
    // From offset 40 on a lut16 consists of 16-bit words, the entry counts included. A block of
    // 218738 bytes has (218738 - 40) / 2 = 109349 of them: two counts and 109347 entries. The
    // tables of a lut8 are bytes and need no swap.
    if (lut16) Swap16Run(data + kInEntriesOffset, (length - kInEntriesOffset) / 2);
  }
  // The flag flips for other types and for a tag without data too, where no bytes are swapped.
  ToggleDataOrder();
}

ZtString ZtICCLutTag::GetInfo() {
  ZtString info;
  info.printf("Input: %d, Output: %d, LUT: %d points", GetInLutLen(), GetOutLutLen(), GetGridSize());
  return info;
}

void ZtICCLutTag::Dump(ZtXStream& stream) {
  if (!IsLutType()) return;
  unsigned char* data = nullptr;
  const Layout& layout = CheckedBlock(data);
  stream.Printf("Input channels:     \t%d\n", layout.inputs);
  stream.Printf("Output channels:    \t%d\n", layout.outputs);
  stream.Printf("Input curve length: \t%ld\n", layout.inEntries);
  stream.Printf("Output curve length:\t%ld\n", layout.outEntries);
  stream.Printf("Grid size:          \t%d\n", layout.grid);
  // GetMatrix goes through CheckedBlock again. The block has not changed, so the key matches and
  // the layout stays good for the loops below.
  const ZtMatrix matrix = GetMatrix();
  stream.Printf("Matrix:             \t%.3f %.3f %.3f\n", matrix(0, 0), matrix(0, 1), matrix(0, 2));
  for (int r = 1; r < 3; ++r)
    stream.Printf("                    \t%.3f %.3f %.3f\n", matrix(r, 0), matrix(r, 1), matrix(r, 2));

  const unsigned long width = layout.lut16 ? 2 : 1;
  auto raw = [&](unsigned long offset) { return layout.lut16 ? Load16(data + offset) : data[offset]; };
  stream.WriteString("\nInputCurves:\n");
  for (long k = 0; k < layout.inEntries; ++k) {
    stream.Printf("%ld", k);
    for (int c = 0; c < layout.inputs; ++c) stream.Printf("\t%d", raw(TableOffset(layout, true, c, k)));
    stream.WriteString("\n");
  }
  stream.WriteString("\nLUT:\n");
  // Large enough because CalcLayout refuses more than kMaxChannels inputs.
  int digits[kMaxChannels];
  for (int64_t k = 0; k < layout.nodes; ++k) {
    stream.Printf("%ld", static_cast<long>(k));
    ZtGetGridIndex(digits, static_cast<long>(k), layout.inputs, layout.grid);
    for (int c = 0; c < layout.inputs; ++c) stream.Printf("\t%d", digits[c]);
    const unsigned long offset = CheckedNodeOffset(layout, static_cast<long>(k));
    for (int c = 0; c < layout.outputs; ++c) stream.Printf("\t%d", raw(offset + width * c));
    stream.WriteString("\n");
  }
  stream.WriteString("\nOutputCurves:\n");
  for (long k = 0; k < layout.outEntries; ++k) {
    stream.Printf("%ld", k);
    for (int c = 0; c < layout.outputs; ++c) stream.Printf("\t%d", raw(TableOffset(layout, false, c, k)));
    stream.WriteString("\n");
  }
}

// --- ZtDefaultLutTrafo -------------------------------------------------------------------

ZtVector ZtDefaultLutTrafo::Transform(const ZtVector& v) {
  // With three inputs and four outputs (0.2, 0.4, 0.6) becomes (0.2, 0.4, 0.6, 0).
  ZtVector out(v);
  out.SetDim(mDstDim);
  return out;
}
