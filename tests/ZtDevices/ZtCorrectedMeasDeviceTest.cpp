/*
 * Checks a correction layer that wraps another measuring device and passes its readings through a
 * transform. The inner device here is a meter with one fixed reading, and the transform doubles X,
 * so a corrected and an uncorrected reading differ in a known way. The tests switch the correction
 * by text commands, swap the transform, and count its references to see who must release it. The
 * inner meter and the transform given to the constructor are not released by the tests.
 */
#include "ZtDevices/ZtCorrectedMeasDevice.h"

#include <gtest/gtest.h>

#include <string>

#include "ZtColor/ZtColorTrafo.h"
#include "ZtColor/ZtColorType.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtMatrixTrafo.h"
#include "ZtMath/ZtVector.h"
#include "support/ZtTestKit.h"

namespace ztcorrectedmeasdevice_test {

// An instrument that reads a fixed vector.
class FixedMeter : public ZtMeasDevice {
 public:
  explicit FixedMeter(const ZtVector& reading) : mReading(reading) {}
  void Open() override {}
  void Close() override {}
  Modes GetMode() override { return kEmission; }
  void Measure(ZtVectorData&) override {}
  void GetData(ZtVectorData& data) override { data = mReading; }
  void ReadWrite(const char* key, const char* in, char* out, long size) override {
    if (std::string(key) == "Name") return ZtMeasDeviceAnswer("Fixed", out, size);
    ZtMeasDevice::ReadWrite(key, in, out, size);
  }

 private:
  ZtVector mReading;
};

// Doubles X, keeps Y and Z.
ZtTrafo* DoubleX() {
  ZtMatrix m(3, 3, ZtSpace::XYZ);
  m.Unit();
  m(0, 0) = 2.0;
  return new ZtMatrixTrafo(m);
}

ZtVector Read(ZtMeasDevice& device) {
  ZtVector v;
  device.GetData(v);
  return v;
}

std::string Ask(ZtMeasDevice& device, const char* key) {
  // Zero-filled, so a key that writes nothing comes back as an empty string; the ten bytes hold
  // "Fixed" with its NUL.
  char out[10] = "";
  device.ReadWrite(key, nullptr, out, sizeof out);
  return out;
}

class ZtCorrectedMeasDeviceTest : public zttest::QuietTest {};

TEST_F(ZtCorrectedMeasDeviceTest, AppliesTheTransformWhileActive) {
  auto* layer =
      new ZtCorrectedMeasDevice(new FixedMeter(ZtVector(3, ZtSpace::XYZ, 10, 20, 30)), DoubleX(), "c");
  EXPECT_EQ(Read(*layer)[0], 20.0);
  EXPECT_EQ(Ask(*layer, "GetCorrectionActive"), "1");

  // Only exactly "1" activates.
  for (const char* off : {"0", "1 ", "", "true"}) {
    // Switched on anew in each round; otherwise the correction would already be off from the
    // second round on and the later texts would prove nothing.
    layer->ReadWrite("SetCorrectionActive", "1", nullptr, 0);
    layer->ReadWrite("SetCorrectionActive", off, nullptr, 0);
    EXPECT_EQ(Ask(*layer, "GetCorrectionActive"), "0") << off;
    EXPECT_EQ(Read(*layer)[0], 10.0) << off;
  }
  layer->ReadWrite("SetCorrectionActive", "1", nullptr, 0);
  layer->SetTrafo(nullptr, false);
  EXPECT_EQ(Read(*layer)[0], 10.0);
  EXPECT_EQ(Ask(*layer, "Name"), "Fixed");
  layer->Delete();
}

TEST_F(ZtCorrectedMeasDeviceTest, ConvertsColourReadingsToXYZFirst) {
  const ZtVector lab(3, ZtSpace::Lab, 50, 20, -10);
  auto* layer = new ZtCorrectedMeasDevice(new FixedMeter(lab), DoubleX(), "c");
  // The expected colour comes from the default Lab to XYZ transform, so no converted numbers need
  // to be kept here.
  const ZtVector xyz = ZtDefaultColorTrafo(ZtSpace::Lab, ZtSpace::XYZ).Convert(ZtSpace::XYZ, lab);
  const ZtVector out = Read(*layer);
  EXPECT_EQ(out.GetType(), ZtSpace::XYZ);
  EXPECT_NEAR(out[0], 2 * xyz[0], 1e-9);
  EXPECT_NEAR(out[2], xyz[2], 1e-9);
  layer->Delete();
}

TEST_F(ZtCorrectedMeasDeviceTest, HoldsItsOwnReferenceOfTheTransform) {
  ZtTrafo* trafo = DoubleX();
  auto* layer = new ZtCorrectedMeasDevice(new FixedMeter(ZtVector(3, ZtSpace::XYZ, 1, 1, 1)), nullptr, "c");
  layer->SetTrafo(trafo, false);
  EXPECT_EQ(trafo->RefCount(), 2);
  // With true the layer takes over the caller's reference: of the two held before, its old one is
  // released, which leaves 1. The NewRef below gives the test a reference of its own again, so the
  // transform outlives the layer.
  layer->SetTrafo(trafo, true);
  EXPECT_EQ(trafo->RefCount(), 1);
  trafo->NewRef();
  layer->Delete();
  EXPECT_EQ(trafo->RefCount(), 1);
  trafo->Delete();
}

TEST_F(ZtCorrectedMeasDeviceTest, BadUseIsRefused) {
  ZtCorrectedMeasDevice empty(nullptr, nullptr, "none");
  ZtVector v;
  EXPECT_ZT_ERROR(empty.GetData(v), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(empty.ReadWrite("Name", nullptr, nullptr, 0), ZtErr::UndefProc);

  auto* layer = new ZtCorrectedMeasDevice(new FixedMeter(ZtVector(3, ZtSpace::XYZ, 1, 1, 1)), nullptr, "c");
  // The answer "1" needs two bytes with its NUL.
  char small[1];
  EXPECT_ZT_ERROR(layer->ReadWrite("GetCorrectionActive", nullptr, small, 1), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(layer->ReadWrite("GetCorrectionActive", nullptr, nullptr, 10), ZtErr::ArgErr);
  EXPECT_ZT_ERROR(layer->ReadWrite("SetCorrectionActive", nullptr, nullptr, 0), ZtErr::ArgErr);
  layer->Delete();
}

}  // namespace ztcorrectedmeasdevice_test
