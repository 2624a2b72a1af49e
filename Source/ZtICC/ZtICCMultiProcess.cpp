#include "ZtICC/ZtICCMultiProcess.h"

#include <cstdint>
#include <cstring>

#include "ZtCore/ZtError.h"
#include "ZtMath/ZtVector.h"

namespace {

constexpr int kChannels = 3;
constexpr unsigned long kTagHeader = 8;  // type and reserved bytes, before the data
constexpr int kMaxGridPoints = 255;

// The element's bytes, big-endian as a profile holds them.
class Bytes {
 public:
  void Put32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) mBytes.push_back(static_cast<unsigned char>(v >> shift));
  }
  void Put16(uint16_t v) {
    mBytes.push_back(static_cast<unsigned char>(v >> 8));
    mBytes.push_back(static_cast<unsigned char>(v));
  }
  void Put8(uint8_t v) { mBytes.push_back(v); }
  void PutFloat(double value) {
    const float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(bits);
  }
  void Append(const Bytes& other) { mBytes.insert(mBytes.end(), other.mBytes.begin(), other.mBytes.end()); }
  // A 32-bit number written again at a byte position.
  void Set32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
      mBytes[at + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (24 - 8 * k));
  }
  size_t Size() const { return mBytes.size(); }
  const unsigned char* Data() const { return mBytes.data(); }

 private:
  std::vector<unsigned char> mBytes;
};

// A formula segment of type 0, Y = (a X + b)^g + c, holding a constant.
void PutConstantSegment(Bytes& out, double value) {
  out.Put32(ZtICCSig("parf"));
  out.Put32(0);
  out.Put16(0);
  out.Put16(0);
  out.PutFloat(1.0);  // g
  out.PutFloat(0.0);  // a
  out.PutFloat(0.0);  // b
  out.PutFloat(value);
}

// A segmented curve: its first sample up to 0, the samples over 0..1 (the
// sampled segment's first point is the value the segment before it ends
// with, so it holds the samples after the first), its last sample beyond 1.
Bytes SegmentedCurve(const ZtVector& samples) {
  const int n = samples.GetDim();
  Bytes out;
  out.Put32(ZtICCSig("curf"));
  out.Put32(0);
  out.Put16(3);  // segments
  out.Put16(0);
  out.PutFloat(0.0);  // the breakpoints
  out.PutFloat(1.0);
  PutConstantSegment(out, samples[0]);
  out.Put32(ZtICCSig("samf"));
  out.Put32(0);
  out.Put32(static_cast<uint32_t>(n - 1));
  for (int i = 1; i < n; ++i) out.PutFloat(samples[i]);
  PutConstantSegment(out, samples[n - 1]);
  return out;
}

// A curve-set element of one curve per channel; its position table counts
// from the element's start.
Bytes CurveSet(const ZtVector (&curves)[3]) {
  Bytes out;
  out.Put32(ZtICCSig("cvst"));
  out.Put32(0);
  out.Put16(kChannels);
  out.Put16(kChannels);
  const size_t table = out.Size();
  for (int c = 0; c < kChannels; ++c) {
    out.Put32(0);
    out.Put32(0);
  }
  for (int c = 0; c < kChannels; ++c) {
    const Bytes curve = SegmentedCurve(curves[c]);
    out.Set32(table + 8 * static_cast<size_t>(c), static_cast<uint32_t>(out.Size()));
    out.Set32(table + 8 * static_cast<size_t>(c) + 4, static_cast<uint32_t>(curve.Size()));
    out.Append(curve);
  }
  return out;
}

Bytes Grid(int gridPoints, const std::vector<float>& nodes) {
  Bytes out;
  out.Put32(ZtICCSig("clut"));
  out.Put32(0);
  out.Put16(kChannels);
  out.Put16(kChannels);
  for (int i = 0; i < 16; ++i) out.Put8(i < kChannels ? static_cast<uint8_t>(gridPoints) : 0);
  for (float v : nodes) out.PutFloat(v);
  return out;
}

}  // namespace

ZtSmartPtr<ZtICCTag> ZtNewFloatLutTag(icTagSignature signature, const ZtVector (&curves)[3], int gridPoints,
                                      const std::vector<float>& nodes) {
  if (gridPoints < 2 || gridPoints > kMaxGridPoints) ZT_THROW_MSG(ZtErr::ArgErr, "a grid of 2 to 255 points");
  const size_t count = static_cast<size_t>(gridPoints) * gridPoints * gridPoints * kChannels;
  if (nodes.size() != count) ZT_THROW_MSG(ZtErr::ArgErr, "three values for every node of the grid");
  for (const ZtVector& curve : curves) {
    if (curve.GetDim() < 2) ZT_THROW_MSG(ZtErr::ArgErr, "a curve of at least two samples");
  }
  const Bytes elements[2] = {CurveSet(curves), Grid(gridPoints, nodes)};
  Bytes data;
  data.Put16(kChannels);
  data.Put16(kChannels);
  data.Put32(2);
  // Element offsets count from the tag's start, its 8-byte header included.
  unsigned long offset = kTagHeader + data.Size() + 8 * 2;
  for (const Bytes& element : elements) {
    data.Put32(static_cast<uint32_t>(offset));
    data.Put32(static_cast<uint32_t>(element.Size()));
    offset += element.Size();
  }
  for (const Bytes& element : elements) data.Append(element);
  ZtSmartPtr<ZtICCTag> tag;
  tag.Set(ZtICCTag::New(ZtICCSig("mpet"), signature), true);
  tag->SetType(ZtICCSig("mpet"));
  tag->SetData(data.Data(), static_cast<unsigned long>(data.Size()), kBigEndian);
  return tag;
}
