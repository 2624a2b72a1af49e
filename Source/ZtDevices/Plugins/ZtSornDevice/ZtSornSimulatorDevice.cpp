/*
 * Stands in for the board without a link: values are kept as text in mSimulation, under a key for
 * each property or control. Brightness, contrast, gains, saturation and hue are stored as named
 * numbers, while ReadControl and WriteControl use numbered keys, so setting the brightness does
 * not change control 16. Methods inherited from ZtSornController that use those two calls reach
 * the stored text instead of packets.
 */
#include "ZtSornSimulatorDevice.h"

#include <cstdlib>

#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtString.h"

namespace {

// Display -1 with no port key: the first described display.
constexpr int kDisplay = -1;

// The address is in two hex digits: control 29 has the key Control_1d.
ZtString ControlKey(unsigned char address) {
  return ZtString(ZtFormat("Control_%02x", address).c_str());
}

}  // namespace

void* ZtSornSimulatorDevice::New(long) {
  return static_cast<ZtSornDevice*>(new ZtSornSimulatorDevice());
}

void ZtSornSimulatorDevice::Delete(void* device) {
  if (device) static_cast<ZtSornDevice*>(device)->Delete();
}

// A property that was never set reads as 1.0.
double ZtSornSimulatorDevice::GetValue(const char* key) const {
  return mSimulation.GetString(ZtString(key), ZtString("1.0"), kDisplay).atof();
}

void ZtSornSimulatorDevice::SetValue(const char* key, double value) const {
  mSimulation.SetString(ZtString(key), ZtString(ZtFormat("%f", value).c_str()), kDisplay);
}

unsigned char ZtSornSimulatorDevice::ReadControl(unsigned char address) {
  // A control that was never written gives the question mark, which strtol turns into 0.
  const ZtString text = mSimulation.GetString(ControlKey(address), ZtString("?"), kDisplay);
  return static_cast<unsigned char>(std::strtol(text.c_str(), nullptr, 10) & 0xFF);
}

void ZtSornSimulatorDevice::WriteControl(unsigned char address, unsigned char value) {
  // Written in decimal because ReadControl parses in base 10.
  mSimulation.SetString(ControlKey(address), ZtString(ZtFormat("%d", value).c_str()), kDisplay);
}

int ZtSornSimulatorDevice::InputSource() {
  return ReadControl(4);
}

void ZtSornSimulatorDevice::SetBrightness(double value) {
  SetValue("Brightness", value);
}
double ZtSornSimulatorDevice::GetBrightness() {
  return GetValue("Brightness");
}
void ZtSornSimulatorDevice::SetContrast(double value) {
  SetValue("Contrast", value);
}
double ZtSornSimulatorDevice::GetContrast() {
  return GetValue("Contrast");
}
void ZtSornSimulatorDevice::SetRedGain(double value) {
  SetValue("RedGain", value);
}
void ZtSornSimulatorDevice::SetGreenGain(double value) {
  SetValue("GreenGain", value);
}
void ZtSornSimulatorDevice::SetBlueGain(double value) {
  SetValue("BlueGain", value);
}
double ZtSornSimulatorDevice::GetRedGain() {
  return GetValue("RedGain");
}
double ZtSornSimulatorDevice::GetGreenGain() {
  return GetValue("GreenGain");
}
double ZtSornSimulatorDevice::GetBlueGain() {
  return GetValue("BlueGain");
}
void ZtSornSimulatorDevice::SetUserRGB() {
  // Control 3 is the preset, with the same values as on the real board: 3 for user, 1 for neutral.
  WriteControl(3, 3);
}
void ZtSornSimulatorDevice::SetNeutralRGB() {
  WriteControl(3, 1);
}
void ZtSornSimulatorDevice::SetSaturation(double value) {
  SetValue("Saturation", value);
}
double ZtSornSimulatorDevice::GetSaturation() {
  return GetValue("Saturation");
}
void ZtSornSimulatorDevice::SetHue(double value) {
  SetValue("Hue", value);
}
double ZtSornSimulatorDevice::GetHue() {
  return GetValue("Hue");
}

void ZtSornSimulatorDevice::SetRGBCurve(double value, ZtProgress* progress) {
  // The base method builds the three curves, and its virtual call then comes back to
  // SetRGBCalibration below, so no table is sent to a board.
  ZtSornController::SetRGBCurve(value, progress);
}

void ZtSornSimulatorDevice::SetRGBCalibration(ZtTrafo& calibration, ZtProgress* progress) {
  mSimulation.SetRGBCalibration(calibration, progress);
}
