#ifndef ZTAPPCLASSES_ZTAPPCOLORFRAME_H
#define ZTAPPCLASSES_ZTAPPCOLORFRAME_H

#include "ZtCore/ZtString.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtMath/ZtTrafo.h"

class ZtColorChannelTrafo;
class ZtMatrix;

// Prepares colour patches for a GUI pane: per patch the RGB to paint on the
// chosen display and three plot coordinates, packed as one hexadecimal text
// (six little-endian floats, 48 characters per patch) and sent with the strip
// size that arranges the patches in rows or columns.
class ZtAppColorFrame {
 public:
  ZtAppColorFrame(long target, long command);
  virtual ~ZtAppColorFrame();
  ZtAppColorFrame(const ZtAppColorFrame&) = delete;
  ZtAppColorFrame& operator=(const ZtAppColorFrame&) = delete;

  virtual void SetCmd(long target, long command);
  // Patches whose first component is negative show their replacement (a
  // device-space replacement paled through Lab); one message either way.
  virtual void SetColors(const ZtMatrix& colors, long strip, const ZtMatrix& replacements);
  // 0 takes the chart tools' strip size for the current count.
  virtual void SetStripSize(long size);
  virtual void SetDisplayChannels(int channel);
  // A negative mode toggles between 0 and 1.
  virtual void SetDisplayChannelMode(int mode);
  // Without adopt the caller keeps its own reference.
  virtual void SetTrafo(ZtTrafo* trafo, bool adopt);
  // Whether the display changed; its profile's PCS-to-RGB transform is used.
  virtual bool SetMonitor(int display);
  virtual long GetStripSize() const { return mStripSize; }
  virtual long GetStripLength() const { return mStripSize < 0 ? -mStripSize : mStripSize; }
  virtual long GetHeight() const;
  virtual long GetWidth() const;
  // The command to the target: data the strip size, text the data text.
  virtual void UpdateUI();
  // Empty for a matrix whose type is not a colour space.
  virtual ZtString Colors2DataStr(const ZtMatrix& colors);

  const ZtString& GetDataStr() const { return mDataStr; }
  int GetCount() const { return mCount; }
  int GetMonitor() const { return mDisplay; }
  ZtColorChannelTrafo* GetChannelTrafo() const { return mChannelTrafo; }

 private:
  long mStripSize = 1;
  long mTarget;
  long mCommand;
  int mCount = 0;
  ZtString mDataStr;
  int mDisplay = -1;
  ZtSmartPtr<ZtTrafo> mDisplayTrafo;
  ZtSmartPtr<ZtTrafo> mUserTrafo;
  ZtSmartPtr<ZtColorChannelTrafo> mChannelTrafo;
  bool mChannelDisplay = false;
};

// Device colours as a pale, greyish Lab preview of themselves (L* = 50 +
// 0.25 L*, a* and b* a quarter); colours of other types unchanged.
ZtMatrix ZtPaleDeviceColors(const ZtMatrix& colors);

#endif
