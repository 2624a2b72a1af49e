/*
 * Converts tone curves between vectors and the bodies of the 'curv', 'para' and 'vcgt' tags.
 * Setters for the first two build a complete body in host order and pass it to SetData along with
 * that order; getters fetch the body through CurveData, which requests host order, so plain loads
 * suffice. SwapData must follow the same field layout as the setters and getters, or a converted
 * body would be misread. The 'vcgt' body is passed on as big-endian bytes, and ZtCurveFromICCTag
 * turns the other two kinds into a curve object.
 */
#include "ZtICC/ZtICCCurveTag.h"

#include <memory>
#include <vector>

#include "ZtCore/ZtError.h"
#include "ZtCurves/ZtLinearization.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"

using namespace ZtICCBytes;

namespace {

constexpr unsigned long kCountLength = 4;
constexpr unsigned long kParamsOffset = 4;
constexpr int kLargestFunctionType = 4;
constexpr int kParametricSamples = 32768;

// The data in host order; "ZtMissingICCTagData" without data and
// "ZtInvalidICCTag" when it cannot hold its leading 4 bytes.
const unsigned char* CurveData(ZtICCTag& tag, unsigned long& length) {
  const unsigned char* data = static_cast<const unsigned char*>(tag.GetData(length, HostOrder()));
  if (!data || length == 0) ZT_THROW(ZtErr::MissingICCTagData);
  // Both curve bodies begin with four bytes that callers load without a further check: the count
  // of 'curv', or the function type and two more bytes of 'para'.
  if (length < kCountLength) ZT_THROW(ZtErr::InvalidICCTag);
  return data;
}

// The bytes of a big-endian 'vcgt' body that its table (type 0: channels,
// entries and entry size after the type, then the entries) or formula
// (type 1: nine 32-bit numbers) takes; the length itself when the body is
// shorter or of another type.
unsigned long VcgtContentLength(const unsigned char* body, unsigned long length) {
  constexpr unsigned long kTableHeader = 10;
  constexpr unsigned long kFormula = 40;
  if (!body || length < 4) return length;
  const uint32_t type = Number32(body, kBigEndian);
  unsigned long long content = length;
  if (type == 0 && length >= kTableHeader) {
    // Three channels of 256 two-byte entries take 10 + 3 * 256 * 2 = 1546 bytes. The product is
    // formed in 64 bits because three 16-bit factors can exceed a 32-bit unsigned long.
    content = kTableHeader + static_cast<unsigned long long>(Number16(body + 4, kBigEndian)) *
                                 Number16(body + 6, kBigEndian) * Number16(body + 8, kBigEndian);
  } else if (type == 1) {
    content = kFormula;
  }
  // A table or formula claiming more than the body holds falls back to the full length, so the
  // caller does not copy past the end.
  return content <= length ? static_cast<unsigned long>(content) : length;
}

}  // namespace

// --- ZtICCCurveTag --------------------------------------------------------------

ZtICCCurveTag::ZtICCCurveTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("curv"));
}

void ZtICCCurveTag::SetCurve(const ZtVector& curve, double minimum, double maximum) {
  const int n = curve.GetDim() > 0 ? curve.GetDim() : 0;
  // An empty curve still gets its four count bytes, which then hold 0.
  std::vector<unsigned char> bytes(kCountLength + 2 * static_cast<unsigned long>(n));
  Store32(bytes.data(), static_cast<uint32_t>(n));
  if (n == 1) {
    // A single value is written as a gamma and ignores minimum and maximum: 1.5 is stored as 384,
    // which is 1.5 * 256.
    Store16(bytes.data() + kCountLength, static_cast<uint16_t>(double2fixedshort(curve[0])));
  } else {
    for (int i = 0; i < n; ++i)
      Store16(bytes.data() + kCountLength + 2 * i, double2ushort(curve[i], minimum, maximum));
  }
  // The stores above wrote host order, so the data must be declared as such for later conversions
  // to come out right.
  SetData(bytes.data(), bytes.size(), HostOrder());
}

void ZtICCCurveTag::GetCurve(ZtVector& curve, double minimum, double maximum) {
  unsigned long length = 0;
  const unsigned char* data = CurveData(*this, length);
  // The count is widened to 64 bits before it is doubled. In 32 bits a count of 2147483648 would
  // double to 0 and pass the length check.
  const unsigned long long n = Load32(data);
  if (2 * n + kCountLength > length) ZT_THROW(ZtErr::InvalidICCTag);
  const unsigned char* samples = data + kCountLength;
  // The vector is resized after the checks, so a rejected body leaves the caller's curve as it
  // was.
  curve.SetDim(static_cast<int>(n));
  if (n == 1) {
    curve[0] = fixedshort2double(static_cast<short>(Load16(samples)));
    return;
  }
  for (int i = 0; i < static_cast<int>(n); ++i)
    curve[i] = ushort2double(Load16(samples + 2 * i), minimum, maximum);
}

void ZtICCCurveTag::SwapData() {
  unsigned char* data = static_cast<unsigned char*>(RawData());
  const unsigned long length = RawLength();
  // The number of samples to swap comes from the data length, not from the stored count, whose
  // byte order depends on the current state. An odd last byte stays in place, and the recorded
  // order is toggled even when the body is too short to swap.
  if (length >= kCountLength) {
    Swap32At(data);
    Swap16Run(data + kCountLength, (length - kCountLength) / 2);
  }
  ToggleDataOrder();
}

