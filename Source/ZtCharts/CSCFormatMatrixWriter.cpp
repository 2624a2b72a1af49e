#include "ZtCharts/CSCFormatMatrixWriter.h"

#include <utility>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtIO/ZtBuffer.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtIO/ZtXStream.h"

namespace {

// The column names a device (first) set writes; null for none.
const char* DeviceNames(unsigned long type) {
  if (type == ZtSpace::CMYK || type == ZtSpace::RGB) return "Cyan;Magenta;Yellow;Black";
  if (type == ZtSpace::Lab) return "L;a;b";
  if (type == ZtSpace::XYZ) return "X;Y;Z";
  return nullptr;
}

// The column names a measured (second) set writes; null for none.
const char* MeasuredNames(unsigned long type) {
  if (type == ZtSpace::Lab) return "L;a;b";
  if (type == ZtSpace::XYZ) return "X;Y;Z";
  return nullptr;
}

// Values are separated by ";": the line's first value goes without one.
void WriteValue(ZtXStream& out, double value, bool& first) {
  out.Printf(first ? "%.2f" : ";%.2f", value);
  first = false;
}

void WriteDevice(ZtXStream& out, const ZtMatrix& m, int i, bool& first) {
  if (m.GetType() == ZtSpace::RGB) {
    for (int k = 0; k < 3; ++k) WriteValue(out, 100 - m.Value(k, i) * 100 / 255, first);
    WriteValue(out, 0, first);
    return;
  }
  for (int k = 0; k < m.Height(); ++k) WriteValue(out, m.Value(k, i), first);
}

}  // namespace

CSCFormatMatrixWriter::CSCFormatMatrixWriter(const ZtMatrix& first, const ZtMatrix& second)
    : mFirst(first), mSecond(second) {}

CSCFormatMatrixWriter::~CSCFormatMatrixWriter() = default;

void CSCFormatMatrixWriter::Write2Stream(ZtStream& stream) {
  ZtMatrix device = mFirst;
  ZtMatrix measured = mSecond;
  if (ZtColorType::IsCIESpace(device.GetType()) && ZtColorType::IsDeviceSpace(measured.GetType())) {
    std::swap(device, measured);
  }
  if (ZtColorType::IsSpectralSpace(measured.GetType()))
    measured = ZtColorConversionMatrix(ZtSpace::Lab, measured);
  const char* deviceNames = DeviceNames(device.GetType());
  const char* measuredNames = MeasuredNames(measured.GetType());
  if (deviceNames && measuredNames && device.Width() != measured.Width()) ZT_THROW(ZtErr::DimMismatch);
  // A set of the wrong channel count for its type would be read past its end.
  if ((deviceNames && device.Height() < (device.GetType() == ZtSpace::CMYK ? 4 : 3)) ||
      (measuredNames && measured.Height() < 3)) {
    ZT_THROW(ZtErr::DimMismatch);
  }

  ZtXStream out(&stream, false);
  out.WriteString("% CSC gammut file\n% Version: 2\n\n% ");
  if (deviceNames) out.WriteString(deviceNames);
  if (deviceNames && measuredNames) out.WriteString(";");
  if (measuredNames) out.WriteString(measuredNames);
  out.WriteString("\n");

  const int count = deviceNames ? device.Width() : (measuredNames ? measured.Width() : 0);
  for (int i = 0; i < count; ++i) {
    bool first = true;
    if (deviceNames) WriteDevice(out, device, i, first);
    if (measuredNames) {
      for (int k = 0; k < 3; ++k) WriteValue(out, measured.Value(k, i), first);
    }
    out.WriteString("\n");
  }
}

// Written beside the earlier file and renamed over it: a write that fails
// (a full disk) leaves the earlier measurements whole.
void CSCFormatMatrixWriter::Write2File(const ZtFileSpec& spec) {
  const ZtString text = Write2String();
  ZtFileReplacement::WriteWholeFile(spec, text.c_str(), static_cast<unsigned long>(text.length()));
}

ZtString CSCFormatMatrixWriter::Write2String() {
  ZtBuffer buffer;
  buffer.Open(kZtWriteAccess);
  Write2Stream(buffer);
  return buffer.GetString();
}
