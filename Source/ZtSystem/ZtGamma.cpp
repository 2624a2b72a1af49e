#include "ZtSystem/ZtGamma.h"

#include <cmath>
#include <cstring>

#include "Platform/ZtXRandRGamma.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtMath/ZtTrafo.h"
#include "ZtMath/ZtValueConversion.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtMonitorSimulation.h"

namespace {

constexpr uint32_t kTableType = 0;
constexpr uint32_t kFormulaType = 1;
constexpr int kChannels = 3;
constexpr int kEntries = 256;
constexpr long kHeaderBytes = 10;
constexpr long kMinRecord = 12;
constexpr long kFormulaBytes = 40;
const char* const kSimulationKey = "VideoCardGamma";
const char* const kChannelNames[kChannels] = {"red", "green", "blue"};

// The least a channel of a calibration rises from its first entry to its
// last: one step of an 8-bit output. A channel that rises less (flat at 0,
// stuck at 65535) shows one level for every input; the most extreme
// targets (2000 K at 20 cd/m2 on a display of 1000) still rise by some
// 1200 in blue.
constexpr long kLeastChannelRise = 257;
// The least the three channels rise together (Validate).
constexpr long kLeastRise = 1000;

std::string TooLittleRise(long sum) {
  return ZtFormat("its channels rise by %ld together, a calibration's by %ld or more", sum, kLeastRise);
}

// With "MonitorSimulation" on the tables live in the simulation, X or not
// (the display list then names simulated displays too).
bool SimulationOn() {
  return ZtGlobalData::GetBool("MonitorSimulation", false);
}

// Reading and writing record fields at a byte offset, in host order and in
// big-endian order; every access is bounds-checked by the callers' length
// checks before it happens.
uint16_t Host16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
uint32_t Host32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void PutHost16(uint8_t* p, uint16_t v) {
  std::memcpy(p, &v, sizeof v);
}
void PutHost32(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, sizeof v);
}
uint16_t Big16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t Big32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void PutBig16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void PutBig32(uint8_t* p, uint32_t v) {
  PutBig16(p, static_cast<uint16_t>(v >> 16));
  PutBig16(p + 2, static_cast<uint16_t>(v));
}

// The bytes of a table's entries, or -1 for a shape the working table cannot
// take (3 channels of 256 entries of 1 or 2 bytes).
long TableEntryBytes(uint16_t channels, uint16_t entries, uint16_t size) {
  if (channels != kChannels || entries != kEntries || (size != 1 && size != 2)) return -1;
  return static_cast<long>(channels) * entries * size;
}

// An exchange-form record turned into a new host-order record of the same
// length. Type, shape and length are checked before anything is converted,
// so only bytes that the record holds are read.
std::vector<uint8_t> ExchangeToHost(const uint8_t* data, long length) {
  if (!data) ZT_THROW(ZtErr::ArgErr);
  if (length < kMinRecord) ZT_THROW(ZtErr::FormatErr);
  std::vector<uint8_t> host(data, data + length);
  const uint32_t type = Big32(data);
  PutHost32(host.data(), type);
  if (type == kTableType) {
    const uint16_t channels = Big16(data + 4);
    const uint16_t entries = Big16(data + 6);
    const uint16_t size = Big16(data + 8);
    const long entryBytes = TableEntryBytes(channels, entries, size);
    if (entryBytes < 0 || length < kHeaderBytes + entryBytes) ZT_THROW(ZtErr::FormatErr);
    PutHost16(host.data() + 4, channels);
    PutHost16(host.data() + 6, entries);
    PutHost16(host.data() + 8, size);
    if (size == 2) {
      for (long k = 0; k < entryBytes; k += 2) {
        PutHost16(host.data() + kHeaderBytes + k, Big16(data + kHeaderBytes + k));
      }
    }
  } else if (type == kFormulaType) {
    if (length < kFormulaBytes) ZT_THROW(ZtErr::FormatErr);
    for (long k = 4; k < kFormulaBytes; k += 4) PutHost32(host.data() + k, Big32(data + k));
  } else {
    ZT_THROW(ZtErr::FormatErr);
  }
  return host;
}

}  // namespace

// --- ZtGamma ---------------------------------------------------------------------------

ZtGamma* ZtGamma::New() {
  return new ZtMacCMGamma();
}

