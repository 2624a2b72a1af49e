// The bridge library's interface: plain C functions over one process-wide
// TnCp2101. Without the object (before "initTnCp2101") every call answers as
// for a missing bridge.
#include "TnCp2101.h"
#include "ZtUSB.h"

// C linkage keeps the names unmangled for lookup by plain name, and default visibility exports
// them even when the library is built with hidden symbols.
#define CP2101_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
__attribute__((visibility("default"))) TnCp2101* myUSBInterface = nullptr;
}

CP2101_EXPORT TnCp2101* initTnCp2101() {
  // Deleting first means a second call invalidates the pointer an earlier call returned; callers
  // must take the new one.
  delete myUSBInterface;
  myUSBInterface = new TnCp2101();
  return myUSBInterface;
}

CP2101_EXPORT void releaseTnCp2101() {
  delete myUSBInterface;
  // Null sends later calls to their fallback answers and makes a repeated release harmless, since
  // deleting null does nothing.
  myUSBInterface = nullptr;
}

CP2101_EXPORT int monitorCount() {
  return myUSBInterface ? myUSBInterface->MonitorCount() : 0;
}

CP2101_EXPORT long OpenMonitor(short index) {
  return myUSBInterface ? myUSBInterface->OpenMonitor(index) : long(kZtUSBNoDevice);
}

CP2101_EXPORT void CloseMonitor(short index) {
  if (myUSBInterface) myUSBInterface->CloseMonitor(index);
}

CP2101_EXPORT long SetBaud(unsigned long baud, short index) {
  return myUSBInterface ? myUSBInterface->SetBaud(baud, index) : long(kZtUSBNoDevice);
}

CP2101_EXPORT long GetBaud(unsigned long* baud, short index) {
  return myUSBInterface ? myUSBInterface->GetBaud(baud, index) : long(kZtUSBNoDevice);
}

CP2101_EXPORT int resetDeviceAtIndex(short index) {
  return myUSBInterface ? myUSBInterface->F_MCCI_RESETDeviceAtIndex(index) : kZtUSBNoDevice;
}

CP2101_EXPORT int purgeDeviceAtIndex(short index) {
  return myUSBInterface ? myUSBInterface->F_MCCI_PurgeQueue(0x0F, index) : kZtUSBNoDevice;
}

CP2101_EXPORT int sendData(char* buffer, int length, int index, unsigned long timeout) {
  if (!myUSBInterface) return -1;
  // The purge comes before the write, so it can't discard the bytes being sent. Its result is
  // ignored: the send is tried even after a failed purge.
  purgeDeviceAtIndex(short(index));
  return myUSBInterface->SendData(buffer, length, index, timeout);
}

CP2101_EXPORT int readData(char* buffer, unsigned long* length, int index, unsigned long timeout) {
  if (!myUSBInterface) {
    *length = 0;
    return -4;
  }
  return myUSBInterface->ReadData(buffer, length, index, timeout);
}

#undef CP2101_EXPORT
