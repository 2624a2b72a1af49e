#ifndef ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_ZTPULSEDEVICE_H
#define ZTDEVICES_PLUGINS_ZTXDSIIIDEVICE_ZTPULSEDEVICE_H

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "XdsConnection.h"
#include "ZtCore/ZtString.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtPluginFrame.h"
#include "ZtMath/ZtMatrix.h"
#include "ZtMath/ZtVector.h"

class ZtPulseDevice;

// Forwards the framework's events to its Pulse.
class ZtXdsListener : public XdsListener {
 public:
  explicit ZtXdsListener(ZtPulseDevice* device) : mDevice(device) {}
  int OnEvent(const _tagEventstruct* event) override;

 private:
  ZtPulseDevice* mDevice;
};

// The Pulse handheld spectrophotometer: it measures spots and strips on its
// own and keeps them; the system reads them. Its events (a strip measured,
// the number of stored spots, a target definition) arrive on the
// framework's thread and are read on the application's: flags and counters
// are atomic, the target definition is guarded by a mutex.
class ZtPulseDevice : public ZtMeasDevice {
 public:
  static constexpr int kStrips = 1000;

  ZtPulseDevice();
  ~ZtPulseDevice() override;

  void Open() override;
  void Close() override;
  // 1 and 5; "ZtIllegalMeasureMode" otherwise.
  void SetMode(Modes mode) override;
  Modes GetMode() override;
  void WhiteCalibration() override;
  // Reads the next stored spot.
  void Measure(ZtVectorData& data) override;
  // The next spectrum of the measured data; an empty vector past the last.
  void GetData(ZtVectorData& data) override;
  void ReadWrite(const char* key, const char* in, char* out, long size) override;

  // On the framework's thread: notes a measured strip ("TS<n>"), the number
  // of stored spots ("GM<n>") or a target definition ("ST<text>"). Answers
  // 1; lets no error escape.
  virtual int OnEvent(const _tagEventstruct* event);
  // One command with its reply (its exact bytes).
  virtual ZtString SendReceive(const ZtString& command, int& status, bool clearError);
  virtual void GetStripData(int strip);
  // A 62-byte record of 31 big-endian values (400 to 700 nm).
  virtual ZtVector String2Vector(const ZtString& record);
  // 31 reflectances (400 to 700 nm) as a 36-value spectrum (380 to 730 nm),
  // the ends repeated.
  virtual ZtVector XriteSpectrum2Vector(double* values);

  static void* New(long);
  static void RegisterModule(ZtPluginRegisterFunc registerFunc);

 private:
  void ClearStripFlags();
  void CloseConnection();
  // The answer of a key that exchanges a command.
  void AnswerReply(const std::string& command, char* out, long size);
  void Sync();
  std::string Strips() const;
  void AnswerTargetDefinition(char* out, long size);
  std::string TargetDefinition() const;
  void SetTargetDefinition(const std::string& text);

  unsigned short mProduct = 0xD020;
  XdsConnection mConnection;
  Modes mMode = kSingleReflectance;
  ZtMatrix mData;
  int mNext = 0;
  std::unique_ptr<ZtXdsListener> mListener;
  std::array<std::atomic<bool>, kStrips> mStripFlags;
  std::atomic<int> mSpotsStored{0};
  std::atomic<int> mSpotsRead{0};
  mutable std::mutex mTargetLock;
  // Guarded by mTargetLock; a plain string, so that no copy shares storage
  // across threads.
  std::string mTargetDefinition;
};

#endif
