// The six entry functions of the display-evaluation application library.
#include "ZtAppClasses/ZtAppEntry.h"
#include "ZtCore/ZtExport.h"
#include "ZtDisplayEvaluation/ZtDisplayEvaluation.h"

// The host's application name is not read: this library has one name.
extern "C" ZT_EXPORT long AppInit(const char* /*appName*/) {
  return ZtDisplayEvaluationAppInit();
}

ZT_APP_LIBRARY_EXPORTS()
