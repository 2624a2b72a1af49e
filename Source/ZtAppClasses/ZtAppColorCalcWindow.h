#ifndef ZTAPPCLASSES_ZTAPPCOLORCALCWINDOW_H
#define ZTAPPCLASSES_ZTAPPCOLORCALCWINDOW_H

#include "ZtAppClasses/ZtCommObject.h"
#include "ZtColor/ZtColorTrafo.h"
#include "ZtCore/ZtString.h"
#include "ZtMath/ZtVector.h"

// The library side of the colour calculator: one colour shown in eleven
// spaces at once (6001 per space), relative to a white the user picks (6002:
// D50, D65, A, equal energy or a typed XYZ). The user types a colour in one
// space (6001 from the GUI), or a monitor test window feeds it measurements.
class ZtAppColorCalcWindow : public ZtCommObject {
  ZT_DECLARE_CAST(ZtAppColorCalcWindow, ZtCommObject)

 public:
  // The shown spaces, in the order they are sent.
  static constexpr int kSpaceCount = 11;
  static const unsigned long kSpaces[kSpaceCount];

  // An attached calculator: its id is its own address.
  ZtAppColorCalcWindow();
  // A free-standing calculator under the GUI's id.
  explicit ZtAppColorCalcWindow(long refID);

  // The colour a text typed for space names, or an empty vector when it
  // names none: the space's number of values, each a finite number; for the
  // GUI's four fields a colour temperature of kMinKelvin to kMaxKelvin, RGB
  // of 0 to 255, XYZ with no value below 0 and Yxy with Y of 0 or more,
  // each with its chromaticity inside the spectral locus (black aside).
  static ZtVector TypedColour(unsigned long space, const ZtString& text);
  static constexpr double kMinKelvin = 1000;
  static constexpr double kMaxKelvin = 30000;
  // What the calculator's RGB is, which is not the display's: its own
  // primaries as chromaticities x y relative to D50 and its gamma, from the
  // conversion itself ("red x 0.642 y 0.340, ..."), in English.
  static ZtString RGBPrimariesText();

  // D50 as the colour, 6000 to the GUI, the white choices, every space.
  virtual void Init();
  // The typed colour of the space type; that space is not echoed. A text
  // that names no colour (TypedColour) leaves every other space empty.
  virtual void SetColor(unsigned long type, const ZtString& text);
  // A measured colour: every space is sent.
  virtual void SetColor(const ZtVector& color);
  virtual void UpdateUI();
  // 1101 to the GUI, then releases the own reference.
  virtual void Close();
  void DoMessage(const ZtMessage& message) override;

  const ZtVector& GetColor() const { return mColor; }
  const ZtColorTrafo& GetColorTrafo() const { return mColorTrafo; }

 private:
  void SendUI(long cmd, long data, const ZtString& text);
  // The colour's text in space; empty when it cannot be converted.
  ZtString SpaceText(unsigned long space);
  void SetWhite(const ZtString& text);

  unsigned long mInputType = 0;
  ZtVector mColor;
  ZtDefaultColorTrafo mColorTrafo{0, 0};
};

#endif
