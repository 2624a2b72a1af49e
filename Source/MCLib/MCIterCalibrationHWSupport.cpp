/*
 * Gives the calibrators one set of HW calls for seven families of display controllers and, for
 * each family, the sequence its devices need. A dispatcher goes by the first controller set in
 * mControllers, in the order NEC, DDC, Sorn, Eizo, RKB, Apple, generic, and calls that family's
 * method. The mode queries find out from the EDID or by a trial opening whether a display can be
 * calibrated, and in part keep the answer. SetMonitorProfile goes the other way: it reads the
 * hardware settings stored in a profile and replays them in the order of a run, with mode and
 * brightness before white and curves.
 */
#include "MCLib/MCIterCalibrationHWSupport.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtApplication.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtCore/ZtTemplates.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtAppleMonitorDevice.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtEizoDevice.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfile.h"
#include "ZtICC/ZtICCProfileCopy.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtIO/ZtProgress.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"

namespace {

using Self = MCIterCalibrationHWSupport;

// Bit of a display's EDID state: its EDID was read over the DDC controller
// and handed to the display manager.
constexpr int kEDIDReadOverDDC = 2;
// Answer buffers of the controllers' string commands.
constexpr long kAnswerSize = 100;
// A "GetMatrix" answer of this length or less: the display has no matrix.
constexpr size_t kNoMatrixLength = 16;
// The display settles after a backlight change before the next command.
constexpr long kBacklightSettleMs = 2000;
// The handshake code of the Tq models around a settings change.
constexpr unsigned char kTqHandshake = 0xFC;
constexpr long kTqHandshakeSettleMs = 100;
// Returned as the brightness when no controller is attached, and set on Apple and generic displays
// as their reset.
constexpr double kNeutralBrightness = 0.5;
// Bit of a display's EDID state: its EDID was read over the NEC controller.
constexpr int kEDIDReadOverNEC = 1;
// The NEC displays' luminance stabiliser control and its values.
constexpr int kStabilizerPage = 2;
// SetControl addresses the stabiliser by page and code together, and SupportsControl is asked with
// the same pair before a value is written.
constexpr int kStabilizerCode = 0xA3;
constexpr long kStabilizerOn = 3;
constexpr long kStabilizerOff = 2;
// The stabilised display runs in the upper part of its backlight range.
constexpr double kStabilizedBrightnessScale = 0.2;
// Maps a stored brightness of 0..1 to 0.65..0.85: 0 gives 0.65, 0.5 gives 0.75 and 1 gives 0.85.
constexpr double kStabilizedBrightnessOffset = 0.65;
// The saved profile's embedded emulation profile.
constexpr icTagSignature kEmulationTagSignature = ZtICCSig("P3Dm");
// The board's settings text in the preferences, and its largest length.
const char* const kSornSettingsKey = "SornSettings";
// The terminating zero is included, so at most 255 characters of settings are kept.
constexpr long kSornSettingsSize = 256;
// SornMeasureTest: the board does not control the measured display.
constexpr int kSornTestFailed = -2;

// A run of neighbouring product codes; both ends belong to it, and a single model has first equal
// to last.
struct ModelRange {
  uint32_t first;
  uint32_t last;
  bool allGuides;  // else not in the guide types 10009 and 10013
};

// Takes a three-letter maker id with its terminating zero and packs it at compile time, so that
// the tables hold plain numbers which can be compared as ranges.
constexpr uint32_t Code(const char (&letters)[4], uint32_t product) {
  return Self::VendorProduct(letters, product);
}

// The Tq models are sold under two manufacturer ids; both are accepted.
constexpr ModelRange kTqModels[] = {
    {Code("TQX", 0x5623), Code("TQX", 0x5624), true}, {Code("TQX", 0x5711), Code("TQX", 0x5714), true},
    {Code("TQX", 0x582B), Code("TQX", 0x582E), true}, {Code("NRV", 0x5623), Code("NRV", 0x5624), true},
    {Code("NRV", 0x5711), Code("NRV", 0x5714), true}, {Code("NRV", 0x582B), Code("NRV", 0x582E), true},
};

// Some codes here, such as LCA 0x19C0, also stand in kNECModels. The tables do not compete: the
// attached controller decides which one is searched.
constexpr ModelRange kDDCModels[] = {
    {Code("LCA", 0x24B2), Code("LCA", 0x24B3), true},  {Code("LCA", 0x24C0), Code("LCA", 0x24C3), true},
    {Code("LCA", 0x2602), Code("LCA", 0x2602), true},  {Code("WKC", 0x0024), Code("WKC", 0x0024), true},
    {Code("JEN", 0x2401), Code("JEN", 0x2401), true},  {Code("JEN", 0x50C6), Code("JEN", 0x50C6), true},
    {Code("IOD", 0x1882), Code("IOD", 0x1882), true},  {Code("IOD", 0x18C2), Code("IOD", 0x18C2), true},
    {Code("VNK", 0xDA52), Code("VNK", 0xDA52), true},  {Code("VNK", 0xDA55), Code("VNK", 0xDA55), true},
    {Code("VNK", 0xDA61), Code("VNK", 0xDA61), true},  {Code("LCA", 0x19C0), Code("LCA", 0x19C1), false},
    {Code("LCA", 0x20C1), Code("LCA", 0x20C1), false}, {Code("LCA", 0x21C0), Code("LCA", 0x21C1), false},
    {Code("LCA", 0x26E0), Code("LCA", 0x26E2), false}, {Code("LCA", 0x26F0), Code("LCA", 0x26F2), false},
    {Code("SAM", 0x026A), Code("SAM", 0x026B), false}, {Code("SAM", 0x031C), Code("SAM", 0x031D), false},
    {Code("SAM", 0x0338), Code("SAM", 0x0339), false},
};

// allGuides is fixed to true because the NEC lookup asks just for presence in the table, not for
// the guide type.
constexpr ModelRange Models(const char (&letters)[4], uint32_t first, uint32_t last) {
  return {Code(letters, first), Code(letters, last), true};
}
constexpr ModelRange Model(const char (&letters)[4], uint32_t product) {
  return Models(letters, product, product);
}

// The displays the NEC controller calibrates (mode 3 in every guide).
constexpr ModelRange kNECModels[] = {
    Model("NEC", 0x662C),          Model("NEC", 0x6649),          Model("NEC", 0x664A),
    Model("NEC", 0x667D),          Model("NEC", 0x668D),          Model("NEC", 0x66AB),
    Model("NEC", 0x66AC),          Models("NEC", 0x66B0, 0x66B3), Models("NEC", 0x66BC, 0x66BF),
    Model("NEC", 0x66CB),          Model("NEC", 0x66CC),          Model("NEC", 0x66CE),
    Model("NEC", 0x66CF),          Models("NEC", 0x66DA, 0x66DD), Model("NEC", 0x66DF),
    Model("NEC", 0x66E0),          Model("NEC", 0x66E8),          Model("NEC", 0x66E9),
    Model("NEC", 0x66EB),          Model("NEC", 0x66EC),          Model("NEC", 0x6721),
    Model("NEC", 0x6722),          Model("NEC", 0x6724),          Model("NEC", 0x6725),
    Model("NEC", 0x672A),          Model("NEC", 0x672B),          Models("NEC", 0x6738, 0x673A),
    Model("NEC", 0x674A),          Model("NEC", 0x675D),          Model("NEC", 0x675E),
    Model("NEC", 0x677C),          Models("NEC", 0x6783, 0x6786), Models("NEC", 0x678C, 0x678F),
    Models("NEC", 0x67CE, 0x67D1), Models("NEC", 0x67DA, 0x67DC), Models("NEC", 0x67E2, 0x67E5),
    Models("NEC", 0x680F, 0x6811), Model("MEL", 0x4679),          Model("MEL", 0x467A),
    Model("MEL", 0x469D),          Model("LCA", 0x19C0),          Model("LCA", 0x19C1),
    Model("LCA", 0x20C1),          Model("LCA", 0x21C0),          Model("LCA", 0x21C1),
    Models("LCA", 0x26E0, 0x26E2), Models("LCA", 0x26F0, 0x26F2), Model("VNK", 0xDA70),
    Model("VNK", 0xDA72),          Model("VNK", 0xDB70),          Model("VNK", 0xDB72),
    Model("VNK", 0xDC70),          Model("VNK", 0xDC72),
};

// Linear search in which the first matching range wins. The result points into the constant table
// and is null for an unknown code, such as that of an all-zero EDID.
template <size_t N>
const ModelRange* FindModel(const ModelRange (&table)[N], uint32_t code) {
  for (const ModelRange& m : table) {
    if (code >= m.first && code <= m.last) return &m;
  }
  return nullptr;
}

// A mode query closes the controller whatever happened before; an error of
// the close itself changes no answer.
template <class Controller>
void CloseQuietly(Controller& controller) {
  try {
    controller.Close();
  } catch (...) {
    // The display was not open.
  }
}

ZtVector WhiteRGB255() {
  return ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
}

// The white as three fractions "%5.3f %5.3f %5.3f".
ZtString FractionText(const ZtVector& rgb) {
  // The inverse of full drive as 1: (255, 128, 0) becomes "1.000 0.502 0.000".
  return ZtString(ZtFormat("%5.3f %5.3f %5.3f", rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0).c_str());
}

// Views the pointer as an array of 256 bytes for ZtGetEDIDVendorProduct. Nothing checks the
// length, so the caller must hand in a full 256-byte block.
const unsigned char (&EDIDBlock(const unsigned char* edid))[256] {
  return *reinterpret_cast<const unsigned char(*)[256]>(edid);
}

// The display's EDID for a mode query: the display manager's when the
// controller of the state bit read it before, else read over the controller
// (read answers whether it did). A block read for one of the first displays
// is marked and handed to the display manager; an unreadable one is all
// zeros, so that the model is unknown and unsupported.
void ReadDisplayEDID(long index, int stateBit, unsigned char (&edid)[256],
                     const std::function<bool()>& read) {
  // An index outside the cached displays is never looked up in the state table; its EDID is read
  // anew on each query.
  const bool tracked = index >= 0 && index < MCCalibrationBase::kCachedDisplays;
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  // The families have separate bits, 1 for NEC and 2 for DDC, so a block read by one controller
  // does not answer a query for the other. When the display manager has no block despite the bit,
  // the read below is done after all.
  if (tracked && (MCCalibrationBase::CachedEDIDStates()[index] & stateBit) != 0 &&
      monitors->GetEDID(static_cast<int>(index), edid))
    return;
  // Clears what the lookup above may have left in the buffer before the controller writes to it.
  std::memset(edid, 0, sizeof edid);
  bool done = false;
  try {
    done = read();
  } catch (const ZtError&) {
    done = false;
  }
  if (!done) {
    // Cleared a second time because a read that fails halfway may have filled in a part, and half
    // a block could pass for some model.
    std::memset(edid, 0, sizeof edid);
    return;
  }
  if (!tracked) return;
  // The bit is added with an OR, so a mark set for the other controller stays.
  MCCalibrationBase::CachedEDIDStates()[index] |= stateBit;
  if (index < monitors->GetCount()) monitors->SetEDID(static_cast<int>(index), edid);
}

}  // namespace

