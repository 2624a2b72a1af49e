/*
 * Opens a vendor library at run time, looks up its functions by name and closes it on destruction.
 */
#include "ZtVendorFramework.h"

#include <string>

#include "ZtCore/ZtError.h"
#include "ZtSystem/ZtLibrary.h"
#include "ZtSystem/ZtSystem.h"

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
  // Null makes a second Unload, such as the destructor's, do nothing and lets Load open the
  // library again. Function pointers bound earlier are not reset.
  mLibrary = nullptr;
}

void* ZtVendorFramework::Resolve(const char* name) const {
  return mLibrary ? mLibrary->ResolveSymbol(ZtString(name)) : nullptr;
}

ZtString ZtVendorLibraryBesideProgram(const char* fileName) {
  const ZtFileSpec program = ZtSystem::GetProcessFile();
  std::string path(program.GetFullName().c_str());
  // Without the program's path nothing is loaded (a bare name would be
  // looked up along the loader's search path).
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ZtString();
  // Keeps the slash: "/opt/app/prog" has its last one at 8, so erasing from 9 leaves "/opt/app/".
  path.erase(slash + 1);
  return ZtString((path + fileName).c_str());
}
