// A plug-in whose create functions fail: one raises a ZtError, one answers
// null.
#include "ZtCore/ZtError.h"
#include "ZtCore/ZtExport.h"

namespace {

using CreateFunc = void* (*)(long);
using DestroyFunc = void (*)(void*);
using RegisterFunc = void (*)(CreateFunc, DestroyFunc, const char*, const char*);

void* Raise(long) {
  ZT_THROW_MSG(ZtErr::MeasDeviceNotFound, "no instrument attached");
}

void* Nothing(long) {
  return nullptr;
}

}  // namespace

extern "C" ZT_EXPORT void RegisterModules(RegisterFunc registerObject) {
  registerObject(Raise, nullptr, "TestRaising", "ZtTestFailing");
  registerObject(Nothing, nullptr, "TestNull", "ZtTestFailing");
}