MCIterCalibrationHWSupport::MCIterCalibrationHWSupport(ZtMonitorCalibrationSettings& settings,
                                                       MonitorCalibrator& calibrator, ZtMonitorTrafo& model,
                                                       ZtCalibrationModes mode,
                                                       const MCHWControllers& controllers)
    : MCIterCalibration(settings, calibrator, model, mode), mControllers(controllers) {}

long MCIterCalibrationHWSupport::MonitorIndex() {
  return mCalibrator.GetMonitorIndex();
}

// Tq models are accepted in every guide. The others must be in kDDCModels, and where allGuides is
// false two guide types are refused: LCA 0x19C0 is supported in general, but not under
// MCGuideFendral or MCGuideFendralNEC.
bool MCIterCalibrationHWSupport::IsDDCSupportedModel(uint32_t vendorProduct, int guideType) {
  if (FindModel(kTqModels, vendorProduct)) return true;
  const ModelRange* model = FindModel(kDDCModels, vendorProduct);
  if (!model) return false;
  return model->allGuides || (guideType != MCGuideFendral && guideType != MCGuideFendralNEC);
}

bool MCIterCalibrationHWSupport::IsTqModel(uint32_t vendorProduct) {
  return FindModel(kTqModels, vendorProduct) != nullptr;
}

bool MCIterCalibrationHWSupport::IsDDCTqModel() {
  // True implies that a DDC controller is attached, so callers may use mControllers.ddc after it
  // without another test.
  return mControllers.ddc && IsTqModel(static_cast<uint32_t>(mControllers.ddc->GetVendorProductID()));
}

// --- Dispatch -------------------------------------------------------------------------------

ZtCalibrationModes MCIterCalibrationHWSupport::GetCalibrationMode() {
  const MCHWControllers& c = mControllers;
  // Stays -1, meaning no hardware calibration, when no controller is attached. The first attached
  // family has the last word: if NEC answers -1, the DDC controller is not asked.
  int mode = -1;
  if (c.nec) {
    mode = NECGetCalibrationMode();
  } else if (c.ddc) {
    mode = DDCGetCalibrationMode();
  } else if (c.sorn) {
    mode = SornGetCalibrationMode();
  } else if (c.eizo) {
    mode = EizoGetCalibrationMode();
  } else if (c.rkb) {
    mode = RKBGetCalibrationMode();
  } else if (c.apple) {
    mode = AppleMonitorGetCalibrationMode();
  } else if (c.generic) {
    mode = GenericGetCalibrationMode();
  }
  return static_cast<ZtCalibrationModes>(mode);
}

