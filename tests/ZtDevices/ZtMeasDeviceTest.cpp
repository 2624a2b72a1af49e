/*
 * Checks what a measuring device inherits from its base class and how a layer wraps another
 * device. A minimal device overrides the pure operations and counts calls, so the remaining
 * answers come from the base class. Text answers go through a helper that hands ReadWrite a
 * prefilled buffer, which makes a missing terminator visible. The layer tests follow ownership
 * through a counter that the device raises in its destructor: deleting a layer or replacing its
 * device frees the wrapped device, while the layer's plain destructor does not.
 */
#include "ZtDevices/ZtMeasDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtError.h"
#include "ZtDevices/ZtMeasDeviceLayer.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztmeasdevice_test {

// A device that only answers the pure operations and counts what happens.
class CountingDevice : public ZtMeasDevice {
 public:
  // The counter belongs to the test, because it has to be read after the device is gone. Null
  // switches the counting off.
  explicit CountingDevice(int* deleted = nullptr) : mDeleted(deleted) {}
  ~CountingDevice() override {
    if (mDeleted) ++*mDeleted;
  }
  void Open() override { ++opened; }
  void Close() override { ++closed; }
  Modes GetMode() override { return kEmission; }
  void Measure(ZtVectorData&) override { ++measured; }
  // The reading is typed XYZ and differs from what Measure received, so a test can tell that
  // GetData really reached this device.
  void GetData(ZtVectorData& data) override { data = ZtVector(3, ZtSpace::XYZ, 1.0, 2.0, 3.0); }

  int opened = 0;
  int closed = 0;
  int measured = 0;

 private:
  // Not owned, may be null, and must outlive the device.
  int* mDeleted;
};

// The size is what the device is told; the buffer behind it has 100 bytes, so larger values must
// not be passed. Because of the 'x' filling, the text ends only where the device wrote a
// terminator.
std::string Answer(ZtMeasDevice& device, const char* key, long size = 100) {
  char out[100];
  std::memset(out, 'x', sizeof out);
  device.ReadWrite(key, nullptr, out, size);
  return out;
}

using ZtMeasDeviceTest = zttest::QuietTest;

TEST_F(ZtMeasDeviceTest, BaseKeysAnswerTheirDefaults) {
  CountingDevice device;
  for (const char* key : {"NeedsWhiteCalibration", "NeedsBlackCalibration", "Lumimeter",
                          "SupportsDeviceCalibrations", "SupportsMeasurementConditions"}) {
    // Two bytes are the exact need: the digit and its terminator.
    EXPECT_EQ(Answer(device, key, 2), "0") << key;
    // With one byte the call must fail before it writes, so the 'x' has to survive.
    char one[1] = {'x'};
    EXPECT_ZT_ERROR(device.ReadWrite(key, nullptr, one, 1), ZtErr::ArgErr) << key;
    EXPECT_EQ(one[0], 'x') << key;
    EXPECT_ZT_ERROR(device.ReadWrite(key, nullptr, nullptr, 100), ZtErr::ArgErr) << key;
  }
  // Keys compare whole and case-sensitively: others answer empty text.
  for (const char* key : {"Name", "lumimeter", "Lumimeter2", "SupportsMode", ""}) {
    // An empty result from a buffer full of 'x' proves that even an unknown key writes a
    // terminator.
    EXPECT_EQ(Answer(device, key), "") << key;
  }
  device.ReadWrite("Unknown", nullptr, nullptr, 0);  // no answer wanted: no error
  EXPECT_ZT_ERROR(device.ReadWrite(nullptr, nullptr, nullptr, 0), ZtErr::ArgErr);
}

TEST_F(ZtMeasDeviceTest, VersionNeedsRoomForItsTerminator) {
  CountingDevice device;
  // The number itself is not compared, only that it consists of digits, so the test survives a
  // change of version.
  const std::string version = Answer(device, "Version");
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789"), std::string::npos);
  const long length = static_cast<long>(version.size());
  char out[100];
  // The size equals the number of digits and leaves no byte for the terminator: a version of three
  // digits needs four bytes. One byte more succeeds below.
  EXPECT_ZT_ERROR(device.ReadWrite("Version", nullptr, out, length), ZtErr::ArgErr);
  EXPECT_EQ(Answer(device, "Version", length + 1), version);
  EXPECT_ZT_ERROR(device.ReadWrite("Version", nullptr, nullptr, 100), ZtErr::ArgErr);
}

TEST_F(ZtMeasDeviceTest, LastErrorIsAnsweredOnceAndCut) {
  CountingDevice device;
  EXPECT_ZT_ERROR(device.SetMode(ZtMeasDevice::kEmission), ZtErr::UndefProc);
  // The expected text has to be copied before the key is asked, because answering "LastError"
  // resets the stored error to "No Error".
  const std::string text = ZtLastErrorCopy().what();
  EXPECT_EQ(Answer(device, "LastError"), text);
  EXPECT_EQ(Answer(device, "LastError"), "No Error");

  EXPECT_ZT_ERROR(device.SetPort(1), ZtErr::UndefProc);
  // Six bytes hold five characters and the terminator. The text compared is that of the earlier
  // SetMode failure, so this relies on both messages having the same first five characters.
  EXPECT_EQ(Answer(device, "LastError", 6), text.substr(0, 5));
}