ZtGamma::~ZtGamma() = default;

void ZtGamma::Delete() {
  delete this;
}

bool ZtGamma::Supported() {
  return true;
}

int ZtGamma::GetMonitorIndex() const {
  return mMonitorIndex;
}

void ZtGamma::SetMonitorIndex(int index) {
  mMonitorIndex = index;
}

void ZtGamma::MakePermanent() {}

void ZtGamma::Validate() const {
  const int n = ValueCount();
  long sum = 0;
  for (int c = 0; c < kChannels; ++c) sum += static_cast<long>(GetValue(c, n - 1)) - GetValue(c, 0);
  if (sum < kLeastRise) ZT_THROW_DETAIL(ZtErr::InvalidGammaTable, TooLittleRise(sum).c_str());
}

std::string ZtGamma::CalibrationDefect() const {
  const int n = ValueCount();
  if (n < 2) return "it holds no entries";
  bool allZero = true;
  for (int c = 0; c < kChannels && allZero; ++c) {
    for (int i = 0; i < n && allZero; ++i) allZero = GetValue(c, i) == 0;
  }
  if (allZero) return "every entry is 0";
  long sum = 0;
  for (int c = 0; c < kChannels; ++c) {
    // Every entry at or above the one before: a channel that falls
    // anywhere turns its ramp over there.
    for (int i = 1; i < n; ++i) {
      const long before = GetValue(c, i - 1);
      const long at = GetValue(c, i);
      if (at < before) {
        return ZtFormat("its %s channel falls, from %ld at entry %d to %ld at entry %d", kChannelNames[c],
                        before, i - 1, at, i);
      }
    }
    const long first = GetValue(c, 0);
    const long last = GetValue(c, n - 1);
    if (last - first < kLeastChannelRise) {
      return ZtFormat(
          "its %s channel rises by %ld only, from %ld to %ld; a calibration's rises by %ld or more",
          kChannelNames[c], last - first, first, last, kLeastChannelRise);
    }
    sum += last - first;
  }
  // And together as Validate asks.
  if (sum < kLeastRise) return TooLittleRise(sum);
  return std::string();
}

void ZtGamma::Fill(ZtTrafo* trafo) {
  const int n = ValueCount();
  for (int i = 0; i < n; ++i) {
    const double g = n > 1 ? static_cast<double>(i) / (n - 1) * 255.0 : 0.0;
    ZtVector rgb(3, ZtSpace::RGB, g, g, g);
    if (trafo) rgb = trafo->Transform(rgb);
    for (int c = 0; c < kChannels; ++c) SetValue(c, i, double2ushort(rgb[c], 0, 255));
  }
  Validate();
}

void ZtGamma::Fill(const ZtVector& min, const ZtVector& max, const ZtVector& gamma) {
  const int n = ValueCount();
  for (int i = 0; i < n; ++i) {
    const double x = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    for (int c = 0; c < kChannels; ++c) {
      const double b = std::pow(x, gamma[c]);
      // max x b + (1 - b) x min, written so that it rises with b by every
      // rounding: a flat channel (min = max) stays one value, not one that
      // wobbles by an entry where the other form rounds differently.
      SetValue(c, i, double2ushort(min[c] + (max[c] - min[c]) * b, 0, 255));
    }
  }
  Validate();
}

void ZtGamma::GetCurve(int channel, ZtVector& curve) const {
  const int n = ValueCount();
  curve.SetDim(n);
  for (int i = 0; i < n; ++i) curve[i] = GetValue(channel, i) / 65535.0;
}

// --- ZtMacCMGamma ----------------------------------------------------------------------

ZtMacCMGamma::ZtMacCMGamma() {
  InitGammaData();
}

void ZtMacCMGamma::InitGammaData() {
  mRecord.assign(kRecordLength, 0);
  PutHost32(mRecord.data(), kTableType);
  PutHost16(mRecord.data() + 4, kChannels);
  PutHost16(mRecord.data() + 6, kEntries);
  PutHost16(mRecord.data() + 8, 2);
  const ZtVector black(3, ZtSpace::RGB, 0, 0, 0);
  const ZtVector white(3, ZtSpace::RGB, 255, 255, 255);
  const ZtVector linear(3, ZtSpace::RGB, 1, 1, 1);
  Fill(black, white, linear);
}