void MCIterCalibrationHWSupport::SetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECSetMonitorProfile(profile, progress);
  if (c.ddc) return DDCSetMonitorProfile(profile, progress);
  if (c.sorn) return SornSetMonitorProfile(profile, progress);
  if (c.eizo) return EizoSetMonitorProfile(profile, progress);
  if (c.rkb) return RKBSetMonitorProfile(profile, progress);
  if (c.apple) return AppleMonitorSetMonitorProfile(profile, progress);
  if (c.generic) return GenericSetMonitorProfile(profile, progress);
  // Without a controller the base class gets the progress itself. The families pass it a null
  // progress instead and keep the caller's for the transfer to the display.
  MCIterCalibration::SetMonitorProfile(profile, progress);
}

// The brightness is a fraction; the luminance search passes values from 0 to 1. Without a
// controller this throws, whereas HWGetBrightness answers with the neutral value.
void MCIterCalibrationHWSupport::HWSetBrightness(double brightness) {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECSetBrightness(brightness);
  if (c.ddc) return DDCSetBrightness(brightness);
  if (c.sorn) return SornSetBrightness(brightness);
  if (c.eizo) return EizoSetBrightness(brightness);
  if (c.rkb) return RKBSetBrightness(brightness);
  if (c.apple) return c.apple->SetBrightness(brightness);
  if (c.generic) return c.generic->SetBrightness(brightness);
  ZT_THROW(ZtErr::UndefProc);
}

double MCIterCalibrationHWSupport::HWGetBrightness() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return c.nec->GetBrightness();
  if (c.ddc) return c.ddc->GetBrightness();
  if (c.sorn) return c.sorn->GetBrightness();
  if (c.eizo) return c.eizo->GetBrightness();
  if (c.rkb) return c.rkb->GetBrightness();
  if (c.apple) return c.apple->GetBrightness();
  if (c.generic) return c.generic->GetBrightness();
  return kNeutralBrightness;
}

// DDC and RKB have empty reset methods, so entering the calibration mode again serves as their
// reset. Apple and generic displays are put to half brightness.
void MCIterCalibrationHWSupport::HWReset() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECReset();
  if (c.ddc) return DDCSetCalibrationMode();
  if (c.sorn) return SornReset();
  if (c.eizo) return EizoReset();
  if (c.rkb) return RKBSetCalibrationMode();
  if (c.apple) return c.apple->SetBrightness(kNeutralBrightness);
  if (c.generic) return c.generic->SetBrightness(kNeutralBrightness);
  ZT_THROW(ZtErr::UndefProc);
}

void MCIterCalibrationHWSupport::HWSetCalibrationMode() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECSetCalibrationMode();
  if (c.ddc) return DDCSetCalibrationMode();
  if (c.sorn) return SornSetCalibrationMode();
  if (c.eizo) return EizoSetCalibrationMode();
  if (c.rkb) return RKBSetCalibrationMode();
  // Apple displays have no calibration mode to enter. Returning quietly, rather than falling
  // through to the throw, lets the common set-up run for them too.
  if (c.apple) return;
  if (c.generic) return GenericSetCalibrationMode();
  ZT_THROW(ZtErr::UndefProc);
}

void MCIterCalibrationHWSupport::HWSaveSettings() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECSaveSettings();
  if (c.ddc) return DDCSaveSettings();
  if (c.sorn) return SornSaveSettings();
  if (c.eizo) return EizoSaveSettings();
  // These two families have nothing to save. They must not reach the throw below, since the step
  // list calls this at the end of a run and would otherwise fail there.
  if (c.rkb || c.apple) return;
  if (c.generic) return GenericSaveSettings();
  ZT_THROW(ZtErr::UndefProc);
}

void MCIterCalibrationHWSupport::HWOpen() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECOpen();
  // DDCOpen returns a number, so it cannot be returned from this void method like the others.
  if (c.ddc) {
    DDCOpen();
    return;
  }
  if (c.sorn) return SornOpen();
  if (c.eizo) return EizoOpen();
  if (c.rkb) return RKBOpen();
  if (c.apple) return AppleMonitorOpen();
  if (c.generic) return GenericOpen();
  ZT_THROW(ZtErr::UndefProc);
}

void MCIterCalibrationHWSupport::HWClose() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECClose();
  if (c.ddc) return DDCClose();
  if (c.sorn) return SornClose();
  if (c.eizo) return EizoClose();
  if (c.rkb) return RKBClose();
  if (c.apple) return c.apple->Close();
  if (c.generic) return GenericClose();
  ZT_THROW(ZtErr::UndefProc);
}

void MCIterCalibrationHWSupport::HWSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECSetCalibration(curves, progress);
  if (c.ddc) return DDCSetCalibration(curves, progress);
  if (c.sorn) return SornSetCalibration(curves, progress);
  if (c.eizo) return EizoSetCalibration(curves, progress);
  if (c.rkb) return RKBSetCalibration(curves, progress);
  // An Apple display takes no curves; the upload is ignored without an error.
  if (c.apple) return;
  if (c.generic) return GenericSetCalibration(curves, progress);
  ZT_THROW(ZtErr::UndefProc);
}

int MCIterCalibrationHWSupport::HWGetConnection() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECGetConnection();
  if (c.ddc) return DDCGetConnection();
  if (c.sorn) return SornGetConnection();
  if (c.eizo) return EizoGetConnection();
  if (c.rkb) return RKBGetConnection();
  if (c.generic) return GenericGetConnection();
  // Reached for Apple displays as well as without a controller: both report connection 0.
  return 0;
}

// --- White ---------------------------------------------------------------------------------

void MCIterCalibrationHWSupport::ApplyWhite(const ZtVector& rgb) {
  // The white correction must sit in one place. When the display takes it, the video card gets
  // full drive; otherwise the display's white is recorded as full drive and the video card gets
  // the correction. With both set, the white would be corrected twice.
  if (ApplyDisplayWhite(rgb)) {
    mSettings.SetHWWhiteRGB(rgb);
    MCIterCalibration::ApplyWhite(WhiteRGB255());
    return;
  }
  mSettings.SetHWWhiteRGB(WhiteRGB255());
  MCIterCalibration::ApplyWhite(rgb);
}

