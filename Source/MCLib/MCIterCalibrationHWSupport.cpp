#include "MCLib/MCIterCalibrationHWSupport.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "MCLib/ZtAppMCTools.h"
#include "ZtAppClasses/ZtMessage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorType.h"
#include "ZtCore/ZtDebug.h"
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtFormat.h"
#include "ZtData/ZtDataBase.h"
#include "ZtDevices/ZtAppleMonitorDevice.h"
#include "ZtDevices/ZtDDCDevice.h"
#include "ZtDevices/ZtEizoDevice.h"
#include "ZtDevices/ZtGenericMonitorDevice.h"
#include "ZtDevices/ZtNECDevice.h"
#include "ZtDevices/ZtRKBDevice.h"
#include "ZtDevices/ZtSornDevice.h"
#include "ZtICC/ZtICCProfileMntr.h"
#include "ZtICC/ZtICCTools.h"
#include "ZtMath/ZtEncryption.h"
#include "ZtModels/MonitorCalibrator.h"
#include "ZtModels/ZtMonitorCalibrationSettings.h"
#include "ZtSystem/ZtEDID.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtProgress.h"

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
constexpr double kNeutralBrightness = 0.5;

struct ModelRange {
  uint32_t first;
  uint32_t last;
  bool allGuides;  // else not in the guide types 10009 and 10013
};

constexpr uint32_t Code(const char (&letters)[4], uint32_t product) {
  return Self::VendorProduct(letters, product);
}

// The Tq models are sold under two manufacturer ids; both are accepted.
constexpr ModelRange kTqModels[] = {
    {Code("TQX", 0x5623), Code("TQX", 0x5624), true}, {Code("TQX", 0x5711), Code("TQX", 0x5714), true},
    {Code("TQX", 0x582B), Code("TQX", 0x582E), true}, {Code("NRV", 0x5623), Code("NRV", 0x5624), true},
    {Code("NRV", 0x5711), Code("NRV", 0x5714), true}, {Code("NRV", 0x582B), Code("NRV", 0x582E), true},
};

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

template <size_t N>
const ModelRange* FindModel(const ModelRange (&table)[N], uint32_t code) {
  for (const ModelRange& m : table) {
    if (code >= m.first && code <= m.last) return &m;
  }
  return nullptr;
}

// A family whose operations are not built yet: with its controller attached
// every operation is "ZtUndefProc"; without it, nothing happens.
void RequireBuiltFamily(const void* controller) {
  if (controller) ZT_THROW(ZtErr::UndefProc);
}

ZtVector WhiteRGB255() {
  return ZtVector(3, ZtSpace::RGB, 255.0, 255.0, 255.0);
}

// The white as three fractions "%5.3f %5.3f %5.3f".
ZtString FractionText(const ZtVector& rgb) {
  return ZtString(ZtFormat("%5.3f %5.3f %5.3f", rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0).c_str());
}

const unsigned char (&EDIDBlock(const unsigned char* edid))[256] {
  return *reinterpret_cast<const unsigned char(*)[256]>(edid);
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
  return mControllers.ddc && IsTqModel(static_cast<uint32_t>(mControllers.ddc->GetVendorProductID()));
}

// --- Dispatch -------------------------------------------------------------------------------

ZtCalibrationModes MCIterCalibrationHWSupport::GetCalibrationMode() {
  const MCHWControllers& c = mControllers;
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

void MCIterCalibrationHWSupport::SetMonitorProfile(const ZtFileSpec& file, ZtProgress* progress) {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECSetMonitorProfile(file, progress);
  if (c.ddc) return DDCSetMonitorProfile(file, progress);
  if (c.sorn) return SornSetMonitorProfile(file, progress);
  if (c.eizo) return EizoSetMonitorProfile(file, progress);
  if (c.rkb) return RKBSetMonitorProfile(file, progress);
  if (c.apple) return AppleMonitorSetMonitorProfile(file, progress);
  if (c.generic) return GenericSetMonitorProfile(file, progress);
  MCIterCalibration::SetMonitorProfile(file, progress);
}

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
  if (c.rkb || c.apple) return;
  if (c.generic) return GenericSaveSettings();
  ZT_THROW(ZtErr::UndefProc);
}

