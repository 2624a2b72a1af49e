#include "MCLib/ZtAppProgress.h"

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtCore/ZtError.h"

ZtAppProgress::ZtAppProgress(long target, long command) : mTarget(target), mCommand(command) {}

ZtAppProgress::~ZtAppProgress() = default;

void ZtAppProgress::DoProgress(double value) {
  if (mCancel) {
    mCancel = false;
    ZT_THROW(ZtErr::Cancel);
  }
  ZtProgressEx::DoProgress(value);
  // Truncated toward zero, as every indicator the GUI gets.
  const auto thousandths = static_cast<long>(static_cast<int>(value * 1000.0));
  // An unregistered sender: the report goes straight to the GUI's function,
  // unseen by the library's own objects.
  ZtCommObject sender(0, false);
  mLastAnswer = sender.CallUI(ZtMessage(mCommand, mTarget, thousandths, mStatus, 0));
}

void ZtAppProgress::DoStatus(const ZtString& text) {
  mStatus = text;
  DoProgress(GetProgress());
}
