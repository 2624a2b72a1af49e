#ifndef TESTS_SUPPORT_ZTVIRTUALDEVICEREADER_H
#define TESTS_SUPPORT_ZTVIRTUALDEVICEREADER_H

// The Virtual Device loaded in the caller's process, for the figures a road
// takes after its run: the device reads display 0 of the monitor simulation
// in the caller's private home as the run left it (the card the run loaded
// included), noise-free, so that it gives the readings the run took, to
// every digit, where the run's reports list them rounded. One reader at a
// time; the module manager is deleted at its end. Free of GoogleTest.

#include <string>

#include "ZtColor/ZtColorType.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtMath/ZtVector.h"
#include "ZtTools/ZtModuleMgr.h"

namespace zttest {

class VirtualDeviceReader {
 public:
  // plugin: the path of ZtVirtualDevice.so.
  explicit VirtualDeviceReader(const std::string& plugin) {
    mRecord.debugStream = ZtGetDebugOutputImpl();
    ZtModuleMgr::SetApplicationStruct(&mRecord);
    ZtModuleMgr::Instance()->LoadLibrary(ZtFileSpec(ZtString(plugin.c_str())));
    mDevice = static_cast<ZtMeasDevice*>(ZtModuleMgr::Instance()->CreateObj("Virtual Device"));
    if (mDevice) mDevice->Open();
  }
  ~VirtualDeviceReader() {
    if (mDevice) ZtModuleMgr::Instance()->DeleteObj("Virtual Device", mDevice);
    ZtModuleMgr::DeleteInstance();
    ZtModuleMgr::SetApplicationStruct(nullptr);
  }
  VirtualDeviceReader(const VirtualDeviceReader&) = delete;
  VirtualDeviceReader& operator=(const VirtualDeviceReader&) = delete;

  // The device; null when the plug-in did not load.
  ZtMeasDevice* Device() const { return mDevice; }

  // The XYZ (Y in cd/m²) of an RGB colour (0 to 255) as display 0 shows it.
  ZtVector Read(const ZtVector& rgb) const {
    ZtVector xyz;
    if (!mDevice) return xyz;
    ZtVector patch = rgb;
    mDevice->Measure(patch);
    mDevice->GetData(xyz);
    return xyz;
  }

 private:
  ApplicationStruct mRecord{2, nullptr, nullptr, nullptr};
  ZtMeasDevice* mDevice = nullptr;
};

}  // namespace zttest

#endif
