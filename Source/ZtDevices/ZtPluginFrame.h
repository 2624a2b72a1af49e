#ifndef ZTDEVICES_ZTPLUGINFRAME_H
#define ZTDEVICES_ZTPLUGINFRAME_H

struct ApplicationStruct;

// What every device plug-in shares. A plug-in exports (extern "C") three
// entry functions: InitPlugin(ApplicationStruct*), which calls
// DefaultInitPlugin; RegisterModules(ZtPluginRegisterFunc), which does the
// plug-in's set-up work and then calls the RegisterModule of each of its
// classes; UnRegisterModules(), its clean-up.

// The categories device classes register in.
constexpr const char* kZtMeasDeviceCategory = "ZtMeasDevice";
constexpr const char* kZtMonitorDeviceCategory = "ZtMonitorDevice";

using ZtPluginCreateFunc = void* (*)(long);
using ZtPluginDestroyFunc = void (*)(void*);
using ZtPluginRegisterFunc = void (*)(ZtPluginCreateFunc create, ZtPluginDestroyFunc destroy,
                                      const char* name, const char* category);

// The host's record, null until InitPlugin has run; borrowed.
extern ApplicationStruct* gApp;

// Keeps the record and points this library's debug output at the host's
// debug stream; a null record changes nothing but gApp.
void DefaultInitPlugin(ApplicationStruct* record);

// The body of a class's RegisterModule: one call of the host's function,
// none when the function is null.
void ZtRegisterModule(ZtPluginRegisterFunc registerFunc, ZtPluginCreateFunc create,
                      ZtPluginDestroyFunc destroy, const char* name, const char* category);

#endif
