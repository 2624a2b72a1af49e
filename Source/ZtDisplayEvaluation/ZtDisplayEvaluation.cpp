#include "ZtDisplayEvaluation/ZtDisplayEvaluation.h"

#include "Platform/ZtMacTools.h"
#include "ZtAppClasses/ZtAppColorDeltaWindow.h"
#include "ZtAppClasses/ZtAppDisplayEvalWindow.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtAppClasses/ZtAppSplashDlg.h"
#include "ZtAppClasses/ZtErrorAlert.h"
#include "ZtAppClasses/ZtLanguage.h"
#include "ZtAppClasses/ZtMessageCodes.h"
#include "ZtColor/ZtColorDifference.h"
#include "ZtCore/ZtArray.h"
#include "ZtCore/ZtBuildVersion.h"
#include "ZtCore/ZtError.h"
#include "ZtData/ZtGlobalData.h"
#include "ZtDevices/ZtMeasDevice.h"
#include "ZtDevices/ZtMeasDeviceMgr.h"
#include "ZtIO/ZtFileLocation.h"
#include "ZtModels/ZtRealColorTrafo.h"
#include "ZtPixMap/ZtPixMapJpeg.h"
#include "ZtPixMap/ZtPixMapTiff.h"
#include "ZtSystem/ZtMonitorMgr.h"
#include "ZtTools/ZtModuleMgr.h"

namespace {

constexpr unsigned long kSplashMs = 5000;
// The build this library reports in place of the calibration library's.
constexpr const char* kEvaluationBuild = "11688";
constexpr int kUTF8Encoding = 1;

void OpenEvalWindow(int display) {
  (new ZtAppDisplayEvalWindow())->Init(display, 0);
}

}  // namespace

ZtDisplayEvaluation::ZtDisplayEvaluation() = default;

ZtDisplayEvaluation::~ZtDisplayEvaluation() {
  try {
    CallApp(ZtMessage(ZtClose, 0, 0, ZtString(), 0));
  } catch (...) {
    // Shut-down goes on whatever a window does on closing.
  }
  DeleteLibraryManagers();
}

void ZtDisplayEvaluation::Init(const ZtString& name) {
  ZtApplication::Init(name);
  try {
    ZtLanguage::Instance()->Load(kMainStrings, kAppStrings, ZtString(), false);
  } catch (const ZtError&) {
    // Missing tables leave the texts in English.
  }
  ZtLanguage::Instance()->SetEncoding(kUTF8Encoding);
  AttachModules();

  ZtMeasDeviceMgr* devices = ZtMeasDeviceMgr::Instance();
  ZtArray<ZtMeasDevice::Modes> modes;
  modes.Insert(0, ZtMeasDevice::kEmission);
  devices->SetModes(modes);
  devices->SetMode(ZtMeasDevice::kEmission);
  devices->SearchDevice(false);

  ZtMonitorMgr::Update();
  const int count = ZtMonitorMgr::Instance()->GetCount();
  for (int i = 0; i < count; ++i) OpenEvalWindow(i);
  (new ZtAppSplashDlg(kSplashMs))->Init();
}

void ZtDisplayEvaluation::AttachModules() {
  ZtPixMapTiff::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
  ZtPixMapJpeg::RegisterModule(&ZtModuleMgr::RegisterObjectFunc);
  // The library's own plug-ins, wherever the host was started.
  const ZtFileSpec plugIns(ZtMacGetModuleFolder() + ZtString("/PlugIns/"));
  ZtModuleMgr::Instance()->LoadLibraries(plugIns, 1);
}

void ZtDisplayEvaluation::DoMessage(const ZtMessage& message) {
  switch (message.GetCmd()) {
    case ZtColorDeltaMeasuring:
      // The window lives under its own id until the GUI closes it.
      (new ZtAppColorDeltaMeasWindow())->Init();
      break;
    case ZtOpenDisplayEvalWindow:
      OpenEvalWindow(0);
      break;
    default:
      ZtApplication::DoMessage(message);
      break;
  }
}

long ZtDisplayEvaluationAppInit() {
  // This library's copy of the core computes with the evaluation's tuning.
  ZtColorDifference::SetOlderLcsTuning(true);
  ZtRealColorTrafo::SetDisplayEvaluationShrink(true);
  ZtSetBuildVersion(kEvaluationBuild);
  ZtLanguage::SetShortLanguageTable(true);
  // The evaluation log is kept whole: no size limit.
  ZtApplication::InitDebugFile(ZtDisplayEvaluation::kAppName, ZtString(), 0);
  ZtGlobalData::Load();
  if (ZtApplication::Instance()) return 0;
  try {
    auto* application = new ZtDisplayEvaluation();
    application->Init(ZtDisplayEvaluation::kAppName);
    return 0;
  } catch (const ZtError& e) {
    ZtAppEntry::CallUI(ZtErrorBox, 0, ZtErrorAlert::Text(e).c_str(), 0, 0);
    return static_cast<long>(e.GetErr());
  }
}
