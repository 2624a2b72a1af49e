#include "PravikMonitorApp/ZtAppMonitorCalibrator.h"

#include <exception>

#include "MCLib/MCGuide.h"
#include "Platform/ZtMacTools.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtAppSplashDlg.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtArray.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtICC/ZtProfileListMgr.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtTools/ZtResourceMgr.h"

namespace {

enum : long {
  kAutoGuideRequest = 4,
  kAppStarted = 20,
  kInfoBox = 1000,
  kErrorBox = 1002,
  kSplash = 1011,
  kCloseAll = 1101,
  kColorCalculator = 6000,
  kColorDeltaMeasuring = 6010,
  kGamutViewer = 11140,
};

// The guide types (the messages that open them).
enum : long {
  kGuideStandard = 10000,
  kGuideFendralPro = 10013,
  kGuideHvInfo = 10014,
  kGuideHv = 10015,
  kGuideHvReminder = 10016,
  kGuideOrvane = 10017,
  kGuideMirtell = 10018,
  kGuideDicom = 10019,
  kGuideFendralReminder = 10020,
  kGuideTrqCalibrator = 10021,
  kGuideTessmo = 10022,
  kGuideAuto = 10050,
};

constexpr long kAppStartedData = 17041920;
constexpr unsigned long kSplashMs = 5000;
constexpr long kContrastResetTextId = 402;
// The sensor that guide types 10001, 10003, 10004 and 10008 measure with.
constexpr const char* kFixedSensor = "TORVIK";
constexpr const char* kSupportLogs[] = {"ZtDDCDeviceLog.txt", "ZtDeviceCorrectionsLog.txt"};

long SendUI(long cmd, long data, const ZtString& text, long data2 = 0) {
  return ZtAppEntry::CallUI(cmd, data2, text.c_str(), data, 0);
}

// --- Guides and windows that come with other parts of the library -----------------------------

[[noreturn]] void NotAvailable(const char* what) {
  ZT_THROW_MSG(ZtErr::UndefProc, (ZtString("Not available: ") + what).c_str());
}

// A guide lives by its own reference: it closes itself, or the shut-down's
// 1101 closes it.
void OpenPlainGuide(long type, int display) {
  MCGuide* guide = new MCGuide();
  guide->Init(static_cast<int>(type), display);
}

void OpenSwitchGuide(const char* className, long /*type*/, int /*display*/) {
  NotAvailable(className);
}

// The guides whose classes start with their own Init rather than the switch
// guide's.
void OpenOwnInitGuide(const char* className, long /*type*/, int /*display*/) {
  NotAvailable(className);
}

// --- Devices -----------------------------------------------------------------------------------

void SearchDevice() {
  ZtMeasDeviceMgr::Instance()->SearchDevice(false);
}

void AnnounceDevice() {
  ZtAppMeasDevice::Instance()->Init(0);
}

// --- Support data ------------------------------------------------------------------------------

ZtFileSpec SupportFile(const ZtString& name) {
  ZtFileSpec file(name, kZtFolderSharedData);
  return file;
}

ZtString ReadWhole(const ZtFileSpec& spec) {
  ZtFile file(spec, kZtReadAccess);
  ZtString content = file.ReadString();
  file.Close();
  return content;
}

void StoreHex(ZtDataBase& out, const ZtString& name, const ZtString& bytes) {
  ZtString hex;
  hex.Bin2Str(bytes.c_str(), bytes.length());
  out.SetString(ZtString("HexFile:") + name, hex);
}

void StoreFileIfPresent(ZtDataBase& out, const ZtString& name) {
  const ZtFileSpec file = SupportFile(name);
  if (ZtSystem::FileExists(file)) StoreHex(out, name, ReadWhole(file));
}

// The support test log records the version, system and display-controller
// information; its generator comes with the display-controller tools.
ZtString GenerateTestLog() {
  NotAvailable("ZtGenerateTestLog");
}

}  // namespace

// --- The application object --------------------------------------------------------------------

ZtAppMonitorCalibrator::ZtAppMonitorCalibrator() = default;