void MCIterCalibrationHWSupport::HWOpen() {
  const MCHWControllers& c = mControllers;
  if (c.nec) return NECOpen();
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
  return 0;
}

// --- White ---------------------------------------------------------------------------------

void MCIterCalibrationHWSupport::ApplyWhite(const ZtVector& rgb) {
  if (ApplyDisplayWhite(rgb)) {
    mSettings.SetHWWhiteRGB(rgb);
    MCIterCalibration::ApplyWhite(WhiteRGB255());
    return;
  }
  mSettings.SetHWWhiteRGB(WhiteRGB255());
  MCIterCalibration::ApplyWhite(rgb);
}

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

long MCIterCalibrationHWSupport::DDCAnswerNumber(const char* key) {
  char answer[kAnswerSize] = {};
  mControllers.ddc->ReadWrite(key, "", answer, kAnswerSize);
  answer[kAnswerSize - 1] = '\0';
  return std::strtol(answer, nullptr, 10);
}

// --- Profile settings --------------------------------------------------------------------

bool MCIterCalibrationHWSupport::ReadProfileSettings(const ZtFileSpec& file, MCHWProfileSettings& settings) {
  try {
    ParseProfileSettings(file, settings);
    return true;
  } catch (const ZtError& e) {
    ZtDebugPrintfImpl(1, "SetMonitorProfile: the hardware settings cannot be read: %s\n", e.GetErrName());
    CallUI(ZtMessage(ZtInfoBox, 0, kUnreadableSettingsTextId, ZtString()));
    return false;
  }
}

void MCIterCalibrationHWSupport::ParseProfileSettings(const ZtFileSpec& file, MCHWProfileSettings& settings) {
  const std::unique_ptr<ZtICCProfileMntr, void (*)(ZtICCProfileMntr*)> profile(
      new ZtICCProfileMntr(), [](ZtICCProfileMntr* p) { p->Delete(); });
  profile->ReadFile(file, ZtICCProfileBasic::kReadAll);
  if (!profile->GetTag(kZtInfoTagSignature, true)) ZT_THROW(ZtErr::MissingICCTag);
  ZtString text = profile->GetText(kZtInfoTagSignature);
  // The guides of these two types write the record scrambled.
  if (mGuideType == MCGuideHvBasic || mGuideType == MCGuideHvPro) ZtEncryption::AutoDecrypt(text);
  ZtDataBase info;
  info.ReadFromString(text);

  // Start values: what the last run put into the display.
  mSettings.GetHWCalibration(settings.curves);
  settings.backlight = mSettings.GetHWWhiteRGB();
  settings.Read(info, profile->GetDCS());
}

// --- NEC family (to come) ---------------------------------------------------------------------

