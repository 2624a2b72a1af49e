/*
 * Drives a colorimeter through a table of SDK functions and turns failed opening, measuring and
 * calibration calls into errors. Measure opens the device if needed, checks the diffuser against
 * the mode and leaves the result in mLast, from which GetData copies it. Open also fetches the
 * calibration list, which ReadWrite later uses to list and select corrections by name. The
 * connected flag is shared by the whole class, while handle, mode, list and last reading belong to
 * each object.
 */
#include "Zti1d3Device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Platform/ZtMacTools.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtInstrumentAnswer.h"
#include "ZtVendorFramework.h"

namespace {

constexpr const char* kName = "eye-one display 3";
// The diffuser is not where the mode needs it.
constexpr unsigned long kPositionError = 70;

ZtString& SupportFolderOverride() {
  static ZtString folder;
  return folder;
}

[[noreturn]] void ThrowStatus(unsigned long code, const char* format, int status) {
  ZT_THROW_MSG(code, ZtFormat(format, status).c_str());
}

// A line "<decimal code>,<text>": the text when the code matches and the
// text is not empty.
bool TextOfLine(const std::string& line, int code, std::string& text) {
  const char* start = line.c_str();
  char* end = nullptr;
  const long value = std::strtol(start, &end, 10);
  // Without digits strtol leaves end at start, so such a line is refused instead of matching code
  // 0. For code 12, "12,OLED" gives "OLED", while "12 ,OLED" fails on the blank before the comma.
  if (end == start || *end != ',' || value != code) return false;
  std::string rest(end + 1);
  const size_t stop = rest.find_first_of("\r\n");
  if (stop != std::string::npos) rest.erase(stop);
  if (rest.empty()) return false;
  text = rest;
  return true;
}

}  // namespace

bool Zti1d3Device::mConnected = false;

ZtString Zti1d3Device::SupportFolder() {
  if (!SupportFolderOverride().isEmpty()) return SupportFolderOverride();
  const std::string folder = std::string(ZtMacGetModuleFolder().c_str()) + "/i1d3 Support Files/";
  return ZtString(folder.c_str());
}

// A folder given here must end in '/', since file names are appended to it directly. An object
// that already has its list does not pass a new folder to the SDK, but technology texts are looked
// up there from the next call on.
void Zti1d3Device::SetSupportFolder(const ZtString& folder) {
  SupportFolderOverride() = folder;
}

Zti1d3Device::Zti1d3Device() : mLast(ZeroXYZ()) {
  // The status is not looked at here: when no handle comes back, Open asks again.
  ZtVendorCall(Zti1d3SDK().i1d3GetDeviceHandle, kZti1d3NotBound, 0u, &mHandle);
}

Zti1d3Device::~Zti1d3Device() {
  ZtVendorCall(Zti1d3SDK().i1d3DeviceClose, kZti1d3NotBound, mHandle);
  mConnected = false;
}

void Zti1d3Device::Open() {
  if (mConnected && mHandle) return;
  // Cleared first and set again only at the end, so that a failure in opening or in fetching the
  // list leaves the device marked closed and the next Open starts over.
  mConnected = false;
  const Zti1d3Calls& sdk = Zti1d3SDK();
  if (!mHandle) ZtVendorCall(sdk.i1d3GetDeviceHandle, kZti1d3NotBound, 0u, &mHandle);
  const int status = ZtVendorCall(sdk.i1d3DeviceOpen, kZti1d3NotBound, mHandle);
  if (status != 0) ThrowStatus(ZtErr::MeasDeviceNotFound, "eye-one display 3 error = %d", status);
  InitCalibrations();
  mConnected = true;
}

void Zti1d3Device::Close() {
  ZtVendorCall(Zti1d3SDK().i1d3DeviceClose, kZti1d3NotBound, mHandle);
  mConnected = false;
}

void Zti1d3Device::SetMode(Modes mode) {
  if (mode != kEmission && mode != kAmbient) ZT_THROW(ZtErr::IllegalMeasureMode);
  mMode = mode;
}

ZtMeasDevice::Modes Zti1d3Device::GetMode() {
  return mMode;
}