// Unlike the dispatchers, this goes on to the next controller when one lacks the feature, and
// false means that none could take the white. A white of (255, 230, 204) is sent as about 1.0,
// 0.902 and 0.8.
bool MCIterCalibrationHWSupport::ApplyDisplayWhite(const ZtVector& rgb) {
  const MCHWControllers& c = mControllers;
  const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
  if (c.nec && c.nec->SupportsBacklight()) {
    c.nec->SetBacklightRGB(r, g, b);
    return true;
  }
  if (c.ddc && ApplyDDCWhite(rgb)) return true;
  if (c.eizo && c.eizo->SupportsGains()) {
    c.eizo->SetGains(r, g, b);
    return true;
  }
  if (c.sorn && c.sorn->SupportsBacklight()) {
    c.sorn->SetBacklight(r, g, b);
    return true;
  }
  if (c.generic && c.generic->SupportsGains()) {
    c.generic->SetGains(r, g, b);
    return true;
  }
  return false;
}

bool MCIterCalibrationHWSupport::ApplyDDCWhite(const ZtVector& rgb) {
  ZtDDCDevice* ddc = mControllers.ddc;
  // The backlight is preferred to the gains, and the return after it makes sure that a display
  // offering both is not corrected in both.
  if (DDCAnswerNumber("SupportsBacklight") != 0) {
    ddc->ReadWrite("SetBacklight", FractionText(rgb).c_str(), nullptr, 0);
    return true;
  }
  if (!ddc->SupportsGains()) return false;
  ddc->SetRedGain(rgb[0] / 255.0);
  ddc->SetGreenGain(rgb[1] / 255.0);
  ddc->SetBlueGain(rgb[2] / 255.0);
  return true;
}

// Expects a DDC controller to be attached; the callers have checked that.
long MCIterCalibrationHWSupport::DDCAnswerNumber(const char* key) {
  char answer[kAnswerSize] = {};
  mControllers.ddc->ReadWrite(key, "", answer, kAnswerSize);
  answer[kAnswerSize - 1] = '\0';
  // An empty answer or one that does not start with a number gives 0, which the callers read as
  // not supported.
  return std::strtol(answer, nullptr, 10);
}

// --- Profile settings --------------------------------------------------------------------

bool MCIterCalibrationHWSupport::ReadProfileSettings(const ZtICCProfileCopy& copy,
                                                     MCHWProfileSettings& settings) {
  // False means that the user has been told and the stored settings must not be used. The family
  // methods then return before they open the display, while the base class has already dealt with
  // the profile.
  try {
    ParseProfileSettings(copy.GetProfile(), settings);
    return true;
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(1, "SetMonitorProfile: the hardware settings cannot be read: %s\n", e.GetErrName());
    CallUI(ZtMessage(ZtInfoBox, 0, kUnreadableSettingsTextId, ZtString()));
    return false;
  }
}

void MCIterCalibrationHWSupport::ParseProfileSettings(const ZtICCProfile& profile,
                                                      MCHWProfileSettings& settings) {
  // A profile without the tag ends here with an error, which ReadProfileSettings turns into its
  // message and a false.
  if (!profile.GetTag(kZtInfoTagSignature, true)) ZT_THROW(ZtErr::MissingICCTag);
  ZtString text = profile.GetText(kZtInfoTagSignature);
  // The guides of these two types write the record scrambled.
  if (mGuideType == MCGuideHvBasic || mGuideType == MCGuideHvPro) ZtEncryption::AutoDecrypt(text);
  ZtDataBase info;
  info.ReadFromString(text);

  // Start values: what the last run put into the display.
  mSettings.GetHWCalibration(settings.curves);
  // Both start values have to be in place before Read runs over the record.
  settings.backlight = mSettings.GetHWWhiteRGB();
  settings.Read(info, profile.GetDCS());
}

// --- NEC family ---------------------------------------------------------------------------

void MCIterCalibrationHWSupport::NECSetBrightness(double brightness) {
  // Like this one, the family methods do nothing without their controller, while the HW
  // dispatchers throw when none is attached at all.
  if (mControllers.nec) mControllers.nec->SetBrightness(brightness);
}

void MCIterCalibrationHWSupport::NECReset() {
  if (mControllers.nec) mControllers.nec->Reset(true);
}

void MCIterCalibrationHWSupport::NECSetCalibrationMode() {
  ZtNECDevice* nec = mControllers.nec;
  if (!nec) return;
  nec->InitCalibrationMode(-1.0, nullptr);
  if (nec->SupportsControl(kStabilizerPage, kStabilizerCode)) {
    // Written for both settings, so that a stabiliser left on by an earlier run is switched off
    // when the settings do not want it.
    nec->SetControl(kStabilizerPage, kStabilizerCode,
                    mSettings.GetHWLuminanceStabilizer() ? kStabilizerOn : kStabilizerOff, 0);
  }
  // Full backlight in all three channels, so that the measurements start from an uncorrected
  // white.
  if (nec->SupportsBacklight()) nec->SetBacklightRGB(1.0, 1.0, 1.0);
}

void MCIterCalibrationHWSupport::NECSaveSettings() {
  if (mControllers.nec) mControllers.nec->SaveSettings();
}

void MCIterCalibrationHWSupport::NECOpen() {
  if (!mControllers.nec) return;
  const long index = MonitorIndex();
  ZtDebugPrintfImpl(1, "DDC2Open: Open device on monitor index %d\n", static_cast<int>(index));
  // A non-zero result becomes NotFound, the one error that Start reports with a message box
  // instead of throwing it on.
  if (mControllers.nec->Open(static_cast<int>(index), 0) != 0) ZT_THROW(ZtErr::NotFound);
}

void MCIterCalibrationHWSupport::NECClose() {
  if (mControllers.nec) mControllers.nec->Close();
}

void MCIterCalibrationHWSupport::NECSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  if (mControllers.nec) mControllers.nec->SetCalibration(curves, progress);
}

int MCIterCalibrationHWSupport::NECGetConnection() {
  return mControllers.nec ? mControllers.nec->GetConnection() : 0;
}

int MCIterCalibrationHWSupport::NECGetCalibrationMode() {
  ZtNECDevice* nec = mControllers.nec;
  if (!nec) return -1;
  const long index = MonitorIndex();
  unsigned char edid[256] = {};
  ReadDisplayEDID(index, kEDIDReadOverNEC, edid, [&] {
    // Answering false makes ReadDisplayEDID return zeros, which match no model, so the mode stays
    // -1.
    if (ZtAppMCTools::GetNECEDID(nec, index, edid) != 0) return false;
    // The controller is handed the block once more; what it answers does
    // not matter.
    nec->ReadEDID(edid);
    return true;
  });
  ZtCalibrationModes mode = static_cast<ZtCalibrationModes>(-1);
  NECGetSupportedCalibrationMode(edid, mode);
  return mode;
}

bool MCIterCalibrationHWSupport::IsNECSupportedModel(uint32_t vendorProduct) {
  return FindModel(kNECModels, vendorProduct) != nullptr;
}