void MCIterCalibrationHWSupport::NECSetBrightness(double) {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECReset() {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECSetCalibrationMode() {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECSaveSettings() {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECOpen() {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECClose() {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECSetCalibration(ZtColorLinearization&, ZtProgress*) {
  RequireBuiltFamily(mControllers.nec);
}
int MCIterCalibrationHWSupport::NECGetConnection() {
  RequireBuiltFamily(mControllers.nec);
  return 0;
}
int MCIterCalibrationHWSupport::NECGetCalibrationMode() {
  RequireBuiltFamily(mControllers.nec);
  return -1;
}
void MCIterCalibrationHWSupport::NECGetSupportedCalibrationMode(const unsigned char*, ZtCalibrationModes&) {
  RequireBuiltFamily(mControllers.nec);
}
void MCIterCalibrationHWSupport::NECSetMonitorProfile(const ZtFileSpec& file, ZtProgress*) {
  RequireBuiltFamily(mControllers.nec);
  MCIterCalibration::SetMonitorProfile(file, nullptr);
}

// --- DDC/CI family -----------------------------------------------------------------------------

void MCIterCalibrationHWSupport::DDCSetBrightness(double brightness) {
  if (mControllers.ddc) mControllers.ddc->SetBrightness(brightness);
}

void MCIterCalibrationHWSupport::DDCReset() {}

void MCIterCalibrationHWSupport::DDCSetCalibrationMode() {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  ZtString gamut;
  ddc->ReadWrite("SetMode", mSettings.GetEmulationGamut(gamut) != 0 ? "1" : "0", nullptr, 0);
  ddc->InitCalibrationMode(-1.0, nullptr);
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
  if (result != 0) ZT_THROW(ZtErr::NotFound);
  return result;
}

void MCIterCalibrationHWSupport::DDCClose() {
  if (mControllers.ddc) mControllers.ddc->Disconnect();
}

void MCIterCalibrationHWSupport::DDCSetCalibration(ZtColorLinearization& curves, ZtProgress* progress) {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  ddc->ReadWrite("SetStabilizer", mSettings.GetHWLuminanceStabilizer() ? "1" : "0", nullptr, 0);
  if (ddc->SupportsCurves(0)) ddc->SetRGBCalibration(curves, progress);
}

int MCIterCalibrationHWSupport::DDCGetConnection() {
  return mControllers.ddc ? static_cast<int>(mControllers.ddc->InputSource()) : 0;
}

int MCIterCalibrationHWSupport::DDCGetCalibrationMode() {
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return -1;
  const long index = MonitorIndex();
  const bool tracked = index >= 0 && index < kCachedDisplays;
  unsigned char edid[256] = {};
  ZtMonitorMgr* monitors = ZtMonitorMgr::Instance();
  // Read before over this controller: the display manager keeps it.
  const bool kept = tracked && (CachedEDIDStates()[index] & kEDIDReadOverDDC) != 0 &&
                    monitors->GetEDID(static_cast<int>(index), edid);
  if (!kept) {
    std::memset(edid, 0, sizeof edid);
    bool read = false;
    try {
      read = ZtAppMCTools::GetDDCEDID(ddc, index, edid) == 0;
    } catch (const ZtError&) {
      read = false;
    }
    if (!read) {
      // The model is then unknown, and so unsupported.
      std::memset(edid, 0, sizeof edid);
    } else if (tracked) {
      CachedEDIDStates()[index] |= kEDIDReadOverDDC;
      if (index < monitors->GetCount()) monitors->SetEDID(static_cast<int>(index), edid);
    }
  }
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
  mode = ddc->SupportsCurves(code) ? kZtCalibrationFullHWDDC : kZtCalibrationSemiHWDDC;
}

void MCIterCalibrationHWSupport::DDCSetMonitorProfile(const ZtFileSpec& file, ZtProgress* progress) {
  MCIterCalibration::SetMonitorProfile(file, nullptr);
  ZtDDCDevice* ddc = mControllers.ddc;
  if (!ddc) return;
  MCHWProfileSettings stored;
  if (!ReadProfileSettings(file, stored)) return;

  ZtSubProgress sub(progress, 0.0, 1.0);
  DDCOpen();
  const bool tq = IsDDCTqModel();
  if (tq) ddc->SetVCPFeature(kTqHandshake, 0, kTqHandshakeSettleMs, true);
  sub.DoProgress(0.1);
  char answer[kAnswerSize] = {};
  if (!stored.mode.isEmpty()) ddc->ReadWrite("SetMode", stored.mode.c_str(), answer, kAnswerSize);
  sub.SetNextMax(0.5);
  ddc->InitCalibrationMode(stored.brightness, &sub);

  char matrix[kAnswerSize] = {};
  ddc->ReadWrite("GetMatrix", "", matrix, kAnswerSize);
  matrix[kAnswerSize - 1] = '\0';
  if (std::strlen(matrix) > kNoMatrixLength) {
    if (!stored.matrix.isEmpty()) ddc->ReadWrite("SetMatrix", stored.matrix.c_str(), nullptr, 0);
    if (!stored.gamma.isEmpty()) ddc->ReadWrite("SetEmulationGamma", stored.gamma.c_str(), nullptr, 0);
  }

  const ZtVector& white = stored.backlight;
  if (DDCAnswerNumber("SupportsBacklight") != 0) {
    ZtSystem::Delay(kBacklightSettleMs);
    sub.SetNextMax(0.6);
    sub.DoProgress(1.0);
    ddc->ReadWrite("SetBacklight", FractionText(white).c_str(), nullptr, 0);
    sub.SetNextMax(0.7);
    sub.DoProgress(1.0);
    ZtSystem::Delay(kBacklightSettleMs);
  } else if (ddc->SupportsGains()) {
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
  sub.SetNextMax(1.0);
  sub.DoProgress(1.0);
}

// --- Sorn family (to come) ---------------------------------------------------------------------

void MCIterCalibrationHWSupport::SornSetBrightness(double) {
  RequireBuiltFamily(mControllers.sorn);
}
void MCIterCalibrationHWSupport::SornReset() {
  RequireBuiltFamily(mControllers.sorn);
}
void MCIterCalibrationHWSupport::SornSetCalibrationMode() {
  RequireBuiltFamily(mControllers.sorn);
}
void MCIterCalibrationHWSupport::SornSaveSettings() {
  RequireBuiltFamily(mControllers.sorn);
}
void MCIterCalibrationHWSupport::SornOpen() {
  RequireBuiltFamily(mControllers.sorn);
}
void MCIterCalibrationHWSupport::SornClose() {
  RequireBuiltFamily(mControllers.sorn);
}
void MCIterCalibrationHWSupport::SornSetCalibration(ZtColorLinearization&, ZtProgress*) {
  RequireBuiltFamily(mControllers.sorn);
}
int MCIterCalibrationHWSupport::SornGetConnection() {
  RequireBuiltFamily(mControllers.sorn);
  return 0;
}
int MCIterCalibrationHWSupport::SornGetCalibrationMode() {
  RequireBuiltFamily(mControllers.sorn);
  return CachedSornMode();
}
void MCIterCalibrationHWSupport::SornSetMonitorProfile(const ZtFileSpec& file, ZtProgress*) {
  RequireBuiltFamily(mControllers.sorn);
  MCIterCalibration::SetMonitorProfile(file, nullptr);
}
void MCIterCalibrationHWSupport::SornMeasureTest() {
  RequireBuiltFamily(mControllers.sorn);
}

// --- Eizo family (to come) ---------------------------------------------------------------------

void MCIterCalibrationHWSupport::EizoSetBrightness(double) {
  RequireBuiltFamily(mControllers.eizo);
}
void MCIterCalibrationHWSupport::EizoReset() {
  RequireBuiltFamily(mControllers.eizo);
}
void MCIterCalibrationHWSupport::EizoSetCalibrationMode() {
  RequireBuiltFamily(mControllers.eizo);
}
void MCIterCalibrationHWSupport::EizoSaveSettings() {
  RequireBuiltFamily(mControllers.eizo);
}
void MCIterCalibrationHWSupport::EizoOpen() {
  RequireBuiltFamily(mControllers.eizo);
}
void MCIterCalibrationHWSupport::EizoClose() {
  RequireBuiltFamily(mControllers.eizo);
}
void MCIterCalibrationHWSupport::EizoSetCalibration(ZtColorLinearization&, ZtProgress*) {
  RequireBuiltFamily(mControllers.eizo);
}
int MCIterCalibrationHWSupport::EizoGetConnection() {
  RequireBuiltFamily(mControllers.eizo);
  return 0;
}
int MCIterCalibrationHWSupport::EizoGetCalibrationMode() {
  RequireBuiltFamily(mControllers.eizo);
  return -1;
}
void MCIterCalibrationHWSupport::EizoSetMonitorProfile(const ZtFileSpec& file, ZtProgress*) {
  RequireBuiltFamily(mControllers.eizo);
  MCIterCalibration::SetMonitorProfile(file, nullptr);
}

// --- RKB family (to come) ----------------------------------------------------------------------

void MCIterCalibrationHWSupport::RKBSetBrightness(double) {
  RequireBuiltFamily(mControllers.rkb);
}
void MCIterCalibrationHWSupport::RKBReset() {
  RequireBuiltFamily(mControllers.rkb);
}
void MCIterCalibrationHWSupport::RKBSetCalibrationMode() {
  RequireBuiltFamily(mControllers.rkb);
}
void MCIterCalibrationHWSupport::RKBSaveSettings() {
  RequireBuiltFamily(mControllers.rkb);
}
void MCIterCalibrationHWSupport::RKBOpen() {
  RequireBuiltFamily(mControllers.rkb);
}
void MCIterCalibrationHWSupport::RKBClose() {
  RequireBuiltFamily(mControllers.rkb);
}
void MCIterCalibrationHWSupport::RKBSetCalibration(ZtColorLinearization&, ZtProgress*) {
  RequireBuiltFamily(mControllers.rkb);
}
int MCIterCalibrationHWSupport::RKBGetConnection() {
  RequireBuiltFamily(mControllers.rkb);
  return 0;
}
int MCIterCalibrationHWSupport::RKBGetCalibrationMode() {
  RequireBuiltFamily(mControllers.rkb);
  return -2;
}
void MCIterCalibrationHWSupport::RKBSetMonitorProfile(const ZtFileSpec& file, ZtProgress*) {
  RequireBuiltFamily(mControllers.rkb);
  MCIterCalibration::SetMonitorProfile(file, nullptr);
}

// --- Apple family (to come) --------------------------------------------------------------------

void MCIterCalibrationHWSupport::AppleMonitorOpen() {
  RequireBuiltFamily(mControllers.apple);
}
int MCIterCalibrationHWSupport::AppleMonitorGetCalibrationMode() {
  RequireBuiltFamily(mControllers.apple);
  return -1;
}
void MCIterCalibrationHWSupport::AppleMonitorSetMonitorProfile(const ZtFileSpec& file, ZtProgress*) {
  RequireBuiltFamily(mControllers.apple);
  MCIterCalibration::SetMonitorProfile(file, nullptr);
}

// --- Generic family (to come) ------------------------------------------------------------------

void MCIterCalibrationHWSupport::GenericSetBrightness(double) {
  RequireBuiltFamily(mControllers.generic);
}
void MCIterCalibrationHWSupport::GenericReset() {
  RequireBuiltFamily(mControllers.generic);
}
void MCIterCalibrationHWSupport::GenericSetCalibrationMode() {
  RequireBuiltFamily(mControllers.generic);
}
void MCIterCalibrationHWSupport::GenericSaveSettings() {
  RequireBuiltFamily(mControllers.generic);
}
void MCIterCalibrationHWSupport::GenericOpen() {
  RequireBuiltFamily(mControllers.generic);
}
void MCIterCalibrationHWSupport::GenericClose() {
  RequireBuiltFamily(mControllers.generic);
}
void MCIterCalibrationHWSupport::GenericSetCalibration(ZtColorLinearization&, ZtProgress*) {
  RequireBuiltFamily(mControllers.generic);
}
int MCIterCalibrationHWSupport::GenericGetConnection() {
  RequireBuiltFamily(mControllers.generic);
  return 0;
}
int MCIterCalibrationHWSupport::GenericGetCalibrationMode() {
  RequireBuiltFamily(mControllers.generic);
  return -1;
}
void MCIterCalibrationHWSupport::GenericSetMonitorProfile(const ZtFileSpec& file, ZtProgress*) {
  RequireBuiltFamily(mControllers.generic);
  MCIterCalibration::SetMonitorProfile(file, nullptr);
}