void Zti1d3Device::Measure(ZtVectorData&) {
  Open();
  CheckDiffuserPosition();
  if (mMode == kAmbient) {
    MeasureAmbient();
  } else if (mMode == kEmission) {
    MeasureEmission();
  } else {
    ZT_THROW(ZtErr::IllegalMeasureMode);
  }
}

void Zti1d3Device::GetData(ZtVectorData& data) {
  data = mLast;
}

void Zti1d3Device::CheckDiffuserPosition() {
  unsigned char position = 0;
  const int status = ZtVendorCall(Zti1d3SDK().i1d3ReadDiffuserPosition, kZti1d3NotBound, mHandle, &position);
  // Checked before the position is used, because position starts at 0, which would pass as a
  // removed diffuser in emission mode.
  if (status != 0) ThrowStatus(ZtErr::IOErr, "eye-one display 3 error=%d", status);
  if (mMode == kEmission && position != 0)
    ZT_THROW_MSG(kPositionError, "Please remove the diffuser for emmisive measurements.");
  if (mMode == kAmbient && position != 1)
    ZT_THROW_MSG(kPositionError, "Please enable the diffuser for ambient light measurements.");
}

void Zti1d3Device::MeasureEmission() {
  double xyz[3] = {0, 0, 0};
  const int status = ZtVendorCall(Zti1d3SDK().i1d3MeasureXYZ, kZti1d3NotBound, mHandle, xyz);
  if (status != 0) ThrowStatus(ZtErr::IllegalMeasurementData, "eye-one display 3 error=%d", status);
  mLast = ZtVector(3, ZtSpace::XYZ, xyz[0], xyz[1], xyz[2]);
}

void Zti1d3Device::MeasureAmbient() {
  double Yxy[3] = {0, 0, 0};
  const int status = ZtVendorCall(Zti1d3SDK().i1d3MeasureAmbient, kZti1d3NotBound, mHandle, Yxy);
  if (status != 0) ThrowStatus(ZtErr::IllegalMeasurementData, "eye-one display 3 error=%d", status);
  // The ambient reading arrives in Yxy order and is converted so that mLast is XYZ in both modes:
  // Y 50, x 0.25, y 0.5 becomes X 25, Y 50, Z 25.
  mLast = ZtColorConversion(ZtSpace::XYZ, ZtVector(3, ZtSpace::Yxy, Yxy[0], Yxy[1], Yxy[2]));
}

void Zti1d3Device::InitCalibrations() {
  if (mListFetched) return;
  const Zti1d3Calls& sdk = Zti1d3SDK();
  ZtVendorCall(sdk.i1d3SetSupportFilePath, kZti1d3NotBound, mHandle, SupportFolder().c_str());
  int count = 0;
  i1d3CALIBRATION_ENTRY** list = nullptr;
  const int status = ZtVendorCall(sdk.i1d3GetCalibrationList, kZti1d3NotBound, mHandle, &count, &list);
  if (status != 0) ThrowStatus(ZtErr::UnexpectedErr, "eye-one display 3 error=%d", status);
  mList = list;
  // A null list counts as empty, so the loops up to mCount never touch mList then. As the fetched
  // flag is set last, a failed fetch is tried again by the next Open.
  mCount = list ? count : 0;
  mListFetched = true;
}

bool Zti1d3Device::GetTechnologyString(int code, char* text, long size) {
  if (!text || size < 1) return false;
  const std::string path = std::string(SupportFolder().c_str()) + "TechnologyStrings.txt";
  std::ifstream file(path, std::ios::binary);
  std::string line;
  std::string found;
  // The file is read afresh on each call, and the first line with this code and a non-empty text
  // wins. Binary mode keeps a '\r' at the line end, which TextOfLine cuts off.
  while (std::getline(file, line)) {
    if (!TextOfLine(line, code, found)) continue;
    const ZtString name(found.c_str());
    // One byte is kept for the terminator: a size of 256 takes at most 255 bytes, a size of 1
    // gives an empty text.
    const size_t length = std::min(static_cast<size_t>(name.length()), static_cast<size_t>(size - 1));
    std::memcpy(text, name.c_str(), length);
    text[length] = '\0';
    return true;
  }
  return false;
}

