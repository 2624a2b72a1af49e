#include "MCLib/MCGuideMeasPanelBase.h"

#include <cmath>
#include <exception>

#include "MCLib/MCGuide.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtCIETrafo.h"
#include "ZtColor/ZtColorText.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDate.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasDeviceTools.h"
#include "ZtDocWriters/ZtDocWriter.h"
#include "ZtSystem/ZtSystem.h"

int MCGuideMeasPanelBase::mDeviceUse = 0;
long MCGuideMeasPanelBase::gLastMonitorIndex = -1;

namespace {

// The product's start guide (MCGuideOrvane) shows the placement text only
// for its own device use.
constexpr int kStartGuideDeviceUse = 88;
// A real instrument gets this long for the display to settle on a new patch.
constexpr long kSettleMilliseconds = 250;

using ZtMeasDeviceTools::Ask;

// Each component with format, joined without separator.
ZtString Join(const ZtVector& v, const char* format) {
  std::string text;
  for (int i = 0; i < v.GetDim(); ++i) text += ZtFormat(format, v[i]);
  return ZtString(text.c_str());
}

// "%d %d %d" of the components limited to 0..255 and rounded half up.
ZtString RGBText(const ZtVector& rgb) {
  int channel[3] = {0, 0, 0};
  for (int i = 0; i < 3 && i < rgb.GetDim(); ++i) {
    const double value = rgb[i] < 0.0 ? 0.0 : (rgb[i] > 255.0 ? 255.0 : rgb[i]);
    channel[i] = static_cast<int>(value + 0.5);
  }
  return ZtString(ZtFormat("%d %d %d", channel[0], channel[1], channel[2]).c_str());
}

bool SameColor(const ZtVector& a, const ZtVector& b) {
  if (a.GetDim() != b.GetDim()) return false;
  for (int i = 0; i < a.GetDim(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Error 39 with the instrument's own description of what went wrong, for
// failures that do not come as a ZtError.
std::exception_ptr DeviceFailure(ZtMeasDevice* device) {
  ZtString lastError;
  try {
    lastError = Ask(device, "LastError", 1000);
  } catch (...) {
  }
  try {
    ZT_THROW_MSG(ZtErr::MeasDeviceNotFound, lastError.c_str());
  } catch (...) {
    return std::current_exception();
  }
}

bool IsDeviceNotFound(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ZtError& e) {
    return e.GetErr() == ZtErr::MeasDeviceNotFound;
  } catch (...) {
    return false;
  }
}

}  // namespace

void MCGuideMeasPanelBase::BeginReport(ZtDocWriter& writer, const char* headline, const ZtString& profile) {
  // The headline is the document's title too (the PDF's information, the
  // HTML page's title), read by the writers at their Begin and End.
  writer.SetOption("Title", headline);
  writer.Begin();
  writer.Headline(headline);
  writer.Text("\n");
  writer.SetOption("TableBorder", "0");
  writer.SetOption("CellWidths", "150");
  writer.BeginTable(2);
  writer.TableCell("Date: ");
  writer.TableCell(ZtSystem::GetDate().GetReportString());
  writer.TableCell("Profile: ");
  writer.TableCell(profile);
}

long MCGuideMeasPanelBase::MessageValue(double value) {
  // Beyond ±2^62 a long cannot hold every value; no indicator comes near.
  constexpr double kLimit = 4611686018427387904.0;
  if (!std::isfinite(value) || value >= kLimit || value <= -kLimit) return 0;
  return static_cast<long>(value);
}

MCGuideMeasPanelBase::MCGuideMeasPanelBase(MCGuide& guide, long id, long openCommand, long drawCommand)
    : MCGuidePanel(guide, id, openCommand, 0), mDrawCommand(drawCommand), mColor(WhiteRGB()) {}

MCGuideMeasPanelBase::~MCGuideMeasPanelBase() = default;

void MCGuideMeasPanelBase::DoMessage(const ZtMessage& message) {
  mDrawing = false;
  MCGuidePanel::DoMessage(message);
}

void MCGuideMeasPanelBase::Activate() {
  MCGuidePanel::Activate();
  ZtMeasDevice* device = mGuide.GetDevice(false);
  ZtMeasDeviceMgr* manager = ZtMeasDeviceMgr::Instance();
  if (mDeviceUseOfPage == mDeviceUse && !manager->ShowPlaceOnDisplayMessage(device)) return;
  if (mGuide.GetGuideType() == MCGuideOrvane) {
    if (mDeviceUseOfPage == kStartGuideDeviceUse) {
      device = OpenDevice();
      CallUI(ZtMessage(ZtInfoBox, 0, 0,
                       ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(device, kStartGuideDeviceUse)));
    }
  } else {
    const ZtString text = ZtMeasDeviceMgr::GetDeviceOnMonitorMessage(device, mDeviceUseOfPage);
    if (!text.isEmpty()) CallUI(ZtMessage(ZtInfoBox, 0, 0, text));
  }
  manager->SetPlaceOnDisplayMessage(device, false);
  mDeviceUse = mDeviceUseOfPage;
}

void MCGuideMeasPanelBase::DeActivate() {
  Stop();
  MCGuidePanel::DeActivate();
}

ZtMeasDevice* MCGuideMeasPanelBase::OpenDevice() {
  return mGuide.GetDevice(true);
}

ZtMeasDevice* MCGuideMeasPanelBase::GetDevice() {
  return mGuide.GetDevice(true);
}

void MCGuideMeasPanelBase::CloseDevice() {
  mGuide.CloseDevice();
}

void MCGuideMeasPanelBase::Start() {
  ZtSystem::SystemActive(true);
  mRunning = true;
}

void MCGuideMeasPanelBase::Stop() {
  ZtSystem::SystemActive(false);
  mRunning = false;
  // A page that unloaded the card's table for its readings gives it back.
  mGuide.RestoreCardTable();
}

void MCGuideMeasPanelBase::ToggleRunning() {
  if (mRunning) {
    Stop();
  } else {
    Start();
  }
}

void MCGuideMeasPanelBase::SendRunButton(long command, bool running) {
  if (running) {
    SendToGUI(command, 5, ZtString("Stop"));
  } else {
    SendToGUI(command, 6, ZtString("Start"));
  }
}

bool MCGuideMeasPanelBase::EndRun(int& state, long command) {
  if (state == 0) return false;
  state = 0;
  SendRunButton(command, false);
  return true;
}

void MCGuideMeasPanelBase::MeasureStartWhite() {
  const int type = mGuide.GetGuideType();
  if (type == MCGuideHvBasic || type == MCGuideHvPro) MeasureXYZ(ZtString("255 255 255"));
}

void MCGuideMeasPanelBase::DrawColor(const ZtString& text) {
  if (mDrawCommand == 0) return;
  const ZtVector rgb = ZtString2ZtColor(ZtSpace::RGB, text);
  SendToGUI(mDrawCommand, 0, text);
  if (SameColor(rgb, mColor)) return;
  ZtMeasDevice* device = OpenDevice();
  mDrawing = true;
  mColor = rgb;
  if (ZtMeasDeviceMgr::IsRealDevice(device)) ZtSystem::Delay(kSettleMilliseconds);
}

void MCGuideMeasPanelBase::DrawColor(const ZtVector& rgb) {
  DrawColor(RGBText(rgb));
}

void MCGuideMeasPanelBase::DrawColorAgain(const ZtVector& rgb) {
  // No colour the page can show: the next one is drawn whatever it is.
  mColor = ZtVector(3, ZtSpace::RGB, -1.0, -1.0, -1.0);
  DrawColor(rgb);
}

ZtVector MCGuideMeasPanelBase::GetColor() const {
  return mColor;
}

bool MCGuideMeasPanelBase::IsDrawing() const {
  return mDrawing;
}

ZtVector MCGuideMeasPanelBase::DoMeasurement() {
  ZtMeasDevice* device = OpenDevice();
  ZtVector result = ZeroXYZ();
  if (!device) {
    Stop();
    ZT_THROW(ZtErr::MeasDeviceNotFound);
  }
  // One reading; the failure, if any, as a pending error.
  auto measure = [&](bool reopen) -> std::exception_ptr {
    try {
      if (reopen) {
        device->Close();
        device->Open();
      } else {
        ZtSystem::SystemActive(true);
      }
      ZtVector colour = mColor;
      device->Measure(colour);
      device->GetData(result);
      if (!reopen) mDeviceName = Ask(device, "Name", 100);
      return nullptr;
    } catch (const ZtError&) {
      return std::current_exception();
    } catch (...) {
      return DeviceFailure(device);
    }
  };
  std::exception_ptr pending = measure(false);
  // An instrument that lost its connection often answers again once it was
  // closed and opened.
  if (pending && IsDeviceNotFound(pending)) pending = measure(true);
  if (!pending) return result;
  Stop();
  std::rethrow_exception(pending);
}

ZtVector MCGuideMeasPanelBase::MeasureXYZ() {
  TestDeviceCalibration();
  const ZtVector raw = DoMeasurement();
  const ZtVector xyz = ZtCIEConversion(ZtSpace::XYZ, raw);
  const ZtVector yxy = ZtColorConversion(ZtSpace::Yxy, xyz);
  const ZtVector kelvin = ZtColorConversion(ZtSpace::Kelvin, xyz);
  const ZtString lines[6] = {
      Join(mColor, "%5.1f "),
      Join(xyz, "%5.2f "),
      ZtString(),
      raw.GetType() == ZtSpace::Emission ? Join(raw, "%5.2f ") : ZtString(),
      ZtString(ZtFormat("%5.2f %5.4f %5.4f", yxy[0], yxy[1], yxy[2]).c_str()),
      ZtString(ZtFormat("%5.0f", kelvin[0]).c_str()),
  };
  for (int line = 0; line < 6; ++line) SendToGUI(MCMeasuredValues, line, lines[line]);
  return xyz;
}

ZtVector MCGuideMeasPanelBase::MeasureXYZ(const ZtString& text) {
  DrawColor(text);
  return MeasureXYZ();
}

ZtVector MCGuideMeasPanelBase::MeasureXYZ(const ZtVector& rgb) {
  return MeasureXYZ(RGBText(rgb));
}

void MCGuideMeasPanelBase::TestDeviceCalibration() {
  const long index = mGuide.GetMonitorIndex();
  if (index == gLastMonitorIndex) return;
  gLastMonitorIndex = index;
  ZtMeasDevice* device = OpenDevice();
  const ZtVector remembered = mColor;
  if (!device) return;
  try {
    if (Ask(device, "Name", 100).cmp("eye-one display 2") != 0) return;
    if (Ask(device, "CRT-Mode", 100).cmp("0") == 0) return;
    DrawColor(ZtString("255 255 255"));
    device->BlackCalibration();
    DrawColor(remembered);
  } catch (...) {
    Stop();
    throw;
  }
}
