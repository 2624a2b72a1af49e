#ifndef MCLIB_MCSWITCHGUIDE_H
#define MCLIB_MCSWITCHGUIDE_H

#include <initializer_list>

#include "MCLib/MCCalibrationBase.h"
#include "MCLib/MCGuide.h"
#include "ZtCore/ZtArray.h"
#include "ZtData/ZtList.h"

// A guide that offers several calibrators, one per calibration mode, and
// decides which modes the display can use now and which one the calibration
// page runs. The calibrator list is fixed by the edition's constructor (in
// its order of preference); the modes are recomputed at start, after a
// display change and on message 10064. Each mode entry is the mode its
// calibrator can serve now, -1 when it is not available, -2 while not asked.
class MCSwitchGuide : public MCGuide {
  ZT_DECLARE_CAST(MCSwitchGuide, MCGuide)

 public:
  MCSwitchGuide();
  ~MCSwitchGuide() override;

  // 10064: clears the controllers' cached answers (data -1: nothing, 0: the
  // Sorn board and the RKB modes, else the data as mask), then recomputes.
  void DoMessage(const ZtMessage& message) override;
  void Switch2Monitor(long displayIndex) override;
  // Gives the calibration page the first calibrator whose entry is mode
  // (kFirstAvailableMode: the first available one); nothing without a
  // calibration page or such a calibrator.
  void SetCalibrationMode(int mode) override;
  bool TestCalibrationMode(int mode) override;
  // Asks every calibrator, hides the Sorn, Eizo and RKB hardware modes that
  // an available NEC, DDC or Apple mode (or, on one display, a full Sorn,
  // Eizo or generic mode) excludes, updates the correction name and selects
  // the first available mode.
  virtual void UpdateCalibrationModes();

  // MCGuide::Init, then the modes.
  virtual void Init(int guideType, long displayIndex);

  int GetCalibratorCount() const { return mCalibrators.GetCount(); }
  MCCalibrationBase* GetCalibratorAt(int index) const { return mCalibrators[index]; }
  // The mode entry of a calibrator; -2 before the first update.
  int GetModeAt(int index) const { return index < mModes.GetCount() ? mModes[index] : -2; }

 protected:
  // Appends the factory's calibrator of each mode with the guide's
  // controllers as looked up so far.
  void AddCalibrators(std::initializer_list<int> modes);
  void AddCalibrator(int mode);

 private:
  void HideExcludedModes(int available);
  void UpdateCorrectionName();

  ZtList<MCCalibrationBase*> mCalibrators;
  ZtArray<ZtCalibrationModes> mModes;
};

// The automatic guide (10050): every calibrator of the library.
class MCAutoGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCAutoGuide, MCSwitchGuide)

 public:
  MCAutoGuide();
};

// The guides of the Halvik edition (10015, 10016).
class MCHvGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCHvGuide, MCSwitchGuide)

 public:
  MCHvGuide();
};

// The Halvik information guide (10014): tells the GUI of the guide first.
class MCHvInfoGuide : public MCHvGuide {
  ZT_DECLARE_CAST(MCHvInfoGuide, MCHvGuide)

 public:
  // 10014 to the GUI (data the guide's id, text the display index), then
  // the switch guide's start.
  void Init(int guideType, long displayIndex) override;
};

// The product's guide (10017): Sorn, NEC and DDC hardware calibration.
class MCOrvaneGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCOrvaneGuide, MCSwitchGuide)

 public:
  MCOrvaneGuide();
  // Then tells the GUI the board type of the first hardware mode
  // ("VonrikBoardType": 100 NEC, the Sorn board's type, 6 DDC).
  void UpdateCalibrationModes() override;
};

// The remote calibration guide (10022).
class MCTessmoGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCTessmoGuide, MCSwitchGuide)

 public:
  MCTessmoGuide();
  // 1112 "InitVideoCalibrationMonitor" loads a linear curve into the Sorn
  // board.
  void DoMessage(const ZtMessage& message) override;
  void UpdateCalibrationModes() override;
};

// The Mirtell edition's guide (10018).
class MCMirtellGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCMirtellGuide, MCSwitchGuide)

 public:
  MCMirtellGuide();
};

// The DICOM guide (10019).
class MCDicomGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCDicomGuide, MCSwitchGuide)

 public:
  MCDicomGuide();
};

// The Trq edition's guide (10021).
class MCTrqCalibratorGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCTrqCalibratorGuide, MCSwitchGuide)

 public:
  // VCP 251 is a 16-bit value: alarm hours outside it are not sent.
  static constexpr long kMaxAlarmHours = 65535;

  MCTrqCalibratorGuide();
  void Init(int guideType, long displayIndex) override;
  // 1112 "SetTqAlarmHours" writes the data to VCP 251 over the DDC
  // controller.
  void DoMessage(const ZtMessage& message) override;
};

// The recalibration reminder of the client edition (10020).
class MCFendralReminderGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCFendralReminderGuide, MCSwitchGuide)

 public:
  MCFendralReminderGuide();
  // 10591 saves the settings.
  void DoMessage(const ZtMessage& message) override;
};

// The client edition's NEC guide (10013): NEC, DDC and, for the displays
// served by it, RKB hardware calibration; in hardware modes the brightness,
// contrast and white-point pages are skipped.
class MCFendralProGuide : public MCSwitchGuide {
  ZT_DECLARE_CAST(MCFendralProGuide, MCSwitchGuide)

 public:
  // The displays (vendor and product code) that the RKB controller serves.
  static bool IsRKBDisplay(unsigned long vendorProduct);

  MCFendralProGuide();
  ZtMeasDevice* GetDevice(bool open) override;
  // Then the hardware state to the GUI: 10061 and control 10600 (the
  // luminance stabiliser) enabled when the display has one.
  void SetCalibrationMode(int mode) override;
  int GetNextPanel() override;
  int GetPrevPanel() override;
  // The display's model, serial number, connection, size and current
  // profile to the GUI (10060).
  virtual void UpdateAboutInfo();

 private:
  bool InHardwareMode();
  bool FindRKBDisplay();
  ZtString StabilizerState();
  ZtString ControllerInfo(int mode);
};

#endif
