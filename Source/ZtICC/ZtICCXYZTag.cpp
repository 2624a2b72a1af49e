/*
 * Encodes XYZ colours, 3 x 3 matrices and byte blocks as ICC element data and decodes them again.
 * The setters finish a block in host order on the side and pass it to SetData together with
 * HostOrder(); the getters request host order from GetData and decode from that. Byte order is
 * turned in the SwapData overrides, where swapping the bytes and calling ToggleDataOrder() belong
 * together: one without the other leaves the recorded order wrong.
 */
#include "ZtICC/ZtICCXYZTag.h"

#include <vector>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtMath/ZtVector.h"

using namespace ZtICCBytes;

namespace {

constexpr unsigned long kXYZLength = 12;
constexpr unsigned long kMatrixLength = 36;
constexpr unsigned long kFlagLength = 4;
constexpr uint32_t kBinaryFlag = 1;

uint32_t Fixed(double x) {
  return static_cast<uint32_t>(double2fixedlong(x));
}

// The cast to int32_t restores the sign: 0xFFFF8000 becomes -32768 and so -0.5, where the unsigned
// value would read as 65535.5.
double Unfixed(const unsigned char* p) {
  return fixedlong2double(static_cast<int32_t>(Load32(p)));
}

}  // namespace

// --- ZtICCXYZTag ------------------------------------------------------------

ZtICCXYZTag::ZtICCXYZTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("XYZ "));
}

void ZtICCXYZTag::SetColor(const ZtVector& color) {
  const ZtVector xyz = ZtColorConversion(ZtSpace::XYZ, color);
  unsigned char bytes[kXYZLength];
  // xyz[i] can throw, and SetData comes after the loop, so a failed conversion leaves the stored
  // bytes alone.
  for (int i = 0; i < 3; ++i) Store32(bytes + 4 * i, Fixed(xyz[i]));
  SetData(bytes, kXYZLength, HostOrder());
}

ZtVector ZtICCXYZTag::GetColor() {
  unsigned long length = 0;
  const unsigned char* data = static_cast<const unsigned char*>(GetData(length, HostOrder()));
  if (!data || length == 0) return ZeroXYZ();
  if (length < kXYZLength) ZT_THROW(ZtErr::InvalidICCTag);
  return ZtVector(3, ZtSpace::XYZ, Unfixed(data), Unfixed(data + 4), Unfixed(data + 8));
}

void ZtICCXYZTag::SwapData() {
  // Counts whole numbers, at most three: 10 bytes give 10 / 4 = 2 swaps, so a short element is not
  // overrun.
  Swap32Run(static_cast<unsigned char*>(RawData()), RawLength() < kXYZLength ? RawLength() / 4 : 3);
  ToggleDataOrder();
}

void ZtICCXYZTag::Dump(ZtXStream& stream) {
  stream.WriteStr(GetColor().GetString());
}

void ZtICCXYZTag::Parse(const ZtString& text) {
  ZtVector color(3, ZtSpace::XYZ);
  color.SetString(text);
  SetColor(color);
}

ZtString ZtICCXYZTag::GetInfo() {
  ZtVector color = GetColor();
  // Scaling works on a local copy: a stored Y of 0.5 prints as 50.00 while the tag keeps 0.5.
  if (GetSignature() != ZtICCSig("lumi")) {
    for (int i = 0; i < color.GetDim(); ++i) color[i] *= 100.0;
  }
  ZtString info("XYZ = ");
  info += color.GetString("%5.2f ");
  return info;
}

// --- ZtChromaticAdaptationTag -------------------------------------------------

ZtChromaticAdaptationTag::ZtChromaticAdaptationTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("sf32"));
}

void ZtChromaticAdaptationTag::SetMatrix(const ZtMatrix& matrix) {
  unsigned char bytes[kMatrixLength];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column)
      Store32(bytes + 12 * row + 4 * column, Fixed(matrix(row, column)));
  }
  SetData(bytes, kMatrixLength, HostOrder());
}

ZtMatrix ZtChromaticAdaptationTag::GetMatrix() {
  ZtMatrix matrix(3, 3);
  matrix.Unit();
  unsigned long length = 0;
  const unsigned char* data = static_cast<const unsigned char*>(GetData(length, HostOrder()));
  if (!data || length == 0) return matrix;
  if (length < kMatrixLength) ZT_THROW(ZtErr::InvalidICCTag);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) matrix(row, column) = Unfixed(data + 12 * row + 4 * column);
  }
  return matrix;
}

void ZtChromaticAdaptationTag::SwapData() {
  // Unlike the XYZ tag, this turns every whole number, also those past the nine that GetMatrix
  // reads: 40 bytes give 10 swaps.
  Swap32Run(static_cast<unsigned char*>(RawData()), RawLength() / 4);
  ToggleDataOrder();
}

void ZtChromaticAdaptationTag::Dump(ZtXStream& stream) {
  stream.WriteStr(GetMatrix().GetString());
}

// --- ZtDataTag ------------------------------------------------------------------

ZtDataTag::ZtDataTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("data"));
}

void ZtDataTag::SetDataBuffer(ZtBuffer* buffer) {
  unsigned long size = 0;
  const char* content = buffer->GetBuffer(&size);
  // An empty buffer still yields the four flag bytes, which GetDataBuffer treats as no content.
  std::vector<unsigned char> bytes(kFlagLength + size);
  Store32(bytes.data(), kBinaryFlag);
  if (size > 0) std::memcpy(bytes.data() + kFlagLength, content, size);
  SetData(bytes.data(), bytes.size(), HostOrder());
}

void ZtDataTag::GetDataBuffer(ZtBuffer* buffer) {
  unsigned long length = 0;
  const unsigned char* data = static_cast<const unsigned char*>(GetData(length, HostOrder()));
  if (!data || length <= kFlagLength) return;
  unsigned long written = 0;
  buffer->Write(data + kFlagLength, length - kFlagLength, &written);
}

void ZtDataTag::SwapData() {
  // The flag is the one number here; the bytes after it are opaque content that must come through
  // unchanged in either order.
  if (RawLength() >= kFlagLength) Swap32At(static_cast<unsigned char*>(RawData()));
  ToggleDataOrder();
}