ZtAppMonitorCalibrator::~ZtAppMonitorCalibrator() {
  try {
    CallApp(ZtMessage(kCloseAll, 0, 0, ZtString(), 0));
  } catch (...) {
    // Shut-down goes on whatever a window does on closing.
  }
  ZtMeasDeviceMgr::DeleteInstance();
  ZtModuleMgr::DeleteInstance();
  // The library's other managers go with it: a host unloads the library
  // after this, and a new start makes them afresh.
  ZtMeasureCorrection::DeleteInstance();
  ZtProfileListMgr::DeleteInstance();
  ZtResourceMgr::DeleteInstance();
}

void ZtAppMonitorCalibrator::Init(const ZtString& name) {
  ZtApplication::Init(name);
  // The library's own resources folder, wherever the host was started.
  const ZtString resources = ZtMacGetPath(kZtFolderResources);
  ZtResourceMgr* resourceMgr = ZtResourceMgr::Instance();
  resourceMgr->AddPath(resources);
  resourceMgr->SetSavePath(resources);
  try {
    AttachModules();
  } catch (...) {
    // A missing module only leaves its feature out.
  }
  ZtArray<ZtMeasDevice::Modes> modes;
  modes.Insert(0, ZtMeasDevice::kEmission);
  ZtMeasDeviceMgr::Instance()->SetModes(modes);
  try {
    ZtMonitorMgr::Update();
  } catch (const ZtError& e) {
    SendUI(kErrorBox, 0, e.what());
  } catch (...) {
    SendUI(kErrorBox, 0, "An error occured while updating the monitor manager.");
  }
  SendUI(kAppStarted, kAppStartedData, "MonitorCalibratorApp");
}

void ZtAppMonitorCalibrator::AttachModules() {
  // The JPEG image module registers here once the library has image modules.
  try {
    const ZtFileSpec plugIns(ZtMacGetModuleFolder() + ZtString("/PlugIns/"));
    ZtModuleMgr::Instance()->LoadLibraries(plugIns, 1);
  } catch (...) {
    // A broken plug-in folder does not stop the start.
  }
  ZtMeasureCorrection::Instance()->Init(ZtFileSpec());
}

void ZtAppMonitorCalibrator::DoMessage(const ZtMessage& message) {
  const long cmd = message.GetCmd();
  switch (cmd) {
    case kAutoGuideRequest:
      OpenPlainGuide(kGuideStandard, 0);
      break;
    case kSplash:
      (new ZtAppSplashDlg(kSplashMs))->Init();
      break;
    case kColorCalculator:
      NotAvailable("ZtAppColorCalcWindow");
    case kColorDeltaMeasuring:
      NotAvailable("ZtAppColorDeltaMeasWindow");
    case kGamutViewer:
      NotAvailable("ZtGamutViewDlg");
    case 10000:
      OpenPlainGuide(cmd, 0);
      break;
    case 10001:
    case 10003:
    case 10004:
    case 10008:
      OpenPlainGuide(cmd, 0);
      ZtMeasDeviceMgr::Instance()->SetDevice(kFixedSensor);
      break;
    case 10002:
    case 10005:
    case 10006:
    case 10007:
    case 10009:
    case 10010:
    case 10011:
    case 10012:
      OpenPlainGuide(cmd, 0);
      AnnounceDevice();
      break;
    case kGuideFendralPro:
      OpenSwitchGuide("MCFendralProGuide", cmd, 0);
      SearchDevice();
      AnnounceDevice();
      break;
    case kGuideHvInfo:
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      break;
    case kGuideHv:
    case kGuideHvReminder:
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      SendUI(kGuideHvReminder, message.GetData(), ZtString(), message.GetData2());
      break;
    case kGuideOrvane:
      OpenSwitchGuide("MCOrvaneGuide", cmd, 0);
      SearchDevice();
      AnnounceDevice();
      break;
    case kGuideMirtell:
    case kGuideTrqCalibrator:
    case kGuideTessmo:
      SearchDevice();
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      break;
    case kGuideDicom:
      OpenSwitchGuide("MCDicomGuide", cmd, 0);
      SearchDevice();
      AnnounceDevice();
      break;
    case kGuideFendralReminder:
      OpenSwitchGuide("MCFendralReminderGuide", cmd, 0);
      break;
    case kGuideAuto:
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      break;
    default:
      ZtApplication::DoMessage(message);
      break;
  }
}

