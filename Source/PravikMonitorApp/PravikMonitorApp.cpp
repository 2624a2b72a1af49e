// The six entry functions of the calibration application library.
#include "PravikMonitorApp/ZtAppMonitorCalibrator.h"
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtCore/ZtExport.h"

extern "C" ZT_EXPORT long AppInit(const char* appName) {
  return ZtMonitorAppInit(appName);
}

ZT_APP_LIBRARY_EXPORTS()
