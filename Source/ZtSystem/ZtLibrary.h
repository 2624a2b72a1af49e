#ifndef ZTSYSTEM_ZTLIBRARY_H
#define ZTSYSTEM_ZTLIBRARY_H

#include "ZtCore/ZtString.h"
#include "ZtIO/ZtFileLocation.h"

// The handle of a code library opened at run time, with look-up of its
// exported functions by name. Two forms: a dynamic library (a name holding
// ".so" or ".dylib", opened with dlopen) and a framework (a folder
// "<Name>.framework" holding "<Name>.so"). The caller of New owns the handle
// and frees it with Delete; destroying a handle closes its library.
class ZtLibrary {
 public:
  ZtLibrary() = default;
  ZtLibrary(const ZtLibrary&) = delete;
  ZtLibrary& operator=(const ZtLibrary&) = delete;

  // Frees the handle object.
  virtual void Delete() = 0;
  // The address of an exported function; null while closed or for a name
  // that is not exported.
  virtual void* ResolveSymbol(const ZtString& name) = 0;
  virtual ~ZtLibrary();
  // Code 26 on failure (closes first in any case).
  virtual void Open(const ZtFileSpec& spec) = 0;
  virtual void Open(const ZtString& name, int flags) = 0;
  // Nothing when closed.
  virtual void Close() = 0;

  ZtFileSpec GetSpec() const { return mSpec; }
  void SetSpec(const ZtFileSpec& spec) { mSpec = spec; }

  // The form by the file spec's name (".framework" first, then ".so" or
  // ".dylib" anywhere in it), opened; null when the name names no library
  // kind or the library cannot be opened. Never throws.
  static ZtLibrary* New(const ZtFileSpec& spec);
  // The same on the whole name, opened by name.
  static ZtLibrary* New(const ZtString& name, int flags);

 private:
  ZtFileSpec mSpec;
};

// A dynamic library through the POSIX loader, lazy binding.
class ZtPosixDyLib : public ZtLibrary {
 public:
  ZtPosixDyLib() = default;
  ~ZtPosixDyLib() override;

  void Delete() override { delete this; }
  void* ResolveSymbol(const ZtString& name) override;
  // The file at the file spec's full name; code 26 with the loader's message.
  void Open(const ZtFileSpec& spec) override;
  // The name as passed: a bare name is looked up along the loader's path.
  void Open(const ZtString& name, int flags) override;
  void Close() override;

 private:
  void OpenPath(const ZtString& path);

  void* mHandle = nullptr;
};

// The interface name the rest of the system uses for the dynamic-library
// form.
using ZtMacDyLib = ZtPosixDyLib;

// A framework: the folder "<Name>.framework" whose executable is
// "<Name>.so" inside it.
class ZtMacFramework : public ZtLibrary {
 public:
  ZtMacFramework() = default;
  ~ZtMacFramework() override;

  void Delete() override { delete this; }
  // Loads the executable on first use when it was opened by name; null when
  // it cannot be loaded.
  void* ResolveSymbol(const ZtString& name) override;
  // The framework folder at the file spec's full name; its executable is loaded
  // at once. Code 26 "ZtLibraryNLoadErr" when it cannot be.
  void Open(const ZtFileSpec& spec) override;
  // The framework of that name in the program's private frameworks folder
  // ("../Frameworks" beside the running program); code 26 when there is no
  // such folder or framework. The executable loads at the first look-up; no
  // spec is stored.
  void Open(const ZtString& name, int flags) override;
  void Close() override;

  // The executable inside a framework folder: "<Name>.so" for the folder
  // "<Name>.framework".
  static ZtString ExecutablePath(const ZtString& folder);

 private:
  ZtString mExecutable;  // empty while closed
  void* mHandle = nullptr;
};

#endif
