#ifndef MCLIB_MCGUIDEMEASPANELBASE_H
#define MCLIB_MCGUIDEMEASPANELBASE_H

#include "MCLib/MCGuidePanel.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtDocWriter;
class ZtMeasDevice;

// A guide page that shows colour patches on the display and measures them
// with the guide's instrument. A new patch colour sets the drawing flag; the
// next message that reaches the page (normally the heartbeat) clears it, so
// callers measure only while IsDrawing() is false and the display has
// settled.
class MCGuideMeasPanelBase : public MCGuidePanel {
  ZT_DECLARE_CAST(MCGuideMeasPanelBase, MCGuidePanel)

 public:
  // Device uses: what the instrument measures on a page.
  static constexpr int kEmission = 1;
  static constexpr int kAmbient = 2;

  // Parameter 0, device use emission, colour white.
  MCGuideMeasPanelBase(MCGuide& guide, long id, long openCommand, long drawCommand);
  ~MCGuideMeasPanelBase() override;

  // Clears the drawing flag; pages call it before their own handling.
  void DoMessage(const ZtMessage& message) override;
  // Shows the panel, then the instrument placement text when the device use
  // changed since the last measuring page or the device manager asks for it.
  void Activate() override;
  // Stop(), then the base.
  void DeActivate() override;

  // One raw reading of the shown patch; an error of kind 39 (or any
  // non-ZtError, turned into 39 with the instrument's "LastError") is
  // retried once after reopening. A failure stops the page and is thrown:
  // 39 "ZtMeasDeviceNotFound" without an instrument.
  virtual ZtVector DoMeasurement();
  // The instrument test, once per display for all measuring pages.
  virtual void TestDeviceCalibration();
  // The guide's instrument, opened when needed; null when none.
  virtual ZtMeasDevice* OpenDevice();
  virtual void CloseDevice();
  // Keeps the display awake while measuring; Stop also loads back the
  // card's table that the page unloaded (MCGuide::UnloadCardTable).
  virtual void Start();
  virtual void Stop();
  // Three numbers 0 to 255 separated by blanks; a text that is no colour
  // gives the parse error. Nothing without a draw command.
  virtual void DrawColor(const ZtString& text);
  // Each component limited to 0..255 and rounded half up.
  virtual void DrawColor(const ZtVector& rgb);
  // The colour drawn as a new one even when it is shown already: the video
  // card's table under it changed, and the display settles again.
  virtual void DrawColorAgain(const ZtVector& rgb);
  virtual ZtVector GetColor() const;
  virtual bool IsDrawing() const;
  // Measures the shown patch as XYZ and reports it in the six 10500 lines.
  virtual ZtVector MeasureXYZ();
  virtual ZtVector MeasureXYZ(const ZtString& text);
  virtual ZtVector MeasureXYZ(const ZtVector& rgb);
  virtual ZtMeasDevice* GetDevice();

  long GetDrawCmd() const { return mDrawCommand; }
  int GetDeviceUse() const { return mDeviceUseOfPage; }
  bool IsRunning() const { return mRunning; }
  ZtString GetDeviceName() const { return mDeviceName; }

  // The device use of the last measuring page that reached the placement
  // step of Activate; 0 before any.
  static int mDeviceUse;
  // The display index of the last instrument test; -1 before any.
  static long gLastMonitorIndex;

  // A value as message data: truncated toward zero; 0 for a value that is
  // not finite or lies beyond the range of long, which a plain conversion
  // leaves undefined. Indicators are sent as MessageValue(value * 100).
  static long MessageValue(double value);

 protected:
  void SetDeviceUse(int use) { mDeviceUseOfPage = use; }
  // The start/stop button: Stop() when running, else Start().
  void ToggleRunning();
  // The label of the start/stop button (command): data 5 "Stop" once
  // running, 6 "Start" once stopped.
  void SendRunButton(long command, bool running);
  // The first half of a running page's Stop(): its state back to 0 and the
  // start/stop button (command) to "Start". False when the page was not
  // running (state 0): then nothing is sent.
  bool EndRun(int& state, long command);
  // Guide types 10015 and 10016 measure white once when a page starts; the
  // reading is not used.
  void MeasureStartWhite();
  // A report's opening: Begin, the headline and a borderless table of two
  // columns holding the date and the profile. The caller adds its own rows
  // and ends the table.
  static void BeginReport(ZtDocWriter& writer, const char* headline, const ZtString& profile);

  int mDeviceUseOfPage = kEmission;
  long mDrawCommand;
  bool mRunning = false;
  bool mDrawing = false;
  ZtVector mColor;
  ZtString mDeviceName;
};

#endif