void MCIterCalibrationHWSupport::NECGetSupportedCalibrationMode(const unsigned char* edid,
                                                                ZtCalibrationModes& mode) {
  if (!mControllers.nec) return;
  // The mode is left as it was for an unknown model; callers therefore set it to -1 first.
  if (IsNECSupportedModel(ZtGetEDIDVendorProduct(EDIDBlock(edid)))) mode = kZtCalibrationFullHWNEC;
}

void MCIterCalibrationHWSupport::NECSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) {
  // Runs first and without the progress. Even if the hardware settings turn out to be unreadable,
  // this part of the profile has been applied.
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtNECDevice* nec = mControllers.nec;
  if (!nec) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;
  ZtSmartPtr<ZtICCProfile> emulated;
  emulated.Set(EmbeddedEmulationProfile(profile), true);

  ZtSubProgress sub(progress, 0.0, 1.0);
  ZtAppMCTools::OpenNECDevice(nec, MonitorIndex(), nullptr);
  sub.DoProgress(0.02);
  // The limits divide the whole progress among the stages: opening up to 0.02, the calibration
  // mode to 0.12, an emulation to 0.5 and the curves to 1.0. Without an emulation the curves take
  // the range from 0.12 on.
  sub.SetNextMax(0.12);
  nec->InitCalibrationMode(stored.brightness, &sub);
  if (stored.stabilizer && nec->SupportsControl(kStabilizerPage, kStabilizerCode)) {
    nec->SetControl(kStabilizerPage, kStabilizerCode, kStabilizerOn, 0);
    // Replaces the brightness that InitCalibrationMode was given, so it has to come later. A
    // stored 0.4 becomes 0.2 x 0.4 + 0.65 = 0.73.
    nec->SetBrightness(kStabilizedBrightnessScale * stored.brightness + kStabilizedBrightnessOffset);
  }
  if (nec->SupportsBacklight()) {
    const ZtVector& white = stored.backlight;
    nec->SetBacklightRGB(white[0] / 255.0, white[1] / 255.0, white[2] / 255.0);
  }
  // A profile without an embedded emulation profile skips this stage and goes straight to the
  // curves.
  if (emulated) {
    sub.SetNextMax(0.5);
    ZtSmartPtr<ZtTrafo> toPCS;
    toPCS.Set(emulated->GetDCS2PCSTrafo(0, ZtICCProfile::kUnsampled), true);
    nec->SetEmulation(toPCS, &sub);
  }
  sub.SetNextMax(1.0);
  nec->SetCalibration(stored.curves, &sub);
  // Saved last, when mode, white, emulation and curves have all been sent.
  nec->SaveSettings();
}

ZtICCProfile* MCIterCalibrationHWSupport::EmbeddedEmulationProfile(const ZtICCProfileCopy& copy) {
  return GetProfileFromTag(copy.GetProfile(), kEmulationTagSignature);
}

// --- DDC/CI family -----------------------------------------------------------------------------

void MCIterCalibrationHWSupport::DDCSetBrightness(double brightness) {
  if (mControllers.ddc) mControllers.ddc->SetBrightness(brightness);
}

// Nothing to do here: HWReset uses DDCSetCalibrationMode for this family.
void MCIterCalibrationHWSupport::DDCReset() {}

void MCIterCalibrationHWSupport::DDCSetCalibrationMode() {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  ZtString gamut;
  // The mode depends on whether the settings name a gamut to emulate, and is chosen before the
  // calibration mode is entered; DDCSetMonitorProfile keeps the same order.
  ddc->ReadWrite("SetMode", mSettings.GetEmulationGamut(gamut) != 0 ? "1" : "0", nullptr, 0);
  ddc->InitCalibrationMode(-1.0, nullptr);
  // Full drive in all three channels, in the same fraction format that FractionText writes,
  // removes an earlier white correction before measuring.
  if (DDCAnswerNumber("SupportsBacklight") != 0) ddc->ReadWrite("SetBacklight", "1 1 1", nullptr, 0);
}

void MCIterCalibrationHWSupport::DDCSaveSettings() {
  if (mControllers.ddc) mControllers.ddc->ReadWrite("SaveSettings", nullptr, nullptr, 0);
}

int MCIterCalibrationHWSupport::DDCOpen() {
  if (!mControllers.ddc) return 0;
  const long index = MonitorIndex();
  ZtDebugPrintfImpl(1, "DDCOpen: Open device on monitor index %d\n", static_cast<int>(index));
  const int result = ZtAppMCTools::OpenDDCDevice(mControllers.ddc, index, nullptr);
  // A failure leaves by this exception, so the value returned is always 0.
  if (result != 0) ZT_THROW(ZtErr::NotFound);
  return result;
}

void MCIterCalibrationHWSupport::DDCClose() {
  if (mControllers.ddc) mControllers.ddc->Disconnect();
}

void MCIterCalibrationHWSupport::DDCSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  // Sent even when the display takes no curves; for such a display this is all that the method
  // does.
  ddc->ReadWrite("SetStabilizer", mSettings.GetHWLuminanceStabilizer() ? "1" : "0", nullptr, 0);
  if (ddc->SupportsCurves(0)) ddc->SetRGBCalibration(curves, progress);
}

int MCIterCalibrationHWSupport::DDCGetConnection() {
  // The input source stands for the connection. StartRun compares it with 0 to decide whether a Tq
  // display needs the extra code for its tables.
  return mControllers.ddc ? static_cast<int>(mControllers.ddc->InputSource()) : 0;
}

int MCIterCalibrationHWSupport::DDCGetCalibrationMode() {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return -1;
  const long index = MonitorIndex();
  unsigned char edid[256] = {};
  ReadDisplayEDID(index, kEDIDReadOverDDC, edid,
                  [&] { return ZtAppMCTools::GetDDCEDID(ddc, index, edid) == 0; });
  ZtCalibrationModes mode = static_cast<ZtCalibrationModes>(-1);
  DDCGetSupportedCalibrationMode(edid, mode);
  return mode;
}

void MCIterCalibrationHWSupport::DDCGetSupportedCalibrationMode(const unsigned char* edid,
                                                                ZtCalibrationModes& mode) {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  const uint32_t code = ZtGetEDIDVendorProduct(EDIDBlock(edid));
  if (!IsDDCSupportedModel(code, GetGuideType())) return;
  // A display that takes curves gets the full mode, the other supported models the semi mode. For
  // an unsupported model the caller's value stays.
  mode = ddc->SupportsCurves(code) ? kZtCalibrationFullHWDDC : kZtCalibrationSemiHWDDC;
}

