/*
 * Decodes the big-endian bytes of a float table, either to check them or to turn them into
 * transforms. One walk, ReadChain, stands behind the public queries, CheckData and AddTrafos: it
 * starts afresh from the raw data on every call, and nothing decoded is kept in the tag. The walk
 * follows the position table, hands each curve set, matrix or grid to its own parser and carries
 * the channel count from one element to the next. A Reader bounds the bytes that may be touched,
 * and whatever does not fit ends in Refuse, so a Chain is returned only when the whole walk
 * succeeded.
 */
#include "ZtICC/ZtICCMultiProcessTag.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCMultiProcessTrafo.h"
#include "ZtMath/ZtTrafoList.h"

namespace {

// The raw data starts after these bytes while the position table counts them: an offset of 32
// there is byte 24 of the data.
constexpr unsigned long kTagHeader = 8;  // type and reserved bytes, before the data
constexpr int kMaxChannels = 15;
// What is particular to an element starts here: a curve set's position table, a matrix's numbers,
// a grid's points per input.
constexpr size_t kElementHeader = 12;  // signature, reserved, input and output counts

// Numbers in messages, written without the standard library's integer
// formatting, whose templates a library built with hidden symbols would
// export.
std::string Number(long long value) {
  // The longest value, -9223372036854775808, takes 20 characters and the closing zero.
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return text;
}

// Never returns, and the parsers count on that: after a failed test they have no other way out.
[[noreturn]] void Refuse(const std::string& what) {
  ZT_THROW_MSG(ZtErr::InvalidICCTag, ("float table: " + what).c_str());
}

// The bytes of one part of the tag, every read bounded by them.
class Reader {
 public:
  Reader(const unsigned char* data, size_t length) : mData(data), mLength(length) {}

  size_t Length() const { return mLength; }
  // The part from offset of size bytes; what does not lie inside is refused.
  Reader Part(uint64_t offset, uint64_t size, const char* what) const {
    // The size is compared with what is left after offset, so no sum can wrap: of 100 bytes, a
    // part of 8 at 96 is refused because only 4 are left. A part of size 0 at the very end passes.
    if (offset > mLength || size > mLength - offset)
      Refuse(std::string(what) + " of " + Number(static_cast<long long>(size)) + " bytes at " +
             Number(static_cast<long long>(offset)) + " beyond the " +
             Number(static_cast<long long>(mLength)) + " bytes that hold it");
    return Reader(mData + offset, static_cast<size_t>(size));
  }
  uint32_t U32(size_t at) const {
    Need(at, 4);
    const unsigned char* p = mData + at;
    // Each byte is widened to unsigned before the shift, since a first byte of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  }
  uint16_t U16(size_t at) const {
    Need(at, 2);
    return static_cast<uint16_t>((mData[at] << 8) | mData[at + 1]);
  }
  uint8_t U8(size_t at) const {
    Need(at, 1);
    return mData[at];
  }
  // A finite float32.
  float Float(size_t at) const {
    // The bits are put together as a number first, so the copy gives the right float in either
    // byte order of the machine: 3F 80 00 00 reads as 1.0.
    const uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, 4);
    if (!std::isfinite(value))
      Refuse("a number that is not finite at byte " + Number(static_cast<long long>(at)));
    return value;
  }

 private:
  void Need(size_t at, size_t count) const {
    if (at > mLength || count > mLength - at)
      Refuse("data cut short: " + Number(static_cast<long long>(at + count)) + " bytes needed, " +
             Number(static_cast<long long>(mLength)) + " held");
  }

  // Not owned: the bytes must stay in place while this reader, or a part taken from it, is in use.
  const unsigned char* mData;
  size_t mLength;
};

std::string Signature(uint32_t sig) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(sig >> shift);
    // Bytes outside printable ASCII show as '?', so a damaged signature puts no control characters
    // into the message.
    text += c >= 0x20 && c <= 0x7E ? c : '?';
  }
  return text + "'";
}

