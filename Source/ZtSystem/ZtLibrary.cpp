/*
 * Loads code libraries at run time and finds their functions by name. The two New functions choose
 * a form from the text of the name and pass it to Opened, which turns a failed Open into null;
 * Open called directly throws instead. A dynamic library loads inside Open, while a framework
 * opened by name only records its executable and loads at the first ResolveSymbol.
 */
#include "ZtSystem/ZtLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "Platform/ZtMacTools.h"
#include "ZtCore/ZtError.h"

namespace {

bool Contains(const ZtString& text, const char* part) {
  return text.find(ZtString(part)) >= 0;
}

// The match is anywhere in the name: "libfoo.so.2" gives a ZtPosixDyLib, and
// "Foo.framework/Foo.so" a framework because that test comes first.
ZtLibrary* NewOfKind(const ZtString& name) {
  if (Contains(name, ".framework")) return new ZtMacFramework();
  if (Contains(name, ".so") || Contains(name, ".dylib")) return new ZtPosixDyLib();
  return nullptr;
}

// Opens the handle, or frees it and answers null.
template <class OpenFunc>
ZtLibrary* Opened(ZtLibrary* library, OpenFunc open) {
  if (!library) return nullptr;
  try {
    open(library);
  } catch (...) {
    library->Delete();
    return nullptr;
  }
  return library;
}

// dlerror clears its message when read and may answer null, so it is called once and its result
// kept.
[[noreturn]] void ThrowLoaderError() {
  const char* message = dlerror();
  ZT_THROW_MSG(ZtErr::LibraryNLoadErr, message ? message : "ZtLibraryNLoadErr");
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ZtLibrary::~ZtLibrary() = default;

ZtLibrary* ZtLibrary::New(const ZtFileSpec& spec) {
  // A framework named as a folder ("X.framework/") has no name part.
  const ZtString name = spec.IsFile() ? spec.GetName() : spec.GetFullName();
  return Opened(NewOfKind(name), [&](ZtLibrary* library) { library->Open(spec); });
}

ZtLibrary* ZtLibrary::New(const ZtString& name, int flags) {
  return Opened(NewOfKind(name), [&](ZtLibrary* library) { library->Open(name, flags); });
}

// --- ZtPosixDyLib ------------------------------------------------------------------------

ZtPosixDyLib::~ZtPosixDyLib() {
  Close();
}

void ZtPosixDyLib::OpenPath(const ZtString& path) {
  mHandle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!mHandle) ThrowLoaderError();
}

void ZtPosixDyLib::Open(const ZtFileSpec& spec) {
  // Closing first keeps the old handle from being lost when OpenPath overwrites mHandle; after a
  // failed load the object is closed.
  Close();
  SetSpec(spec);
  OpenPath(spec.GetFullName());
}

void ZtPosixDyLib::Open(const ZtString& name, int) {
  Close();
  SetSpec(ZtFileSpec(name, kZtFolderNone));
  OpenPath(name);
}

void* ZtPosixDyLib::ResolveSymbol(const ZtString& name) {
  // On Linux a null handle means RTLD_DEFAULT, so without this test a closed library would search
  // the whole program.
  return mHandle ? dlsym(mHandle, name.c_str()) : nullptr;
}

void ZtPosixDyLib::Close() {
  if (mHandle) dlclose(mHandle);
  mHandle = nullptr;
}

// --- ZtMacFramework --------------------------------------------------------------------

ZtMacFramework::~ZtMacFramework() {
  Close();
}

ZtString ZtMacFramework::ExecutablePath(const ZtString& folder) {
  // "/a/Foo.framework/" loses its slash, "Foo.framework" is cut to "Foo", and the result is
  // "/a/Foo.framework/Foo.so".
  std::string path(folder.c_str(), static_cast<size_t>(folder.length()));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string name = path.substr(path.rfind('/') + 1);
  const size_t suffix = name.rfind(".framework");
  if (suffix != std::string::npos) name.erase(suffix);
  return ZtString((path + "/" + name + ".so").c_str());
}

void ZtMacFramework::Open(const ZtFileSpec& spec) {
  Close();
  SetSpec(spec);
  const ZtString folder = spec.GetFullName();
  if (folder.isEmpty()) ZT_THROW(ZtErr::LibraryNLoadErr);
  mExecutable = ExecutablePath(folder);
  mHandle = dlopen(mExecutable.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!mHandle) {
    // A path left here would make ResolveSymbol try the failed load again.
    mExecutable = ZtString();
    ZT_THROW(ZtErr::LibraryNLoadErr);
  }
}

void ZtMacFramework::Open(const ZtString& name, int) {
  Close();
  const ZtString tree = ZtMacGetPath(kZtFolderExecutable);
  // One path component: a name may not reach outside the frameworks folder.
  if (tree.isEmpty() || name.isEmpty() || name.find('/') >= 0) ZT_THROW(ZtErr::LibraryNLoadErr);
  const std::string frameworks = std::string(tree.c_str()) + "/../Frameworks";
  const std::string bundle = frameworks + "/" + name.c_str();
  if (!IsFolder(frameworks) || !IsFolder(bundle)) ZT_THROW(ZtErr::LibraryNLoadErr);
  // Only the folders were checked; an executable that cannot be loaded shows later as null from
  // ResolveSymbol.
  mExecutable = ExecutablePath(ZtString(bundle.c_str()));
}

void* ZtMacFramework::ResolveSymbol(const ZtString& name) {
  if (mExecutable.isEmpty()) return nullptr;
  if (!mHandle) mHandle = dlopen(mExecutable.c_str(), RTLD_LAZY | RTLD_LOCAL);
  return mHandle ? dlsym(mHandle, name.c_str()) : nullptr;
}

void ZtMacFramework::Close() {
  if (mHandle) dlclose(mHandle);
  mHandle = nullptr;
  mExecutable = ZtString();
}
