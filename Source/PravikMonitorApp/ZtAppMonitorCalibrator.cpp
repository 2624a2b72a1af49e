#include "PravikMonitorApp/ZtAppMonitorCalibrator.h"

#include <exception>
#include <string>
#include <vector>

#include "MCLib/MCGuide.h"
#include "MCLib/MCSwitchGuide.h"
#include "MCLib/ZtGamutView.h"
#include "MCLib/ZtGenerateTestLog.h"
#include "Platform/ZtMacTools.h"
#include "ZtAppClasses/ZtAppColorCalcWindow.h"
#include "ZtAppClasses/ZtAppColorDeltaWindow.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtAppMeasDevice.h"
#include "ZtAppClasses/ZtAppSplashDlg.h"
#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtCharts/ZtColorTools.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtDevices/ZtMeasureCorrection.h"
#include "ZtIO/ZtFile.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtIO/ZtFilePlatform.h"
#include "ZtIO/ZtFileReplacement.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtSystem/ZtSystem.h"
#include "ZtTools/ZtModuleMgr.h"
#include "ZtTools/ZtResourceMgr.h"

namespace {

constexpr long kAppStartedData = 17041920;

// The calibration opens no documents: a file handed to the program (named
// on its command line, dropped on it) would otherwise go without a word.
// A file that is not there, or that is no readable file, says so instead.
void TellDocumentNotOpened(const ZtString& path) {
  ZtString text;
  const ZtFileSpec file(path);
  if (path.isEmpty() || !ZtSystem::FileExists(file)) {
    text = ZtString("The file \"") + path + ZtString("\" cannot be opened: there is no such file.");
  } else {
    text = ZtString("The file \"") + path +
           ZtString(
               "\" was not opened: the calibration opens no documents. A display profile is chosen on "
               "the Select Profile page, a reference profile in Reference Mode.");
  }
  ZtCommObject sender(0, false);
  sender.CallUI(ZtMessage(ZtInfoBox, 0, 0, text));
}
constexpr unsigned long kSplashMs = 5000;
constexpr long kContrastResetTextId = 402;
// The sensor that guide types 10001, 10003, 10004 and 10008 measure with.
constexpr const char* kFixedSensor = "TORVIK";
constexpr const char* kSupportLogs[] = {"ZtDDCDeviceLog.txt", "ZtDeviceCorrectionsLog.txt"};

long SendUI(long cmd, long data, const ZtString& text, long data2 = 0) {
  return ZtAppEntry::CallUI(cmd, data2, text.c_str(), data, 0);
}

// --- Guides and windows that come with other parts of the library -----------------------------

// A guide lives by its own reference: it closes itself, or the shut-down's
// 1101 closes it. One whose start failed is released again.
template <class Guide>
void Start(Guide* guide, long type, int display) {
  try {
    guide->Init(static_cast<int>(type), display);
  } catch (...) {
    guide->Delete();
    throw;
  }
}

void OpenPlainGuide(long type, int display) {
  MCGuide* guide = new MCGuide();
  guide->Init(static_cast<int>(type), display);
}

// A switch guide of the class, started with the switch guide's Init.
template <class Guide>
void OpenSwitchGuide(long type, int display) {
  Start<MCSwitchGuide>(new Guide(), type, display);
}

// The guides whose classes start with their own Init rather than the switch
// guide's.
template <class Guide>
void OpenOwnInitGuide(long type, int display) {
  Start<Guide>(new Guide(), type, display);
}

// The display a guide request's data names (counted from 1): one outside the
// display list is refused before any guide or window is made.
int RequestedDisplay(long data, int count) {
  if (data - 1 >= count) ZT_THROW(ZtErr::IndexError);
  return static_cast<int>(data - 1);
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

}  // namespace

// --- The application object --------------------------------------------------------------------

ZtAppMonitorCalibrator::ZtAppMonitorCalibrator() = default;

ZtAppMonitorCalibrator::~ZtAppMonitorCalibrator() {
  try {
    CallApp(ZtMessage(ZtClose, 0, 0, ZtString(), 0));
  } catch (...) {
    // Shut-down goes on whatever a window does on closing.
  }
  DeleteLibraryManagers();
}

void ZtAppMonitorCalibrator::RemoveLeftoverTemporaries() {
  const struct {
    ZtFolderType folder;
    std::vector<std::string> suffixes;
  } kWritten[] = {{kZtFolderPreferences, {".prefs"}},
                  {kZtFolderUserProfiles, {".icc", ".icm"}},
                  {kZtFolderLocalProfiles, {".icc", ".icm"}}};
  for (const auto& written : kWritten) {
    try {
      ZtFileReplacement::RemoveLeftovers(ZtMacGetPath(written.folder).c_str(), written.suffixes);
    } catch (const ZtError&) {
      // A folder without a path has nothing of ours to clean.
    }
  }
}

void ZtAppMonitorCalibrator::Init(const ZtString& name) {
  RemoveLeftoverTemporaries();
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
    SendUI(ZtErrorBox, 0, ZtErrorAlert::Text(e));
  } catch (...) {
    SendUI(ZtErrorBox, 0, "An error occured while updating the monitor manager.");
  }
  SendUI(ZtAppVersion, kAppStartedData, "MonitorCalibratorApp");
}

