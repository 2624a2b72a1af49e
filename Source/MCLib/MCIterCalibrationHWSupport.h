#ifndef MCLIB_MCITERCALIBRATIONHWSUPPORT_H
#define MCLIB_MCITERCALIBRATIONHWSUPPORT_H

#include <cstdint>

#include "MCLib/MCHWProfileSettings.h"
#include "MCLib/MCIterCalibration.h"

class ZtDataBase;
class ZtICCProfile;
class ZtICCProfileCopy;

// The display controllers a hardware calibrator may talk to, in family
// order. The guide owns them; a calibrator gets exactly one and never frees
// it.
struct MCHWControllers {
  ZtNECDevice* nec = nullptr;
  ZtDDCDevice* ddc = nullptr;
  ZtSornDevice* sorn = nullptr;
  ZtEizoDevice* eizo = nullptr;
  ZtRKBDevice* rkb = nullptr;
  ZtAppleMonitorDevice* apple = nullptr;
  ZtGenericMonitorDevice* generic = nullptr;
};

// The iterative calibrator with everything that talks to a display
// controller: a pointer for each of the seven controller families, one
// group of operations per family, and family-independent "HW" operations
// that pick the attached family in the order NEC, DDC, Sorn, Eizo, RKB,
// Apple, generic. The hardware calibrators build on it and never address a
// controller directly; it is never made on its own.
//
// Family operations do nothing when their own controller is not attached
// (GetConnection then answers 0, GetCalibrationMode -1; RKB -2, Sorn the
// cached answer). Controller errors are not caught here: they reach the
// step that called the operation.
class MCIterCalibrationHWSupport : public MCIterCalibration {
  ZT_DECLARE_CAST(MCIterCalibrationHWSupport, MCIterCalibration)

 public:
  MCIterCalibrationHWSupport(ZtMonitorCalibrationSettings& settings, MonitorCalibrator& calibrator,
                             ZtMonitorTrafo& model, ZtCalibrationModes mode,
                             const MCHWControllers& controllers);