TEST_F(ZtMeasDeviceTest, LastErrorRefusesABufferWithoutRoom) {
  // The terminator goes into the last byte: a size below 1 would write
  // before the buffer.
  CountingDevice device;
  char out[4] = {'a', 'b', 'c', 'd'};
  for (long size : {0L, -1L}) {
    // The buffer starts at the second byte, so a terminator written for size 0 would land on the
    // 'a' and show up in the comparison below.
    EXPECT_ZT_ERROR(device.ReadWrite("LastError", nullptr, out + 1, size), ZtErr::ArgErr) << size;
  }
  EXPECT_EQ(std::string(out, 4), "abcd");
  EXPECT_ZT_ERROR(device.ReadWrite("LastError", nullptr, nullptr, 10), ZtErr::ArgErr);
}

TEST_F(ZtMeasDeviceTest, BaseOperationsAndDelete) {
  int deleted = 0;
  auto* device = new CountingDevice(&deleted);
  EXPECT_EQ(device->GetPort(), 0);
  // CountingDevice does not override the calibrations; the base versions must return without an
  // error.
  device->BlackCalibration();
  device->WhiteCalibration();
  // The pointer arrives untyped, and still the derived destructor has to run, which the counter
  // shows. Null is accepted by both Delete functions below.
  ZtMeasDevice::Delete(static_cast<void*>(device));
  EXPECT_EQ(deleted, 1);
  ZtMeasDevice::Delete(nullptr);
  ZtMeasDeviceLayer::Delete(nullptr);
}

TEST_F(ZtMeasDeviceTest, LayerForwardsEveryOperation) {
  int deleted = 0;
  auto* inner = new CountingDevice(&deleted);
  auto* layer = new ZtMeasDeviceLayer(inner);
  EXPECT_EQ(layer->GetDevice(), inner);
  layer->Open();
  // The colour sent is RGB and the reading expected back is XYZ, so a layer that returned its own
  // input would be noticed.
  ZtVector colour(3, ZtSpace::RGB, 1.0, 2.0, 3.0);
  layer->Measure(colour);
  ZtVector reading;
  layer->GetData(reading);
  EXPECT_EQ(reading.GetType(), ZtSpace::XYZ);
  EXPECT_DOUBLE_EQ(reading[1], 2.0);
  EXPECT_EQ(layer->GetMode(), ZtMeasDevice::kEmission);
  EXPECT_EQ(layer->GetPort(), 0);
  EXPECT_ZT_ERROR(layer->SetPort(2), ZtErr::UndefProc);  // the inner device's answer
  EXPECT_EQ(Answer(*layer, "Lumimeter"), "0");
  EXPECT_EQ(inner->opened, 1);
  EXPECT_EQ(inner->measured, 1);
  // Delete on a layer frees the wrapped device too, so inner must not be used or deleted after
  // this line.
  ZtMeasDevice::Delete(static_cast<void*>(layer));
  EXPECT_EQ(deleted, 1);
}

TEST_F(ZtMeasDeviceTest, LayerWithoutDeviceRefusesEverything) {
  // A bare layer is stricter than a bare device: GetPort and the calibrations, which succeed in
  // the base class, fail here because there is nothing to forward them to.
  ZtMeasDeviceLayer layer(nullptr);
  ZtVector v;
  char out[10];
  EXPECT_ZT_ERROR(layer.Open(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.Close(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.GetPort(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.SetPort(1), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.SetMode(ZtMeasDevice::kEmission), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.GetMode(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.BlackCalibration(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.WhiteCalibration(), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.Measure(v), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.GetData(v), ZtErr::UndefProc);
  EXPECT_ZT_ERROR(layer.ReadWrite("Version", nullptr, out, 10), ZtErr::UndefProc);
  // The layer lives on the stack, so Delete has to throw before it frees anything.
  EXPECT_ZT_ERROR(layer.Delete(), ZtErr::UndefProc);
  EXPECT_EQ(layer.GetDevice(), nullptr);
}

TEST_F(ZtMeasDeviceTest, SetDeviceOwnsAndFreesTheOldDevice) {
  int deleted = 0;
  auto* first = new CountingDevice(&deleted);
  auto* layer = new ZtMeasDeviceLayer(first);

  auto* second = new CountingDevice(&deleted);
  // With false the exchange is refused and the layer keeps its device. The second one still
  // belongs to the test, which passes it again below.
  EXPECT_ZT_ERROR(layer->SetDevice(second, false), ZtErr::UndefProc);
  EXPECT_EQ(layer->GetDevice(), first);

  layer->SetDevice(first, true);  // the same device: nothing changes
  EXPECT_EQ(deleted, 0);
  // With true the layer takes over the new device and frees the old one at once, so first is a
  // dangling pointer from here on.
  layer->SetDevice(second, true);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(layer->GetDevice(), second);

  layer->Delete();
  EXPECT_EQ(deleted, 2);
}

TEST_F(ZtMeasDeviceTest, LayerDestructorLeavesTheDevice) {
  int deleted = 0;
  // The device is on the stack: a destructor that freed it would destroy it twice. Taking the
  // device along is left to Delete.
  CountingDevice inner(&deleted);
  { ZtMeasDeviceLayer layer(&inner); }
  EXPECT_EQ(deleted, 0);
}

}  // namespace ztmeasdevice_test
