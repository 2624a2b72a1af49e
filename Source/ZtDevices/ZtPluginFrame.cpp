#include "ZtDevices/ZtPluginFrame.h"

#include "ZtCore/ZtDebug.h"
#include "ZtDevices/ZtApplicationStruct.h"
#include "ZtIO/ZtDebugStreamOutput.h"
#include "ZtIO/ZtStream.h"

ApplicationStruct* gApp = nullptr;

void DefaultInitPlugin(ApplicationStruct* record) {
  gApp = record;
  if (!record || !record->debugStream) return;
  // Already the output (a host and plug-in that share one core): a further
  // reference would never be dropped.
  if (ZtGetDebugOutputImpl() == record->debugStream) return;
  // The debug output takes a reference of its own; the host keeps its one.
  record->debugStream->NewRef();
  ZtSetDebugOutputImpl(record->debugStream);
}

void ZtRegisterModule(ZtPluginRegisterFunc registerFunc, ZtPluginCreateFunc create,
                      ZtPluginDestroyFunc destroy, const char* name, const char* category) {
  if (registerFunc) registerFunc(create, destroy, name, category);
}