void ZtAppMonitorCalibrator::SaveSupportData(ZtDataBase& out) {
  ZtApplication::SaveSupportData(out);
  if (GetName() == kDisplayHost) StoreFileIfPresent(out, "displayQtLog.txt");
  ZtString log;
  try {
    log = GenerateTestLog();
  } catch (...) {
    log = "Unknown error\n";
  }
  StoreHex(out, "ZtGenerateTestLog.txt", log);
  for (const char* name : kSupportLogs) StoreFileIfPresent(out, name);
}

// --- Guides on the displays --------------------------------------------------------------------

void ZtOpenMonitorGuides(const ZtMessage& message) {
  const long type = message.GetCmd();
  const long d = message.GetData();
  const int count = ZtMonitorMgr::Instance()->GetCount();
  for (int i = 0; i < count; ++i) {
    bool once = false;
    switch (type) {
      case kGuideHvInfo:
        once = d > 0;
        OpenOwnInitGuide("MCHvInfoGuide", type, once ? static_cast<int>(d - 1) : i);
        break;
      case kGuideHv:
      case kGuideHvReminder:
        once = d >= 1;
        OpenSwitchGuide("MCHvGuide", type, once ? static_cast<int>(d - 1) : i);
        break;
      case kGuideOrvane:
        OpenSwitchGuide("MCOrvaneGuide", type, i);
        break;
      case kGuideMirtell:
        once = true;
        OpenSwitchGuide("MCMirtellGuide", type, 0);
        break;
      case kGuideDicom:
        OpenSwitchGuide("MCDicomGuide", type, i);
        break;
      case kGuideTrqCalibrator:
        once = true;
        OpenOwnInitGuide("MCTrqCalibratorGuide", type, 0);
        break;
      case kGuideTessmo:
        once = true;
        OpenSwitchGuide("MCTessmoGuide", type, 0);
        break;
      case kGuideAuto:
        once = ZtGlobalData::GetBool("SingleMonitorCalibrationWindow", true);
        OpenSwitchGuide("MCAutoGuide", type, once ? 0 : i);
        break;
      default:
        OpenPlainGuide(type, i);
        break;
    }
    if (once) break;
  }
  if (type == kGuideHv || type == kGuideHvReminder) return;
  if (SetMacContrastEnhancement(0)) {
    SendUI(kInfoBox, kContrastResetTextId,
           "The 'contrast enhancement' was resetted. Please login and restart the application.");
  }
}

// --- The library's start -----------------------------------------------------------------------

long ZtMonitorAppInit(const char* appName) {
  ZtString name(appName ? appName : "");
  ZtList<ZtString>& blackList = ZtModuleMgr::Instance()->BlackList();
  if (name == ZtAppMonitorCalibrator::kDisplayHost) {
    blackList.AddBack(ZtAppMonitorCalibrator::kDisplayPortFixPattern);
  }
  if (name == ZtAppMonitorCalibrator::kDisplayPortFixHost) {
    name = ZtAppMonitorCalibrator::kDisplayHost;
    blackList.AddBack(ZtAppMonitorCalibrator::kPlainControllerPattern);
  }
  ZtGlobalData::Load();
  if (name == ZtAppMonitorCalibrator::kProductHost) ZtGlobalData::SetInt("TAVECVersion", 2);
  ZtApplication::InitDebugFile(name, ZtString(), 1000000);
  if (ZtApplication::Instance()) return 0;
  try {
    auto* application = new ZtAppMonitorCalibrator();
    application->Init(name);
    return 0;
  } catch (const ZtError& e) {
    ZtAppEntry::CallUI(kErrorBox, 0, e.what(), 0, 0);
    return static_cast<long>(e.GetErr());
  }
}