void ZtAppMonitorCalibrator::AttachModules() {
  ZtPixMapJpeg::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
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
    case ZtOpenDocument:
      TellDocumentNotOpened(message.GetStr());
      break;
    case ZtOpenStandardGuide:
      OpenPlainGuide(MCGuideStandard, 0);
      break;
    case ZtSplash:
      (new ZtAppSplashDlg(kSplashMs))->Init();
      break;
    case ZtColorCalculator:
      // The calculator lives under the GUI's id until the GUI closes it.
      (new ZtAppColorCalcWindow(message.GetData()))->Init();
      break;
    case ZtColorDeltaMeasuring:
      // The window lives under its own id until the GUI closes it.
      (new ZtAppColorDeltaMeasWindow())->Init();
      break;
    case ZtGamutViewer:
      // The viewer lives under its own id until the GUI closes its window.
      (new ZtGamutViewDlg())->Init();
      break;
    case MCGuideStandard:
      OpenPlainGuide(cmd, 0);
      break;
    case MCGuideSensor:
    case MCGuideManualSensor:
    case MCGuideAutoSensor:
    case MCGuideManualSensorAdjusted:
      OpenPlainGuide(cmd, 0);
      ZtMeasDeviceMgr::Instance()->SetDevice(kFixedSensor);
      break;
    case MCGuideColorimeter:
    case MCGuideColorimeterCMY:
    case MCGuideVostra:
    case MCGuideColorimeterLUT:
    case MCGuideFendral:
    case MCGuideSorn:
    case MCGuideMarqen:
    case MCGuideMarqenBundle:
      OpenPlainGuide(cmd, 0);
      AnnounceDevice();
      break;
    case MCGuideFendralNEC:
      OpenSwitchGuide<MCFendralProGuide>(cmd, 0);
      SearchDevice();
      AnnounceDevice();
      break;
    case MCGuideHvInfo:
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      break;
    case MCGuideHvBasic:
    case MCGuideHvPro:
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      SendUI(MCGuideHvPro, message.GetData(), ZtString(), message.GetData2());
      break;
    case MCGuideOrvane:
      OpenSwitchGuide<MCOrvaneGuide>(cmd, 0);
      SearchDevice();
      AnnounceDevice();
      break;
    case MCGuideMirtell:
    case MCGuideTrqCalibrator:
    case MCGuideTessmo:
      SearchDevice();
      AnnounceDevice();
      ZtOpenMonitorGuides(message);
      break;
    case MCGuideDicomDisplay:
      OpenSwitchGuide<MCDicomGuide>(cmd, 0);
      SearchDevice();
      AnnounceDevice();
      break;
    case MCGuideXJReminder:
      OpenSwitchGuide<MCFendralReminderGuide>(cmd, 0);
      break;
    case MCGuideAuto:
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
    log = ZtGenerateTestLog::Generate();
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
  const bool halvik = type == MCGuideHvInfo || type == MCGuideHvBasic || type == MCGuideHvPro;
  const bool oneDisplay = halvik && d >= 1;
  const int requested = oneDisplay ? RequestedDisplay(d, count) : 0;
  for (int i = 0; i < count; ++i) {
    bool once = false;
    switch (type) {
      case MCGuideHvInfo:
        once = oneDisplay;
        OpenOwnInitGuide<MCHvInfoGuide>(type, once ? requested : i);
        break;
      case MCGuideHvBasic:
      case MCGuideHvPro:
        once = oneDisplay;
        OpenSwitchGuide<MCHvGuide>(type, once ? requested : i);
        break;
      case MCGuideOrvane:
        OpenSwitchGuide<MCOrvaneGuide>(type, i);
        break;
      case MCGuideMirtell:
        once = true;
        OpenSwitchGuide<MCMirtellGuide>(type, 0);
        break;
      case MCGuideDicomDisplay:
        OpenSwitchGuide<MCDicomGuide>(type, i);
        break;
      case MCGuideTrqCalibrator:
        once = true;
        OpenOwnInitGuide<MCTrqCalibratorGuide>(type, 0);
        break;
      case MCGuideTessmo:
        once = true;
        OpenSwitchGuide<MCTessmoGuide>(type, 0);
        break;
      case MCGuideAuto:
        once = ZtGlobalData::GetBool("SingleMonitorCalibrationWindow", true);
        OpenSwitchGuide<MCAutoGuide>(type, once ? 0 : i);
        break;
      default:
        OpenPlainGuide(type, i);
        break;
    }
    if (once) break;
  }
  if (type == MCGuideHvBasic || type == MCGuideHvPro) return;
  if (SetMacContrastEnhancement(0)) {
    SendUI(ZtInfoBox, kContrastResetTextId,
           "The 'contrast enhancement' was resetted. Please login and restart the application.");
  }
}

// --- The library's start -----------------------------------------------------------------------

long ZtMonitorAppInit(const char* appName) {
  ZtString name(appName ? appName : "");
  // This library's copy of the chart tools accepts a black patch by its low
  // chroma relative to the found inks too.
  ZtSetExtraBlackAcceptance(true);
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
    ZtAppEntry::CallUI(ZtErrorBox, 0, ZtErrorAlert::Text(e).c_str(), 0, 0);
    return static_cast<long>(e.GetErr());
  }
}
