/*
 * Imitates the light box by scaling the video-card table of the main display. SetBrightness passes
 * its first value to SetLBBrightness, which saves the card's table once and then loads a dimmed
 * ramp; the destructor loads the saved table back. Opening, closing and checking the connection do
 * nothing, so no order of calls is needed.
 */
#include "ZtJustSimulatorDevice.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ZtColor/ZtColors.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtJustReply.h"
#include "ZtMath/ZtVector.h"
#include "ZtSystem/ZtGamma.h"

namespace {

constexpr const char* kName = "ZtJustSimulatorDevice";

// Lets GammaPtr release the table object through its own Delete on each way out, exceptions
// included.
struct GammaDeleter {
  void operator()(ZtGamma* gamma) const { gamma->Delete(); }
};
using GammaPtr = std::unique_ptr<ZtGamma, GammaDeleter>;

// Display 0's table object with the card's table read; "ZtUndefProc" when
// the card has none.
GammaPtr CardTable() {
  GammaPtr gamma(ZtGamma::New());
  if (!gamma || !gamma->Supported()) ZT_THROW(ZtErr::UndefProc);
  try {
    gamma->Get();
  } catch (const ZtError&) {
    ZT_THROW(ZtErr::UndefProc);
  }
  if (gamma->ValueCount() == 0) ZT_THROW(ZtErr::UndefProc);
  return gamma;
}

}  // namespace

ZtJustSimulatorDevice::~ZtJustSimulatorDevice() {
  try {
    // An exception leaving a destructor ends the program, so a failed restore is only logged.
    RestoreTable();
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(1, "ZtJustSimulatorDevice: the video-card table was not restored (%s)\n", e.what());
  }
}

void* ZtJustSimulatorDevice::New(long) {
  ZtSetDebugLevelImpl(1);
  return static_cast<ZtJustDevice*>(new ZtJustSimulatorDevice());
}

void ZtJustSimulatorDevice::Delete(void* device) {
  if (device) static_cast<ZtJustDevice*>(device)->Delete();
}

void ZtJustSimulatorDevice::Delete() {
  delete this;
}

void ZtJustSimulatorDevice::Test() {
  OpenStream();
  CheckConnection();
  SetBrightness(1, 1);
  SetBrightness(0.5, 0.5);
  SetBrightness(1, 1);
  CloseStream();
}

void ZtJustSimulatorDevice::ReadWrite(const char* key, const char* in, char* out, long size) {
  if (!key) ZT_THROW(ZtErr::ArgErr);
  // Keys other than these three, "Send" and "LastError" among them, are passed over without an
  // error and leave out untouched.
  const std::string k = key;
  if (k == "Name") {
    ZtJustAnswer(kName, out, size);
  } else if (k == "SetSettings") {
    if (!in) ZT_THROW(ZtErr::ArgErr);
    mSettings = std::atol(in);
  } else if (k == "GetSettings") {
    ZtJustAnswer(ZtFormat("%ld", mSettings).c_str(), out, size);
  }
}

void ZtJustSimulatorDevice::SetBrightness(double first, double second) {
  mFirst = static_cast<int>(first + 0.5);
  mSecond = static_cast<int>(second + 0.5);
  // There is one display to dim, so the second channel is only remembered.
  SetLBBrightness(first);
}

void ZtJustSimulatorDevice::GetBrightness(double* first, double* second) {
  if (first) *first = mFirst;
  if (second) *second = mSecond;
}

void ZtJustSimulatorDevice::SetMode(int mode) {
  if (mode != 0 && mode != 1) ZT_THROW(ZtErr::ArgErr);
  // Only remembered; the mode has no effect on the table.
  mMode = mode;
}

void ZtJustSimulatorDevice::GetOperationHours(int*, int*) {
  ZT_THROW(ZtErr::UndefProc);
}

void ZtJustSimulatorDevice::SetLBBrightness(double value) {
  GammaPtr gamma = CardTable();
  // Only the first change saves: later the card holds a dimmed table, and saving that would lose
  // the original.
  if (!mSaved) {
    long length = 0;
    const void* data = gamma->GetData(length);
    mSavedTable.assign(static_cast<const char*>(data), static_cast<size_t>(length));
    mSaved = true;
  }
  // Values outside the range are cut, so 1.5 dims as 1.
  const double v = std::clamp(value, 0.0, 1.0);
  ZtVector gammas(3);
  for (int c = 0; c < 3; ++c) gammas[c] = 1.0;
  // With all three gammas at 1.0 the ramp is linear from black to v times white; v = 0.5 ends at
  // half of white.
  gamma->Fill(BlackRGB(), WhiteRGB() * v, gammas);
  gamma->Set();
}

void ZtJustSimulatorDevice::RestoreTable() {
  if (!mSaved) return;
  // Cleared before the work, so a restore that throws is not tried again, and a later dimming
  // would save the table anew.
  mSaved = false;
  GammaPtr gamma(ZtGamma::New());
  gamma->SetData(mSavedTable.data(), static_cast<long>(mSavedTable.size()));
  gamma->Set();
}