ZtString Zti1d3Device::GetCalName(const i1d3CALIBRATION_ENTRY* entry) {
  if (!entry) return ZtString();
  char text[256];
  if (entry->kind == 3 && GetTechnologyString(entry->technology, text, sizeof(text))) return ZtString(text);
  return ZtString(entry->name ? entry->name : "");
}

void Zti1d3Device::AnswerCurrentCalibration(char* out, long size) {
  if (!out) ZT_THROW(ZtErr::ArgErr);
  if (!mConnected) return;
  i1d3CALIBRATION_ENTRY* entry = nullptr;
  const int status = ZtVendorCall(Zti1d3SDK().i1d3GetCalibration, kZti1d3NotBound, mHandle, &entry);
  if (status != 0 || !entry) ThrowStatus(ZtErr::UnexpectedErr, "eye-one display 3 error=%d", status);
  mCurrent = entry;
  ZtInstrumentAnswer(GetCalName(entry).c_str(), out, size);
}

void Zti1d3Device::SelectCalibration(const char* name) {
  if (!mConnected || !name) return;
  for (int i = 0; i < mCount; ++i) {
    // Compares with the same names that AnswerCalibrationNames gives out. Of entries with equal
    // names the first is taken, and an unknown name changes nothing and raises no error.
    if (GetCalName(mList[i]) != ZtString(name)) continue;
    const int status = ZtVendorCall(Zti1d3SDK().i1d3SetCalibration, kZti1d3NotBound, mHandle, mList[i]);
    if (status != 0) ThrowStatus(ZtErr::UnexpectedErr, "eye-one display 3 error=%d", status);
    return;
  }
}

void Zti1d3Device::AnswerCalibrationNames(char* out, long size) {
  std::string names;
  for (int i = 0; i < mCount; ++i) {
    if (i > 0) names += '\t';
    names += GetCalName(mList[i]).c_str();
  }
  ZtInstrumentAnswer(names.c_str(), out, size);
}

void Zti1d3Device::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  if (ZtIsKey(key, "Name")) return ZtInstrumentAnswer(kName, out, size, 50);
  if (ZtIsKey(key, "SupportsMode")) {
    ZtInstrumentCheckBuffer(out, size, 2);
    if (!in) ZT_THROW(ZtErr::ArgErr);
    const int mode = std::atoi(in);
    return ZtInstrumentAnswer(mode == kEmission || mode == kAmbient ? "1" : "0", out, size);
  }
  if (ZtIsKey(key, "SerialNumber")) {
    ZtInstrumentCheckBuffer(out, size, 22);
    if (!mConnected) return;
    // The SDK writes up to 22 bytes; the answer is cut and terminated within.
    char serial[64] = {};
    if (ZtVendorCall(Zti1d3SDK().i1d3GetSerialNumber, kZti1d3NotBound, mHandle, serial) != 0) return;
    // 21 characters and the terminator fill exactly the 22 bytes that the buffer check above asked
    // for.
    serial[21] = '\0';
    return ZtInstrumentAnswer(serial, out, size);
  }
  if (ZtIsKey(key, "SupportsDeviceCalibrations")) {
    if (!out || size < 2) ZT_THROW(ZtErr::ArgErr);
    return ZtInstrumentAnswer("1", out, size);
  }
  if (ZtIsKey(key, "GetDeviceCalibration") || ZtIsKey(key, "GetDeviceCalibrationName"))
    return AnswerCurrentCalibration(out, size);
  if (ZtIsKey(key, "SetDeviceCalibration")) return SelectCalibration(in);
  if (ZtIsKey(key, "GetDeviceCalibrationNames")) return AnswerCalibrationNames(out, size);
  ZtMeasDevice::ReadWrite(key, in, out, size);
}

void* Zti1d3Device::New(long) {
  // The pointer becomes a ZtMeasDevice first, because void* carries no type and the Delete
  // registered beside New belongs to that base class.
  return static_cast<ZtMeasDevice*>(new Zti1d3Device());
}

void Zti1d3Device::RegisterModule(ZtPluginRegisterFunc registerFunc) {
  ZtRegisterModule(registerFunc, New, ZtMeasDevice::Delete, kName, kZtMeasDeviceCategory);
}
