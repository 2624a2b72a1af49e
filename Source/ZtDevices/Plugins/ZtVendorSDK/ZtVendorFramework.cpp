#include "ZtVendorFramework.h"

#include "ZtCore/ZtError.h"
#include "ZtSystem/ZtLibrary.h"

ZtVendorFramework::ZtVendorFramework(const char* frameworkName) : mName(frameworkName) {}

ZtVendorFramework::~ZtVendorFramework() {
  Unload();
}

bool ZtVendorFramework::Load() {
  if (mLibrary) return true;
  ZtErrorLogPause quiet;
  mLibrary = ZtLibrary::New(mName, 0);
  return mLibrary != nullptr;
}

void ZtVendorFramework::Unload() {
  if (mLibrary) mLibrary->Delete();
  mLibrary = nullptr;
}

void* ZtVendorFramework::Resolve(const char* name) const {
  return mLibrary ? mLibrary->ResolveSymbol(ZtString(name)) : nullptr;
}