// What the chain's reading found: its counts, its largest grid, and (when
// asked for) the elements' transforms.
struct Chain {
  int inputs = 0;
  int outputs = 0;
  int largestGrid = 0;
  std::vector<ZtSmartPtr<ZtTrafo>> members;
};

template <class Trafo>
ZtSmartPtr<ZtTrafo> Held(Trafo* trafo) {
  ZtSmartPtr<ZtTrafo> held;
  held.Set(trafo, true);
  return held;
}

// A formula segment: the parameters of its function type.
ZtICCFloatSegment FormulaSegment(const Reader& in, size_t& at) {
  // On entry at is the segment's first byte: the function type stands 8 bytes on and the
  // parameters start 12 bytes on.
  ZtICCFloatSegment segment;
  segment.function = in.U16(at + 8);
  if (segment.function > 2)
    Refuse("formula segment of function type " + Number(segment.function) + ", known are 0 to 2");
  const int count = segment.function == 0 ? 4 : 5;
  for (int k = 0; k < count; ++k) segment.parameters[k] = in.Float(at + 12 + 4 * static_cast<size_t>(k));
  // Leaves at on the next segment: 28 bytes on for function 0, 32 for functions 1 and 2.
  at += 12 + 4 * static_cast<size_t>(count);
  return segment;
}

// Holds only the samples after the segment's start. The value at the start is not in the data;
// ZtICCFloatCurve::Prepare takes it from the segment before.
ZtICCFloatSegment SampledSegment(const Reader& in, size_t& at) {
  ZtICCFloatSegment segment;
  segment.sampled = true;
  const uint32_t count = in.U32(at + 8);
  if (count == 0) Refuse("sampled segment of no samples");
  // The samples must lie inside the curve before anything is allocated.
  in.Part(at + 12, uint64_t{count} * 4, "sampled segment");
  segment.samples.reserve(count);
  for (uint32_t k = 0; k < count; ++k) segment.samples.push_back(in.Float(at + 12 + 4 * size_t{k}));
  at += 12 + 4 * size_t{count};
  return segment;
}

ZtICCFloatCurve SegmentedCurve(const Reader& in) {
  if (in.U32(0) != ZtICCSig("curf")) Refuse("curve of type " + Signature(in.U32(0)) + ", known is 'curf'");
  const int count = in.U16(8);
  if (count == 0) Refuse("curve of no segments");
  ZtICCFloatCurve curve;
  // One position runs through the breakpoints and straight on into the segments, whose sizes
  // differ. With three segments the breakpoints are at 12 and 16 and the first segment is at 20; a
  // single segment has no breakpoints and starts at 12.
  size_t at = 12;
  for (int k = 0; k + 1 < count; ++k, at += 4) {
    const double point = in.Float(at);
    // Equal breakpoints are refused too: a sampled segment between them would divide by a width of
    // 0.
    if (!curve.breakpoints.empty() && !(point > curve.breakpoints.back()))
      Refuse("curve breakpoints that do not rise");
    curve.breakpoints.push_back(point);
  }
  for (int k = 0; k < count; ++k) {
    const uint32_t type = in.U32(at);
    if (type == ZtICCSig("parf")) {
      curve.segments.push_back(FormulaSegment(in, at));
    } else if (type == ZtICCSig("samf")) {
      // The first segment starts at minus infinity and the last ends at plus
      // infinity: no samples can space them.
      if (k == 0 || k + 1 == count) Refuse("curve starting or ending with a sampled segment");
      curve.segments.push_back(SampledSegment(in, at));
    } else {
      Refuse("curve segment of type " + Signature(type) + ", known are 'parf' and 'samf'");
    }
  }
  return curve;
}