// Replays a stored calibration in the order of a run: open, mode, brightness, matrix, white,
// curves. When the settings cannot be read it returns before the display is opened.
void MCIterCalibrationHWSupport::DDCSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) {
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;

  ZtSubProgress sub(progress, 0.0, 1.0);
  DDCOpen();
  // Asked once the display is open, because the answer comes from the product id that the
  // controller reports.
  const bool tq = IsDDCTqModel();
  if (tq) ddc->SetVCPFeature(kTqHandshake, 0, kTqHandshakeSettleMs, true);
  sub.DoProgress(0.1);
  char answer[kAnswerSize] = {};
  // An empty entry means that the profile stores no mode, and the display then keeps the one it
  // has.
  if (!stored.mode.isEmpty()) ddc->ReadWrite("SetMode", stored.mode.c_str(), answer, kAnswerSize);
  sub.SetNextMax(0.5);
  ddc->InitCalibrationMode(stored.brightness, &sub);

  char matrix[kAnswerSize] = {};
  ddc->ReadWrite("GetMatrix", "", matrix, kAnswerSize);
  matrix[kAnswerSize - 1] = '\0';
  // The length tells whether there is a matrix: nine values written like "1.0000" with blanks
  // between them take 62 characters, well over 16 and within the 100 of the buffer. Without a
  // matrix the stored gamma is not sent either.
  if (std::strlen(matrix) > kNoMatrixLength) {
    if (!stored.matrix.isEmpty()) ddc->ReadWrite("SetMatrix", stored.matrix.c_str(), nullptr, 0);
    if (!stored.gamma.isEmpty()) ddc->ReadWrite("SetEmulationGamma", stored.gamma.c_str(), nullptr, 0);
  }

  const ZtVector& white = stored.backlight;
  if (DDCAnswerNumber("SupportsBacklight") != 0) {
    // The pause comes before and after the backlight command, so neither this command nor the
    // curves meet a display that is still settling; together they add four seconds.
    ZtSystem::Delay(kBacklightSettleMs);
    sub.SetNextMax(0.6);
    sub.DoProgress(1.0);
    ddc->ReadWrite("SetBacklight", FractionText(white).c_str(), nullptr, 0);
    sub.SetNextMax(0.7);
    sub.DoProgress(1.0);
    ZtSystem::Delay(kBacklightSettleMs);
  } else if (ddc->SupportsGains()) {
    // The gains go out one by one, and the progress moves on between them to 0.6 and 0.7, the same
    // marks as in the backlight branch.
    ddc->SetRedGain(white[0] / 255.0);
    sub.SetNextMax(0.6);
    sub.DoProgress(1.0);
    ddc->SetGreenGain(white[1] / 255.0);
    sub.SetNextMax(0.7);
    sub.DoProgress(1.0);
    ddc->SetBlueGain(white[2] / 255.0);
  }
  if (ddc->SupportsCurves(0)) {
    sub.SetNextMax(1.0);
    ddc->SetRGBCalibration(stored.curves, &sub);
  }
  if (tq) ddc->SetVCPFeature(kTqHandshake, 0, kTqHandshakeSettleMs, true);
  // Brings the progress to its end also for a display without curves, where it would otherwise
  // stop at 0.7 or earlier.
  sub.SetNextMax(1.0);
  sub.DoProgress(1.0);
}

// --- Sorn family --------------------------------------------------------------------------

void MCIterCalibrationHWSupport::OpenSorn() {
  ZtSornDevice* sorn = mControllers.sorn;
  if (!sorn) return;
  ZtDataBase* preferences = Preferences();
  const ZtString stored = preferences ? preferences->GetString(kSornSettingsKey, ZtString()) : ZtString();
  // The settings kept from the last opening go to the board before its stream is opened; on the
  // first use there are none and the board starts with its own.
  if (!stored.isEmpty()) sorn->ReadWrite("SetSettings", stored.c_str(), nullptr, 0);
  try {
    sorn->OpenStream();
  } catch (...) {
    // The board's own settings are kept also when the stream failed.
    StoreSornSettings();
    // The error goes on to the caller; SornGetCalibrationMode turns it into the answer -1.
    throw;
  }
  StoreSornSettings();
}

void MCIterCalibrationHWSupport::StoreSornSettings() {
  char answer[kSornSettingsSize] = {};
  // The caller has made sure that the board is attached. It is asked even without preferences, and
  // the answer is then dropped.
  mControllers.sorn->ReadWrite("GetSettings", "", answer, kSornSettingsSize);
  answer[kSornSettingsSize - 1] = '\0';
  if (ZtDataBase* preferences = Preferences()) preferences->SetString(kSornSettingsKey, ZtString(answer));
}

ZtDataBase* MCIterCalibrationHWSupport::Preferences() {
  ZtApplication* application = ZtApplication::Instance();
  // Null without an application object, so callers must test the result.
  return application ? application->GetPreferences() : nullptr;
}