long ZtMacCMGamma::GammaDataSize() const {
  return 39 + static_cast<long>(Host16(mRecord.data() + 4)) * Host16(mRecord.data() + 6) *
                  Host16(mRecord.data() + 8);
}

void ZtMacCMGamma::CheckRecord() const {
  if (mRecord.empty()) ZT_THROW(ZtErr::PtrInvalid);
}

int ZtMacCMGamma::ValueCount() const {
  if (mRecord.empty()) return 0;
  return Host32(mRecord.data()) == kFormulaType ? kEntries : Host16(mRecord.data() + 6);
}

unsigned short ZtMacCMGamma::GetValue(int channel, int index) const {
  CheckRecord();
  if (channel < 0 || channel >= kChannels || index < 0 || index >= ValueCount()) return 0;
  const uint16_t channels = Host16(mRecord.data() + 4);
  const uint16_t size = Host16(mRecord.data() + 8);
  const long at = static_cast<long>(channels == 1 ? 0 : channel) * ValueCount() + index;
  if (size == 1) return static_cast<unsigned short>(mRecord[static_cast<size_t>(kHeaderBytes + at)] * 257);
  if (size == 2) return Host16(mRecord.data() + kHeaderBytes + 2 * at);
  return 0;
}

void ZtMacCMGamma::SetValue(int channel, int index, unsigned short value) {
  CheckRecord();
  if (channel < 0 || channel >= kChannels || index < 0 || index >= ValueCount()) ZT_THROW(ZtErr::IndexError);
  const uint16_t channels = Host16(mRecord.data() + 4);
  const uint16_t size = Host16(mRecord.data() + 8);
  const long at = static_cast<long>(channels == 1 ? 0 : channel) * ValueCount() + index;
  if (size == 1) mRecord[static_cast<size_t>(kHeaderBytes + at)] = static_cast<uint8_t>(value >> 8);
  if (size == 2) PutHost16(mRecord.data() + kHeaderBytes + 2 * at, value);
}

const void* ZtMacCMGamma::GetData(long& length) {
  CheckRecord();
  length = GammaDataSize();
  std::vector<uint8_t> big(static_cast<size_t>(length), 0);
  const long entryBytes = length - 39;
  PutBig32(big.data(), Host32(mRecord.data()));
  PutBig16(big.data() + 4, Host16(mRecord.data() + 4));
  PutBig16(big.data() + 6, Host16(mRecord.data() + 6));
  PutBig16(big.data() + 8, Host16(mRecord.data() + 8));
  for (long k = 0; k < entryBytes; k += 2) {
    PutBig16(big.data() + kHeaderBytes + k, Host16(mRecord.data() + kHeaderBytes + k));
  }
  mExport.swap(big);
  return mExport.data();
}

void ZtMacCMGamma::SetData(const void* data, long length) {
  // A new buffer: data may be the export buffer itself (SetData(GetData())).
  std::vector<uint8_t> host = ExchangeToHost(static_cast<const uint8_t*>(data), length);
  SetNativeData(host.data(), length);
  mExport.swap(host);
}

void ZtMacCMGamma::SetNativeData(const void* record, long length) {
  if (!record) ZT_THROW(ZtErr::ArgErr);
  if (length < kMinRecord) ZT_THROW(ZtErr::FormatErr);
  const auto* bytes = static_cast<const uint8_t*>(record);
  const uint32_t type = Host32(bytes);
  if (type == kTableType) {
    SetDataTable(bytes, length);
  } else if (type == kFormulaType) {
    SetDataFormula(bytes, length);
  } else {
    ZT_THROW(ZtErr::FormatErr);
  }
}

void ZtMacCMGamma::SetDataTable(const uint8_t* table, long length) {
  if (!table) ZT_THROW(ZtErr::ArgErr);
  if (length < kMinRecord || Host32(table) != kTableType) ZT_THROW(ZtErr::FormatErr);
  const uint16_t size = Host16(table + 8);
  const long entryBytes = TableEntryBytes(Host16(table + 4), Host16(table + 6), size);
  if (entryBytes < 0 || length < kHeaderBytes + entryBytes) ZT_THROW(ZtErr::FormatErr);
  std::vector<uint16_t> entries(kChannels * kEntries);
  for (int k = 0; k < kChannels * kEntries; ++k) {
    entries[static_cast<size_t>(k)] = size == 1 ? static_cast<uint16_t>(table[kHeaderBytes + k] * 257)
                                                : Host16(table + kHeaderBytes + 2 * k);
  }
  FromChannels(entries);
}