void ZtICCCurveTag::Dump(ZtXStream& stream) {
  ZtVector curve;
  // For a tag with one entry the line printed is the gamma, not a sample.
  GetCurve(curve, 0.0, 1.0);
  for (int i = 0; i < curve.GetDim(); ++i) stream.Printf("%d\t%.5f\n", i, curve[i]);
}

// --- ZtICCParametricCurveTag ------------------------------------------------------

ZtICCParametricCurveTag::ZtICCParametricCurveTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("para"));
}

int ZtICCParametricCurveTag::CalcParamCount(int type) {
  static constexpr int kCounts[] = {1, 3, 4, 5, 7};
  // The check guards the table index below; type 3, for example, yields 5 parameters.
  if (type < 0 || type > kLargestFunctionType) ZT_THROW(ZtErr::ArgErr);
  return kCounts[type];
}

void ZtICCParametricCurveTag::SetParams(int type, const ZtVector& params) {
  const int count = CalcParamCount(type);
  if (params.GetDim() != count) ZT_THROW(ZtErr::ArgErr);
  // Type 3 takes 4 + 4 * 5 = 24 bytes: the 16-bit type, two zero bytes and five 16.16 numbers.
  std::vector<unsigned char> bytes(kParamsOffset + 4 * static_cast<unsigned long>(count));
  Store16(bytes.data(), static_cast<uint16_t>(type));
  Store16(bytes.data() + 2, 0);
  for (int i = 0; i < count; ++i)
    Store32(bytes.data() + kParamsOffset + 4 * i, static_cast<uint32_t>(double2fixedlong(params[i])));
  SetData(bytes.data(), bytes.size(), HostOrder());
}

void ZtICCParametricCurveTag::GetParams(int& type, ZtVector& params) {
  unsigned long length = 0;
  const unsigned char* data = CurveData(*this, length);
  type = Load16(data);
  if (type > kLargestFunctionType) ZT_THROW(ZtErr::ArgErr);
  const int count = CalcParamCount(type);
  // Data longer than the type needs is accepted and the rest ignored. The parameter vector is
  // still untouched when this raises.
  if (length < kParamsOffset + 4 * static_cast<unsigned long>(count)) ZT_THROW(ZtErr::InvalidICCTag);
  params.SetDim(count);
  for (int i = 0; i < count; ++i)
    params[i] = fixedlong2double(static_cast<int32_t>(Load32(data + kParamsOffset + 4 * i)));
}

void ZtICCParametricCurveTag::SwapData() {
  unsigned char* data = static_cast<unsigned char*>(RawData());
  const unsigned long length = RawLength();
  if (length >= kParamsOffset) {
    // The type is a 16-bit number, so it is swapped alone; bytes 2 and 3 are skipped and the
    // 32-bit parameters start at byte 4.
    Swap16At(data);
    Swap32Run(data + kParamsOffset, (length - kParamsOffset) / 4);
  }
  ToggleDataOrder();
}

void ZtICCParametricCurveTag::Dump(ZtXStream& stream) {
  int type = 0;
  ZtVector params;
  GetParams(type, params);
  stream.Printf("Function type: %d\n", type);
  stream.WriteString("Parameters:");
  for (int i = 0; i < params.GetDim(); ++i) stream.Printf(" %f", params[i]);
  stream.WriteString("\n");
}

// --- ZtICCGammaTag ------------------------------------------------------------------

ZtICCGammaTag::ZtICCGammaTag(icTagSignature signature) : ZtICCTag(signature) {
  SetType(ZtICCSig("vcgt"));
}

// The record a gamma object hands out may run on past its table (bytes that
// describe nothing); the tag holds its content alone, so that its declared
// size is where its table or formula ends.
void ZtICCGammaTag::SetGammaTable(ZtGamma& gamma) {
  long length = 0;
  const void* body = gamma.GetData(length);
  SetData(body, VcgtContentLength(static_cast<const unsigned char*>(body), static_cast<unsigned long>(length)),
          kBigEndian);
}

void ZtICCGammaTag::GetGammaTable(ZtGamma& gamma) {
  // The body is big-endian in every state: this class converts no numbers.
  unsigned long length = 0;
  const void* body = GetData(length, kBigEndian);
  gamma.SetData(body, static_cast<long>(length));
}

void ZtICCGammaTag::SetGammaTable(int display) {
  // The smart pointer releases the object through its Delete method, also when one of the calls
  // below raises.
  const std::unique_ptr<ZtGamma, void (*)(ZtGamma*)> gamma(ZtGamma::New(), [](ZtGamma* g) {
    if (g) g->Delete();
  });
  if (!gamma) return;
  // The display has to be selected before Get loads its table. If Get raises, the tag keeps its
  // previous data, since SetData has not run yet.
  gamma->SetMonitorIndex(display);
  gamma->Get();
  SetGammaTable(*gamma);
}

bool ZtCurveFromICCTag(ZtICCTag* tag, ZtCurveLinearization& curve) {
  if (ZtICCCurveTag* sampled = ZtCastTo<ZtICCCurveTag>(tag)) {
    ZtVector samples;
    // The samples are read into a local vector first, so an error in the tag leaves the caller's
    // curve unchanged.
    sampled->GetCurve(samples, 0.0, 1.0);
    curve.SetInterpolationCurve(samples);
    return true;
  }
  if (ZtICCParametricCurveTag* parametric = ZtCastTo<ZtICCParametricCurveTag>(tag)) {
    int type = 0;
    ZtVector params;
    parametric->GetParams(type, params);
    curve.CalcParametricCurve(type, params, kParametricSamples);
    return true;
  }
  return false;
}
