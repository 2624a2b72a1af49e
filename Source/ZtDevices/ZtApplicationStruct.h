#ifndef ZTDEVICES_ZTAPPLICATIONSTRUCT_H
#define ZTDEVICES_ZTAPPLICATIONSTRUCT_H

#include <cstdint>

class ZtStream;

// The plain record that an application library hands to every plug-in it
// loads (through the plug-in's "InitPlugin"). The fields and their order are
// binding for both sides; the plug-in keeps the pointer. It sits with the
// plug-in frame (ZtPluginFrame), which receives it; the application object
// (ZtAppClasses/ZtApplication) fills it.
struct ApplicationStruct {
  // 2.
  int32_t version;
  // Creates an object by its registered class name through the module
  // manager (ZtModuleMgr::CreateObjectFunc).
  void* (*createObject)(const char* name);
  // The library's debug output (a ZtDebugOutputStream): plug-ins point their
  // own debug output at it.
  ZtStream* debugStream;
  // Answers a request of the plug-in (command, command data) into out, at
  // most maxLen bytes; returns out.
  char* (*readWrite)(const char* command, const char* data, char* out, long maxLen);
};

#endif