  // The attached family's mode; -1 without a controller.
  ZtCalibrationModes GetCalibrationMode() override;
  // The attached family's profile activation, else the base calibrator's.
  void SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) override;
  // The white (RGB 0 to 255) goes to the display's backlight or gains where
  // the attached controller takes it, and the video card then passes white
  // unchanged; otherwise the video card makes the white. Either way the
  // settings' hardware white records what the display was given.
  void ApplyWhite(const ZtVector& rgb) override;

  // --- Family-independent operations ("ZtUndefProc" without a controller,
  // but for the brightness read (0.5) and the connection (0)) ---
  virtual void HWSetBrightness(double brightness);
  virtual double HWGetBrightness();
  virtual void HWReset();
  virtual void HWSetCalibrationMode();
  virtual void HWSaveSettings();
  virtual void HWOpen();
  virtual void HWClose();
  virtual void HWSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  // 0 for an analog connection; the Apple controller is not asked.
  virtual int HWGetConnection();

  // --- NEC family ---
  virtual void NECSetBrightness(double brightness);
  virtual void NECReset();
  virtual void NECSetCalibrationMode();
  virtual void NECSaveSettings();
  virtual void NECOpen();
  virtual void NECClose();
  virtual void NECSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  virtual int NECGetConnection();
  virtual int NECGetCalibrationMode();
  virtual void NECGetSupportedCalibrationMode(const unsigned char* edid, ZtCalibrationModes& mode);
  virtual void NECSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);

  // --- DDC/CI family ---
  virtual void DDCSetBrightness(double brightness);
  // Nothing: the family-independent reset sets the calibration mode.
  virtual void DDCReset();
  // "SetMode" (1 with an emulation gamut), calibration mode at the current
  // brightness, native backlight where the display takes one.
  virtual void DDCSetCalibrationMode();
  virtual void DDCSaveSettings();
  // Connects to the calibrator's display; a refusal is "ZtNotFound".
  virtual int DDCOpen();
  virtual void DDCClose();
  // The stabiliser as the settings have it, then the curves where the
  // display takes them.
  virtual void DDCSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  // 1 for a digital input.
  virtual int DDCGetConnection();
  // From the display's EDID: the display manager's when this family read it
  // before, else read over the controller once.
  virtual int DDCGetCalibrationMode();
  // 10 (full) or 13 (semi, without loadable curves) for a supported model of
  // the calibrator's guide type; other models leave mode as it is.
  virtual void DDCGetSupportedCalibrationMode(const unsigned char* edid, ZtCalibrationModes& mode);
  // Makes the file the display's profile, then sends its stored settings.
  virtual void DDCSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);

  // --- Sorn family ---
  virtual void SornSetBrightness(double brightness);
  virtual void SornReset();
  virtual void SornSetCalibrationMode();
  virtual void SornSaveSettings();
  virtual void SornOpen();
  virtual void SornClose();
  virtual void SornSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  virtual int SornGetConnection();
  virtual int SornGetCalibrationMode();
  virtual void SornSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);
  // 0 when the board controls the measured display (the white's luminance
  // follows a brightness step of 0.5), else -2.
  virtual int SornMeasureTest();

  // --- Eizo family ---
  virtual void EizoSetBrightness(double brightness);
  virtual void EizoReset();
  virtual void EizoSetCalibrationMode();
  virtual void EizoSaveSettings();
  virtual void EizoOpen();
  virtual void EizoClose();
  virtual void EizoSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  virtual int EizoGetConnection();
  virtual int EizoGetCalibrationMode();
  virtual void EizoSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);

  // --- RKB family ---
  virtual void RKBSetBrightness(double brightness);
  virtual void RKBReset();
  virtual void RKBSetCalibrationMode();
  virtual void RKBSaveSettings();
  virtual void RKBOpen();
  virtual void RKBClose();
  virtual void RKBSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  virtual int RKBGetConnection();
  virtual int RKBGetCalibrationMode();
  virtual void RKBSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);

  // --- Apple family ---
  virtual void AppleMonitorOpen();
  virtual int AppleMonitorGetCalibrationMode();
  virtual void AppleMonitorSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);

  // --- Generic family ---
  virtual void GenericSetBrightness(double brightness);
  virtual void GenericReset();
  virtual void GenericSetCalibrationMode();
  virtual void GenericSaveSettings();
  virtual void GenericOpen();
  virtual void GenericClose();
  virtual void GenericSetCalibration(ZtColorLinearization& curves, ZtProgress* progress);
  virtual int GenericGetConnection();
  virtual int GenericGetCalibrationMode();
  virtual void GenericSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress);

  // Opens the board's stream; its settings text travels both ways through
  // the preferences ("SornSettings"), also when opening fails.
  void OpenSorn();
  // The RKB controller's Open on the calibrator's display; -1 without one.
  int OpenRKB();

  const MCHWControllers& GetControllers() const { return mControllers; }

  // The vendor-product code of an EDID's manufacturer letters and product
  // code: the manufacturer id as stored in EDID bytes 8 and 9 (byte 8 low)
  // in the upper half, the product code in the lower.
  static constexpr uint32_t VendorProduct(const char (&letters)[4], uint32_t product) {
    const uint32_t id = (static_cast<uint32_t>(letters[0] - '@') << 10) |
                        (static_cast<uint32_t>(letters[1] - '@') << 5) |
                        static_cast<uint32_t>(letters[2] - '@');
    const uint32_t stored = ((id & 0xFF) << 8) | (id >> 8);
    return (stored << 16) | (product & 0xFFFF);
  }
  // Whether the DDC family calibrates the model in the guide type.
  static bool IsDDCSupportedModel(uint32_t vendorProduct, int guideType);
  // Whether the NEC family calibrates the model.
  static bool IsNECSupportedModel(uint32_t vendorProduct);
  // The models that take the 0xFC handshake around settings and runs.
  static bool IsTqModel(uint32_t vendorProduct);

  // The string-table id of the box shown when a profile's hardware settings
  // cannot be read ("The hardware settings of the profile could not be
  // read.").
  static constexpr long kUnreadableSettingsTextId = 257;

 protected:
  // The calibrator's display.
  long MonitorIndex();
  // The connected DDC display is a Tq model.
  bool IsDDCTqModel();
  // Reads the hardware settings of a profile read into memory. Anything that
  // cannot be read (its 'Info' tag, a value) is told to the user by the 257
  // box and answers false.
  bool ReadProfileSettings(const ZtICCProfileCopy& copy, MCHWProfileSettings& settings);
  // A DDC string command whose answer is read as a decimal integer.
  long DDCAnswerNumber(const char* key);

  MCHWControllers mControllers;

 private:
  // The profile's settings as the tag holds them; errors are thrown.
  void ParseProfileSettings(const ZtICCProfile& profile, MCHWProfileSettings& settings);
  // The white went to the display: true; else the video card must make it.
  bool ApplyDisplayWhite(const ZtVector& rgb);
  bool ApplyDDCWhite(const ZtVector& rgb);
  // The calibrator's display id, as the Eizo, Apple and generic controllers
  // address it.
  long MonitorID();
  // The profile a saved profile embeds for the display's emulation; none
  // when it has none.
  ZtICCProfile* EmbeddedEmulationProfile(const ZtICCProfileCopy& copy);
  void StoreSornSettings();
  static ZtDataBase* Preferences();
};

#endif