void CurveSet(const Reader& element, int inputs, int outputs, Chain& chain, bool build) {
  if (inputs != outputs)
    Refuse("curve set of " + Number(inputs) + " inputs and " + Number(outputs) + " outputs");
  std::vector<ZtICCFloatCurve> curves;
  for (int c = 0; c < inputs; ++c) {
    // Channel 2 has its entry at byte 28. The position found there counts from the element's
    // start, and two channels may name the same curve, which is then decoded twice.
    const size_t entry = kElementHeader + 8 * static_cast<size_t>(c);
    const Reader curve = element.Part(element.U32(entry), element.U32(entry + 4), "curve");
    curves.push_back(SegmentedCurve(curve));
  }
  if (build) chain.members.push_back(Held(new ZtICCFloatCurvesTrafo(std::move(curves))));
}

void Matrix(const Reader& element, int inputs, int outputs, Chain& chain, bool build) {
  const size_t count = static_cast<size_t>(inputs) * static_cast<size_t>(outputs);
  std::vector<double> matrix, offsets;
  for (size_t k = 0; k < count; ++k) matrix.push_back(element.Float(kElementHeader + 4 * k));
  // The offsets follow the whole matrix: with 3 inputs and 3 outputs the matrix fills bytes 12 to
  // 47 and the offsets bytes 48 to 59.
  for (int k = 0; k < outputs; ++k)
    offsets.push_back(element.Float(kElementHeader + 4 * (count + static_cast<size_t>(k))));
  if (build) chain.members.push_back(Held(new ZtICCFloatMatrixTrafo(inputs, outputs, matrix, offsets)));
}

void Grid(const Reader& element, int inputs, int outputs, Chain& chain, bool build) {
  std::vector<int> grid;
  uint64_t nodes = 1;
  for (int k = 0; k < inputs; ++k) {
    const int points = element.U8(kElementHeader + static_cast<size_t>(k));
    if (points < 2)
      Refuse("grid of " + Number(points) + " point" + (points == 1 ? "" : "s") + " along input " +
             Number(static_cast<long long>(k) + 1) + ", under 2");
    grid.push_back(points);
    if (points > chain.largestGrid) chain.largestGrid = points;
    nodes *= static_cast<uint64_t>(points);
    // 255 points along each of 15 inputs would overflow: the data ends far
    // earlier.
    if (nodes > element.Length()) break;
  }
  // The points per input take 16 bytes however many inputs there are, so the node values start at
  // byte 28.
  constexpr size_t kValues = kElementHeader + 16;
  const uint64_t bytes = nodes * static_cast<uint64_t>(outputs) * 4;
  // Must come before the allocation below. It also catches the loop left early, whose grid lacks
  // inputs: the nodes then outnumber the element's bytes, so this refuses. A grid of 33 points
  // along 3 inputs with 3 outputs needs 35937 x 12 = 431244 bytes.
  element.Part(kValues, bytes, "grid");
  std::vector<float> values;
  values.reserve(static_cast<size_t>(bytes / 4));
  for (uint64_t k = 0; k < bytes / 4; ++k)
    values.push_back(element.Float(kValues + 4 * static_cast<size_t>(k)));
  if (build)
    chain.members.push_back(Held(new ZtICCFloatLutTrafo(std::move(grid), outputs, std::move(values))));
}