void MCIterCalibrationHWSupport::SornSetBrightness(double brightness) {
  if (mControllers.sorn) mControllers.sorn->SetBrightness(brightness);
}
void MCIterCalibrationHWSupport::SornReset() {
  if (mControllers.sorn) mControllers.sorn->Reset();
}
void MCIterCalibrationHWSupport::SornSetCalibrationMode() {
  ZtSornDevice* sorn = mControllers.sorn;
  if (!sorn) return;
  ZtDebugPrintfImpl(1, "Sorn-BoardType = %d\n", sorn->GetBoardType());
  sorn->SetCalibrationMode();
  // As in the other families, the white starts from full drive so that the measurements see the
  // uncorrected display.
  if (sorn->SupportsBacklight()) sorn->SetBacklight(1.0, 1.0, 1.0);
}
// Empty, but HWSaveSettings still calls it for this family, so a run ends normally instead of
// reaching the throw.
void MCIterCalibrationHWSupport::SornSaveSettings() {}
void MCIterCalibrationHWSupport::SornOpen() {
  OpenSorn();
}
void MCIterCalibrationHWSupport::SornClose() {}
void MCIterCalibrationHWSupport::SornSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  if (mControllers.sorn) mControllers.sorn->SetRGBCalibration(curves, progress);
}
int MCIterCalibrationHWSupport::SornGetConnection() {
  return mControllers.sorn ? mControllers.sorn->InputSource() : 0;
}
int MCIterCalibrationHWSupport::SornGetCalibrationMode() {
  // A reference, so the assignments below write to the cache itself. There -2 means not asked yet,
  // -1 that the board cannot calibrate.
  int& cached = CachedSornMode();
  ZtSornDevice* sorn = mControllers.sorn;
  if (!sorn || cached != -2) return cached;
  // Set before the attempt, so an exception at whatever point leaves -1 behind, and the slow
  // opening is not repeated on the next query.
  cached = -1;
  try {
    OpenSorn();
    // The value is not used; the call is a test of whether the board answers, since it throws into
    // the handler below if it does not.
    sorn->InputSource();
    cached = kZtCalibrationFullHWSorn;
    ZtDebugPrintfImpl(1, "Sorn-BoardType = %d\n", sorn->GetBoardType());
  } catch (...) {
    // A board that does not answer cannot calibrate; the answer is kept.
  }
  try {
    // The query closes the stream whether or not the opening worked, so a later run has to open it
    // again.
    sorn->CloseStream();
  } catch (...) {
    // Closing a stream that never opened.
  }
  return cached;
}
void MCIterCalibrationHWSupport::SornSetMonitorProfile(const ZtICCProfileCopy& profile,
                                                       ZtProgress* progress) {
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtSornDevice* sorn = mControllers.sorn;
  if (!sorn) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;
  OpenSorn();
  // The calibration mode comes before brightness and white because SornSetCalibrationMode shows
  // that entering it goes with a fresh white; the stored values then have the last word.
  sorn->SetCalibrationMode();
  sorn->SetBrightness(stored.brightness);
  if (sorn->SupportsBacklight()) {
    const ZtVector& white = stored.backlight;
    sorn->SetBacklight(white[0] / 255.0, white[1] / 255.0, white[2] / 255.0);
  }
  sorn->SetRGBCalibration(stored.curves, progress);
}
// Tests whether the attached board drives the display being measured: it shifts the brightness by
// half the range and checks that the measured luminance follows. 0 means yes.
int MCIterCalibrationHWSupport::SornMeasureTest() {
  ZtSornDevice* sorn = mControllers.sorn;
  if (!sorn) return kSornTestFailed;
  double brightness = 0.0;
  try {
    brightness = sorn->GetBrightness();
  } catch (const ZtError&) {
    // Without a readable brightness there is nothing to restore later, so the test gives up before
    // it changes the display.
    sorn->CloseStream();
    return kSornTestFailed;
  }
  DrawColor(WhiteRGB255());
  const ZtVector first = MeasureXYZ();
  // Moves towards the side with room, so the value stays within 0..1: 0.8 goes to 0.3, 0.5 goes to
  // 1.0.
  sorn->SetBrightness(brightness > 0.5 ? brightness - 0.5 : brightness + 0.5);
  const ZtVector second = MeasureXYZ();
  // Restored before the readings are judged, so the display is back at its old brightness with
  // either result.
  sorn->SetBrightness(brightness);
  // The board controls the measured display when the luminance followed.
  const double y1 = first[1], y2 = second[1];
  // A change of more than a tenth in either direction counts. From 100, a reading of 85 or 115
  // passes and one of 95 fails; two readings of 0 fail as well.
  return (y2 < 0.9 * y1 || y2 > 1.1 * y1) ? 0 : kSornTestFailed;
}

// --- Eizo family ---------------------------------------------------------------------------

long MCIterCalibrationHWSupport::MonitorID() {
  return static_cast<long>(ZtMonitorMgr::Instance()->GetMonitorID(static_cast<int>(MonitorIndex())));
}

void MCIterCalibrationHWSupport::EizoSetBrightness(double brightness) {
  if (mControllers.eizo) mControllers.eizo->SetBrightness(brightness);
}
void MCIterCalibrationHWSupport::EizoReset() {
  if (mControllers.eizo) mControllers.eizo->Reset();
}
void MCIterCalibrationHWSupport::EizoSetCalibrationMode() {
  ZtEizoDevice* eizo = mControllers.eizo;
  if (!eizo) return;
  eizo->SetCalibrationMode();
  // Gains of 1 undo an earlier white correction, so that the new one is measured from the
  // display's own white.
  if (eizo->SupportsGains()) eizo->SetGains(1.0, 1.0, 1.0);
}
void MCIterCalibrationHWSupport::EizoSaveSettings() {
  if (mControllers.eizo) mControllers.eizo->SaveSettings();
}
void MCIterCalibrationHWSupport::EizoOpen() {
  if (mControllers.eizo) mControllers.eizo->Open(MonitorID());
}
void MCIterCalibrationHWSupport::EizoClose() {
  if (mControllers.eizo) mControllers.eizo->Close();
}
void MCIterCalibrationHWSupport::EizoSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  if (mControllers.eizo) mControllers.eizo->SetCalibration(curves, progress);
}
int MCIterCalibrationHWSupport::EizoGetConnection() {
  ZtEizoDevice* eizo = mControllers.eizo;
  // Connection 1 requires a connected display that also takes a calibration; otherwise the answer
  // is 0, as without a controller.
  return eizo && eizo->IsConnected() != 0 && eizo->SupportsCalibration() ? 1 : 0;
}
int MCIterCalibrationHWSupport::EizoGetCalibrationMode() {
  ZtEizoDevice* eizo = mControllers.eizo;
  if (!eizo) return -1;
  int mode = -1;
  try {
    eizo->Open(MonitorID());
    // Returns nothing to test: a display that cannot be calibrated shows by an exception, and the
    // handler turns that into -1.
    eizo->CheckCalibration();
    mode = kZtCalibrationFullHWEizo;
  } catch (...) {
    mode = -1;
  }
  // Closed after success and failure alike, so the query leaves no open controller behind and a
  // run must open it itself.
  CloseQuietly(*eizo);
  return mode;
}
void MCIterCalibrationHWSupport::EizoSetMonitorProfile(const ZtICCProfileCopy& profile,
                                                       ZtProgress* progress) {
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtEizoDevice* eizo = mControllers.eizo;
  if (!eizo) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;
  eizo->Open(MonitorID());
  eizo->SetCalibrationMode();
  eizo->SetBrightness(stored.brightness);
  if (eizo->SupportsGains()) {
    const ZtVector& white = stored.backlight;
    eizo->SetGains(white[0] / 255.0, white[1] / 255.0, white[2] / 255.0);
  }
  eizo->SetCalibration(stored.curves, progress);
  // Saving comes after the curves, so that what is kept includes them as well as brightness and
  // gains.
  eizo->SaveSettings();
}

// --- RKB family ----------------------------------------------------------------------------

int MCIterCalibrationHWSupport::OpenRKB() {
  // Hands the status back instead of throwing, since the mode query wants to turn a failure into
  // an answer. RKBOpen makes NotFound out of a non-zero status.
  return mControllers.rkb ? mControllers.rkb->Open(static_cast<int>(MonitorIndex())) : -1;
}

