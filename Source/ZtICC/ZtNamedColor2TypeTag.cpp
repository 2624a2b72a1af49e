/*
 * Translates between a colour chart and the bytes of a named-colour element. SetColors lays out a
 * 76-byte header and one fixed-size entry per colour in host order; GetColors turns the stored
 * bytes to host order if needed, reads the entries back and fills the chart. Parse and Dump wrap
 * these two with a chart in text form. The element does not record the two colour types, so
 * SetTypes has to give the same pair before writing and before reading, or the 16-bit codes are
 * scaled over the wrong ranges.
 */
#include "ZtICC/ZtNamedColor2TypeTag.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ZtCharts/ZtColorChart.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtICC/ZtICCBytes.h"
#include "ZtIO/ZtXStream.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

using namespace ZtICCBytes;

namespace {

constexpr unsigned long kHeaderBytes = 76;  // flags, count, m, prefix, suffix
constexpr unsigned long kNameBytes = 32;
constexpr unsigned long kRootNameMax = 31;
constexpr unsigned long kMaxSwapCoordinates = 16;
// L* 100 is 0xFF00: the legacy 16-bit Lab encoding.
constexpr double kLabLMax = 100.0 * 257.0 / 256.0;

// An entry is 32 name bytes, 6 for three codes and 2 per device coordinate: 46 for m = 4. The sum
// is made in 64 bits and capped because m may come straight from a file: 0xFFFFFFFF coordinates
// give 8589934628, which would wrap to 36 in 32 bits.
unsigned long EntryBytes(uint64_t coordinates) {
  return static_cast<unsigned long>(std::min<uint64_t>(38 + 2 * coordinates, 0xFFFFFFFFu));
}

// The 16-bit range of a type; with the legacy L* maximum for a Lab
// connection space.
void Range(unsigned long type, bool pcs, ZtVector& min, ZtVector& max) {
  min = ZtColorType::GetMinValues(type, ZtColorType::kWord);
  max = ZtColorType::GetMaxValues(type, ZtColorType::kWord);
  // With this maximum, L* 100 is coded as 65535 x 256 / 257 = 65280, which is 0xFF00.
  if (pcs && type == ZtSpace::Lab && max.GetDim() > 0) max[0] = kLabLMax;
}

// The device range for m coordinates: the type's 16-bit ranges where it has
// the channel, 0 .. 100 beyond.
void DeviceRange(unsigned long type, int m, ZtVector& min, ZtVector& max) {
  ZtVector typeMin, typeMax;
  Range(type, false, typeMin, typeMax);
  min = ZtVector(m);
  max = ZtVector(m);
  for (int c = 0; c < m; ++c) {
    min[c] = c < typeMin.GetDim() ? typeMin.Value(c) : 0.0;
    max[c] = c < typeMax.GetDim() ? typeMax.Value(c) : 100.0;
  }
}

ZtVector Column(const ZtMatrix& m, int column) {
  ZtVector v(m.Height(), m.GetType());
  for (int r = 0; r < m.Height(); ++r) v[r] = m(r, column);
  return v;
}

// A zero-terminated text of at most 32 bytes.
std::string FieldText(const unsigned char* field) {
  size_t length = 0;
  while (length < kNameBytes && field[length]) ++length;
  return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

ZtNamedColor2TypeTag::ZtNamedColor2TypeTag(icTagSignature signature)
    : ZtICCTag(signature), mPCSType(ZtSpace::Lab) {
  SetType(ZtICCSig("ncl2"));
}

void ZtNamedColor2TypeTag::SetTypes(unsigned long deviceType, unsigned long pcsType) {
  if (ZtColorType::GetDim(pcsType) != 3) ZT_THROW(ZtErr::ArgErr);
  mDeviceType = deviceType;
  mPCSType = pcsType;
}

void ZtNamedColor2TypeTag::SetColors(const ZtColorChart& chart) {
  const ZtMatrix device = chart.GetMatrix(mDeviceType);
  const ZtMatrix pcs = ZtColorConversionMatrix(mPCSType, chart.GetMatrix(1));
  const int n = pcs.Width();
  const int m = device.Width() > 0 ? device.Height() : 0;
  const unsigned long entry = EntryBytes(static_cast<uint64_t>(m));
  // The zero fill does real work: it supplies the flags, the empty prefix and suffix, the end of
  // each name and the device codes of colours the device set lacks. Three colours with m = 4 take
  // 76 + 3 x 46 = 214 bytes.
  std::vector<unsigned char> data(kHeaderBytes + entry * static_cast<size_t>(n), 0);
  Store32(&data[4], static_cast<uint32_t>(n));
  Store32(&data[8], static_cast<uint32_t>(m));
  ZtVector pcsMin, pcsMax, deviceMin, deviceMax;
  Range(mPCSType, true, pcsMin, pcsMax);
  DeviceRange(device.GetType(), m, deviceMin, deviceMax);
  std::vector<unsigned short> codes(static_cast<size_t>(std::max(3, m)));
  for (int i = 0; i < n; ++i) {
    unsigned char* at = &data[kHeaderBytes + entry * static_cast<size_t>(i)];
    ZtString name = chart.GetInfo(ZtString(ZtFormat("SAMPLE_NAME/%d", i).c_str()), ZtString());
    if (name.isEmpty()) name = chart.GetInfo(ZtString(ZtFormat("SAMPLE_ID/%d", i).c_str()), ZtString());
    if (name.isEmpty()) name = ZtString(ZtFormat("Color%d", i).c_str());
    const ZtString plain = name.UTF8ToISO8859_1().ISO8859_1To7bit();
    // At most 31 of the 32 bytes are written, so a zero ends the name.
    std::memcpy(at, plain.c_str(), std::min<size_t>(std::strlen(plain.c_str()), kRootNameMax));
    Column(pcs, i).Copy2V16(codes.data(), pcsMin, pcsMax);
    for (int c = 0; c < 3; ++c) Store16(at + kNameBytes + 2 * c, codes[static_cast<size_t>(c)]);
    if (i < device.Width()) {
      Column(device, i).Copy2V16(codes.data(), deviceMin, deviceMax);
      for (int c = 0; c < m; ++c) Store16(at + kNameBytes + 6 + 2 * c, codes[static_cast<size_t>(c)]);
    }
  }
  SetData(data.data(), static_cast<unsigned long>(data.size()), HostOrder());
}

void ZtNamedColor2TypeTag::GetColors(ZtColorChart& chart) {
  if (!RawData() || RawLength() < kHeaderBytes) return;
  // Swaps the tag's own bytes in place and records the new order, so a second call does not swap
  // again.
  if (GetDataOrder() != HostOrder()) SwapData();
  const auto* data = static_cast<const unsigned char*>(RawData());
  const uint64_t m = Load32(data + 8);
  const unsigned long entry = EntryBytes(m);
  // The smaller of the stated count and what fits: 200 bytes with m = 4 hold (200 - 76) / 46 = 2
  // entries, so a stated 10 becomes 2. This keeps the entry reads below inside the data.
  const uint64_t n = std::min<uint64_t>(Load32(data + 4), (RawLength() - kHeaderBytes) / entry);
  const std::string prefix = FieldText(data + 12);
  const std::string suffix = FieldText(data + 44);
  // m sets the height once at least one entry of that size fits, so an absurd m from a file never
  // sizes the matrix. Height 0 also turns off the device decoding below.
  ZtMatrix device(n > 0 && m > 0 ? static_cast<int>(m) : 0, static_cast<int>(n), mDeviceType);
  ZtMatrix pcs(3, static_cast<int>(n), mPCSType);
  ZtVector pcsMin, pcsMax, deviceMin, deviceMax;
  Range(mPCSType, true, pcsMin, pcsMax);
  if (device.Height() > 0) DeviceRange(mDeviceType, static_cast<int>(m), deviceMin, deviceMax);
  std::vector<unsigned short> codes(static_cast<size_t>(std::max<uint64_t>(3, device.Height())));
  for (uint64_t i = 0; i < n; ++i) {
    const unsigned char* at = data + kHeaderBytes + entry * i;
    const std::string root = FieldText(at);
    if (!root.empty()) {
      std::string name = prefix + root + suffix;
      std::replace(name.begin(), name.end(), ' ', '_');
      chart.SetInfo(ZtString(ZtFormat("SAMPLE_NAME/%d", static_cast<int>(i)).c_str()),
                    ZtString(name.c_str()));
    }
    for (int c = 0; c < 3; ++c) codes[static_cast<size_t>(c)] = Load16(at + kNameBytes + 2 * c);
    ZtVector value(3, mPCSType);
    value.SetV16(codes.data(), pcsMin, pcsMax);
    for (int c = 0; c < 3; ++c) pcs(c, static_cast<int>(i)) = value.Value(c);
    if (device.Height() > 0) {
      for (uint64_t c = 0; c < m; ++c) codes[c] = Load16(at + kNameBytes + 6 + 2 * c);
      ZtVector deviceValue(static_cast<int>(m), 0);
      deviceValue.SetV16(codes.data(), deviceMin, deviceMax);
      for (uint64_t c = 0; c < m; ++c)
        device(static_cast<int>(c), static_cast<int>(i)) = deviceValue.Value(static_cast<int>(c));
    }
  }
  if (device.Width() > 0 && device.Height() > 0) chart.SetMatrix(device, false);
  if (pcs.Width() > 0) chart.SetMatrix(pcs, false);
}

void ZtNamedColor2TypeTag::Parse(const ZtString& text) {
  ZtColorChart* chart = new ZtColorChart();
  try {
    // SetColors is not reached when the text cannot be read, and it stores its data as its last
    // step, so an error leaves the tag as it was.
    chart->ReadFromString(text);
    SetColors(*chart);
  } catch (...) {
    chart->Delete();
    throw;
  }
  chart->Delete();
}

void ZtNamedColor2TypeTag::Dump(ZtXStream& stream) {
  ZtColorChart* chart = new ZtColorChart();
  try {
    GetColors(*chart);
    stream.Printf("%s", chart->WriteToString().c_str());
  } catch (...) {
    chart->Delete();
    throw;
  }
  chart->Delete();
}

void ZtNamedColor2TypeTag::SwapData() {
  auto* data = static_cast<unsigned char*>(RawData());
  if (!data || RawLength() < kHeaderBytes) return;
  // The count and m are needed as numbers whichever way the swap goes, so they are read in the
  // recorded order before their bytes are turned.
  const eEndian order = GetDataOrder();
  const uint64_t m = std::min<uint64_t>(Number32(data + 8, order), kMaxSwapCoordinates);
  const unsigned long entry = EntryBytes(m);
  const uint64_t n = std::min<uint64_t>(Number32(data + 4, order), (RawLength() - kHeaderBytes) / entry);
  Swap32At(data + 4);
  Swap32At(data + 8);
  // Names are text and stay as they are; the run starts behind them. With m = 4 the first entry
  // has 7 codes in bytes 108 to 121.
  for (uint64_t i = 0; i < n; ++i)
    Swap16Run(data + kHeaderBytes + entry * i + kNameBytes, static_cast<unsigned long>(3 + m));
  ToggleDataOrder();
}