// Reads the chain; with build the elements' transforms too.
Chain ReadChain(const unsigned char* data, unsigned long length, bool build) {
  const Reader tag(data, length);
  Chain chain;
  // With a length of 0 this read refuses before the data pointer is followed.
  chain.inputs = tag.U16(0);
  chain.outputs = tag.U16(2);
  for (const int count : {chain.inputs, chain.outputs}) {
    if (count < 1 || count > kMaxChannels)
      Refuse("channel count " + Number(count) + ", outside 1 to " + Number(kMaxChannels));
  }
  const uint32_t elements = tag.U32(4);
  if (elements == 0) Refuse("chain of no elements");
  // The product is taken in 64 bits: 0x20000000 elements of 8 bytes would wrap to 0 in 32 and
  // pass.
  tag.Part(8, uint64_t{elements} * 8, "position table");
  // The channels arriving at the next element, from the tag's inputs at the start to what must be
  // its outputs at the end.
  int channels = chain.inputs;
  for (uint32_t k = 0; k < elements; ++k) {
    // Positions count from the tag's start, its 8-byte header included.
    const uint64_t offset = tag.U32(8 + 8 * size_t{k});
    // A smaller offset would wrap round in the unsigned subtractions that follow.
    if (offset < kTagHeader)
      Refuse("element " + Number(static_cast<long long>(k) + 1) + " inside the tag's header");
    // Only tests that the recorded size lies inside the tag; the part itself is dropped.
    tag.Part(offset - kTagHeader, tag.U32(12 + 8 * size_t{k}), "element");
    // The element's own parts are bounded by the tag rather than by the size
    // the position table gives: some writers record each element 8 bytes
    // short of what it holds.
    const Reader element = tag.Part(offset - kTagHeader, tag.Length() - (offset - kTagHeader), "element");
    const uint32_t type = element.U32(0);
    // Skipped before its counts are read, so the channel count passes through unchanged. Its
    // position has been checked all the same.
    if (type == ZtICCSig("bACS") || type == ZtICCSig("eACS")) continue;
    const int inputs = element.U16(8);
    const int outputs = element.U16(10);
    if (inputs != channels)
      Refuse("element " + Number(static_cast<long long>(k) + 1) + " " + Signature(type) + " takes " +
             Number(inputs) + " channels where " + Number(channels) + " arrive");
    // The inputs need no range test of their own: they equal channels, which is already within 1
    // to 15.
    if (outputs < 1 || outputs > kMaxChannels)
      Refuse("element " + Number(static_cast<long long>(k) + 1) + " of " + Number(outputs) + " outputs");
    if (type == ZtICCSig("cvst"))
      CurveSet(element, inputs, outputs, chain, build);
    else if (type == ZtICCSig("matf"))
      Matrix(element, inputs, outputs, chain, build);
    else if (type == ZtICCSig("clut"))
      Grid(element, inputs, outputs, chain, build);
    else
      Refuse("element " + Number(static_cast<long long>(k) + 1) + " of type " + Signature(type) +
             ", known are 'cvst', 'matf', 'clut', 'bACS' and 'eACS'");
    channels = outputs;
  }
  // A chain of skipped elements alone arrives here with the tag's input count; it passes when both
  // header counts agree, and yields no transforms.
  if (channels != chain.outputs)
    Refuse("chain giving " + Number(channels) + " channels where the tag gives " + Number(chain.outputs));
  return chain;
}

}  // namespace

ZtICCMultiProcessTag::ZtICCMultiProcessTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("mpet"));
}

ZtICCMultiProcessTag::~ZtICCMultiProcessTag() = default;

// The count stands in the first two bytes, yet the whole chain is read first, so a fault in a
// later element raises here as well.
int ZtICCMultiProcessTag::GetInputChannels() {
  return ReadChain(static_cast<const unsigned char*>(RawData()), RawLength(), false).inputs;
}

int ZtICCMultiProcessTag::GetOutputChannels() {
  return ReadChain(static_cast<const unsigned char*>(RawData()), RawLength(), false).outputs;
}

int ZtICCMultiProcessTag::GetGridPoints() {
  return ReadChain(static_cast<const unsigned char*>(RawData()), RawLength(), false).largestGrid;
}

void ZtICCMultiProcessTag::CheckData() {
  ReadChain(static_cast<const unsigned char*>(RawData()), RawLength(), false);
}

void ZtICCMultiProcessTag::AddTrafos(ZtTrafoList& list) {
  // The chain is complete before the first transform is added, so a refused table leaves the list
  // as it was.
  const Chain chain = ReadChain(static_cast<const unsigned char*>(RawData()), RawLength(), true);
  for (const ZtSmartPtr<ZtTrafo>& member : chain.members) list.AddBack(member, false);
}