void MCIterCalibrationHWSupport::RKBSetBrightness(double brightness) {
  if (mControllers.rkb) mControllers.rkb->SetBrightness(brightness);
}
// Empty, because HWReset enters the calibration mode again for this family.
void MCIterCalibrationHWSupport::RKBReset() {}
void MCIterCalibrationHWSupport::RKBSetCalibrationMode() {
  if (mControllers.rkb) mControllers.rkb->InitCalibrationMode(-1.0, nullptr);
}
void MCIterCalibrationHWSupport::RKBSaveSettings() {}
void MCIterCalibrationHWSupport::RKBOpen() {
  if (mControllers.rkb && OpenRKB() != 0) ZT_THROW(ZtErr::NotFound);
}
void MCIterCalibrationHWSupport::RKBClose() {
  if (mControllers.rkb) mControllers.rkb->Close();
}
void MCIterCalibrationHWSupport::RKBSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  if (mControllers.rkb) mControllers.rkb->SetCalibration(curves, progress);
}
int MCIterCalibrationHWSupport::RKBGetConnection() {
  return mControllers.rkb ? mControllers.rkb->GetConnection() : 0;
}
int MCIterCalibrationHWSupport::RKBGetCalibrationMode() {
  // Without a controller the answer is the cache's own mark for not asked yet, and nothing is
  // stored.
  if (!mControllers.rkb) return -2;
  const long index = MonitorIndex();
  const bool tracked = index >= 0 && index < kCachedDisplays;
  // The answer is kept per display, including a -1, so a display that failed once is not tried
  // again while the entry stands.
  if (tracked && CachedRKBModes()[index] != -2) return CachedRKBModes()[index];
  int mode = -1;
  try {
    mode = OpenRKB() == 0 ? kZtCalibrationFullHWRKB : -1;
  } catch (...) {
    mode = -1;
  }
  // An index beyond the cache is not stored and is tried on each query.
  if (tracked) CachedRKBModes()[index] = mode;
  return mode;
}
void MCIterCalibrationHWSupport::RKBSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress* progress) {
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtRKBDevice* rkb = mControllers.rkb;
  if (!rkb) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;
  OpenRKB();
  ZtSubProgress sub(progress, 0.0, 1.0);
  sub.DoProgress(0.02);
  sub.SetNextMax(0.12);
  // Brightness goes in with the calibration mode, within the progress from 0.02 to 0.12, and the
  // curves fill the rest. The stored white is not sent to this family.
  rkb->InitCalibrationMode(stored.brightness, &sub);
  sub.SetNextMax(1.0);
  rkb->SetCalibration(stored.curves, &sub);
}

// --- Apple family --------------------------------------------------------------------------

void MCIterCalibrationHWSupport::AppleMonitorOpen() {
  if (mControllers.apple) mControllers.apple->Open(MonitorID());
}
int MCIterCalibrationHWSupport::AppleMonitorGetCalibrationMode() {
  ZtAppleMonitorDevice* apple = mControllers.apple;
  if (!apple) return -1;
  int mode = -1;
  try {
    apple->Open(MonitorID());
    // Being able to open the display is the whole test. The mode is the semi one, as brightness is
    // all that is set on these displays.
    mode = kZtCalibrationSemiHWApple;
  } catch (...) {
    mode = -1;
  }
  CloseQuietly(*apple);
  return mode;
}
// The progress has no name because it is not used: setting one brightness value has no stages to
// report.
void MCIterCalibrationHWSupport::AppleMonitorSetMonitorProfile(const ZtICCProfileCopy& profile, ZtProgress*) {
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtAppleMonitorDevice* apple = mControllers.apple;
  if (!apple) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;
  // A profile without a stored brightness leaves the display alone.
  if (stored.brightness <= 0.0) return;
  apple->Open(MonitorID());
  apple->SetBrightness(stored.brightness);
}

// --- Generic family ------------------------------------------------------------------------

void MCIterCalibrationHWSupport::GenericSetBrightness(double brightness) {
  if (mControllers.generic) mControllers.generic->SetBrightness(brightness);
}
void MCIterCalibrationHWSupport::GenericReset() {
  if (mControllers.generic) mControllers.generic->Reset();
}
void MCIterCalibrationHWSupport::GenericSetCalibrationMode() {
  ZtGenericMonitorDevice* generic = mControllers.generic;
  if (!generic) return;
  generic->SetCalibrationMode();
  // Full gains, for the same reason as in the other families: the white is corrected anew from the
  // display's own.
  if (generic->SupportsGains()) generic->SetGains(1.0, 1.0, 1.0);
}
void MCIterCalibrationHWSupport::GenericSaveSettings() {
  if (mControllers.generic) mControllers.generic->SaveSettings();
}
void MCIterCalibrationHWSupport::GenericOpen() {
  if (mControllers.generic) mControllers.generic->Open(MonitorID());
}
void MCIterCalibrationHWSupport::GenericClose() {
  if (mControllers.generic) mControllers.generic->Close();
}
void MCIterCalibrationHWSupport::GenericSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  if (mControllers.generic) mControllers.generic->SetCalibration(curves, progress);
}
int MCIterCalibrationHWSupport::GenericGetConnection() {
  ZtGenericMonitorDevice* generic = mControllers.generic;
  // The same rule as for Eizo: both a connection and support for a calibration are needed for 1.
  return generic && generic->IsConnected() != 0 && generic->SupportsCalibration() ? 1 : 0;
}
int MCIterCalibrationHWSupport::GenericGetCalibrationMode() {
  ZtGenericMonitorDevice* generic = mControllers.generic;
  if (!generic) return -1;
  int mode = -1;
  try {
    generic->Open(MonitorID());
    // Tables come first: a display that takes curves is calibrated in full, even if it also has
    // brightness and gains. One of those two is enough for the semi mode, and with neither the
    // answer stays -1.
    if (generic->SupportsCalibration()) {
      mode = kZtCalibrationFullHWGeneric;
    } else if (generic->SupportsBrightness() || generic->SupportsGains()) {
      mode = kZtCalibrationSemiHWGeneric;
    }
  } catch (...) {
    mode = -1;
  }
  // As with Eizo and Apple, the query ends with the controller closed, whatever mode was found.
  CloseQuietly(*generic);
  return mode;
}
void MCIterCalibrationHWSupport::GenericSetMonitorProfile(const ZtICCProfileCopy& profile,
                                                          ZtProgress* progress) {
  MCIterCalibration::SetMonitorProfile(profile, nullptr);
  ZtGenericMonitorDevice* generic = mControllers.generic;
  if (!generic) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(profile, stored)) return;
  generic->Open(MonitorID());
  generic->SetCalibrationMode();
  // Both the full and the semi mode lead here, so brightness, gains and curves are each sent under
  // their own test; a display with gains alone gets just its white.
  if (generic->SupportsBrightness()) generic->SetBrightness(stored.brightness);
  if (generic->SupportsGains()) {
    const ZtVector& white = stored.backlight;
    generic->SetGains(white[0] / 255.0, white[1] / 255.0, white[2] / 255.0);
  }
  if (generic->SupportsCalibration()) generic->SetCalibration(stored.curves, progress);
  // Saved after whatever parts the display supports have been set, so it also runs for one without
  // curves.
  generic->SaveSettings();
}