void ZtMacCMGamma::SetDataFormula(const uint8_t* formula, long length) {
  if (!formula) ZT_THROW(ZtErr::ArgErr);
  if (length < kFormulaBytes || Host32(formula) != kFormulaType) ZT_THROW(ZtErr::FormatErr);
  double values[9];
  for (int k = 0; k < 9; ++k) values[k] = fixedlong2double(static_cast<int32_t>(Host32(formula + 4 + 4 * k)));
  // A gamma of 0 or below, or a minimum or maximum outside 0 to 1, gives
  // entries the table cannot hold (a power of 0 to a negative gamma has no
  // value): such a formula is no calibration.
  for (int c = 0; c < kChannels; ++c) {
    const double gamma = values[3 * c];
    const double least = values[3 * c + 1];
    const double most = values[3 * c + 2];
    if (!(gamma > 0) || least < 0 || least > 1 || most < 0 || most > 1) {
      ZT_THROW_DETAIL(ZtErr::InvalidGammaTable,
                      ZtFormat("its %s channel's formula lies outside the range of a calibration (gamma %g, "
                               "minimum %g, maximum %g; a calibration's gamma lies above 0, its minimum and "
                               "maximum within 0 to 1)",
                               kChannelNames[c], gamma, least, most)
                          .c_str());
    }
  }
  const ZtVector gamma(3, ZtSpace::RGB, values[0], values[3], values[6]);
  const ZtVector min(3, ZtSpace::RGB, values[1] * 255, values[4] * 255, values[7] * 255);
  const ZtVector max(3, ZtSpace::RGB, values[2] * 255, values[5] * 255, values[8] * 255);
  Fill(min, max, gamma);
}

void ZtMacCMGamma::ToChannels(std::vector<uint16_t>& entries) const {
  entries.resize(kChannels * kEntries);
  for (int c = 0; c < kChannels; ++c) {
    for (int i = 0; i < kEntries; ++i) entries[static_cast<size_t>(c * kEntries + i)] = GetValue(c, i);
  }
}

void ZtMacCMGamma::FromChannels(const std::vector<uint16_t>& entries) {
  for (int c = 0; c < kChannels; ++c) {
    for (int i = 0; i < kEntries; ++i) SetValue(c, i, entries[static_cast<size_t>(c * kEntries + i)]);
  }
}

void ZtMacCMGamma::Get() {
  const unsigned long id = ZtMonitorMgr::Instance()->GetMonitorID(GetMonitorIndex());
  std::vector<uint16_t> entries;
  const ZtXRandRGamma::Result result =
      SimulationOn() ? ZtXRandRGamma::kNoDisplay : ZtXRandRGamma::Read(id, entries);
  if (result == ZtXRandRGamma::kFailed) ZT_THROW(ZtErr::VideocardHasNoGammaTable);
  if (result == ZtXRandRGamma::kOK) {
    FromChannels(entries);
    return;
  }
  // No X display: the simulated display's table, the identity when it has none.
  const ZtString hex = ZtMonitorSimulation().GetString(kSimulationKey, ZtString(), static_cast<int>(id) - 1);
  if (hex.isEmpty()) {
    InitGammaData();
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(hex.BinSize()));
  hex.Str2Bin(bytes.data(), nullptr);
  SetData(bytes.data(), static_cast<long>(bytes.size()));
}

void ZtMacCMGamma::Set() {
  const unsigned long id = ZtMonitorMgr::Instance()->GetMonitorID(GetMonitorIndex());
  std::vector<uint16_t> entries;
  ToChannels(entries);
  const ZtXRandRGamma::Result result =
      SimulationOn() ? ZtXRandRGamma::kNoDisplay : ZtXRandRGamma::Write(id, entries);
  if (result == ZtXRandRGamma::kFailed) ZT_THROW(ZtErr::VideocardHasNoGammaTable);
  if (result == ZtXRandRGamma::kOK) return;
  long length = 0;
  const void* data = GetData(length);
  ZtString hex;
  hex.Bin2Str(data, length);
  ZtMonitorSimulation().SetString(kSimulationKey, hex, static_cast<int>(id) - 1);
}
