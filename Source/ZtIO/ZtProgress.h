#ifndef ZTIO_ZTPROGRESS_H
#define ZTIO_ZTPROGRESS_H

#include "ZtCore/ZtString.h"
#include "ZtData/ZtList.h"

class ZtStream;

// The progress callback of long computations. The worker calls DoProgress with
// the fraction of the work done (0 to 1) and DoStatus with what it is doing;
// a listener that wants the work to stop throws a ZtError from DoProgress,
// which then reaches whoever drives the work. A plain object, usually on the
// stack of the caller that owns the computation; the computation gets a
// pointer (null: nobody listens) and does not own it.
class ZtProgress {
 public:
  ZtProgress() = default;
  virtual ~ZtProgress();

  virtual void DoProgress(double fraction) = 0;
  // Does nothing.
  virtual void DoStatus(const ZtString& text);

  // Adapter for plain function callbacks: data is a ZtProgress*. Calls
  // DoProgress(current / total) and answers 0; null data or total <= 0 answer
  // 0 without a call; a ZtError from it answers its code, anything else 1.
  static unsigned long CallbackProc(long current, long total, void* data);
};

// Remembers the last value.
class ZtProgressEx : public ZtProgress {
 public:
  void DoProgress(double fraction) override { mProgress = fraction; }
  // Moves smoothly from the stored value to fraction over ms milliseconds
  // (50 ms steps through ZtDelay); below 50 ms at once. Ends with
  // DoProgress(fraction).
  virtual void DoTimedProgress(double fraction, long ms);
  virtual double GetProgress() { return mProgress; }

 private:
  double mProgress = 0;
};

// A share [min, max] of its parent's range. Parts of weighted size are
// declared with AddStep and NormalizeSteps and entered with SetStep or
// NextStep; each part then reports 0 to 1.
class ZtSubProgress : public ZtProgressEx {
 public:
  ZtSubProgress(ZtProgress* parent, double min, double max);

  // Stores the value and reports GetProgress() to the parent.
  void DoProgress(double fraction) override;
  // min + (max - min) * the stored value.
  double GetProgress() override;
  void DoStatus(const ZtString& text) override;

  virtual void SetMinMax(double min, double max);
  virtual void GetMinMax(double& min, double& max) const;
  // The next range starts where the last ended (the smaller of the reached
  // value and the old maximum) and ends at max; reports its start.
  virtual void SetNextMax(double max);
  virtual void ClearSteps();
  // Appends a step weight; the boundaries start with 0.
  virtual void AddStep(double weight);
  // Turns the weights into boundaries from 0 to 1 (running sums divided by
  // the total); nothing with fewer than two entries.
  virtual void NormalizeSteps();
  // The range of step i; "ZtIndexError" when there is no such step.
  virtual void SetStep(int i);
  // The range of the next step, or 1 to 1 after the last.
  virtual void NextStep();

 private:
  ZtProgress* mParent;
  double mMin;
  double mMax;
  ZtList<double> mSteps;
  int mStep = 0;
};

// Bridges to a plain function callback: DoProgress(x) calls it with
// (long)(x * 1000), 1000 and the data; a non-zero answer r is thrown as
// ZtError r named "e".
class ZtCallBackProgress : public ZtProgressEx {
 public:
  using Callback = unsigned long (*)(long current, long total, void* data);
  ZtCallBackProgress(Callback callback, void* data) : mCallback(callback), mData(data) {}
  void DoProgress(double fraction) override;

 private:
  Callback mCallback;
  void* mData;
};

// Prints the format (one floating-point placeholder) with the percentage to
// standard output.
class ZtConsoleProgress : public ZtProgressEx {
 public:
  explicit ZtConsoleProgress(const ZtString& format) : mFormat(format) {}
  void DoProgress(double fraction) override;

 private:
  ZtString mFormat;
};

// Turns every progress report into the status text for the parent.
class ZtProgress2Status : public ZtProgress {
 public:
  ZtProgress2Status(const ZtString& text, ZtProgress* parent) : mText(text), mParent(parent) {}
  void DoProgress(double fraction) override;

 private:
  ZtString mText;
  ZtProgress* mParent;
};

// Writes "42%." to a stream when the percentage fell, rose by 10 or more,
// reached 100, or 5 s passed since the last write.
class ZtStreamProgress : public ZtProgress {
 public:
  explicit ZtStreamProgress(ZtStream& stream) : mStream(stream) {}
  void DoProgress(double fraction) override;

 private:
  ZtStream& mStream;
  unsigned long mLastWrite = 0;
  int mLastPercent = 0;
};

#endif
