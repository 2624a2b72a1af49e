#ifndef ZTAPPCLASSES_ZTAPPCOLORDELTAWINDOW_H
#define ZTAPPCLASSES_ZTAPPCOLORDELTAWINDOW_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

class ZtAppMeasDevice;
class ZtMeasDevice;

// The library side of the colour-difference window: a reference and a
// sample colour compared under several formulas (6014), shown in Lab and
// Lcs, with metamerism for two spectra, relative to a chosen white base (an
// emission spectrum or an XYZ; none leaves only the raw distance).
class ZtAppColorDeltaWindow : public ZtCommObject {
  ZT_DECLARE_CAST(ZtAppColorDeltaWindow, ZtCommObject)

 public:
  ZtAppColorDeltaWindow();

  // With notify the colour goes to the GUI too (6011 / 6012 / 6013).
  void SetRefColor(const ZtVector& color, bool notify);
  void SetSampleColor(const ZtVector& color, bool notify);
  // Also enables the white-base control when the white base has values.
  void SetWhiteBase(const ZtVector& white, bool notify);
  // The difference text and the four short results (raw, 76, 94, 2000).
  void UpdateUI();
  // 1101 to the GUI, then releases the own reference.
  void Close();
  // Opens the window and sends it the two colours and the D50 white base.
  void Init();
  void DoMessage(const ZtMessage& message) override;

  const ZtVector& GetRefColor() const { return refColor; }
  const ZtVector& GetSampleColor() const { return sampleColor; }
  const ZtVector& GetWhiteBase() const { return whiteBase; }
  long GetDisplayIndex() const { return displayIndex; }

 protected:
  void SendUI(long cmd, long data, const ZtString& text);
  // The colour with its type code as data.
  void SendColor(long cmd, const ZtVector& color, const char* format);
  // The colour relative to the white base converted to type.
  ZtVector ToWhiteBased(unsigned long type, const ZtVector& color) const;

  ZtVector refColor;
  ZtVector sampleColor;
  ZtVector whiteBase;
  long displayIndex = 0;
};

// The colour-difference window that measures its reference, sample or white
// base with an instrument (on 6015, or when the instrument's button is
// pressed after the field was edited). The instrument is shown the patch the
// GUI displays: white for the white base; for the reference and the sample
// the RGB colour the 6015 text names (black when it names none), which a
// simulating instrument measures.
class ZtAppColorDeltaMeasWindow : public ZtAppColorDeltaWindow {
  ZT_DECLARE_CAST(ZtAppColorDeltaMeasWindow, ZtAppColorDeltaWindow)

 public:
  ZtAppColorDeltaMeasWindow();
  ~ZtAppColorDeltaMeasWindow() override;

  // Only opens the window: the GUI then sends its values.
  virtual void Init();
  void DoMessage(const ZtMessage& message) override;

  // Fills the field measureTarget names; without instrument ZtMeasDeviceNotFound.
  void DoMeasurement();
  // The patch a measurement of measureTarget shows the instrument.
  ZtVector MeasuredPatch() const;
  // 1 reflectance, 2 emission, anything else asks the instrument; false on
  // any error.
  bool SetMeasureMode(int mode);
  int GetMeasureMode() const { return measureMode; }
  void UpdateDevices(long mode);
  // Closes the instrument; the window stays.
  void Close();

  long GetMeasureTarget() const { return measureTarget; }
  ZtMeasDevice* GetDevice() const { return device; }

 private:
  void OpenInstrument(bool calibrate);
  void PollButton();
  // The display colour a 6015 text names: three RGB values 0 to 255; any
  // other text names none.
  void TakeShownPatch(const ZtString& text);

  ZtMeasDevice* device = nullptr;
  ZtAppMeasDevice* deviceCtl = nullptr;
  long measureTarget = 0;
  int measureMode = 2;
  // The reference's or sample's patch the GUI shows; empty: none named.
  ZtVector shownPatch;
};

#endif
